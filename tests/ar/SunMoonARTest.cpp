// The sun and moon view: thick lines, the sky grid, the day paths and labels, and the frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "ar/BodyInfoARViewController.h"
#include "ar/NightARViewController.h"
#include "core/astro/DateEphemeris.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "ui/DevicePlatform.h"
#include "platform/sensors/MotionSource.h"
#include "platform/ui/EscapeKey.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"

using namespace skyvela;
using V = BodyInfoARViewController;

namespace {

platform::VertexWithColor point(float az, float el) {
    platform::VertexWithColor v;
    const float a = az * static_cast<float>(M_PI) / 180, e = el * static_cast<float>(M_PI) / 180;
    v.position[0] = 100 * std::cos(e) * std::cos(a);
    v.position[1] = 100 * std::sin(e);
    v.position[2] = 100 * std::cos(e) * std::sin(a);
    v.color[3] = 1;
    return v;
}

bool finite(const V::ColorVertices& v) {
    return std::all_of(v.begin(), v.end(), [](const platform::VertexWithColor& p) {
        return std::isfinite(p.position[0]) && std::isfinite(p.position[1]) && std::isfinite(p.position[2]);
    });
}

float offsetLength(const platform::VertexWithColor& a, const platform::VertexWithColor& b) {
    const float dx = a.position[0] - b.position[0], dy = a.position[1] - b.position[1], dz = a.position[2] - b.position[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz) / 2;
}

platform::Location sunMoonPlace(double lat, double lon) {
    platform::Location l;
    l.coordinate = {lat, lon};
    l.horizontalAccuracy = 10;
    return l;
}

}  // namespace

TEST(ThickLines, VertexCountsJoinsAndWidths) {
    V::ColorVertices out;
    V::strokeLineSegments({point(0, 0), point(10, 0)}, 0.5f, out, false);
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out[3].position[1], out[4].position[1]);  // trailing copy of p1 - o'
    EXPECT_NEAR(offsetLength(out[0], out[1]), 0.5f, 1e-4);
    V::strokeLineSegments({point(20, 0), point(30, 0)}, 0.5f, out, false);
    EXPECT_EQ(out.size(), 11u);  // a leading copy joins the second strip
    EXPECT_EQ(out[5].position[0], out[6].position[0]);

    V::ColorVertices single;
    V::strokeLineSegments({point(0, 0)}, 1, single, false);
    EXPECT_TRUE(single.empty());

    for (bool nonEmpty : {false, true}) {
        V::ColorVertices ring;
        if (nonEmpty) ring.push_back(point(0, 50));
        V::ColorVertices circle;
        for (int i = 0; i < 90; ++i) circle.push_back(point(i * 4.0f, 0));
        V::strokeLineSegments(circle, 0.3f, ring, true);
        EXPECT_EQ(ring.size(), (nonEmpty ? 1u : 0u) + 180 + 2 + 1 + (nonEmpty ? 1u : 0u));
        for (std::size_t i = nonEmpty ? 2 : 0; i + 1 < ring.size() - 3; i += 2)
            EXPECT_NEAR(offsetLength(ring[i], ring[i + 1]), 0.3f, 1e-3) << i;
    }
}

TEST(ThickLines, CollinearAndDegeneratePointsKeepFiniteOffsetsOfTheWidth) {
    const V::Float3 p{100, 0, 0}, a{100, 0, -5}, b{100, 0, 5};
    const V::Float3 o = V::offsetVectorForPoint(p, a, b, 0.7f);
    EXPECT_NEAR(std::sqrt(o[0] * o[0] + o[1] * o[1] + o[2] * o[2]), 0.7f, 1e-5);
    EXPECT_NEAR(std::fabs(o[1]), 0.7f, 1e-5);  // across the line, facing the observer
    // A repeated point: zero-length segments at the start, the middle and the end.
    V::ColorVertices out;
    V::strokeLineSegments({point(0, 0), point(0, 0), point(5, 0), point(5, 0), point(9, 2), point(9, 2)}, 0.4f, out, false);
    EXPECT_EQ(out.size(), 13u);
    EXPECT_TRUE(finite(out));
    for (std::size_t i = 0; i < 12; i += 2) EXPECT_NEAR(offsetLength(out[i], out[i + 1]), 0.4f, 1e-3) << i;
    V::ColorVertices all;
    V::strokeLineSegments({point(3, 3), point(3, 3)}, 0.4f, all, false);
    EXPECT_TRUE(finite(all));
}

TEST(SkyGrid, DivisionsValuesAndSymbols) {
    struct E { float e; int d; };
    for (const E& c : {E{0, 16}, E{30, 4}, E{-60, 4}, E{10, 1}, E{-70, 1}}) EXPECT_EQ(V::divisionsPerElevation(c.e), c.d);
    for (const E& c : {E{0, 6}, E{90, 6}, E{270, 6}, E{45, 2}, E{22.5f, 2}}) EXPECT_EQ(V::divisionsPerAzimuth(c.e), c.d);
    EXPECT_EQ(V::cardinalValueText(22.5f), "22.5°");
    EXPECT_EQ(V::cardinalValueText(45), "45°");
    EXPECT_EQ(V::cardinalValueText(-60), "-60.0°");
    std::array<V::Float4, 4> sq;
    V::createSquare(sq, 100, 17);
    const V::Float4 nadir = V::turnOnto(sq[3], 0, -90);
    EXPECT_LT(nadir.y, -90);
}

class SunMoonView : public ::testing::Test {
protected:
    std::shared_ptr<platform::SimulatedMotionSource> device = platform::SimulatedMotionSource::create();
    platform::TestWindow window{platform::DeviceProfile::phonePortrait()};
    std::shared_ptr<V> ar;

    void SetUp() override {
        platform::MotionSource::setShared(device);
    }
    void TearDown() override { platform::MotionSource::setShared(nullptr); }
    void open(std::shared_ptr<V> view) {
        ar = std::move(view);
        ar->loadViewIfNeeded();
        ar->metalView()->setContentScale(1);  // one pixel a point keeps the frames quick here
        window.show(platform::NavigationController::create(ar));
        window.runFor(0.1);
        ar->drawFrameIfNeeded();
        ar->drawFrameIfNeeded();
    }
    std::vector<std::string> drawn() const {
        std::vector<std::string> names;
        for (const auto& d : ar->renderer().lastFrameDraws())
            if (d.drawn) names.push_back(d.name);
        return names;
    }
    bool drew(const std::string& name) const {
        const auto n = drawn();
        return std::find(n.begin(), n.end(), name) != n.end();
    }
};

// 2024-03-01 12:00 UTC.
const platform::Date kNoon(1709294400.0 - 978307200.0);

TEST(DayPaths, SamplesLabelsAndEvents) {
    const double mjd0 = 60000;
    const double step = 0.010416666666666666;
    int n = 0;
    // No rise or set: 97 points, every hour labelled. The sun's path closes on itself, so its
    // midnight is labelled once: as 24:00, the midnight after 11 PM, whose label gives the date of
    // the next day; the moon's path starts with its dated midnight.
    const auto moon = V::samplePath(1, mjd0, -3, -3, &n);
    EXPECT_EQ(moon.size(), 97u);
    EXPECT_EQ(n, 25);
    EXPECT_EQ(V::datedSample(moon), 0u);
    const auto sun = V::samplePath(0, mjd0, -4, -2, &n);
    EXPECT_EQ(sun.size(), 97u);
    EXPECT_EQ(n, 24);
    EXPECT_FALSE(sun.front().labelled);
    EXPECT_TRUE(sun.back().labelled);
    EXPECT_EQ(V::datedSample(sun), 96u);
    EXPECT_NEAR(sun[V::datedSample(sun)].mjd, mjd0 + 1, 1e-9);
    // Sunrise at 06:05 drops the 06:00 label and adds its own point.
    const double rise = mjd0 + 6.0 / 24 + 5.0 / 1440, set = mjd0 + 18.5 / 24;
    auto s = V::samplePath(0, mjd0, rise, set, &n);
    EXPECT_EQ(s.size(), 99u);
    const auto at = [&](double mjd) {
        return *std::find_if(s.begin(), s.end(), [&](const V::PathSample& p) { return std::fabs(p.mjd - mjd) < 1e-9; });
    };
    EXPECT_FALSE(at(mjd0 + 24 * step).labelled);  // 06:00
    EXPECT_EQ(at(rise).kind, V::Rise);
    EXPECT_TRUE(at(mjd0 + 28 * step).labelled);  // 07:00
    EXPECT_EQ(n, 24 - 1 + 2);
    EXPECT_TRUE(std::is_sorted(s.begin(), s.end(), [](auto& a, auto& b) { return a.mjd < b.mjd; }));
    // Exactly ten minutes away still drops the hour; eleven keeps it. (The sample instants are
    // summed step by step, so the test sums them the same way.)
    double six = mjd0;
    for (int i = 0; i < 24; ++i) six += step;
    s = V::samplePath(0, mjd0, six + 10.0 / 1440, -2, &n);
    EXPECT_FALSE(at(six).labelled);
    s = V::samplePath(0, mjd0, six + 11.0 / 1440, -2, &n);
    EXPECT_TRUE(at(six).labelled);
    // A rise on a sample instant replaces it.
    double onSample = mjd0;
    for (int i = 0; i < 25; ++i) onSample += step;
    s = V::samplePath(0, mjd0, onSample, -2, &n);
    EXPECT_EQ(s.size(), 97u);
    EXPECT_EQ(s[25].kind, V::Rise);
}

TEST(DayPaths, ColoursByElevation) {
    struct Case { float e; int r, g, b; };
    for (const Case& c : {Case{6, 250, 219, 61}, Case{5.9f, 250, 79, 16}, Case{-6, 250, 79, 16},
                          Case{-6.1f, 106, 90, 205}, Case{-12, 106, 90, 205}, Case{-12.1f, 30, 52, 152}}) {
        const auto col = V::colorByElevation(c.e);
        EXPECT_NEAR(col[0] * 255, c.r, 1e-3) << c.e;
        EXPECT_NEAR(col[1] * 255, c.g, 1e-3) << c.e;
        EXPECT_NEAR(col[2] * 255, c.b, 1e-3) << c.e;
    }
}

TEST_F(SunMoonView, SunOnlyViewDrawsTheSunAndItsDay) {
    open(V::create(sunMoonPlace(47.37, 8.54), 0, kNoon));
    ASSERT_GT(ar->framesDrawn(), 0u);
    const auto names = drawn();
    EXPECT_TRUE(drew("Render Sphere"));
    EXPECT_TRUE(drew("Render Compass"));
    EXPECT_TRUE(drew("Render Cardinal 15"));
    EXPECT_TRUE(drew("Render elevation [3][3]"));
    EXPECT_TRUE(drew("Render Sun Body"));
    EXPECT_FALSE(drew("Render Moon Body"));
    EXPECT_TRUE(drew("Render Body path"));
    // Draw order: grid, paths, labels, bodies.
    const auto pos = [&](const std::string& n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
    EXPECT_LT(pos("Render Sphere"), pos("Render Body path"));
    EXPECT_LT(pos("Render Body path"), pos("Render Hour labels"));
    EXPECT_LT(pos("Render Hour labels"), pos("Render Sun Body"));
    // Zurich in March: a sunrise and a sunset, 99 points, 24 hours less the two near the events at most.
    EXPECT_EQ(ar->sunSamples().size(), 99u);
    EXPECT_NEAR(ar->sunPosition().elevation, 37, 3);
    EXPECT_NEAR(ar->sunPosition().azimuth, 183, 5);
}

TEST_F(SunMoonView, BothBodiesDrawBothAndTheMoonShadow) {
    open(V::createWithBothBodies(sunMoonPlace(47.37, 8.54), kNoon));
    EXPECT_TRUE(drew("Render Sun Body"));
    EXPECT_TRUE(drew("Render Moon Body"));
    EXPECT_TRUE(drew("Render Moon Shadow"));
}

TEST_F(SunMoonView, SameDayMovesBodiesAndANewDayOrPlaceRebuilds) {
    open(V::create(sunMoonPlace(47.37, 8.54), 0, kNoon));
    const int builds = ar->dayModelBuilds();
    const double az = ar->sunPosition().azimuth;
    ar->setCurrentDate(kNoon.dateByAddingTimeInterval(3600));
    EXPECT_EQ(ar->dayModelBuilds(), builds);
    EXPECT_GT(ar->sunPosition().azimuth, az + 5);
    ar->setLocation(sunMoonPlace(47.37, 8.54));
    EXPECT_EQ(ar->dayModelBuilds(), builds);
    ar->setCurrentDate(kNoon.dateByAddingTimeInterval(13 * 3600));  // past midnight
    EXPECT_EQ(ar->dayModelBuilds(), builds + 1);
    EXPECT_TRUE(ar->shouldUpdateDynamicBuffers());
    device->look(1, 0);
    ar->drawFrameIfNeeded();
    EXPECT_FALSE(ar->shouldUpdateDynamicBuffers());
    ar->setLocation(sunMoonPlace(-33.9, 151.2));
    EXPECT_EQ(ar->dayModelBuilds(), builds + 2);
    ar->didSignificantTimeChange();  // a fixed date is shown: nothing changes
    EXPECT_EQ(ar->dayModelBuilds(), builds + 2);
}

TEST_F(SunMoonView, MidnightSunAndCircumpolarMoonKeepEveryHour) {
    // Tromsø at midsummer: the sun never sets.
    open(V::create(sunMoonPlace(69.65, 18.96), 0, platform::Date(1718884800.0 - 978307200.0)));
    EXPECT_EQ(ar->sunSamples().size(), 97u);
    const auto labels = std::count_if(ar->sunSamples().begin(), ar->sunSamples().end(), [](auto& s) { return s.labelled; });
    EXPECT_EQ(labels, 24);
    // 24 labels: an atlas of 7 rows of four cells.
    ASSERT_TRUE(ar->sunLabelsImage());
    EXPECT_NEAR(ar->sunLabelsImage()->size().height / ar->labelCellSize().height, 7, 1e-9);
    EXPECT_NEAR(ar->sunLabelsImage()->size().width / ar->labelCellSize().width, 4, 1e-9);
}

TEST_F(SunMoonView, DraggingAndTappingMoveTheTime) {
    open(V::create(sunMoonPlace(47.37, 8.54), 0, kNoon));
    const double w = ar->view()->frame().size.width;
    ar->processDragTouch(static_cast<float>(w / 2), true);
    EXPECT_DOUBLE_EQ(ar->dateOnShow().timeIntervalSince1970(), kNoon.timeIntervalSince1970() - 3 * 3600);
    ar->processDragTouch(static_cast<float>(-w / 2), false);  // a vertical drag moves the time too
    EXPECT_DOUBLE_EQ(ar->dateOnShow().timeIntervalSince1970(), kNoon.timeIntervalSince1970());

    // The outer 40 % step a day, the middle 20 % only answers a double tap.
    struct Case { double x; int taps; bool counts; };
    for (const Case& c : {Case{0.1, 1, true}, Case{0.39, 1, true}, Case{0.5, 1, false}, Case{0.5, 2, true},
                          Case{0.9, 2, false}, Case{0.61, 1, true}})
        EXPECT_EQ(ar->processTapAtPoint({c.x * w, 300}, c.taps), c.counts) << c.x << " " << c.taps;
    ar->handleTap({0.1 * w, 300}, 1);
    EXPECT_DOUBLE_EQ(ar->dateOnShow().timeIntervalSince1970(), kNoon.timeIntervalSince1970() - 86400);
    ar->handleTap({0.1 * w, 300}, 1);  // same frame: not acted on
    EXPECT_DOUBLE_EQ(ar->dateOnShow().timeIntervalSince1970(), kNoon.timeIntervalSince1970() - 86400);
    device->look(1, 0);
    ar->drawFrameIfNeeded();
    ar->handleTap({0.9 * w, 300}, 1);
    EXPECT_DOUBLE_EQ(ar->dateOnShow().timeIntervalSince1970(), kNoon.timeIntervalSince1970());
}

TEST_F(SunMoonView, LandscapeRightReadsTheScreensYAxis) {
    if (DevicePlatform::supportsLandscape()) GTEST_SKIP() << "the interface turns on this profile";
    device->setAttitude(0, 0, 80);  // landscape right
    open(V::create(sunMoonPlace(47.37, 8.54), 0, kNoon));
    EXPECT_TRUE(ar->isHorizontalDrag({3, 40}));
    EXPECT_FLOAT_EQ(ar->getTranslation({3, 40}, true), -40);
    EXPECT_FLOAT_EQ(ar->getTranslation({3, 40}, false), 3);
}

TEST_F(SunMoonView, CalibrationTurnsMovesTheHorizonAndRestoresTheView) {
    skyvelaUserDefaults().setBool(false, "ar_show_calibration_help");
    open(V::create(sunMoonPlace(47.37, 8.54), 1, kNoon));
    ar->setIsCalibrating(true);
    EXPECT_TRUE(ar->drawBothBodies());
    EXPECT_TRUE(ar->calibrationTabBar());
    ASSERT_TRUE(ar->warningView());
    EXPECT_GE(ar->warningView()->frame().size.height, ar->warningView()->minHeight() - 1e-9);
    EXPECT_LE(ar->warningView()->frame().origin.y + ar->warningView()->frame().size.height,
              ar->calibrationTabBar()->frame().origin.y + 1e-9);
    ar->processDragTouch(0, false);  // the first movement fixes the axis: vertical
    ar->processDragTouch(200, false);
    EXPECT_EQ(ar->offsetModelViewMatrixTranslation, 18);
    EXPECT_EQ(skyvelaUserDefaults().floatForKey("ar_vertical_calibration"), 18.0f);
    ar->processDragTouch(50, true);  // across the fixed axis: nothing
    EXPECT_EQ(ar->offsetModelViewMatrixAngle, 0);
    struct Case { double degrees; const char* shown; };
    for (const Case& c : {Case{370, "10.0"}, Case{-370, "-10.0"}}) {
        ar->offsetModelViewMatrixAngle = c.degrees * M_PI / 180;
        EXPECT_NE(ar->calibrationText().find(c.shown), std::string::npos) << ar->calibrationText();
    }
    // Escape takes Done, the calibration's way back while the bar's buttons are put away.
    window.runFor(0.1);
    ASSERT_EQ(platform::escapeControl(window.window()), ar->calibrationTabBar()->items().at(1).get());
    // Done (here by Escape) restores the date on show and the one-body view.
    ASSERT_TRUE(platform::performEscape(window.window()));
    window.runFor(0.1);
    EXPECT_FALSE(ar->drawBothBodies());
    EXPECT_DOUBLE_EQ(ar->dateOnShow().timeIntervalSince1970(), kNoon.timeIntervalSince1970());
    EXPECT_FALSE(ar->calibrationTabBar());
    // Reset drops both offsets and stores 0.
    ar->setIsCalibrating(true);
    auto bar = ar->calibrationTabBar();
    ar->tabBarDidSelectItem(*bar, *bar->items().at(0));
    EXPECT_EQ(ar->offsetModelViewMatrixTranslation, 0);
    EXPECT_EQ(ar->offsetModelViewMatrixAngle, 0);
    EXPECT_EQ(skyvelaUserDefaults().floatForKey("ar_vertical_calibration"), 0.0f);
    EXPECT_FALSE(ar->calibrationLabel());
}

// Where the grid's north point stands, read back from the picture as a true azimuth: with the
// device level and facing magnetic north, the grid's N lies at true north with azimuths from
// true north and at magnetic north (the centre of the picture) with azimuths from magnetic north,
// east or west of true north alike; the night views draw their horizon marks the same way.
TEST_F(SunMoonView, TheGridsNorthStandsAtTheNorthTheAzimuthsAreReadFrom) {
    struct Place {
        const char* name;
        double lat, lon;
        int declinationSign;
    };
    const Place places[] = {{"Sydney", -33.87, 151.21, 1}, {"New York", 40.71, -74.01, -1}};
    const platform::Date june(1748779200.0 - 978307200.0);  // 2025-06-01 12:00 UTC
    for (bool night : {false, true})
        for (bool magnetic : {false, true})
            for (const Place& p : places) {
                SCOPED_TRACE(std::string(p.name) + (magnetic ? ", magnetic north" : ", true north") +
                             (night ? ", night view" : ", sun and moon view"));
                if (magnetic) skyvelaUserDefaults().setInteger(1, "global_azimuths_north");
                else skyvelaUserDefaults().removeObjectForKey("global_azimuths_north");
                device->setAttitude(0, 0, 0);
                if (night) ar = NightARViewController::create(sunMoonPlace(p.lat, p.lon), june);
                else ar = V::createWithBothBodies(sunMoonPlace(p.lat, p.lon), june);
                ar->loadViewIfNeeded();
                ar->metalView()->setContentScale(1);
                platform::TestWindow shown(platform::DeviceProfile::phonePortrait());
                shown.show(platform::NavigationController::create(ar));
                shown.runFor(0.1);
                ar->drawFrameIfNeeded();
                ASSERT_GT(ar->framesDrawn(), 0u);
                const double declination = ar->magneticDeclination;
                EXPECT_GT(declination * p.declinationSign, 5);
                const platform::Vector4 c = ar->metalProjectionMatrix * (ar->gridModelViewMatrix() * platform::Vector4{100, 0, 0, 1});
                ASSERT_GT(c.w, 0);
                const platform::Size s = ar->metalView()->bounds().size;
                const platform::Point north{(c.x / c.w + 1) / 2 * s.width, (1 - c.y / c.w) / 2 * s.height};
                const auto seen = ar->convertPointToPolar(north);
                const double expected = magnetic ? std::fmod(declination + 360, 360) : 0;
                EXPECT_NEAR(std::remainder(seen.azimuth - expected, 360), 0, 0.01);
                EXPECT_NEAR(seen.elevation, 0, 0.01);
                if (magnetic) {
                    EXPECT_NEAR(north.x, s.width / 2, 0.5);
                }
                skyvelaUserDefaults().removeObjectForKey("global_azimuths_north");
            }
}
