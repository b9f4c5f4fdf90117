#pragma once
// The sun calendar tab: a table per month (one row per day: sunrise and sunset with their
// azimuths), paged endlessly month by month, sortable by day, rise or set, today highlighted.
// The month shown first is computed at once; its neighbours are filled off the main loop and
// each page shows a spinner until its table arrives. Tapping a day opens the information page on
// that day.
#include <memory>
#include <optional>

#include "info/InfoTableLoader.h"
#include "info/LocationInfoQuboData.h"
#include "info/SunCalendarMonth.h"
#include "info/screen/LocationInfoQuboViews.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/ViewController.h"
#include "ui/SVTableView.h"
#include "ui/SVTableViewCell.h"
#include "ui/SVViewControllerDelegate.h"
#include "ui/UIInfiniteScrollView.h"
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
class SunCalendarMonthView : public platform::View,
                             public platform::TableViewDataSource,
                             public platform::TableViewDelegate {
public:
    static std::shared_ptr<SunCalendarMonthView> create(platform::Rect frame) {
        return platform::makeShared<SunCalendarMonthView>(frame);
    }
    // The month shown (none until the first one arrives).
    const std::shared_ptr<SunCalendarMonth>& month() const { return month_; }
    // The month asked for last: the one being computed, or the one shown.
    const std::optional<SunCalendarMonth>& requestedMonth() const { return requested_; }
    void setMonth(const SunCalendarMonth& month) { setMonth(month, true); }
    void setMonth(const SunCalendarMonth& month, bool calculateDataInBackground);
    bool isLoading() const { return loader_.isLoading(); }
    void setViewController(std::weak_ptr<SunCalendarViewController> vc) { viewController_ = std::move(vc); }

    bool isCurrentMonth() const { return isCurrentMonth_; }
    int currentDay() const { return currentDay_; }
    int currentColumnSorted() const { return currentColumnSorted_; }
    bool ascending() const { return ascending_; }
    void sortTable(int column, bool ascending);
    void checkIfMonthIsCurrentMonth();
    void significatTimeChangeEvent();
    void scrollToCurrentDay();
    void reloadData();
    const std::shared_ptr<SVTableView>& tableView() const { return table_; }
    const std::shared_ptr<platform::ActivityIndicatorView>& spinner() const { return spinner_; }
    void layoutSubviews() override;

    int tableViewNumberOfRowsInSection(platform::TableView&, int) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                           const platform::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override {
        return 64.0;
    }
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) override;

protected:
    using platform::View::View;
    void setUp() override;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    void monthArrived(std::shared_ptr<SunCalendarMonth> month);
    std::shared_ptr<SunCalendarMonth> month_;
    std::optional<SunCalendarMonth> requested_;
    InfoTableLoader loader_;
    std::shared_ptr<SVTableView> table_;
    std::shared_ptr<platform::ActivityIndicatorView> spinner_;
    std::weak_ptr<SunCalendarViewController> viewController_;
    bool isCurrentMonth_ = false;
    int currentDay_ = 0;
    int currentColumnSorted_ = 0;
    bool ascending_ = true;
};

class SunCalendarViewController : public platform::ViewController,
                                  public UIInfiniteScrollViewDelegate,
                                  public LocationInfoQuboTabularDataHeaderViewProtocol {
public:
    static constexpr const char* kClassName = "SunCalendarViewController";
    static constexpr double kHeaderBandHeight = 64;

    static std::shared_ptr<SunCalendarViewController> create(std::shared_ptr<LocationInfoQuboData> data = nullptr) {
        return platform::makeShared<SunCalendarViewController>(std::move(data));
    }
    ~SunCalendarViewController() override;

    void setDelegate(std::weak_ptr<SVViewControllerDelegate> d) { delegate_ = std::move(d); }
    std::shared_ptr<SVViewControllerDelegate> delegate() const { return delegate_.lock(); }
    const std::shared_ptr<LocationInfoQuboData>& quboData() const { return data_; }
    SunCalendarMonth createMonth(int month, int year) const;
    SunCalendarMonthView* middlePage() const;
    SunCalendarMonthView* pageAt(int index) const;

    void updateHeaderTitles();
    void goToday();
    void scrollToCurrentDay();
    // The column headers' tap: toggles the order of the sorted column, else sorts by the tapped one.
    void titleTapped(int tag);
    void sortTable();

    const std::shared_ptr<LocationInfoQuboTabularDataHeaderView>& headerView() const { return headerView_; }
    const std::shared_ptr<SunCalendarTableTitlesView>& tableTitlesView() const { return titles_; }
    const std::shared_ptr<UIInfiniteScrollView>& infiniteScroll() const { return scroll_; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void didMoveToParentViewController(platform::ViewController* parent) override;
    void viewDidDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    bool canBecomeFirstResponder() const override { return true; }
    void motionEnded(platform::Responder::MotionSubtype motion, const platform::Event& event) override;

    void infiniteScrollDidChangePage(UIInfiniteScrollView& view, platform::View& page) override;
    void infiniteScrollInsertedPageBeforePage(UIInfiniteScrollView& view, platform::View& page, platform::View& beforePage) override;
    void infiniteScrollInsertedPageAfterPage(UIInfiniteScrollView& view, platform::View& page, platform::View& afterPage) override;
    void locationInfoQuboTabularDataHeaderViewGoBackOnePage() override;
    void locationInfoQuboTabularDataHeaderViewAdvanceOnePage() override;

protected:
    explicit SunCalendarViewController(std::shared_ptr<LocationInfoQuboData> data);
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::shared_ptr<LocationInfoQuboData> data_;
    std::weak_ptr<SVViewControllerDelegate> delegate_;
    std::shared_ptr<platform::View> band_;
    std::shared_ptr<LocationInfoQuboTabularDataHeaderView> headerView_;
    std::shared_ptr<SunCalendarTableTitlesView> titles_;
    std::shared_ptr<UIInfiniteScrollView> scroll_;
};

}  // namespace skyvela
