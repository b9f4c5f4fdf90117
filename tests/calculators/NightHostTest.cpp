// The night host screen: the place it follows, the eye height first, the way out without a place,
// the working time zone, and the night sky it hosts.
#include <gtest/gtest.h>

#include "ar/NightARViewController.h"
#include "ar/SVMotionManager.h"
#include "calculators/night/NightViewController.h"
#include "core/astro/CachedCalendar.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "core/geo/TimeZoneRequestOperation.h"
#include "info/LocationArchive.h"
#include "info/screen/LocationInfoQuboSettingsViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/sensors/LocationSource.h"
#include "platform/sensors/MotionSource.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"

using namespace skyvela;

namespace {

platform::Location turin(double ageSeconds = 0) {
    platform::Location l;
    l.coordinate = {45.07, 7.69};
    l.horizontalAccuracy = 10;
    l.timestamp = platform::Date::now().dateByAddingTimeInterval(-ageSeconds);
    return l;
}

class NightHost : public ::testing::Test {
protected:
    std::shared_ptr<platform::LocationSource> previous = platform::LocationSource::current();
    std::shared_ptr<platform::SimulatedLocationSource> source = platform::SimulatedLocationSource::create();
    std::shared_ptr<platform::SimulatedMotionSource> motion = platform::SimulatedMotionSource::create();

    void SetUp() override {
        platform::LocationSource::setCurrent(source);
        platform::MotionSource::setShared(motion);
        auto& d = skyvelaUserDefaults();
        for (const char* k : {kBodyInfoLocationKey, kBodyInfoTimezoneKey, kBodyInfoAutoTimezoneKey}) d.removeObjectForKey(k);
        d.setBool(true, kBodyInfoTrackLocationKey);
        ARViewController::setHeightArConfigured(true);
    }
    void TearDown() override {
        NightViewController::setTimeZoneLookupFactory({});
        platform::MotionSource::setShared(nullptr);
        platform::LocationSource::setCurrent(previous);
        applyWorkingTimeZone(platform::TimeZone::systemTimeZone());
        for (const char* k : {kBodyInfoLocationKey, kBodyInfoTimezoneKey, kBodyInfoTrackLocationKey}) skyvelaUserDefaults().removeObjectForKey(k);
    }
    static void store(const platform::Location& l) {
        skyvelaUserDefaults().setObject(platform::PlistValue(LocationArchive::archivedDataWithLocation(l)), kBodyInfoLocationKey);
    }
    struct Shown {
        std::shared_ptr<NightLocationARViewController> screen;
        std::shared_ptr<platform::NavigationController> nav;
        std::unique_ptr<platform::TestWindow> window;
    };
    static Shown show() {
        Shown s;
        s.screen = NightLocationARViewController::create();
        s.nav = platform::NavigationController::create(s.screen);
        s.window = std::make_unique<platform::TestWindow>(platform::DeviceProfile::phonePortrait());
        s.window->show(s.nav);
        s.window->settle();
        return s;
    }
};

}  // namespace

TEST_F(NightHost, AsksForTheDeviceOnFirstShowThenOnlyForStaleFixes) {
    struct Case { double age; bool firstTime; bool asks; };
    for (const Case& c : {Case{60, true, true}, Case{590, false, false}, Case{610, false, true}}) {
        SCOPED_TRACE(c.age);
        auto screen = NightLocationARViewController::create();
        screen->quboData()->setLocation(turin(c.age));
        screen->setFirstTime(c.firstTime);
        screen->startUpdatingLocationIfNecessary();
        EXPECT_EQ(screen->positionManager()->isUpdatingLocation(), c.asks);
        EXPECT_FALSE(screen->firstTime());
        screen->positionManager()->stopUpdatingLocation();
    }
}

TEST_F(NightHost, HostsTheNightSkyTitledAndFedWithGoodFixesOnly) {
    store(turin(3600));
    auto s = show();
    EXPECT_EQ(s.screen->title(), platform::localizedString("menu_qubos_night_ar", "Common"));
    auto night = std::dynamic_pointer_cast<NightARViewController>(s.screen->arViewController());
    ASSERT_TRUE(night);
    EXPECT_FALSE(night->currentDate());
    ASSERT_TRUE(s.screen->positionManager()->isUpdatingLocation());
    platform::Location poor = turin();
    poor.coordinate = {10, 10};
    s.screen->positionManagerDidUpdateToLocationGoodAccuracy(*s.screen->positionManager(), poor, false);
    EXPECT_DOUBLE_EQ(s.screen->quboData()->location()->coordinate.latitude, 45.07);
    EXPECT_TRUE(s.screen->positionManager()->isUpdatingLocation());
    platform::Location good = turin();
    good.coordinate = {46, 8};
    s.screen->positionManagerDidUpdateToLocationGoodAccuracy(*s.screen->positionManager(), good, true);
    EXPECT_DOUBLE_EQ(s.screen->quboData()->location()->coordinate.latitude, 46);
    EXPECT_DOUBLE_EQ(night->location()->coordinate.latitude, 46);
    EXPECT_FALSE(s.screen->positionManager()->isUpdatingLocation());
}

TEST_F(NightHost, TheEyeHeightComesFirst) {
    store(turin());
    ARViewController::setHeightArConfigured(false);
    auto s = show();
    EXPECT_FALSE(s.screen->arViewController());
    auto shown = s.screen->presentedViewController() ? s.screen->presentedViewController() : s.nav->presentedViewController();
    auto presented = std::dynamic_pointer_cast<platform::NavigationController>(shown);
    ASSERT_TRUE(presented);
    s.screen->heightARViewControllerDidClose(*presented->topViewController());
    EXPECT_TRUE(ARViewController::isHeightARConfigured());
    EXPECT_TRUE(s.screen->arViewController());
}

// Cancel on the eye height asked first is the way back from the night sky: the host goes with
// it, instead of asking again as soon as it shows (a loop no tap left; found by the monkey).
TEST_F(NightHost, CancellingTheEyeHeightLeavesTheNightSky) {
    store(turin());
    ARViewController::setHeightArConfigured(false);
    platform::TestWindow window(platform::DeviceProfile::phonePortrait());
    auto root = platform::ViewController::create();
    auto nav = platform::NavigationController::create(root);
    window.show(nav);
    auto screen = NightLocationARViewController::create();
    nav->pushViewController(screen, false);
    window.settle();
    auto question = std::dynamic_pointer_cast<platform::NavigationController>(nav->presentedViewController());
    ASSERT_TRUE(question);
    auto cancel = question->topViewController()->navigationItem().leftBarButtonItem();
    ASSERT_TRUE(cancel);
    cancel->performAction();
    window.settle();
    EXPECT_FALSE(nav->presentedViewController()) << "the eye height is asked again";
    EXPECT_EQ(nav->topViewController(), root);
    EXPECT_FALSE(ARViewController::isHeightARConfigured());
}

// The night sky can come after the host is on screen: once the eye height is set, or when the
// device's place arrives while the host is still sliding in. It starts all the same.
TEST_F(NightHost, ANightSkyShownAfterTheHostAppearedStarts) {
    for (const bool eyeHeightFirst : {true, false}) {
        SCOPED_TRACE(eyeHeightFirst);
        std::shared_ptr<NightLocationARViewController> screen;
        auto root = platform::ViewController::create();
        auto nav = platform::NavigationController::create(root);
        platform::TestWindow window(platform::DeviceProfile::phonePortrait());
        window.show(nav);
        window.settle();
        if (eyeHeightFirst) {
            store(turin());
            ARViewController::setHeightArConfigured(false);
            screen = NightLocationARViewController::create();
            nav->pushViewController(screen, false);
            window.settle();
            auto presented = std::dynamic_pointer_cast<platform::NavigationController>(nav->presentedViewController());
            ASSERT_TRUE(presented);
            presented->dismissViewController(false);
            screen->heightARViewControllerDidClose(*presented->topViewController());
        } else {
            skyvelaUserDefaults().removeObjectForKey(kBodyInfoLocationKey);
            screen = NightLocationARViewController::create();
            nav->pushViewController(screen, true);
            window.runFor(0.05);  // still sliding in
            ASSERT_TRUE(screen->positionManager()->isUpdatingLocation());
            ASSERT_FALSE(screen->arViewController());
            source->sendLocations({turin()});
        }
        window.settle();
        window.runFor(0.2);
        const auto& night = screen->arViewController();
        ASSERT_TRUE(night);
        EXPECT_TRUE(night->modelsCreated());
        EXPECT_TRUE(night->motionManager().isRunning());
        EXPECT_GT(night->framesDrawn(), 0u);
        EXPECT_FALSE(night->isCoverShowing());
        skyvelaUserDefaults().removeObjectForKey(kBodyInfoLocationKey);
    }
}

TEST_F(NightHost, YesInTheNoPlaceAlertLeavesForGood) {
    source->setLocationServicesEnabled(false);
    skyvelaUserDefaults().setBool(false, kBodyInfoTrackLocationKey);
    auto root = platform::ViewController::create();
    auto nav = platform::NavigationController::create(root);
    platform::TestWindow window(platform::DeviceProfile::phonePortrait());
    window.show(nav);
    auto screen = NightLocationARViewController::create();
    nav->pushViewController(screen, false);
    window.settle();
    window.runFor(1);
    window.settle();
    EXPECT_FALSE(screen->arViewController());
    // The message first, then the position picker.
    std::shared_ptr<platform::NavigationController> picker;
    for (int i = 0; i < 3 && !picker; ++i) {
        auto presented = nav->presentedViewController();
        if (auto alert = std::dynamic_pointer_cast<platform::AlertController>(presented)) {
            alert->selectAction(alert->actions().front());
            window.settle();
            window.runFor(1);
            window.settle();
            continue;
        }
        picker = std::dynamic_pointer_cast<platform::NavigationController>(presented);
    }
    ASSERT_TRUE(picker);
    picker->topViewController()->navigationItem().leftBarButtonItem()->performAction();
    window.settle();
    auto alert = std::dynamic_pointer_cast<platform::AlertController>(picker->presentedViewController());
    ASSERT_TRUE(alert);
    for (const auto& action : alert->actions())
        if (action->title() == platform::localizedString("yes", "Common")) alert->selectAction(action);
    window.settle();
    EXPECT_TRUE(screen->isClosing());
    EXPECT_EQ(nav->topViewController(), root);
    screen->viewWillAppear(false);
    screen->viewDidAppear(false);
    EXPECT_FALSE(screen->arViewController());
    EXPECT_FALSE(screen->positionManager()->isUpdatingLocation());
}

TEST_F(NightHost, LookedUpZonesAndClosingRestoreTheSystemZone) {
    store(turin(3600));
    skyvelaUserDefaults().setObject(platform::PlistValue(std::string("Europe/Rome")), kBodyInfoTimezoneKey);
    skyvelaUserDefaults().setBool(false, kBodyInfoTrackLocationKey);
    std::shared_ptr<WebServiceRequestOperation> asked;
    NightViewController::setTimeZoneLookupFactory([&](platform::LocationCoordinate2D c) {
        asked = TimeZoneRequestOperation::create(c);
        return std::shared_ptr<WebServiceRequestOperation>();  // nothing goes out
    });
    {
        auto screen = NightLocationARViewController::create();
        EXPECT_EQ(platform::TimeZone::defaultTimeZone().name(), "Europe/Rome");
        EXPECT_EQ(CachedCalendar::timeZone().name(), "Europe/Rome");
        screen->quboData()->setAutoDetectTimeZone(true);
        // A place typed by hand looks its zone up 0.4 s later.
        auto sender = platform::ViewController::create();
        platform::TestWindow window(platform::DeviceProfile::phonePortrait());
        screen->locationInfoQuboMainInfoViewControllerDidChangeToLocation(*sender, turin(), false);
        window.runFor(0.5);
        ASSERT_TRUE(asked);
        // An answer equal to the zone in use writes nothing; another zone is stored and applied.
        skyvelaUserDefaults().removeObjectForKey(kBodyInfoTimezoneKey);
        auto op = TimeZoneRequestOperation::create(turin().coordinate);
        screen->recalculateTimeZone();
        screen->updateTimeZone(*platform::TimeZone::timeZoneWithName("Europe/Rome"));
        skyvelaUserDefaults().removeObjectForKey(kBodyInfoTimezoneKey);
        screen->webServiceRequestOperationDidLookUpTimezone(*op, platform::TimeZone::timeZoneWithName("Europe/Rome"));
        EXPECT_FALSE(skyvelaUserDefaults().stringForKey(kBodyInfoTimezoneKey));
        screen->updateTimeZone(*platform::TimeZone::timeZoneWithName("Asia/Tokyo"));
        EXPECT_EQ(skyvelaUserDefaults().stringForKey(kBodyInfoTimezoneKey).value_or(""), "Asia/Tokyo");
        EXPECT_EQ(platform::TimeZone::defaultTimeZone().name(), "Asia/Tokyo");
    }
    EXPECT_EQ(platform::TimeZone::defaultTimeZone().name(), platform::TimeZone::systemTimeZone().name());
    EXPECT_EQ(CachedCalendar::timeZone().name(), platform::TimeZone::systemTimeZone().name());
}
