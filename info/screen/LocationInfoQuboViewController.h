#pragma once
// The frame of the sun, moon and meteor information screens: it owns the screen's place-and-
// instant record, follows the device when asked, keeps the working time zone (applied at
// creation, looked up for a place typed by hand, the system zone again at release), hosts one
// child page per tab above the bottom action bar, and shares the screen.
//
// Tabs: 0 information, 1 augmented reality, 2 share, 3 calendar, 4 seasons or distances; 1 and
// 2 never stay selected.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "info/screen/LocationInfoQuboPlaceViewController.h"
#include "platform/ui/ActivityViewController.h"
#include "ui/CustomMailActivity.h"
#include "ui/CustomSendToPlannerActivity.h"
#include "ui/SVTabBar.h"

namespace skyvela {

class LocationInfoQuboViewController : public LocationInfoQuboPlaceViewController,
                                       public SVViewControllerDelegate,
                                       public CustomMailActivityDelegate,
                                       public CustomSendToPlannerActivityDelegate,
                                       public KTTabBarDelegate {
public:
    enum Tag : long { kTagInfo = 0, kTagAR = 1, kTagAction = 2, kTagCalendar = 3, kTagExtra = 4 };
    static constexpr const char* kClassName = "LocationInfoQuboViewController";

    static std::shared_ptr<LocationInfoQuboViewController> create() {
        return platform::makeShared<LocationInfoQuboViewController>();
    }
    ~LocationInfoQuboViewController() override;

    // Hooks.
    virtual std::vector<std::shared_ptr<SVTabBarItem>> tabBarItems() { return {}; }
    virtual void showAR() {}
    virtual std::string shareFacebookText() const { return ""; }
    virtual std::string shareTwitterText() const { return ""; }
    virtual std::string shareEmailSubjectText() const { return ""; }

    const std::shared_ptr<platform::ViewController>& currentViewController() const { return current_; }
    std::shared_ptr<LocationInfoQuboMainViewController> mainPage() const {
        return std::dynamic_pointer_cast<LocationInfoQuboMainViewController>(current_);
    }
    const std::shared_ptr<SVTabBar>& tabBar() const { return tabBar_; }
    const std::string& originalTitle() const { return originalTitle_; }
    long lastSelectedItemIndex() const { return lastSelectedItemIndex_; }
    const std::shared_ptr<platform::ActivityViewController>& activityController() const { return activityController_; }

    void showChildViewController(const std::shared_ptr<platform::ViewController>& child);
    platform::Rect tabViewControllerFrame() const;
    void startUpdatingLocationIfNecessary() override;
    void showLatLonInputViewControllerIfPositionNotSet();
    void preShowActionSheet();
    void showActionSheetWithImage(std::shared_ptr<platform::Image> image);

    // DetailViewController
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    // KTTabBarDelegate
    void tabBarDidSelectItem(SVTabBar& bar, SVTabBarItem& item) override;

    // PositionManagerDelegate
    void positionManagerDidDeniedLocatingPosition(PositionManager& manager) override;
    void positionManagerDidUpdateToLocationGoodAccuracy(PositionManager& manager, const platform::Location& location,
                                                        bool goodAccuracy) override;
    void positionManagerDidTimeoutUpdatingLocation(PositionManager& manager) override;

    // LocationInfoQuboMainViewControllerProtocol
    void locationInfoQuboMainInfoViewControllerDidChangeToMjdDate(platform::ViewController& sender, double mjd) override;

    // SVViewControllerDelegate
    void viewControllerDidSelectDate(platform::ViewController& viewController, platform::Date date) override;

    // BodyInfoPositionPickerViewControllerDelegate
    void bodyInfoPositionPickerViewControllerDidUpdateLocation(LocationInfoQuboPositionPickerViewController& picker,
                                                              const std::optional<platform::Location>& location,
                                                              bool autoUpdate) override;

    // Sharing
    void performMailActivity(CustomMailActivity& activity) override;
    void performSendToPlannerActivity(CustomSendToPlannerActivity& activity) override;

protected:
    LocationInfoQuboViewController();
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
    // Makes the first page of the screen; the base makes a plain main page.
    virtual std::shared_ptr<platform::ViewController> makeChildForTag(long tag);
    void showServicesAlert();
    void restoreLastSelectedItem();
    void timeZoneDidUpdate() override;

    std::shared_ptr<platform::ViewController> current_;
    std::string originalTitle_;
    std::shared_ptr<SVTabBar> tabBar_;
    std::shared_ptr<platform::Image> screenshot_;
    std::shared_ptr<platform::ActivityViewController> activityController_;
    std::shared_ptr<SVTabBarItem> activityControllerTabBarItem_;
    std::shared_ptr<SVTabBarItem> lastSelectedItem_;
    long lastSelectedItemIndex_ = 0;
};

}  // namespace skyvela
