// A walk through the planner as a person would use it, on the offline base map: a long press
// puts the red pin on a place, a drag of the time wheel reaches the sunset the panel shows, a swipe
// turns the panel's page; pictures of the screen on phones and a tablet, light and dark.
#include "tests/planner/screen/PlannerScreenTestSupport.h"

#include <filesystem>

#include "map/MapView.h"
#include "planner/model/PlannerManager.h"
#include "ui/KTPageControl.h"

using namespace plannerscreentest;

TEST_F(PlannerScreenTest, WalkthroughLongPressDragToSunsetAndSwipe) {
    open({46.5, 7.5});
    auto manager = controller->plannerModel();
    auto view = controller->plannerView();

    // A long press on the map moves the red pin to the place under the finger.
    auto map = controller->mapView();
    auto container = view->mapContainerView();
    const platform::Point inMap{container->bounds().size.width * 0.3, container->bounds().size.height * 0.4};
    const auto expected = map->convertPointToCoordinateFromMapView(inMap, *map);
    window->longPress(container->convertPoint(inMap, nullptr), 1.5);
    window->runFor(0.2);
    EXPECT_NEAR(redPin().latitude, expected.latitude, 1e-3);
    EXPECT_NEAR(redPin().longitude, expected.longitude, 1e-3);
    EXPECT_TRUE(controller->undoManager().canUndo());

    // Drag the wheel to the day's sunset.
    ASSERT_EQ(manager->sunEvents().size(), 3u);
    const double sunset = manager->sunEvents()[1].setTimeInterval();
    auto wheel = view->timeWheel();
    const double now = wheel->currentTimeInterval();
    const double points = (sunset - now) / wheel->secondsPerPoint();
    ASSERT_LT(std::fabs(points), 2 * wheel->wheelWidth());
    // Dragging to the left moves forward in time. The first few points only start the drag; the
    // finger then travels the distance slowly, so the release does not fling.
    const platform::Point start = wheel->convertPoint({wheel->bounds().size.width / 2, 30}, nullptr);
    const double sign = points > 0 ? -1 : 1;
    window->touchDown(start);
    window->runFor(0.05);
    platform::Point at{start.x + sign * 12, start.y};
    window->touchMove(at);
    window->runFor(0.05);
    const int steps = static_cast<int>(std::ceil(std::fabs(points) / 10));
    for (int i = 1; i <= steps; ++i) {
        window->touchMove({at.x + sign * std::fabs(points) * i / steps, at.y});
        window->runFor(0.05);
    }
    window->runFor(0.2);
    window->touchUp({at.x + sign * std::fabs(points), at.y});
    window->runFor(1.0);
    EXPECT_NEAR(manager->currentDate().timeIntervalSinceReferenceDate(), sunset, 3 * wheel->secondsPerPoint());
    EXPECT_NEAR(wheel->currentTimeInterval(), manager->currentDate().timeIntervalSinceReferenceDate(), 1e-6);

    // A swipe on the panel turns to its next page and remembers it.
    auto panel = view->infoPanel();
    const platform::Point p0 = panel->convertPoint({panel->bounds().size.width * 0.8, 30}, nullptr);
    window->pan(p0, {p0.x - panel->bounds().size.width * 0.6, p0.y}, 0.3, 10);
    window->runFor(1.0);
    EXPECT_EQ(view->pageControl()->currentPage(), 1);
    EXPECT_EQ(skyvelaUserDefaults().integerForKey("planner_infoWindowPage"), 1);

    // Pictures to look at.
    const auto dir = std::filesystem::path(SKYVELA_TEST_TMP_DIR) / "planner-pictures";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(window->renderToPng((dir / "phone-walkthrough.png").string()));
}

TEST_F(PlannerScreenTest, ScreenPicturesOnPhonesAndTabletLightAndDark) {
    const auto dir = std::filesystem::path(SKYVELA_TEST_TMP_DIR) / "planner-pictures";
    std::filesystem::create_directories(dir);
    struct Shot { platform::DeviceProfile profile; const char* name; };
    for (const auto& shot : {Shot{platform::DeviceProfile::phonePortrait(), "phone"},
                             Shot{platform::DeviceProfile::phoneLandscape(), "phone-landscape"},
                             Shot{platform::DeviceProfile::tabletLandscape(), "tablet"}}) {
        for (bool dark : {false, true}) {
            open({46.5, 7.5}, shot.profile);
            window->window().setOverrideUserInterfaceStyle(dark ? platform::UserInterfaceStyle::Dark
                                                                : platform::UserInterfaceStyle::Light);
            window->runFor(0.2);
            // The wheel sits under the map, the panel beside or above it, all inside the window.
            const auto wheel = controller->plannerView()->timeWheel()->convertRect(
                controller->plannerView()->timeWheel()->bounds(), nullptr);
            EXPECT_GE(wheel.minY(), 0) << shot.name;
            EXPECT_LE(wheel.maxY(), shot.profile.size().height) << shot.name;
            EXPECT_TRUE(window->renderToPng((dir / (std::string(shot.name) + (dark ? "-dark" : "-light") + ".png")).string()));
            platform::Animator::shared().cancelAll();
            nav.reset();
            controller.reset();
            window.reset();
        }
    }
}
