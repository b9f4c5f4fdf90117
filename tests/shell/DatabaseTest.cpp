// The user's store: identities, save notifications, duplicate removal, migration, plan links.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "shell/CoreDataNotification.h"
#include "shell/CustomCamera.h"
#include "shell/CustomPoi.h"
#include "shell/CustomPoiImage.h"
#include "shell/Database.h"
#include "shell/Eclipse.h"
#include "shell/EclipseLunar.h"
#include "shell/EclipseSolar.h"
#include "shell/Planning.h"
#include "shell/PlanningImage.h"
#include "shell/Project.h"
#include "shell/SkyvelaModel.h"
#include "shell/SkyvelaSchema.h"

using namespace skyvela;
using platform::Data;
using platform::Date;
using platform::ManagedObjectContext;

namespace {

std::string tmpDir(const std::string& name) {
    auto dir = std::filesystem::path(SKYVELA_TEST_TMP_DIR) / "database" / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

std::unique_ptr<Database> freshDatabase(const std::string& name) {
    const std::string dir = tmpDir(name);
    return std::make_unique<Database>(dir + "/Skyvela.sqlite", dir + "/none.sqlite");
}

struct Recorder : DatabaseDelegate {
    std::vector<std::pair<std::string, std::string>> errors;
    void databasePersistentStoreCoordinatorDidGetError(const std::string& message, const std::string& title) override {
        errors.emplace_back(message, title);
    }
};

// The text of a key that must ship in the "Common" table (a missing key fails the test).
std::string shipped(const std::string& key) {
    const std::string missing = "\x01 not in the table";
    const std::string text = platform::Bundle::mainBundle().localizedStringForKey(key, missing, "Common");
    EXPECT_NE(text, missing) << "\"" << key << "\" is missing from resources/strings/en/Common.json";
    EXPECT_FALSE(text.empty()) << key;
    return text;
}

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void runSql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Overwrites the first page of a table of a store file with noise, as a failing disk would.
void damageTable(const std::string& path, const std::string& table) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db, ("SELECT rootpage FROM sqlite_master WHERE name = '" + table + "'").c_str(), -1, &q, nullptr);
    std::int64_t page = sqlite3_step(q) == SQLITE_ROW ? sqlite3_column_int64(q, 0) : 0;
    sqlite3_finalize(q);
    sqlite3_close(db);
    ASSERT_GT(page, 1);
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp((page - 1) * 4096);
    const std::string noise(4096, '\x5A');
    f.write(noise.data(), static_cast<std::streamsize>(noise.size()));
}

// A user store with one plan, closed.
void storeWithAPlan(const std::string& path) {
    Database db(path, path + ".static");
    auto plan = db.managedObjectContext()->insertNewObject<Planning>();
    plan->setName(std::string("Sunrise"));
    ASSERT_TRUE(db.managedObjectContext()->save());
}

std::shared_ptr<PlanningImage> photo(ManagedObjectContext& ctx, Data bytes) {
    auto p = ctx.insertNewObject<PlanningImage>();
    p->setImage(bytes);
    p->setMediaType(std::string(kUTTypeImage));
    p->setDate(Date(1000));
    return p;
}

}  // namespace

TEST(Database, EveryUserObjectGetsAnIdentity) {
    auto db = freshDatabase("identity");
    auto& ctx = *db->managedObjectContext();
    for (const char* entity : {"Planning", "Project", "CustomPoi", "CustomCamera", "CustomImage", "PlanningImage", "CustomPoiImage"}) {
        SCOPED_TRACE(entity);
        auto o = ctx.insertNewObject(entity);
        auto id = o->valueForKey("uniqueIdentifier").optionalString();
        ASSERT_TRUE(id);
        EXPECT_TRUE(platform::UUID::fromString(*id));
        EXPECT_NE(*id, *ctx.insertNewObject(entity)->valueForKey("uniqueIdentifier").optionalString());
    }
    ASSERT_TRUE(ctx.save());
}

TEST(Database, PhotosDecodeOnlyAsImages) {
    auto db = freshDatabase("photos");
    auto& ctx = *db->managedObjectContext();
    const Data png = {137, 80, 78, 71, 13, 10, 26, 10, 0, 0, 0, 13, 73, 72, 68, 82, 0, 0, 0, 1, 0, 0, 0, 1, 8, 4, 0, 0, 0, 181, 28, 12, 2, 0, 0, 0, 11, 73, 68, 65, 84, 120, 218, 99, 100, 96, 0, 0, 0, 6, 0, 2, 48, 129, 208, 47, 0, 0, 0, 0, 73, 69, 78, 68, 174, 66, 96, 130};
    auto still = photo(ctx, png);
    ASSERT_TRUE(still->underlyingImage());
    EXPECT_EQ(still->underlyingImage()->size().width, 1);
    auto movie = photo(ctx, png);
    movie->setMediaType(std::string(kUTTypeMovie));
    EXPECT_EQ(movie->underlyingImage(), nullptr);
    auto broken = photo(ctx, {1, 2, 3});
    EXPECT_EQ(broken->underlyingImage(), nullptr);
    EXPECT_EQ(still->imageIdentifier(), still->objectID());
}

TEST(Database, SaveNotificationsNameExactClasses) {
    auto db = freshDatabase("classes");
    auto ctx = db->managedObjectContext();
    auto plan = ctx->insertNewObject<Planning>();
    ASSERT_TRUE(ctx->save());

    std::vector<platform::Notification> seen;
    platform::NotificationCenter::defaultCenter().addObserver(
        this, ManagedObjectContext::kDidSaveNotification, [&](const platform::Notification& n) { seen.push_back(n); },
        ctx.get());
    photo(*ctx, {1, 2, 3});  // a photo of no plan
    ASSERT_TRUE(ctx->save());
    plan->addNewImage(photo(*ctx, {4}));
    ASSERT_TRUE(ctx->save());
    platform::NotificationCenter::defaultCenter().removeObserver(this);

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(coreDataClasses(seen[0]), std::vector<std::string>{"PlanningImage"});
    EXPECT_FALSE(hasModifiedObjectWithClass<Planning>(seen[0]));
    EXPECT_FALSE(hasModifiedObjectWithClass<CustomImage>(seen[0]));  // the parent class does not count
    EXPECT_TRUE(hasModifiedObjectWithClass<Planning>(seen[1]));     // adding a photo touches the plan
    platform::Notification other;
    other.name = "other";
    EXPECT_TRUE(coreDataClasses(other).empty());
    platform::RunLoop::main().runUntilIdle();
}

TEST(Database, OnlyTrueDuplicatesAreRemoved) {
    auto db = freshDatabase("duplicates");
    auto ctx = db->managedObjectContext();
    auto folder = ctx->insertNewObject<Project>();
    struct Variant {
        const char* name;
        std::function<void(Planning&)> change;
        bool duplicate;
    };
    const std::vector<Variant> variants = {
        {"identical", [](Planning&) {}, true},
        {"coordinates within 1e-7", [](Planning& p) { p.setLongitude(11.00000005); }, true},
        {"other notes", [](Planning& p) { p.setNotes(std::string("other")); }, false},
        {"other altitude", [](Planning& p) { p.setAltitude(1201.0f); }, false},
        {"other folder", [](Planning& p) { p.setProject(nullptr); }, false},
        {"other photo", [&](Planning& p) { p.addNewImage(photo(*ctx, {9, 9})); }, false},
        {"same photo count, other bytes", [&](Planning& p) {
             for (auto& i : p.planningImages()) i->setImage(Data{7});
         }, false},
    };
    auto make = [&](const Variant& v) {
        auto p = ctx->insertNewObject<Planning>();
        p->setName(std::string("Sunrise"));
        p->setDate(Date(5000));
        p->setLatitude(47.0);
        p->setLongitude(11.0);
        p->setAltitude(1200.0f);
        p->setNotes(std::string("notes"));
        p->setProject(folder);
        p->addNewImage(photo(*ctx, {1, 2, 3}));
        v.change(*p);
        return p;
    };
    auto original = make(variants[0]);
    std::vector<std::pair<const Variant*, std::shared_ptr<Planning>>> copies;
    for (const auto& v : variants) copies.emplace_back(&v, make(v));

    // Points: same name and place, other notes, are kept; cameras: three equal leave one.
    auto poi = [&](const char* notes) {
        auto p = ctx->insertNewObject<CustomPoi>();
        p->setName(std::string("Lake"));
        p->setLatitude(1.0);
        p->setLongitude(2.0);
        p->setNotes(std::string(notes));
    };
    poi("north shore");
    poi("south shore");
    for (int i = 0; i < 3; ++i) {
        auto c = ctx->insertNewObject<CustomCamera>();
        c->setModel(std::string("My camera"));
        c->setSensorWidth(36.0);
        c->setSensorHeight(24.0);
        c->setMegapixels(24.0);
    }
    ASSERT_TRUE(ctx->save());

    bool called = false;
    std::optional<platform::Error> result;
    db->removeDuplicatesWithCompletion([&](std::optional<platform::Error> e) {
        called = true;
        result = e;
    });
    EXPECT_FALSE(called);  // runs on the main loop after the caller returns
    platform::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(called);
    EXPECT_FALSE(result);

    EXPECT_TRUE(original->managedObjectContext());
    for (auto& [v, plan] : copies) {
        SCOPED_TRACE(v->name);
        EXPECT_EQ(plan->managedObjectContext() == nullptr, v->duplicate);
    }
    EXPECT_EQ(ctx->countForFetchRequest(CustomPoi::fetchRequest()), 2u);
    EXPECT_EQ(ctx->countForFetchRequest(CustomCamera::fetchRequest()), 1u);
    // A removed plan's photos went with it; the kept plans keep theirs.
    std::size_t keptPhotos = 0;
    for (auto& p : ctx->fetch<Planning>(Planning::fetchRequest())) keptPhotos += p->planningImages().size();
    EXPECT_EQ(ctx->countForFetchRequest(platform::FetchRequest("PlanningImage")), keptPhotos);

    called = false;
    db->removeDuplicatesWithCompletion([&](std::optional<platform::Error> e) { called = !e; });
    platform::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(called);
}

TEST(Database, OlderUserStoreOpensWithItsData) {
    const std::string dir = tmpDir("older");
    {
        // An early version of the user model: plans with a name and date, folders; no cameras.
        auto old = std::make_shared<platform::ManagedObjectModel>(kSkyvelaModelName);
        old->addEntity("Project").addAttribute("name", platform::AttributeType::String).addToMany("plannings", "Planning", "project");
        old->addEntity("Planning")
            .addAttribute("name", platform::AttributeType::String)
            .addAttribute("date", platform::AttributeType::Date)
            .addToOne("project", "Project", "plannings");
        old->finalize();
        auto coordinator = platform::PersistentStoreCoordinator::create(old);
        ASSERT_TRUE(coordinator->addSQLiteStore(dir + "/Skyvela.sqlite"));
        auto ctx = ManagedObjectContext::create();
        ctx->setPersistentStoreCoordinator(coordinator);
        auto folder = ctx->insertNewObject("Project");
        folder->setValue("Alps", "name");
        auto plan = ctx->insertNewObject("Planning");
        plan->setValue("Old plan", "name");
        plan->setValue(Date(42), "date");
        plan->setRelatedObject(folder, "project");
        ASSERT_TRUE(ctx->save());
    }
    Database db(dir + "/Skyvela.sqlite", dir + "/none.sqlite");
    auto ctx = db.managedObjectContext();
    auto plans = ctx->fetch<Planning>(Planning::fetchRequest());
    ASSERT_EQ(plans.size(), 1u);
    EXPECT_EQ(plans[0]->name(), "Old plan");
    EXPECT_EQ(plans[0]->date(), Date(42));
    EXPECT_EQ(plans[0]->project()->name(), "Alps");
    EXPECT_FALSE(plans[0]->latitude());
    EXPECT_FALSE(plans[0]->uniqueIdentifier());
    plans[0]->setLatitude(46.5);
    auto camera = ctx->insertNewObject<CustomCamera>();
    camera->setModel(std::string("New camera"));
    platform::Error error;
    ASSERT_TRUE(ctx->save(&error)) << error.localizedDescription;
}

TEST(Database, PlansResolveFromTheirIdentifierText) {
    auto db = freshDatabase("links");
    auto ctx = db->managedObjectContext();
    auto plan = ctx->insertNewObject<Planning>();
    plan->setName(std::string("Link me"));
    ASSERT_TRUE(ctx->save());
    const std::string uri = plan->objectID().URIRepresentation();
    EXPECT_EQ(Planning::loadPlanById(uri, *ctx), plan);
    auto camera = ctx->insertNewObject<CustomCamera>();
    ASSERT_TRUE(ctx->save());
    for (const std::string& bad : {std::string("not a uri"), camera->objectID().URIRepresentation(), uri + "0"})
        EXPECT_EQ(Planning::loadPlanById(bad, *ctx), nullptr) << bad;
}

TEST(Database, CameraNamesAreCheckedForRepeats) {
    auto db = freshDatabase("cameras");
    auto ctx = db->managedObjectContext();
    auto a = ctx->insertNewObject<CustomCamera>();
    a->setModel(std::string("Mine"));
    auto b = ctx->insertNewObject<CustomCamera>();
    b->setModel(std::string("mine"));
    ASSERT_TRUE(ctx->save());
    EXPECT_FALSE(CustomCamera::existsCameraWithModel(*a, *ctx));
    EXPECT_EQ(CustomCamera::loadCameraWithModel("mine", *ctx), b);
    auto c = ctx->insertNewObject<CustomCamera>();
    c->setModel(std::string("Mine"));
    EXPECT_TRUE(CustomCamera::existsCameraWithModel(*a, *ctx));
}

TEST(Database, EclipseTypesAndTexts) {
    const std::string dir = tmpDir("eclipse-types");
    auto coordinator = platform::PersistentStoreCoordinator::create(skyvelaStaticManagedObjectModel());
    ASSERT_TRUE(coordinator->addSQLiteStore(dir + "/s.sqlite"));
    auto ctx = ManagedObjectContext::create();
    ctx->setPersistentStoreCoordinator(coordinator);
    struct Case {
        int kind, type, asInt, elementType;
        const char* shortKey;
    };
    for (Case c : {Case{0, 0, 3, 3, "eclipse_total"}, Case{0, 1, 4, 4, "eclipse_hybrid"}, Case{0, 3, 1, 1, "eclipse_partial"},
                   Case{0, 5, 0, 1, "eclipse_partial"}, Case{1, 2, 1, 1, "eclipse_penumbral"},
                   Case{1, 1, 2, 2, "eclipse_partial"}, Case{1, 7, 0, 1, "eclipse_penumbral"}}) {
        SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.type));
        auto e = ctx->insertNewObject<Eclipse>();
        e->setValue(c.kind, "eclipseType");
        e->setValue(c.type, "type");
        e->setValue("L2025", "filename");
        EXPECT_EQ(e->eclipseTypeAsInt(), c.asInt);
        if (c.kind == 0) {
            auto s = ctx->insertNewObject<EclipseSolar>();
            e->setRelatedObject(s, "solarEclipse");
            EXPECT_EQ(s->eclipseType(), c.elementType);
            EXPECT_EQ(s->eclipseTypeString(), platform::localizedString(c.shortKey, "Ephemeris"));
        } else {
            auto l = ctx->insertNewObject<EclipseLunar>();
            e->setRelatedObject(l, "lunarEclipse");
            EXPECT_EQ(l->eclipseType(), c.elementType);
            EXPECT_EQ(l->eclipseTypeString(), platform::localizedString(c.shortKey, "Ephemeris"));
            EXPECT_EQ(e->relativeKmzResourcePath(), "eclipses/moon/L2025.kml");
        }
    }
}

TEST(Database, DamagedUserStoreIsReportedInPlainWords) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> harm;
        const char* reasonKey;
    };
    const std::vector<Case> cases = {
        {"damaged page", [](const std::string& path) { damageTable(path, "ZPLANNING"); }, "persistent_store_error_reason_damaged"},
        {"not a database", [](const std::string& path) { std::ofstream(path) << std::string(5000, 'x'); },
         "persistent_store_error_reason_damaged"},
        {"entity without a name", [](const std::string& path) { runSql(path, "UPDATE Z_PRIMARYKEY SET Z_NAME = NULL WHERE Z_ENT = 1"); },
         "persistent_store_error_reason_incompatible"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = tmpDir(std::string("harmed-") + std::to_string(&c - cases.data()));
        const std::string path = dir + "/Skyvela.sqlite";
        storeWithAPlan(path);
        c.harm(path);
        const std::string bytes = fileBytes(path);

        Database db(path, dir + "/none.sqlite");
        auto recorder = std::make_shared<Recorder>();
        db.setDelegate(recorder);
        auto ctx = db.managedObjectContext();  // opening does not throw; start-up goes on
        EXPECT_TRUE(ctx->fetch<Planning>(Planning::fetchRequest()).empty());
        ASSERT_EQ(recorder->errors.size(), 1u);
        const auto& [message, title] = recorder->errors[0];
        EXPECT_EQ(title, shipped("persistent_store_unresolved_error_title"));
        const std::string format = shipped("persistent_store_unresolved_error_message_ios");
        const std::string reason = shipped(c.reasonKey);
        EXPECT_EQ(message, format.substr(0, format.find("%@")) + reason + format.substr(format.find("%@") + 2));
        for (const std::string& leak : {dir, std::string("Skyvela.sqlite"), std::string("SQLite"), std::string("sqlite"),
                                        std::string("Z_"), std::string("%@")})
            EXPECT_EQ(message.find(leak), std::string::npos) << leak << " in: " << message;
        ctx->insertNewObject<Planning>();
        EXPECT_FALSE(ctx->save());
        EXPECT_EQ(fileBytes(path), bytes);  // the user's file is left as it was
    }
    // Every error has a sentence of its own; the built-in store asks for a new installation.
    for (const char* key : {"persistent_store_error_reason_full", "persistent_store_error_reason_permission",
                            "persistent_store_error_reason_other", "static_persistent_store_unresolved_error_title",
                            "static_persistent_store_unresolved_error_message_ios"})
        shipped(key);
    EXPECT_EQ(Database::userFacingDescription(platform::storeError(platform::kStoreErrorOutOfSpace, "disk I/O"), false),
              shipped("persistent_store_error_reason_full"));
    EXPECT_EQ(Database::userFacingDescription(platform::storeError(platform::kStoreErrorCorruptFile, "x"), true),
              shipped("static_persistent_store_error_reason_reinstall"));
    EXPECT_EQ(Database::userFacingDescription({"Other", 1, "x"}, false), shipped("persistent_store_error_reason_other"));
}

TEST(Database, DamageFoundWhileRunningIsReportedOnce) {
    const std::string dir = tmpDir("damaged-later");
    const std::string path = dir + "/Skyvela.sqlite";
    storeWithAPlan(path);
    auto recorder = std::make_shared<Recorder>();
    Database db(path, dir + "/none.sqlite");
    db.setDelegate(recorder);
    auto ctx = db.managedObjectContext();
    ASSERT_TRUE(db.persistentStoreCoordinator()->hasStore());
    // The file goes bad under the running application; another process writes and starts the
    // log afresh, so the store reads the file again.
    damageTable(path, "ZPLANNING");
    runSql(path, "UPDATE Z_METADATA SET Z_MODEL = Z_MODEL; PRAGMA wal_checkpoint(TRUNCATE); UPDATE Z_METADATA SET Z_MODEL = Z_MODEL");
    platform::Error error;
    EXPECT_TRUE(ctx->executeFetchRequest(Planning::fetchRequest(), &error).empty());
    EXPECT_EQ(error.code, platform::kStoreErrorCorruptFile);
    ctx->executeFetchRequest(Planning::fetchRequest());
    EXPECT_TRUE(recorder->errors.empty());  // told from the main loop
    platform::RunLoop::main().runUntilIdle();
    ASSERT_EQ(recorder->errors.size(), 1u);
    EXPECT_EQ(recorder->errors[0].second, shipped("persistent_store_unresolved_error_title"));
    EXPECT_NE(recorder->errors[0].first.find(shipped("persistent_store_error_reason_damaged")), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(path + ".damaged"));
}

// The user's store is theirs alone: made 0600 whatever the umask, and an older one left readable
// by others is tightened when it opens (its journal files take its mode).
TEST(Database, TheUserStoreIsReadableByTheUserOnly) {
    namespace fs = std::filesystem;
    const auto mode = [](const fs::path& p) { return fs::status(p).permissions() & fs::perms::all; };
    const auto ownerOnly = fs::perms::owner_read | fs::perms::owner_write;
    const mode_t oldMask = ::umask(022);
    {
        auto db = freshDatabase("modes");
        db->managedObjectContext()->insertNewObject("Planning");
        ASSERT_TRUE(db->managedObjectContext()->save());
    }
    const fs::path store = fs::path(SKYVELA_TEST_TMP_DIR) / "database" / "modes" / "Skyvela.sqlite";
    EXPECT_EQ(mode(store), ownerOnly);
    fs::permissions(store, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    {
        Database reopened(store.string(), (store.parent_path() / "none.sqlite").string());
        reopened.managedObjectContext()->insertNewObject("Planning");
        ASSERT_TRUE(reopened.managedObjectContext()->save());
    }
    EXPECT_EQ(mode(store), ownerOnly);
    ::umask(oldMask);
}

// Dates beyond the years 1 to 4001 that an older import or peer let into the store (a plan of
// the year 99,999; the hostile peer set's 1e300 s) are brought to the range's nearer end when
// the store is next opened, so that no screen lays them out and no peer refuses them; other
// dates stay as they are.
TEST(Database, DatesOutOfRangeAreMendedWhenTheStoreOpens) {
    const std::string dir = tmpDir("dates");
    const std::string path = dir + "/Skyvela.sqlite";
    const double year99999 = (99999.0 - 2001.0) * 365.2425 * 86400.0;
    struct Case {
        const char* name;
        double stored, opened;
    };
    const Case cases[] = {
        {"year 99,999", year99999, Date::distantFuture().timeIntervalSinceReferenceDate()},
        {"1e300 s", 1e300, Date::distantFuture().timeIntervalSinceReferenceDate()},
        {"-1e300 s", -1e300, Date::distantPast().timeIntervalSinceReferenceDate()},
        {"the last day of 4001", Date::distantFuture().timeIntervalSinceReferenceDate(),
         Date::distantFuture().timeIntervalSinceReferenceDate()},
        {"an evening of 2026", 8.1e8, 8.1e8},
    };
    {
        Database db(path, dir + "/none.sqlite");
        auto& ctx = *db.managedObjectContext();
        for (const auto& c : cases) {
            auto p = ctx.insertNewObject<Planning>();
            p->setName(std::string(c.name));
            p->setDate(Date(c.stored));
            auto shot = ctx.insertNewObject<PlanningImage>();
            shot->setDate(Date(c.stored));
            p->addNewImage(shot);
        }
        ASSERT_TRUE(ctx.save());
    }
    Database db(path, dir + "/none.sqlite");
    for (const auto& p : db.managedObjectContext()->fetch<Planning>(Planning::fetchRequest())) {
        const auto& c = *std::find_if(std::begin(cases), std::end(cases), [&](const Case& k) { return p->name() == k.name; });
        SCOPED_TRACE(c.name);
        EXPECT_EQ(p->date()->timeIntervalSinceReferenceDate(), c.opened);
        ASSERT_EQ(p->imageArray().size(), 1u);
        const auto shot = std::dynamic_pointer_cast<PlanningImage>(p->imageArray().front());
        ASSERT_TRUE(shot);
        EXPECT_EQ(shot->date()->timeIntervalSinceReferenceDate(), c.opened);
    }
    EXPECT_EQ(Database::repairDatesOutOfRange(*db.managedObjectContext()), 0u) << "mended once";
}
