#include "map/MapView.h"

#include <gtest/gtest.h>

#include "core/geo/SkyvelaUserDefaults.h"
#include "map/tiles/OSMTileOverlay.h"
#include "map/tiles/TileImageCache.h"
#include "MapTestSupport.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"

using namespace skyvela;
using platform::LocationCoordinate2D;

namespace {

class Recorder : public MapViewDelegate {
public:
    int will = 0, did = 0, willProvider = 0, didProvider = 0, added = 0, infoAsked = 0, tags = 0, failures = 0;
    bool implementsInfo = true;
    void regionWillChangeAnimated(MapView&, bool) override { ++will; }
    void regionDidChangeAnimated(MapView&, bool) override { ++did; }
    void mapViewDidFailLoadingMap(MapView&, const platform::Error&) override { ++failures; }
    void mapViewDidChangeProvider() override { ++didProvider; }
    void mapViewWillChangeProvider() override { ++willProvider; }
    std::optional<std::shared_ptr<MapMarkerInfo>> mapMarkerInfo(const std::any& data) override {
        if (!implementsInfo) return std::nullopt;
        ++infoAsked;
        return MapMarkerInfo::create("id", "", std::string("sub"), nullptr, std::any(42));
    }
    bool didTapOnMarkerWithTag(const std::any&) override { ++tags; return true; }
    void mapViewDidAdd(MapView&, const std::vector<std::shared_ptr<MapAnnotation>>& a) override {
        added += static_cast<int>(a.size());
    }
};

struct Identity {
    const char* name;
    MapType type;
};
const Identity kIdentities[] = {{"identity0", MapType::appleStandard}, {"identity1", MapType::googleStandard}};

// A map of the given type inserted into a window's view.
struct Fixture {
    platform::TestWindow window{platform::DeviceProfile::phonePortrait()};
    std::shared_ptr<platform::View> host = platform::View::create({0, 0, 390, 844});
    std::shared_ptr<MapView> map;
    std::shared_ptr<Recorder> rec = std::make_shared<Recorder>();
    explicit Fixture(MapType t, platform::Rect frame = {0, 0, 390, 844}) {
        window.show(host);
        map = MapView::initWithFrame(frame, t);
        map->setDelegate(rec);
        map->insertToView(*host);
    }
};

}  // namespace

TEST(MapTypes, RawValuesNamesAndProviders) {
    EXPECT_FALSE(MapType::fromRaw(10));
    EXPECT_FALSE(MapType::fromRaw(-1));
    EXPECT_FALSE(mapProviderFromRaw(2));
    EXPECT_EQ(MapType(MapType::appleStandard).name(), MapType(MapType::openStreetMap).name());
    EXPECT_EQ(MapType(MapType::googleStandard).name(), "Standard");
    EXPECT_NE(MapType(MapType::appleStandard).fullName(), MapType(MapType::googleStandard).fullName());
    EXPECT_EQ(MapType(MapType::openStreetMap).fullName(), "OpenStreetMap Standard");
    EXPECT_EQ(MapType(MapType::openCycleMap).fullName(), MapType(MapType::openCycleMap).name());
    EXPECT_EQ(MapType(MapType::openCycleMapLandscape).fullName(), MapType(MapType::openCycleMapLandscape).name());
    EXPECT_EQ(MapType(MapType::openCycleMapLandscape).provider(), MapProvider::apple);
    EXPECT_EQ(MapType(MapType::googleStandard).provider(), MapProvider::google);
    for (int raw = 0; raw < 10; ++raw) EXPECT_FALSE(MapType::fromRaw(raw)->name().empty()) << raw;
}

TEST(MapViewIdentities, CameraConversionsAndMeasurements) {
    for (const Identity& id : kIdentities) {
        SCOPED_TRACE(id.name);
        {
            Fixture f(id.type, {0, 0, 0, 0});
            EXPECT_EQ(f.map->zoomLevel(), 1);
            EXPECT_EQ(f.map->convertCoordinateToPointToMapView({46, 7}, *f.map), platform::Point(0, 0));
            EXPECT_TRUE(std::isfinite(f.map->zoomLevelForLongitudeDelta(0)));
        }
        Fixture f(id.type);
        // The centre is clamped, the latitude span ignored, a negative longitude span made positive.
        f.map->setRegion({{95, -200}, {30, -2}});
        EXPECT_GT(f.map->centerCoordinate().latitude, 85);
        EXPECT_NEAR(std::fabs(f.map->centerCoordinate().longitude), 180, 1e-6);
        f.map->setRegion({{46, 7.5}, {50, 2}});
        EXPECT_NEAR(f.map->region().span.longitudeDelta, 2, 1e-6);
        EXPECT_NEAR(f.map->centerCoordinate().longitude, 7.5, 1e-9);
        // Conversions: the centre at the middle, a point east of the view beyond its width.
        platform::Point c = f.map->convertCoordinateToPointToMapView({46, 7.5}, *f.map);
        EXPECT_NEAR(c.x, 195, 1e-6);
        EXPECT_GT(f.map->convertCoordinateToPointToMapView({46, 12}, *f.map).x, 390);
        auto back = f.map->convertPointToCoordinateFromMapView({100, 300}, *f.map);
        platform::Point p = f.map->convertCoordinateToPointToMapView(back, *f.map);
        EXPECT_NEAR(p.x, 100, 1e-6);
        EXPECT_NEAR(p.y, 300, 1e-6);
        EXPECT_EQ(f.map->mapSizeInMetersForRect({10, 10, 0, 0}), platform::Size(0, 0));
        // Half the view's width spans 100 m: the whole view spans 200 m, the centre stays.
        f.map->adjustRegionToFitWithRect({97.5, 300, 195, 100}, 100);
        EXPECT_NEAR(f.map->mapSizeInMetersForRect({0, 422, 390, 1}).width, 200, 1);
        EXPECT_NEAR(f.map->centerCoordinate().longitude, 7.5, 1e-6);
        EXPECT_NEAR(f.map->pixelsPerMeter(), 390 / 200.0, 0.02);
        // Nothing for an empty rect or distance.
        double z = f.map->zoomLevel();
        f.map->adjustRegionToFitWithRect({0, 0, 0, 10}, 100);
        f.map->adjustRegionToFitWithRect({0, 0, 100, 10}, 0);
        EXPECT_EQ(f.map->zoomLevel(), z);
        // Setting a zoom level reads back.
        f.map->setCenterCoordinate({10, 20}, 9.25, false);
        EXPECT_NEAR(f.map->zoomLevel(), 9.25, 1e-6);
    }
}

TEST(MapViewIdentities, RegionReportsDiffer) {
    Fixture a(MapType::appleStandard), g(MapType::googleStandard);
    for (Fixture* f : {&a, &g}) {
        f->map->setCenterCoordinate({46, 7}, 6, false);
        f->rec->will = f->rec->did = 0;
        f->window.pan({300, 400}, {100, 400}, 2.5, 10);
        f->window.runFor(3);
    }
    EXPECT_EQ(a.rec->will, 1);
    EXPECT_EQ(a.rec->did, 1);
    EXPECT_EQ(g.rec->will, 1);
    EXPECT_GT(g.rec->did, 3);  // every frame of the move
}

TEST(MapViewIdentities, SecondIdentityRegionAcrossTheDateLine) {
    auto r = MapView::regionFromBounds({10, -170}, {-10, 170});
    EXPECT_DOUBLE_EQ(r.span.longitudeDelta, 20);
    EXPECT_DOUBLE_EQ(r.center.longitude, 180);
    EXPECT_DOUBLE_EQ(r.span.latitudeDelta, 20);
}

TEST(MapViewIdentities, RotationCorrectsTheZoomOfTheFirstIdentity) {
    Fixture f(MapType::appleStandard);
    f.map->setCenterCoordinate({46, 7}, 8, false);
    double z = f.map->zoomLevel();
    f.map->setHeading(90, false);
    EXPECT_NEAR(f.map->getMapRotation(), 90, 1e-9);
    // The region's span is the rotated view's height; W · D / H gives back the zoom.
    double d = f.map->region().span.longitudeDelta;
    EXPECT_NEAR(f.map->zoomLevelForLongitudeDelta(390 * d / 844), z, 1e-6);
    EXPECT_NEAR(f.map->zoomLevel(), z, 1e-6);
}

TEST(MapViewIdentities, TypeChangesAcrossIdentitiesRebuildTheInnerView) {
    Fixture f(MapType::openCycleMap);
    f.map->setCenterCoordinate({46, 7}, 8, false);
    f.map->setHeading(30, false);
    // Held, so the new inner view cannot take the old one's address.
    const std::shared_ptr<platform::MapEngineView> before = f.map->innerMapViewShared();
    f.map->setMapType(MapType::googleSatellite);
    EXPECT_EQ(f.rec->willProvider, 1);
    EXPECT_EQ(f.rec->didProvider, 1);
    EXPECT_NE(f.map->innerMapViewShared(), before);
    EXPECT_EQ(f.map->innerMapView()->superview(), f.host.get());
    EXPECT_NEAR(f.map->centerCoordinate().latitude, 46, 1e-6);
    EXPECT_NEAR(f.map->zoomLevel(), 8, 1e-5);
    EXPECT_NEAR(f.map->heading(), 30, 1e-9);
    f.map->setMapType(MapType::googleHybrid);
    f.map->setMapType(MapType::googleStandard);
    Fixture g(MapType::appleStandard);
    g.map->setMapType(MapType::appleHybrid);
    EXPECT_EQ(g.rec->willProvider + g.rec->didProvider, 0);
    EXPECT_EQ(f.rec->willProvider, 1);
    // Identity 1 returns map rects as given; identity 0 grows them to the view's shape.
    platform::MapRect r{{1000, 1000}, {500, 100}};
    EXPECT_EQ(f.map->mapRectThatFits(r, {}), r);
    platform::MapRect fitted = g.map->mapRectThatFits(r, {});
    EXPECT_NEAR(fitted.size.height / fitted.size.width, 844.0 / 390, 1e-9);
    // Tilt by code; the second identity levels it again.
    f.map->setViewingAngle(40);
    f.map->setCanTiltMap(true);
    EXPECT_EQ(f.map->viewingAngle(), 0);
    g.map->setViewingAngle(40);
    g.map->setCanTiltMap(true);
    EXPECT_EQ(g.map->viewingAngle(), 40);
}

TEST(MapViewIdentities, MarkersShowAsEachIdentityDoes) {
    for (const Identity& id : kIdentities) {
        SCOPED_TRACE(id.name);
        Fixture f(id.type);
        f.map->setCenterCoordinate({46, 7}, 8, false);
        auto m = f.map->createMarkerWithCoordinate({46, 7}, "Peak", std::nullopt);
        bool second = id.type.provider() == MapProvider::google;
        EXPECT_EQ(f.map->isMarkerShown(*m), second);
        f.map->addMarkers({m});
        EXPECT_TRUE(f.map->isMarkerShown(*m));
        EXPECT_EQ(f.rec->added, 1);
        // Identity 0: the callout's button reports the answer's tag; identity 1: a tap on the
        // marker's info window reports its user data.
        f.map->selectMarker(m);
        f.window.runUntilIdle();
        if (second) {
            auto* window = f.map->innerMapView()->customCalloutView();
            ASSERT_TRUE(window);
            EXPECT_LE(window->frame().width(), 300);
            f.window.tap(*window);
            f.window.runFor(0.5);
        } else {
            auto* callout = f.map->innerMapView()->calloutView();
            ASSERT_FALSE(callout->isHidden());
            f.window.tap(*callout->detailButton());
        }
        EXPECT_EQ(f.rec->tags, 1);
        f.map->removeMarkers({m});
        EXPECT_FALSE(f.map->isMarkerShown(*m));
    }
    // A delegate without marker looks: the default pin.
    Fixture f(MapType::appleStandard);
    f.rec->implementsInfo = false;
    auto m = f.map->createMarkerWithCoordinate({46, 7}, "Plain", std::nullopt);
    f.map->addMarkers({m});
    EXPECT_TRUE(f.map->isMarkerShown(*m));
    EXPECT_EQ(f.map->innerMapView()->viewForAnnotation(m.get())->reuseIdentifier(), "map.defaultPin");
}

TEST(MapViewIdentities, ScreensOwnGesturesWorkAlongsideTheMaps) {
    for (const Identity& id : kIdentities) {
        SCOPED_TRACE(id.name);
        Fixture f(id.type);
        int pressed = 0;
        platform::Point where;
        auto press = platform::LongPressGestureRecognizer::create([&](platform::GestureRecognizer& g) {
            if (g.state() == platform::GestureState::Began) {
                ++pressed;
                where = MapView::locationInMapView(g, *f.map);
            }
        });
        f.map->addGestureRecognizer(press);
        f.window.longPress({120, 300});
        EXPECT_EQ(pressed, 1);
        EXPECT_NEAR(where.x, 120, 1e-9);
        // cleanMap takes the screen's recognizers away and keeps the map's own.
        f.map->cleanMap();
        for (auto& g : f.map->innerMapView()->gestureRecognizers()) EXPECT_EQ(g->name.rfind("map.", 0), 0u);
        f.window.pan({300, 400}, {100, 400}, 2.5, 10);
        EXPECT_NE(f.map->centerCoordinate().longitude, 0);
    }
}

TEST(MapViewProjections, CheckBoundsAndInfoWindow) {
    EXPECT_EQ(MapView::checkCoordinatesBounds({89, 200}).latitude, 84);
    EXPECT_EQ(MapView::checkCoordinatesBounds({-89, 0}).latitude, -84);
    EXPECT_EQ(MapView::checkCoordinatesBounds({10, 200}).longitude, 200);
    auto w = MarkerInfoWindow::create();
    w->titleLabel()->setText(std::string(200, 'W'));
    w->snippetLabel()->setText("");
    w->fitToContent();
    EXPECT_LE(w->frame().width(), 300);
    EXPECT_TRUE(w->snippetLabel()->isHidden());
    EXPECT_EQ(w->titleLabel()->frame().height(), w->contentView()->bounds().height());
    w->titleLabel()->setText("Hi");
    w->snippetLabel()->setText("there");
    w->fitToContent();
    EXPECT_LT(w->frame().width(), 100);
    EXPECT_FALSE(w->snippetLabel()->isHidden());
}
