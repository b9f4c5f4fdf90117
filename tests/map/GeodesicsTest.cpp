#include <gtest/gtest.h>

#include "map/MapView.h"
#include "map/render/GeodesicCurveDrawer.h"
#include "map/render/GeodesicCurveMapManager.h"
#include "map/render/MapManager.h"
#include "map/render/TiltedMapProjection.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/TestWindow.h"

using namespace skyvela;

TEST(TiltedProjection, WorkedPoints) {
    TiltedMapProjection p;
    p.rebuild(60, 0);
    auto a = p.project3DPointWithX(0, -100, 0);
    EXPECT_NEAR(a.x, 0, 1e-4);
    EXPECT_NEAR(a.y, -50, 1e-3);
    auto b = p.project3DPointWithX(0, 0, 100);
    EXPECT_NEAR(b.y, -86.6, 0.01);
    for (double t : {0.0, 30.0, 70.0}) {
        p.rebuild(t, 90);
        auto e = p.project3DPointWithX(100, 0, 0);
        EXPECT_NEAR(e.x, 0, 1e-3);
        EXPECT_NEAR(e.y, -100 * std::cos(t * M_PI / 180), 1e-3);
    }
    auto bc = platform::BitmapContext::create({10, 10});
    p.add3DCircumferenceInContext(*bc, 5);
    EXPECT_FALSE(bc->isPathEmpty());
}

namespace {
struct Listener : GeodesicCurveMapManagerListener {
    int calls = 0;
    void recalculateGeodesicLines() override { ++calls; }
};
}  // namespace

TEST(GeodesicBands, ZoomBandsAndSampling) {
    struct Case { double zoom; long length, step; };
    for (Case c : {Case{4.4, 5000000, 125000}, Case{4.6, 3000000, 75000}, Case{8.2, 1000000, 25000},
                   Case{9.6, 500000, 5000}}) {
        GeodesicCurveMapManager m;
        m.updateForZoom(c.zoom, false);
        EXPECT_EQ(m.geodesicLineLength(), c.length) << c.zoom;
        EXPECT_EQ(m.geodesicLineSegmentLength(), c.step) << c.zoom;
    }
    GeodesicCurveMapManager m;
    auto l = std::make_shared<Listener>();
    m.setDelegate(l);
    m.updateForZoom(0.2, false);  // first move at zoom 0, flat: nothing changes
    EXPECT_EQ(m.geodesicLineLength(), 1000000);
    EXPECT_EQ(l->calls, 0);
    m.updateForZoom(12, false);
    m.updateForZoom(12, true);  // tilting keeps the length but tells the listener
    EXPECT_EQ(l->calls, 2);
    EXPECT_EQ(m.geodesicLineLength(), 500000);
    GeodesicPositions out;
    auto shortLine = m.geoide().DirectLine(46, 7, 30, 1500);
    m.calculatePositionsForLine(&shortLine, out);
    EXPECT_EQ(out.size(), 31u);
    auto longLine = m.geodesicLineFrom({46, 7}, 30);
    m.calculatePositionsForLine(&longLine, out);
    EXPECT_EQ(out.size(), 141u);  // 41 fine samples up to 2 km, then 100 of 5 km
    m.updateForZoom(12, false);
    m.calculatePositionsForLine(&longLine, out);
    EXPECT_EQ(out.size(), 101u);
    auto between = m.geodesicLineFrom(platform::LocationCoordinate2D{46, 7}, platform::LocationCoordinate2D{47, 8});
    EXPECT_NEAR(between.Distance(), platform::metersBetweenCoordinates({46, 7}, {47, 8}), 1e-6);
    m.calculatePositionsForLine(nullptr, out);  // a missing line leaves the list
    EXPECT_EQ(out.size(), 101u);
}

TEST(GeodesicDrawing, JumpsAndClipping) {
    // A 300 → −900 segment at zoom 10 crosses the view: skipped.
    EXPECT_TRUE(GeodesicCurveDrawer::segmentJumps({300, 100}, {-900, 100}, 10));
    EXPECT_FALSE(GeodesicCurveDrawer::segmentJumps({300, 100}, {-900, 100}, 14));
    EXPECT_FALSE(GeodesicCurveDrawer::segmentJumps({300, 100}, {-900, 100}, 12));
    EXPECT_TRUE(GeodesicCurveDrawer::segmentMeetsFrame({-10, 5}, {10, 5}, 100, 100));
    EXPECT_FALSE(GeodesicCurveDrawer::segmentMeetsFrame({-10, -5}, {-1, -50}, 100, 100));

    platform::TestWindow w(platform::DeviceProfile::phonePortrait());
    auto host = platform::View::create({0, 0, 390, 844});
    w.show(host);
    auto map = MapView::initWithFrame({0, 0, 390, 844}, MapType::appleStandard);
    map->insertToView(*host);
    map->setCenterCoordinate({0, 179.5}, 10, false);
    auto bc = platform::BitmapContext::create({390, 844});
    // Across the date line the line stays on screen in one piece; a line beyond the view is not drawn.
    GeodesicPositions across{{0, 179.4}, {0, 179.9}, {0, -179.9}};
    GeodesicCurveDrawer::drawLineWithGeodeticCurveWithContext(*bc, across, *map, platform::Color::redColor(), 4, 0, 10,
                                                              false, 390, 844, true);
    EXPECT_GT(bc->colorAt({195, 422}).alpha(), 0.5);
    auto bc2 = platform::BitmapContext::create({390, 844});
    GeodesicPositions sector1{{0, 179.5}, {0.3, 179.8}}, sector2{{0, 179.5}, {-0.3, 179.8}};
    GeodesicCurveDrawer::drawSectorWithContext(*bc2, sector1, sector2, *map, platform::Color::blueColor());
    auto mid = map->convertCoordinateToPointToMapView({0, 179.7}, *map);
    EXPECT_GT(bc2->colorAt(mid).alpha(), 0.5);
}

TEST(MapManagers, GeodesicLinesFollowPinsAndTolerance) {
    auto m = MapWithSecondaryPinManager::create();
    SVObserver o;
    o.setCoordinate({46, 7});
    auto keep = m->getObserver();
    m->setObserver(o);
    EXPECT_EQ(m->getObserver(), keep);
    EXPECT_EQ(keep->coordinate(), o.coordinate());
    m->setDrawGeodesicLines(true);
    ASSERT_TRUE(m->getBlackPinLinePositions());
    Obstacle b;
    b.setCoordinate({46.5, 7.5});
    b.setIsVisible(true);
    m->setObstacle(b);
    m->setCurrentAzimuth(2);
    m->setAzimuthTolerance(5);
    ASSERT_TRUE(m->firstSideLine());
    EXPECT_NEAR(m->firstSideLine()->Azimuth(), -3, 1e-9);
    EXPECT_NEAR(m->secondSideLine()->Azimuth(), 7, 1e-9);
    EXPECT_FALSE(m->getBlackPinLinePositions()->empty());
    EXPECT_FALSE(m->getAzimuthToleranceFirstSideLinePositions()->empty());
    // Hidden black pin and a new zoom band: the samples go.
    m->getObstacle()->setIsVisible(false);
    m->getGeodesicCurveMapManager()->updateForZoom(12, false);
    EXPECT_TRUE(m->getBlackPinLinePositions()->empty());
    EXPECT_TRUE(m->getAzimuthToleranceFirstSideLinePositions()->empty());
    m->setDrawGeodesicLines(false);
    EXPECT_FALSE(m->getBlackPinLinePositions());
}

TEST(TiltedProjection, LinesUpWithTheTiltedMap) {
    platform::TestWindow w(platform::DeviceProfile::phonePortrait());
    auto host = platform::View::create({0, 0, 390, 844});
    w.show(host);
    auto map = MapView::initWithFrame({0, 0, 390, 844}, MapType::appleStandard);
    map->insertToView(*host);
    map->setCenterCoordinate({46, 7}, 12, false);
    map->setHeading(30, false);
    map->setViewingAngle(50);
    TiltedMapProjection p;
    p.rebuild(map->viewingAngle(), static_cast<float>(map->heading()));
    p.centerPoint = map->convertCoordinateToPointToMapView({46, 7}, *map);
    // A figure point 150 points east and 80 south of the observer (north-up figure coordinates)
    // lands where the map shows that place.
    platform::MapViewport vp = map->innerMapView()->viewport();
    platform::MapPoint o = platform::mapPointForCoordinate({46, 7});
    platform::MapPoint q{o.x + 150 / vp.scale(), o.y + 80 / vp.scale()};
    platform::Point onMap = map->convertCoordinateToPointToMapView(platform::coordinateForMapPoint(q), *map);
    platform::Point fig = p.project3DPointWithX(150, 80, 0);
    EXPECT_NEAR(p.centerPoint.x + fig.x, onMap.x, 0.01);
    EXPECT_NEAR(p.centerPoint.y + fig.y, onMap.y, 0.01);
}
