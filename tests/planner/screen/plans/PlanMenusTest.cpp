#include <gtest/gtest.h>
#include <httplib.h>
#include <libexif/exif-data.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/geo/SVObserver.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/PhotoMetadata.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"
#include "planner/screen/plans/LoadLatLonViewController.h"
#include "planner/screen/plans/PlannerLoadViewController.h"
#include "ui/CommonText.h"
#include "ui/PlannerPlaceSearch.h"
#include "planner/screen/plans/PlannerSaveViewController.h"
#include "planner/screen/plans/ProjectPlanningsViewController.h"
#include "shell/Database.h"
#include "shell/Planning.h"
#include "ui/SVManagedObjectContexts.h"

using namespace skyvela;
namespace fs = std::filesystem;
using platform::IndexPath;
using platform::LocationCoordinate2D;

namespace {

// What the planner is told.
struct Planner : PlannerLoadViewControllerDelegate, SVViewControllerDelegate {
    std::vector<std::string> log;
    void plannerLoadViewControllerDidCancel(PlannerLoadViewController&) override { log.push_back("cancel"); }
    void plannerLoadViewControllerDidSelectMapItem(PlannerLoadViewController&, const platform::MapItem& item) override {
        log.push_back("place " + item.name);
    }
    void plannerLoadViewControllerDidSelectCoordinate(PlannerLoadViewController&, LocationCoordinate2D c) override {
        log.push_back("coordinate " + std::to_string(c.latitude) + " " + std::to_string(c.longitude));
    }
    void plannerLoadViewControllerDidSelectPlan(PlannerLoadViewController&, const std::shared_ptr<Planning>& plan) override {
        log.push_back("plan " + plan->name().value_or(""));
    }
    void plannerLoadViewControllerDidSelectCoordinateAndDate(PlannerLoadViewController&, LocationCoordinate2D c,
                                                             platform::Date date) override {
        log.push_back("photo " + std::to_string(c.latitude) + " " + std::to_string(c.longitude) + " " +
                      std::to_string(static_cast<long>(date.timeIntervalSince1970())));
    }
    void viewControllerDidCloseWithDone(platform::ViewController&, bool done) override {
        log.push_back(std::string("closed ") + (done ? "YES" : "NO"));
    }
};

// A place search whose answers the test releases.
struct ScriptedSearch : platform::PlaceSearch {
    std::vector<std::pair<std::string, Completion>> pending;
    void search(const std::string& q, Completion c) override { pending.emplace_back(q, std::move(c)); }
    void cancel() override {}
    void answer(std::size_t i, std::vector<std::string> names) {
        std::vector<platform::MapItem> items;
        for (auto& n : names) items.push_back({n, "sub", {46, 7}, std::nullopt});
        pending[i].second(items, std::nullopt);
    }
};

fs::path folder(const std::string& what) {
    auto dir = fs::path(testing::TempDir()) / (what + "_" + testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

ExifEntry* gpsEntry(ExifData* exif, ExifTag tag, ExifFormat format, unsigned components) {
    ExifEntry* e = exif_entry_new();
    e->tag = tag;
    e->format = format;
    e->components = components;
    e->size = exif_format_get_size(format) * components;
    e->data = static_cast<unsigned char*>(calloc(1, e->size));
    exif_content_add_entry(exif->ifd[EXIF_IFD_GPS], e);
    exif_entry_unref(e);
    return e;
}

// A small JPEG, with a GPS position and time when given.
std::vector<std::uint8_t> photo(std::optional<std::pair<double, double>> where) {
    auto ctx = platform::BitmapContext::create({40, 30}, 1, true);
    auto jpeg = ctx->makeImage()->jpegData(0.8);
    if (!where) return jpeg;
    ExifData* exif = exif_data_new();
    exif_data_set_byte_order(exif, EXIF_BYTE_ORDER_INTEL);
    auto dms = [&](ExifEntry* e, double deg) {
        const ExifRational parts[3] = {{static_cast<ExifLong>(deg), 1},
                                       {static_cast<ExifLong>((deg - std::floor(deg)) * 60), 1},
                                       {0, 1}};
        for (int i = 0; i < 3; ++i) exif_set_rational(e->data + 8 * i, EXIF_BYTE_ORDER_INTEL, parts[i]);
    };
    dms(gpsEntry(exif, static_cast<ExifTag>(EXIF_TAG_GPS_LATITUDE), EXIF_FORMAT_RATIONAL, 3), std::abs(where->first));
    dms(gpsEntry(exif, static_cast<ExifTag>(EXIF_TAG_GPS_LONGITUDE), EXIF_FORMAT_RATIONAL, 3), std::abs(where->second));
    gpsEntry(exif, static_cast<ExifTag>(EXIF_TAG_GPS_LATITUDE_REF), EXIF_FORMAT_ASCII, 2)->data[0] = where->first < 0 ? 'S' : 'N';
    gpsEntry(exif, static_cast<ExifTag>(EXIF_TAG_GPS_LONGITUDE_REF), EXIF_FORMAT_ASCII, 2)->data[0] = where->second < 0 ? 'W' : 'E';
    std::memcpy(gpsEntry(exif, static_cast<ExifTag>(EXIF_TAG_GPS_DATE_STAMP), EXIF_FORMAT_ASCII, 11)->data, "2024:08:12", 11);
    ExifEntry* t = gpsEntry(exif, static_cast<ExifTag>(EXIF_TAG_GPS_TIME_STAMP), EXIF_FORMAT_RATIONAL, 3);
    const ExifRational hms[3] = {{21, 1}, {30, 1}, {0, 1}};
    for (int i = 0; i < 3; ++i) exif_set_rational(t->data + 8 * i, EXIF_BYTE_ORDER_INTEL, hms[i]);
    unsigned char* block = nullptr;
    unsigned int length = 0;
    exif_data_save_data(exif, &block, &length);
    exif_data_unref(exif);
    // APP1 right after the SOI marker.
    std::vector<std::uint8_t> out(jpeg.begin(), jpeg.begin() + 2);
    const unsigned segment = length + 2;
    out.insert(out.end(), {0xFF, 0xE1, static_cast<std::uint8_t>(segment >> 8), static_cast<std::uint8_t>(segment & 0xFF)});
    out.insert(out.end(), block, block + length);
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    free(block);
    return out;
}

struct Menu {
    platform::TestWindow w;
    std::shared_ptr<Planner> planner = std::make_shared<Planner>();
    std::shared_ptr<PlannerLoadViewController> menu = PlannerLoadViewController::create();
    std::shared_ptr<platform::NavigationController> nav;
    std::shared_ptr<platform::ViewController> host = platform::ViewController::create();
    explicit Menu(platform::DeviceProfile profile = platform::DeviceProfile::phonePortrait(), bool library = true,
                  std::shared_ptr<platform::PlaceSearch> search = nullptr)
        : w(profile) {
        menu->setDelegate(planner);
        menu->setPhotoLibraryAvailable(library);
        if (search) menu->setPlaceSearch(search);
        nav = platform::NavigationController::create(menu);
        w.show(host);
        host->presentViewController(nav, false);
        w.settle();
    }
    bool open() const { return host->presentedViewController() == nav; }
    std::shared_ptr<platform::AlertController> alert() {
        std::shared_ptr<platform::ViewController> top = host;
        while (top->presentedViewController()) top = top->presentedViewController();
        return std::dynamic_pointer_cast<platform::AlertController>(top);
    }
};

}  // namespace

TEST(LoadMenu, RowsAndCancel) {
    for (bool library : {true, false}) {
        Menu m(platform::DeviceProfile::phonePortrait(), library);
        EXPECT_EQ(m.menu->tableView()->numberOfRowsInSection(0), library ? 4 : 3);
        EXPECT_EQ(m.menu->tableView()->frame().y(), 62);
        auto cancel = m.menu->navigationItem().leftBarButtonItem();
        ASSERT_TRUE(cancel);
        cancel->performAction();
        m.w.settle();
        EXPECT_EQ(m.planner->log, std::vector<std::string>{"cancel"});
        EXPECT_FALSE(m.open());
    }
    Menu tablet(platform::DeviceProfile::tabletPortrait());
    EXPECT_FALSE(tablet.menu->navigationItem().leftBarButtonItem());
}

TEST(LoadMenu, CoordinatesAreCheckedAndClamped) {
    struct Case {
        const char *lat, *lng;
        std::string outcome;  // what the planner hears, or the alert's message key
    };
    const std::vector<Case> cases = {
        {"89.5", "179.9", "coordinate 84.000000 178.000000"},
        {"-85", "-179", "coordinate -84.000000 -178.000000"},
        {"", "7", "latitude_error"},
        {"46", "", "longitude_error"},
        {"95", "7", "latitude_error"},
        {"46", "200", "longitude_error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lat) + " " + c.lng);
        Menu m;
        m.menu->tableViewDidSelectRowAtIndexPath(*m.menu->tableView(), IndexPath::forRow(PlannerLoadViewController::RowLatLon, 0));
        m.w.settle();
        auto entry = std::dynamic_pointer_cast<LoadLatLonViewController>(m.nav->topViewController());
        ASSERT_TRUE(entry);
        entry->inputView()->setSelectedCoordFormat(SVCoordinateInputView::kFormatDecimal);
        entry->inputView()->fieldWithTag(1)->valueField()->setText(c.lat);
        entry->inputView()->fieldWithTag(5)->valueField()->setText(c.lng);
        entry->navigationItem().rightBarButtonItem()->performAction();
        m.w.settle();
        if (c.outcome.rfind("coordinate", 0) == 0) {
            EXPECT_EQ(m.planner->log, std::vector<std::string>{c.outcome});
            EXPECT_FALSE(m.open());
        } else {
            EXPECT_TRUE(m.planner->log.empty());
            ASSERT_TRUE(m.alert());
            EXPECT_EQ(m.alert()->message(), std::optional<std::string>(common(c.outcome.c_str())));
            const long focused = c.outcome == "latitude_error" ? 1 : 5;
            ASSERT_TRUE(entry->inputView()->activeField());
            EXPECT_EQ(entry->inputView()->activeField(), entry->inputView()->fieldWithTag(focused));
        }
    }
}

TEST(LoadMenu, CoordinateFormatIsRemembered) {
    {
        Menu m;
        m.menu->tableViewDidSelectRowAtIndexPath(*m.menu->tableView(), IndexPath::forRow(PlannerLoadViewController::RowLatLon, 0));
        m.w.settle();
        auto entry = std::dynamic_pointer_cast<LoadLatLonViewController>(m.nav->topViewController());
        entry->inputView()->setSelectedCoordFormat(SVCoordinateInputView::kFormatDMS);
        m.nav->popViewController(false);
        m.w.settle();
    }
    Menu m;
    m.menu->tableViewDidSelectRowAtIndexPath(*m.menu->tableView(), IndexPath::forRow(PlannerLoadViewController::RowLatLon, 0));
    m.w.settle();
    auto entry = std::dynamic_pointer_cast<LoadLatLonViewController>(m.nav->topViewController());
    EXPECT_EQ(entry->inputView()->selectedCoordFormat(), SVCoordinateInputView::kFormatDMS);
}

TEST(LoadMenu, PhotoWithAndWithoutAPlace) {
    const auto pictures = folder("pictures");
    auto write = [&](const char* name, const std::vector<std::uint8_t>& bytes) {
        std::ofstream(pictures / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    write("plain.jpg", photo(std::nullopt));
    write("ridge.jpg", photo(std::make_pair(-45.5, -70.25)));

    const auto meta = platform::PhotoMetadata::fromData(photo(std::make_pair(-45.5, -70.25)), platform::TimeZone::defaultTimeZone());
    ASSERT_TRUE(meta.hasLocation());
    EXPECT_DOUBLE_EQ(*meta.latitude, -45.5);
    EXPECT_DOUBLE_EQ(*meta.longitude, -70.25);

    Menu m;
    m.menu->setPicturesFolder(pictures.string());
    for (const char* name : {"plain.jpg", "ridge.jpg"}) {
        m.menu->tableViewDidSelectRowAtIndexPath(*m.menu->tableView(), IndexPath::forRow(PlannerLoadViewController::RowPhoto, 0));
        m.w.settle();
        std::shared_ptr<platform::ViewController> top = m.host;
        while (top->presentedViewController()) top = top->presentedViewController();
        auto picker = std::dynamic_pointer_cast<PicturesPickerController>(top);
        ASSERT_TRUE(picker) << name;
        picker->pick((pictures / name).string());
        // Read off the main loop: the picker goes once it has handed the photo over, and the
        // menu answers once the photo has been read.
        ASSERT_TRUE(platform::RunLoop::main().runUntil(
            [&] { return !picker->presentingViewController() && (m.alert() || !m.planner->log.empty()); }, 20));
        m.w.settle();
        if (std::string(name) == "plain.jpg") {
            ASSERT_TRUE(m.alert());
            EXPECT_EQ(m.alert()->title(), common("load_image_no_location_title"));
            EXPECT_TRUE(m.open()) << "the menu stays open";
            m.alert()->dismissViewController(false);
            m.w.settle();
        }
    }
    // 2024-08-12 21:30 UTC
    EXPECT_EQ(m.planner->log, std::vector<std::string>{"photo -45.500000 -70.250000 1723498200"});
    EXPECT_FALSE(m.open());

    // An unreadable pictures folder asks for access in the settings.
    Menu denied;
    denied.menu->setPicturesFolder((pictures / "missing").string());
    denied.menu->tableViewDidSelectRowAtIndexPath(*denied.menu->tableView(), IndexPath::forRow(PlannerLoadViewController::RowPhoto, 0));
    denied.w.settle();
    ASSERT_TRUE(denied.alert());
    EXPECT_EQ(denied.alert()->title(), common("gallery_access_error_title"));
}

TEST(LoadMenu, OnlyTheLastSearchFillsTheList) {
    auto search = std::make_shared<ScriptedSearch>();
    Menu m(platform::DeviceProfile::phonePortrait(), true, search);
    m.w.tap(*m.menu->searchBar()->textField());
    m.w.typeText("Zer");
    m.w.runFor(0.1);
    m.w.typeText("m");
    m.w.runFor(0.5);
    m.w.typeText("att");
    m.w.runFor(0.5);
    ASSERT_EQ(search->pending.size(), 2u);
    EXPECT_EQ(search->pending[1].first, "Zermatt");
    auto results = m.menu->searchDisplayController()->searchResultsTableView();
    ASSERT_TRUE(results);
    // The second search emptied the list; a late row tap sends nothing.
    m.menu->tableViewDidSelectRowAtIndexPath(*results, IndexPath::forRow(0, 0));
    EXPECT_TRUE(m.planner->log.empty());
    search->answer(1, {"Zermatt", "Zermatt station"});
    m.w.settle();
    EXPECT_EQ(m.menu->foundPlaces().size(), 2u);
    EXPECT_EQ(results->numberOfRowsInSection(0), 2);
    m.menu->tableViewDidSelectRowAtIndexPath(*results, IndexPath::forRow(1, 0));
    EXPECT_EQ(m.planner->log, std::vector<std::string>{"place Zermatt station"});
    EXPECT_TRUE(m.open()) << "the planner closes the menu itself";
}

TEST(LoadMenu, PlanRowHandsThePlanOn) {
    const auto dir = folder("store");
    Database db((dir / "Skyvela.sqlite").string(), (dir / "none.sqlite").string());
    auto plan = db.managedObjectContext()->insertNewObject<Planning>();
    plan->setName(std::string("Eclipse hill"));
    plan->setDate(platform::Date(10));
    ASSERT_TRUE(db.managedObjectContext()->save());
    Menu m;
    m.menu->setManagedObjectContexts(SVManagedObjectContexts::managedObjectContextsWithUser(db.managedObjectContext(), nullptr));
    m.menu->tableViewDidSelectRowAtIndexPath(*m.menu->tableView(), IndexPath::forRow(PlannerLoadViewController::RowPlan, 0));
    m.w.settle();
    auto list = std::dynamic_pointer_cast<ProjectPlanningsViewController>(m.nav->topViewController());
    ASSERT_TRUE(list);
    list->tableViewDidSelectRowAtIndexPath(*list->tableView(), IndexPath::forRow(0, 0));
    m.w.settle();
    EXPECT_EQ(m.planner->log, std::vector<std::string>{"plan Eclipse hill"});
    EXPECT_FALSE(m.open());
}

TEST(PlaceSearch, ShippedPlacesAnswerWithoutAServiceOrWhenItFails) {
    const auto dir = folder("static");
    Database db((dir / "Skyvela.sqlite").string(), std::string(SKYVELA_GENERATED_DIR) + "/SkyvelaStatic.sqlite");
    auto staticContext = db.staticManagedObjectContext();
    ASSERT_TRUE(staticContext);
    auto run = [](platform::PlaceSearch& s, const std::string& q) {
        bool done = false;
        std::vector<platform::MapItem> found;
        s.search(q, [&](const std::vector<platform::MapItem>& items, const std::optional<platform::Error>&) {
            done = true;
            found = items;
        });
        platform::RunLoop::main().runUntil([&] { return done; }, 10);
        return found;
    };
    auto shipped = PlannerPlaceSearch::create(staticContext);
    // Case and accents do not matter; the text is never part of the query's own syntax.
    for (const std::string q : {"cret de la", "CRÊT DE LA NEIGE"}) {
        auto found = run(*shipped, q);
        ASSERT_FALSE(found.empty()) << q;
        EXPECT_EQ(found[0].name, "Crêt de la Neige");
        EXPECT_DOUBLE_EQ(found[0].coordinate.latitude, 46.269948);
    }
    EXPECT_TRUE(run(*shipped, "' OR 1=1 --").empty());
    // Letters that are no accented letter are written as ICU's Latin-ASCII writes them.
    const struct {
        const char* typed;
        const char* found;
    } latin[] = {{"Tromso", "Tromsø"}, {"Kobenhavn", "København"}, {"Gunnbjorn", "Gunnbjørn Fjeld"},
                 {"Malmo", "Malmö"}, {"tromsø", "Tromsø"}, {"Ciudad Juarez", "Ciudad Juárez"}};
    for (const auto& c : latin) {
        SCOPED_TRACE(c.typed);
        const auto found = run(*shipped, c.typed);
        ASSERT_FALSE(found.empty());
        EXPECT_EQ(found[0].name, c.found);
    }

    // A web service that fails sends the search to the shipped places.
    httplib::Server server;
    server.set_keep_alive_max_count(1);
    int hits = 0;
    server.Get("/places", [&](const httplib::Request&, httplib::Response& res) {
        ++hits;
        res.status = 503;
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    skyvelaUserDefaults().setObject(platform::PlistValue("http://127.0.0.1:" + std::to_string(port) + "/places"),
                                    kUserDefaultsPlaceSearchURL);
    auto web = PlannerPlaceSearch::create(staticContext);
    auto found = run(*web, "Cerro Chirrip");
    EXPECT_EQ(hits, 1);
    EXPECT_FALSE(found.empty());
    while (!server.is_running()) std::this_thread::yield();
    server.stop();
    thread.join();
}

TEST(SaveMenu, RowsCancelAndThePointsRegion) {
    platform::TestWindow w;
    auto planner = std::make_shared<Planner>();
    auto host = platform::ViewController::create();
    auto menu = PlannerSaveViewController::create();
    menu->setDelegate(planner);
    auto nav = platform::NavigationController::create(menu);
    w.show(host);
    host->presentViewController(nav, false);
    w.settle();
    EXPECT_EQ(menu->tableView()->numberOfRowsInSection(0), 2);
    EXPECT_EQ(menu->title(), common("save_as"));

    auto& d = skyvelaUserDefaults();
    d.setDouble(46.1, "planner_mapLat");
    d.setDouble(7.2, "planner_mapLng");
    d.setDouble(0.3, "planner_mapLatDelta");
    d.setDouble(0.4, "planner_mapLngDelta");
    d.setDouble(1.0, "pois_mapPOILat");
    PlannerSaveViewController::copyPlannerRegionForPois();
    EXPECT_DOUBLE_EQ(d.doubleForKey("pois_mapLat"), 46.1);
    EXPECT_DOUBLE_EQ(d.doubleForKey("pois_mapLngDelta"), 0.4);
    EXPECT_DOUBLE_EQ(d.doubleForKey("pois_mapPOILat"), 1.0) << "no observer: the point's place stays";
    SVObserver o;
    o.setCoordinate({45.9, 7.6});
    d.setObject(o.archivedData(), kUserDefaultsPlannerObserver);
    PlannerSaveViewController::copyPlannerRegionForPois();
    EXPECT_DOUBLE_EQ(d.doubleForKey("pois_mapPOILat"), 45.9);
    EXPECT_DOUBLE_EQ(d.doubleForKey("pois_mapPOILng"), 7.6);

    menu->tableViewDidSelectRowAtIndexPath(*menu->tableView(), IndexPath::forRow(PlannerSaveViewController::RowPlan, 0));
    w.settle();
    auto list = std::dynamic_pointer_cast<ProjectPlanningsViewController>(nav->topViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->viewType(), ProjectPlanningsViewController::Save);
    nav->popViewController(false);
    w.settle();
    menu->navigationItem().leftBarButtonItem()->performAction();
    w.settle();
    EXPECT_EQ(planner->log, std::vector<std::string>{"closed NO"});
    EXPECT_FALSE(host->presentedViewController());
}
