// The map screen bases driven headless with a simulated location source on the virtual clock:
// abstract operations, saved and restored map state, the compass, callout room, the GPS and
// heading flows, a change of provider, the display link and the planner reports.
#include <cmath>
#include <cstdlib>
#include <limits>

#include "../FixturePlanner.h"
#include "core/astro/SearchEvent.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "map/layers/MapTypeKey.h"
#include "map/screens/MapWithPlanViewController.h"
#include "map/tiles/OSMTileOverlay.h"
#include "map/tiles/OSMTileOverlayView.h"
#include "platform/sensors/LocationSource.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/DisplayLink.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"

using namespace skyvela;
using maptest::FixturePlanner;

namespace {

// The smallest plan screen: the map fills its view, a bar with the four standard buttons.
class PlanScreen : public MapWithPlanViewController {
public:
    // Must go through makeShared: viewDidLoad calls shared_from_this(), which needs a shared
    // owner. The protected constructor keeps a plain instance from being made by accident, and the
    // friend line lets makeShared reach it.
    static std::shared_ptr<PlanScreen> create() { return platform::makeShared<PlanScreen>(); }
    std::shared_ptr<platform::View> mapContainerView() override { return view(); }
    bool arePinsDraggable() override { return true; }
    platform::CoordinateRegion getMapBounds() override { return bounds; }
    double getMapHeading() override { return heading; }
    // The base goes first because mapContainerView() returns view(), and addMapView() then puts
    // the map inside it.
    void loadView() override {
        MapWithPlanViewController::loadView();
        setMapManager(planner);
        addMapView();
    }
    void viewDidLoad() override {
        MapWithPlanViewController::viewDidLoad();
        auto bar = MapButtonsController::initWithView(view(), false);
        // The controller wants the delegate interface, which the cast finds on this same object.
        bar->setDelegate(std::dynamic_pointer_cast<MapButtonsControllerDelegate>(shared_from_this()));
        setMapButtonsController(bar);
        // The order of these calls gives the order of the buttons and their tags. Without a
        // compass no heading button is added, and the ones after it move up by one.
        std::vector<std::shared_ptr<MapButton>> list;
        addGpsMapButton(list);
        addShowCurrentLocationMapButton(list);
        addHeadingMapButton(list);
        addChangeMapTypeMapButton(list);
        bar->addButtons(list);
        // The pin starts at the centre of bounds.
        addPinView({46, 7});
    }
    void viewDidLayoutSubviews() override {
        MapWithPlanViewController::viewDidLayoutSubviews();
        // A layout pass may come before viewDidLoad has set the buttons controller, hence the
        // check.
        if (mapButtonsController()) mapButtonsController()->layoutViews();
    }

    // Public and made together with the screen, so a test can change the planner's events before
    // it asks for a refresh.
    std::shared_ptr<FixturePlanner> planner = FixturePlanner::create();
    // Stand for the saved map state that getMapBounds() and getMapHeading() report. Set them
    // before the screen is shown, as the map is positioned from them while it loads.
    platform::CoordinateRegion bounds{{46, 7}, {0.5, 0.5}};
    double heading = 0;

protected:
    PlanScreen() = default;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
};

// A subclass that supplies nothing.
class BareScreen : public MapDetailViewController {
public:
    static std::shared_ptr<BareScreen> create() { return platform::makeShared<BareScreen>(); }

protected:
    BareScreen() = default;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
};

// A window with a simulated location source installed. The constructor stops short of making the
// screen, so a test can change the authorization or the stored defaults first; show() then builds
// it. screen and nav are null until then.
struct ScreenScene {
    explicit ScreenScene(platform::DeviceProfile profile = platform::DeviceProfile::phonePortrait(),
                         bool compass = true)
        : w(profile) {
        source = platform::SimulatedLocationSource::create();
        source->setHeadingAvailable(compass);
        platform::LocationSource::setCurrent(source);
    }
    void show(double heading = 0) {
        screen = PlanScreen::create();
        screen->heading = heading;
        nav = platform::NavigationController::create(screen);
        w.show(nav);
        w.settle();
    }
    MapView& map() { return *screen->mapView(); }
    // Stamped with the present time, so that the fix counts as fresh. The accuracy is a radius in
    // metres: a smaller number is a better fix.
    platform::Location fix(double lat, double lon, double accuracy) {
        platform::Location l;
        l.coordinate = {lat, lon};
        l.horizontalAccuracy = accuracy;
        l.timestamp = platform::Date::now();
        return l;
    }
    // Null when nothing is presented or when it is something other than an alert. The pointer is
    // borrowed from the navigation controller, so it is good just while the alert is up.
    platform::AlertController* alert() {
        return dynamic_cast<platform::AlertController*>(nav->presentedViewController().get());
    }
    // Declared first, so the window outlives the source, the screen and the navigation controller.
    platform::TestWindow w;
    std::shared_ptr<platform::SimulatedLocationSource> source;
    std::shared_ptr<PlanScreen> screen;
    std::shared_ptr<platform::NavigationController> nav;
};

}  // namespace

TEST(MapScreens, AbstractOperationsNameThemselves) {
    auto bare = BareScreen::create();
    struct Case { const char* name; std::function<void()> call; } cases[] = {
        {"mapContainerView", [&] { bare->mapContainerView(); }},
        {"arePinsDraggable", [&] { bare->arePinsDraggable(); }},
        {"getMapBounds", [&] { bare->getMapBounds(); }},
    };
    for (const auto& c : cases) {
        try {
            c.call();
            // Records the failure and goes on, so one operation that does not throw leaves the
            // others tested.
            ADD_FAILURE() << c.name << " did not throw";
        } catch (const std::logic_error& e) {
            EXPECT_EQ(std::string(e.what()), std::string("You must override ") + c.name + " in a subclass");
        }
    }
}

TEST(MapScreens, MapTypeDefaultsToNineAndBuildsInsideTheContainer) {
    // This file has no fixture that empties the store, so the stored type is removed here to get
    // at the default.
    skyvelaUserDefaults().removeObjectForKey(kUserDefaultsMapType);
    ScreenScene s;
    s.show();
    EXPECT_EQ(s.map().mapType().rawValue(), 9);
    // Bottom to top: the map, the overlay with the drawing and the pin, then the compass.
    const auto& subviews = s.screen->view()->subviews();
    // Fatal, as the next lines index into the list.
    ASSERT_GE(subviews.size(), 3u);
    EXPECT_EQ(subviews[0].get(), s.map().innerMapView());
    EXPECT_EQ(subviews[1], s.screen->mapOverlayContainer());
    EXPECT_EQ(s.screen->mapOverlayContainer()->subviews().front(), s.screen->mapRendererView());
    EXPECT_EQ(s.screen->pinView()->superview(), s.screen->mapOverlayContainer().get());
    // Pointing north, the compass is in the view but fully transparent.
    EXPECT_EQ(s.screen->compassImageView()->alpha(), 0);
    // 14 points from the top and right edges.
    EXPECT_NEAR(s.screen->compassImageView()->frame().maxX(), s.screen->view()->bounds().size.width - 14, 1e-9);
    EXPECT_NEAR(s.screen->compassImageView()->frame().origin.y, 14, 1e-9);
}

TEST(MapScreens, RestoredHeadingAppliesOnlyAboveZero) {
    // 0 and -3 leave the map north up while 0.5 turns it, and the compass shows exactly when the
    // map was turned.
    struct Case { double heading; bool applied; } cases[] = {{0, false}, {-3, false}, {0.5, true}};
    for (const auto& c : cases) {
        ScreenScene s;
        s.show(c.heading);
        EXPECT_NEAR(s.map().centerCoordinate().latitude, 46, 1e-6);
        EXPECT_NEAR(s.map().heading(), c.applied ? c.heading : 0, 1e-9) << c.heading;
        EXPECT_EQ(s.screen->compassImageView()->alpha() == 1, c.applied) << c.heading;
    }
    // A NaN centre leaves the map where it is.
    ScreenScene s;
    s.screen = PlanScreen::create();
    // Set between create() and showing, which is why this case goes round ScreenScene::show().
    s.screen->bounds.center.latitude = std::numeric_limits<double>::quiet_NaN();
    s.w.show(s.screen);
    EXPECT_NE(s.map().centerCoordinate().latitude, 46);
}

TEST(MapScreens, SavesTheNorthUpRegionAndTheHeading) {
    ScreenScene s;
    s.show();
    s.map().setHeading(30, false);
    s.screen->saveMapState();
    auto& d = skyvelaUserDefaults();
    // Turns the map north up to read the region expected in the store, then turns it back to 30
    // degrees. The saved state is that region with the angle in an entry of its own.
    const platform::CoordinateRegion northUp = [&] {
        s.map().setHeading(0, false);
        auto r = s.map().region();
        s.map().setHeading(30, false);
        return r;
    }();
    EXPECT_DOUBLE_EQ(d.doubleForKey(kUserDefaultsPlannerMapLat), northUp.center.latitude);
    EXPECT_DOUBLE_EQ(d.doubleForKey(kUserDefaultsPlannerMapLng), northUp.center.longitude);
    EXPECT_DOUBLE_EQ(d.doubleForKey(kUserDefaultsPlannerMapLatDelta), northUp.span.latitudeDelta);
    EXPECT_DOUBLE_EQ(d.doubleForKey(kUserDefaultsPlannerMapLngDelta), northUp.span.longitudeDelta);
    EXPECT_DOUBLE_EQ(d.doubleForKey(kUserDefaultsPlannerMapHeading), 30);
    EXPECT_DOUBLE_EQ(s.map().heading(), 30);
}

TEST(MapScreens, CompassTurnDurations) {
    // The size of the turn decides the time while the compass is appearing, and its sign does not:
    // -170 takes 0.5 s like 170. A compass already on show takes 0.2 s whatever the angle, and
    // without animation it is 0.
    struct Case { double r; bool animated, appearing; double duration; } cases[] = {
        {170, true, true, 0.5}, {100, true, true, 0.4}, {60, true, true, 0.3}, {20, true, true, 0.2},
        {-170, true, true, 0.5}, {170, true, false, 0.2}, {170, false, true, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MapDetailViewController::compassAnimationDuration(c.r, c.animated, c.appearing), c.duration) << c.r;
    // On a screen: turned without animation the compass shows at once; back north it fades out.
    ScreenScene s;
    s.show();
    s.map().setHeading(170, false);
    s.screen->updateCompassHeadingAnimated(false);
    EXPECT_EQ(s.screen->compassImageView()->alpha(), 1);
    EXPECT_FALSE(s.screen->compassImageView()->transform().isIdentity());
    // Animated: 0.5 s while it still points north, 0.2 s once it is turned.
    s.screen->compassImageView()->setTransform({});
    // The identity transform set above makes the compass count as appearing, so the turn of 170
    // degrees takes the long duration.
    s.screen->updateCompassHeadingAnimated(true);
    EXPECT_EQ(s.screen->lastCompassAnimationDuration(), 0.5);
    // The compass is turned by now, so the short fixed duration applies.
    s.map().setHeading(30, false);
    s.screen->updateCompassHeadingAnimated(true);
    EXPECT_EQ(s.screen->lastCompassAnimationDuration(), 0.2);
    // Back north: it fades out.
    s.map().setHeading(0, false);
    s.screen->updateCompassHeadingAnimated(true);
    // The fade is an animation, so alpha reaches 0 only once it has run.
    s.w.settle();
    EXPECT_EQ(s.screen->compassImageView()->alpha(), 0);
    EXPECT_TRUE(s.screen->compassImageView()->transform().isIdentity());
}

TEST(MapScreens, CalloutRoomMovesTheMapByWholePoints) {
    // The callout needs the pin's left edge 20 points in, and the missing distance is cut to whole
    // points: 20 - 5 = 15 moves the map by 15, while 20 - 19.5 = 0.5 becomes 0 and nothing moves.
    struct Case { double x; double shift; } cases[] = {{5, 15}, {19.5, 0}};
    for (const auto& c : cases) {
        ScreenScene s;
        s.show();
        auto& pin = *s.screen->pinView();
        // Put the pin at a known left edge, clear of the top.
        const platform::Point centre = s.map().convertCoordinateToPointToView(s.map().centerCoordinate(), s.screen->view().get());
        // The pin's location lies 20 points to the right of its left edge, so adding 20 to c.x
        // puts that edge at c.x.
        pin.setLocation(s.map().convertPointToCoordinateFromView({c.x + 20, 400 - 4 + 50}, s.screen->view().get()));
        pin.refreshScreenPosition();
        ASSERT_NEAR(pin.frame().origin.x, c.x, 1e-6);
        // Exactly on the edge (the projection leaves a trace of rounding that trunc would keep).
        pin.setFrame({c.x, pin.frame().origin.y, pin.frame().size.width, pin.frame().size.height});
        s.screen->checkPinBoundsForCallout(pin);
        s.w.settle();
        // Places the pin again from its coordinate, now that the map has moved beneath it.
        s.screen->refreshMap();
        const platform::Point after = s.map().convertCoordinateToPointToView(s.map().centerCoordinate(), s.screen->view().get());
        // The centre coordinate is read afresh and projects to the same middle point after any
        // move. The shift itself shows in the pin's frame on the next line.
        EXPECT_NEAR(after.x, centre.x, 1e-6);
        EXPECT_NEAR(pin.frame().origin.x, c.x + c.shift, 1e-3) << c.x;
        // What this rules out is a selected pin whose callout is attached but still hidden.
        EXPECT_TRUE(pin.calloutView().superview() == nullptr || !pin.calloutView().isHidden() || !pin.isSelected());
    }
}

TEST(MapScreens, GpsButtonFlows) {
    {  // Refused: an alert, the button inactive.
        ScreenScene s;
        // Set before show(), so that the screen meets the refusal from its first use of the
        // source.
        s.source->setAuthorizationStatus(platform::AuthorizationStatus::Denied);
        s.show();
        auto gps = s.screen->gpsButton();
        // The handler is called directly and not by a touch, so the test marks the button active
        // itself.
        gps->activate();
        s.screen->gpsButtonClicked();
        s.w.settle();
        EXPECT_FALSE(gps->isActive());
        ASSERT_TRUE(s.alert());
        EXPECT_TRUE(s.w.findViewWithText("Location unavailable"));
    }
    {  // Running: a tap stops the updates, no spinner; a good fix centres and ends the search.
        ScreenScene s;
        s.show();
        auto gps = s.screen->gpsButton();
        gps->activate();
        s.screen->gpsButtonClicked();
        EXPECT_TRUE(s.screen->positionManager()->isUpdatingLocation());
        EXPECT_TRUE(gps->isShowingSpinner());
        // 500 m is good enough to centre the map but not to end the search: the button stays
        // active. The fix of 10 m below centres again and stops the updates.
        s.source->sendLocations({s.fix(47.5, 8.5, 500)});
        s.w.settle();
        EXPECT_NEAR(s.map().centerCoordinate().latitude, 47.5, 1e-6);
        EXPECT_TRUE(gps->isActive());
        s.source->sendLocations({s.fix(47.6, 8.6, 10)});
        s.w.settle();
        EXPECT_FALSE(s.screen->positionManager()->isUpdatingLocation());
        EXPECT_FALSE(gps->isActive());
        EXPECT_FALSE(gps->isShowingSpinner());

        gps->activate();
        s.screen->gpsButtonClicked();
        ASSERT_TRUE(s.screen->positionManager()->isUpdatingLocation());
        // A second click while the updates run is a stop, and it clears the button and its spinner
        // without waiting for a fix.
        s.screen->gpsButtonClicked();
        EXPECT_FALSE(s.screen->positionManager()->isUpdatingLocation());
        EXPECT_FALSE(gps->isActive());
        EXPECT_FALSE(gps->isShowingSpinner());
    }
}

// The device's heading is measured from its upright edge, so in landscape a quarter turn is added:
// 10 + 90 = 100.
TEST(MapScreens, HeadingModeTurnsTheMap) {
    struct Case { platform::DeviceProfile profile; double trueHeading, mapHeading; } cases[] = {
        {platform::DeviceProfile::phonePortrait(), 10, 10},
        {platform::DeviceProfile::phoneLandscape(), 10, 100},
    };
    for (const auto& c : cases) {
        ScreenScene s(c.profile);
        s.show();
        // Starts far out, to show that heading mode zooms in to at least level 8.
        s.map().setZoomLevel(5, false);
        s.screen->headingButtonClicked();
        EXPECT_TRUE(s.screen->isUpdatingHeading());
        EXPECT_TRUE(s.screen->headingButton()->isActive());
        // Fatal because the next line dereferences it. The two buttons are then compared by tag.
        ASSERT_TRUE(s.screen->mapButtonsController()->activeButton());
        EXPECT_EQ(s.screen->mapButtonsController()->activeButton()->tag(), s.screen->headingButton()->tag());
        EXPECT_GE(s.map().zoomLevel(), 8);
        ASSERT_TRUE(s.screen->headingAngleView());
        // The wedge is a direct child of the screen's view and not of the map.
        EXPECT_EQ(s.screen->headingAngleView()->superview(), s.screen->view().get());
        platform::Heading h;
        h.trueHeading = c.trueHeading;
        s.source->sendHeading(h);
        s.w.settle();
        EXPECT_NEAR(s.map().heading(), c.mapHeading, 1e-6);
        // A good fix keeps the location running in heading mode.
        s.source->sendLocations({s.fix(46.1, 7.1, 5)});
        s.w.settle();
        // In the GPS search a fix this good would stop the updates; heading mode goes on needing
        // them.
        EXPECT_TRUE(s.screen->positionManager()->isUpdatingLocation());
        // The button again: north up, wedge gone, updates stopped.
        s.screen->headingButtonClicked();
        // Long enough for the animated turn back to north to finish, so the heading can be
        // compared with exactly 0.
        s.w.runFor(0.6);
        EXPECT_FALSE(s.screen->isUpdatingHeading());
        EXPECT_FALSE(s.screen->headingButton()->isActive());
        EXPECT_FALSE(s.screen->headingAngleView());
        EXPECT_EQ(s.map().heading(), 0);
        EXPECT_FALSE(s.screen->positionManager()->isUpdatingHeading());
    }
}

TEST(MapScreens, HeadingRefusedOrWithoutCompass) {
    {
        ScreenScene s;
        // With the location refused, the mode must not start at all: the flag and the button stay
        // off and an alert explains it.
        s.source->setAuthorizationStatus(platform::AuthorizationStatus::Denied);
        s.show();
        s.screen->headingButtonClicked();
        s.w.settle();
        EXPECT_FALSE(s.screen->isUpdatingHeading());
        EXPECT_FALSE(s.screen->headingButton()->isActive());
        EXPECT_TRUE(s.alert());
    }
    {  // No compass: no heading button, the list one shorter, the map-type button's tag shifts.
        ScreenScene s(platform::DeviceProfile::phonePortrait(), false);
        s.show();
        EXPECT_FALSE(s.screen->headingButton());
        EXPECT_EQ(s.screen->mapButtonsController()->buttons().size(), 3u);
        // Tags follow the place in the list, counted from 1: the map-type button is third when
        // there is no heading button.
        EXPECT_EQ(s.screen->mapTypeButton()->tag(), 3);
    }
}

TEST(MapScreens, DisplayLinkRunsOnlyWhileTheCameraMoves) {
    skyvelaUserDefaults().setInteger(0, kUserDefaultsMapType);  // one region report per move
    ScreenScene s;
    s.show();
    // Held here by a shared pointer, so that its state can still be read after the screen has let
    // go of it.
    auto link = s.screen->refreshMapViewsDisplayLink();
    ASSERT_TRUE(link);
    EXPECT_TRUE(link->isPaused());
    // The link starts with the report that a region change begins and pauses with the one that it
    // is over. They are called by hand here and come from a real pan further down.
    s.screen->regionWillChangeAnimated(s.map(), true);
    EXPECT_FALSE(link->isPaused());
    s.screen->regionDidChangeAnimated(s.map(), true);
    EXPECT_TRUE(link->isPaused());
    // In heading mode a camera change does not start it.
    s.screen->setIsUpdatingHeading(true);
    s.screen->regionWillChangeAnimated(s.map(), true);
    EXPECT_TRUE(link->isPaused());
    // Heading mode has to be off again, or the pan below would not start the link either.
    s.screen->setIsUpdatingHeading(false);
    // A real pan: running during the move, paused once it ends.
    s.w.touchDown({200, 400});
    // Two moves, so that the touch travels far enough to be taken for a pan.
    s.w.touchMove({150, 380});
    s.w.touchMove({100, 360});
    EXPECT_FALSE(link->isPaused());
    s.w.touchUp({100, 360});
    s.w.settle();
    EXPECT_TRUE(link->isPaused());
    // Leaving the screen drops the link.
    s.screen->viewWillDisappear(false);
    EXPECT_FALSE(s.screen->refreshMapViewsDisplayLink());
    // Invalid and not just paused: the link cannot run again, so a screen that comes back needs a
    // new one.
    EXPECT_FALSE(link->isValid());
}

TEST(MapScreens, ProviderChangeReinstallsGesturesAndRefreshesLater) {
    ScreenScene s;
    s.show();
    s.map().setHeading(60, false);
    // Called by hand, to bring the compass in line with the heading just set from code.
    s.screen->regionDidChangeAnimated(s.map(), false);
    s.w.settle();
    const bool wasMapKit = s.map().currentMapProvider() == MapProvider::apple;
    // Picks a type of the other provider whichever one is in use, so the switch happens with any
    // stored type. The check below makes sure that it did.
    s.map().setMapType(*MapType::fromRaw(wasMapKit ? 6 : 0));
    ASSERT_NE(s.map().currentMapProvider() == MapProvider::apple, wasMapKit);
    // The new inner view carries the screen's three recognizers again.
    std::size_t presses = 0, pans = 0;
    const auto screenDelegate = std::dynamic_pointer_cast<platform::GestureRecognizerDelegate>(s.screen);
    // The long press is recognized by the screen's own duration and another recognizer by having
    // the screen as its delegate. Exactly one of each means they were added to the new view and
    // not added twice.
    for (const auto& g : s.map().innerMapView()->gestureRecognizers()) {
        if (auto* lp = dynamic_cast<platform::LongPressGestureRecognizer*>(g.get()))
            presses += lp->minimumPressDuration() == MapDetailViewController::kLongPressDuration;
        pans += g->delegate() == screenDelegate;
    }
    EXPECT_EQ(presses, 1u);
    EXPECT_EQ(pans, 1u);
    // The compass follows 0.2 s later.
    s.screen->compassImageView()->setAlpha(0);
    s.screen->compassImageView()->setTransform({});
    // The clock is moved in known steps: after 0.1 s the refresh must not have come, and after 0.1
    // + 0.15 = 0.25 s the 0.2 s are over. settle() in place of either step could run past the
    // delay.
    s.w.runFor(0.1);
    EXPECT_EQ(s.screen->compassImageView()->alpha(), 0);
    s.w.runFor(0.15);
    EXPECT_EQ(s.screen->compassImageView()->alpha(), 1);
}

TEST(MapScreens, PlannerReportsReachTheRenderer) {
    ScreenScene s;
    s.show();
    auto& p = *s.screen->planner;
    // The sun does not rise today but sets; the moon does both.
    p.sunEvent.setMjdRise(ephemeris::kNoEvent);
    p.sunEvent.setMjdSet(60000.8);
    p.sunEvent.setSetAzimuth(290);
    // An azimuth is set although there is no sunrise. It must not get through: an event that does
    // not happen reaches the renderer as -1, whatever azimuth goes with it.
    p.sunEvent.setRiseAzimuth(70);
    p.moonEvent.setMjdRise(60000.3);
    p.moonEvent.setRiseAzimuth(100);
    p.moonEvent.setMjdSet(60000.9);
    p.moonEvent.setSetAzimuth(250);
    p.mwEvent.setMjdVisibilityFrom(60000.1);
    p.mwEvent.setVisibilityFromAzimuth(120);
    p.mwEvent.setMjdVisibilityTo(ephemeris::kAlwaysBelow);
    // Three separate refreshes feed the renderer: rise and set, the Milky Way's visibility, and
    // the current positions.
    s.screen->refreshRiseSetData();
    s.screen->refreshMilkyWayVisibilityData();
    s.screen->refreshCurrentPositionData();
    // A reference to the renderer itself, so the checks further down see the values taken later.
    const auto& r = *s.screen->mapRendererView();
    EXPECT_EQ(r.sunRiseAzimuth, -1);
    EXPECT_EQ(r.sunSetAzimuth, 290);
    EXPECT_EQ(r.moonRiseAzimuth, 100);
    EXPECT_EQ(r.moonSetAzimuth, 250);
    EXPECT_EQ(r.galacticCenterFromVisibilityAzimuth, 120);
    EXPECT_EQ(r.galacticCenterToVisibilityAzimuth, -1);
    // This position and the ones that follow come from FixturePlanner; the test sets just the
    // events.
    EXPECT_EQ(r.sunPositionAzimuth, 250);
    EXPECT_EQ(r.moonPositionElevation, -20);
    EXPECT_EQ(r.sunDeclination, 10);
    EXPECT_EQ(r.sunShadowLength, -1);
    // Taking every value at once reads the Milky Way's visibility instants the same way.
    s.screen->mapRendererView()->setGalacticCenterVisibilityFromAzimuth(-1, -1);
    // The starting azimuth was wiped just before, so the 120 below must come from this call and
    // not from the earlier refresh.
    s.screen->mapRendererView()->takeValuesFromPlanner(p);
    EXPECT_EQ(r.galacticCenterFromVisibilityAzimuth, 120);
    EXPECT_EQ(r.galacticCenterToVisibilityAzimuth, -1);
}

TEST(MapScreens, MapTypePickerOnPhoneAndTablet) {
    {  // Phone: full screen with Done; the open bar closes.
        ScreenScene s;
        s.show();
        // Opens the bar, so that the test can see whether the picker closes it.
        s.screen->mapButtonsController()->moreButtonTapped(false);
        s.screen->mapTypeButton()->activate();
        s.screen->mapTypeButtonClicked(*s.screen->mapTypeButton());
        s.w.settle();
        auto presented = std::dynamic_pointer_cast<platform::NavigationController>(s.nav->presentedViewController());
        ASSERT_TRUE(presented);
        EXPECT_FALSE(s.screen->mapButtonsController()->isActive());
        EXPECT_NE(presented->modalPresentationStyle(), platform::ModalPresentationStyle::Popover);
        s.screen->mapTypeDoneButtonClicked();
        s.w.settle();
        EXPECT_FALSE(s.nav->presentedViewController());
        EXPECT_FALSE(s.screen->mapTypeButton()->isActive());
    }
    {  // Tablet: a popover pointing down at the button; the bar stays open; a pick changes the map.
        ScreenScene s(platform::DeviceProfile::tabletPortrait());
        s.show();
        // The popover points at a button in the bar, so here the bar has to stay open while the
        // picker is up.
        s.screen->mapButtonsController()->moreButtonTapped(false);
        s.screen->mapTypeButtonClicked(*s.screen->mapTypeButton());
        s.w.settle();
        auto presented = s.nav->presentedViewController();
        ASSERT_TRUE(presented);
        EXPECT_EQ(presented->modalPresentationStyle(), platform::ModalPresentationStyle::Popover);
        EXPECT_EQ(presented->popoverPresentationController()->permittedArrowDirections(),
                  platform::PopoverArrowDirection::Down);
        EXPECT_TRUE(s.screen->mapButtonsController()->isActive());
        // No row is tapped: the test stores the type and then calls the screen's handler as the
        // picker would.
        skyvelaUserDefaults().setInteger(1, kUserDefaultsMapType);
        platform::TableView* tv = nullptr;
        // Keeps the last table view found in the window.
        for (auto* v : s.w.findViews([](platform::View& x) { return dynamic_cast<platform::TableView*>(&x) != nullptr; }))
            tv = dynamic_cast<platform::TableView*>(v);
        ASSERT_TRUE(tv);
        // The value must be a long, hence 1L. The pick changes the map, dismisses the popover and
        // closes the bar.
        s.screen->tableViewDidSelectValue(*tv, std::any(1L));
        s.w.settle();
        EXPECT_EQ(s.map().mapType().rawValue(), 1);
        EXPECT_FALSE(s.nav->presentedViewController());
        EXPECT_FALSE(s.screen->mapButtonsController()->isActive());
    }
}

// Draws pictures for looking at and checks nothing. It is skipped unless the environment variable
// names a directory.
TEST(MapScreens, Pictures) {
    const char* dir = std::getenv("SKYVELA_MAP_SHOTS");
    if (!dir) GTEST_SKIP() << "no SKYVELA_MAP_SHOTS";
    for (bool tablet : {false, true}) {
        ScreenScene s(tablet ? platform::DeviceProfile::tabletPortrait() : platform::DeviceProfile::phonePortrait());
        s.show();
        const std::string name = std::string(dir) + (tablet ? "/plan_tablet" : "/plan_phone");
        // Turned map with its compass, heading mode with its wedge, the bar open.
        s.map().setHeading(35, false);
        // Reports the turn by hand, so that the compass is drawn in the picture.
        s.screen->regionDidChangeAnimated(s.map(), false);
        s.w.settle();
        s.w.renderToPng(name + "_rotated.png");
        s.screen->headingButtonClicked();
        s.w.settle();
        s.screen->mapButtonsController()->moreButtonTapped(false);
        s.w.settle();
        s.w.renderToPng(name + "_heading_bar.png");
    }
}

TEST(MapScreens, RotationKeepsHeadingModeAndMovesTheCompass) {
    ScreenScene s;
    s.show();
    s.screen->headingButtonClicked();
    s.w.settle();
    ASSERT_TRUE(s.screen->isUpdatingHeading());
    // Turns the device while heading mode is on. The mode, its updates and its wedge must all
    // survive the new layout.
    s.w.rotate(true);
    s.w.settle();
    EXPECT_TRUE(s.screen->isUpdatingHeading());
    EXPECT_TRUE(s.screen->positionManager()->isUpdatingHeading());
    EXPECT_TRUE(s.screen->headingAngleView());
    // The view has a new width after the turn, and the compass must keep its 14 points from the
    // new right edge.
    EXPECT_NEAR(s.screen->compassImageView()->frame().maxX(), s.screen->view()->bounds().size.width - 14, 1e-9);
    // Landscape headings turn the map a quarter further.
    platform::Heading h;
    h.trueHeading = 10;
    s.source->sendHeading(h);
    s.w.settle();
    EXPECT_NEAR(s.map().heading(), 100, 1e-6);
}

// A memory warning while another screen covers the map in heading mode lets its view go: heading
// mode ends with it, and back on top the screen is north up with its heading button off, which
// starts heading mode again at the first tap, its wedge in the new view.
TEST(MapScreens, HeadingModeEndsWithAViewLetGoOnAMemoryWarning) {
    ScreenScene s;
    s.show();
    s.screen->headingButtonClicked();
    s.w.settle();
    ASSERT_TRUE(s.screen->isUpdatingHeading());
    // The screen must be covered first: the warning releases its view only while another screen is
    // on top.
    s.nav->pushViewController(platform::ViewController::create(), false);
    s.w.settle();
    platform::Application::shared().receiveMemoryWarning();
    ASSERT_FALSE(s.screen->isViewLoaded());
    // Coming back loads a new view, with a new map and new buttons. What the tests read through
    // s.map() and headingButton() from here on are those new objects.
    s.nav->popViewController(false);
    s.w.settle();
    EXPECT_FALSE(s.screen->isUpdatingHeading());
    // The sensor updates must have ended too, not just the flag on the screen.
    EXPECT_FALSE(s.screen->positionManager()->isUpdatingHeading());
    EXPECT_FALSE(s.screen->headingAngleView());
    EXPECT_EQ(s.map().heading(), 0);
    ASSERT_TRUE(s.screen->headingButton());
    EXPECT_FALSE(s.screen->headingButton()->isActive());
    s.screen->headingButtonClicked();
    s.w.settle();
    EXPECT_TRUE(s.screen->isUpdatingHeading());
    EXPECT_TRUE(s.screen->positionManager()->isUpdatingHeading());
    ASSERT_TRUE(s.screen->headingAngleView());
    // Compared with the present view, so a wedge still attached to the released one would fail.
    EXPECT_EQ(s.screen->headingAngleView()->superview(), s.screen->view().get());
}

// Offline the shipped base map shows where tiles cannot be had: no loading failure is written
// down. A refused tile source, or tiles failing while online, still are.
TEST(MapScreens, OfflineTilesAreNoLoadingFailure) {
    bool online = false;
    // The provider reads the local variable each time it is asked, so the cases below can go
    // online and offline without installing it again.
    OSMTileOverlayView::setNetworkAvailableProvider([&online] { return online; });
    // The type and its tile template must be stored before show(), since the screen picks its map
    // type while loading. The template points at the local machine, so the test depends on no
    // outside server.
    skyvelaUserDefaults().setInteger(MapType::openStreetMap, kUserDefaultsMapType);
    skyvelaUserDefaults().setObject(platform::PlistValue(std::string("http://127.0.0.1:9/{z}/{x}/{y}.png")),
                                    tileTemplateKey(MapType::openStreetMap));
    ScreenScene s;
    s.show();
    // Gives the tile requests time to fail, so the empty log below says something.
    s.w.runFor(1);
    ASSERT_TRUE(s.map().innerMapView()->tileLayer()) << "a map type drawn from tiles";
    EXPECT_TRUE(s.screen->mapFailureLog().empty());
    struct Case { const char* name; bool online; platform::Error error; bool failure; };
    // Offline excuses missing tiles and nothing else: an error from the tile source itself is
    // written down with or without a network.
    const Case cases[] = {
        {"offline, tiles", false, {platform::kMapEngineErrorDomain, 1, "Some tiles"}, false},
        {"online, tiles", true, {platform::kMapEngineErrorDomain, 1, "Some tiles"}, true},
        {"offline, refused source", false, {"OSMTileOverlay", 2, "No key"}, true},
    };
    for (const auto& c : cases) {
        online = c.online;
        s.screen->mapViewDidFailLoadingMap(s.map(), c.error);
        // The log is not emptied between cases, so the one that expects no entry has to come
        // first. Later cases are told apart by the last entry, which is why their error texts
        // differ.
        EXPECT_EQ(!s.screen->mapFailureLog().empty(), c.failure) << c.name;
        if (c.failure) {
            EXPECT_EQ(s.screen->mapFailureLog().back(), "  " + c.error.localizedDescription) << c.name;
        }
    }
    // The provider refers to the local variable online and must not outlive it. The two stored
    // entries go as well, or later tests would start with this map type.
    OSMTileOverlayView::setNetworkAvailableProvider({});
    skyvelaUserDefaults().removeObjectForKey(kUserDefaultsMapType);
    skyvelaUserDefaults().removeObjectForKey(tileTemplateKey(MapType::openStreetMap));
}
