#pragma once
// The frame of the information screens' year tables (seasons, moon distances): a header band
// with "previous | year | next" and column titles over three recycled year pages in an endless
// horizontal scroller. The middle year is computed at once, its neighbours off the main loop
// (InfoTableLoader); a page shows a spinner until its table arrives. "Current year" (bar button or
// shake) puts today's year back in the middle; a tapped row hands its date to the delegate.
#include <memory>
#include <string>
#include <vector>

#include "info/screen/InfoPagedViewController.h"
#include "ui/UITableViewColumnHeader.h"

namespace skyvela {

class InfoYearPagesViewController;

// One year's table. makeWork (main loop) captures what a year needs by value and returns the work
// that computes it on a worker; the main loop swaps the result in and serves the table from it.
class InfoYearPageView : public InfoTablePageView {
public:
    int year() const { return year_; }
    bool hasContent() const override { return hasContent_; }
    void setYear(int year, bool calculateDataInBackground);
    void setViewController(std::weak_ptr<InfoYearPagesViewController> vc) { viewController_ = std::move(vc); }
    std::shared_ptr<InfoYearPagesViewController> viewController() const { return viewController_.lock(); }
    void layoutSubviews() override;

    std::optional<double> tableViewHeightForHeaderInSection(platform::TableView&, int) override { return 32.0; }
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) override;

    // The left and right insets of the scroller in landscape, else 0 (cells keep clear of them).
    platform::EdgeInsets sideInsets() const;

protected:
    using InfoTablePageView::InfoTablePageView;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

    // The computation of a year: runs on a worker (or at once) and returns what installs it.
    virtual InfoTableLoader::Work makeWork(int year) = 0;
    // Drops the shown year (a new one is on its way).
    virtual void clearContent() = 0;
    // The date of a row; none for no row.
    virtual std::optional<platform::Date> dateForRow(const platform::IndexPath& path) const = 0;
    // Called by the installers on the main loop.
    void contentArrived();

private:
    int year_ = 0;
    bool hasContent_ = false;
    platform::EdgeInsets laidOutInsets_;
    std::weak_ptr<InfoYearPagesViewController> viewController_;
};

class InfoYearPagesViewController : public InfoPagedViewController {
public:
    InfoYearPageView* pageAt(int index) const { return dynamic_cast<InfoYearPageView*>(pageViewAt(index)); }
    InfoYearPageView* middlePage() const { return pageAt(1); }
    const std::vector<std::shared_ptr<UITableViewColumnHeader>>& columnTitles() const { return titles_; }

    void goToday() override;
    void updateHeaderTitles() override;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    void infiniteScrollInsertedPageBeforePage(UIInfiniteScrollView& view, platform::View& page, platform::View& beforePage) override;
    void infiniteScrollInsertedPageAfterPage(UIInfiniteScrollView& view, platform::View& page, platform::View& afterPage) override;

protected:
    InfoYearPagesViewController() = default;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

    virtual std::shared_ptr<InfoYearPageView> makePage() = 0;
    // Column titles: (key of the "Ephemeris" table, alignment).
    virtual std::vector<std::pair<std::string, platform::TextAlignment>> columnTitleKeys() const = 0;
    virtual bool isSortable() const { return false; }
    virtual std::string navigationTitleKey() const = 0;
    // The name the page reports in its "screen_view" analytics event.
    virtual std::string analyticsScreenName() const = 0;
    // The titles' frames for the band's width and left inset.
    virtual void layoutColumnTitles(double width, double leftInset, double rightInset) = 0;

    std::vector<std::shared_ptr<UITableViewColumnHeader>> titles_;
};

// "We" of a date: the weekday abbreviation, the shared short date and time texts.
struct InfoDateTexts {
    std::string weekday, date, time;
    static InfoDateTexts forDate(platform::Date date);
};

// The widths a row's weekday, date (both bold) and time (regular) take at a font size: the
// widest of the week's abbreviations, of two-digit days and months, of every hour, in the
// shared formatters. The tables' date columns are laid out from them, so that no row's texts
// shrink or run into each other, whatever the locale writes.
struct InfoDateColumns {
    double weekday = 0, date = 0, time = 0;
    // Between the weekday and the date, and on a big screen between the date and the time.
    static constexpr double kPhoneGap = 5, kTabletGap = 12;
    static InfoDateColumns measured(double fontSize);
    // The date column's width: on a phone the weekday and date over the time (at least the
    // 89 points of the original grid), on a big screen the three side by side (at least 176).
    double width(bool bigScreen) const;
};

}  // namespace skyvela
