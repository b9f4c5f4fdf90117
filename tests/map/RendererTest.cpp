// The planner overlay over a map, checked with a recording context and pixel probes: which
// figures appear, in which colour, alpha, width and dash, and the light layer's regions.
#include <cmath>

#include "core/geo/ColorConstants.h"
#include "map/MapView.h"
#include "map/planner/MapRendererView.h"
#include "platform/graphics/RecordingGraphicsContext.h"
#include "platform/ui/TestWindow.h"
#include "FixturePlanner.h"

using namespace skyvela;
using platform::RecordedPaint;
using maptest::FixturePlanner;

namespace {

// A phone-sized map with the planner overlay above it, centred on the observer at 46, 7. The
// renderer is not put into the view tree; tests set its state and call draw themselves. The
// defaults leave the sun as the one visible body, without rise or set, so that a test can count
// paints exactly.
struct Scene {
    Scene() : w(platform::DeviceProfile::phonePortrait()) {
        host = platform::View::create({0, 0, 390, 844});
        w.show(host);
        map = MapView::initWithFrame({0, 0, 390, 844}, MapType::appleStandard);
        map->insertToView(*host);
        map->setCenterCoordinate({46, 7}, 8, false);
        renderer = MapRendererView::initWithFrame({0, 0, 390, 844}, map);
        // Straight lines by default; tests about point lists switch geodesic lines on.
        renderer->setDrawGeodesicLines(false);
        planner = FixturePlanner::create();
        renderer->setMapManager(planner);
        renderer->setCenterLocation({46, 7});
        renderer->setObstaclePinLocation({46.2, 7.3});
        // An azimuth of -1 means there is no such event, so no rise or set lines are drawn.
        renderer->setSunRiseAzimuth(-1, -1, -1, -1);
        // Only the sun by default.
        planner->settings->moonLayer()->setIsVisible(false);
        planner->settings->milkyWayLayer()->setIsVisible(false);
        planner->settings->meteorShowerLayer()->setIsVisible(false);
    }
    // Draws into a new recording context on each call and returns the paints in the order they
    // were made. Nothing carries over from an earlier call except what the renderer and planner
    // hold.
    std::vector<RecordedPaint> draw() {
        auto ctx = platform::RecordingGraphicsContext::create({390, 844});
        renderer->draw(*ctx, renderer->bounds());
        return ctx->paints();
    }
    // Declared first, so the window exists before the constructor body shows the host in it, and
    // it is destroyed after the other members.
    platform::TestWindow w;
    std::shared_ptr<platform::View> host;
    std::shared_ptr<MapView> map;
    std::shared_ptr<MapRendererView> renderer;
    std::shared_ptr<FixturePlanner> planner;
};

// Line width tells the figures apart: 4 for the line to a body's current position, 8 for rise and
// set lines, 2 for light rays, body paths and the pin line. The order of drawing is kept.
std::vector<RecordedPaint> strokesOfWidth(const std::vector<RecordedPaint>& all, double width) {
    std::vector<RecordedPaint> out;
    for (const auto& p : all)
        if (p.kind == RecordedPaint::Kind::Stroke && p.lineWidth == width) out.push_back(p);
    return out;
}

}  // namespace

TEST(Renderer, CurrentSunLineAlphaFollowsElevation) {
    Scene s;
    // Below the horizon the alpha falls as (e + 18) * 0.5 / 18, so -10 gives 0.222. At -18 the
    // line is still recorded with alpha 0; at -18.5 it is left out.
    struct Case { float elevation; bool drawn; double alpha; } cases[] = {
        {10, true, 0.5}, {-10, true, 8 * 0.5 / 18}, {-18, true, 0}, {-18.5f, false, 0}};
    for (const auto& c : cases) {
        s.renderer->setSunPositionAzimuth(250, c.elevation, -1, 0);
        auto lines = strokesOfWidth(s.draw(), 4);
        // An assertion, since the first line is read right after it.
        ASSERT_EQ(lines.size(), c.drawn ? 1u : 0u) << c.elevation;
        // Without rise and set the sun falls back to its set colour.
        if (c.drawn) { EXPECT_NEAR(lines[0].color.alpha(), c.alpha, 1e-3) << c.elevation; }
    }
    // Mode 1: the marker raised by elevation carries alpha (e + 18) / 18.
    s.planner->settings->sunLayer()->setMode(PlannerBodyLayerMode(1));
    s.renderer->setSunPositionAzimuth(250, -10, -1, 0);
    // The count makes sure a marker was found at all; with none, the check inside the loop would
    // not run and the test would pass.
    int markers = 0;
    for (const auto& p : s.draw())
        if (p.kind == RecordedPaint::Kind::Fill && std::abs(p.bounds.size.width - 14) < 0.01) {
            ++markers;
            // 8 / 18 = 0.444, twice the alpha of the line at the same elevation.
            EXPECT_NEAR(p.color.alpha(), 8.0 / 18, 1e-3);
        }
    EXPECT_EQ(markers, 1);
}

TEST(Renderer, MoonBelowSixDegreesHasNoLine) {
    Scene s;
    s.planner->settings->sunLayer()->setIsVisible(false);
    s.planner->settings->moonLayer()->setIsVisible(true);
    // The sun gets no azimuth and its layer is off, so a stroke of width 4 can come from the moon
    // alone.
    s.renderer->setSunPositionAzimuth(-1, 0, 100, -6.5f);
    EXPECT_TRUE(strokesOfWidth(s.draw(), 4).empty());
    s.renderer->setSunPositionAzimuth(-1, 0, 100, -3);
    EXPECT_EQ(strokesOfWidth(s.draw(), 4).size(), 1u);
}

TEST(Renderer, ObstacleDashUsesTheAngleBetweenDirections) {
    Scene s;
    s.renderer->setObstaclePinVisible(true);
    // The expected lengths grow by 1.2 for a degree of separation: 4.4 at 2 degrees, 5.6 at 3.
    // Across north the plain difference of 359 and 1 is 358, so the angle has to be taken the
    // short way round.
    struct Case { float bearing, pinElevation, azimuth, elevation, dash; } cases[] = {
        {250, 20, 253, 10, 5.6f},   // 3 degrees off, lower than the pin
        {250, 5, 253, 10, 0},       // higher than the pin
        {250, 20, 256, 10, 0},      // 6 degrees off
        {359, 20, 1, 10, 4.4f},     // across north: 2 degrees apart
        {1, 20, 359, 10, 4.4f},
        {-1, 20, 250, 10, 0},       // no bearing
    };
    for (const auto& c : cases)
        EXPECT_NEAR(s.renderer->dashLengthForObstacleWithBearing(c.bearing, c.pinElevation, c.azimuth, c.elevation),
                    c.dash, 1e-4)
            << c.bearing << " " << c.azimuth;
    s.renderer->setObstaclePinVisible(false);
    // The same angles gave 5.6 in the first case; with the pin hidden there is no dash.
    EXPECT_EQ(s.renderer->dashLengthForObstacleWithBearing(250, 20, 253, 10), 0);
    // Drawn: the current line carries [5.6, 10].
    s.renderer->setObstaclePinVisible(true);
    // The same figures as the first case, now given through the setters, so that draw has to work
    // out the dash from its own state.
    s.renderer->setObstacleBearing(250);
    s.renderer->setObstacleElevation(20);
    s.renderer->setSunPositionAzimuth(253, 10, -1, 0);
    auto lines = strokesOfWidth(s.draw(), 4);
    ASSERT_EQ(lines.size(), 1u);
    // The pattern is a dash followed by a gap. An undashed line would have an empty list, so the
    // size is asserted before the first entry is read.
    ASSERT_EQ(lines[0].dash.size(), 2u);
    EXPECT_NEAR(lines[0].dash[0], 5.6, 1e-4);
}

TEST(Renderer, HideLinesLeavesLightLayerAndPinLine) {
    Scene s;
    s.renderer->setSunPositionAzimuth(250, -3, -1, 0);
    s.renderer->setObstaclePinVisible(true);
    s.renderer->setHideLines(true);
    // A turned map at zoom 10 gets one plain fill in place of the twilight bands, which keeps the
    // expected count at two.
    s.map->setHeading(30, false);
    s.map->setCenterCoordinate({46, 7}, 10, false);
    s.renderer->setTwilightLayerEnabled(true);
    auto paints = s.draw();
    // The exact count also shows that the sun's line is gone, although the sun at -3 degrees would
    // have one. The light layer comes first, so the pin line lies on top of it.
    ASSERT_EQ(paints.size(), 2u);
    EXPECT_EQ(paints[0].kind, RecordedPaint::Kind::Fill);  // the simple light layer
    EXPECT_EQ(paints[1].kind, RecordedPaint::Kind::Stroke);
    EXPECT_EQ(paints[1].dash, (std::vector<double>{1, 4}));
}

TEST(Renderer, PinLineStraightInDroneModeAndEmptyListsDrawNothing) {
    Scene s;
    // Geodesic drawing is switched on in both the renderer and the planner, so that the planner's
    // sun line list is what the renderer goes by.
    s.renderer->setDrawGeodesicLines(true);
    s.planner->setDrawGeodesicLines(true);
    s.renderer->setObstaclePinVisible(true);
    s.renderer->setSunPositionAzimuth(250, 10, -1, 0);
    s.planner->sunLine = GeodesicPositions{};  // an empty list: no line in its place
    s.planner->drone = true;
    auto paints = s.draw();
    // One paint in total: the empty list gives neither a geodesic sun line nor a straight one
    // instead. The dash and width below identify the paint as the pin line.
    ASSERT_EQ(paints.size(), 1u);
    EXPECT_EQ(paints[0].dash, (std::vector<double>{1, 4}));
    EXPECT_EQ(paints[0].lineWidth, 2);
}

TEST(Renderer, ToleranceZeroDrawsOnlyThePinLine) {
    Scene s;
    auto m = MapWithSecondaryPinManager::create();
    // Replaces the scene's planner, and with it the layer settings made in the scene's
    // constructor. The pin line appears here without setObstaclePinVisible having been called.
    s.renderer->setMapManager(m);
    m->setAzimuthTolerance(0);
    auto paints = s.draw();
    ASSERT_EQ(paints.size(), 1u);
    EXPECT_EQ(paints[0].kind, RecordedPaint::Kind::Stroke);
    m->setAzimuthTolerance(5);
    paints = s.draw();
    // A tolerance of 5 adds a filled area, painted first so that the pin line stays visible over
    // it.
    ASSERT_EQ(paints.size(), 2u);
    EXPECT_EQ(paints[0].kind, RecordedPaint::Kind::Fill);
}

TEST(Renderer, PolarDayHasNoRiseSetLines) {
    Scene s;
    s.planner->settings->moonLayer()->setIsVisible(true);
    s.renderer->setSunRiseAzimuth(-1, -1, -1, -1);
    s.renderer->setSunPositionAzimuth(180, 20, 90, 20);
    auto paints = s.draw();
    EXPECT_TRUE(strokesOfWidth(paints, 8).empty());
    auto lines = strokesOfWidth(paints, 4);
    // The sun's line is drawn before the moon's, and the colour checks rely on that order. Without
    // rise and set azimuths the sun takes its set colour and the moon its rise colour.
    ASSERT_EQ(lines.size(), 2u);
    const auto sunSet = ColorConstants::sunSetLineColor(), moonRise = ColorConstants::moonRiseLineColor();
    EXPECT_NEAR(lines[0].color.red(), sunSet.red, 1e-6);
    EXPECT_NEAR(lines[1].color.green(), moonRise.green, 1e-6);
    // With rise and set: two rise/set lines each.
    s.renderer->setSunRiseAzimuth(60, 300, 80, 280);
    EXPECT_EQ(strokesOfWidth(s.draw(), 8).size(), 4u);
}

TEST(Renderer, LightRaysThroughTheObserver) {
    Scene s;
    s.planner->settings->sunLayer()->setMode(PlannerBodyLayerMode(2));
    s.renderer->setSunPositionAzimuth(90, 10, -1, 0);
    for (bool big : {false, true}) {
        // The override is static and so outlives this scene; it is put back to nullopt at the end
        // of the test.
        MapRendererView::setBigScreenOverride(big);
        auto rays = strokesOfWidth(s.draw(), 2);
        ASSERT_GE(rays.size(), 3u);
        // Azimuth 90 on a north-up map: horizontal rays; the middle one through the observer.
        std::vector<double> ys;
        // The rays are horizontal, so the y of the first point stands for the whole ray. Sorting
        // then makes neighbours comparable whatever order they were drawn in.
        for (const auto& r : rays) ys.push_back(r.first.y);
        std::sort(ys.begin(), ys.end());
        const double c = s.renderer->centerPoint.y;
        EXPECT_NEAR(ys[1] - ys[0], big ? 46 : 26, 1e-6);
        bool through = false;
        // The spacing alone would allow the whole set to be shifted; one ray has to pass through
        // the observer's own y.
        for (double y : ys) through = through || std::abs(y - c) < 1e-6;
        EXPECT_TRUE(through);
    }
    MapRendererView::setBigScreenOverride(std::nullopt);
}

TEST(Renderer, MilkyWayAndMeteorAlphas) {
    Scene s;
    // The sun's elevation counts even with no azimuth. The three values fit (-6 - e) / 12: 0.5 at
    // -12 and 0 at -6, while -20 would give 1.17 and is held at 1.
    s.renderer->setSunPositionAzimuth(-1, -12, -1, 0);
    EXPECT_NEAR(s.renderer->milkyWayAlpha(), 0.5, 1e-6);
    s.renderer->setSunPositionAzimuth(-1, -6, -1, 0);
    EXPECT_NEAR(s.renderer->milkyWayAlpha(), 0, 1e-6);
    s.renderer->setSunPositionAzimuth(-1, -20, -1, 0);
    EXPECT_EQ(s.renderer->milkyWayAlpha(), 1);
    // The meteor radiant's line at -12: alpha 12/18.
    s.planner->settings->sunLayer()->setIsVisible(false);
    s.planner->settings->meteorShowerLayer()->setIsVisible(true);
    s.planner->radiant = MeteorRadiantPosition{45, 30};
    s.renderer->setSunPositionAzimuth(-1, -12, -1, 0);
    auto lines = strokesOfWidth(s.draw(), 4);
    // The radiant's line takes its alpha from the sun's depth, not from its own elevation of 30:
    // 12 / 18 at -12.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(lines[0].color.alpha(), 0.667, 1e-3);
    // A radiant below the horizon draws only its path.
    s.planner->radiant = MeteorRadiantPosition{45, -3};
    EXPECT_TRUE(strokesOfWidth(s.draw(), 4).empty());
}

TEST(Renderer, BreakPathSplitsTheStroke) {
    Scene s;
    std::vector<BodyPathItem> items;
    for (int i = 0; i < 6; ++i) {
        BodyPathItem it(i * 0.3, 0.2, 0, false);
        it.setBreakPath(i == 3);
        items.push_back(it);
    }
    // drawPath is called without draw, so the grid radius that scales the path is set by hand.
    s.renderer->gridRadius = 200;
    auto ctx = platform::RecordingGraphicsContext::create({390, 844});
    s.renderer->drawPath(*ctx, items, ColorConstants::sunPathColor(), {195, 422}, true);
    auto strokes = strokesOfWidth(ctx->paints(), 2);
    // The break at the fourth item must give two separate strokes of one subpath each, not one
    // stroke holding two subpaths.
    ASSERT_EQ(strokes.size(), 2u);
    EXPECT_EQ(strokes[0].subpaths, 1);
    EXPECT_EQ(strokes[1].subpaths, 1);
}

TEST(LightLayer, SimpleColoursAndChoice) {
    using C = ColorConstants;
    // The limits -6, -12 and -18 belong to the darker band, and 6 already counts as daylight.
    // Golden hour gives way to civil twilight between -0.25 and -0.3.
    struct Case { float e; std::optional<RGBAColor> color; } cases[] = {
        {-0.25f, C::goldenHourLayerColorWithAlpha(0.4f)}, {-0.3f, C::civilTwiligthLayerColorWithAlpha(0.4f)},
        {-6, C::nauticalTwilightLayerColorWithAlpha(0.4f)}, {-12, C::astronomicalTwilightLayerColorWithAlpha(0.4f)},
        {-18, C::nightLayerColorWithAlpha(0.4f)}, {6, std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(MapRendererView::simpleTwilightColor(c.e), c.color) << c.e;

    Scene s;
    s.renderer->setTwilightLayerEnabled(true);
    s.renderer->setSunPositionAzimuth(-1, -3, -1, 0);
    // With the sun's own figures off, a recorded paint can come from the light layer alone; the
    // elevation still picks its colour.
    s.planner->settings->sunLayer()->setIsVisible(false);
    s.map->setHeading(20, false);
    s.map->setCenterCoordinate({46, 7}, 9, false);
    EXPECT_EQ(s.draw().size(), 1u);  // rotated at zoom 9: the simple colour
    s.map->setCenterCoordinate({46, 7}, 7, false);
    auto none = s.draw();
    // Checks the premise: the empty result stands for the low-zoom rule only if the renderer's own
    // zoom is 8 or less.
    ASSERT_LE(s.renderer->mapZoom, 8);
    EXPECT_TRUE(none.empty());  // rotated at zoom 8 or less: none
    s.map->setViewingAngle(30);
    // The map is still turned and still at zoom 7, so it is the tilt that brings the colour back.
    EXPECT_EQ(s.draw().size(), 1u);  // tilted: the simple colour
}

TEST(LightLayer, CrossingsAndOutlines) {
    // T opposite the map centre; the step 179 → -179 crosses 180.
    EXPECT_TRUE(MapRendererView::hasPassedThreshold(180, -179, 179));
    // The arguments are the threshold, the new longitude and the previous one: a step from -9 to
    // -11 passes -10.
    EXPECT_TRUE(MapRendererView::hasPassedThreshold(-10, -11, -9));
    EXPECT_FALSE(MapRendererView::hasPassedThreshold(-10, 20, 10));
    // From -178 to 179 is 3 degrees the short way, through -179. Compared as plain numbers it
    // would look like a step of 357 degrees.
    EXPECT_TRUE(MapRendererView::hasPassedThreshold(-179, 179, -178));

    // Five outlines of 180 points, each point a latitude followed by a longitude, so point i of
    // layer L starts at 2 * (L * 180 + i).
    TerminatorBuffer buf(2 * 5 * 180);
    for (int L = 0; L < 5; ++L)
        for (int i = 0; i < 180; ++i) {
            // Points 84 and 85 lie at -11 and -9. An outline cut at -10 therefore starts at 85,
            // the first point past the crossing.
            const double lon = -179 + i * 2.0;  // never decreasing: open round the pole
            buf[2 * (L * 180 + i)] = 30 + 10 * std::sin(i * 0.1) - L * 5;
            buf[2 * (L * 180 + i) + 1] = L == 2 ? 60 * std::cos(i * 2 * M_PI / 180) : lon;  // layer 2 a loop
        }
    EXPECT_FALSE(MapRendererView::isEllipse(buf.data(), 0));
    // The longitudes of layer 2 run from 60 to -60 and back. That return makes it a closed loop,
    // whatever its latitudes do.
    EXPECT_TRUE(MapRendererView::isEllipse(buf.data(), 2));
    // Centre at 0: T = 180; the open outline starts nowhere (no step crosses 180).
    EXPECT_EQ(MapRendererView::seekStartingIndexForTerminatorLine(buf.data(), 0, 180), 0);
    // Centre at 170: T = -10, crossed between -11 and -9.
    EXPECT_EQ(MapRendererView::seekStartingIndexForTerminatorLine(buf.data(), 0, -10), 85);
}

TEST(LightLayer, BandsOverANorthUpMap) {
    // Five open outlines at 40, 30, 20, 10, 0 degrees north; the south lies in the dark.
    Scene s;
    s.map->setCenterCoordinate({20, 0}, 3, false);
    auto buf = std::make_shared<TerminatorBuffer>(2 * 5 * 180);
    for (int L = 0; L < 5; ++L)
        for (int i = 0; i < 180; ++i) {
            (*buf)[2 * (L * 180 + i)] = 40 - 10 * L;
            (*buf)[2 * (L * 180 + i) + 1] = -179 + i * 2.0;
        }
    s.renderer->setTerminatorLine(buf);
    // With the declination north of the equator, the dark side lies south of the outlines; the
    // opposite sign would call for the opposite side.
    s.renderer->setSunDeclination(10);
    s.renderer->setTwilightLayerEnabled(true);
    s.planner->settings->sunLayer()->setIsVisible(false);
    // This bitmap starts transparent, so the probes read the layer's own colour and alpha with
    // nothing beneath.
    auto bc = platform::BitmapContext::create({390, 844});
    s.renderer->draw(*bc, s.renderer->bounds());
    using C = ColorConstants;
    const auto probe = [&](double lat) {
        return bc->colorAt(s.map->convertCoordinateToPointToView({lat, 0}, s.renderer.get()));
    };
    EXPECT_EQ(probe(45).alpha(), 0);  // daylight above +6
    // Copy blending: each band shows one layer's colour at alpha 0.4, the darkest covering it.
    const std::pair<double, RGBAColor> bands[] = {{35, C::goldenHourLayerColor()}, {25, C::civilTwiligthLayerColor()},
                                                  {15, C::nauticalTwilightLayerColor()},
                                                  {5, C::astronomicalTwilightLayerColor()}, {-5, C::nightLayerColor()}};
    for (const auto& [lat, color] : bands) {
        const auto c = probe(lat);
        // The dark areas overlap towards the south. Blended in turn, two of them would reach 1 -
        // 0.6 * 0.6 = 0.64; replacing one another, they stay at 0.4.
        EXPECT_NEAR(c.alpha(), 0.4, 0.01) << lat;
        EXPECT_NEAR(c.red(), color.red, 0.02) << lat;
        EXPECT_NEAR(c.blue(), color.blue, 0.02) << lat;
    }
    // Over the map (one shared target) the bands lie over it instead of replacing its pixels.
    auto over = platform::BitmapContext::create({390, 844}, 1, true);  // opaque white, like a map
    s.renderer->draw(*over, s.renderer->bounds());
    const auto night = over->colorAt(s.map->convertCoordinateToPointToView({-5, 0}, s.renderer.get()));
    const RGBAColor n = C::nightLayerColor();
    // White keeps a share of 0.6 under the darkest band. If the five overlapping areas were
    // blended one by one, only 0.6 to the fifth power, about 0.08, would remain.
    EXPECT_NEAR(night.red(), 0.6 + 0.4 * n.red, 0.02);
    EXPECT_NEAR(night.blue(), 0.6 + 0.4 * n.blue, 0.02);
    // Without a buffer nothing is drawn.
    s.renderer->setTerminatorLine(nullptr);
    auto bc2 = platform::BitmapContext::create({390, 844});
    s.renderer->draw(*bc2, s.renderer->bounds());
    // The middle of the frame is at 20 degrees north, where the bands lay while there was a
    // buffer.
    EXPECT_EQ(bc2->colorAt({195, 422}).alpha(), 0);
}

TEST(OverlayShadows, ShadowUnderAClipLandsBesideTheLine) {
    // Under a clip away from the origin (and with the shadow limited to the stroke's own area)
    // the shadow still lands beside the line.
    auto bc = platform::BitmapContext::create({200, 200}, 3);
    bc->saveGState();
    bc->clipToRect({10, 80, 180, 40});
    bc->setShadow({3, 3}, 1, platform::Color(0, 0, 0, 0.65));
    bc->setStrokeColor(platform::Color(1, 1, 1, 1));
    bc->setLineWidth(4);
    bc->strokeLine({20, 100}, {180, 100});
    bc->clearShadow();
    bc->restoreGState();
    // The line covers y from 98 to 102 and its shadow, moved down by 3, from 101 to 105 before
    // blurring. At 104 there is shadow but no line, so the pixel has to be dark rather than white.
    EXPECT_GT(bc->colorAt({100, 104}).alpha(), 0.2);
    EXPECT_LT(bc->colorAt({100, 104}).red(), 0.8);
    EXPECT_EQ(bc->colorAt({100, 92}).alpha(), 0);  // nothing above the line
}

TEST(LightLayer, RedrawReusesTheLayerOnlyWhileItsOutlinesStay) {
    // A redraw with nothing changed paints the kept layer: the same pixels as the first drawing.
    // A moved map or a changed buffer (even in place) draws afresh: the same pixels as a renderer
    // that never drew before.
    Scene s;
    s.map->setCenterCoordinate({20, 0}, 3, false);
    auto buf = std::make_shared<TerminatorBuffer>(2 * 5 * 180);
    // Rewrites the shared buffer in place, so the renderer still holds the same pointer. Only a
    // look at the contents can tell it that the outlines moved.
    const auto fill = [&](double shift) {
        for (int L = 0; L < 5; ++L)
            for (int i = 0; i < 180; ++i) {
                (*buf)[2 * (L * 180 + i)] = 40 - 10 * L + shift;
                (*buf)[2 * (L * 180 + i) + 1] = -179 + i * 2.0;
            }
    };
    fill(0);
    s.renderer->setTerminatorLine(buf);
    s.renderer->setSunDeclination(10);
    s.renderer->setTwilightLayerEnabled(true);
    s.planner->settings->sunLayer()->setIsVisible(false);
    const auto pixels = [](MapRendererView& r) {
        auto bc = platform::BitmapContext::create({390, 844}, 2, true);
        r.draw(*bc, r.bounds());
        auto img = bc->makeImage();
        std::vector<platform::Color> out;
        // Every seventh point each way gives 56 by 121 samples, enough to catch a shifted band
        // without comparing whole images.
        for (double y = 1; y < 844; y += 7)
            for (double x = 1; x < 390; x += 7) out.push_back(img->colorAt({x, y}));
        return out;
    };
    // A renderer without history, on the same map, planner and buffer. Its settings must follow
    // those of the scene and this test, or the pixels would differ for reasons unrelated to reuse.
    const auto fresh = [&] {
        auto r = MapRendererView::initWithFrame({0, 0, 390, 844}, s.map);
        r->setDrawGeodesicLines(false);
        r->setMapManager(s.planner);
        r->setCenterLocation({46, 7});
        r->setObstaclePinLocation({46.2, 7.3});
        r->setSunRiseAzimuth(-1, -1, -1, -1);
        r->setTerminatorLine(buf);
        r->setSunDeclination(10);
        r->setTwilightLayerEnabled(true);
        return pixels(*r);
    };
    const auto first = pixels(*s.renderer);
    EXPECT_TRUE(pixels(*s.renderer) == first);
    s.map->setCenterCoordinate({25, 3}, 3, false);
    const auto moved = pixels(*s.renderer);
    // Makes sure the move shows in the samples. Without this, matching a fresh renderer would
    // prove little.
    EXPECT_FALSE(moved == first);
    EXPECT_TRUE(moved == fresh());
    // setTerminatorLine is not called again, and the map stays where it was, so the changed buffer
    // is the sole reason to redraw.
    fill(-3);
    const auto shifted = pixels(*s.renderer);
    EXPECT_FALSE(shifted == moved);
    EXPECT_TRUE(shifted == fresh());
}

TEST(Renderer, RiseLineFollowsItsPointsOnlyAsAGeodesic) {
    // The rise line's point list: drawn along it with geodesic lines on, a straight line along the
    // rise azimuth from the observer otherwise.
    Scene s;
    // Only the sun's rise has an azimuth, so one stroke of width 8 is expected.
    s.renderer->setSunRiseAzimuth(90, -1, -1, -1);
    s.renderer->setSunPositionAzimuth(180, -30, -1, -30);
    s.planner->sunEvent.setRiseLinePositions(
        std::vector<BodyLines::LinePosition>{{46.0, 7.0}, {46.05, 7.1}, {46.1, 7.2}, {46.1, 7.3}});
    const platform::Point observer = s.map->convertCoordinateToPointToView({46, 7}, s.renderer.get());
    // The list ends north of the observer, where a line drawn due east could not end, so the two
    // ways of drawing are easy to tell apart.
    const platform::Point end = s.map->convertCoordinateToPointToView({46.1, 7.3}, s.renderer.get());
    for (bool geodesic : {true, false}) {
        s.renderer->setDrawGeodesicLines(geodesic);
        auto lines = strokesOfWidth(s.draw(), 8);
        ASSERT_EQ(lines.size(), 1u) << geodesic;
        // Either way the line starts at the observer. The tolerance of one point covers both the
        // exact position and one cut to whole points.
        EXPECT_NEAR(lines[0].first.x, std::trunc(observer.x), 1) << geodesic;
        if (geodesic) {
            EXPECT_NEAR(lines[0].last.x, end.x, 0.01);
            EXPECT_NEAR(lines[0].last.y, end.y, 0.01);
        } else {
            EXPECT_NEAR(lines[0].last.x, 390, 1) << "due east to the frame's edge";
            EXPECT_NEAR(lines[0].last.y, std::trunc(observer.y), 1);
        }
    }
}
