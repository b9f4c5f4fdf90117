#pragma once
// What the information and night panels' controllers share: the start from the last place kept
// in the shared settings (once the settings were migrated), following the device's location
// through its manager, and the platform's display-mode and update protocol. Each panel says how
// it processes a place and shows its data.
#include <memory>
#include <optional>

#include "extensions/today/TodayLocationManager.h"
#include "extensions/today/TodayUtils.h"
#include "extensions/today/TodayViewModel.h"
#include "platform/sensors/Location.h"
#include "platform/ui/ViewController.h"
#include "platform/widgets/TodayPanel.h"

namespace skyvela {

// The margins the Today view gives its panels.
inline constexpr platform::EdgeInsets kTodayPanelMarginInsets{0, 37, 39, 0};

class TodayLocationPanelController : public platform::ViewController,
                                     public platform::WidgetProviding,
                                     public TodayViewDelegate,
                                     public TodayLocationManagerDelegate {
public:
    const std::shared_ptr<TodayViewModel>& model() const { return model_; }
    const std::optional<platform::Location>& currentLocation() const { return currentLocation_; }
    const std::shared_ptr<TodayLocationManager>& locationManager() const { return locationManager_; }

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void locationManagerDidChangeAuthorizationStatus(platform::AuthorizationStatus status) override;
    void locationManagerDidUpdateLocations(const std::vector<platform::Location>& locations) override;
    void widgetPerformUpdateWithCompletionHandler(std::function<void(platform::WidgetUpdateResult)> completion) override;

    virtual void processNewLocation(const std::optional<platform::Location>& location) = 0;
    virtual void displayData() = 0;
    virtual void manageLocationServicesDisabledState() = 0;

protected:
    explicit TodayLocationPanelController(TodayServices services) : services_(std::move(services)) {}
    // Steps 2 to the end of the start: the model, the restored place, the location manager.
    // `displayAtStart`: a place known at start is shown at once (else the appearance shows it).
    void startFollowingLocation(bool restoreAddress, bool displayAtStart);

    TodayServices services_;
    std::shared_ptr<TodayLocationManager> locationManager_;
    std::shared_ptr<TodayViewModel> model_;
    std::optional<platform::Location> currentLocation_;
};

class TodayView;

// The information panel.
class TodayViewController : public TodayLocationPanelController {
public:
    static std::shared_ptr<TodayViewController> create(TodayServices services) {
        return platform::makeShared<TodayViewController>(std::move(services));
    }
    ~TodayViewController() override;
    const std::shared_ptr<TodayView>& todayView() const { return todayView_; }

    void loadView() override;
    void viewDidLoad() override;
    void widgetActiveDisplayModeDidChange(platform::WidgetDisplayMode mode, platform::Size maximumSize) override;
    void todayViewDidTapOnView(platform::View& view, long type, long index) override;
    void todayViewDidLayout() override;

    void processNewLocation(const std::optional<platform::Location>& location) override;
    void displayData() override;
    void manageLocationServicesDisabledState() override;
    void updateWidgetHeight();

protected:
    explicit TodayViewController(TodayServices services) : TodayLocationPanelController(std::move(services)) {}

private:
    std::shared_ptr<TodayView> todayView_;
};

class TodayNightView;

// The night panel: tonight's galactic-centre window; a tap hands the place to the planner.
class TodayNightViewController : public TodayLocationPanelController {
public:
    static std::shared_ptr<TodayNightViewController> create(TodayServices services) {
        return platform::makeShared<TodayNightViewController>(std::move(services));
    }
    ~TodayNightViewController() override;
    const std::shared_ptr<TodayNightView>& todayView() const { return todayView_; }

    void loadView() override;
    void viewDidLoad() override;
    void todayViewDidTapOnView(platform::View& view, long type, long index) override;

    void processNewLocation(const std::optional<platform::Location>& location) override;
    void displayData() override;
    void manageLocationServicesDisabledState() override;
    void updateWidgetHeight();

protected:
    explicit TodayNightViewController(TodayServices services) : TodayLocationPanelController(std::move(services)) {}

private:
    std::shared_ptr<TodayNightView> todayView_;
};

}  // namespace skyvela
