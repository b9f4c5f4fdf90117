// The night sky: the equatorial grid, labels, the Milky Way band, the turning star field, the tint
// behind the sky, and how the sky stands over a place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ar/ARCameraPreviewView.h"
#include "ar/NightARViewController.h"
#include "ar/StarFieldView.h"
#include "core/geo/ColorConstants.h"
#include "platform/sensors/MotionSource.h"
#include "platform/ui/MainClock.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"
#include "ui/UIColor.h"

using namespace skyvela;
using platform::Matrix4;
using platform::Vector4;

namespace {

struct NightScriptedDevice {
    std::shared_ptr<platform::SimulatedMotionSource> source = platform::SimulatedMotionSource::create();
    NightScriptedDevice() { platform::MotionSource::setShared(source); }
    ~NightScriptedDevice() { platform::MotionSource::setShared(nullptr); }
};

platform::Location nightPlace(double lat, double lon) {
    platform::Location l;
    l.coordinate = {lat, lon};
    l.horizontalAccuracy = 10;
    return l;
}

// Right ascension and declination (degrees) of a direction of the equatorial model frame.
std::pair<double, double> raDec(const Vector4& v) {
    const double l = std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z);
    double ra = std::atan2(-v.z, v.x) * 180 / M_PI;
    if (ra < 0) ra += 360;
    return {ra, std::asin(v.y / l) * 180 / M_PI};
}

// Azimuth and elevation (degrees) of a direction of the horizontal frame.
std::pair<double, double> azEl(const Vector4& v) {
    const double l = std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z);
    double az = std::atan2(v.z, v.x) * 180 / M_PI;
    if (az < 0) az += 360;
    return {az, std::asin(v.y / l) * 180 / M_PI};
}

const platform::Date kNightAugust(776725200);  // 2025-08-12 21:00 UTC

}  // namespace

class NightSky : public ::testing::Test {
protected:
    NightScriptedDevice device;
    std::unique_ptr<platform::TestWindow> window;
    // `opening` seconds of the loop's clock pass between making the view and showing it.
    std::shared_ptr<NightARViewController> open(std::optional<platform::Location> where, std::optional<platform::Date> date,
                                                double opening = 0) {
        device.source->setAttitude(180, 30, 0);
        // The view loads on the screen it is shown on, as in the application (a window of an
        // earlier case may have left the screen at another shape).
        window.reset();
        window = std::make_unique<platform::TestWindow>(platform::DeviceProfile::phonePortrait());
        auto ar = NightARViewController::create(std::move(where), date);
        if (opening > 0) platform::main_clock::runFor(opening);
        ar->loadViewIfNeeded();
        ar->metalView()->setContentScale(1);
        window->show(platform::NavigationController::create(ar));
        window->runFor(0.1);
        ar->drawFrameIfNeeded();
        return ar;
    }
};

TEST_F(NightSky, GridLinesWidthsAndTheirEnds) {
    auto ar = open(nightPlace(46, 8), kNightAugust);
    const auto& counts = ar->gridLineVertexCounts();
    const auto& widths = ar->gridLineWidths();
    ASSERT_EQ(counts.size(), 17u + 12u);
    const float f = ar->correctionFactor;
    for (int i = 0; i < 17; ++i) {
        const int dec = -80 + 10 * i;
        EXPECT_EQ(counts[static_cast<std::size_t>(i)], 90);
        EXPECT_FLOAT_EQ(widths[static_cast<std::size_t>(i)], (dec == 0 ? 0.55f : dec % 30 == 0 ? 0.3f : 0.2f) * f) << dec;
    }
    for (int i = 17; i < 29; ++i) {
        EXPECT_EQ(counts[static_cast<std::size_t>(i)], 23);
        EXPECT_FLOAT_EQ(widths[static_cast<std::size_t>(i)], 0.1f * f);
    }
    // Nothing of the grid comes nearer the poles than 80° (plus the half-width of a line).
    float top = 0;
    for (const auto& v : ar->equatorialGridData()) top = std::max(top, std::fabs(v.position[1]));
    EXPECT_NEAR(top, 100 * std::sin(80 * M_PI / 180), 0.6f * f);
    std::vector<std::string> names;
    for (const auto& d : ar->renderer().lastFrameDraws()) names.push_back(d.name);
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3),
              (std::vector<std::string>{"Render MilkyWay", "Render Grid", "Render Labels"}));
    // The stars lie over the frame, in a view of their own over the overlay's.
    ASSERT_TRUE(ar->starField());
    EXPECT_EQ(ar->starField()->superview(), ar->metalView().get());
    EXPECT_EQ(ar->starField()->stars().size(), 83u);
    EXPECT_GT(ar->starField()->starsShown(), 0u);
}

TEST_F(NightSky, StarFieldHas83SpritesAndOnlyTheSouthPoleUsesTheLowerHalf) {
    auto ar = open(nightPlace(46, 8), kNightAugust);
    const auto& stars = ar->starsData();
    ASSERT_EQ(stars.size(), 5u + 82 * 6);
    int lower = 0;
    for (std::size_t s = 0; s < 83; ++s) {
        const std::size_t b = s == 0 ? 0 : 5 + 6 * (s - 1) + 1;
        if (stars[b].texCoord[1] < 0.5f) {
            ++lower;
            EXPECT_LT(stars[b].position[1], -99) << s;  // the south celestial pole
        }
    }
    EXPECT_EQ(lower, 1);
    // The same field every time.
    auto again = NightARViewController::create(nightPlace(46, 8), kNightAugust);
    again->createModels();
    for (std::size_t i = 0; i < stars.size(); ++i) ASSERT_EQ(stars[i].position[0], again->starsData()[i].position[0]) << i;
}

TEST_F(NightSky, SouthernLabelsMoveToTheOtherSideAndTurnHalfATurn) {
    auto north = NightARViewController::create(nightPlace(46, 8), kNightAugust);
    auto south = NightARViewController::create(nightPlace(-33, 151), kNightAugust);
    north->createModels();
    south->createModels();
    const auto& n = north->labelsData();
    const auto& s = south->labelsData();
    ASSERT_EQ(n.size(), s.size());
    ASSERT_EQ(n.size(), 5u + 27 * 6);  // 12 hour labels and 16 declination labels
    // The first label (0h at right ascension 0): offsets negated, texture turned.
    const float hq = n[2].position[1] - n[0].position[1];
    EXPECT_NEAR(n[0].position[1], 1, 1e-3);  // -Hq/2 + (Hq/2 + 1)
    EXPECT_NEAR(s[0].position[1], -hq - 1, 1e-3);
    EXPECT_GT(n[0].position[2], 0);
    EXPECT_LT(s[0].position[2], 0);
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(s[static_cast<std::size_t>(k)].texCoord[0], n[static_cast<std::size_t>(3 - k)].texCoord[0]) << k;
        EXPECT_FLOAT_EQ(s[static_cast<std::size_t>(k)].texCoord[1], n[static_cast<std::size_t>(3 - k)].texCoord[1]) << k;
    }
}

TEST(NightSkyTint, FollowsTheSunsElevationAtTheBoundaries) {
    struct Case { double elevation; RGBAColor expected; bool clear; };
    const Case cases[] = {
        {6, ColorConstants::sunPathColorWithAlpha(0.5f), false},
        {0, ColorConstants::goldenHourLayerColorWithAlpha(0.5f), false},
        {-6, ColorConstants::civilTwiligthLayerColorWithAlpha(0.5f), false},
        {-12, ColorConstants::nauticalTwilightLayerColorWithAlpha(0.5f), false},
        {-18, ColorConstants::astronomicalTwilightLayerColorWithAlpha(0.5f), false},
        {-18.01, {}, true},
    };
    for (const Case& c : cases) {
        const platform::Color tint = NightARViewController::tintForSunElevation(c.elevation);
        if (c.clear) {
            EXPECT_EQ(tint.alpha(), 0) << c.elevation;
            continue;
        }
        const platform::Color want = uiColor(c.expected);
        EXPECT_EQ(tint.red(), want.red()) << c.elevation;
        EXPECT_EQ(tint.green(), want.green()) << c.elevation;
        EXPECT_EQ(tint.blue(), want.blue()) << c.elevation;
        EXPECT_EQ(tint.alpha(), want.alpha()) << c.elevation;
    }
}

// The virtual sky under the night views is lit by the sun: day-bright while the sun is up, dark
// at night (at 21:10 in the Alps in December the sun stands 45° below the horizon), with the
// tint of the sun's elevation laid over it.
TEST_F(NightSky, TheVirtualSkyUnderTheNightViewsReachesNight) {
    struct Light { double elevation, atLeast, atMost; };
    for (const Light& c : {Light{10, 1, 1}, Light{6, 1, 1}, Light{-6, 0.4, 0.7}, Light{-18, 0.1, 0.1}, Light{-50, 0.1, 0.1}}) {
        EXPECT_GE(NightARViewController::skyLightForSunElevation(c.elevation), c.atLeast - 1e-9) << c.elevation;
        EXPECT_LE(NightARViewController::skyLightForSunElevation(c.elevation), c.atMost + 1e-9) << c.elevation;
    }
    struct Case { const char* when; platform::Date date; bool night; };
    const Case cases[] = {{"21:10 in December", platform::Date(788040600.0), true},  // 2025-12-21 20:10 UTC
                          {"noon in June", platform::Date(772196400.0), false}};    // 2025-06-21 11:00 UTC
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        auto ar = open(nightPlace(46, 8), c.date);
        ASSERT_GT(ar->framesDrawn(), 0u);
        const auto& r = ar->renderer();
        const std::uint32_t* composed = r.composedPixels();
        ASSERT_TRUE(composed);
        // High in the sky, across the picture (the grid's lines and labels aside: the median).
        const int y = r.drawableHeight() / 6;
        std::vector<double> row;
        for (int x = 0; x < r.drawableWidth(); ++x) {
            const std::uint32_t p = composed[y * r.drawableWidth() + x];
            row.push_back(((p >> 16 & 255) + (p >> 8 & 255) + (p & 255)) / (3 * 255.0));
        }
        std::nth_element(row.begin(), row.begin() + row.size() / 2, row.end());
        const double median = row[row.size() / 2];
        if (c.night) {
            EXPECT_LT(ar->sunElevation(), -40);
            EXPECT_LT(median, 0.1);
        } else {
            EXPECT_GT(ar->sunElevation(), 60);
            EXPECT_GT(median, 0.35);
        }
        EXPECT_EQ(ar->captureView()->skyLight(), NightARViewController::skyLightForSunElevation(ar->sunElevation()));
    }
}

TEST_F(NightSky, TheStarFieldTurnsOnTheLoopClockFromTheFirstFrame) {
    // However long a view takes to open, its first frame shows the same sky, pixel for pixel, and
    // its stars have turned only since that frame (a step or so by now), not while it opened.
    const double sinceTheFirstFrame = 2.5 * NightARViewController::kStarsStepInterval * NightARViewController::kStarsTurnRate;
    auto quick = open(nightPlace(46, 8), kNightAugust);
    ASSERT_GT(quick->framesDrawn(), 0u);
    EXPECT_LT(quick->rightAscensionOffset(), sinceTheFirstFrame);
    const auto& first = quick->renderer();
    const std::vector<std::uint32_t> shown(first.pixels(), first.pixels() + first.drawableWidth() * first.drawableHeight());
    auto slow = open(nightPlace(46, 8), kNightAugust, 7.5);
    ASSERT_GT(slow->framesDrawn(), 0u);
    EXPECT_LT(slow->rightAscensionOffset(), sinceTheFirstFrame);
    const auto& again = slow->renderer();
    ASSERT_EQ(again.drawableWidth() * again.drawableHeight(), static_cast<int>(shown.size()));
    EXPECT_TRUE(std::equal(shown.begin(), shown.end(), again.pixels()));

    // From then on the stars turn by the clock's time, frame or no frame.
    ASSERT_TRUE(slow->lastDrawTime().has_value());
    const double drawn = *slow->lastDrawTime();
    const double before = slow->rightAscensionOffset();
    window->runFor(20);
    slow->setNeedsFrame();
    ASSERT_TRUE(slow->drawFrameIfNeeded());
    const double elapsed = platform::main_clock::now() - drawn;
    EXPECT_GE(elapsed, 20 - 1e-9);  // the clock's seconds, less what its sums round away
    EXPECT_NEAR(std::remainder(slow->rightAscensionOffset() - (before + elapsed * NightARViewController::kStarsTurnRate), 2 * M_PI),
                0, 1e-3);
}

// A view at rest (no new frame of the overlay) turns its stars on in small steps a tenth of a
// second apart, as the clock goes (it jumped by 120° at each 20-second step of the sky before),
// and has the window draw again only where the stars were and are: a small part of the picture.
TEST_F(NightSky, AtRestTheStarsTurnOnInSmallStepsDrawnWhereTheyMove) {
    auto ar = open(nightPlace(46, 8), std::nullopt);
    window->runFor(2);  // at rest: the frame callback has stopped
    ASSERT_TRUE(ar->metalView()->isPaused());
    const auto frames = ar->framesDrawn();
    const platform::Rect picture = ar->metalView()->convertRect(ar->metalView()->bounds(), nullptr);
    double previous = ar->rightAscensionOffset();
    double largest = 0;
    int steps = 0;
    for (int i = 0; i < 40; ++i) {
        window->window().clearNeedsRedraw();
        window->runFor(NightARViewController::kStarsStepInterval);
        const double step = std::remainder(ar->rightAscensionOffset() - previous, 2 * M_PI);
        previous = ar->rightAscensionOffset();
        largest = std::max(largest, step);
        if (step > 0) ++steps;
        ASSERT_TRUE(window->window().redrawBox().has_value()) << "only boxes are drawn again, not the window";
        double area = 0;
        for (const platform::Rect& b : window->window().redrawBoxes()) area += b.size.width * b.size.height;
        EXPECT_LT(area, 0.25 * picture.size.width * picture.size.height) << i;
    }
    EXPECT_EQ(ar->framesDrawn(), frames) << "no new frame of the overlay";
    EXPECT_GE(steps, 38);
    EXPECT_LT(largest, 2.5 * NightARViewController::kStarsStepInterval * NightARViewController::kStarsTurnRate);
    EXPECT_GT(ar->starField()->starsShown(), 0u);
    // Paused (the application not in front), the stars stop with the rest.
    ar->willResignActive();
    const double paused = ar->rightAscensionOffset();
    window->runFor(1);
    EXPECT_EQ(ar->rightAscensionOffset(), paused);
    ar->didBecomeActive();
}

TEST_F(NightSky, APauseTurnsTheStarsOnAndTimeChangesRefreshTheHourAngle) {
    auto ar = open(nightPlace(46, 8), kNightAugust);
    const double before = ar->rightAscensionOffset();
    ar->setLastDrawTime(platform::main_clock::now() - 95);
    ar->setNeedsFrame();
    ar->drawFrameIfNeeded();
    const double expected = std::fmod(before + 95 * 2 * M_PI / 60, 2 * M_PI);
    EXPECT_NEAR(ar->rightAscensionOffset(), expected, 0.01);

    // A fixed date keeps its hour angle through a significant time change; the present follows.
    ar->refreshLocalHourAngle(ar->location(), kNightAugust.dateByAddingTimeInterval(3600));
    const float moved = ar->lha();
    ar->didSignificantTimeChange();
    EXPECT_EQ(ar->lha(), moved);
    auto live = NightARViewController::create(nightPlace(46, 8), std::nullopt);
    live->refreshLocalHourAngle(live->location(), kNightAugust);
    const float old = live->lha();
    live->didSignificantTimeChange();
    EXPECT_NE(live->lha(), old);

    // A place given later turns the sky for it.
    auto placeless = NightARViewController::create(std::nullopt, kNightAugust);
    const float atZero = placeless->lha();
    placeless->setLocation(nightPlace(46, 90));
    EXPECT_NEAR(std::remainder(atZero - placeless->lha(), 2 * M_PI), 90 * M_PI / 180, 1e-3);
}

TEST(NightSkyBand, CentreLineCrossesTheGalacticCentreAndItsPoleStandsRight) {
    const Matrix4 m = NightARViewController::milkyWayMatrix();
    struct Case { Vector4 v; double ra, dec; };
    for (const Case& c : {Case{{1, 0, 0, 0}, 266.40, -28.94}, Case{{0, 0, 1, 0}, 315.21, 49.98},
                          Case{{-1, 0, 0, 0}, 86.40, 28.94}, Case{{0, -1, 0, 0}, 191.38, 25.05}}) {
        const auto [ra, dec] = raDec(m * c.v);
        EXPECT_NEAR(ra, c.ra, 0.02) << c.ra;
        EXPECT_NEAR(dec, c.dec, 0.02) << c.ra;
    }
    auto ar = NightARViewController::create(std::nullopt, kNightAugust);
    ar->createModels();
    const auto& band = ar->milkyWayData();
    ASSERT_EQ(band.size(), 182u);
    EXPECT_FLOAT_EQ(band[0].texCoord[0], 0);
    EXPECT_FLOAT_EQ(band[181].texCoord[0], 1);
    EXPECT_FLOAT_EQ(band[0].texCoord[1], 0);
    EXPECT_FLOAT_EQ(band[1].texCoord[1], 1);
}

TEST_F(NightSky, ThePointAtTheLocalSiderealTimeOnTheEquatorStandsSouth) {
    auto ar = open(nightPlace(46, 8), kNightAugust);
    const double lst = M_PI - ar->lha();
    const Vector4 p{static_cast<float>(100 * std::cos(lst)), 0, static_cast<float>(-100 * std::sin(lst)), 0};
    Matrix4 inverse;
    ASSERT_TRUE(ar->metalModelViewMatrix.invert(inverse));
    const auto [az, el] = azEl(inverse * (ar->equatorialModelViewMatrix() * p));
    EXPECT_NEAR(az, 180, 0.01);
    EXPECT_NEAR(el, 44, 0.01);
    const auto [paz, pel] = azEl(inverse * (ar->equatorialModelViewMatrix() * Vector4{0, 1, 0, 0}));
    EXPECT_NEAR(pel, 46, 0.01);
    EXPECT_NEAR(std::remainder(paz, 360.0), 0, 0.01);
}
