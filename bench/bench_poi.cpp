// Points of interest at the sizes users reach: the clustering tree of 100,000 points (built on
// the main thread with half of it on a worker, freed off the main thread), a query for a map
// region, a move of the points map (re-clustering and the marker updates on the main thread) and
// the points map's load of the catalogue with 10,000 user points.
//
// Exchange (KMZ): a backup-sized archive of 1,000 user points, 200 of them with a 2 MB photo,
// written the way the backup writes it, then imported into an empty store (the file read, the
// objects made and saved). Targets: export <= 2 s, import <= 5 s.
//
// Import of plans: 1,000 plans, 200 of them with a 2 MB photo, from a backup-sized archive:
// <= 10 s, the memory the process holds growing by <= 256 MB at its peak ("peakMB"). A KML of 10,000 placemarks
// imported in batches on the main loop while a frame is asked for every turn: <= 3 s, and the
// longest wait of a frame ("longestTurnMs") stays short. 66 points listing one 15.5 MB photo (1.02 GB
// of copies) in batches: each turn short. A backup of 20,000 alike plans restored over itself.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "map/MapView.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/ZipArchive.h"
#include "platform/graphics/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"
#include "poi/KDTree.h"
#include "poi/KTPinsManager.h"
#include "poi/POIsMapViewController.h"
#include "shell/CustomPoi.h"
#include "shell/CustomPoiImage.h"
#include "shell/Database.h"
#include "shell/KMLManager.h"
#include "shell/Poi.h"
#include "shell/Planning.h"
#include "shell/PlanningImage.h"
#include "shell/backup/BackupViewController.h"
#include "ui/SVManagedObjectContexts.h"

using namespace skyvela;
namespace fs = std::filesystem;

namespace {

const std::string kStatic = std::string(SKYVELA_GENERATED_DIR) + "/SkyvelaStatic.sqlite";

// ---- Exchange ---------------------------------------------------------------------------------------

constexpr int kExchangePoints = 1000;
constexpr int kExchangePhotos = 200;
constexpr std::size_t kExchangePhotoBytes = 2u << 20;

fs::path exchangeScratch() {
    const auto dir = fs::temp_directory_path() / "skyvela-bench-poi-exchange";
    return dir;
}

// A 2 MB photo: a real JPEG header and picture, then bytes that do not compress (as a camera's).
platform::Data exchangePhoto(std::mt19937& random) {
    platform::Data bytes = platform::Image::imageWithColor(platform::Color(0.3, 0.5, 0.7, 1))->jpegData(0.9);
    std::uniform_int_distribution<int> byte(0, 255);
    while (bytes.size() < kExchangePhotoBytes) bytes.push_back(static_cast<std::uint8_t>(byte(random)));
    return bytes;
}

// The store of 1,000 points (200 with a photo), saved.
std::unique_ptr<Database> exchangeStore(const fs::path& dir) {
    auto db = std::make_unique<Database>((dir / "Source.sqlite").string(), kStatic);
    auto& ctx = *db->managedObjectContext();
    std::mt19937 random(7);
    for (int i = 0; i < kExchangePoints; ++i) {
        auto poi = ctx.insertNewObject<CustomPoi>();
        poi->setName("Point " + std::to_string(i));
        poi->setNotes(std::string("Notes & more"));
        poi->setLatitude(-60 + 120.0 * i / kExchangePoints);
        poi->setLongitude(-170 + 340.0 * i / kExchangePoints);
        poi->setCid(i % 5);
        if (i % (kExchangePoints / kExchangePhotos) == 0) {
            auto photo = ctx.insertNewObject<CustomPoiImage>();
            photo->setImage(exchangePhoto(random));
            photo->setMediaType(std::string(kUTTypeImage));
            photo->setDate(platform::Date(1000.0 + i));
            poi->addNewImage(photo);
        }
    }
    ctx.save();
    return db;
}

// Writes the archive as the backup does; false when it failed.
bool exchangeExport(Database& db, const fs::path& file) {
    auto zip = platform::ZipWriter::createAtPath(file.string());
    if (!zip) return false;
    platform::KMLDocument document;
    KMLManager writer;
    writer.setPhotoBytes(KMLManager::PhotoBytes::AsStored);
    std::uint64_t index = 0;
    for (const auto& poi : db.managedObjectContext()->fetch<CustomPoi>(CustomPoi::fetchRequest())) {
        const auto photos = KMLManager::sortedImages(*poi);
        writer.addToKML(document, *zip, poi->name(), poi->notes(), poi->latitude().value_or(0), poi->longitude().value_or(0),
                        poi->cid(), std::nullopt, &photos, index++);
    }
    zip->addEntry("Skyvela.kml", document.toXML());
    return zip->close();
}

void BM_ExchangeExport1000PointsWith200Photos(benchmark::State& state) {
    const auto dir = exchangeScratch();
    fs::remove_all(dir);
    fs::create_directories(dir);
    auto db = exchangeStore(dir);
    for (auto _ : state) {
        // Each round reads the points and photos afresh from the store, as a backup does.
        state.PauseTiming();
        db->managedObjectContext()->reset();
        fs::remove(dir / "Skyvela.kmz");
        state.ResumeTiming();
        if (!exchangeExport(*db, dir / "Skyvela.kmz")) state.SkipWithError("the archive was not written");
    }
    state.counters["MB"] = static_cast<double>(fs::file_size(dir / "Skyvela.kmz")) / 1e6;
    db.reset();
    fs::remove_all(dir);
}
BENCHMARK(BM_ExchangeExport1000PointsWith200Photos)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ExchangeImport1000PointsWith200Photos(benchmark::State& state) {
    const auto dir = exchangeScratch();
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        auto source = exchangeStore(dir);
        exchangeExport(*source, dir / "Skyvela.kmz");
    }
    fs::remove(dir / "Source.sqlite");
    std::uint64_t imported = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (const char* f : {"Target.sqlite", "Target.sqlite-wal", "Target.sqlite-shm"}) fs::remove(dir / f);
        auto db = std::make_unique<Database>((dir / "Target.sqlite").string(), kStatic);
        auto contexts = SVManagedObjectContexts::managedObjectContextsWithUser(db->managedObjectContext(),
                                                                              db->staticManagedObjectContext());
        state.ResumeTiming();
        platform::Error error;
        KMLManager().handleDocumentOpenURL((dir / "Skyvela.kmz").string(), *contexts, &error, &imported);
        if (error.code != 0) state.SkipWithError(error.localizedDescription.c_str());
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
    state.counters["items"] = static_cast<double>(imported);
    fs::remove_all(dir);
}
BENCHMARK(BM_ExchangeImport1000PointsWith200Photos)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- Clustering and the points map -----------------------------------------------------------------


// Points spread over the land-like band of the globe, denser in a few regions, as a catalogue is.
std::vector<TempPoi> randomPois(std::size_t n) {
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> lat(-60, 70), lon(-180, 180), near(-3, 3);
    std::vector<TempPoi> list;
    list.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        platform::LocationCoordinate2D c{lat(random), lon(random)};
        if (i % 3 == 0) c = {46 + near(random), 8 + near(random)};
        list.emplace_back("Point " + std::to_string(i), c, PoiIdentifier(static_cast<std::int32_t>(i)),
                          static_cast<std::int32_t>(i % 5));
    }
    return list;
}

void BM_PoiTreeBuild(benchmark::State& state) {
    const auto pois = randomPois(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        auto tree = std::make_unique<KDTree>(pois);
        benchmark::DoNotOptimize(tree->root());
        tree.reset();  // hands the nodes to a worker
    }
}
BENCHMARK(BM_PoiTreeBuild)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_PoiTreeQuery(benchmark::State& state) {
    KDTree tree(randomPois(100000));
    const platform::CoordinateRegion regions[] = {
        {{0, 0}, {150, 360}}, {{46, 8}, {6, 9}}, {{46, 8}, {0.5, 0.5}}, {{35, 139}, {10, 12}}};
    std::size_t i = 0;
    for (auto _ : state) {
        auto found = tree.objectsForMapRegion(regions[i++ % 4], KTPinsManager::kMaximumMarkers);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_PoiTreeQuery)->Unit(benchmark::kMicrosecond);

void BM_PoiMapMove(benchmark::State& state) {
    platform::TestWindow w;
    auto host = platform::View::create({0, 0, 390, 700});
    w.show(host);
    auto map = MapView::initWithFrame({0, 0, 390, 700}, MapType::appleStandard);
    map->insertToView(*host);
    auto pins = KTPinsManager::initWithPoiList(randomPois(100000), {"mountain", "nature", "park", "city", "other"});
    map->setDelegate(pins);
    map->setRegion({{46, 8}, {8, 8}}, false);
    pins->regionDidChangeAnimated(*map, false);
    const platform::CoordinateRegion moves[] = {{{46, 8}, {4, 4}}, {{46.5, 8.5}, {4, 4}}, {{46, 8}, {8, 8}}, {{45, 7}, {8, 8}}};
    std::size_t i = 0;
    for (auto _ : state) {
        map->setRegion(moves[i++ % 4], false);
        pins->regionDidChangeAnimated(*map, false);
        state.PauseTiming();
        w.runFor(0.5);  // the glide ends on the clock, not on the main thread's time
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PoiMapMove)->Unit(benchmark::kMillisecond);

void BM_PoiLoadData(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / "skyvela-bench-poi";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Database db((dir / "Skyvela.sqlite").string(), Database::staticStoreURL());
    auto user = db.managedObjectContext();
    const auto pois = randomPois(10000);
    for (const auto& p : pois) {
        auto c = user->insertNewObject<CustomPoi>();
        c->setName(p.title());
        c->setLatitude(p.coordinate().latitude);
        c->setLongitude(p.coordinate().longitude);
        c->setCid(p.categoryId());
    }
    user->save();
    platform::TestWindow w;
    auto screen = POIsMapViewController::create();
    screen->setManagedObjectContexts(SVManagedObjectContexts::managedObjectContextsWithUser(user, db.staticManagedObjectContext()));
    auto nav = platform::NavigationController::create(screen);
    w.show(nav);
    w.settle();
    w.runFor(0.2);
    for (auto _ : state) {
        user->reset();  // read the user's points from the store, as at the first load
        screen->loadData();
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PoiLoadData)->Unit(benchmark::kMillisecond);

// ---- Import of plans, and of many placemarks --------------------------------------------------------

// The memory the process has allocated, in MB (what it holds, not what the allocator keeps
// from earlier work: the set-up's freed photos would hide any growth in the resident size).
double residentMB() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// The most memory held (sampled every 5 ms) while it lives.
class ResidentPeak {
public:
    ResidentPeak() : peak_(residentMB()), thread_([this] {
        while (!stop_) {
            peak_ = std::max(peak_.load(), residentMB());
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }) {}
    ~ResidentPeak() { finish(); }
    double finish() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        return peak_ = std::max(peak_.load(), residentMB());
    }

private:
    std::atomic<double> peak_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

void BM_ImportPlans1000With200Photos(benchmark::State& state) {
    const auto dir = exchangeScratch();
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        Database source((dir / "Source.sqlite").string(), kStatic);
        auto& ctx = *source.managedObjectContext();
        std::mt19937 random(11);
        for (int i = 0; i < kExchangePoints; ++i) {
            auto plan = ctx.insertNewObject<Planning>();
            plan->setName("Plan " + std::to_string(i));
            plan->setDate(platform::Date(8e8 + 3600.0 * i));
            plan->setLatitude(-60 + 120.0 * i / kExchangePoints);
            plan->setLongitude(-170 + 340.0 * i / kExchangePoints);
            if (i % (kExchangePoints / kExchangePhotos) == 0) {
                auto photo = ctx.insertNewObject<PlanningImage>();
                photo->setImage(exchangePhoto(random));
                photo->setMediaType(std::string(kUTTypeImage));
                photo->setDate(platform::Date(1000.0 + i));
                plan->addNewImage(photo);
            }
        }
        ctx.save();
        auto zip = platform::ZipWriter::createAtPath((dir / "Plans.kmz").string());
        platform::KMLDocument document;
        KMLManager writer;
        writer.setPhotoBytes(KMLManager::PhotoBytes::AsStored);
        std::uint64_t index = 0;
        for (const auto& plan : ctx.fetch<Planning>(Planning::fetchRequest())) {
            const auto photos = KMLManager::sortedImages(*plan);
            writer.addToKML(document, *zip, *plan, &photos, ++index);
        }
        zip->addEntry("Plans.kml", document.toXML());
        if (!zip->close()) state.SkipWithError("the archive was not written");
    }
    fs::remove(dir / "Source.sqlite");
    std::uint64_t imported = 0;
    double growth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (const char* f : {"Target.sqlite", "Target.sqlite-wal", "Target.sqlite-shm"}) fs::remove(dir / f);
        auto db = std::make_unique<Database>((dir / "Target.sqlite").string(), kStatic);
        auto contexts = SVManagedObjectContexts::managedObjectContextsWithUser(db->managedObjectContext(),
                                                                              db->staticManagedObjectContext());
        const double before = residentMB();
        ResidentPeak peak;
        state.ResumeTiming();
        platform::Error error;
        KMLManager().handleDocumentOpenURL((dir / "Plans.kmz").string(), *contexts, &error, &imported);
        if (error.code != 0) state.SkipWithError(error.localizedDescription.c_str());
        state.PauseTiming();
        growth = std::max(growth, peak.finish() - before);
        db.reset();
        state.ResumeTiming();
    }
    state.counters["items"] = static_cast<double>(imported);
    state.counters["peakMB"] = growth;
    fs::remove_all(dir);
}
BENCHMARK(BM_ImportPlans1000With200Photos)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportKml10000PlacemarksInBatches(benchmark::State& state) {
    const auto dir = exchangeScratch();
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        std::ofstream kml(dir / "Many.kml");
        kml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document>";
        for (int i = 0; i < 10000; ++i)
            kml << "<Placemark><name>Place " << i << "</name><description>Seen from here</description><Point><coordinates>"
                << (-170 + 0.034 * i) << "," << (-60 + 0.012 * i) << "</coordinates></Point></Placemark>";
        kml << "</Document></kml>";
    }
    auto& loop = platform::RunLoop::main();
    std::uint64_t imported = 0;
    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (const char* f : {"Target.sqlite", "Target.sqlite-wal", "Target.sqlite-shm"}) fs::remove(dir / f);
        auto db = std::make_unique<Database>((dir / "Target.sqlite").string(), kStatic);
        auto contexts = SVManagedObjectContexts::managedObjectContextsWithUser(db->managedObjectContext(),
                                                                              db->staticManagedObjectContext());
        state.ResumeTiming();
        // Reading runs off the main loop in the application; here it is part of the time.
        auto contents = std::make_shared<const KMLFileContents>(KMLManager::readDocumentAtURL((dir / "Many.kml").string()));
        KMLManager manager;
        bool done = false;
        manager.importDocumentInBatches(contents, contexts, nullptr, [&](const KMLManager::ImportResult& r) {
            imported = r.count;
            if (r.error.code != 0) state.SkipWithError(r.error.localizedDescription.c_str());
            done = true;
        });
        // A frame asked for every turn: the time between two of them is how long the loop was held.
        auto last = std::chrono::steady_clock::now();
        std::function<void()> frame = [&] {
            const auto now = std::chrono::steady_clock::now();
            longest = std::max(longest, std::chrono::duration<double, std::milli>(now - last).count());
            last = now;
            if (!done) loop.post(frame);
        };
        loop.post(frame);
        loop.runUntil([&] { return done; }, 120.0);
        loop.runUntilIdle();
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
    state.counters["items"] = static_cast<double>(imported);
    state.counters["longestTurnMs"] = longest;
    fs::remove_all(dir);
}
BENCHMARK(BM_ImportKml10000PlacemarksInBatches)->Unit(benchmark::kMillisecond)->Iterations(3);

// 66 points that each list the same 15.5 MB photo (one stored entry): every point keeps a copy,
// 1.02 GB written in all, imported in batches with a frame asked for every turn. The longest turn
// ("longestTurnMs") stays short however few entries the copies come from; "storeMB" is the store
// file afterwards, "peakMB" the most memory held beyond the start.
void BM_ImportKmzOnePhotoListedBy66Points(benchmark::State& state) {
    const auto dir = exchangeScratch();
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        std::mt19937 random(5);
        platform::Data photo = platform::Image::imageWithColor(platform::Color(0.6, 0.4, 0.2, 1))->jpegData(0.9);
        std::uniform_int_distribution<int> byte(0, 255);
        while (photo.size() < 15500000) photo.push_back(static_cast<std::uint8_t>(byte(random)));
        std::string kml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document>";
        for (int i = 0; i < 66; ++i)
            kml += "<Placemark><name>Shared " + std::to_string(i) +
                   "</name><ExtendedData><Data name=\"images\"><value>&lt;img src='photo001.jpg' /&gt;</value></Data>"
                   "</ExtendedData><Point><coordinates>7," +
                   std::to_string(40 + 0.01 * i) + "</coordinates></Point></Placemark>";
        kml += "</Document></kml>";
        auto zip = platform::ZipWriter::createAtPath((dir / "Shared.kmz").string());
        zip->addEntry("photo001.jpg", photo, platform::ZipWriter::Compression::Stored);
        zip->addEntry("doc.kml", kml);
        if (!zip->close()) state.SkipWithError("the archive was not written");
    }
    auto& loop = platform::RunLoop::main();
    std::uint64_t imported = 0;
    double longest = 0, longestCpu = 0, growth = 0, storeMB = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (const char* f : {"Target.sqlite", "Target.sqlite-wal", "Target.sqlite-shm"}) fs::remove(dir / f);
        auto db = std::make_unique<Database>((dir / "Target.sqlite").string(), kStatic);
        auto contexts = SVManagedObjectContexts::managedObjectContextsWithUser(db->managedObjectContext(),
                                                                              db->staticManagedObjectContext());
        const double before = residentMB();
        ResidentPeak peak;
        state.ResumeTiming();
        auto contents = std::make_shared<const KMLFileContents>(KMLManager::readDocumentAtURL((dir / "Shared.kmz").string()));
        KMLManager manager;
        bool done = false;
        manager.importDocumentInBatches(contents, contexts, nullptr, [&](const KMLManager::ImportResult& r) {
            imported = r.count;
            if (r.error.code != 0) state.SkipWithError(r.error.localizedDescription.c_str());
            done = true;
        });
        // A turn's length on the wall clock (the disk's own pace included, on a shared machine
        // it varies) and in the main thread's processor time (the work the turn does).
        const auto cpuMs = [] {
            timespec t{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
            return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
        };
        auto last = std::chrono::steady_clock::now();
        double lastCpu = cpuMs();
        std::function<void()> frame = [&] {
            const auto now = std::chrono::steady_clock::now();
            const double cpu = cpuMs();
            longest = std::max(longest, std::chrono::duration<double, std::milli>(now - last).count());
            longestCpu = std::max(longestCpu, cpu - lastCpu);
            last = now;
            lastCpu = cpu;
            if (!done) loop.post(frame);
        };
        loop.post(frame);
        loop.runUntil([&] { return done; }, 600.0);
        loop.runUntilIdle();
        state.PauseTiming();
        growth = std::max(growth, peak.finish() - before);
        db.reset();
        std::uintmax_t bytes = 0;
        for (const char* f : {"Target.sqlite", "Target.sqlite-wal"}) {
            std::error_code ec;
            const auto size = fs::file_size(dir / f, ec);
            if (!ec) bytes += size;
        }
        storeMB = static_cast<double>(bytes) / 1e6;
        state.ResumeTiming();
    }
    state.counters["items"] = static_cast<double>(imported);
    state.counters["longestTurnMs"] = longest;
    state.counters["longestTurnCpuMs"] = longestCpu;
    state.counters["peakMB"] = growth;
    state.counters["storeMB"] = storeMB;
    fs::remove_all(dir);
}
BENCHMARK(BM_ImportKmzOnePhotoListedBy66Points)->Unit(benchmark::kMillisecond)->Iterations(1);

// A backup of 20,000 alike plans (the planner's fractional dates), written by the backup screen's
// writer and restored over the store it came from: nothing is added ("added" stays 0), and the
// comparison of every value the file carries keeps the restore to a few seconds.
void BM_RestoreBackupOf20000AlikePlansOverItself(benchmark::State& state) {
    const auto dir = exchangeScratch();
    fs::remove_all(dir);
    fs::create_directories(dir);
    Database db((dir / "Alike.sqlite").string(), kStatic);
    auto ctx = db.managedObjectContext();
    for (int i = 0; i < 20000; ++i) {
        auto plan = ctx->insertNewObject<Planning>();
        plan->setName(std::string("Sunrise at the lake"));
        plan->setNotes(std::string("Tripod, 24 mm, ND 3"));
        plan->setLatitude(46.0207);
        plan->setLongitude(7.7491);
        plan->setDate(platform::Date(8.1e8 + 0.638));
    }
    ctx->save();
    const std::string backup = (dir / "Alike.kmz").string();
    std::string why;
    if (!BackupViewController::writeBackup(ctx, backup, true, true, true, &why)) state.SkipWithError(why.c_str());
    auto contexts = SVManagedObjectContexts::managedObjectContextsWithUser(ctx, db.staticManagedObjectContext());
    std::uint64_t added = 0;
    for (auto _ : state) {
        platform::Error error;
        KMLManager().handleDocumentOpenURL(backup, *contexts, &error, &added);
        if (error.code != 0) state.SkipWithError(error.localizedDescription.c_str());
    }
    state.counters["added"] = static_cast<double>(added);
    state.counters["plans"] = static_cast<double>(ctx->countForFetchRequest(Planning::fetchRequest()));
    fs::remove_all(dir);
}
BENCHMARK(BM_RestoreBackupOf20000AlikePlansOverItself)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
