// Points of interest at the sizes the application meets.
//
// Exchange (KMZ): a backup-sized archive of 1,000 user points, 200 of them with a 2 MB photo,
// written the way the backup writes it, then imported into an empty store (the file read, the
// objects made and saved). Targets: export <= 2 s, import <= 5 s.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "platform/foundation/ZipArchive.h"
#include "platform/graphics/Image.h"
#include "shell/CustomPoi.h"
#include "shell/CustomPoiImage.h"
#include "shell/Database.h"
#include "shell/KMLManager.h"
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

}  // namespace

BENCHMARK_MAIN();
