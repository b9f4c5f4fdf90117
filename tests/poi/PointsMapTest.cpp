// The points map: the catalogue and the user's points on it, a missing static store, sheets from
// markers and the add button, following edits, regions and the kept state.
#include <cmath>
#include <fstream>

#include "core/geo/SkyvelaUserDefaults.h"
#include "PoiTestSupport.h"
#include "poi/POIsMapViewController.h"
#include "poi/PoiSheetViewController.h"
#include "shell/AbstractPoi.h"
#include "shell/CustomPoi.h"
#include "shell/Poi.h"

using namespace skyvela;
using namespace skyvela::poitest;

namespace {

struct MapScreen {
    Store& store;
    platform::TestWindow w{platform::DeviceProfile::phonePortrait()};
    std::shared_ptr<POIsMapViewController> map = POIsMapViewController::create();
    std::shared_ptr<platform::NavigationController> nav;
    explicit MapScreen(Store& s, const std::string& staticPath = {}) : store(s) {
        auto& d = skyvelaUserDefaults();
        d.setDouble(46.0, kUserDefaultsPoisMapLat);
        d.setDouble(8.0, kUserDefaultsPoisMapLng);
        d.setDouble(2.0, kUserDefaultsPoisMapLatDelta);
        d.setDouble(2.0, kUserDefaultsPoisMapLngDelta);
        map->setManagedObjectContexts(s.pair());
        if (!staticPath.empty()) map->setStaticStorePath(staticPath);
        nav = platform::NavigationController::create(map);
        w.show(nav);
        w.settle();
        w.runFor(0.2);  // the points load 0.1 s after the map appeared
    }
    // Shows a small region around a place, so its points are single markers.
    void lookAt(double lat, double lon, double span = 0.02) {
        map->mapView()->setRegion({{lat, lon}, {span, span}}, false);
        map->pinsManager()->regionDidChangeAnimated(*map->mapView(), false);
        w.runFor(0.5);
    }
    std::shared_ptr<PoiSheetViewController> sheet() { return std::dynamic_pointer_cast<PoiSheetViewController>(nav->topViewController()); }
};

}  // namespace

TEST(PointsMap, LoadsTheCatalogueAndTheUserPoints) {
    Store s;
    s.point("My hut", 46.0, 8.0, 0);
    s.save();
    MapScreen m(s);
    ASSERT_TRUE(m.map->pinsManager());
    EXPECT_FALSE(m.map->spinner()->isAnimating());
    EXPECT_EQ(m.map->pinsManager()->kdTree().nodeCount(), 2 * (2453u + 1) - 1) << "every shipped point and the user's";
    EXPECT_EQ(m.map->pinsManager()->categoriesImages().size(), 5u);
    m.lookAt(46.0, 8.0);
    const auto id = PoiIdentifier(s.user->fetch<CustomPoi>(CustomPoi::fetchRequest()).front()->objectID());
    EXPECT_TRUE(m.map->pinsManager()->annotationWithIdentifier(id));
}

TEST(PointsMap, AMissingStaticStoreIsNeitherMadeNorFatal) {
    Store s;
    s.point("My hut", 46.0, 8.0, 0);
    s.save();
    const auto missing = s.dir / "missing" / "SkyvelaStatic.sqlite";
    std::filesystem::create_directories(missing.parent_path());
    MapScreen m(s, missing.string());
    ASSERT_TRUE(m.map->pinsManager());
    EXPECT_EQ(m.map->pinsManager()->kdTree().nodeCount(), 1u) << "the user's point alone";
    EXPECT_TRUE(m.map->pinsManager()->categoriesImages().empty());
    EXPECT_FALSE(std::filesystem::exists(missing)) << "opening read-only never creates the file";

    // A file that is not a store: the statements fail and the user's points still show.
    std::ofstream(missing) << "not a database";
    MapScreen broken(s, missing.string());
    ASSERT_TRUE(broken.map->pinsManager());
    EXPECT_EQ(broken.map->pinsManager()->kdTree().nodeCount(), 1u);
}

TEST(PointsMap, ATapOpensTheSheetAndClustersDoNothing) {
    Store s;
    MapScreen m(s);
    m.map->didTapOnMarker(std::any(PoiIdentifier(std::int32_t{301})));
    m.w.settle();
    auto sheet = m.sheet();
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(sheet->poi()->isUserDefined());
    EXPECT_EQ(sheet->poi()->name().value_or(""), "Matterhorn");
    m.nav->popViewController(false);
    m.w.settle();
    // A cluster's record (the second identity hands records over) opens nothing.
    m.lookAt(46, 8, 20);
    for (auto& marker : m.map->pinsManager()->visibleAnnotations()) {
        auto record = KTPinsManager::pinDataForAnnotation(marker.get());
        if (record->node()->isLeaf()) continue;
        m.map->didTapOnMarker(std::any(record));
        break;
    }
    m.w.settle();
    EXPECT_EQ(m.nav->topViewController(), m.map);
}

TEST(PointsMap, NotesOnlyEditRefreshesTheMarkerAndAMoveReloads) {
    Store s;
    s.point("Lonely hut", 30.0, -40.0, 1);  // far from every shipped point
    s.save();
    MapScreen m(s);
    m.lookAt(30.0, -40.0);
    const auto id = PoiIdentifier(s.user->fetch<CustomPoi>(CustomPoi::fetchRequest()).front()->objectID());
    auto marker = m.map->pinsManager()->annotationWithIdentifier(id);
    ASSERT_TRUE(marker);

    m.map->didTapOnMarker(std::any(id));
    m.w.settle();
    auto sheet = m.sheet();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(sheet->poi()->category()) << "the category is found by its number";
    auto point = sheet->poi()->customPoi();
    point->setNotes("Water at the spring");
    point->setName("Lonely hut (open)");
    sheet->saveData();
    EXPECT_FALSE(m.map->shouldReloadPointsWhenAppears());
    auto leaf = std::dynamic_pointer_cast<KTPinsManagerAnnotationLeaf>(KTPinsManager::pinDataForAnnotation(marker.get()));
    EXPECT_EQ(leaf->name, "Lonely hut (open)");
    EXPECT_EQ(s.stored().front()->notes().value_or(""), "Water at the spring");

    point->setLatitude(30.5);
    sheet->saveData();
    EXPECT_TRUE(m.map->shouldReloadPointsWhenAppears());
    m.nav->popViewController(false);
    m.w.settle();
    m.w.runFor(0.2);
    EXPECT_FALSE(m.map->shouldReloadPointsWhenAppears());
    m.lookAt(30.5, -40.0);
    EXPECT_TRUE(m.map->pinsManager()->annotationWithIdentifier(id)) << "the rebuilt markers show it at its new place";
}

TEST(PointsMap, AddButtonStartsANewPointWithoutPosition) {
    Store s;
    MapScreen m(s);
    skyvelaUserDefaults().setDouble(12.0, kUserDefaultsPoisMapPOILat);
    m.map->addNewPoint();
    m.w.settle();
    auto sheet = m.sheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->viewState(), SheetViewController::Creating);
    EXPECT_DOUBLE_EQ(sheet->poi()->latitude(), -180) << "the map's own state reset the carried position first";
    EXPECT_DOUBLE_EQ(skyvelaUserDefaults().doubleForKey(kUserDefaultsPoisMapPOILng), -180);
}

TEST(PointsMap, RegionsAndKeptState) {
    const struct { double lat; } cases[] = {{0}, {46}, {-60}};
    for (const auto& c : cases) {
        const auto r = POIsMapViewController::regionForCircle({c.lat, 10}, 1000);
        EXPECT_NEAR(r.span.latitudeDelta * 6378137.0 * M_PI / 180, 1000, 1e-6) << c.lat;
        EXPECT_NEAR(r.span.longitudeDelta * 6378137.0 * M_PI / 180 * std::cos(c.lat * M_PI / 180), 1000, 1e-6) << c.lat;
    }
    Store s;
    auto& d = skyvelaUserDefaults();
    {
        MapScreen m(s);
        d.setDouble(45.5, kUserDefaultsPoisMapPOILat);
        d.setDouble(6.5, kUserDefaultsPoisMapPOILng);
        m.map->mapView()->setRegion({{47, 9}, {1, 1}}, false);
        m.nav->pushViewController(platform::ViewController::create(), false);  // the map leaves the screen
        m.w.settle();
        EXPECT_DOUBLE_EQ(d.doubleForKey(kUserDefaultsPoisMapPOILat), -180);
        EXPECT_DOUBLE_EQ(d.doubleForKey(kUserDefaultsPoisMapPOILng), -180);
        EXPECT_NEAR(d.doubleForKey(kUserDefaultsPoisMapLat), 47, 0.01);
    }
    // A stored centre that is not a number: the built-in centre.
    d.setDouble(std::nan(""), kUserDefaultsPoisMapLat);
    auto map = POIsMapViewController::create();
    EXPECT_EQ(map->getMapBounds().center, POIsMapViewController::kDefaultCenter);
}
