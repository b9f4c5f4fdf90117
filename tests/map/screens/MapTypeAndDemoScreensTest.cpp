// The map-type picker and the map demo screen: the stored type, the emptied tile cache, and how
// both look on a phone and a tablet, light and dark.
#include <any>
#include <string>

#include "../MapTestSupport.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/Bundle.h"
#include "map/layers/MapTypeKey.h"
#include "map/render/MapManager.h"
#include "map/screens/MapDemoViewController.h"
#include "map/screens/MapTypeViewController.h"
#include "map/tiles/OSMTileOverlay.h"
#include "map/tiles/TileImageCache.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TestWindow.h"

using namespace skyvela;

// The picker is pushed above an empty root, so a pop can be seen as the stack going from two
// controllers to one. Selection is made by calling the table delegate method directly, and its
// effects are read back from the shared defaults and the shared tile cache.
TEST(MapTypePicker, StoresTheTypeEmptiesTheMemoryCacheAndPops) {
    platform::TestWindow w(platform::DeviceProfile::phonePortrait());
    auto root = platform::ViewController::create();
    auto nav = platform::NavigationController::create(root);
    w.show(nav);
    auto picker = MapTypeViewController::initWithMapType(MapType::googleHybrid);
    nav->pushViewController(picker, false);
    w.settle();
    EXPECT_EQ(MapTypeViewController::typeAt(0, 3).rawValue(), 9);
    // typeAt takes the section first and the row second, while IndexPath::forRow takes the row
    // first. So typeAt(2, 1) and the forRow(1, 2) picked below are the same cell, and its raw
    // value 4 is what the defaults must hold afterwards.
    EXPECT_EQ(MapTypeViewController::typeAt(2, 1).rawValue(), 4);
    auto& cache = TileImageCache::sharedImageCache();
    std::string png = maptest::TileServer::tilePng(1);
    cache.storeImage(platform::Image::fromData(platform::Data(png.begin(), png.end())), {}, TileKey{3, 1, 0, 0}, false);
    // Proves that the image went in; without it the zero count after the pick would show nothing.
    // The count is exact and the cache is shared, so the cache has to be empty when this test
    // starts.
    EXPECT_EQ(cache.memoryCount(), 1u);
    picker->tableViewDidSelectRowAtIndexPath(*picker->tableView(), platform::IndexPath::forRow(1, 2));
    w.settle();
    EXPECT_EQ(skyvelaUserDefaults().integerForKey(kUserDefaultsMapType), 4);
    EXPECT_EQ(cache.memoryCount(), 0u);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST(MapTypePicker, TypesThatCannotShowWhatTheyNameSaySo) {
    ASSERT_TRUE(registerShippedDefaults());
    auto& d = skyvelaUserDefaults();
    // The defaults are shared, so a key left there would make the cycle map cases below come out
    // without a message.
    d.removeObjectForKey(kUserDefaultsTileApiKey);
    // Satellite and hybrid need an imagery source; the cycle maps their server's key. The message
    // names the settings row a person sets it in, never a settings key.
    const auto row = [](const char* key) { return platform::localizedString(key, "Common"); };
    // saysSo is whether a message is expected, and names is the localization key of the row it
    // must mention. The last three types expect no message, so their names stay empty.
    const struct { MapType type; bool saysSo; const char* names; } cases[] = {
        {MapType::appleSatellite, true, "settings_service_imagery_address"},
        {MapType::googleHybrid, true, "settings_service_imagery_address"},
        {MapType::openCycleMap, true, "settings_service_tile_key"},
        {MapType::openCycleMapLandscape, true, "settings_service_tile_key"},
        {MapType::openStreetMap, false, ""},
        {MapType::googleTerrain, false, ""},
        {MapType::appleStandard, false, ""},
    };
    for (const auto& c : cases) {
        const auto message = MapTypeViewController::missingSourceMessage(c.type);
        // A mismatch does not end the loop, so the remaining types are still tried and the raw
        // value tells which one failed. The check of message below keeps an absent one from being
        // dereferenced.
        EXPECT_EQ(message.has_value(), c.saysSo) << c.type.rawValue();
        if (message) {
            EXPECT_NE(message->find(row("settings_services")), std::string::npos) << *message;
            EXPECT_NE(message->find(row(c.names)), std::string::npos) << *message;
            EXPECT_EQ(message->find("map_tiles_"), std::string::npos) << *message;
        }
    }
    // The reverse case: with an imagery template and a tile key stored, the same two types that
    // gave a message above must give none.
    d.setObject(std::string("https://imagery.example/{z}/{x}/{y}.jpg"), tileTemplateKey(1));
    d.setObject(std::string("k3y"), kUserDefaultsTileApiKey);
    EXPECT_FALSE(MapTypeViewController::missingSourceMessage(MapType::appleSatellite));
    EXPECT_FALSE(MapTypeViewController::missingSourceMessage(MapType::openCycleMap));
    // The satellite pick below expects an alert, so the imagery source has to be gone again before
    // it.
    d.removeObjectForKey(tileTemplateKey(1));
    d.removeObjectForKey(kUserDefaultsTileApiKey);

    // Picked, such a type says so in an alert; one that can show its map does not.
    platform::TestWindow w(platform::DeviceProfile::phonePortrait());
    auto picker = MapTypeViewController::initWithMapType(MapType::googleStandard);
    auto nav = platform::NavigationController::create(picker);
    w.show(nav);
    w.settle();
    picker->tableViewDidSelectRowAtIndexPath(*picker->tableView(), platform::IndexPath::forRow(1, 0));  // satellite
    w.settle();
    // The cast gives null both when nothing is presented and when the presented controller is not
    // an alert, so the assertion covers both before the message is read.
    auto alert = std::dynamic_pointer_cast<platform::AlertController>(nav->presentedViewController());
    ASSERT_TRUE(alert);
    const std::string text = alert->message().value_or("");
    EXPECT_NE(text.find(platform::localizedString("settings_service_imagery_address", "Common")), std::string::npos) << text;
    // The alert informs but does not refuse: satellite, raw value 7, is stored all the same.
    EXPECT_EQ(skyvelaUserDefaults().integerForKey(kUserDefaultsMapType), 7);
    EXPECT_TRUE(w.renderToPng(maptest::shotPath("picker-satellite-alert.png")));
    // The first alert has to be gone before the next pick, or the final check would find it and
    // take it for a new one.
    nav->dismissViewController(false);
    w.settle();
    picker->tableViewDidSelectRowAtIndexPath(*picker->tableView(), platform::IndexPath::forRow(0, 2));  // OpenStreetMap
    w.settle();
    EXPECT_FALSE(nav->presentedViewController());
}

// The two text lookups check the content; the pictures are checked only for having been written.
// Light and dark have their own file names, so the second round does not overwrite the first.
TEST(MapTypePicker, LooksRight) {
    for (bool dark : {false, true}) {
        platform::TestWindow w(platform::DeviceProfile::phonePortrait());
        w.window().setOverrideUserInterfaceStyle(dark ? platform::UserInterfaceStyle::Dark : platform::UserInterfaceStyle::Light);
        auto nav = platform::NavigationController::create(MapTypeViewController::initWithMapType(MapType::openCycleMap));
        w.show(nav);
        w.settle();
        EXPECT_TRUE(w.findViewWithText("OpenStreetMap"));
        EXPECT_TRUE(w.findViewWithText("Terrain"));
        EXPECT_TRUE(w.renderToPng(maptest::shotPath(dark ? "picker-dark.png" : "picker.png")));
    }
}

// Two devices in two styles make four rounds with two pictures each, named from the round: the
// dark tablet writes demo-tablet-dark.png and demo-tablet-dark-type7.png.
TEST(MapDemoScreen, ShowsTheMapWithMarkersOverlaysAndLocation) {
    struct Shape { const char* name; platform::DeviceProfile profile; };
    for (const Shape& s : {Shape{"phone", platform::DeviceProfile::phonePortrait()},
                           Shape{"tablet", platform::DeviceProfile::tabletPortrait()}}) {
        for (bool dark : {false, true}) {
            platform::TestWindow w(s.profile);
            w.window().setOverrideUserInterfaceStyle(dark ? platform::UserInterfaceStyle::Dark
                                                          : platform::UserInterfaceStyle::Light);
            // Other tests store their picked type in the same defaults, so the type is set before
            // the screen is created and each round starts alike.
            skyvelaUserDefaults().setInteger(0, kUserDefaultsMapType);
            auto screen = MapDemoViewController::create();
            auto nav = platform::NavigationController::create(screen);
            w.show(nav);
            w.settle();
            ASSERT_TRUE(screen->mapView());
            EXPECT_EQ(screen->mapView()->innerMapView()->annotations().size(), 3u);
            EXPECT_TRUE(w.findViewWithText("Matterhorn"));  // the first marker's callout
            // The location dot at its place.
            platform::Point dot = screen->mapView()->convertCoordinateToPointToView({46.62, 8.6}, nullptr);
            platform::Color c = w.colorAt(dot);
            // Bounds instead of an exact colour leave room for blending. White or light grey has
            // enough blue but fails on red, so a bare background of that kind does not pass for
            // the dot.
            EXPECT_GT(c.blue(), 0.8);
            EXPECT_LT(c.red(), 0.2);
            std::string name = std::string("demo-") + s.name + (dark ? "-dark" : "") + ".png";
            EXPECT_TRUE(w.renderToPng(maptest::shotPath(name)));
            // Picking another identity rebuilds the map with its content.
            screen->tableViewDidSelectValue(*platform::TableView::create(), std::any(7L));
            EXPECT_EQ(screen->mapView()->currentMapProvider(), MapProvider::google);
            // The inner map is fetched anew through the screen, since a pointer kept from before
            // the rebuild might refer to the old one. The count must again be three: no marker
            // lost, none added twice.
            EXPECT_EQ(screen->mapView()->innerMapView()->annotations().size(), 3u);
            w.runUntilIdle();
            EXPECT_TRUE(w.renderToPng(maptest::shotPath(std::string("demo-") + s.name + (dark ? "-dark" : "") + "-type7.png")));
        }
    }
}

// The observer's pins and the planner's drawing lie over the map, and the chosen marker's bubble
// over them: wherever the bubble is, a finger (and the eye) finds the bubble, not a pin.
TEST(MapDemoScreen, TheMarkersBubbleLiesAbovePinsAndDrawing) {
    // The factory is static, so it is set before any screen is created and holds for both
    // profiles. It ignores the coordinate and hands out a new manager at each call.
    MapDemoViewController::setOverlayModelFactory([](platform::LocationCoordinate2D) { return MapManager::create(); });
    for (const auto& profile : {platform::DeviceProfile::phonePortrait(), platform::DeviceProfile::phoneLandscape()}) {
        platform::TestWindow w(profile);
        skyvelaUserDefaults().setInteger(0, kUserDefaultsMapType);
        auto screen = MapDemoViewController::create();
        w.show(platform::NavigationController::create(screen));
        w.settle();
        ASSERT_TRUE(screen->observerPin() && screen->overlay());
        const auto* bubble = screen->mapView()->innerMapView()->calloutView();
        ASSERT_TRUE(bubble && w.isVisible(*bubble)) << profile.name;
        // Bubble and pin are both converted with a null target, which puts them in one coordinate
        // space; only then can they be intersected, and the points hit-tested in the window.
        const platform::Rect f = bubble->convertRect(bubble->bounds(), nullptr);
        // On the phone the observer's pin stands by the Matterhorn, where its bubble shows.
        const platform::Rect pin = screen->observerPin()->convertRect(screen->observerPin()->bounds(), nullptr);
        // In portrait the overlap is required, because the hit test proves little about the order
        // if no pin lies under the bubble. In landscape the two need not meet.
        if (!profile.landscape) {
            EXPECT_TRUE(f.intersects(pin));
        }
        int behind = 0;
        // Both factors run through 0.1, 0.3, 0.5, 0.7 and 0.9, giving 25 points. For a bubble 200
        // wide starting at x = 40, the columns are at 60, 100, 140, 180 and 220, clear of the
        // edges.
        for (double u = 0.1; u < 1; u += 0.2)
            for (double v = 0.1; v < 1; v += 0.2) {
                const platform::Point p{f.minX() + u * f.width(), f.minY() + v * f.height()};
                auto top = w.window().hitTest(p, nullptr);
                // A hit may land on a view inside the bubble, so descendants count as the bubble
                // too. No hit at all counts as behind.
                if (!top || !(top.get() == bubble || top->isDescendantOf(bubble))) ++behind;
            }
        EXPECT_EQ(behind, 0) << profile.name;
        // A new identity keeps the bubble over the pins.
        screen->tableViewDidSelectValue(*platform::TableView::create(), std::any(7L));
        w.settle();
        auto* inner = screen->mapView()->innerMapView();
        // After the change the bubble may be absent or hidden, and then nothing is checked; if it
        // shows, it must sit inside the screen's callout layer.
        if (auto* again = inner->calloutView(); again && !again->isHidden()) {
            EXPECT_TRUE(again->isDescendantOf(screen->calloutLayer())) << profile.name;
        }
    }
    // The static factory outlives the screens, so it is emptied here to keep it from reaching
    // tests that run later.
    MapDemoViewController::setOverlayModelFactory({});
}
