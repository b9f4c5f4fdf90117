#pragma once
// The first tab of every information screen: the top bar (date, time, place) over the blocks of
// the subclasses, refreshed every 5 s while it follows the clock; day buttons, drags and shakes
// move the instant; the settings (place, date, zone) open from the navigation bar.
#include <memory>
#include <optional>

#include "info/LocationInfoQuboManager.h"
#include "info/screen/LocationInfoQuboViews.h"
#include "platform/foundation/RunLoop.h"
#include "platform/sensors/Geocoder.h"
#include "platform/ui/ViewController.h"

namespace skyvela {

class LocationInfoQuboSettingsViewController;

// Spoken by the settings screen to the page and by the page to its container.
class LocationInfoQuboMainViewControllerProtocol {
public:
    virtual ~LocationInfoQuboMainViewControllerProtocol() = default;
    // -1: follow the clock again.
    virtual void locationInfoQuboMainInfoViewControllerDidChangeToMjdDate(platform::ViewController& sender, double mjd) = 0;
    // No place with autoUpdate: follow the device.
    virtual void locationInfoQuboMainInfoViewControllerDidChangeToLocation(platform::ViewController& sender,
                                                                         const std::optional<platform::Location>& location,
                                                                         bool autoUpdate) = 0;
    virtual void locationInfoQuboMainInfoViewControllerDidChangeAutoTimeZone(platform::ViewController& sender, bool flag) = 0;
};

// What the blocks of a page tell it.
class LocationInfoQuboBlockProtocol {
public:
    virtual ~LocationInfoQuboBlockProtocol() = default;
    // `fromEventPath`: the tap came from the event strip (the instant goes 86.4 s past t).
    virtual void locationInfoQuboBlockViewDidChangeDateToMjdDate(double mjd, bool fromEventPath) = 0;
    virtual void locationInfoQuboBlockTranslateTimeByOffset(double minutes) = 0;
};

class LocationInfoQuboMainViewController : public platform::ViewController,
                                           public LocationInfoQuboTopViewDelegate,
                                           public LocationInfoQuboMainViewControllerProtocol,
                                           public LocationInfoQuboBlockProtocol {
public:
    static constexpr double kRefreshInterval = 5.0;
    static constexpr double kPlacemarkReuseDistance = 50.0;  // metres

    static std::shared_ptr<LocationInfoQuboMainViewController> create(std::shared_ptr<LocationInfoQuboData> data) {
        return platform::makeShared<LocationInfoQuboMainViewController>(std::move(data));
    }
    ~LocationInfoQuboMainViewController() override;

    // Hooks.
    virtual std::shared_ptr<LocationInfoQuboManager> createBodyInfoManager(const std::shared_ptr<LocationInfoQuboData>& data);
    virtual std::shared_ptr<LocationInfoQuboView> makeInfoView(platform::Rect frame);
    virtual void displayData();
    virtual std::string titleForCalendarEvent() const { return ""; }
    virtual void bodyInfoMainViewControllerUnloadView();
    // The analytics name of the page ("" for none).
    virtual std::string screenName() const { return ""; }

    // Called by the container.
    void setMjd(double mjd);
    void locationUpdated(const std::optional<platform::Location>& location, bool goodAccuracy);
    void didStartUpdatingLocation();
    void didFailLocatingPosition();
    void timeZoneUpdated();
    void refreshSettingsViewIfVisible();
    const std::optional<platform::Placemark>& placemark() const { return placemark_; }
    void setDelegate(std::weak_ptr<LocationInfoQuboMainViewControllerProtocol> d) { delegate_ = std::move(d); }

    const std::shared_ptr<LocationInfoQuboManager>& infoManager() const { return infoManager_; }
    const std::shared_ptr<LocationInfoQuboView>& bodyView() const { return bodyView_; }
    bool isTimerRunning() const { return timer_ && timer_->isValid(); }
    const std::shared_ptr<LocationInfoQuboSettingsViewController>& settingsViewController() const { return settings_; }
    void startTimer();
    void stopTimer();
    void updatePlacemark();
    void doSettings();
    void doDone();

    // ViewController
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void didMoveToParentViewController(platform::ViewController* parent) override;
    bool canBecomeFirstResponder() const override { return true; }
    void motionEnded(platform::Responder::MotionSubtype motion, const platform::Event& event) override;
    void didReceiveMemoryWarning() override;

    // LocationInfoQuboTopViewDelegate
    void bodyInfoTopViewAdvanceOneDay() override;
    void bodyInfoTopViewGoBackOneDay() override;
    void bodyInfoTopViewGoToday() override;
    void bodyInfoTopViewDidTap() override {}
    void bodyInfoTopViewTranslateTimeByOffset(float minutes) override;

    // LocationInfoQuboMainViewControllerProtocol (answers of the settings screen)
    void locationInfoQuboMainInfoViewControllerDidChangeToMjdDate(platform::ViewController& sender, double mjd) override;
    void locationInfoQuboMainInfoViewControllerDidChangeToLocation(platform::ViewController& sender,
                                                                 const std::optional<platform::Location>& location,
                                                                 bool autoUpdate) override;
    void locationInfoQuboMainInfoViewControllerDidChangeAutoTimeZone(platform::ViewController& sender, bool flag) override;

    // LocationInfoQuboBlockProtocol
    void locationInfoQuboBlockViewDidChangeDateToMjdDate(double mjd, bool fromEventPath) override;
    void locationInfoQuboBlockTranslateTimeByOffset(double minutes) override;

protected:
    explicit LocationInfoQuboMainViewController(std::shared_ptr<LocationInfoQuboData> data);
    void setUp() override;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
    void showPlaceInTopBar();

    std::shared_ptr<LocationInfoQuboData> data_;
    std::shared_ptr<LocationInfoQuboManager> infoManager_;
    std::shared_ptr<LocationInfoQuboView> bodyView_;
    std::shared_ptr<platform::Timer> timer_;
    std::shared_ptr<LocationInfoQuboSettingsViewController> settings_;
    std::optional<platform::Placemark> placemark_;
    std::unique_ptr<platform::Geocoder> geocoder_;
    std::weak_ptr<LocationInfoQuboMainViewControllerProtocol> delegate_;
};

}  // namespace skyvela
