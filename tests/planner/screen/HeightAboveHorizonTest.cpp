// The height-above-horizon screen: the result and distance lines, typed altitudes in feet, pin
// drops that keep or move the horizon point, the dark cover, and Done/Cancel with a recording
// delegate. Look-ups are answered by calling the screen's delegate methods.
#include <optional>
#include <utility>

#include "core/geo/AltitudeRequestOperation.h"
#include "core/geo/DistanceUnitsManager.h"
#include "core/geo/LocationUtils.h"
#include "core/geo/NSNumberWithDistanceUnit.h"
#include "core/geo/SVObserver.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "planner/screen/heights/HeightAboveHorizonPanelView.h"
#include "planner/screen/heights/HeightAboveHorizonViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/StringFormatter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"
#include "tests/planner/model/PlannerTestSupport.h"
#include "ui/CommonText.h"
#include "ui/KTSwitch.h"

using namespace skyvela;

namespace {

struct Closes : SVViewControllerDelegate {
    std::vector<bool> done;
    void viewControllerDidCloseWithDone(platform::ViewController&, bool d) override { done.push_back(d); }
};

class HeightAboveHorizonTest : public ::testing::Test {
protected:
    void SetUp() override {
        plannertest::clearSettings();
        DistanceUnitsManager::sharedInstance().setCurrentUnits(0);
    }
    void TearDown() override {
        DistanceUnitsManager::sharedInstance().setCurrentUnits(0);
        plannertest::clearSettings();
    }
    void store(float altitude, float atHorizon, float offset = 0, bool adjust = true,
               platform::LocationCoordinate2D horizon = {46.0, 7.6}) {
        SVObserver o;
        o.setCoordinate({46.0, 7.5});
        o.setAltitude(altitude);
        o.setAltitudeOffset(offset);
        o.setAltitudeAccuracy(1);
        o.setAltitudeAtHorizon(atHorizon);
        o.setHorizonPosition(horizon);
        o.setAdjustForHeightAboveHorizon(adjust);
        auto& d = skyvelaUserDefaults();
        d.setObject(platform::PlistValue(o.archivedData()), kUserDefaultsPlannerObserver);
        d.setDouble(46.0, "planner_mapLat");
        d.setDouble(7.5, "planner_mapLng");
        d.setDouble(0.3, "planner_mapLatDelta");
        d.setDouble(0.3, "planner_mapLngDelta");
    }
    void open() {
        host = platform::ViewController::create();
        window.show(host);
        screen = HeightAboveHorizonViewController::create();
        closes = std::make_shared<Closes>();
        screen->setDelegate(closes);
        host->presentViewController(platform::NavigationController::create(screen), false);
        window.settle();
    }
    // A look-up answer of the given kind, as the screen's queue delivers it.
    void answer(int kind, float altitude) {
        auto op = AltitudeRequestOperation::create({0, 0}, false);
        op->setRequestType(kind);
        screen->webServiceRequestOperationDidLookUpAltitudeWithAccuracy(*op, altitude, 1);
    }
    static std::string eph(const char* key) { return platform::localizedString(key, "Ephemeris"); }
    static std::string fmt(const char* key, const std::vector<std::string>& args) {
        std::vector<platform::FormatArgument> list(args.begin(), args.end());
        return platform::StringFormatter::format(eph(key), list).value_or("?");
    }

    platform::TestWindow window{platform::DeviceProfile::phonePortrait()};
    std::shared_ptr<platform::ViewController> host;
    std::shared_ptr<HeightAboveHorizonViewController> screen;
    std::shared_ptr<Closes> closes;
};

TEST_F(HeightAboveHorizonTest, ResultAndDistanceLines) {
    store(120, 20);
    open();
    auto* panel = screen->panelView();
    EXPECT_EQ(panel->heightAboveHorizonLabel()->text(), fmt("height_above_horizon_label", {"100", "m"}));
    const float d = LocationUtils::distanceToHorizon(101.6f);
    EXPECT_EQ(panel->distanceToApparentHorizonLabel()->text(),
              fmt("distance_apparent_horizon",
                  {NSNumberWithDistanceUnit::numberWithFloat(d * 1000).formattedValueWithNumberOfDecimals(1, 1)}));
    EXPECT_EQ(panel->altitudeTextField()->valueField()->text(), "120");
    EXPECT_EQ(panel->altitudeAtHorizonTextField()->valueField()->text(), "20");
    EXPECT_EQ(panel->seaLevelLabel()->text(), "0 m");
    EXPECT_TRUE(screen->disableView()->isHidden()) << "the adjustment is on";
    EXPECT_EQ(screen->title(), eph("planner_tab_horizon"));
    EXPECT_DOUBLE_EQ(panel->frame().origin.y, 74);

    // A failed horizon look-up shows "--" and counts as the observer's altitude; a pending one as 0.
    auto op = AltitudeRequestOperation::create({0, 0}, false);
    op->setRequestType(1);
    screen->webServiceRequestOperationDidFailWithError(*op, std::nullopt);
    EXPECT_EQ(panel->altitudeAtHorizonTextField()->valueField()->text(), "--");
    EXPECT_EQ(panel->heightAboveHorizonLabel()->text(), fmt("height_above_horizon_label", {"0", "m"}));
    answer(1, PinLocation::kAltitudeLookingUp);
    EXPECT_EQ(panel->heightAboveHorizonLabel()->text(), fmt("height_above_horizon_label", {"120", "m"}));
}

TEST_F(HeightAboveHorizonTest, OffsetCountsInTheResultNotInTheHorizonDistance) {
    store(120, 20, 2);
    open();
    EXPECT_EQ(screen->panelView()->heightAboveHorizonLabel()->text(), fmt("height_above_horizon_label", {"102", "m"}));
    const float d = LocationUtils::distanceToHorizon(screen->observer()->heightAboveHorizon() + 1.6f);
    EXPECT_NE(screen->panelView()->distanceToApparentHorizonLabel()->text().find(
                  NSNumberWithDistanceUnit::numberWithFloat(d * 1000).formattedValueWithNumberOfDecimals(1, 1)),
              std::string::npos);
}

TEST_F(HeightAboveHorizonTest, FeetAreShownAndTypedInWholeFeet) {
    DistanceUnitsManager::sharedInstance().setCurrentUnits(1);
    store(120, 20, 1.5f);
    open();
    auto* field = screen->panelView()->altitudeTextField();
    EXPECT_EQ(field->valueField()->text(), "399") << "(120 + 1.5) m in feet";
    field->valueField()->becomeFirstResponder();
    field->valueField()->setText("");
    window.typeText("394");
    EXPECT_NEAR(screen->observer()->altitude(), 394 * 0.3048f - 1.5f, 1e-3);
    EXPECT_TRUE(screen->observer()->isAltitudeSetManually());
    EXPECT_EQ(field->valueField()->text(), "394") << "the text being typed is not rewritten";
}

TEST_F(HeightAboveHorizonTest, RedPinDropsKeepOrMoveTheHorizonPoint) {
    store(120, 20, 0, false);
    open();
    EXPECT_FALSE(screen->disableView()->isHidden()) << "the adjustment is off";
    const auto horizon = screen->observer()->horizonPosition();
    // 500 m east: the horizon point stays.
    screen->didDropPin(*screen->pinView(), {46.0, 7.5 + 0.0065});
    EXPECT_EQ(screen->observer()->horizonPosition(), horizon);
    EXPECT_FALSE(screen->observer()->adjustForHeightAboveHorizon());
    // 2 km north: a new horizon point along the previous direction, the adjustment on.
    const float bearing = LocationUtils::initialBearingFrom({46.0, 7.5065}, horizon);
    screen->didDropPin(*screen->pinView(), {46.018, 7.5065});
    const auto moved = screen->observer()->horizonPosition();
    EXPECT_NE(moved, horizon);
    EXPECT_TRUE(screen->observer()->adjustForHeightAboveHorizon());
    EXPECT_TRUE(screen->disableView()->isHidden());
    EXPECT_NEAR(LocationUtils::initialBearingFrom({46.018, 7.5065}, moved), bearing, 0.5);
    const double km = LocationUtils::greatCircleDistanceWithSource({46.018, 7.5065}, moved);
    EXPECT_NEAR(km, LocationUtils::distanceToHorizon(screen->observer()->heightAboveHorizon() + 1.6f), 0.05);
    EXPECT_EQ(screen->horizonPinView()->getLocation(), moved);
    // A drop near the pole is clamped.
    screen->didDropPin(*screen->horizonPinView(), {89.5, 7.5});
    EXPECT_EQ(screen->observer()->horizonPosition().latitude, 84);
}

TEST_F(HeightAboveHorizonTest, SwitchAndCloseButtons) {
    store(120, 20);
    open();
    screen->adjustSwitch()->setOn(false);
    screen->switchChanged(*screen->adjustSwitch());
    EXPECT_FALSE(screen->disableView()->isHidden());
    EXPECT_FALSE(screen->observer()->adjustForHeightAboveHorizon());
    screen->doButtonAction(false);
    window.settle();
    EXPECT_EQ(closes->done, std::vector<bool>{false});
    EXPECT_FALSE(host->presentedViewController());
    open();
    screen->doButtonAction(true);
    window.settle();
    EXPECT_EQ(closes->done, std::vector<bool>{true});
}

}  // namespace

// Both pins show whole on the map, within the safe area, on every shape: also when the horizon
// point lies due east or due north of the observer (a fitted rect as thin as a line), and on a
// phone on its side where the map is the half beside the drawing.
TEST_F(HeightAboveHorizonTest, BothPinsShowWholeOnTheMap) {
    struct Case { const char* name; platform::LocationCoordinate2D horizon; };
    const Case horizons[] = {{"east", {46.0, 7.6}}, {"north", {46.07, 7.5}}, {"north-east", {46.05, 7.57}}};
    for (const auto& profile : {platform::DeviceProfile::phonePortrait(), platform::DeviceProfile::phoneLandscape(),
                                platform::DeviceProfile::tabletLandscape(), platform::DeviceProfile::compactPhone(),
                                platform::DeviceProfile::plusPhone().rotated(true)}) {
        for (const auto& c : horizons) {
            store(120, 20, 0, true, c.horizon);
            platform::TestWindow w(profile);
            auto root = platform::ViewController::create();
            w.show(root);
            auto shown = HeightAboveHorizonViewController::create();
            root->presentViewController(platform::NavigationController::create(shown), false);
            w.settle();
            const std::string name = std::string(profile.name) + (profile.landscape ? "-landscape " : " ") + c.name;
            ASSERT_TRUE(shown->pinView() && shown->obstaclePinView()) << name;
            auto container = shown->mapContainerView();
            const platform::Rect map = container->convertRect(container->bounds(), nullptr);
            const auto safe = w.window().windowSafeAreaInsets();
            const platform::Rect win = w.window().bounds();
            for (const auto* pin : {shown->pinView().get(), shown->obstaclePinView().get()}) {
                const platform::Rect f = pin->convertRect(pin->bounds(), nullptr);
                EXPECT_GE(f.minX(), std::max(map.minX(), win.minX() + safe.left)) << name;
                EXPECT_LE(f.maxX(), std::min(map.maxX(), win.maxX() - safe.right)) << name;
                EXPECT_GE(f.minY(), map.minY()) << name;
                EXPECT_LE(f.maxY(), std::min(map.maxY(), win.maxY() - safe.bottom)) << name;
            }
        }
    }
}

// The drawing, the switch row and the map share the screen without overlapping, inside the safe
// area (the map may run under the home indicator where it spans the screen; a tablet shows the
// screen as a sheet). On a phone held sideways they stand side by side, the map keeping a usable
// share of the width and most of the height under the bar, and the drawing's fields stay above
// the keyboard; elsewhere the map keeps the room under the drawing. The switch row stays in front
// of the dark cover, so that a tap on the switch turns the adjustment back on. Turning the device
// lays the screen out again and fits both pins to the new map.
TEST_F(HeightAboveHorizonTest, DrawingAndMapShareTheScreen) {
    struct Case {
        const char* name;
        platform::DeviceProfile profile;
        std::optional<bool> turnTo;  // rotated after opening
        bool sideBySide;
    };
    using P = platform::DeviceProfile;
    const Case cases[] = {
        {"phone", P::phonePortrait(), std::nullopt, false},
        {"phone-landscape", P::phoneLandscape(), std::nullopt, true},
        {"compact-landscape", P::compactPhone().rotated(true), std::nullopt, true},
        {"plus-landscape", P::plusPhone().rotated(true), std::nullopt, true},
        {"phone turned sideways", P::phonePortrait(), true, true},
        {"phone turned upright", P::phoneLandscape(), false, false},
        {"tablet", P::tabletPortrait(), std::nullopt, false},
        {"tablet-landscape", P::tabletLandscape(), std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store(120, 20, 0, false);
        platform::TestWindow w(c.profile);
        auto root = platform::ViewController::create();
        w.show(root);
        auto shown = HeightAboveHorizonViewController::create();
        root->presentViewController(platform::NavigationController::create(shown), false);
        w.settle();
        if (c.turnTo) {
            w.rotate(*c.turnTo);
            w.settle();
        }
        auto inWindow = [](const platform::View& v) { return v.convertRect(v.bounds(), nullptr); };
        const platform::Rect win = w.window().bounds();
        const platform::EdgeInsets safe = w.window().windowSafeAreaInsets();
        const platform::Rect safeRect = win.inset(safe);
        const platform::Rect below = inWindow(*shown->view());  // the screen under the bar
        const platform::Rect map = inWindow(*shown->mapContainerView());
        const platform::Rect panel = inWindow(*shown->panelView());
        const platform::Rect row = inWindow(*shown->tableView());
        ASSERT_TRUE(shown->adjustSwitch());
        const platform::Rect toggle = inWindow(*shown->adjustSwitch());

        for (const auto& [what, r] : {std::pair{"drawing", panel}, std::pair{"switch", toggle}}) {
            EXPECT_GE(r.minX(), safeRect.minX()) << what;
            EXPECT_LE(r.maxX(), safeRect.maxX()) << what;
            EXPECT_GE(r.minY(), below.minY()) << what;
            EXPECT_LE(r.maxY(), safeRect.maxY()) << what;
        }
        EXPECT_GE(map.minX(), safeRect.minX());
        EXPECT_LE(map.maxX(), safeRect.maxX());
        EXPECT_GE(map.minY(), below.minY());
        EXPECT_LE(map.maxY(), c.sideBySide ? safeRect.maxY() : below.maxY());
        auto overlap = [](const platform::Rect& a, const platform::Rect& b) { return !a.intersection(b).isEmpty(); };
        EXPECT_FALSE(overlap(map, panel));
        EXPECT_FALSE(overlap(map, row));
        EXPECT_FALSE(overlap(panel, row));

        for (const auto* pin : {shown->pinView().get(), shown->obstaclePinView().get()}) {
            ASSERT_TRUE(pin);
            EXPECT_TRUE(map.contains(inWindow(*pin))) << "a pin off the map";
        }

        const double usable = std::min(safeRect.maxY(), below.maxY()) - below.minY();
        if (c.sideBySide) {
            EXPECT_GE(map.width(), 0.4 * below.width());
            EXPECT_GE(map.height(), 0.9 * usable);
            EXPECT_LE(panel.maxX(), map.minX());
        } else {
            EXPECT_DOUBLE_EQ(map.width(), below.width());
            EXPECT_GE(map.height(), 0.5 * usable);
            EXPECT_DOUBLE_EQ(panel.minY() - below.minY(), 74);
            EXPECT_DOUBLE_EQ(row.minY(), below.minY());
        }

        // Both altitude fields can be typed into without the keyboard hiding them.
        for (auto* field : {shown->panelView()->altitudeTextField(), shown->panelView()->altitudeAtHorizonTextField()}) {
            field->valueField()->becomeFirstResponder();
            w.settle();
            const platform::Rect keyboard = w.window().keyboardFrame();
            EXPECT_FALSE(keyboard.isEmpty());
            EXPECT_LE(inWindow(*field).maxY(), keyboard.minY());
            field->valueField()->resignFirstResponder();
            w.settle();
        }

        EXPECT_FALSE(shown->disableView()->isHidden());
        w.tap(toggle.center());
        EXPECT_TRUE(shown->adjustSwitch()->isOn());
        EXPECT_TRUE(shown->disableView()->isHidden());
        EXPECT_TRUE(shown->observer()->adjustForHeightAboveHorizon());
    }
}
