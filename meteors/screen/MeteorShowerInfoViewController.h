#pragma once
// The meteor information screen of one place and one day, on the information-screen frame: a
// container with the bottom action bar (information, calendar, AR with heading and motion
// sensors, share) over one MeteorShowerManager, and its main page: a top bar (date, place, day
// buttons, the rate now and tonight's best moment, the moon) over the blocks (next peaks of the
// major showers, active and coming showers, the radiants' elevation graph and rows).
//
// The place is the information screens' stored place, else the planner's, else the device's;
// without any the container asks for one.
#include <memory>

#include "info/screen/LocationInfoQuboMainViewController.h"
#include "info/screen/LocationInfoQuboViewController.h"
#include "meteors/MeteorShowerManager.h"
#include "meteors/screen/CurrentActivityView.h"
#include "meteors/screen/MeteorShowerElevationGraph.h"
#include "meteors/screen/MeteorShowerElevationsView.h"
#include "meteors/screen/MeteorShowerMoonPhaseView.h"
#include "meteors/screen/MeteorShowersUpcomingMajorShowersView.h"
#include "meteors/screen/SunMoonBlockView.h"
#include "platform/ui/ImageView.h"
#include "ui/SVTableView.h"

namespace skyvela {

class MeteorShowerViewDelegate {
public:
    virtual ~MeteorShowerViewDelegate() = default;
    virtual void didSelectMeteorShower(const MeteorShowerPtr& shower) = 0;
    virtual void didChangeToMjd(double mjd) = 0;
};

class MeteorShowerInfoTopView : public LocationInfoQuboTopView {
public:
    static std::shared_ptr<MeteorShowerInfoTopView> create() {
        return platform::makeShared<MeteorShowerInfoTopView>(platform::Rect{});
    }
    const std::shared_ptr<platform::ImageView>& backgroundImage() const { return background_; }
    const std::shared_ptr<CurrentActivityView>& currentActivityView() const { return activity_; }
    const std::shared_ptr<MeteorShowerMoonPhaseView>& moonView() const { return moon_; }
    // Nothing while the manager has two days of data or fewer.
    void updateRealTimeData(const MeteorShowerManager& manager);
    void layoutSubviews() override;
    void handleTap() override;
    void handleDoubleTap() override;

protected:
    using LocationInfoQuboTopView::LocationInfoQuboTopView;
    void setUp() override;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::shared_ptr<platform::ImageView> background_;
    std::shared_ptr<CurrentActivityView> activity_;
    std::shared_ptr<MeteorShowerMoonPhaseView> moon_;
};

// The page's blocks, in one column, or two on big screens and in landscape.
class MeteorShowersInfoView : public LocationInfoQuboView,
                              public platform::TableViewDataSource,
                              public platform::TableViewDelegate,
                              public MeteorShowersUpcomingMajorShowersViewDelegate,
                              public MeteorShowerElevationsViewDelegate {
public:
    static std::shared_ptr<MeteorShowersInfoView> create(platform::Rect frame) {
        return platform::makeShared<MeteorShowersInfoView>(frame);
    }
    std::shared_ptr<LocationInfoQuboTopView> makeTopView() override { return MeteorShowerInfoTopView::create(); }
    MeteorShowerInfoTopView* meteorTopView() const { return static_cast<MeteorShowerInfoTopView*>(topView_.get()); }
    void setInfoManager(std::shared_ptr<LocationInfoQuboManager> m) override;
    MeteorShowerManager* meteorManager() const { return static_cast<MeteorShowerManager*>(infoManager_.get()); }
    void setDelegate(std::weak_ptr<MeteorShowerViewDelegate> d);
    void refreshView();
    void layoutSubviews() override;

    const std::shared_ptr<SVTableView>& meteorsTable() const { return table_; }
    const std::shared_ptr<MeteorShowerElevationsView>& elevationsView() const { return elevations_; }
    const std::shared_ptr<MeteorShowerElevationGraph>& elevationsGraph() const { return graph_; }
    const std::shared_ptr<MeteorShowersUpcomingMajorShowersView>& upcomingMajorShowersView() const { return upcoming_; }
    const std::shared_ptr<SunMoonBlockView>& sunMoonBlockView() const { return sunMoon_; }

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
    void didChangeToMjd(double mjd) override;
    void didSelectMeteorShower(const MeteorShowerPtr& shower) override;

protected:
    using LocationInfoQuboView::LocationInfoQuboView;
    void setUp() override;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::vector<MeteorShowerPtr> showersOfSection(int section) const;
    std::shared_ptr<platform::Label> majorTitle_;
    std::shared_ptr<MeteorShowersUpcomingMajorShowersView> upcoming_;
    std::shared_ptr<SVTableView> table_;
    std::shared_ptr<MeteorShowerElevationGraph> graph_;
    std::shared_ptr<MeteorShowerElevationsView> elevations_;
    std::shared_ptr<SunMoonBlockView> sunMoon_;
    platform::DateFormatter dateFormatter_, dateTimeFormatter_;
    platform::NumberFormatter numberFormatter_;
    std::shared_ptr<platform::Image> activeImage_, upcomingImage_;
    std::weak_ptr<MeteorShowerViewDelegate> delegate_;
};

class MeteorShowerInfoMainViewController : public LocationInfoQuboMainViewController,
                                           public MeteorShowerViewDelegate,
                                           public MeteorShowerElevationGraphDelegate {
public:
    static std::shared_ptr<MeteorShowerInfoMainViewController> create(std::shared_ptr<MeteorShowerManager> manager) {
        return platform::makeShared<MeteorShowerInfoMainViewController>(std::move(manager));
    }
    std::shared_ptr<LocationInfoQuboManager> createBodyInfoManager(const std::shared_ptr<LocationInfoQuboData>&) override {
        return manager_;
    }
    std::shared_ptr<LocationInfoQuboView> makeInfoView(platform::Rect frame) override { return MeteorShowersInfoView::create(frame); }
    MeteorShowersInfoView* meteorsView() const { return static_cast<MeteorShowersInfoView*>(bodyView_.get()); }
    MeteorShowerManager* meteorManager() const { return manager_.get(); }
    void loadView() override;
    void displayData() override;
    std::string titleForCalendarEvent() const override;
    void bodyInfoTopViewDidTap() override;
    void didSelectMeteorShower(const MeteorShowerPtr& shower) override;
    void didChangeToMjd(double mjd) override { setMjd(mjd); }
    void locationInfoQuboBlockTranslateTimeByOffset(double minutes) override {
        LocationInfoQuboMainViewController::locationInfoQuboBlockTranslateTimeByOffset(minutes);
    }
    void locationInfoQuboBlockViewDidChangeDateToMjdDate(double mjd) override { setMjd(mjd); }

protected:
    explicit MeteorShowerInfoMainViewController(std::shared_ptr<MeteorShowerManager> manager)
        : LocationInfoQuboMainViewController(manager ? manager->infoData() : nullptr), manager_(std::move(manager)) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::shared_ptr<MeteorShowerManager> manager_;
};

// The information page while the screen has no place (none stored, none from the device): the
// top bar over a line saying where to choose one, instead of an empty page.
class MeteorShowerNoPlaceMainViewController : public LocationInfoQuboMainViewController {
public:
    static std::shared_ptr<MeteorShowerNoPlaceMainViewController> create(std::shared_ptr<LocationInfoQuboData> data) {
        return platform::makeShared<MeteorShowerNoPlaceMainViewController>(std::move(data));
    }
    const std::shared_ptr<platform::Label>& noPlaceLabel() const { return noPlace_; }
    void loadView() override;
    void viewDidLayoutSubviews() override;

protected:
    explicit MeteorShowerNoPlaceMainViewController(std::shared_ptr<LocationInfoQuboData> data)
        : LocationInfoQuboMainViewController(std::move(data)) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::shared_ptr<platform::Label> noPlace_;
};

class MeteorShowerInfoViewController : public LocationInfoQuboViewController,
                                       public MeteorShowerManagerDelegate {
public:
    static constexpr const char* kClassName = "MeteorShowerInfoViewController";
    // The place from the settings (information screens, else planner, else the device).
    static std::shared_ptr<MeteorShowerInfoViewController> create();
    static std::shared_ptr<MeteorShowerInfoViewController> createWithData(std::shared_ptr<LocationInfoQuboData> data);
    ~MeteorShowerInfoViewController() override;

    const std::shared_ptr<MeteorShowerManager>& infoManager() const { return manager_; }
    std::shared_ptr<MeteorShowerInfoMainViewController> infoPage() const {
        return std::dynamic_pointer_cast<MeteorShowerInfoMainViewController>(current_);
    }
    // Blocks of the information page (none while another tab is shown).
    CurrentActivityView* currentActivityView() const;
    MeteorShowerMoonPhaseView* moonView() const;
    MeteorShowersUpcomingMajorShowersView* upcomingMajorShowersView() const;
    MeteorShowerElevationsView* elevationsView() const;
    SVTableView* meteorsTable() const;
    MeteorShowerElevationGraph* elevationsGraph() const;
    // The calendar tab.
    void showCalendar();
    void displayData();

    std::vector<std::shared_ptr<SVTabBarItem>> tabBarItems() override;
    std::string shareFacebookText() const override;
    std::string shareTwitterText() const override;
    std::string shareEmailSubjectText() const override;
    void viewDidLoad() override;
    void showAR() override;
    void presentAR();
    void viewControllerDidSelectDate(platform::ViewController& viewController, platform::Date date) override;
    void performSendToPlannerActivity(CustomSendToPlannerActivity& activity) override;
    void bodyInfoPositionPickerViewControllerDidUpdateLocation(LocationInfoQuboPositionPickerViewController& picker,
                                                              const std::optional<platform::Location>& location,
                                                              bool autoUpdate) override;
    void positionManagerDidUpdateToLocationGoodAccuracy(PositionManager& manager, const platform::Location& location,
                                                        bool goodAccuracy) override;
    void meteorShowerManagerDelegateDidCalculateNewPeak(const MeteorShowerActivityPeriodPtr&) override {}
    void meteorShowerManagerDelegateDidEndCalculatingPeaks(std::int64_t year) override;

    // Writes the planner's meteor layer for the shower of the year (its catalogue name).
    static void writePlannerMeteorLayer(const MeteorShower& shower, long year);

protected:
    explicit MeteorShowerInfoViewController(std::shared_ptr<LocationInfoQuboData> data) : givenData_(std::move(data)) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
    void setUp() override;
    std::shared_ptr<platform::ViewController> makeChildForTag(long tag) override;

private:
    // Makes the manager once the screen has a place; the information page is rebuilt on it.
    void ensureManager();
    std::shared_ptr<LocationInfoQuboData> givenData_;
    std::shared_ptr<MeteorShowerManager> manager_;
};

}  // namespace skyvela
