// The AR tabs of the information and meteor screens, which sit below the camera views: the
// views are handed to them as the application's start-up does (registerInfoCameraViews).
#include <gtest/gtest.h>

#include "ar/BodyInfoARViewController.h"
#include "ar/InfoCameraViewsAR.h"
#include "ar/MeteorShowerARViewController.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "meteors/screen/MeteorShowerInfoViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"
#include "tests/info/InfoTestSupport.h"
#include "tests/meteors/MeteorTestSupport.h"

using namespace skyvela;

namespace {

class InfoScreensAR : public test_support::InfoScreenTest {
protected:
    void SetUp() override {
        registerInfoCameraViews();
        test_support::InfoScreenTest::SetUp();
    }
    void TearDown() override {
        skyvelaUserDefaults().removeObjectForKey("global_device_height_AR_configured");
        ARViewController::setSensors({});
        test_support::InfoScreenTest::TearDown();
    }
};

}  // namespace

TEST_F(InfoScreensAR, TheARTabNeedsHeadingAndMotionSensors) {
    using T = LocationInfoQuboViewController;
    struct Case { ARViewController::Sensors sensors; bool ar; };
    for (const Case& c : {Case{{false, true, true}, false}, Case{{true, false, false}, false}, Case{{true, false, true}, true}}) {
        ARViewController::setSensors(c.sensors);
        Host h = open(SunInfoViewController::create());
        std::vector<long> expected{T::kTagInfo, T::kTagCalendar};
        if (c.ar) expected.push_back(T::kTagAR);
        expected.push_back(T::kTagExtra);
        expected.push_back(T::kTagAction);
        EXPECT_EQ(h.tags(), expected);
    }
    // The first use asks for the eye height; closing it opens the AR view, whose Done hands the
    // instant back to the screen.
    ARViewController::setSensors({true, true, true});
    Host h = open(SunInfoViewController::create());
    h.selectTab(T::kTagAR);
    auto height = std::dynamic_pointer_cast<platform::NavigationController>(h.nav->presentedViewController());
    ASSERT_TRUE(height);
    EXPECT_FALSE(ARViewController::isHeightARConfigured());
    EXPECT_TRUE(h.w->tapText("Save"));
    h.w->settle();
    h.w->runFor(0.5);
    h.w->settle();
    EXPECT_TRUE(ARViewController::isHeightARConfigured());
    auto arNav = std::dynamic_pointer_cast<platform::NavigationController>(h.nav->presentedViewController());
    ASSERT_TRUE(arNav);
    auto ar = std::dynamic_pointer_cast<BodyInfoARViewController>(arNav->topViewController());
    ASSERT_TRUE(ar);
    EXPECT_EQ(ar->body(), 0);
    EXPECT_TRUE(ar->location());
    EXPECT_TRUE(h.w->tapText("Done"));
    h.w->settle();
    EXPECT_FALSE(h.nav->presentedViewController());
    EXPECT_EQ(h.screen->lastSelectedItemIndex(), T::kTagInfo);  // the AR tab does not stay selected
}

TEST(MeteorScreensAR, TabsAndTheMeteorShowerView) {
    using T = LocationInfoQuboViewController;
    registerInfoCameraViews();
    for (bool sensors : {false, true}) {
        ARViewController::setSensors({sensors, sensors, false});
        auto data = LocationInfoQuboData::create();
        data->setLocation(meteortest::place(45, 7));
        data->setCurrentMjd(meteortest::mjdOf(2025, 8, 12, 21, 0));  // 23:00 local at Turin, the Perseids
        auto page = MeteorShowerInfoViewController::createWithData(data);
        auto nav = platform::NavigationController::create(page);
        platform::TestWindow window(platform::DeviceProfile::phonePortrait());
        window.show(nav);
        window.settle();
        std::vector<long> tags;
        for (const auto& item : page->tabBar()->items()) tags.push_back(item->tag());
        const std::vector<long> expected = sensors ? std::vector<long>{T::kTagInfo, T::kTagCalendar, T::kTagAR, T::kTagAction}
                                                   : std::vector<long>{T::kTagInfo, T::kTagCalendar, T::kTagAction};
        EXPECT_EQ(tags, expected);
        if (!sensors) continue;
        ARViewController::setHeightArConfigured(true);
        page->showAR();
        window.settle();
        auto arNav = std::dynamic_pointer_cast<platform::NavigationController>(nav->presentedViewController());
        ASSERT_TRUE(arNav);
        // The showers of the night over the sky, with the screen's manager, which no longer reports
        // to the screen while the view is shown.
        auto ar = std::dynamic_pointer_cast<MeteorShowerARViewController>(arNav->topViewController());
        ASSERT_TRUE(ar);
        EXPECT_TRUE(ar->infoManager());
        EXPECT_FALSE(ar->infoManager()->delegate().lock());
        EXPECT_TRUE(window.tapText("Done"));
        window.settle();
        EXPECT_FALSE(nav->presentedViewController());
        skyvelaUserDefaults().removeObjectForKey("global_device_height_AR_configured");
    }
    ARViewController::setSensors({});
}
