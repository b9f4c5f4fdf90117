// The backup screen: the KMZ it writes (read back with minizip), the share sheet, the restore road.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unzip.h>

#include <csignal>
#include <fstream>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <tuple>

#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/ContainerPaths.h"
#include "platform/foundation/KMLDocument.h"
#include "platform/foundation/Utf8.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ActivityViewController.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"
#include "shell/CustomPoi.h"
#include "shell/CustomPoiImage.h"
#include "shell/Database.h"
#include "shell/KMLManager.h"
#include "shell/Planning.h"
#include "shell/PlanningImage.h"
#include "ui/CommonText.h"
#include "ui/SVManagedObjectContexts.h"
#include "shell/backup/BackupViewController.h"
#include "shell/backup/SaveToDocumentsActivity.h"

using namespace skyvela;
namespace fs = std::filesystem;

namespace {

// Entry name -> bytes, in archive order.
std::vector<std::pair<std::string, std::string>> readArchive(const std::string& path) {
    std::vector<std::pair<std::string, std::string>> out;
    unzFile zip = unzOpen64(path.c_str());
    if (!zip) return out;
    for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
        char name[512];
        unz_file_info64 info{};
        unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0);
        std::string data(static_cast<std::size_t>(info.uncompressed_size), '\0');
        unzOpenCurrentFile(zip);
        unzReadCurrentFile(zip, data.data(), static_cast<unsigned>(data.size()));
        unzCloseCurrentFile(zip);
        out.emplace_back(name, std::move(data));
    }
    unzClose(zip);
    return out;
}

platform::Data jpegOf(const platform::Color& color) {
    return platform::Image::imageWithColor(color)->jpegData(0.9);
}

class Backup : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(SKYVELA_TEST_TMP_DIR) / "backup";
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Each test starts without a backup of today's name, as an earlier one leaves it behind.
        fs::remove_all(fs::path(platform::ContainerPaths::temporaryDirectory()) / BackupViewController::backupFileName());
        database = std::make_unique<Database>((dir / "Skyvela.sqlite").string(), Database::staticStoreURL());
        for (const char* k : {kUserDefaultsBackupAddPois, kUserDefaultsBackupAddPlans, kUserDefaultsBackupAddImages})
            skyvelaUserDefaults().removeObjectForKey(k);
    }
    void TearDown() override {
        for (const char* k : {kUserDefaultsBackupAddPois, kUserDefaultsBackupAddPlans, kUserDefaultsBackupAddImages})
            skyvelaUserDefaults().removeObjectForKey(k);
    }
    void choose(bool plans, bool pois, bool images) {
        auto& d = skyvelaUserDefaults();
        d.setBool(plans, kUserDefaultsBackupAddPlans);
        d.setBool(pois, kUserDefaultsBackupAddPois);
        d.setBool(images, kUserDefaultsBackupAddImages);
    }
    void addPhoto(platform::ManagedObject& owner, const platform::Color& color, double date) {
        auto ctx = database->managedObjectContext();
        if (auto* plan = dynamic_cast<Planning*>(&owner)) {
            auto photo = ctx->insertNewObject<PlanningImage>();
            photo->setImage(jpegOf(color));
            photo->setMediaType(std::string(kUTTypeImage));
            photo->setDate(platform::Date(date));
            plan->addNewImage(photo);
        } else if (auto* poi = dynamic_cast<CustomPoi*>(&owner)) {
            auto photo = ctx->insertNewObject<CustomPoiImage>();
            photo->setImage(jpegOf(color));
            photo->setMediaType(std::string(kUTTypeImage));
            photo->setDate(platform::Date(date));
            poi->addNewImage(photo);
        }
    }
    // Dated as the planner saves a plan: to a fraction of a second (a backup keeps whole seconds).
    std::shared_ptr<Planning> plan(const std::string& name) {
        auto p = database->managedObjectContext()->insertNewObject<Planning>();
        p->setName(name);
        p->setLatitude(46.0);
        p->setLongitude(7.0);
        p->setDate(platform::Date(8.1e8 + 0.638));
        return p;
    }
    std::shared_ptr<CustomPoi> poi(const std::string& name) {
        auto p = database->managedObjectContext()->insertNewObject<CustomPoi>();
        p->setName(name);
        p->setLatitude(45.5);
        p->setLongitude(-3.25);
        p->setCid(4);
        return p;
    }
    // The backup screen shown, the backup made; the share sheet is up afterwards.
    std::shared_ptr<BackupViewController> runBackup(platform::TestWindow& w) {
        screen = BackupViewController::create();
        screen->setManagedObjectContexts(SVManagedObjectContexts::managedObjectContextsWithUser(
            database->managedObjectContext(), database->staticManagedObjectContext()));
        w.show(platform::NavigationController::create(screen));
        w.settle();
        screen->tableViewDidSelectRowAtIndexPath(*screen->tableView(), {0, BackupViewController::StartRow});
        w.runFor(2);
        return screen;
    }

    // What the screen presents (through its navigation controller).
    std::shared_ptr<platform::ViewController> presented() const {
        if (auto p = screen->presentedViewController()) return p;
        auto* nav = screen->navigationController();
        return nav ? nav->presentedViewController() : nullptr;
    }

    fs::path dir;
    std::unique_ptr<Database> database;
    std::shared_ptr<BackupViewController> screen;
};

TEST_F(Backup, NothingChosenMakesNoFile) {
    choose(false, false, true);
    platform::TestWindow w;
    runBackup(w);
    auto alert = std::dynamic_pointer_cast<platform::AlertController>(presented());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), common("database_backup_error"));
    EXPECT_TRUE(screen->zipFilePath().empty());
}

TEST_F(Backup, PointsOnlyWithoutPhotosIsOneKmlNumberedFromZero) {
    auto p = poi("Hut");
    addPhoto(*p, platform::Color(1, 0, 0, 1), 10);
    plan("Not asked for");
    ASSERT_TRUE(database->managedObjectContext()->save());
    choose(false, true, false);
    platform::TestWindow w;
    runBackup(w);
    ASSERT_TRUE(std::dynamic_pointer_cast<platform::ActivityViewController>(presented()));
    EXPECT_EQ(fs::path(screen->zipFilePath()).filename().string(), BackupViewController::backupFileName());
    const auto entries = readArchive(screen->zipFilePath());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].first, "Skyvela.kml");
    auto document = platform::KMLDocument::parse(entries[0].second);
    ASSERT_TRUE(document);
    ASSERT_EQ(document->placemarks.size(), 1u);
    EXPECT_EQ(document->placemarks[0].name, "Hut");
    EXPECT_EQ(document->placemarks[0].extendedDataValueForName("cid"), "4");
    EXPECT_FALSE(document->placemarks[0].hasExtendedDataWithName("images"));

    // Cancelling the sheet removes the file.
    auto sheet = std::dynamic_pointer_cast<platform::ActivityViewController>(presented());
    sheet->cancel();
    w.runFor(1);
    EXPECT_FALSE(fs::exists(screen->zipFilePath()));
    EXPECT_FALSE(screen->hasSentFileToApp());
}

TEST_F(Backup, PlansThenPointsWithPhotosNewestFirstAndTheyComeBackWhenOpened) {
    auto first = plan("First");
    addPhoto(*first, platform::Color(0, 0, 1, 1), 100);  // older
    addPhoto(*first, platform::Color(1, 0, 0, 1), 200);  // newest: photo 1
    plan("Second");
    auto p = poi("Hut");
    addPhoto(*p, platform::Color(0, 1, 0, 1), 50);
    ASSERT_TRUE(database->managedObjectContext()->save());
    choose(true, true, true);
    platform::TestWindow w;
    runBackup(w);
    const auto entries = readArchive(screen->zipFilePath());
    std::vector<std::string> names;
    for (const auto& e : entries) names.push_back(e.first);
    // Plans first (numbers 0 and 1), then the point with number 2, the KML last.
    EXPECT_EQ(names, (std::vector<std::string>{"photo001.jpg", "photo002.jpg", "photo002-001.jpg", "Skyvela.kml"}));
    auto newest = platform::Image::fromData(platform::Data(entries[0].second.begin(), entries[0].second.end()));
    ASSERT_TRUE(newest);
    EXPECT_GT(newest->colorAt({0, 0}).red(), 0.8) << "the newest photo is photo 1";
    auto document = platform::KMLDocument::parse(entries.back().second);
    ASSERT_TRUE(document);
    ASSERT_EQ(document->placemarks.size(), 3u);
    EXPECT_EQ(document->placemarks[0].extendedDataValueForName("images"),
              "<img src='photo001.jpg' /><img src='photo002.jpg' />");
    EXPECT_EQ(document->placemarks[2].extendedDataValueForName("images"), "<img src='photo002-001.jpg' />");

    // Keeping a copy in the documents folder, then the temporary file goes.
    const fs::path home = dir / "home";
    fs::create_directories(home);
    const char* previous = std::getenv("HOME");
    const std::string keepHome = previous ? previous : "";
    ::setenv("HOME", home.c_str(), 1);
    auto sheet = std::dynamic_pointer_cast<platform::ActivityViewController>(presented());
    ASSERT_TRUE(sheet);
    std::shared_ptr<platform::Activity> save;
    for (auto& a : sheet->availableActivities())
        if (a->activityType() == SaveToDocumentsActivity::kActivityType) save = a;
    ASSERT_TRUE(save);
    const std::string temporary = screen->zipFilePath();
    fs::copy_file(temporary, dir / "kept.kmz");
    sheet->chooseActivity(save);
    w.runFor(1);
    if (previous) ::setenv("HOME", keepHome.c_str(), 1);
    EXPECT_TRUE(screen->hasSentFileToApp());
    EXPECT_FALSE(fs::exists(temporary));
    const std::string saved = *std::static_pointer_cast<SaveToDocumentsActivity>(save)->savedPath();
    EXPECT_EQ(readArchive(saved).size(), 4u);

    // Restoring into the same store makes nothing twice: every item is there already.
    auto contexts = SVManagedObjectContexts::managedObjectContextsWithUser(database->managedObjectContext(),
                                                                          database->staticManagedObjectContext());
    platform::Error error;
    std::uint64_t count = 99;
    KMLManager().handleDocumentOpenURL((dir / "kept.kmz").string(), *contexts, &error, &count);
    ASSERT_EQ(error.code, 0) << error.localizedDescription;
    EXPECT_EQ(count, 0u);
    auto* user = database->managedObjectContext().get();
    EXPECT_EQ(user->countForFetchRequest(Planning::fetchRequest()), 2u);
    EXPECT_EQ(user->countForFetchRequest(CustomPoi::fetchRequest()), 1u);
    EXPECT_EQ(user->countForFetchRequest(platform::FetchRequest(PlanningImage::entityName())), 2u);

    // Into an empty store (twice): the plans, the point and every photo come back once.
    Database fresh((dir / "Fresh.sqlite").string(), Database::staticStoreURL());
    auto freshContexts = SVManagedObjectContexts::managedObjectContextsWithUser(fresh.managedObjectContext(),
                                                                               fresh.staticManagedObjectContext());
    for (int round = 0; round < 2; ++round) {
        platform::Error restoreError;
        std::uint64_t restored = 99;
        KMLManager().handleDocumentOpenURL((dir / "kept.kmz").string(), *freshContexts, &restoreError, &restored);
        ASSERT_EQ(restoreError.code, 0) << restoreError.localizedDescription;
        EXPECT_EQ(restored, round == 0 ? 3u : 0u);
        auto* ctx = fresh.managedObjectContext().get();
        EXPECT_EQ(ctx->countForFetchRequest(Planning::fetchRequest()), 2u);
        EXPECT_EQ(ctx->countForFetchRequest(CustomPoi::fetchRequest()), 1u);
        EXPECT_EQ(ctx->countForFetchRequest(platform::FetchRequest(PlanningImage::entityName())), 2u);
        EXPECT_EQ(ctx->countForFetchRequest(platform::FetchRequest(CustomPoiImage::entityName())), 1u);
    }
    auto hut = CustomPoi::customPoisInManagedObjectContext(*fresh.managedObjectContext());
    ASSERT_EQ(hut.size(), 1u);
    EXPECT_EQ(hut[0]->name(), "Hut");
    EXPECT_EQ(hut[0]->cid(), 4);
    // The stored JPEG went into the backup byte for byte, and came back so.
    ASSERT_EQ(hut[0]->poiImages().size(), 1u);
    EXPECT_EQ(hut[0]->poiImages()[0]->image(), p->poiImages()[0]->image());
}

// A backup restored over the store it was made from adds no point and no plan, wherever they
// lie: points placed in the application (held in full) and points imported from another program
// (held in single precision), at latitudes and longitudes of 7, 46, 100 and 151 degrees and beyond
// 64 degrees, where single precision is coarser than the duplicate test; plans dated, as the
// planner saves them, to fractions of a second that the file's whole seconds leave out.
TEST_F(Backup, ARestoreOverItsOwnStoreAddsNothingAtAnyLatitudeOrLongitude) {
    const struct {
        const char* name;
        double lat, lon;
    } places[] = {
        {"Gulf", 7.0123456789, 100.1234567891}, {"Zermatt", 46.0207123456, 7.7491234567},
        {"Sydney", -33.8567844012, 151.2152967098}, {"Fairbanks", 64.8377789012, -147.7163912345},
        {"Kamchatka", 53.0195123456, 158.6503123456}, {"Quito", -0.1806532345, -78.4678345678},
    };
    auto ctx = database->managedObjectContext();
    for (const auto& p : places) {
        for (bool imported : {false, true}) {
            auto point = ctx->insertNewObject<CustomPoi>();
            point->setName(std::string(p.name) + (imported ? " (imported)" : ""));
            point->setLatitude(imported ? static_cast<double>(static_cast<float>(p.lat)) : p.lat);
            point->setLongitude(imported ? static_cast<double>(static_cast<float>(p.lon)) : p.lon);
            point->setCid(4);
        }
        auto trip = plan(std::string("Trip to ") + p.name);
        trip->setLatitude(p.lat);
        trip->setLongitude(p.lon);
        trip->setDate(platform::Date(8.1e8 + 3600.0 * static_cast<double>(&p - places) + 0.1 + 0.15 * static_cast<double>(&p - places)));
    }
    ASSERT_TRUE(ctx->save());
    choose(true, true, false);
    platform::TestWindow w;
    runBackup(w);
    ASSERT_FALSE(screen->zipFilePath().empty());
    const fs::path kept = dir / "kept.kmz";
    fs::copy_file(screen->zipFilePath(), kept);

    auto contexts = SVManagedObjectContexts::managedObjectContextsWithUser(ctx, database->staticManagedObjectContext());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        platform::Error error;
        std::uint64_t count = 99;
        KMLManager().handleDocumentOpenURL(kept.string(), *contexts, &error, &count);
        ASSERT_EQ(error.code, 0) << error.localizedDescription;
        EXPECT_EQ(count, 0u);
        EXPECT_EQ(ctx->countForFetchRequest(CustomPoi::fetchRequest()), 2 * std::size(places));
        EXPECT_EQ(ctx->countForFetchRequest(Planning::fetchRequest()), std::size(places));
    }
}

// A backup that cannot be written is not offered for sharing: the user is told instead.
TEST_F(Backup, AFailedBackupIsReportedAndNotOffered) {
    EXPECT_FALSE(platform::ZipWriter::createAtPath((dir / "no-such-folder" / "x.kmz").string())) << "never opened is no success";
    plan("Only");
    ASSERT_TRUE(database->managedObjectContext()->save());
    choose(true, false, false);
    // A folder where the file should go: the archive cannot be made.
    const fs::path blocked = fs::path(platform::ContainerPaths::temporaryDirectory()) / BackupViewController::backupFileName();
    fs::create_directories(blocked / "inside");
    platform::TestWindow w;
    runBackup(w);
    fs::remove_all(blocked);
    EXPECT_TRUE(screen->backupFailed());
    auto alert = std::dynamic_pointer_cast<platform::AlertController>(presented());
    ASSERT_TRUE(alert) << "no share sheet for a file that was not made";
    EXPECT_EQ(alert->title(), common("database_backup_failed_title"));
    EXPECT_EQ(alert->message(), common("database_backup_failed_message"));
}

TEST(BackupNames, PhotoEntriesAndFileName) {
    EXPECT_EQ(KMLManager::photoEntryName(0, 1), "photo001.jpg");
    EXPECT_EQ(KMLManager::photoEntryName(2, 3), "photo002-003.jpg");
    EXPECT_EQ(KMLManager::photoEntryName(1, 1000), "photo001-1000.jpg");
    const std::string name = BackupViewController::backupFileName();
    ASSERT_EQ(name.size(), std::string("Skyvela-20261217.kmz").size());
    EXPECT_EQ(name.rfind("Skyvela-", 0), 0u);
}

TEST_F(Backup, RendersPhoneAndTabletLightAndDark) {
    const char* keep = std::getenv("SKYVELA_PNG_DIR");
    const fs::path out = keep && *keep ? fs::path(keep) : fs::path(SKYVELA_TEST_TMP_DIR) / "backup-png";
    fs::create_directories(out);
    choose(true, false, true);
    const std::pair<const char*, platform::DeviceProfile> profiles[] = {
        {"phone", platform::DeviceProfile::phonePortrait()}, {"tablet", platform::DeviceProfile::tabletPortrait()}};
    for (const auto& [name, profile] : profiles)
        for (bool dark : {false, true}) {
            platform::TestWindow w(profile);
            w.window().setOverrideUserInterfaceStyle(dark ? platform::UserInterfaceStyle::Dark : platform::UserInterfaceStyle::Light);
            runBackup(w);
            const std::string suffix = std::string(name) + (dark ? "-dark" : "-light");
            EXPECT_TRUE(w.renderToPng((out / ("backup-sheet-" + suffix + ".png")).string()));
            if (auto sheet = std::dynamic_pointer_cast<platform::ActivityViewController>(presented()))
                sheet->cancel();
            w.runFor(1);
            EXPECT_TRUE(w.renderToPng((out / ("backup-" + suffix + ".png")).string()));
        }
}

// The alert of a backup a restore would not take back whole, as it shows on each device.
TEST_F(Backup, TheRefusalRendersOnPhoneAndTabletLightAndDark) {
    const char* keep = std::getenv("SKYVELA_PNG_DIR");
    const fs::path out = keep && *keep ? fs::path(keep) : fs::path(SKYVELA_TEST_TMP_DIR) / "backup-png";
    fs::create_directories(out);
    plan("Sunset over the " + std::string(platform::kMaxNameCharacters, 'l') + "ake");
    ASSERT_TRUE(database->managedObjectContext()->save());
    choose(true, false, true);
    const std::pair<const char*, platform::DeviceProfile> profiles[] = {
        {"phone", platform::DeviceProfile::phonePortrait()},
        {"tablet", platform::DeviceProfile::tabletPortrait()},
        {"tablet-landscape", platform::DeviceProfile::tabletPortrait().rotated(true)}};
    for (const auto& [name, profile] : profiles)
        for (bool dark : {false, true}) {
            platform::TestWindow w(profile);
            w.window().setOverrideUserInterfaceStyle(dark ? platform::UserInterfaceStyle::Dark : platform::UserInterfaceStyle::Light);
            runBackup(w);
            auto alert = std::dynamic_pointer_cast<platform::AlertController>(presented());
            ASSERT_TRUE(alert);
            const std::string message = alert->message().value_or("");
            EXPECT_NE(message.find("is longer than the 1000 characters a backup restores."), std::string::npos) << message;
            EXPECT_TRUE(w.renderToPng((out / ("backup-refused-" + std::string(name) + (dark ? "-dark" : "-light") + ".png")).string()));
        }
}

}  // namespace

// A backup the application offers can be restored: one a restore would refuse is not made, and
// the user hears why; one within every budget comes back whole.
TEST_F(Backup, ABackupOverWhatARestoreTakesIsRefusedWhenWritten) {
    auto ctx = database->managedObjectContext();
    const auto tiny = jpegOf(platform::Color::redColor());
    struct Case {
        const char* what;
        std::function<void()> fill;
        const char* reason;
    };
    const Case cases[] = {
        {"one photo more than the entries a restore reads",
         [&] {
             auto p = poi("Many photos");
             for (std::size_t i = 0; i < KMLManager::kMaxArchiveEntries; ++i) {
                 auto photo = ctx->insertNewObject<CustomPoiImage>();
                 photo->setImage(tiny);
                 photo->setMediaType(std::string(kUTTypeImage));
                 photo->setDate(platform::Date(static_cast<double>(i)));
                 p->addNewImage(photo);
             }
         },
         "photos; a backup restores at most 19999."},
        {"a photo one byte over what a restore reads",
         [&] {
             auto p = plan("Large photo");
             platform::Data large(static_cast<std::size_t>(KMLManager::kMaxEntrySize + 1), 0);
             std::copy(tiny.begin(), tiny.end(), large.begin());
             auto photo = ctx->insertNewObject<PlanningImage>();
             photo->setImage(large);
             photo->setMediaType(std::string(kUTTypeImage));
             photo->setDate(platform::Date(1));
             p->addNewImage(photo);
         },
         "A photo of 65 MiB is larger than the 64 MiB a backup restores."},
        {"notes over the document a restore reads",
         [&] {
             const std::string notes(100000, 'n');
             for (std::size_t i = 0; i * notes.size() <= platform::KMLDocument::kMaxSize; ++i)
                 plan("Plan " + std::to_string(i))->setNotes(notes);
         },
         "more than the 32 MiB a backup restores."},
    };
    const std::string path = (dir / "backup.kmz").string();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& o : ctx->fetch<Planning>(Planning::fetchRequest())) ctx->deleteObject(o);
        for (const auto& o : ctx->fetch<CustomPoi>(CustomPoi::fetchRequest())) ctx->deleteObject(o);
        c.fill();
        ASSERT_TRUE(ctx->save());
        std::string why;
        EXPECT_FALSE(BackupViewController::writeBackup(ctx, path, true, true, true, &why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        EXPECT_FALSE(fs::exists(path)) << "nothing is left to offer";
    }
    // The screen says why instead of offering the file (the notes case is still in the store).
    choose(true, true, true);
    platform::TestWindow w;
    runBackup(w);
    EXPECT_TRUE(screen->backupFailed());
    auto alert = std::dynamic_pointer_cast<platform::AlertController>(presented());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), common("database_backup_too_large_message") + "\n\n" + screen->backupRefusal());
    EXPECT_NE(screen->backupRefusal().find("32 MiB"), std::string::npos);

    // Just within every budget: the backup is made and restores whole into an empty store.
    for (const auto& o : ctx->fetch<Planning>(Planning::fetchRequest())) ctx->deleteObject(o);
    auto p = plan("Within");
    platform::Data large(static_cast<std::size_t>(KMLManager::kMaxEntrySize), 0);
    std::copy(tiny.begin(), tiny.end(), large.begin());
    auto photo = ctx->insertNewObject<PlanningImage>();
    photo->setImage(large);
    photo->setMediaType(std::string(kUTTypeImage));
    photo->setDate(platform::Date(1));
    p->addNewImage(photo);
    poi("Point")->setNotes(std::string(100000, 'n'));
    ASSERT_TRUE(ctx->save());
    std::string why;
    ASSERT_TRUE(BackupViewController::writeBackup(ctx, path, true, true, true, &why)) << why;
    Database restored((dir / "restored.sqlite").string(), Database::staticStoreURL());
    auto contexts = SVManagedObjectContexts::managedObjectContextsWithUser(restored.managedObjectContext(),
                                                                          restored.staticManagedObjectContext());
    platform::Error error;
    std::uint64_t items = 0;
    KMLManager().handleDocumentOpenURL(path, *contexts, &error, &items);
    EXPECT_EQ(error.code, 0) << error.localizedDescription;
    EXPECT_EQ(items, 2u);
}

// Backups just over each budget a restore reads within, the budget scaled down: what is written
// restores whole (the bytes in all count beyond the archive's own size, so photos of any total
// come back); what would not is refused when written, and the user hears why.
TEST_F(Backup, BackupsJustOverEachBudgetRestoreWholeOrAreRefusedWhenWritten) {
    auto ctx = database->managedObjectContext();
    const auto tiny = jpegOf(platform::Color::greenColor());
    KMLManager::ArchiveBudget small;
    small.entries = 10;
    small.entrySize = 2u << 20;
    small.totalSize = 3u << 20;
    const auto photoOf = [&](std::size_t bytes, double date) {
        platform::Data data(bytes, 0);
        std::copy(tiny.begin(), tiny.end(), data.begin());
        auto photo = ctx->insertNewObject<PlanningImage>();
        photo->setImage(data);
        photo->setMediaType(std::string(kUTTypeImage));
        photo->setDate(platform::Date(date));
        return photo;
    };
    struct Case {
        const char* what;
        std::function<void()> fill;
        const char* refusal;  // null: written and restored whole
        std::size_t plans = 0, photos = 0;
    };
    const Case cases[] = {
        {"photos of twice the bytes read in all",
         [&] {
             for (int i = 0; i < 3; ++i) plan("Bytes " + std::to_string(i))->addNewImage(photoOf(2u << 20, i));
         },
         nullptr, 3, 3},
        {"photos as many as the entries hold, the document besides",
         [&] {
             auto p = plan("Entries");
             for (int i = 0; i < 9; ++i) p->addNewImage(photoOf(tiny.size(), i));
         },
         nullptr, 1, 9},
        {"one photo more", [&] {
             auto p = plan("Entries");
             for (int i = 0; i < 10; ++i) p->addNewImage(photoOf(tiny.size(), i));
         },
         "It would hold 10 photos; a backup restores at most 9."},
        {"a photo as large as an entry may be", [&] { plan("Large")->addNewImage(photoOf(2u << 20, 1)); }, nullptr, 1, 1},
        {"a photo one byte larger", [&] { plan("Large")->addNewImage(photoOf((2u << 20) + 1, 1)); },
         "A photo of 3 MiB is larger than the 2 MiB a backup restores."},
        {"a name of 1,000 characters", [&] { plan(std::string(platform::kMaxNameCharacters, 'n')); }, nullptr, 1},
        {"a name of 1,001 characters", [&] { plan(std::string(platform::kMaxNameCharacters + 1, 'n')); },
         "is longer than the 1000 characters a backup restores."},
        {"notes of 100,001 characters", [&] { plan("Notes")->setNotes(std::string(platform::kMaxNoteCharacters + 1, 'o')); },
         "The notes of the plan \u201CNotes\u201D are longer than the 100000 characters a backup restores."},
        // Its text packs far better than 200 to 1 (the rule for an archive's large entries).
        {"12 plans whose notes are 100,000 times the same letter",
         [&] {
             for (int i = 0; i < 12; ++i) plan("Letters " + std::to_string(i))->setNotes(std::string(100000, 'a'));
         },
         nullptr, 12},
        {"1,500 plans alike", [&] {
             for (int i = 0; i < 1500; ++i) plan("Alike");
         },
         nullptr, 1500},
    };
    KMLManager::setArchiveBudget(small);
    const std::string path = (dir / "backup.kmz").string();
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& o : ctx->fetch<Planning>(Planning::fetchRequest())) ctx->deleteObject(o);
        c.fill();
        ASSERT_TRUE(ctx->save());
        std::string why;
        const bool written = BackupViewController::writeBackup(ctx, path, true, true, true, &why);
        if (c.refusal) {
            EXPECT_FALSE(written);
            EXPECT_NE(why.find(c.refusal), std::string::npos) << why;
            EXPECT_FALSE(fs::exists(path)) << "nothing is left to offer";
            continue;
        }
        ASSERT_TRUE(written) << why;
        // Restored into an empty store: every plan and photo, byte for byte.
        Database restored((dir / ("restored-" + std::to_string(++n) + ".sqlite")).string(), Database::staticStoreURL());
        auto contexts = SVManagedObjectContexts::managedObjectContextsWithUser(restored.managedObjectContext(),
                                                                              restored.staticManagedObjectContext());
        platform::Error error;
        std::uint64_t items = 0;
        KMLManager().handleDocumentOpenURL(path, *contexts, &error, &items);
        EXPECT_EQ(error.code, 0) << error.localizedDescription;
        EXPECT_EQ(items, c.plans);
        const auto photosIn = [](platform::ManagedObjectContext& store) {
            std::multiset<std::string> out;
            for (const auto& o : store.fetch<PlanningImage>(platform::FetchRequest(PlanningImage::entityName())))
                if (const auto bytes = o->image()) out.insert(std::string(bytes->begin(), bytes->end()));
            return out;
        };
        const auto before = photosIn(*ctx), after = photosIn(*restored.managedObjectContext());
        EXPECT_EQ(after.size(), c.photos);
        EXPECT_TRUE(after == before) << "the photos come back as they were";
        const auto namesIn = [](platform::ManagedObjectContext& store) {
            std::multiset<std::string> out;
            for (const auto& p : store.fetch<Planning>(Planning::fetchRequest())) out.insert(p->name().value_or(""));
            return out;
        };
        EXPECT_TRUE(namesIn(*restored.managedObjectContext()) == namesIn(*ctx)) << "the names come back whole";
    }
    KMLManager::setArchiveBudget({});
}

// A restore brings back an item deleted since the backup while a look-alike (same name and
// place) stays in the store: every value the backup carries is compared, and one stored item
// stands for one item of the backup only. Restoring again adds nothing.
TEST_F(Backup, ARestoreBringsBackADeletedItemWhoseLookAlikeStays) {
    auto ctx = database->managedObjectContext();
    struct Case {
        const char* what;
        std::function<std::shared_ptr<platform::ManagedObject>(bool second)> make;
        const char* entity;
    };
    const Case cases[] = {
        {"points whose notes differ",
         [&](bool second) {
             auto p = poi("Hut");
             p->setNotes(std::string(second ? "winter room" : "summer"));
             return p;
         },
         "CustomPoi"},
        {"points of two categories",
         [&](bool second) {
             auto p = poi("Hut");
             p->setCid(second ? 2 : 4);
             return p;
         },
         "CustomPoi"},
        {"points alike in every value", [&](bool) { return poi("Hut"); }, "CustomPoi"},
        {"plans whose notes differ",
         [&](bool second) {
             auto p = plan("Dawn");
             p->setNotes(std::string(second ? "from the bridge" : "from the shore"));
             return p;
         },
         "Planning"},
        {"plans in two time zones",
         [&](bool second) {
             auto p = plan("Dawn");
             p->setTimezone(std::string(second ? "Asia/Tokyo" : "Europe/Zurich"));
             return p;
         },
         "Planning"},
        {"plans whose heights differ",
         [&](bool second) {
             auto p = plan("Dawn");
             p->setAltitude(second ? 3100.0f : 1608.0f);
             return p;
         },
         "Planning"},
        {"plans alike in every value", [&](bool) { return plan("Dawn"); }, "Planning"},
    };
    const std::string path = (dir / "backup.kmz").string();
    auto contexts = SVManagedObjectContexts::managedObjectContextsWithUser(ctx, database->staticManagedObjectContext());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& o : ctx->fetch<Planning>(Planning::fetchRequest())) ctx->deleteObject(o);
        for (const auto& o : ctx->fetch<CustomPoi>(CustomPoi::fetchRequest())) ctx->deleteObject(o);
        c.make(false);
        auto deleted = c.make(true);
        ASSERT_TRUE(ctx->save());
        ASSERT_TRUE(BackupViewController::writeBackup(ctx, path, true, true, false));
        ctx->deleteObject(deleted);
        ASSERT_TRUE(ctx->save());
        for (const std::uint64_t expected : {1u, 0u}) {
            platform::Error error;
            std::uint64_t items = 99;
            KMLManager().handleDocumentOpenURL(path, *contexts, &error, &items);
            ASSERT_EQ(error.code, 0) << error.localizedDescription;
            EXPECT_EQ(items, expected);
            EXPECT_EQ(ctx->countForFetchRequest(platform::FetchRequest(c.entity)), 2u);
        }
    }
    // Both values of each pair are back (not the look-alike twice).
    const auto timezones = [&] {
        std::multiset<std::string> out;
        for (const auto& p : ctx->fetch<Planning>(Planning::fetchRequest())) out.insert(p->timezone().value_or("-"));
        return out;
    };
    EXPECT_EQ(timezones().size(), 2u);
}

// A backup stopped midway (here: killed as it passes a file size limit) leaves no file under a
// backup's name, only a private partial one (0600 from its first byte), which the next start
// clears with the other leftovers of the temporary folder; a file a running Skyvela holds stays.
TEST_F(Backup, ABackupKilledMidwayLeavesOnlyAPrivatePartialThatTheNextStartClears) {
    for (int i = 0; i < 4; ++i) {
        auto p = plan("With a photo " + std::to_string(i));
        auto shot = database->managedObjectContext()->insertNewObject<PlanningImage>();
        platform::Data bytes = jpegOf(platform::Color::blueColor());
        bytes.resize(bytes.size() + (1u << 20), 7);
        shot->setImage(bytes);
        shot->setMediaType(std::string(kUTTypeImage));
        shot->setDate(platform::Date(i));
        p->addNewImage(shot);
    }
    ASSERT_TRUE(database->managedObjectContext()->save());
    const fs::path tmp = platform::ContainerPaths::temporaryDirectory();
    const fs::path target = tmp / BackupViewController::backupFileName();
    BackupViewController::removeLeftoverFiles();  // what earlier tests of the run left
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child (a fresh run of this test, with a container of its own) writes into this
    // process's temporary folder, which it is told of.
    ::setenv("SKYVELA_TEST_KILLED_BACKUP", target.c_str(), 0);
    const auto killedMidway = [&] {
        const rlimit limit{2u << 20, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        BackupViewController::writeBackup(database->managedObjectContext(), std::getenv("SKYVELA_TEST_KILLED_BACKUP"), true, false, true);
        ::_exit(3);
    };
    EXPECT_EXIT(killedMidway(), ::testing::KilledBySignal(SIGXFSZ), "");
    GTEST_FLAG_SET(death_test_style, style);
    ::unsetenv("SKYVELA_TEST_KILLED_BACKUP");
    EXPECT_FALSE(fs::exists(target)) << "nothing under a backup's name";
    std::vector<fs::path> partials;
    for (const auto& e : fs::directory_iterator(tmp))
        if (e.path().filename().string().rfind(BackupViewController::kPartialBackupPrefix, 0) == 0) partials.push_back(e.path());
    ASSERT_EQ(partials.size(), 1u);
    struct stat st{};
    ASSERT_EQ(::stat(partials[0].c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Other leftovers, and what is not a leftover or is held by a running Skyvela.
    const auto make = [&](const std::string& name) {
        std::ofstream(tmp / name) << "x";
        return tmp / name;
    };
    const auto whole = make("Skyvela-20250101.kmz"), archive = make("archive-Ab12Cd"), held = make("Skyvela-20250102.kmz");
    const auto other = make("Skyvela.jpg");
    const int lock = ::open(held.c_str(), O_RDONLY);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(BackupViewController::removeLeftoverFiles(), 3u);
    ::close(lock);
    for (const auto& gone : {partials[0], whole, archive}) EXPECT_FALSE(fs::exists(gone)) << gone;
    EXPECT_TRUE(fs::exists(held)) << "a running Skyvela's file stays";
    EXPECT_TRUE(fs::exists(other));
    fs::remove(held);
    fs::remove(other);
}

// Keeping the backup in the documents folder says where it went; onto a full disk (here: a file
// size limit) it leaves nothing there, not even a partial copy, and says why.
TEST_F(Backup, SaveToDocumentsSaysWhereTheBackupWentOrWhyNothingWasSaved) {
    auto p = plan("Kept");
    auto shot = database->managedObjectContext()->insertNewObject<PlanningImage>();
    platform::Data bytes = jpegOf(platform::Color::redColor());
    bytes.resize(bytes.size() + (1u << 20), 3);
    shot->setImage(bytes);
    shot->setMediaType(std::string(kUTTypeImage));
    shot->setDate(platform::Date(1));
    p->addNewImage(shot);
    ASSERT_TRUE(database->managedObjectContext()->save());
    choose(true, false, true);
    const fs::path home = dir / "home";
    const char* previous = std::getenv("HOME");
    const std::string keepHome = previous ? previous : "";
    ::setenv("HOME", home.c_str(), 1);
    const auto saveThroughTheSheet = [&](platform::TestWindow& w) {
        runBackup(w);
        auto sheet = std::dynamic_pointer_cast<platform::ActivityViewController>(presented());
        if (!sheet) return std::shared_ptr<platform::AlertController>();
        for (auto& a : sheet->availableActivities())
            if (a->activityType() == SaveToDocumentsActivity::kActivityType) sheet->chooseActivity(a);
        w.runFor(1);
        return std::dynamic_pointer_cast<platform::AlertController>(presented());
    };
    const auto documents = [&] {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(home / "Documents", ec)) names.push_back(e.path().filename().string());
        return names;
    };
    const char* keep = std::getenv("SKYVELA_PNG_DIR");
    const fs::path out = keep && *keep ? fs::path(keep) : fs::path(SKYVELA_TEST_TMP_DIR) / "backup-png";
    fs::create_directories(out);
    const std::tuple<const char*, platform::DeviceProfile, bool> looks[] = {
        {"phone-light", platform::DeviceProfile::phonePortrait(), false},
        {"tablet-landscape-dark", platform::DeviceProfile::tabletPortrait().rotated(true), true}};
    for (const auto& [look, profile, dark] : looks) {
        SCOPED_TRACE(look);
        platform::TestWindow w(profile);
        w.window().setOverrideUserInterfaceStyle(dark ? platform::UserInterfaceStyle::Dark : platform::UserInterfaceStyle::Light);
        auto alert = saveThroughTheSheet(w);
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), common("database_backup_saved_title"));
        const auto saved = home / "Documents" / BackupViewController::backupFileName();
        EXPECT_NE(alert->message().value_or("").find(saved.string()), std::string::npos) << alert->message().value_or("");
        EXPECT_EQ(documents(), std::vector<std::string>{saved.filename().string()});
        struct stat st{};
        ASSERT_EQ(::stat(saved.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_TRUE(w.renderToPng((out / ("backup-saved-" + std::string(look) + ".png")).string()));
        fs::remove(saved);
    }
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Exit codes: 10 no alert, 11 not the failure's, 12 no reason given, 13 something left.
    const auto ontoAFullDisk = [&] {
        ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails (EFBIG) instead of ending the process
        platform::TestWindow w;
        // The backup itself is written first, with room; the copy meets the limit.
        runBackup(w);
        const rlimit limit{512u << 10, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        auto sheet = std::dynamic_pointer_cast<platform::ActivityViewController>(presented());
        if (!sheet) ::_exit(10);
        for (auto& a : sheet->availableActivities())
            if (a->activityType() == SaveToDocumentsActivity::kActivityType) sheet->chooseActivity(a);
        w.runFor(1);
        const auto alert = std::dynamic_pointer_cast<platform::AlertController>(presented());
        if (!alert) ::_exit(10);
        if (alert->title() != common("database_backup_save_failed_title")) ::_exit(11);
        if (alert->message().value_or("").find("File too large") == std::string::npos) ::_exit(12);
        ::_exit(documents().empty() ? 0 : 13);
    };
    EXPECT_EXIT(ontoAFullDisk(), ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
    if (previous) ::setenv("HOME", keepHome.c_str(), 1);
    else ::unsetenv("HOME");
}
