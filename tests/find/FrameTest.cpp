// The find tools frame over the planner, and the find-at-azimuth screen's pins.
#include "core/geo/LocationUtils.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "ar/ARViewController.h"
#include "ar/HeightARViewController.h"
#include "find/FindScreenClasses.h"
#include "find/ar/FindARViewController.h"
#include "find/elevation/BodyAtAzElViewController.h"
#include "find/elevation/ElevationView.h"
#include "find/frame/FindMenuViewController.h"
#include "find/frame/FindMasterDetailManager.h"
#include "find/results/BodyAtAzFindResultViewController.h"
#include "find/screens/BodyAtAzViewController.h"
#include "map/render/MapManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"

using namespace skyvela;

namespace {

struct Recorder : SVViewControllerDelegate {
    std::vector<platform::ViewController*> closed;
    std::vector<platform::Date> dates;
    void viewControllerDidCloseWithDone(platform::ViewController& vc, bool) override { closed.push_back(&vc); }
    void viewControllerDidSelectDate(platform::ViewController&, platform::Date d) override { dates.push_back(d); }
};

void clearSettings() {
    auto& d = skyvelaUserDefaults();
    for (const auto& [k, v] : d.dictionaryRepresentation()) d.removeObjectForKey(k);
}

void storeObserver(double lat, double lon) {
    SVObserver o;
    o.setCoordinate({lat, lon});
    o.setAltitude(500);
    o.setAltitudeAccuracy(1);
    auto& d = skyvelaUserDefaults();
    d.setObject(platform::PlistValue(o.archivedData()), kUserDefaultsPlannerObserver);
    d.setDouble(lat, "planner_mapLat");
    d.setDouble(lon, "planner_mapLng");
    d.setDouble(0.2, "planner_mapLatDelta");
    d.setDouble(0.2, "planner_mapLngDelta");
    d.setDouble(-180, "planner_obstacleLatitude");
    d.setDouble(-180, "planner_obstacleLongitude");
}

class FindFrame : public ::testing::Test {
protected:
    void SetUp() override {
        clearSettings();
        registerFindScreenClasses();
        storeObserver(46.0, 7.7);
    }
    void TearDown() override { clearSettings(); }
};

}  // namespace

// On a tablet both panes show: the stored tool opens, a menu row stores its raw title and opens
// its tool with the same map view, the selected row again does nothing, Cancel tells the planner.
TEST_F(FindFrame, MenuToolsAndClose) {
    skyvelaUserDefaults().setObject(platform::PlistValue(std::string("find_menu_moon_azimuth")), "planner_default_find_menu");
    platform::TestWindow window(platform::DeviceProfile::tabletPortrait());
    auto root = platform::ViewController::create();
    auto nav = platform::NavigationController::create(root);
    window.show(nav);
    auto recorder = std::make_shared<Recorder>();
    auto frame = FindMasterDetailManager::create();
    frame->setDelegate(recorder);
    frame->presentInNavigationController(*nav, {});
    window.settle();
    auto* first = dynamic_cast<BodyAtAzViewController*>(frame->detailViewController().get());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->bodyType(), 1);
    ASSERT_TRUE(frame->findMenuViewController()->selectedRow());
    EXPECT_EQ(frame->findMenuViewController()->selectedRow()->row, 1);
    const auto map = first->mapView();
    ASSERT_TRUE(map);

    auto& menu = *frame->findMenuViewController();
    menu.tableViewDidSelectRowAtIndexPath(*menu.tableView(), {0, 1});
    EXPECT_EQ(frame->detailViewController().get(), first) << "the shown tool stays";
    menu.tableViewDidSelectRowAtIndexPath(*menu.tableView(), {0, 0});
    window.settle();
    EXPECT_EQ(skyvelaUserDefaults().stringForKey("planner_default_find_menu"), "find_menu_sun_azimuth");
    auto* second = dynamic_cast<BodyAtAzViewController*>(frame->detailViewController().get());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->bodyType(), 0);
    EXPECT_EQ(second->mapView(), map) << "one map view between tools";
    EXPECT_TRUE(frame->ownsScreen(*second));

    frame->doClose();
    window.settle();
    ASSERT_EQ(recorder->closed.size(), 1u);
    EXPECT_EQ(recorder->closed[0], frame->findMenuViewController().get());
    EXPECT_EQ(nav->presentedViewController(), nullptr);
}

// A fresh target goes straight below the observer at 2/3 of its distance to the map's edge, at
// azimuth 180; the reset flag is cleared a second later. Moving the target less than 30 m keeps a
// typed altitude; a search hands the azimuth, the pins' distance and the dates on.
TEST_F(FindFrame, FreshTargetAndSearch) {
    skyvelaUserDefaults().setBool(true, BodyAtAzViewController::kResetPinKey);
    platform::TestWindow window(platform::DeviceProfile::phonePortrait());
    auto screen = BodyAtAzViewController::create();
    auto nav = platform::NavigationController::create(screen);
    window.show(nav);
    window.settle();
    auto observer = screen->secondaryPinManager()->getObserver();
    auto obstacle = screen->secondaryPinManager()->getObstacle();
    EXPECT_NEAR(screen->currentBearing(), 180, 1.0);
    EXPECT_GT(screen->pin2pinDistance(), 100);
    EXPECT_TRUE(obstacle->isVisible());
    window.runFor(1.1);
    EXPECT_FALSE(skyvelaUserDefaults().boolForKey(BodyAtAzViewController::kResetPinKey));

    obstacle->setAltitude(800);
    obstacle->setAltitudeAccuracy(-1);
    const auto near = LocationUtils::calculateDerivedPositionFromSource(obstacle->coordinate(), 20, 90);
    screen->obstaclePinView()->setLocation(near);
    screen->didDropPin(*screen->obstaclePinView(), near);
    EXPECT_EQ(obstacle->altitudeAccuracy(), -1) << "a typed altitude survives a short move";
    const auto far = LocationUtils::calculateDerivedPositionFromSource(obstacle->coordinate(), 500, 90);
    screen->obstaclePinView()->setLocation(far);
    screen->didDropPin(*screen->obstaclePinView(), far);
    EXPECT_EQ(obstacle->altitudeAccuracy(), 0);
    EXPECT_EQ(skyvelaUserDefaults().doubleForKey("planner_obstacleLatitude"), obstacle->coordinate().latitude);

    // A typed azimuth moves the target along it, at the pins' distance.
    screen->setCurrentBearing(0);
    screen->bearingChanged();
    EXPECT_NEAR(screen->currentBearing(), 0, 0.01);
    EXPECT_GT(obstacle->coordinate().latitude, observer->coordinate().latitude);

    auto results = std::dynamic_pointer_cast<BodyAtAzFindResultViewController>(screen->doSearch());
    ASSERT_TRUE(results);
    EXPECT_NEAR(results->azimuth(), screen->currentBearing(), 1e-9);
    EXPECT_FLOAT_EQ(results->pinsDistance(), screen->pin2pinDistance());
    EXPECT_EQ(results->startDate(), screen->startDate());
    window.settle();
    EXPECT_EQ(nav->topViewController(), results);
}

// A fresh target is placed twice: before the map has its region (far off) and again after the
// map's first layout. The pins' distance, the azimuth and the elevation dial's height follow the
// second placement, on both find screens and on a phone and a tablet.
TEST_F(FindFrame, FreshTargetIsMeasuredAfterTheFirstLayout) {
    struct Case {
        const char* name;
        platform::DeviceProfile device;
        bool elevation;
    };
    const Case cases[] = {
        {"phone, azimuth", platform::DeviceProfile::phonePortrait(), false},
        {"tablet, azimuth", platform::DeviceProfile::tabletPortrait(), false},
        {"phone, elevation", platform::DeviceProfile::phonePortrait(), true},
        {"tablet, elevation", platform::DeviceProfile::tabletPortrait(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearSettings();
        storeObserver(46.0, 7.7);
        skyvelaUserDefaults().setBool(true, BodyAtAzViewController::kResetPinKey);
        platform::TestWindow window(c.device);
        std::shared_ptr<BodyAtAzViewController> screen;
        if (c.elevation) {
            auto el = BodyAtAzElViewController::create();
            el->setCurrentElevation(10);
            screen = el;
        } else {
            screen = BodyAtAzViewController::create();
        }
        window.show(platform::NavigationController::create(screen));
        window.runFor(0.5);
        auto observer = screen->secondaryPinManager()->getObserver();
        auto obstacle = screen->secondaryPinManager()->getObstacle();
        const double km = LocationUtils::greatCircleDistanceWithSource(observer->coordinate(), obstacle->coordinate());
        // The map shows 0.2 degree: the target stands a few kilometres off.
        EXPECT_LT(km, 15.0);
        EXPECT_NEAR(screen->pin2pinDistance(), km * 1000.0, 0.01 * km * 1000.0 + 1.0);
        EXPECT_NEAR(screen->currentBearing(), 180, 1.0);
        if (c.elevation) {
            auto* page = static_cast<BodyAtAzElViewController&>(*screen).elevationPageView();
            const float height = page->elevationView()->apparentHeight();
            EXPECT_GT(height, 0.0f);
            EXPECT_LT(height, 0.2f * km * 1000.0f + 1000.0f) << "tan(10 degrees) of the pins' distance, give or take the terrain";
        }
    }
}

// A phone held sideways shows one pane even when it could turn the frame's panes side by side:
// the tool used last opens again from the menu, fresh. With both panes on screen the same tap
// leaves the shown tool.
TEST_F(FindFrame, TheToolUsedLastOpensAgainWithOnePane) {
    struct Case {
        const char* name;
        platform::DeviceProfile device;
        bool opensAgain;
    };
    const Case cases[] = {
        {"plus, sideways", platform::DeviceProfile::plusPhone().rotated(true), true},
        {"phone, sideways", platform::DeviceProfile::phoneLandscape(), true},
        {"phone", platform::DeviceProfile::phonePortrait(), true},
        {"tablet, sideways", platform::DeviceProfile::tabletLandscape(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        skyvelaUserDefaults().setObject(platform::PlistValue(std::string("find_menu_sun_azimuth")), "planner_default_find_menu");
        platform::TestWindow window(c.device);
        auto root = platform::ViewController::create();
        auto nav = platform::NavigationController::create(root);
        window.show(nav);
        auto frame = FindMasterDetailManager::create();
        frame->presentInNavigationController(*nav, {});
        window.settle();
        auto& menu = *frame->findMenuViewController();
        menu.tableViewDidSelectRowAtIndexPath(*menu.tableView(), {0, 0});
        window.settle();
        const auto first = frame->detailViewController();
        ASSERT_TRUE(first);
        EXPECT_EQ(menu.bothPanesShown(), !c.opensAgain);
        if (auto* master = menu.navigationController()) master->popToRootViewController(false);
        window.settle();
        menu.tableViewDidSelectRowAtIndexPath(*menu.tableView(), {0, 0});
        window.settle();
        EXPECT_EQ(frame->detailViewController() != first, c.opensAgain);
        frame->splitViewController()->dismissViewController(false);
        window.settle();
    }
}

// With both panes on a tablet, upright or sideways, another tool tapped in the menu takes the
// right pane and both panes stay in front of the frame's background: the menu still takes taps
// and its Cancel closes the frame.
TEST_F(FindFrame, AnotherToolTappedOnATabletLeavesBothPanesInFront) {
    const std::pair<const char*, platform::DeviceProfile> devices[] = {
        {"tablet", platform::DeviceProfile::tabletPortrait()},
        {"tablet, sideways", platform::DeviceProfile::tabletLandscape()},
    };
    for (const auto& [name, device] : devices) {
        SCOPED_TRACE(name);
        skyvelaUserDefaults().setObject(platform::PlistValue(std::string("find_menu_sun_azimuth")), "planner_default_find_menu");
        platform::TestWindow window(device);
        auto nav = platform::NavigationController::create(platform::ViewController::create());
        window.show(nav);
        auto frame = FindMasterDetailManager::create();
        frame->presentInNavigationController(*nav, {});
        window.settle();
        const auto first = frame->detailViewController();
        ASSERT_TRUE(window.tapText(platform::localizedString("find_menu_moon_azimuth", "Ephemeris")));
        window.settle();
        ASSERT_NE(frame->detailViewController(), first) << "the tapped tool opens";
        const auto inFront = [&](const platform::View& pane, platform::Point at) {
            const auto hit = window.window().hitTest(at, nullptr);
            return hit && hit->isDescendantOf(&pane);
        };
        const platform::Rect size = window.window().bounds();
        EXPECT_TRUE(inFront(*frame->masterNavigationController()->view(), {160, size.height() / 2})) << "the menu";
        EXPECT_TRUE(inFront(*frame->detailNavigationController()->view(), size.center() + platform::Point{160, 0}))
            << "the tool";
        EXPECT_TRUE(inFront(*frame->detailViewController()->view(), size.center() + platform::Point{160, 0}));
        ASSERT_TRUE(window.tapText("Cancel"));
        window.settle();
        EXPECT_EQ(nav->presentedViewController(), nullptr) << "Cancel closes the frame";
    }
}

// Pins at one place, or an observer at the map's edge, still give a target that typed azimuths move.
TEST_F(FindFrame, TargetKeepsItsDistance) {
    skyvelaUserDefaults().setDouble(46.0, "planner_obstacleLatitude");
    skyvelaUserDefaults().setDouble(7.7, "planner_obstacleLongitude");
    platform::TestWindow window(platform::DeviceProfile::phonePortrait());
    auto screen = BodyAtAzViewController::create();
    window.show(platform::NavigationController::create(screen));
    window.settle();
    screen->setCurrentBearing(90);
    screen->bearingChanged();
    EXPECT_NEAR(screen->currentBearing(), 90, 0.01);
    EXPECT_GE(screen->pin2pinDistance(), BodyAtAzViewController::kMinimumTargetDistance - 1);
}

namespace {

std::shared_ptr<SVTabBarItem> tabWithTag(SVTabBar& bar, long tag) {
    for (const auto& item : bar.items())
        if (item->tag() == tag) return item;
    return nullptr;
}

}  // namespace

// The numeric tab on a phone held sideways: the keyboard would cover the input, so the screen
// goes up by at least 64 points, its last field clears the keyboard and the tab bar hides until
// the keyboard goes. The typed azimuth is taken when the input is left. Upright, the keyboard
// leaves the field clear and nothing moves.
TEST_F(FindFrame, NumericTabLiftsThePhoneScreen) {
    {
        platform::TestWindow upright(platform::DeviceProfile::phonePortrait());
        auto screen = BodyAtAzViewController::create();
        upright.show(platform::NavigationController::create(screen));
        upright.settle();
        auto& bar = *screen->bodyAtAzView()->tabBar();
        upright.tap(*tabWithTag(bar, BodyAtAzView::kTabNumeric));
        upright.settle();
        ASSERT_TRUE(upright.window().isKeyboardVisible());
        EXPECT_EQ(screen->keyboardLift(), 0);
        EXPECT_FALSE(bar.isHidden());
    }
    platform::TestWindow window(platform::DeviceProfile::phoneLandscape());
    auto screen = BodyAtAzViewController::create();
    window.show(platform::NavigationController::create(screen));
    window.settle();
    auto& bar = *screen->bodyAtAzView()->tabBar();
    const double top = screen->view()->frame().origin.y;
    auto numeric = tabWithTag(bar, BodyAtAzView::kTabNumeric);
    ASSERT_TRUE(numeric);
    window.tap(*numeric);
    window.settle();
    auto input = screen->numericInputViewController();
    ASSERT_TRUE(input);
    ASSERT_TRUE(window.window().isKeyboardVisible());
    EXPECT_TRUE(screen->isKeyboardShown());
    EXPECT_GE(screen->keyboardLift(), 64);
    EXPECT_NEAR(screen->view()->frame().origin.y, top - screen->keyboardLift(), 1e-6);
    EXPECT_TRUE(bar.isHidden());
    const platform::Rect last = input->view()->convertRect(input->lastTextFieldFrame(), nullptr);
    EXPECT_LE(last.maxY() + 21, window.window().keyboardFrame().minY() + 1e-3) << "the last field clears the keyboard";

    window.deleteBackward(8);
    window.typeText("123");
    EXPECT_NEAR(screen->currentBearing(), 180, 1.0) << "typing alone moves nothing";
    screen->azElInputViewControllerDidTouchBackground();
    window.settle();
    EXPECT_NEAR(screen->currentBearing(), 123, 0.01);
    EXPECT_FALSE(screen->numericInputViewController());
    EXPECT_FALSE(window.window().isKeyboardVisible());
    EXPECT_EQ(screen->keyboardLift(), 0);
    EXPECT_NEAR(screen->view()->frame().origin.y, top, 1e-6);
    EXPECT_FALSE(bar.isHidden());
    EXPECT_TRUE(bar.items().front()->isActive());
}

// On a tablet the tab bar stays: the screen's page ends at the keyboard, and a value typed and
// then left by touching another tab is applied before the tab switches.
TEST_F(FindFrame, NumericTabOnATablet) {
    platform::TestWindow window(platform::DeviceProfile::tabletPortrait());
    auto screen = BodyAtAzViewController::create();
    window.show(platform::NavigationController::create(screen));
    window.settle();
    auto& bar = *screen->bodyAtAzView()->tabBar();
    const double height = screen->view()->bounds().size.height;
    window.tap(*tabWithTag(bar, BodyAtAzView::kTabNumeric));
    window.settle();
    ASSERT_TRUE(screen->numericInputViewController());
    ASSERT_TRUE(window.window().isKeyboardVisible());
    EXPECT_EQ(screen->keyboardLift(), 0);
    EXPECT_FALSE(bar.isHidden());
    EXPECT_NEAR(screen->bodyAtAzView()->frame().size.height, height - window.window().keyboardHeight(), 1e-6);

    window.deleteBackward(8);
    window.typeText("77");
    window.tap(*bar.items().front());
    window.settle();
    EXPECT_NEAR(screen->currentBearing(), 77, 0.01);
    EXPECT_FALSE(window.window().isKeyboardVisible());
    EXPECT_NEAR(screen->bodyAtAzView()->frame().size.height, height, 1e-6);
}

// The camera tab of either page asks for the eye height first when it was never set up, and
// opens the camera at once once it was.
TEST_F(FindFrame, CameraTabsAskForTheEyeHeightFirst) {
    struct Case {
        const char* name;
        bool elevationPage, configured;
    };
    const Case cases[] = {
        {"azimuth page, new", false, false},
        {"elevation page, new", true, false},
        {"azimuth page, set up", false, true},
        {"elevation page, set up", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ARViewController::setHeightArConfigured(c.configured);
        platform::TestWindow window(platform::DeviceProfile::phonePortrait());
        auto screen = BodyAtAzElViewController::create();
        auto nav = platform::NavigationController::create(screen);
        window.show(nav);
        window.settle();
        auto* page = screen->elevationPageView();
        ASSERT_NE(page, nullptr);
        if (c.elevationPage) {
            auto item = SVTabBarItem::create("tabAR", BodyAtAzElView::kElevationAR, "AR");
            screen->tabBarDidSelectItem(*page->elevationTabBar(), *item);
        } else {
            auto item = SVTabBarItem::create("tabAR", BodyAtAzView::kTabAR, "AR");
            screen->tabBarDidSelectItem(*page->tabBar(), *item);
        }
        window.settle();
        auto shown = screen->presentedViewController() ? screen->presentedViewController() : nav->presentedViewController();
        auto presented = std::dynamic_pointer_cast<platform::NavigationController>(shown);
        ASSERT_TRUE(presented);
        const auto top = presented->topViewController();
        EXPECT_EQ(dynamic_cast<HeightARViewController*>(top.get()) != nullptr, !c.configured);
        EXPECT_EQ(dynamic_cast<FindARViewController*>(top.get()) != nullptr, c.configured);
        presented->dismissViewController(false);
        window.settle();
    }
}

// A tool opened from the menu on a phone takes its first map region and its fresh target from
// its laid-out map, as a tool shown alone does: the planner's region, the target about 2/3 of the
// way from the observer to the map's edge.
TEST_F(FindFrame, AToolOpenedFromTheMenuOnAPhoneTakesItsRegionFromItsOwnLayout) {
    for (const auto& device : {platform::DeviceProfile::phonePortrait(), platform::DeviceProfile::plusPhone()}) {
        SCOPED_TRACE(device.name);
        clearSettings();
        storeObserver(46.0, 7.7);
        skyvelaUserDefaults().setBool(true, BodyAtAzViewController::kResetPinKey);
        platform::TestWindow window(device);
        auto root = platform::ViewController::create();
        auto nav = platform::NavigationController::create(root);
        window.show(nav);
        auto frame = FindMasterDetailManager::create();
        frame->presentInNavigationController(*nav, {});
        window.settle();
        auto& menu = *frame->findMenuViewController();
        menu.tableViewDidSelectRowAtIndexPath(*menu.tableView(), {0, 0});
        window.settle();
        window.runFor(0.5);
        auto* tool = dynamic_cast<BodyAtAzViewController*>(frame->detailViewController().get());
        ASSERT_NE(tool, nullptr);
        ASSERT_TRUE(tool->mapView());
        auto& map = *tool->mapView();
        const auto region = map.region();
        // The planner's 0.2 degrees across the map's narrower side (the map keeps its shape).
        EXPECT_LT(std::min(region.span.latitudeDelta, region.span.longitudeDelta), 0.2 * 1.5) << "not far out";
        EXPECT_GT(std::max(region.span.latitudeDelta, region.span.longitudeDelta), 0.2 / 1.5);
        const auto observer = tool->secondaryPinManager()->getObserver()->coordinate();
        const auto target = tool->secondaryPinManager()->getObstacle()->coordinate();
        const platform::Point o = map.convertCoordinateToPointToMapView(observer, map);
        const platform::Point t = map.convertCoordinateToPointToMapView(target, map);
        const platform::Rect b = map.bounds();
        const double room = std::min(std::min(o.x, b.width() - o.x), std::min(o.y, b.height() - o.y));
        EXPECT_NEAR(std::hypot(t.x - o.x, t.y - o.y), 2.0 / 3.0 * room, 0.15 * room) << "2/3 of the way to the edge";
        frame->splitViewController()->dismissViewController(false);
        window.settle();
    }
}

// The menu opened with the phone held sideways and turned upright shows its first row below the
// navigation bar, as it does when it opens upright.
TEST_F(FindFrame, TheMenuTurnedUprightStartsBelowItsBar) {
    for (const bool startsSideways : {false, true}) {
        SCOPED_TRACE(startsSideways ? "opened sideways" : "opened upright");
        platform::TestWindow window(platform::DeviceProfile::phonePortrait().rotated(startsSideways));
        auto root = platform::ViewController::create();
        auto nav = platform::NavigationController::create(root);
        window.show(nav);
        auto frame = FindMasterDetailManager::create();
        frame->presentInNavigationController(*nav, {});
        window.settle();
        if (startsSideways) {
            window.rotate(false);
            window.settle();
        }
        auto& menu = *frame->findMenuViewController();
        auto* bar = menu.navigationController() ? menu.navigationController()->navigationBar() : nullptr;
        ASSERT_TRUE(bar);
        const double barEnd = bar->convertRect(bar->bounds(), nullptr).maxY();
        auto cell = menu.tableView()->cellForRowAtIndexPath({0, 0});
        ASSERT_TRUE(cell);
        EXPECT_NEAR(cell->convertRect(cell->bounds(), nullptr).minY(), barEnd, 0.5);
        frame->splitViewController()->dismissViewController(false);
        window.settle();
    }
}
