#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>

#include "core/geo/SkyvelaUserDefaults.h"
#include "map/MapView.h"
#include "map/tiles/OSMTileOverlay.h"
#include "map/tiles/OSMTileOverlayView.h"
#include "map/tiles/TileImageCache.h"
#include "MapTestSupport.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Label.h"
#include "platform/ui/TestWindow.h"

using namespace skyvela;

namespace {

std::string freshDir(const std::string& name) {
    auto p = std::filesystem::path(SKYVELA_TEST_TMP_DIR) / name;
    std::filesystem::remove_all(p);
    return p.string();
}

// Runs the main loop until `done` holds (downloads finish on other threads).
bool waitFor(const std::function<bool()>& done) { return platform::RunLoop::main().runUntil(done, 10); }

struct Online {
    explicit Online(bool on) { OSMTileOverlayView::setNetworkAvailableProvider([this] { return online; }); online = on; }
    ~Online() { OSMTileOverlayView::setNetworkAvailableProvider({}); }
    bool online = true;
};

std::shared_ptr<OSMTileOverlay> source(const std::string& tpl, int id = 3) {
    return OSMTileOverlay::create(id, tpl, "© test", "", 19);
}

}  // namespace

TEST(TileArithmetic, ZoomLevelsAndRanges) {
    EXPECT_EQ(OSMTileOverlayView::zoomScaleToZoomLevel(1.0 / 1048576), 0);
    EXPECT_EQ(OSMTileOverlayView::zoomScaleToZoomLevel(1e-12), 0);  // never negative
    EXPECT_EQ(OSMTileOverlayView::zoomScaleToZoomLevel(0), 0);
    EXPECT_EQ(OSMTileOverlayView::zoomScaleToZoomLevel(2), 21);
    auto r = OSMTileOverlayView::adjustedMapRect({{0, 0}, {1024, 1024}}, 2);
    EXPECT_EQ(r.z, 19);
    EXPECT_EQ(r.overZoom, 4);
    EXPECT_EQ(r.tileSize, 1024);
    EXPECT_EQ(r.maxX, 2);  // floor(1024 · 2 / 4 / 256)
    // Past the world's edge: clamped to the last tile.
    auto e = OSMTileOverlayView::adjustedMapRect({{-1e6, -5}, {platform::kMapWorldSize * 3, 10}}, 1.0 / 65536);
    EXPECT_EQ(e.z, 4);
    EXPECT_EQ(e.minX, 0);
    EXPECT_EQ(e.maxX, 15);
    // Cycle and landscape tiles of the same place are different entries.
    EXPECT_NE((TileKey{4, 3, 1, 2}).toString(), (TileKey{5, 3, 1, 2}).toString());
    EXPECT_EQ((TileKey{3, 5, 17, 11}).toString(), "x=17&y=11&z=5&id=3");
}

TEST(TileSources, TemplatesKeysAndRefusals) {
    platform::Error error;
    EXPECT_FALSE(OSMTileOverlay::create(4, "http://t.example/{z}/{x}/{y}.png?apikey={apikey}", "", "secret", 19, &error));
    EXPECT_EQ(error.code, OSMTileOverlay::kErrorKeyNeedsHttps);
    error = {};
    // Without the user's key a keyed source is simply not used.
    EXPECT_FALSE(OSMTileOverlay::create(4, "https://t.example/{z}/{x}/{y}.png?apikey={apikey}", "", "", 19, &error));
    EXPECT_EQ(error.code, 0);
    EXPECT_FALSE(OSMTileOverlay::create(4, "file:///etc/{z}{x}{y}", "", "", 19, &error));
    EXPECT_EQ(error.code, OSMTileOverlay::kErrorBadTemplate);
    auto o = OSMTileOverlay::create(4, "https://t.example/cycle/{z}/{x}/{y}.png?apikey={apikey}", "© c", "secret");
    ASSERT_TRUE(o);
    EXPECT_EQ(o->urlForPointWithX(3, 4, 5), "https://t.example/cycle/5/3/4.png?apikey=secret");
    EXPECT_EQ(o->redactedUrlForPointWithX(3, 4, 5).find("secret"), std::string::npos);
    // The shipped defaults: OpenStreetMap over https, keyed sources waiting for a key.
    ASSERT_TRUE(registerShippedDefaults());
    auto osm = OSMTileOverlay::initWithMapType(0);
    ASSERT_TRUE(osm);
    EXPECT_EQ(osm->urlForPointWithX(1, 2, 3).rfind("https://", 0), 0u);
    EXPECT_EQ(osm->legalText(), "© OpenStreetMap contributors");
    EXPECT_FALSE(OSMTileOverlay::initWithMapType(1));
    EXPECT_TRUE(OSMTileOverlay::forMapType(MapType::googleTerrain));
    EXPECT_FALSE(OSMTileOverlay::forMapType(MapType::appleSatellite));
}

// A template is judged as the tile fetch reads its addresses (which refuses a user name or a
// password), the same where it is typed and where it is used, and the key goes into each address
// percent-encoded, so that no byte of it changes where the request goes.
TEST(TileSources, TemplatesAreJudgedAsTheFetchReadsThemAndKeysAreEncoded) {
    const struct {
        const char* tpl;
        const char* key;
        const char* tile;  // the address of tile x 3, y 4 at zoom 5; none: refused
        int error;
    } cases[] = {
        {"https://t.example/{z}/{x}/{y}.png?k={apikey}", "a b&c=d#e/f", "https://t.example/5/3/4.png?k=a%20b%26c%3Dd%23e%2Ff", 0},
        {"https://t.example/{z}/{x}/{y}.png", "", "https://t.example/5/3/4.png", 0},
        {"https://{apikey}.t.example/{z}/{x}/{y}.png", "k3y", "https://k3y.t.example/5/3/4.png", 0},
        {"https://user@t.example/{z}/{x}/{y}.png", "", nullptr, OSMTileOverlay::kErrorBadTemplate},
        {"https://user:pw@t.example/{z}/{x}/{y}.png", "", nullptr, OSMTileOverlay::kErrorBadTemplate},
        {"https://{apikey}@t.example/{z}/{x}/{y}.png", "secret", nullptr, OSMTileOverlay::kErrorBadTemplate},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tpl);
        platform::Error error;
        auto o = OSMTileOverlay::create(4, c.tpl, "", c.key, 19, &error);
        ASSERT_EQ(o != nullptr, c.tile != nullptr);
        EXPECT_EQ(error.code, c.error);
        if (!o) continue;
        EXPECT_EQ(o->urlForPointWithX(3, 4, 5), c.tile);
        if (*c.key) {
            EXPECT_EQ(o->redactedUrlForPointWithX(3, 4, 5).find(c.key), std::string::npos);
        }
    }
}

TEST(TileCache, DiskSurvivesExpiresAndIsCapped) {
    std::string dir = freshDir("cache1");
    double now = 1.8e9;
    auto png = maptest::TileServer::tilePng(2);
    platform::Data bytes(png.begin(), png.end());
    auto image = platform::Image::fromData(bytes);
    {
        TileImageCache cache(dir);
        cache.setClock([&] { return now; });
        cache.storeImage(image, bytes, {3, 2, 1, 1}, true);
        cache.storeImage(image, bytes, {3, 2, 2, 1}, true);
    }
    TileImageCache cache(dir);
    cache.setClock([&] { return now; });
    EXPECT_EQ(cache.memoryCount(), 0u);
    ASSERT_TRUE(cache.queryDiskCacheForKey({3, 2, 1, 1}));  // a new cache on the same file
    EXPECT_TRUE(std::filesystem::exists(cache.cachePathForSource(3)));
    // Read 57 days ago goes; read yesterday stays.
    now += 57 * 86400.0;
    cache.clearMemory();
    ASSERT_TRUE(cache.queryDiskCacheForKey({3, 2, 2, 1}));
    now += 86400.0;
    cache.cleanDisk();
    EXPECT_FALSE(cache.diskHasTile({3, 2, 1, 1}));
    EXPECT_TRUE(cache.diskHasTile({3, 2, 2, 1}));
    // The cap holds as tiles are written, across sources, the least recently used going first.
    const platform::Data big(16 * 1024, 0x5a);  // a tile's bytes as downloaded, stored as they are
    const auto filesOnDisk = [&] {
        std::int64_t total = 0;
        for (const auto& e : std::filesystem::directory_iterator(dir))
            if (!e.path().string().ends_with("-shm")) total += e.file_size();  // shared memory, not data
        return total;
    };
    cache.setSizeCap(512 * 1024);
    for (int i = 0; i < 100; ++i) {
        now += 10;
        cache.storeImage(image, big, {i % 2 ? 4 : 3, 8, i, 0}, true);
        ASSERT_LE(cache.diskSize(), cache.sizeCap()) << "after tile " << i;
    }
    EXPECT_FALSE(cache.diskHasTile({3, 2, 2, 1}));
    EXPECT_FALSE(cache.diskHasTile({3, 8, 0, 0}));
    EXPECT_TRUE(cache.diskHasTile({4, 8, 99, 0}));
    EXPECT_TRUE(cache.diskHasTile({3, 8, 98, 0}));
    EXPECT_LE(filesOnDisk(), 512 * 1024 + 2 * 1024 * 1024) << "pages and bounded logs";
    // A lower cap (the setting changed) shrinks the files themselves at the next clean.
    cache.setSizeCap(128 * 1024);
    cache.cleanDisk();
    EXPECT_LE(filesOnDisk(), 128 * 1024);
    EXPECT_TRUE(cache.diskHasTile({4, 8, 99, 0}));
}

// A file written by an earlier build (no auto-vacuum, full of deleted tiles) is remade when
// opened, so that the cap counts what the disk holds.
TEST(TileCache, AnOldFileGivesItsFreePagesBack) {
    const std::string dir = freshDir("cache-old");
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/source-3.mbtiles";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE tiles (zoom_level INTEGER, tile_column INTEGER, tile_row INTEGER, tile_data BLOB,"
                           " last_access REAL, PRIMARY KEY (zoom_level, tile_column, tile_row));"
                           "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 199)"
                           " INSERT INTO tiles SELECT 5, i, 0, zeroblob(16384), 1.8e9 FROM n;"
                           "DELETE FROM tiles WHERE tile_column > 0;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    ASSERT_GT(std::filesystem::file_size(path), 3u * 1024 * 1024);
    TileImageCache cache(dir);
    cache.setClock([] { return 1.8e9; });
    cache.cleanDisk();
    EXPECT_LT(std::filesystem::file_size(path), 256u * 1024);
    EXPECT_TRUE(cache.diskHasTile({3, 5, 0, 31}));  // MBTiles row 0 at zoom 5 is y = 31
}

// A full disk (here: a file size limit the cache's files meet) never loses a tile that was shown
// nor breaks the cache: the oldest tiles make room once, and a tile that still does not fit stays
// in memory; the file opens again afterwards with what it holds.
TEST(TileCache, AFullDiskKeepsTilesInMemoryAndTheFileWhole) {
    const std::string dir = freshDir("cache-full");
    auto png = maptest::TileServer::tilePng(2);
    const platform::Data bytes(png.begin(), png.end());
    const auto image = platform::Image::fromData(bytes);
    ASSERT_TRUE(image);
    const platform::Data big(64 * 1024, 0x5a);
    {
        TileImageCache cache(dir);
        cache.setClock([] { return 1.8e9; });
        for (int i = 0; i < 8; ++i) cache.storeImage(image, big, {3, 9, i, 0}, true);
        ASSERT_TRUE(cache.diskHasTile({3, 9, 7, 0}));
    }
    std::int64_t largest = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        largest = std::max<std::int64_t>(largest, static_cast<std::int64_t>(e.file_size()));

    // The child is a fresh run of this test (not a fork of a program that may hold other threads'
    // locks); its file size limit touches nothing else. Exit codes: 10 no limit, 11 a tile lost,
    // 12 the disk never filled, 13 nothing on disk afterwards, 14 the file damaged.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto fillTheDisk = [&] {
        ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails (EFBIG) instead of ending the process
        rlimit old{};
        if (::getrlimit(RLIMIT_FSIZE, &old) != 0) ::_exit(10);
        const rlimit limit{static_cast<rlim_t>(largest + 256 * 1024), old.rlim_max};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(10);
        int inMemoryOnly = 0;
        {
            TileImageCache cache(dir);
            cache.setClock([] { return 1.8e9 + 60; });
            cache.setSizeCap(std::int64_t{1} << 40);  // only the disk limits
            for (int i = 0; i < 64; ++i) {
                cache.storeImage(image, big, {3, 10, i, 0}, true);
                if (!cache.imageFromMemory({3, 10, i, 0})) ::_exit(11);  // a tile shown is never lost
                if (!cache.diskHasTile({3, 10, i, 0})) ++inMemoryOnly;
            }
        }
        if (inMemoryOnly == 0) ::_exit(12);
        // Room again: the file opens with what it holds, whole.
        ::setrlimit(RLIMIT_FSIZE, &old);
        TileImageCache cache(dir);
        cache.setClock([] { return 1.8e9 + 120; });
        int onDisk = 0;
        for (int i = 0; i < 64; ++i) onDisk += cache.diskHasTile({3, 10, i, 0});
        if (onDisk == 0) ::_exit(13);
        sqlite3* db = nullptr;
        std::string check;
        if (sqlite3_open_v2(cache.cachePathForSource(3).c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
            sqlite3_exec(db, "PRAGMA integrity_check", [](void* out, int, char** values, char**) {
                *static_cast<std::string*>(out) += values[0] ? values[0] : "";
                return 0;
            }, &check, nullptr);
        sqlite3_close(db);
        ::_exit(check == "ok" ? 0 : 14);
    };
    EXPECT_EXIT(fillTheDisk(), ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

TEST(TileDownloads, OneRequestPerTileBackoffOfflineAndJunk) {
    maptest::TileServer server;
    Online net(true);
    TileImageCache cache(freshDir("cache2"));
    auto view = OSMTileOverlayView::initWithOverlay(source(server.tiles()), &cache);
    int landed = 0;
    view->tileDidLand = [&] { ++landed; };
    // Two checks of a missing tile: one request.
    EXPECT_FALSE(view->tileImage(3, 1, 2, true));
    EXPECT_FALSE(view->tileImage(3, 1, 2, true));
    ASSERT_TRUE(waitFor([&] { return landed == 1; }));
    EXPECT_EQ(server.requests, 1);
    EXPECT_EQ(view->requestsStarted(), 1);
    EXPECT_TRUE(view->tileImage(3, 1, 2, true));
    EXPECT_EQ(OSMTileOverlayView::inFlightCount(), 0u);

    // After a memory warning the tile comes from disk, without a request.
    cache.clearMemory();
    EXPECT_FALSE(view->tileImage(3, 1, 2, true));
    ASSERT_TRUE(waitFor([&] { return landed == 2; }));
    EXPECT_TRUE(view->tileImage(3, 1, 2, true));
    EXPECT_EQ(server.requests, 1);
    // The shared cache empties its memory on the platform's memory warning.
    TileImageCache::sharedImageCache().storeImage(view->tileImage(3, 1, 2, false), {}, {3, 0, 0, 0}, false);
    EXPECT_GE(TileImageCache::sharedImageCache().memoryCount(), 1u);
    platform::NotificationCenter::defaultCenter().postNotificationName(
        platform::Application::kDidReceiveMemoryWarningNotification);
    EXPECT_EQ(TileImageCache::sharedImageCache().memoryCount(), 0u);

    // A failing tile waits its back-off on the virtual clock, doubling.
    auto failing = OSMTileOverlayView::initWithOverlay(source(server.base() + "/fail/{z}/{x}/{y}.png", 6), &cache);
    TileKey key{6, 2, 0, 0};
    int failedRedraws = 0;
    failing->tileDidLand = [&] { ++failedRedraws; };
    failing->requestTile(key);
    ASSERT_TRUE(waitFor([&] { return failing->backoffRemaining(key) > 0; }));
    EXPECT_NEAR(failing->backoffRemaining(key), OSMTileOverlayView::kFirstBackoff, 1e-6);
    int before = server.requests;
    failing->requestTile(key);
    platform::RunLoop::main().runUntil([&] { return false; }, 0.3);
    EXPECT_EQ(server.requests, before);  // still waiting: no request
    platform::RunLoop::main().runFor(31);
    failing->requestTile(key);
    ASSERT_TRUE(waitFor([&] { return failing->backoffRemaining(key) > 31; }));
    EXPECT_NEAR(failing->backoffRemaining(key), 2 * OSMTileOverlayView::kFirstBackoff, 1e-6);
    EXPECT_EQ(server.requests, before + 1);
    EXPECT_EQ(failedRedraws, 0);  // a failure asks for no redraw

    // Junk with status 200 is not stored.
    auto junk = OSMTileOverlayView::initWithOverlay(source(server.base() + "/junk/{z}/{x}/{y}.png", 7), &cache);
    junk->requestTile({7, 1, 0, 0});
    ASSERT_TRUE(waitFor([&] { return junk->backoffRemaining({7, 1, 0, 0}) > 0; }));
    EXPECT_FALSE(cache.diskHasTile({7, 1, 0, 0}));

    // Offline: no request at all; back online, the back-off is forgotten.
    net.online = false;
    before = server.requests;
    auto offline = OSMTileOverlayView::initWithOverlay(source(server.tiles(), 8), &cache);
    offline->requestTile({8, 4, 4, 4});
    platform::RunLoop::main().runUntil([&] { return false; }, 0.3);
    EXPECT_EQ(server.requests, before);
    EXPECT_EQ(offline->requestsStarted(), 0);
}

TEST(TileDownloads, AStalledServerTimesOutIntoBackoff) {
    maptest::TileServer server;
    Online net(true);
    TileImageCache cache(freshDir("cache3"));
    auto view = OSMTileOverlayView::initWithOverlay(source(server.base() + "/stall/{z}/{x}/{y}.png", 9), &cache);
    view->requestTile({9, 0, 0, 0});
    // The session's own time-out (5 s of real time) ends the exchange; the tile then backs off.
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return view->backoffRemaining({9, 0, 0, 0}) > 0; }, 15));
    server.release();
}

TEST(TileMaps, EachTypeDrawsItsSourceOverTheBaseMap) {
    maptest::TileServer server;
    Online net(true);
    ASSERT_TRUE(registerShippedDefaults());
    auto& d = skyvelaUserDefaults();
    for (int t : {3, 8}) d.setObject(platform::PlistValue(server.tiles()), tileTemplateKey(t));
    platform::TestWindow w(platform::DeviceProfile::phonePortrait());
    auto host = platform::View::create({0, 0, 390, 844});
    w.show(host);
    TileImageCache::sharedImageCache().clearMemory();
    for (int raw = 0; raw < 10; ++raw) {
        auto type = *MapType::fromRaw(raw);
        auto map = MapView::initWithFrame({0, 0, 390, 844}, type);
        map->insertToView(*host);
        map->setCenterCoordinate({46, 7.5}, 5, false);
        EXPECT_NEAR(std::fabs(map->innerMapView()->snapshot(1)->colorAt({60, 700}).blue() -
                              platform::BaseMap::palette(baseMapStyleForMapType(type), false).water.blue()), 0, 0.05);
        bool tiles = raw == 3 || raw == 8;  // 4 and 5 wait for a key
        EXPECT_EQ(map->tileOverlayView() != nullptr, tiles) << raw;
        EXPECT_EQ(map->overlayBadge() != nullptr, tiles) << raw;
        if (tiles) {
            w.runUntilIdle();  // draws: the missing tiles are asked for
            ASSERT_TRUE(platform::RunLoop::main().runUntil(
                [&] {
                    w.runUntilIdle();
                    // The sea off Genoa turns into tile colour.
                    auto c = map->innerMapView()->snapshot(1)->colorAt({60, 700});
                    return std::fabs(c.blue() - platform::BaseMap::palette(baseMapStyleForMapType(type), false).water.blue()) > 0.05;
                },
                10))
                << server.requests << " type " << raw << " mem " << TileImageCache::sharedImageCache().memoryCount()
                << " z " << map->innerMapView()->zoomLevel() << " max " << map->tileOverlayView()->maximumZoomLevel()
                << " src " << map->tileOverlayView()->overlay()->source() << " tile " << (map->tileOverlayView()->tileImage(5, 16, 11, false) != nullptr)
                << " backoff " << map->tileOverlayView()->backoffRemaining({8, 5, 16, 11}) << " disk "
                << TileImageCache::sharedImageCache().diskHasTile({8, 5, 16, 11}) << " started " << map->tileOverlayView()->requestsStarted();
        }
        map->innerMapView()->writeSnapshotPng(maptest::shotPath("type-" + std::to_string(raw) + ".png"), 1);
        if (raw == 3) { EXPECT_TRUE(w.renderToPng(maptest::shotPath("type-3-window.png"))); }
        map->setMapType(MapType::appleStandard);
        EXPECT_EQ(map->overlayBadge(), nullptr);
        map->cleanMap();
        map->removeFromSuperview();
    }
    // One badge at a time, also when the source changes with the identity.
    auto map = MapView::initWithFrame({0, 0, 390, 844}, MapType::openStreetMap);
    map->insertToView(*host);
    map->setMapType(MapType::googleTerrain);
    map->setMapType(MapType::openStreetMap);
    int badges = 0;
    for (auto& v : host->subviews()) badges += v->tag() == MapView::kBadgeTag;
    EXPECT_EQ(badges, 1);
    auto* badge = dynamic_cast<platform::Label*>(map->overlayBadge());
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->text(), "© OpenStreetMap contributors");
    map->setMapType(MapType::appleSatellite);
    EXPECT_EQ(map->overlayBadge(), nullptr);
    // A licence notice shows whole: on a narrow phone it wraps, on a tablet it has room.
    for (double width : {320.0, 390.0, 1024.0}) {
        map->removeFromSuperview();
        host->setFrame({0, 0, width, 844});
        map = MapView::initWithFrame({0, 0, width, 844}, MapType::googleTerrain);
        map->insertToView(*host);
        auto* topo = dynamic_cast<platform::Label*>(map->overlayBadge());
        ASSERT_TRUE(topo);
        EXPECT_EQ(topo->text(), "© OpenStreetMap contributors, SRTM | style © OpenTopoMap (CC-BY-SA)");
        const auto needed = topo->sizeThatFits({topo->frame().width(), 1e6});
        EXPECT_LE(needed.height, topo->frame().height() + 0.5) << width;
        EXPECT_LE(topo->frame().maxX(), width) << width;
        EXPECT_NEAR(topo->frame().maxY(), 844 - 1, 0.5) << width;
        if (width == 320.0) { EXPECT_TRUE(w.renderToPng(maptest::shotPath("badge-320.png"))); }
    }
    map->removeFromSuperview();
    for (int t : {3, 8}) d.removeObjectForKey(tileTemplateKey(t));
}
