#pragma once
// Every shower of the catalogue for one year, grouped by class (major, minor, variable, weak):
// activity dates, the peak at the place with its rate, the moon at the peak and an energy bar.
// The user pages endlessly from year to year; three managers in calendar mode serve the year
// before, the shown year and the year after, sharing one peak cache.
//
// Standalone (create()): place and date come from the planner's settings; a tap on a shower
// reports it with the year of its period to the calendar delegate and closes the calendar.
// Embedded (createWithManager()): place, date and cache come from the information screen's
// manager.
#include <array>
#include <memory>
#include <vector>

#include "meteors/MeteorShowerManager.h"
#include "meteors/screen/MeteorShowerCalendarSectionHeader.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/NumberFormatter.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "ui/SVTableView.h"
#include "ui/SVViewControllerDelegate.h"
#include "ui/UIInfiniteScrollView.h"

namespace skyvela {

class MeteorShowerCalendarViewController;

class MeteorShowerCalendarViewControllerDelegate {
public:
    virtual ~MeteorShowerCalendarViewControllerDelegate() = default;
    virtual void viewControllerDidSelectMeteorShower(MeteorShowerCalendarViewController& calendar,
                                                     const MeteorShowerPtr& shower, std::int64_t year) {}
};

class MeteorShowerCalendarViewController : public platform::ViewController,
                                           public platform::TableViewDataSource,
                                           public platform::TableViewDelegate,
                                           public UIInfiniteScrollViewDelegate,
                                           public MeteorShowerManagerDelegate,
                                           public SVViewControllerDelegate {
public:
    static constexpr const char* kClassName = "MeteorShowerCalendarViewController";
    static std::shared_ptr<MeteorShowerCalendarViewController> create();
    static std::shared_ptr<MeteorShowerCalendarViewController> createWithManager(
        std::shared_ptr<MeteorShowerManager> manager);
    ~MeteorShowerCalendarViewController() override;

    void setCalendarDelegate(std::weak_ptr<MeteorShowerCalendarViewControllerDelegate> d) { calendarDelegate_ = std::move(d); }
    void setDelegate(std::weak_ptr<SVViewControllerDelegate> d) { delegate_ = std::move(d); }

    void goToday();
    void updateHeaderTitles();
    void reloadTableAtYear(std::int64_t year);
    // The same, once the loop has run what is queued before it: the peaks of a pass come back one
    // by one, and a year's page is then laid out once for all of them.
    void reloadTableAtYearSoon(std::int64_t year);
    MeteorShowerManager* showerManagerForTableView(const platform::View& page) const;
    static std::vector<MeteorShowerPtr> showerListForSection(int section, const MeteorShowerManager& manager);

    int currentYear() const { return currentYear_; }
    bool openedFromPlanner() const { return openedFromPlanner_; }
    const std::array<std::shared_ptr<MeteorShowerManager>, 3>& managers() const { return managers_; }
    // Shown instead of the pages when there is no place to compute the showers for.
    const std::shared_ptr<platform::Label>& noPlaceLabel() const { return noPlace_; }
    UIInfiniteScrollView* infiniteScroll() const { return infiniteScroll_.get(); }
    MeteorShowerCalendarYearHeader* headerView() const { return headerView_.get(); }
    SVTableView* middlePage() const;

    // ViewController
    void loadView() override;
    void viewDidLayoutSubviews() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool canBecomeFirstResponder() const override { return true; }
    void motionEnded(platform::Responder::MotionSubtype motion, const platform::Event& event) override;

    // Tables
    int numberOfSectionsInTableView(platform::TableView& tv) override { return 4; }
    int tableViewNumberOfRowsInSection(platform::TableView& tv, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                            const platform::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override {
        return 64.0;
    }
    std::optional<double> tableViewHeightForHeaderInSection(platform::TableView&, int) override { return 64.0; }
    std::shared_ptr<platform::View> tableViewViewForHeaderInSection(platform::TableView& tv, int section) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) override;

    // Paging
    void infiniteScrollDidChangePage(UIInfiniteScrollView& view, platform::View& page) override;
    void infiniteScrollInsertedPageBeforePage(UIInfiniteScrollView& view, platform::View& page,
                                              platform::View& beforePage) override;
    void infiniteScrollInsertedPageAfterPage(UIInfiniteScrollView& view, platform::View& page,
                                             platform::View& afterPage) override;

    // Peaks
    void meteorShowerManagerDelegateDidCalculateNewPeak(const MeteorShowerActivityPeriodPtr& period) override;
    void meteorShowerManagerDelegateDidEndCalculatingPeaks(std::int64_t year) override;

    // From the detail screen: passed on to this calendar's delegate.
    void viewControllerDidSelectDate(platform::ViewController& viewController, platform::Date date) override;

protected:
    explicit MeteorShowerCalendarViewController(std::shared_ptr<MeteorShowerManager> manager);
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
    void setUp() override;

private:
    void refreshTableView(SVTableView& page);
    void recompute(std::size_t slot, std::int64_t year);
    SVTableView* pageForYear(std::int64_t year) const;

    std::shared_ptr<MeteorShowerManager> openingManager_;
    std::array<std::shared_ptr<MeteorShowerManager>, 3> managers_;
    std::vector<std::shared_ptr<SVTableView>> pages_;
    std::shared_ptr<UIInfiniteScrollView> infiniteScroll_;
    std::shared_ptr<MeteorShowerCalendarYearHeader> headerView_;
    std::shared_ptr<platform::Label> noPlace_;
    platform::DateFormatter dateFormatter_;
    platform::DateFormatter dateTimeFormatter_;
    platform::NumberFormatter numberFormatter_;
    int currentYear_ = 0;
    std::vector<std::int64_t> yearsToReload_;  // waiting for reloadTableAtYearSoon's turn
    bool refreshCurrentCalendar_ = false;
    bool openedFromPlanner_ = false;
    std::weak_ptr<SVViewControllerDelegate> delegate_;
    std::weak_ptr<MeteorShowerCalendarViewControllerDelegate> calendarDelegate_;
};

}  // namespace skyvela
