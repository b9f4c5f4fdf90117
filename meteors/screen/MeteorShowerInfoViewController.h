#pragma once
// The meteor information page of one place and one day: the rate now and tonight's best moment,
// the next peaks of the major showers, the active and coming showers with their local peaks, and
// where the moon and the radiants stand. The calendar of the year opens from the bar.
//
// The place is the information screens' stored place, else the planner's; the day follows the
// clock until the user steps to another day or picks a peak.
#include <memory>

#include "meteors/MeteorShowerManager.h"
#include "meteors/screen/CurrentActivityView.h"
#include "meteors/screen/MeteorShowerElevationGraph.h"
#include "meteors/screen/MeteorShowerElevationsView.h"
#include "meteors/screen/MeteorShowerMoonPhaseView.h"
#include "meteors/screen/MeteorShowersUpcomingMajorShowersView.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"
#include "ui/SVTableView.h"
#include "ui/SVViewControllerDelegate.h"

namespace skyvela {

class MeteorShowerInfoViewController : public platform::ViewController,
                                       public platform::TableViewDataSource,
                                       public platform::TableViewDelegate,
                                       public MeteorShowerManagerDelegate,
                                       public MeteorShowersUpcomingMajorShowersViewDelegate,
                                       public MeteorShowerElevationsViewDelegate,
                                       public SVViewControllerDelegate,
                                       public MeteorShowerElevationGraphDelegate {
public:
    static constexpr const char* kClassName = "MeteorShowerInfoViewController";
    // The place from the settings (information screens, else planner); none: an explanation.
    static std::shared_ptr<MeteorShowerInfoViewController> create();
    static std::shared_ptr<MeteorShowerInfoViewController> createWithData(std::shared_ptr<LocationInfoQuboData> data);
    ~MeteorShowerInfoViewController() override;

    const std::shared_ptr<MeteorShowerManager>& infoManager() const { return manager_; }
    void displayData();
    void showCalendar();

    CurrentActivityView* currentActivityView() const { return activityView_.get(); }
    MeteorShowerMoonPhaseView* moonView() const { return moonView_.get(); }
    MeteorShowersUpcomingMajorShowersView* upcomingMajorShowersView() const { return upcomingView_.get(); }
    MeteorShowerElevationsView* elevationsView() const { return elevationsView_.get(); }
    SVTableView* meteorsTable() const { return table_.get(); }
    MeteorShowerElevationGraph* elevationsGraph() const { return graph_.get(); }
    platform::Label* dateLabel() const { return dateLabel_.get(); }

    void loadView() override;
    void viewDidLayoutSubviews() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Active (section 0) and upcoming (section 1) showers.
    int numberOfSectionsInTableView(platform::TableView&) override { return 2; }
    int tableViewNumberOfRowsInSection(platform::TableView& tv, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                            const platform::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override {
        return 64.0;
    }
    std::optional<double> tableViewHeightForHeaderInSection(platform::TableView& tv, int section) override;
    std::shared_ptr<platform::View> tableViewViewForHeaderInSection(platform::TableView& tv, int section) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) override;

    void meteorShowerManagerDelegateDidCalculateNewPeak(const MeteorShowerActivityPeriodPtr&) override {}
    void meteorShowerManagerDelegateDidEndCalculatingPeaks(std::int64_t year) override { displayData(); }
    void didChangeToMjd(double mjd) override;
    void didSelectMeteorShower(const MeteorShowerPtr& shower) override;
    void viewControllerDidSelectDate(platform::ViewController& viewController, platform::Date date) override;
    void locationInfoQuboBlockTranslateTimeByOffset(double minutes) override;
    void locationInfoQuboBlockViewDidChangeDateToMjdDate(double mjd) override { didChangeToMjd(mjd); }

protected:
    explicit MeteorShowerInfoViewController(std::shared_ptr<LocationInfoQuboData> data);
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
    void setUp() override;

private:
    std::vector<MeteorShowerPtr> showersOfSection(int section) const;
    void layoutContent();

    std::shared_ptr<LocationInfoQuboData> data_;
    std::shared_ptr<MeteorShowerManager> manager_;
    std::shared_ptr<platform::View> topView_;
    std::shared_ptr<platform::Label> dateLabel_, placeLabel_, messageLabel_;
    std::shared_ptr<platform::Button> previousDayButton_, nextDayButton_;
    std::shared_ptr<CurrentActivityView> activityView_;
    std::shared_ptr<MeteorShowerMoonPhaseView> moonView_;
    std::shared_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<platform::Label> majorTitle_;
    std::shared_ptr<MeteorShowersUpcomingMajorShowersView> upcomingView_;
    std::shared_ptr<SVTableView> table_;
    std::shared_ptr<MeteorShowerElevationsView> elevationsView_;
    std::shared_ptr<MeteorShowerElevationGraph> graph_;
    std::shared_ptr<platform::Timer> refreshTimer_;
    platform::DateFormatter dateFormatter_, dateTimeFormatter_, dayFormatter_;
    platform::NumberFormatter numberFormatter_;
    std::shared_ptr<platform::Image> activeImage_, upcomingImage_;
};

}  // namespace skyvela
