#pragma once
// The sun calendar tab: a table per month (one row per day: sunrise and sunset with their
// azimuths), paged endlessly month by month, sortable by day, rise or set, today highlighted.
// The month shown first is computed at once; its neighbours are filled off the main loop and
// each page shows a spinner until its table arrives. Tapping a day opens the information page on
// that day.
#include <memory>
#include <optional>

#include "info/LocationInfoQuboData.h"
#include "info/SunCalendarMonth.h"
#include "info/screen/InfoPagedViewController.h"
#include "ui/SVTableViewCell.h"
#include "ui/UITableViewColumnHeader.h"

namespace skyvela {

class SunCalendarViewController;

// The grid the titles and the rows share: day column, then rise and set columns.
struct SunCalendarGrid {
    double dayX, dayWidth, riseX, setX, columnWidth;
    static SunCalendarGrid forWidth(double width, double leftInset, double rightInset);
};

class SunCalendarTableTitlesView : public platform::View {
public:
    static std::shared_ptr<SunCalendarTableTitlesView> create() {
        return platform::makeShared<SunCalendarTableTitlesView>(platform::Rect{});
    }
    const std::shared_ptr<UITableViewColumnHeader>& dayHeaderTitle() const { return day_; }
    const std::shared_ptr<UITableViewColumnHeader>& riseHeaderTitle() const { return rise_; }
    const std::shared_ptr<UITableViewColumnHeader>& setHeaderTitle() const { return set_; }
    UITableViewColumnHeader* headerForTag(int tag) const;
    void layoutSubviews() override;

protected:
    using platform::View::View;
    void setUp() override;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::shared_ptr<UITableViewColumnHeader> day_, rise_, set_;
};

class SVSunCalendarTableViewCell : public SVTableViewCell {
public:
    static std::shared_ptr<SVSunCalendarTableViewCell> create() {
        return platform::makeShared<SVSunCalendarTableViewCell>(platform::TableViewCellStyle::Default, "sunCalendarCellId");
    }
    void update(const SunCalendarDay& day, bool isToday);
    const std::shared_ptr<platform::Label>& dayLabel() const { return day_; }
    const std::shared_ptr<platform::Label>& riseLabel() const { return rise_; }
    const std::shared_ptr<platform::Label>& setLabel() const { return set_; }
    void setHorizontalInsets(double left, double right) { left_ = left; right_ = right; setNeedsLayout(); }
    void layoutSubviews() override;

protected:
    using SVTableViewCell::SVTableViewCell;
    void setUp() override;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::shared_ptr<platform::Label> day_, rise_, set_;
    bool spansBothColumns_ = false;
    double left_ = 0, right_ = 0;
};

// One page of the scroller: one month's table.
class SunCalendarMonthView : public InfoTablePageView {
public:
    static std::shared_ptr<SunCalendarMonthView> create(platform::Rect frame) {
        return platform::makeShared<SunCalendarMonthView>(frame);
    }
    // The month shown (none until the first one arrives).
    const std::shared_ptr<SunCalendarMonth>& month() const { return month_; }
    bool hasContent() const override { return month_ != nullptr; }
    // The month asked for last: the one being computed, or the one shown.
    const std::optional<SunCalendarMonth>& requestedMonth() const { return requested_; }
    void setMonth(const SunCalendarMonth& month) { setMonth(month, true); }
    void setMonth(const SunCalendarMonth& month, bool calculateDataInBackground);
    void setViewController(std::weak_ptr<SunCalendarViewController> vc) { viewController_ = std::move(vc); }

    bool isCurrentMonth() const { return isCurrentMonth_; }
    int currentDay() const { return currentDay_; }
    void checkIfMonthIsCurrentMonth();
    void significatTimeChangeEvent();
    void scrollToCurrentDay();
    void reloadData();
    void layoutSubviews() override;

    int tableViewNumberOfRowsInSection(platform::TableView&, int) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                           const platform::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) override;

protected:
    using InfoTablePageView::InfoTablePageView;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
    void sortContent(int column, bool ascending) override { month_->sortByColumn(column, ascending); }

private:
    void monthArrived(std::shared_ptr<SunCalendarMonth> month);
    std::shared_ptr<SunCalendarMonth> month_;
    std::optional<SunCalendarMonth> requested_;
    std::weak_ptr<SunCalendarViewController> viewController_;
    bool isCurrentMonth_ = false;
    int currentDay_ = 0;
};

class SunCalendarViewController : public InfoPagedViewController {
public:
    static constexpr const char* kClassName = "SunCalendarViewController";

    static std::shared_ptr<SunCalendarViewController> create(std::shared_ptr<LocationInfoQuboData> data = nullptr) {
        return platform::makeShared<SunCalendarViewController>(std::move(data));
    }
    ~SunCalendarViewController() override;

    const std::shared_ptr<LocationInfoQuboData>& quboData() const { return data_; }
    // The place the months are computed for: the screen's, else the device's last fix.
    std::optional<platform::Location> place() const;
    SunCalendarMonth createMonth(int month, int year) const;
    // The screen's place may have changed (a fix, a place picked): the shown months follow it.
    void refreshPlace();
    // Shown instead of the months while there is no place at all.
    const std::shared_ptr<platform::Label>& noPlaceLabel() const { return noPlace_; }
    SunCalendarMonthView* middlePage() const { return pageAt(1); }
    SunCalendarMonthView* pageAt(int index) const { return dynamic_cast<SunCalendarMonthView*>(pageViewAt(index)); }

    void updateHeaderTitles() override;
    void goToday() override;
    void scrollToCurrentDay();
    void sortTable();

    const std::shared_ptr<SunCalendarTableTitlesView>& tableTitlesView() const { return titles_; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    void infiniteScrollInsertedPageBeforePage(UIInfiniteScrollView& view, platform::View& page, platform::View& beforePage) override;
    void infiniteScrollInsertedPageAfterPage(UIInfiniteScrollView& view, platform::View& page, platform::View& afterPage) override;

protected:
    explicit SunCalendarViewController(std::shared_ptr<LocationInfoQuboData> data);
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    void updateNoPlaceLabel();

    std::shared_ptr<LocationInfoQuboData> data_;
    std::shared_ptr<SunCalendarTableTitlesView> titles_;
    std::shared_ptr<platform::Label> noPlace_;
};

}  // namespace skyvela
