// The file behind the contexts: migration, read-only opening, object URIs, atomic saves.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "StoreTestSupport.h"

using namespace platform;
using namespace storetest;

namespace {

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs SQL on a closed store file, as another program (or a bad disk) would.
void alterFile(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "") << "\n" << sql;
    sqlite3_free(message);
    sqlite3_close(db);
}

// A closed store with a few items (URIs in `uris`) whose table's first page is then overwritten.
std::string damagedStore(const std::string& dir, std::vector<std::string>* uris = nullptr) {
    const std::string path = dir + "/damaged.sqlite";
    std::int64_t rootPage = 0;
    {
        auto s = openStack(path);
        for (int i = 0; i < 3; ++i) {
            auto item = s.context->insertNewObject("Item");
            item->setValue("item " + std::to_string(i), "title");
            EXPECT_TRUE(s.context->save());
            if (uris) uris->push_back(item->objectID().URIRepresentation());
        }
        s.context->insertNewObject("Tag")->setValue("intact", "word");
        EXPECT_TRUE(s.context->save());
    }
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = 'ZITEM'", -1, &q, nullptr);
    if (sqlite3_step(q) == SQLITE_ROW) rootPage = sqlite3_column_int64(q, 0);
    sqlite3_finalize(q);
    sqlite3_close(db);
    EXPECT_GT(rootPage, 1);
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp((rootPage - 1) * 4096);
    const std::string garbage(4096, '\xA5');
    f.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    return path;
}


std::string integrity(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    std::string result = "unreadable";
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        result = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    sqlite3_close(db);
    return result;
}

}  // namespace

TEST(StoreFile, OlderStoreGainsNewEntitiesAndAttributesAndKeepsItsData) {
    const std::string path = freshDir() + "/old.sqlite";
    std::string uuid, uri;
    {
        auto v1 = openStack(path, 1);
        EXPECT_EQ(v1.coordinator->managedObjectModel().entityNamed("Item")->attributeNamed("rank"), nullptr);
        auto folder = v1.context->insertNewObject("Folder");
        folder->setValue("kept", "name");
        auto item = v1.context->insertNewObject("Item");
        item->setValue("old", "title");
        item->setRelatedObject(folder, "folder");
        ASSERT_TRUE(v1.context->save());
        uuid = v1.coordinator->storeUUID();
        uri = item->objectID().URIRepresentation();
    }
    auto v2 = openStack(path, 2);
    EXPECT_EQ(v2.coordinator->storeUUID(), uuid);
    auto items = fetchAll(*v2.context, "Item");
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->valueForKey("title"), AttributeValue("old"));
    EXPECT_EQ(items[0]->valueForKey("rank").integerValue(), 7);  // the new attribute's default
    EXPECT_TRUE(items[0]->valueForKey("note").isNull());
    EXPECT_EQ(items[0]->valueForKeyPath("folder.name"), AttributeValue("kept"));
    EXPECT_EQ(items[0]->objectID().URIRepresentation(), uri);  // identities survive
    auto tag = v2.context->insertNewObject("Tag");
    tag->setValue("new", "word");
    items[0]->setValue("a note", "note");
    Error error;
    ASSERT_TRUE(v2.context->save(&error)) << error.localizedDescription;
    auto again = openStack(path, 2);
    EXPECT_EQ(fetchAll(*again.context, "Tag").size(), 1u);
    EXPECT_EQ(fetchAll(*again.context, "Item", Predicate::predicateWithFormat("note = 'a note' AND rank = 7")).size(), 1u);
}

TEST(StoreFile, ReadOnlyStoreIsNeverCreatedOrChanged) {
    const std::string dir = freshDir();
    {
        auto c = PersistentStoreCoordinator::create(makeModel());
        Error error;
        EXPECT_FALSE(c->addSQLiteStore(dir + "/missing.sqlite", {.readOnly = true}, &error));
        EXPECT_EQ(error.domain, kStoreErrorDomain);
        EXPECT_EQ(error.code, kStoreErrorFileNotFound);
        EXPECT_FALSE(std::filesystem::exists(dir + "/missing.sqlite"));
        EXPECT_FALSE(c->hasStore());
        auto ctx = ManagedObjectContext::create();
        ctx->setPersistentStoreCoordinator(c);
        EXPECT_TRUE(ctx->executeFetchRequest(FetchRequest("Item"), &error).empty());
        EXPECT_EQ(error.code, kStoreErrorNoStore);
        ctx->insertNewObject("Tag");
        EXPECT_FALSE(ctx->save(&error));
    }
    const std::string path = dir + "/ro.sqlite";
    {
        auto s = openStack(path, 2, {.walJournal = false});
        s.context->insertNewObject("Tag")->setValue("x", "word");
        ASSERT_TRUE(s.context->save());
    }
    auto before = std::filesystem::last_write_time(path);
    auto ro = openStack(path, 2, {.readOnly = true});
    EXPECT_TRUE(ro.coordinator->isReadOnly());
    EXPECT_EQ(fetchAll(*ro.context, "Tag").size(), 1u);
    ro.context->insertNewObject("Tag");
    Error error;
    EXPECT_FALSE(ro.context->save(&error));
    EXPECT_FALSE(error.localizedDescription.empty());
    EXPECT_EQ(std::filesystem::last_write_time(path), before);

    // A read-only store must already have every table and column of the model.
    const std::string older = dir + "/v1.sqlite";
    openStack(older, 1, {.walJournal = false});
    auto c = PersistentStoreCoordinator::create(makeModel(2));
    EXPECT_FALSE(c->addSQLiteStore(older, {.readOnly = true}, &error));
    EXPECT_EQ(error.code, kStoreErrorIncompatibleStore);

}

TEST(StoreFile, ObjectURIsRoundTrip) {
    const std::string path = freshDir() + "/u.sqlite";
    std::string uri, photoUri;
    std::string uuid;
    {
        auto s = openStack(path);
        auto item = s.context->insertNewObject("Item");
        item->setValue("found", "title");
        auto photo = s.context->insertNewObject("Photo");
        EXPECT_TRUE(item->objectID().isTemporaryID());
        EXPECT_EQ(item->objectID().URIRepresentation().rfind("skyvela-store:///Item/t", 0), 0u);
        EXPECT_FALSE(s.coordinator->managedObjectIDForURIRepresentation(item->objectID().URIRepresentation()));
        ASSERT_TRUE(s.context->save());
        uuid = s.coordinator->storeUUID();
        uri = item->objectID().URIRepresentation();
        photoUri = photo->objectID().URIRepresentation();
        EXPECT_EQ(uri, "skyvela-store://" + uuid + "/Item/p" + std::to_string(item->objectID().primaryKey()));
        auto same = s.coordinator->managedObjectIDForURIRepresentation(uri);
        ASSERT_TRUE(same);
        EXPECT_EQ(*same, item->objectID());
        EXPECT_EQ(s.context->objectWithID(*same), item);
    }
    auto s = openStack(path);
    auto id = s.coordinator->managedObjectIDForURIRepresentation(uri);
    ASSERT_TRUE(id);
    auto item = s.context->existingObjectWithID(*id);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->valueForKey("title"), AttributeValue("found"));
    auto photo = s.context->existingObjectWithID(*s.coordinator->managedObjectIDForURIRepresentation(photoUri));
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->entity().name(), "Photo");

    const std::string base = "skyvela-store://" + uuid;
    for (const std::string& bad : std::vector<std::string>{
             "skyvela-store://00000000-0000-0000-0000-000000000000/Item/p1", base + "/Nope/p1", base + "/Item/p0",
          base + "/Item/p-1", base + "/Item/pabc", base + "/Item/1", base + "/Item", "x-other://" + uuid + "/Item/p1",
          base + "/Item/p99999999999999999999", std::string()}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(s.coordinator->managedObjectIDForURIRepresentation(bad));
    }
    // A well-formed URI of a row that is gone resolves to an identifier but not to an object.
    s.context->deleteObject(item);
    ASSERT_TRUE(s.context->save());
    Error error;
    EXPECT_EQ(s.context->existingObjectWithID(*s.coordinator->managedObjectIDForURIRepresentation(uri), &error), nullptr);
    EXPECT_EQ(error.code, kStoreErrorObjectNotFound);
}

TEST(StoreFile, ProcessKilledDuringSaveLeavesTheLastCommittedState) {
    const std::string path = freshDir() + "/crash.sqlite";
    {
        auto s = openStack(path);
        for (int i = 0; i < 3; ++i) s.context->insertNewObject("Item")->setValue("committed", "title");
        ASSERT_TRUE(s.context->save());
    }
    int reached[2];
    ASSERT_EQ(pipe(reached), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Child: a big save that stops for good half way through its transaction.
        auto coordinator = PersistentStoreCoordinator::create(makeModel());
        if (!coordinator->addSQLiteStore(path)) _exit(2);
        auto ctx = ManagedObjectContext::create();
        ctx->setPersistentStoreCoordinator(coordinator);
        auto existing = ctx->executeFetchRequest(FetchRequest("Item"));
        for (auto& o : existing) o->setValue("half-changed", "title");
        for (int i = 0; i < 200; ++i) ctx->insertNewObject("Item")->setValue("never", "title");
        coordinator->setRowWriteHandler([&](std::size_t rows) {
            if (rows == 100) {
                char c = 'x';
                if (write(reached[1], &c, 1) != 1) _exit(3);
                for (;;) pause();
            }
        });
        ctx->save();
        _exit(4);
    }
    close(reached[1]);
    char c = 0;
    ASSERT_EQ(read(reached[0], &c, 1), 1) << "the child never got half way";
    close(reached[0]);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    auto s = openStack(path);
    auto items = fetchAll(*s.context, "Item");
    EXPECT_EQ(titles(items), (std::vector<std::string>{"committed", "committed", "committed"}));
    EXPECT_EQ(integrity(path), "ok");
    // The store goes on working: new rows get fresh keys.
    auto added = s.context->insertNewObject("Item");
    ASSERT_TRUE(s.context->save());
    EXPECT_EQ(added->objectID().primaryKey(), 4);
}

TEST(StoreFile, MalformedBookkeepingIsAnErrorNotACrash) {
    const std::string dir = freshDir();
    const char* renumberable =
        "ALTER TABLE Z_PRIMARYKEY RENAME TO OLD; CREATE TABLE Z_PRIMARYKEY (Z_ENT, Z_NAME, Z_SUPER, Z_MAX); "
        "INSERT INTO Z_PRIMARYKEY SELECT * FROM OLD; DROP TABLE OLD; ";
    struct Case {
        const char* name;
        std::string sql;
    };
    const std::vector<Case> cases = {
        {"entity without a name", "UPDATE Z_PRIMARYKEY SET Z_NAME = NULL WHERE Z_NAME = 'Item'"},
        {"entity name not text", "UPDATE Z_PRIMARYKEY SET Z_NAME = X'00' WHERE Z_NAME = 'Tag'"},
        {"entity without a number", std::string(renumberable) + "UPDATE Z_PRIMARYKEY SET Z_ENT = NULL WHERE Z_NAME = 'Item'"},
        {"entity number not positive", "UPDATE Z_PRIMARYKEY SET Z_ENT = -3 WHERE Z_NAME = 'Tag'"},
        {"entity number used twice",
         std::string(renumberable) + "UPDATE Z_PRIMARYKEY SET Z_ENT = (SELECT Z_ENT FROM Z_PRIMARYKEY WHERE Z_NAME = 'Item') "
                                     "WHERE Z_NAME = 'Folder'"},
        {"entity listed twice", "INSERT INTO Z_PRIMARYKEY (Z_ENT, Z_NAME, Z_SUPER, Z_MAX) VALUES (99, 'Item', 0, 0)"},
        {"metadata without a UUID", "UPDATE Z_METADATA SET Z_UUID = NULL"},
        {"table without its version column", "ALTER TABLE ZBADGE DROP COLUMN Z_OPT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/" + std::to_string(&c - cases.data()) + ".sqlite";
        openStack(path);
        alterFile(path, c.sql);
        for (bool readOnly : {false, true}) {
            auto coordinator = PersistentStoreCoordinator::create(makeModel());
            Error error;
            EXPECT_FALSE(coordinator->addSQLiteStore(path, {.readOnly = readOnly}, &error));
            EXPECT_EQ(error.code, kStoreErrorIncompatibleStore) << error.localizedDescription;
            EXPECT_FALSE(coordinator->hasStore());
        }
    }

    // A row filed under an entity it cannot be is not read as an object of that entity: one of
    // another table, or a member of a relation that holds other entities.
    const std::string path = dir + "/foreign-row.sqlite";
    {
        auto s = openStack(path);
        s.context->insertNewObject("Badge")->setValue("badge", "label");
        s.context->insertNewObject("Folder")->setValue("folder", "name");
        auto item = s.context->insertNewObject("Item");
        item->addRelatedObject(s.context->insertNewObject("Photo"), "photos");
        ASSERT_TRUE(s.context->save());
    }
    alterFile(path, "UPDATE ZBADGE SET Z_ENT = (SELECT Z_ENT FROM Z_PRIMARYKEY WHERE Z_NAME = 'Folder'); "
                    "UPDATE ZMEDIA SET Z_ENT = (SELECT Z_ENT FROM Z_PRIMARYKEY WHERE Z_NAME = 'Clip')");
    auto s = openStack(path);
    EXPECT_TRUE(fetchAll(*s.context, "Badge").empty());
    auto folders = fetchAll(*s.context, "Folder");
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_EQ(folders[0]->valueForKey("name"), AttributeValue("folder"));
    auto items = fetchAll(*s.context, "Item");
    ASSERT_EQ(items.size(), 1u);
    EXPECT_TRUE(items[0]->relatedObjects("photos").empty());
    EXPECT_EQ(fetchAll(*s.context, "Clip").size(), 1u);
}

TEST(StoreFile, DamagedFileIsReportedLeftAloneAndCopied) {
    const std::string dir = freshDir();
    const std::string path = damagedStore(dir);
    std::ofstream(dir + "/garbage.sqlite") << "this is not a database, just some words that fill a page or so";
    for (const std::string& file : {path, dir + "/garbage.sqlite"}) {
        SCOPED_TRACE(file);
        const std::string bytes = fileBytes(file);
        for (int attempt = 0; attempt < 2; ++attempt) {
            for (bool readOnly : {false, true}) {
                auto coordinator = PersistentStoreCoordinator::create(makeModel());
                Error error;
                EXPECT_FALSE(coordinator->addSQLiteStore(file, {.readOnly = readOnly}, &error));
                EXPECT_EQ(error.code, kStoreErrorCorruptFile) << error.localizedDescription;
                EXPECT_FALSE(coordinator->hasStore());
            }
            EXPECT_EQ(fileBytes(file), bytes);
            // One copy of the damaged state, however often it is opened; the user's only.
            EXPECT_EQ(fileBytes(file + ".damaged"), bytes);
            EXPECT_EQ(std::filesystem::status(file + ".damaged").permissions() & std::filesystem::perms::all,
                      std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
            EXPECT_FALSE(std::filesystem::exists(file + ".damaged-2"));
        }
    }
    // Damage of another state of the file is kept apart from the first copy.
    std::ofstream(dir + "/garbage.sqlite", std::ios::app) << " and some more";
    EXPECT_FALSE(PersistentStoreCoordinator::create(makeModel())->addSQLiteStore(dir + "/garbage.sqlite"));
    EXPECT_EQ(fileBytes(dir + "/garbage.sqlite.damaged-2"), fileBytes(dir + "/garbage.sqlite"));
    EXPECT_NE(fileBytes(dir + "/garbage.sqlite.damaged"), fileBytes(dir + "/garbage.sqlite"));
}

TEST(StoreFile, DamageMetAfterOpeningIsAnErrorNeverAMissingRow) {
    const std::string dir = freshDir();
    std::vector<std::string> uris;
    const std::string path = damagedStore(dir, &uris);
    const std::string bytes = fileBytes(path);
    // Without the check at opening, the damage shows when the items are read.
    auto s = openStack(path, 2, {.checkIntegrity = false});
    std::vector<Error> reported;
    s.coordinator->setDamageHandler([&](const Error& e) { reported.push_back(e); });
    EXPECT_EQ(fetchAll(*s.context, "Tag").size(), 1u);  // undamaged tables still read
    EXPECT_TRUE(reported.empty());

    auto id = s.coordinator->managedObjectIDForURIRepresentation(uris[1]);
    ASSERT_TRUE(id);
    Error error;
    EXPECT_EQ(s.context->existingObjectWithID(*id, &error), nullptr);
    EXPECT_EQ(error.code, kStoreErrorCorruptFile) << error.localizedDescription;
    auto lazy = s.context->objectWithID(*id);
    EXPECT_TRUE(lazy->valueForKey("title").isNull());
    EXPECT_FALSE(lazy->isDeleted());
    error = {};
    EXPECT_TRUE(s.context->executeFetchRequest(FetchRequest("Item"), &error).empty());
    EXPECT_EQ(error.code, kStoreErrorCorruptFile);
    ASSERT_EQ(reported.size(), 1u);  // told once
    EXPECT_EQ(reported[0].code, kStoreErrorCorruptFile);

    // Nothing more is written into the damaged file; a copy of it is kept.
    EXPECT_TRUE(std::filesystem::exists(path + ".damaged"));
    s.context->insertNewObject("Tag")->setValue("new", "word");
    error = {};
    EXPECT_FALSE(s.context->save(&error));
    EXPECT_EQ(error.code, kStoreErrorCorruptFile);
    s = {};
    EXPECT_EQ(fileBytes(path), bytes);
}

// After a large deletion the file gives its room back in steps of at most the pages asked for,
// the file shrinking step by step and its log emptied at the end; a file made before its pages'
// places were kept is rebuilt whole in its first step and goes in steps from then on.
TEST(StoreFile, AFileShrinksInStepsAfterALargeDeletion) {
    const std::string dir = freshDir();
    const auto bytesOf = [](const std::string& path) {
        std::uintmax_t n = 0;
        for (const char* suffix : {"", "-wal"}) {
            std::error_code ec;
            const auto size = std::filesystem::file_size(path + suffix, ec);
            if (!ec) n += size;
        }
        return n;
    };
    for (const bool older : {false, true}) {
        SCOPED_TRACE(older ? "a file made before" : "a file made now");
        const std::string path = dir + (older ? "/older.sqlite" : "/new.sqlite");
        if (older) alterFile(path, "PRAGMA auto_vacuum=NONE; CREATE TABLE EARLIER (X)");
        auto s = openStack(path);
        const auto fill = [&] {
            for (int i = 0; i < 40; ++i) {
                auto item = s.context->insertNewObject("Item");
                item->setValue(AttributeValue(Data(256u << 10, static_cast<std::uint8_t>(i))), "blob");
            }
            ASSERT_TRUE(s.context->save());
            for (const auto& o : fetchAll(*s.context, "Item")) s.context->deleteObject(o);
            ASSERT_TRUE(s.context->save());
        };
        fill();  // 10 MiB written, then deleted
        const std::uintmax_t full = bytesOf(path);
        EXPECT_GT(full, 10u << 20);
        const std::size_t pages = 256;  // 1 MiB a step
        std::vector<std::uintmax_t> sizes;
        bool done = false;
        Error error;
        for (int step = 0; step < 100 && !done; ++step) {
            ASSERT_TRUE(s.coordinator->compactStep(pages, done, &error)) << error.localizedDescription;
            sizes.push_back(bytesOf(path));
        }
        ASSERT_TRUE(done);
        EXPECT_LT(sizes.back(), 1u << 20) << "the room went back";
        if (older) EXPECT_EQ(sizes.size(), 1u) << "rebuilt whole at once";
        else EXPECT_GE(sizes.size(), 8u) << "a step for each MiB or so";
        // Once rebuilt, an older file goes in steps too.
        fill();
        std::size_t steps = 0;
        for (done = false; !done && steps < 100; ++steps) ASSERT_TRUE(s.coordinator->compactStep(pages, done, &error));
        EXPECT_GE(steps, 8u);
        EXPECT_LT(bytesOf(path), 1u << 20);
    }
}

// The store keeps the prepared statements of the SQL texts it meets, but only the most recently
// used few: fetches whose predicates differ in shape (lists of any length), a transaction's own
// statements and a save's, met by the thousand, leave the cache at its bound, and every answer is
// still right, a statement still being stepped through included.
TEST(StoreFile, PreparedStatementsAreKeptForTheMostRecentTextsOnly) {
    auto s = openStack(freshDir() + "/statements.sqlite");
    for (int i = 0; i < 40; ++i) {
        auto item = s.context->insertNewObject("Item");
        item->setValue(AttributeValue("item " + std::to_string(i)), "title");
        item->setValue(AttributeValue(i), "count");
    }
    ASSERT_TRUE(s.context->save());
    const std::size_t bound = PersistentStoreCoordinator::kMaxCachedStatements;
    std::size_t most = 0;
    for (int round = 0; round < 2; ++round) {
        for (std::size_t k = 1; k <= 3 * bound; ++k) {
            // An OR of k comparisons: one SQL text for each k.
            std::vector<Predicate::Ptr> any;
            for (std::size_t j = 0; j < k; ++j)
                any.push_back(Predicate::comparison("count", ComparisonOperator::Equal, PredicateOperand(static_cast<int>(j % 40))));
            EXPECT_EQ(fetchAll(*s.context, "Item", Predicate::orPredicate(std::move(any))).size(), std::min<std::size_t>(k, 40));
            most = std::max(most, s.coordinator->cachedStatementCount());
        }
    }
    // A transaction's texts, each stepped while the others come and go.
    ASSERT_TRUE(s.coordinator->performTransaction([&](StoreTransaction& tx, Error* e) {
        for (std::size_t k = 0; k < 3 * bound; ++k) {
            std::vector<StoreTransaction::Row> rows;
            if (!tx.execute("SELECT ? + " + std::to_string(k), {AttributeValue(1)}, &rows, e)) return false;
            EXPECT_EQ(rows.at(0).at(0).integerValue(), static_cast<long long>(k + 1));
            most = std::max(most, s.coordinator->cachedStatementCount());
        }
        return true;
    }));
    EXPECT_LE(most, bound);
    EXPECT_GT(most, bound / 2) << "statements are kept for reuse";
    // Saves still go through statements prepared again after their texts were let go.
    auto item = s.context->insertNewObject("Item");
    item->setValue(AttributeValue("after"), "title");
    ASSERT_TRUE(s.context->save());
    EXPECT_EQ(fetchAll(*s.context, "Item").size(), 41u);
}
