// The file behind the contexts: migration, read-only opening, object URIs, atomic saves.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "StoreTestSupport.h"

using namespace platform;
using namespace storetest;

namespace {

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

    std::ofstream(dir + "/garbage.sqlite") << "this is not a database, just some words that fill a page or so";
    EXPECT_FALSE(PersistentStoreCoordinator::create(makeModel())->addSQLiteStore(dir + "/garbage.sqlite", {}, &error));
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
