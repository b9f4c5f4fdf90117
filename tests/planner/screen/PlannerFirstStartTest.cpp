// The planner as a photographer first meets it and uses its tools: a first start at the device's
// place in that place's zone, every button drawn, the black pin's page and place, the drone's
// altitude, and a way back from every screen it presents.
#include "tests/planner/screen/PlannerScreenTestSupport.h"

#include <filesystem>
#include <fstream>

#include "map/MapView.h"
#include "map/buttons/MapButton.h"
#include "map/buttons/MapButtonsController.h"
#include "planner/calculators/DroneMapCalculator.h"
#include "planner/calculators/PlannerCalculatorManager.h"
#include "map/layers/MapSettings.h"
#include "photo/inputs/CalculatorInputValueViewController.h"
#include "planner/model/PlannerManager.h"
#include "planner/screen/PlannerView.h"
#include "planner/screen/heights/AltitudesViewController.h"
#include "planner/screen/panel/InfoPanelButton.h"
#include "planner/screen/panel/PlannerInfoPanel.h"
#include "planner/screen/plans/PlannerLoadViewController.h"
#include "platform/foundation/ContainerPaths.h"
#include "platform/graphics/Image.h"
#include "platform/sensors/LocationSource.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/PopoverPresentationController.h"
#include "ui/SVTabBar.h"

using namespace plannerscreentest;

namespace {

class PlannerFirstStartTest : public PlannerScreenTest {
protected:
    void TearDown() override {
        PlannerScreenTest::TearDown();
        platform::LocationSource::setCurrent(nullptr);
    }
    std::shared_ptr<platform::ViewController> presented() const { return nav->presentedViewController(); }
    std::shared_ptr<platform::ViewController> presentedTop() const {
        auto n = std::dynamic_pointer_cast<platform::NavigationController>(presented());
        return n ? n->topViewController() : nullptr;
    }
    std::shared_ptr<SVTabBarItem> item(int tag) const {
        for (const auto& i : controller->plannerView()->tabBar()->items())
            if (i->tag() == tag) return i;
        return nullptr;
    }
    // Taps the Cancel button of the presented screen and lets the dismissal run.
    void cancelPresented() {
        auto top = presentedTop();
        ASSERT_TRUE(top);
        auto cancel = top->navigationItem().leftBarButtonItem();
        ASSERT_TRUE(cancel) << "no way out";
        cancel->performAction();
        window->runFor(0.6);
        EXPECT_FALSE(presented());
    }
    void enterDroneMode() {
        auto next = controller->plannerModel()->mapSettings()->makeCopy();
        next->setPlannerMode(PlannerMode::Drone);
        controller->didChangeWithMapSettings(*next, nullptr);
        window->runFor(0.5);
    }
    // The first start with location.json at Zermatt (altitude 1608), the shipped settings
    // registered as at start-up (the zone follows the place), until the look-ups have answered.
    void startForTheFirstTime() {
        const std::string path = platform::ContainerPaths::containerDirectory() + "/location.json";
        std::filesystem::create_directories(platform::ContainerPaths::containerDirectory());
        std::ofstream(path) << R"({ "latitude": 46.0207, "longitude": 7.7491, "altitude": 1608 })";
        platform::LocationSource::setCurrent(platform::FixedLocationSource::create(path));
        skyvelaUserDefaults().setObject(at(2024, 6, 21, 12, 0), "planner_date");
        ASSERT_TRUE(registerShippedDefaults());
        window = std::make_unique<platform::TestWindow>(platform::DeviceProfile::phonePortrait());
        controller = PlannerViewController::create();
        controller->setManagedObjectContexts(contexts);
        nav = platform::NavigationController::create(controller);
        window->show(nav);
        ASSERT_TRUE(controller->plannerModel()->isFirstLaunch());
        window->runFor(1.0);
        finishLookups();
        window->runFor(0.5);
    }
    std::shared_ptr<DroneMapCalculator> drone() const {
        return std::dynamic_pointer_cast<DroneMapCalculator>(controller->calculatorManager()->currentCalculator());
    }
};

}  // namespace

TEST_F(PlannerFirstStartTest, FirstStartWithAPlaceFileOpensThereInItsZone) {
    // Offline: no zone service is set up; the device's place comes from location.json.
    skyvelaUserDefaults().removeObjectForKey(WebServiceRequestOperation::kGeoNamesUsernameKey);

    ASSERT_NO_FATAL_FAILURE(startForTheFirstTime());

    EXPECT_NEAR(redPin().latitude, 46.0207, 1e-6);
    EXPECT_NEAR(redPin().longitude, 7.7491, 1e-6);
    auto map = controller->mapView();
    EXPECT_NEAR(map->centerCoordinate().latitude, 46.0207, 0.01);
    EXPECT_GE(map->zoomLevel(), 8);  // the place, not the whole world
    ASSERT_TRUE(controller->plannerModel()->currentTimeZone());
    // The nearest shipped place may lie across the border (Aosta): the clock is Zermatt's all the same.
    const auto zurich = *platform::TimeZone::timeZoneWithName("Europe/Zurich");
    for (const auto& day : {at(2024, 1, 15, 12, 0), at(2024, 6, 21, 12, 0)})
        EXPECT_EQ(controller->plannerModel()->currentTimeZone()->secondsFromGMTForDate(day), zurich.secondsFromGMTForDate(day));
    EXPECT_NE(controller->plannerModel()->currentTimeZone()->name(), platform::TimeZone::systemTimeZone().name());
    EXPECT_EQ(service.zoneHits, 0);

    // Every button is drawn, and so is the floating pin of a reposition.
    for (const auto& b : controller->plannerView()->mapButtonsController()->buttons())
        EXPECT_TRUE(platform::Image::named(b->imageName())) << b->imageName();
    EXPECT_TRUE(platform::Image::named("repositionPin"));
    for (const char* name : {"mapButtonPin", "mapButtonUndo", "mapButtonRedo", "mapButtonExpand", "mapButtonSwapPins",
                             "mapButtonExpandLines"})
        EXPECT_TRUE(platform::Image::named(name)) << name;
}

// The zone is asked of the service (with the account's credentials) only for the place the
// planner shows: never for the 0° N 0° E it holds before it knows the place, on a first start
// and on a start at a stored place alike.
TEST_F(PlannerFirstStartTest, ZonesAreAskedOnlyForTheRealPlace) {
    struct Case {
        const char* what;
        bool firstStart;
        double latitude, longitude;
    };
    for (const Case& c : {Case{"a first start at location.json", true, 46.0207, 7.7491},
                          Case{"a start at the stored place", false, 46.5, 7.5}}) {
        SCOPED_TRACE(c.what);
        if (c.firstStart) {
            ASSERT_NO_FATAL_FAILURE(startForTheFirstTime());
        } else {
            open({c.latitude, c.longitude});
            finishLookups();
        }
        ASSERT_FALSE(service.zonePlaces.empty());
        for (const auto& [lat, lng] : service.zonePlaces) {
            EXPECT_NEAR(lat, c.latitude, 1e-6);
            EXPECT_NEAR(lng, c.longitude, 1e-6);
        }
        service.zonePlaces.clear();
        nav.reset();
        controller.reset();
        window.reset();
        for (const auto& [key, value] : skyvelaUserDefaults().dictionaryRepresentation())
            if (key.rfind("planner", 0) == 0) skyvelaUserDefaults().removeObjectForKey(key);
    }
}

// The first start offline at the device's place: no ground-height service can answer, so the red
// pin takes the place file's altitude, and the GPS search that found the place leaves no spinner
// and no lit GPS button behind.
TEST_F(PlannerFirstStartTest, FirstStartOfflineTakesTheDevicesAltitudeAndLeavesNoSpinner) {
    // Offline: the look-ups' address is one they refuse, so every look-up fails at once.
    skyvelaUserDefaults().setObject(std::string("http://offline.example"), WebServiceRequestOperation::kGeoNamesServerKey);

    ASSERT_NO_FATAL_FAILURE(startForTheFirstTime());

    auto observer = controller->plannerModel()->getObserver();
    EXPECT_NEAR(redPin().latitude, 46.0207, 1e-6);
    EXPECT_EQ(observer->altitude(), 1608.0f);
    EXPECT_EQ(observer->altitudeString(), "1608m");

    auto gps = controller->gpsButton();
    ASSERT_TRUE(gps);
    EXPECT_FALSE(gps->isActive());
    EXPECT_FALSE(gps->isShowingSpinner());
    // No spinner turns anywhere on the screen once the place is found and the look-ups are done.
    std::vector<const platform::View*> stack{window->window().rootViewController()->view().get()};
    while (!stack.empty()) {
        const auto* v = stack.back();
        stack.pop_back();
        if (const auto* spinner = dynamic_cast<const platform::ActivityIndicatorView*>(v)) {
            EXPECT_FALSE(spinner->isAnimating() && !spinner->isHidden()) << "a spinner still turns";
        }
        for (const auto& sub : v->subviews()) stack.push_back(sub.get());
    }
    window->renderToPng(testing::TempDir() + "first-start-offline.png");
}

TEST_F(PlannerFirstStartTest, BlackPinPageShowsTheGeometryAndThePinKeepsItsPlace) {
    open();
    finishLookups();
    auto panel = controller->plannerView()->infoPanel();
    const auto text = [&](const char* n) { return panel->label(n)->text(); };
    EXPECT_EQ(text("obstacleDistanceText"), "--");
    controller->plannerInfoPanelDidTapObstacleButton(*panel, *InfoPanelButton::create());
    finishLookups();
    for (const char* n : {"obstacleDistanceText", "obstacleBearingText", "obstacleAltitudeDiffText"})
        EXPECT_NE(text(n), "--") << n;

    // Moved somewhere in view, hidden and shown again: it stays where it was put.
    auto map = controller->mapView();
    const auto spot = map->convertPointToCoordinateFromMapView({100, 150}, *map);
    controller->setObstaclePosition(spot, false);
    auto obstacle = controller->plannerModel()->getObstacle();
    controller->plannerInfoPanelDidTapObstacleButton(*panel, *InfoPanelButton::create());
    EXPECT_FALSE(obstacle->isVisible());
    EXPECT_EQ(text("obstacleDistanceText"), "--");
    controller->plannerInfoPanelDidTapObstacleButton(*panel, *InfoPanelButton::create());
    EXPECT_TRUE(obstacle->isVisible());
    EXPECT_NEAR(obstacle->coordinate().latitude, spot.latitude, 1e-9);
    EXPECT_NEAR(obstacle->coordinate().longitude, spot.longitude, 1e-9);

    // One far outside the map comes in above the bottom edge, half-way across.
    controller->plannerInfoPanelDidTapObstacleButton(*panel, *InfoPanelButton::create());
    obstacle->setCoordinate({-40.0, -60.0});
    controller->plannerInfoPanelDidTapObstacleButton(*panel, *InfoPanelButton::create());
    const auto p = map->convertCoordinateToPointToView(obstacle->coordinate(), map->innerMapView());
    EXPECT_NEAR(p.x, map->frame().size.width / 2, 1);
    EXPECT_NEAR(p.y, map->frame().size.height - 20, 1);
}

TEST_F(PlannerFirstStartTest, SearchedPlaceClosesTheLoadMenuThenMovesThePin) {
    open();
    auto bar = controller->plannerView()->tabBar();
    auto load = item(PlannerView::kTabLoad);
    controller->tabBarDidSelectItem(*bar, *load);
    window->runFor(0.6);
    auto menu = std::dynamic_pointer_cast<PlannerLoadViewController>(presentedTop());
    ASSERT_TRUE(menu);
    controller->plannerLoadViewControllerDidSelectMapItem(*menu, platform::MapItem{"Somewhere", "", {10.0, 20.0}, {}});
    window->runFor(0.6);
    EXPECT_FALSE(presented());
    EXPECT_NEAR(redPin().latitude, 10.0, 1e-9);
    EXPECT_NEAR(redPin().longitude, 20.0, 1e-9);
}

TEST_F(PlannerFirstStartTest, DroneFliesAtTheToolsAltitudeAndATypedAltitudeMovesTheMap) {
    ASSERT_TRUE(registerShippedDefaults());  // the shipped drone camera and lens
    open();
    finishLookups();
    enterDroneMode();
    auto tool = drone();
    ASSERT_TRUE(tool);
    auto map = controller->mapView();
    // Each map move puts the red pin at the drone's altitude, never above 40 km.
    controller->refreshMap();
    auto observer = controller->plannerModel()->getObserver();
    EXPECT_NEAR(observer->altitude(), std::min(tool->droneAltitude(), 40000.0f), 0.5);
    map->setCenterCoordinate(map->centerCoordinate(), 1, false);
    controller->refreshMap();
    EXPECT_LE(observer->altitude(), 40000.0f);

    // A typed altitude of 120 m: the map zooms so the footprint is seen from 120 m.
    map->setCenterCoordinate(map->centerCoordinate(), 10, false);
    controller->refreshMap();
    const double zoomBefore = map->zoomLevel();
    auto typed = *observer;
    typed.setAltitude(120);
    typed.setAltitudeOffset(0);
    typed.setAltitudeAccuracy(PinLocation::kAccuracyManual);
    auto screen = AltitudesViewController::initWithRedPin(typed, *controller->plannerModel()->getObstacle());
    controller->altitudesDidClose(*screen, true);
    window->runFor(0.5);
    EXPECT_GT(map->zoomLevel(), zoomBefore + 2);
    EXPECT_NEAR(tool->droneAltitude(), 120, 6);
    EXPECT_NEAR(observer->altitude(), tool->droneAltitude(), 0.5);
}

TEST_F(PlannerFirstStartTest, EveryPresentedScreenHasAWayBack) {
    open();
    auto bar = controller->plannerView()->tabBar();
    // The tool screens on a phone and the items whose screens are still to come.
    for (int tag : {PlannerView::kTabFind, PlannerView::kTabAR, PlannerView::kTabAltitudes}) {
        auto i = item(tag);
        if (!i) continue;  // no compass: no AR items
        controller->tabBarDidSelectItem(*bar, *i);
        window->runFor(0.6);
        cancelPresented();
    }
    auto plain = platform::ViewController::create();
    controller->showCalculatorViewController(plain, controller->plannerView());
    window->runFor(0.6);
    EXPECT_EQ(presentedTop(), plain);
    cancelPresented();
}

TEST_F(PlannerFirstStartTest, OnATabletToolInputsAltitudesAndObjectHeightArePopovers) {
    open({46.5, 7.5}, platform::DeviceProfile::tabletPortrait());
    struct Input : CalculatorInputValueViewController {
        Input() : CalculatorInputValueViewController("input") {}
        platform::Size contentSize() override { return {300, 222}; }
        platform::PopoverArrowDirection arrowDirection() override { return platform::PopoverArrowDirection::Down; }
    };
    auto input = platform::makeShared<Input>();
    auto anchor = controller->plannerView()->tabBar();
    controller->showCalculatorViewController(input, anchor);
    window->runFor(0.6);
    ASSERT_TRUE(presented());
    EXPECT_EQ(presented()->effectivePresentationStyle(), platform::ModalPresentationStyle::Popover);
    EXPECT_EQ(presented()->preferredContentSize().width, 300);
    EXPECT_EQ(presented()->preferredContentSize().height, 222);
    EXPECT_EQ(presented()->popoverPresentationController()->permittedArrowDirections(), platform::PopoverArrowDirection::Down);
    cancelPresented();

    auto bar = controller->plannerView()->tabBar();
    controller->tabBarDidSelectItem(*bar, *item(PlannerView::kTabAltitudes));
    window->runFor(0.6);
    ASSERT_TRUE(presented());
    EXPECT_EQ(presented()->effectivePresentationStyle(), platform::ModalPresentationStyle::Popover);
    cancelPresented();

    auto panel = controller->plannerView()->infoPanel();
    controller->plannerInfoPanelDidTapOnChangeObjectHeight(*panel, *panel->shadowObjectHeightTextField());
    window->runFor(0.6);
    ASSERT_TRUE(presented());
    EXPECT_EQ(presented()->effectivePresentationStyle(), platform::ModalPresentationStyle::Popover);
    cancelPresented();
}

// The map's licence notice (OpenTopoMap's on the terrain map) shows whole and keeps clear of every
// map button, at rest, with the button bar open and with the bar locked open, on every device.
TEST_F(PlannerFirstStartTest, LicenceNoticeKeepsClearOfEveryMapButton) {
    ASSERT_TRUE(registerShippedDefaults());  // the terrain map's tile source and its notice
    skyvelaUserDefaults().setInteger(MapType::googleTerrain, "global_mapType");
    const struct { const char* name; platform::DeviceProfile profile; } devices[] = {
        {"phone", platform::DeviceProfile::phonePortrait()},
        {"compact", platform::DeviceProfile::compactPhone()},
        {"tablet", platform::DeviceProfile::tabletPortrait()},
        {"phone-landscape", platform::DeviceProfile::phoneLandscape()},
    };
    enum class Bar { Rest, Open, Locked };
    for (const auto& d : devices) {
        open({46.5, 7.5}, d.profile);
        auto buttons = controller->mapButtonsController();
        ASSERT_TRUE(buttons);
        for (Bar state : {Bar::Rest, Bar::Open, Bar::Locked}) {
            SCOPED_TRACE(std::string(d.name) + (state == Bar::Rest ? " at rest" : state == Bar::Open ? " open" : " locked"));
            if (state == Bar::Open) buttons->moreButtonTapped(false);
            if (state == Bar::Locked) buttons->padlockButtonTapped(false);
            controller->plannerView()->setNeedsLayout();
            controller->plannerView()->layoutIfNeeded();
            window->runFor(0.5);
            auto* badge = dynamic_cast<platform::Label*>(controller->mapView()->overlayBadge());
            ASSERT_TRUE(badge);
            EXPECT_NE(badge->text().find("OpenTopoMap (CC-BY-SA)"), std::string::npos);
            const auto notice = badge->convertRect(badge->bounds(), nullptr);
            // Whole: every line fits, and it lies on the screen.
            EXPECT_LE(badge->sizeThatFits({badge->frame().width(), 1e6}).height, badge->frame().height() + 0.5);
            EXPECT_GE(notice.minX(), 0);
            EXPECT_LE(notice.maxX(), window->window().bounds().maxX());
            // Clear of what is shown: the buttons at rest or lifted, and the bar when it is up.
            std::vector<const platform::View*> shown{&buttons->moreButton()};
            if (buttons->layersButton()) shown.push_back(buttons->layersButton());
            if (buttons->activeButton()) shown.push_back(buttons->activeButton().get());
            if (state != Bar::Rest) shown.push_back(&buttons->bar());
            for (const auto* v : shown) {
                if (v->alpha() == 0 || v->isHidden()) continue;
                const auto r = v->convertRect(v->bounds(), nullptr);
                EXPECT_FALSE(r.intersects(notice)) << "notice " << notice.minX() << "," << notice.minY() << " "
                                                   << notice.size.width << "x" << notice.size.height << " button "
                                                   << r.minX() << "," << r.minY();
            }
            window->renderToPng(testing::TempDir() + "notice-" + d.name + "-" + std::to_string(static_cast<int>(state)) + ".png");
        }
        buttons->padlockButtonTapped(false);  // unlock for the next device
        finishLookups();
        platform::Animator::shared().cancelAll();
        nav.reset();
        controller.reset();
        window.reset();
        platform::RunLoop::main().runUntilIdle();
    }
}
