// The azimuth and elevation inputs: the numeric panel, the compass, the elevation dial, the
// inclinometer with scripted accelerometer readings, and the camera input's target.
#include <cmath>
#include <string>

#include "core/geo/DistanceUnitsManager.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "find/ar/FindARViewController.h"
#include "find/elevation/BodyAtAzElViewController.h"
#include "find/elevation/ElevationInclinometerViewController.h"
#include "find/elevation/ElevationView.h"
#include "find/inputs/AzElInputViewController.h"
#include "find/inputs/AzimuthCompassViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Locale.h"
#include "platform/sensors/MotionSource.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"

using namespace skyvela;

namespace {

struct Closes : SVViewControllerDelegate {
    int done = 0;
    void viewControllerDidCloseWithDone(platform::ViewController&, bool d) override { done += d ? 1 : 0; }
};

}  // namespace

// Typed values: limits, the error's range, a comma locale, and the height <-> elevation pair.
TEST(FindInputs, NumericPanel) {
    platform::TestWindow window(platform::DeviceProfile::phonePortrait());
    auto azimuth = AzElInputViewController::initWithInputType(1, true);
    window.show(azimuth);
    window.settle();
    struct Case {
        KTTextFieldWithUnits* field;
        const char* text;
        float value;
    };
    azimuth->valueField()->valueField()->setText("400");
    azimuth->valueEditingChanged();
    EXPECT_EQ(azimuth->value(), 359);
    EXPECT_EQ(azimuth->valueField()->valueField()->text(), "359");
    azimuth->errorField()->valueField()->setText("7.5");
    azimuth->valueErrorEditingChanged();
    EXPECT_EQ(azimuth->valueError(), 5);
    azimuth->errorField()->valueField()->setText("-2");
    azimuth->valueErrorEditingChanged();
    EXPECT_EQ(azimuth->valueError(), 0) << "a negative error would turn the band inside out";
    azimuth->valueField()->valueField()->setText("");
    azimuth->valueEditingChanged();
    EXPECT_EQ(azimuth->value(), 0);

    EXPECT_FLOAT_EQ(AzElInputViewController::numberFromText("12.5"), 12.5f);
    platform::Locale::setCurrentLocale(platform::Locale("de_DE"));
    EXPECT_FLOAT_EQ(AzElInputViewController::numberFromText("12,5"), 12.5f);
    platform::Locale::resetCurrentLocale();

    auto elevation = AzElInputViewController::initWithInputType(3, true);
    elevation->setValue(45);
    elevation->setPin2pinDistance(100);
    window.show(elevation);
    window.settle();
    EXPECT_NEAR(elevation->apparentHeight(), 100, 0.01);
    EXPECT_EQ(elevation->heightField()->valueField()->text(), "100");
    elevation->valueField()->valueField()->setText("95");
    elevation->valueEditingChanged();
    EXPECT_EQ(elevation->value(), 90);
    elevation->heightField()->valueField()->setText("100");
    elevation->heightEditingChanged();
    EXPECT_NEAR(elevation->value(), 45, 0.01);
    elevation->setValue(89.99f);
    elevation->valueField()->valueField()->setText("89.99");
    elevation->valueEditingChanged();
    EXPECT_EQ(elevation->heightField()->valueField()->text(), "> 9999");
}

// The compass: orientation corrections, the rounded label, the magnetic fallback.
TEST(FindInputs, CompassHeadings) {
    EXPECT_DOUBLE_EQ(AzimuthCompassViewController::correctedAzimuth(30, 4), 300);
    EXPECT_DOUBLE_EQ(AzimuthCompassViewController::correctedAzimuth(30, 3), 120);
    EXPECT_DOUBLE_EQ(AzimuthCompassViewController::correctedAzimuth(200, 2), 20);
    platform::Heading h;
    h.magneticHeading = 10;
    h.trueHeading = 0;
    EXPECT_EQ(AzimuthCompassViewController::headingToUse(h, true), 10) << "no true heading: magnetic";
    h.trueHeading = 12;
    EXPECT_EQ(AzimuthCompassViewController::headingToUse(h, true), 12);

    auto source = platform::SimulatedMotionSource::create();
    source->setAvailability(false, true, true, true);  // headings only from the test
    platform::MotionSource::setShared(source);
    platform::TestWindow window(platform::DeviceProfile::phonePortrait());
    auto compass = AzimuthCompassViewController::create();
    auto closes = std::make_shared<Closes>();
    compass->setDelegate(closes);
    window.show(platform::NavigationController::create(compass));
    window.settle();
    EXPECT_FALSE(compass->doneButton()->isEnabled());
    platform::Heading north;
    north.magneticHeading = 359.5;
    north.headingAccuracy = 5;
    compass->didUpdateHeading(north);
    EXPECT_TRUE(compass->doneButton()->isEnabled());
    EXPECT_EQ(compass->compassView()->azimuthLabel()->text().rfind("360°", 0), 0u);
    EXPECT_DOUBLE_EQ(compass->azimuth(), 359.5);
    // A press outside the dial does nothing; inside it accepts on release.
    const auto frame = compass->compassView()->compassContainer()->frame();
    const auto origin = compass->compassView()->convertPoint({0, 0}, nullptr);
    window.tap(platform::Point{origin.x + 2, origin.y + 2});
    window.runFor(0.2);
    EXPECT_EQ(closes->done, 0);
    window.tap(platform::Point{origin.x + frame.midX(), origin.y + frame.midY()});
    window.runFor(0.2);
    EXPECT_EQ(closes->done, 1);
    platform::MotionSource::setShared(nullptr);
}

// The dial: turning stops at 0 and 90; the stub above the height line is at most 14 points; the
// height text beyond 9999 and where it is no number.
TEST(FindInputs, ElevationDial) {
    auto dial = ElevationView::initWithFrame({0, 0, 320, 300}, 0, ElevationView::kDial);
    dial->setElevation(75);
    EXPECT_GT(dial->stubLength(), 0);
    EXPECT_LE(dial->stubLength(), 14);
    dial->setElevation(30);
    EXPECT_EQ(dial->stubLength(), 0);
    const std::string m = platform::localizedString("unit_abbr_m", "Common");
    EXPECT_EQ(ElevationView::apparentHeightText(10000), "> 9999 " + m);
    EXPECT_EQ(ElevationView::apparentHeightText(std::nanf("")), "--");
    EXPECT_EQ(ElevationView::apparentHeightText(12.34f), "12.3 " + m);
    EXPECT_EQ(ElevationView::apparentHeightText(-2.4496859e19f), "< -9999 " + m);
    EXPECT_EQ(ElevationView::apparentHeightText(-12.34f), "-12.3 " + m);

    platform::TestWindow window(platform::DeviceProfile::phonePortrait());
    window.show(dial);
    window.settle();
    const auto o = dial->convertPoint(dial->obsPin(), nullptr);
    // Drags far past the zenith and below the horizon stay within 0...90.
    dial->setElevation(80);
    window.pan({o.x + 100, o.y - 100}, {o.x - 100, o.y - 10});
    EXPECT_LE(dial->elevation(), 90);
    window.pan({o.x + 100, o.y - 20}, {o.x + 100, o.y + 200});
    EXPECT_GE(dial->elevation(), 0);

    // A drag turns the dial by the angle it sweeps around the observer pin: from the disc at the
    // current elevation to a point at a known angle gives exactly that angle.
    const auto at = [&o](double degrees, double radius) {
        const double r = degrees * M_PI / 180;
        return platform::Point{o.x + radius * std::cos(r), o.y - radius * std::sin(r)};
    };
    struct Turn {
        float from;
        double to, radius;
    };
    for (const Turn t : {Turn{30, 60, 100}, Turn{60, 12.5, 80}, Turn{10, 85, 120}, Turn{45, 0, 100}}) {
        dial->setElevation(t.from);
        window.pan(at(t.from, t.radius), at(t.to, t.radius));
        EXPECT_NEAR(dial->elevation(), t.to, 0.01) << "from " << t.from;
    }

    auto face = ElevationView::initWithFrame({0, 0, 330, 330}, 1, ElevationView::kInclinometer);
    face->setElevation(-20);
    EXPECT_LT(face->appPin().x, face->obsPin().x) << "the target moves to the left of the observer";
    // The height's label keeps its size, its left edge 40 pt left of the target pin, turned or not;
    // its text, upright on the screen, stays below the face's horizon, on the ground's colour, and
    // off the two pins' discs (10 pt round them), with the target right (30) or left (100).
    face->setApparentHeight(-2598.1f);
    for (const double turn : {0.0, 30.0, -60.0, 90.0, -90.0, -120.0})
        for (const float elevation : {30.0f, 100.0f, -60.0f}) {
            SCOPED_TRACE(std::to_string(turn) + " " + std::to_string(elevation));
            face->setTransform(platform::AffineTransform::rotation(turn * M_PI / 180));
            face->keepLabelUpright();
            face->setElevation(elevation);
            const platform::Label& label = *face->appHeightLabel();
            EXPECT_NEAR(label.center().x, face->appPin().x - 40 + 100, 1e-9);
            EXPECT_EQ(label.bounds().size, (platform::Size{200, 20}));
            const platform::Size text = platform::measureText(label.text(), label.font());
            const double r = turn * M_PI / 180;
            const double across = (std::fabs(text.width * std::sin(r)) + std::fabs(text.height * std::cos(r))) / 2;
            EXPECT_GT(label.center().y - across, face->obsPin().y);
            // The text's box as the screen shows it (upright), against each pin turned with the face.
            const platform::AffineTransform turned = platform::AffineTransform::rotation(r);
            const auto onScreen = [&](platform::Point p) {
                return platform::Point{turned.a * p.x + turned.c * p.y, turned.b * p.x + turned.d * p.y};
            };
            const platform::Point c = onScreen(label.center());
            for (const platform::Point pin : {face->obsPin(), face->appPin()}) {
                const platform::Point q = onScreen(pin);
                EXPECT_GE(std::hypot(std::max(0.0, std::fabs(q.x - c.x) - text.width / 2),
                                     std::max(0.0, std::fabs(q.y - c.y) - text.height / 2)),
                          12.0);
            }
        }
}

// The inclinometer on a phone: flat 0, upright 90, upright sideways with the long edge raised 20
// degrees gives 20 (mirrored face); readings from the motion source; Done after the first one.
TEST(FindInputs, InclinometerReadings) {
    int code = 0;
    EXPECT_NEAR(ElevationInclinometerViewController::elevationForReading({0, 0, -1}, false, 1, &code), 0, 1e-4);
    EXPECT_EQ(code, 5);
    EXPECT_NEAR(ElevationInclinometerViewController::elevationForReading({0, -1, 0}, false, 1, &code), 90, 1e-4);
    const double s = std::sin(20 * M_PI / 180), c = std::cos(20 * M_PI / 180);
    EXPECT_NEAR(ElevationInclinometerViewController::elevationForReading({c, -s, 0}, false, 1, &code), 20, 1e-3);
    EXPECT_EQ(code, 4);
    EXPECT_NEAR(ElevationInclinometerViewController::elevationForReading({-c, -s, 0}, false, 1, &code), 20, 1e-3);
    EXPECT_EQ(code, 3);
    // A landscape-capable device in portrait just past the vertical reads about -89.
    EXPECT_LT(ElevationInclinometerViewController::elevationForReading({0, -0.9998, 0.0175}, true, 1, nullptr), -88);

    auto source = platform::SimulatedMotionSource::create();
    platform::MotionSource::setShared(source);
    source->setAttitude(0, 0, 0);  // camera to the horizon: the device upright
    platform::TestWindow window(platform::DeviceProfile::phonePortrait());
    auto inclinometer = ElevationInclinometerViewController::initWithBody(0);
    auto closes = std::make_shared<Closes>();
    inclinometer->setDelegate(closes);
    inclinometer->setPin2pinDistance(100);
    window.show(platform::NavigationController::create(inclinometer));
    window.settle();
    EXPECT_FALSE(inclinometer->doneButton()->isEnabled());
    window.runFor(0.25);
    EXPECT_TRUE(inclinometer->doneButton()->isEnabled());
    EXPECT_NEAR(inclinometer->elevation(), 90, 0.5);
    EXPECT_EQ(inclinometer->elevationView()->appHeightLabel()->text().rfind("> 9999", 0), 0u);
    platform::MotionSource::setShared(nullptr);
}

// A window in landscape while the device reports itself upright and faces north: the compass
// reads north, on a phone and on a tablet (the heading was turned a quarter for a device in
// landscape it was not in).
TEST(FindInputs, CompassInALandscapeWindowWithTheDeviceUpright) {
    auto source = platform::SimulatedMotionSource::create();
    platform::MotionSource::setShared(source);
    source->setAttitude(0, 0, 0);
    for (const auto& profile : {platform::DeviceProfile::phoneLandscape(), platform::DeviceProfile::tabletLandscape()}) {
        platform::TestWindow window(profile);
        auto compass = AzimuthCompassViewController::create();
        window.show(platform::NavigationController::create(compass));
        window.settle();
        window.runFor(0.5);
        ASSERT_TRUE(compass->doneButton()->isEnabled());
        EXPECT_NEAR(std::remainder(compass->azimuth(), 360), 0, 0.5) << profile.name;
    }
    platform::MotionSource::setShared(nullptr);
}

// On a tablet whose window stands in landscape while the device reports itself upright, the
// device counts as held the way the window shows it: held level it reads 0 with the face upright
// and a height of 0 m over the target; its long edge raised 20 degrees reads 20, the face turned
// with it and the height's text on it upright.
TEST(FindInputs, InclinometerOnALandscapeTabletHeldUpright) {
    auto source = platform::SimulatedMotionSource::create();
    platform::MotionSource::setShared(source);
    source->setAttitude(0, 0, 0);
    platform::TestWindow window(platform::DeviceProfile::tabletLandscape());
    auto inclinometer = ElevationInclinometerViewController::initWithBody(0);
    inclinometer->setPin2pinDistance(1500);
    window.show(platform::NavigationController::create(inclinometer));
    window.settle();
    window.runFor(0.25);
    ASSERT_TRUE(inclinometer->hasReading());
    ASSERT_EQ(source->deviceOrientation(), 1);
    EXPECT_NEAR(inclinometer->elevation(), 0, 1e-3);
    const platform::AffineTransform level = inclinometer->elevationView()->transform();
    EXPECT_NEAR(level.b, 0, 1e-6) << "the face is not turned";
    EXPECT_GT(level.a, 0);
    EXPECT_EQ(inclinometer->elevationView()->appHeightLabel()->text(), "0.0 " + platform::localizedString("unit_abbr_m", "Common"));
    // The device turned within the screen's plane (a roll) raises the long edge of the window.
    for (double roll : {20.0, -20.0}) {
        source->setAttitude(0, 0, roll);
        window.runFor(0.25);
        EXPECT_NEAR(std::fabs(inclinometer->elevation()), 20, 0.01) << roll;
        const platform::AffineTransform t = inclinometer->elevationView()->transform();
        EXPECT_NEAR(std::atan2(t.b, t.a) * 180 / M_PI, inclinometer->elevation(), 0.01) << roll;
        // The height's text turns back by as much: it stands upright on the screen.
        const platform::AffineTransform onScreen = inclinometer->elevationView()->appHeightLabel()->transform().concat(t);
        EXPECT_NEAR(onScreen.b, 0, 1e-6) << roll;
        EXPECT_GT(onScreen.a, 0) << roll;
        const std::string height = inclinometer->elevationView()->appHeightLabel()->text();
        EXPECT_EQ(height.find("e"), std::string::npos) << height;
        EXPECT_LT(height.size(), 12u) << height;
    }
    platform::MotionSource::setShared(nullptr);
}

// On a tablet held on its side (the device reports landscape, either way round) and level, the
// inclinometer reads 0 with its face upright and a height of 0 m; tilted 20 degrees either way
// it reads 20, the face turned by as much and its height's text upright, never a runaway number.
TEST(FindInputs, InclinometerOnATabletHeldInLandscape) {
    auto source = platform::SimulatedMotionSource::create();
    platform::MotionSource::setShared(source);
    for (const double side : {90.0, -90.0}) {
        SCOPED_TRACE(side);
        source->setAttitude(0, 0, side);
        platform::TestWindow window(platform::DeviceProfile::tabletLandscape());
        auto inclinometer = ElevationInclinometerViewController::initWithBody(0);
        inclinometer->setPin2pinDistance(1500);
        window.show(platform::NavigationController::create(inclinometer));
        window.settle();
        window.runFor(0.25);
        ASSERT_TRUE(inclinometer->hasReading());
        ASSERT_EQ(source->deviceOrientation(), side > 0 ? 4 : 3);
        for (const double tilt : {0.0, 20.0, -20.0}) {
            SCOPED_TRACE(tilt);
            source->setAttitude(0, 0, side + tilt);
            window.runFor(0.25);
            EXPECT_NEAR(std::fabs(inclinometer->elevation()), std::fabs(tilt), 0.01);
            const platform::AffineTransform t = inclinometer->elevationView()->transform();
            EXPECT_NEAR(std::fabs(std::atan2(t.b, t.a) * 180 / M_PI), std::fabs(tilt), 0.01) << "the face turns with the tilt";
            const platform::AffineTransform onScreen = inclinometer->elevationView()->appHeightLabel()->transform().concat(t);
            EXPECT_NEAR(onScreen.b, 0, 1e-6);
            EXPECT_GT(onScreen.a, 0);
            const std::string height = inclinometer->elevationView()->appHeightLabel()->text();
            EXPECT_EQ(height.find("e"), std::string::npos) << height;
            EXPECT_LT(height.size(), 12u) << height;
            if (tilt == 0) {
                EXPECT_EQ(height, "0.0 " + platform::localizedString("unit_abbr_m", "Common"));
            }
        }
    }
    platform::MotionSource::setShared(nullptr);
}

// The camera input: the marker starts at the screen's direction; taps before the view is ready
// or while calibrating change nothing.
TEST(FindInputs, CameraTarget) {
    platform::Location place;
    place.coordinate = {46, 7.7};
    auto ar = FindARViewController::initWithLocation(place, 0);
    ar->setBodyPosition({200, 0});
    EXPECT_FALSE(ar->setTargetAtPoint({10, 10})) << "not ready yet";
    EXPECT_EQ(ar->bodyPosition().azimuth, 200);
    platform::TestWindow window(platform::DeviceProfile::phonePortrait());
    window.show(platform::NavigationController::create(ar));
    window.settle();
    window.runFor(1);
    if (ar->isReady()) {
        ASSERT_TRUE(ar->setTargetAtPoint({195, 300}));
        EXPECT_NE(ar->bodyPosition().azimuth, 200);
        const auto before = ar->bodyPosition();
        ar->setIsCalibrating(true);
        EXPECT_FALSE(ar->setTargetAtPoint({50, 50}));
        ar->setIsCalibrating(false);
        EXPECT_EQ(ar->bodyPosition().azimuth, before.azimuth);
    }
}

// The face and its reading stay on the screen, inside the safe area, on a phone turned sideways
// (where the face shrinks) and after turning it back upright (where it takes its own size again).
TEST(FindInputs, InclinometerFitsTheScreenEitherWay) {
    platform::MotionSource::setShared(nullptr);
    platform::TestWindow window(platform::DeviceProfile::phoneLandscape());
    auto inclinometer = ElevationInclinometerViewController::initWithBody(0);
    window.show(platform::NavigationController::create(inclinometer));
    window.settle();
    for (const bool landscape : {true, false}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        if (!landscape) {
            window.rotate(false);
            window.settle();
        }
        auto& root = *inclinometer->view();
        const platform::Rect safe = root.safeAreaFrame();
        const platform::Rect face = inclinometer->elevationView()->frame();
        const platform::Rect reading = inclinometer->elevationLabel()->frame();
        EXPECT_GE(face.minY(), safe.minY());
        EXPECT_GE(face.minX(), safe.minX());
        EXPECT_LE(face.maxX(), safe.maxX());
        EXPECT_GE(reading.minY(), face.maxY()) << "the reading stands under the face";
        EXPECT_LE(reading.maxY(), safe.maxY()) << "the reading is not cut off at the bottom";
        if (landscape)
            EXPECT_LT(inclinometer->fitScale(), 1);
        else
            EXPECT_EQ(inclinometer->fitScale(), 1);
    }
}

// An inclinometer loaded before it is put into a navigation controller still gets its bar there:
// the title, Cancel, and Done that waits for the first reading.
TEST(FindInputs, InclinometerBarInANavigationController) {
    platform::MotionSource::setShared(nullptr);
    platform::TestWindow window(platform::DeviceProfile::tabletPortrait());
    auto nav = platform::NavigationController::create(platform::ViewController::create());
    window.show(nav);
    auto inclinometer = ElevationInclinometerViewController::initWithBody(0);
    (void)inclinometer->view();
    EXPECT_FALSE(inclinometer->doneButton());
    nav->pushViewController(inclinometer, false);
    window.settle();
    ASSERT_TRUE(inclinometer->doneButton());
    EXPECT_FALSE(inclinometer->doneButton()->isEnabled());
    EXPECT_EQ(inclinometer->navigationItem().rightBarButtonItem(), inclinometer->doneButton());
    EXPECT_TRUE(inclinometer->navigationItem().leftBarButtonItem());
    EXPECT_EQ(inclinometer->title(), platform::localizedString("ephemeris_find_inclinometer", "Ephemeris"));
}
