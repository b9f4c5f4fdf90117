// Two (or three) stores exchanging their changes through one folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <sstream>

#include "platform/cloud/FolderStoreGroup.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UUID.h"
#include "platform/foundation/Utf8.h"
#include "tests/support/NumberedNames.h"
#include "tests/support/PipeInPlace.h"

namespace {

using namespace platform;
namespace fs = std::filesystem;

std::shared_ptr<ManagedObjectModel> makeModel() {
    auto m = std::make_shared<ManagedObjectModel>("SyncTest");
    m->addEntity("Project")
        .addAttribute("name", AttributeType::String)
        .addAttribute("uniqueIdentifier", AttributeType::String, {.indexed = true})
        .addToMany("plans", "Plan", "project");
    m->addEntity("Plan")
        .addAttribute("name", AttributeType::String)
        .addAttribute("notes", AttributeType::String)
        .addAttribute("latitude", AttributeType::Double)
        .addAttribute("date", AttributeType::Date)
        .addAttribute("uniqueIdentifier", AttributeType::String, {.indexed = true})
        .addToOne("project", "Project", "plans")
        .addToMany("photos", "Photo", "plan", DeleteRule::Cascade);
    m->addEntity("Photo")
        .addAttribute("image", AttributeType::Binary)
        .addAttribute("uniqueIdentifier", AttributeType::String, {.indexed = true})
        .addToOne("plan", "Plan", "photos");
    m->finalize();
    return m;
}

// The group works on a worker of its own and completes on the main loop: run the loop until the
// operation says it is done (waiting for the worker's posts, never moving the clock).
std::optional<Error> await(const std::function<void(SyncCompletion)>& operation) {
    bool done = false;
    std::optional<Error> result;
    operation([&](std::optional<Error> e) {
        result = e;
        done = true;
    });
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return done; }, 120)) << "the operation never completed";
    return result;
}

// Holds the group's work at a named point (once) until the main loop lets it go. The wait is
// bounded so that work wrongly done on the main loop fails the test instead of hanging it.
struct Hold {
    std::mutex m;
    std::condition_variable cv;
    bool reached = false, released = false, offMain = false;

    void install(FolderStoreGroup& group, const std::string& point) {
        group.setCrashPointHandler([this, point](const std::string& name) {
            if (name != point) return;
            std::unique_lock lock(m);
            if (reached) return;
            reached = true;
            offMain = !RunLoop::isMainThread();
            RunLoop::main().post([] {});  // wakes the loop
            cv.wait_for(lock, std::chrono::seconds(10), [this] { return released; });
        });
    }
    bool awaitReached() {
        return RunLoop::main().runUntil([this] {
            std::lock_guard lock(m);
            return reached;
        }, 120);
    }
    void release() {
        {
            std::lock_guard lock(m);
            released = true;
        }
        cv.notify_all();
    }
};

// Each of `peers` has a line in a merge's report (which names three, then counts the others).
void expectReported(const std::optional<Error>& report, const std::vector<std::string>& peers) {
    ASSERT_TRUE(report) << "a merge that leaves sets waiting says so";
    EXPECT_EQ(report->code, SyncEngineErrorBadFile);
    const std::string& text = report->localizedDescription;
    std::size_t named = 0;
    for (const auto& peer : peers) named += text.find("0000000001.set of " + peer) != std::string::npos;
    const auto more = text.find("…and ");
    const std::size_t others = more == std::string::npos ? 0 : std::stoul(text.substr(more + std::string("…and ").size()));
    EXPECT_EQ(named, std::min<std::size_t>(peers.size(), 3)) << text;
    EXPECT_EQ(named + others, peers.size()) << text;
}

fs::path testDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    fs::path dir = fs::path(SKYVELA_TEST_TMP_DIR) / "cloud" / (std::string(info->test_suite_name()) + "." + info->name());
    return dir;
}

// One device: its store, its user context (which takes in merged saves) and its group.
struct Device : SyncStoreGroupDelegate {
    std::string storePath;
    std::shared_ptr<PersistentStoreCoordinator> coordinator;
    std::shared_ptr<ManagedObjectContext> context;
    std::shared_ptr<FolderStoreGroup> group;
    int remotePushes = 0;
    std::optional<Error> forcedDetach;

    void storeGroupDidSaveMergeChanges(const ObjectsChange& changes) override {
        context->performBlockAndWait([&] { context->mergeChangesFromContextDidSave(changes); });
    }
    void storeGroupDidReceiveRemoteChanges() override { ++remotePushes; }
    void storeGroupDidForceDetachWithError(const Error& e) override { forcedDetach = e; }

    std::shared_ptr<ManagedObject> insert(const std::string& entity, const std::string& uid) {
        auto o = context->insertNewObject(entity);
        o->setValue(uid, "uniqueIdentifier");
        return o;
    }
    std::shared_ptr<ManagedObject> find(const std::string& entity, const std::string& uid) {
        FetchRequest r(entity);
        r.setPredicate(Predicate::comparison("uniqueIdentifier", ComparisonOperator::Equal, PredicateOperand(uid)));
        auto all = context->executeFetchRequest(r);
        return all.empty() ? nullptr : all.front();
    }
    void save() {
        Error e;
        ASSERT_TRUE(context->save(&e)) << e.localizedDescription;
    }
    std::optional<Error> sync() {
        return await([&](SyncCompletion c) { group->merge(std::move(c)); });
    }
    std::optional<Error> attach() {
        return await([&](SyncCompletion c) { group->attachPersistentStore(std::move(c)); });
    }
    // Every object, sorted, with its values and relations by identifier: equal dumps are equal stores.
    std::string dump() {
        auto fresh = ManagedObjectContext::create();
        fresh->setPersistentStoreCoordinator(coordinator);
        std::multimap<std::string, std::string> lines;  // a doubled object shows twice
        for (const char* entity : {"Project", "Plan", "Photo"}) {
            for (auto& o : fresh->executeFetchRequest(FetchRequest(entity))) {
                std::ostringstream line;
                line << entity;
                for (const auto* a : o->entity().attributes()) {
                    auto v = o->valueForKey(a->name);
                    line << " " << a->name << "=" << (v.dataValue() ? sha256Hex(v.dataValue()->data(), v.dataValue()->size()) : v.description());
                }
                for (const auto* r : o->entity().toOneRelationships()) {
                    auto t = o->relatedObject(r->name);
                    line << " " << r->name << "=" << (t ? t->valueForKey("uniqueIdentifier").description() : "-");
                }
                lines.emplace(o->valueForKey("uniqueIdentifier").description(), line.str());
            }
        }
        std::string out;
        for (auto& [k, v] : lines) out += v + "\n";
        return out;
    }
};

std::unique_ptr<Device> openDevice(const fs::path& storePath, const fs::path& folder, bool attach = true) {
    auto d = std::make_unique<Device>();
    d->storePath = storePath.string();
    d->coordinator = PersistentStoreCoordinator::create(makeModel());
    Error e;
    EXPECT_TRUE(d->coordinator->addSQLiteStore(d->storePath, {}, &e)) << e.localizedDescription;
    d->context = ManagedObjectContext::create();
    d->context->setPersistentStoreCoordinator(d->coordinator);
    d->context->setMergePolicy(MergePolicy::MergeByPropertyStoreTrump);
    auto store = std::make_shared<FolderCloudFileStore>(folder.string(), FolderStoreGroup::kSchemaVersion);
    d->group = FolderStoreGroup::create("MainStore.v2", d->coordinator, store);
    d->group->setWatchThreadEnabled(false);
    if (attach) {
        auto result = d->attach();
        EXPECT_FALSE(result) << (result ? result->localizedDescription : "");
    }
    return d;
}

class FolderSync : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testDir();
        fs::remove_all(dir);
        fs::create_directories(dir / "cloud");
        a = openDevice(dir / "a.sqlite", dir / "cloud");
        b = openDevice(dir / "b.sqlite", dir / "cloud");
        a->group->setDelegate(std::shared_ptr<SyncStoreGroupDelegate>(a.get(), [](auto*) {}));
        b->group->setDelegate(std::shared_ptr<SyncStoreGroupDelegate>(b.get(), [](auto*) {}));
        delegates = {std::shared_ptr<SyncStoreGroupDelegate>(a.get(), [](auto*) {}),
                     std::shared_ptr<SyncStoreGroupDelegate>(b.get(), [](auto*) {})};
        a->group->setDelegate(delegates[0]);
        b->group->setDelegate(delegates[1]);
    }
    void TearDown() override { RunLoop::main().runUntilIdle(); }
    // Both ways until nothing moves.
    void syncBoth() {
        for (int i = 0; i < 2; ++i) {
            EXPECT_FALSE(a->sync());
            EXPECT_FALSE(b->sync());
        }
    }
    std::size_t setFiles() {
        std::size_t n = 0;
        for (auto& e : fs::recursive_directory_iterator(dir / "cloud"))
            if (e.path().extension() == ".set") ++n;
        return n;
    }
    fs::path group() const { return dir / "cloud" / "MainStore.v2"; }

    fs::path dir;
    std::unique_ptr<Device> a, b;
    std::vector<std::shared_ptr<SyncStoreGroupDelegate>> delegates;
};

TEST_F(FolderSync, ConflictTableConvergesTheSameWayOnBothStores) {
    auto plan = a->insert("Plan", "P");
    plan->setValue("Dawn", "name");
    plan->setValue("tripod", "notes");
    plan->setValue(Date(1000.0), "date");
    auto x = a->insert("Project", "X");
    x->setValue("Iceland", "name");
    auto y = a->insert("Project", "Y");
    y->setValue("Alps", "name");
    a->insert("Plan", "Q")->setValue("Dusk", "name");
    a->save();
    syncBoth();
    ASSERT_EQ(a->dump(), b->dump());
    ASSERT_TRUE(b->find("Plan", "P"));

    struct Case {
        const char* what;
        std::function<void(Device&)> onA, onB;
        std::function<void(Device&)> check;
    };
    const Case cases[] = {
        {"one attribute on both: one winner",
         [](Device& d) { d.find("Plan", "P")->setValue("Dawn A", "name"); },
         [](Device& d) { d.find("Plan", "P")->setValue("Dawn B", "name"); },
         [](Device& d) {
             auto name = d.find("Plan", "P")->valueForKey("name").optionalString();
             EXPECT_TRUE(name == "Dawn A" || name == "Dawn B");
         }},
        {"different attributes: both kept",
         [](Device& d) { d.find("Plan", "P")->setValue("Sunrise", "name"); },
         [](Device& d) { d.find("Plan", "P")->setValue("bring gloves", "notes"); },
         [](Device& d) {
             EXPECT_EQ(d.find("Plan", "P")->valueForKey("name").optionalString(), "Sunrise");
             EXPECT_EQ(d.find("Plan", "P")->valueForKey("notes").optionalString(), "bring gloves");
         }},
        {"a photo added on each: both",
         [](Device& d) {
             auto photo = d.insert("Photo", "photoA");
             photo->setValue(Data{1, 2, 3}, "image");
             photo->setRelatedObject(d.find("Plan", "P"), "plan");
         },
         [](Device& d) {
             auto photo = d.insert("Photo", "photoB");
             photo->setValue(Data(5000, 7), "image");
             photo->setRelatedObject(d.find("Plan", "P"), "plan");
         },
         [](Device& d) { EXPECT_EQ(d.find("Plan", "P")->relatedObjectCount("photos"), 2u); }},
        {"a plan filed in two projects: the same one on both",
         [](Device& d) { d.find("Plan", "P")->setRelatedObject(d.find("Project", "X"), "project"); },
         [](Device& d) { d.find("Plan", "P")->setRelatedObject(d.find("Project", "Y"), "project"); },
         [](Device& d) { EXPECT_TRUE(d.find("Plan", "P")->relatedObject("project")); }},
        {"an edit beats a concurrent delete",
         [](Device& d) { d.context->deleteObject(d.find("Plan", "Q")); },
         [](Device& d) { d.find("Plan", "Q")->setValue("Dusk again", "name"); },
         [](Device& d) {
             auto q = d.find("Plan", "Q");
             ASSERT_TRUE(q);
             EXPECT_EQ(q->valueForKey("name").optionalString(), "Dusk again");
         }},
        {"an unopposed delete goes through",
         [](Device& d) { d.context->deleteObject(d.find("Project", "Y")); },
         [](Device&) {},
         [](Device& d) { EXPECT_FALSE(d.find("Project", "Y")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.onA(*a);
        a->save();
        c.onB(*b);
        b->save();
        syncBoth();
        EXPECT_EQ(a->dump(), b->dump());
        c.check(*a);
        c.check(*b);
    }

    // Nothing echoed: once quiet, another round writes no set.
    const std::size_t before = setFiles();
    syncBoth();
    EXPECT_EQ(setFiles(), before);
}

TEST_F(FolderSync, BadSetsWaitAndGoodOnesApplyWithoutTouchingAnythingOutside) {
    a->insert("Plan", "P")->setValue("good", "name");
    a->save();
    ASSERT_FALSE(a->sync());
    const fs::path outside = dir / "outside.txt";
    std::ofstream(outside) << "keep";

    // Peers that only ever wrote bad sets, each kind its own peer.
    auto writeSet = [&](const std::string& peer, const std::string& text) {
        fs::create_directories(group() / "peers" / peer);
        std::ofstream(group() / "peers" / peer / "0000000001.set") << text;
    };
    const std::string body = R"([{"e":"Plan","u":"Z","k":"i","c":1,"v":{"name":"evil"}}])";
    writeSet("garbage", "not a set at all");
    writeSet("truncated", R"({"schema":2,"peer":"truncated","set":1,"clock":1,"size":999,"sha256":"00"})" "\n" + body.substr(0, 10));
    writeSet("newer", R"({"schema":3,"peer":"newer","set":1,"clock":1,"size":)" + std::to_string(body.size()) +
                          R"(,"sha256":")" + sha256Hex(body.data(), body.size()) + "\"}\n" + body);
    fs::create_directories(group() / "peers" / "linked");
    fs::create_symlink(outside, group() / "peers" / "linked" / "0000000001.set");
    fs::create_directory_symlink(dir, group() / "peers" / "linkedpeer");

    // The merge applies what it can and says which sets wait, never "ok" while they do.
    expectReported(b->sync(), {"garbage", "truncated", "newer", "linked"});
    EXPECT_TRUE(b->find("Plan", "P")) << "the good set is applied";
    EXPECT_FALSE(b->find("Plan", "Z"));
    EXPECT_GE(b->group->skippedSetCount(), 4u);
    for (const char* peer : {"garbage", "truncated", "newer", "linked"}) fs::remove_all(group() / "peers" / peer);
    fs::remove(group() / "peers" / "linkedpeer");
    std::ifstream in(outside);
    std::string kept;
    in >> kept;
    EXPECT_EQ(kept, "keep");

    // A set naming a photo whose bytes have not arrived waits, and applies once they are there.
    auto photo = a->insert("Photo", "F");
    photo->setValue(Data(100, 9), "image");
    photo->setRelatedObject(a->find("Plan", "P"), "plan");
    a->save();
    ASSERT_FALSE(a->sync());
    const Data bytes(100, 9);
    const fs::path blob = group() / "blobs" / sha256Hex(bytes.data(), bytes.size());
    ASSERT_TRUE(fs::exists(blob));
    fs::rename(blob, dir / "held");
    auto waits = b->sync();
    ASSERT_TRUE(waits);
    EXPECT_NE(waits->localizedDescription.find("waits for a photo"), std::string::npos) << waits->localizedDescription;
    EXPECT_FALSE(b->find("Photo", "F"));
    std::ofstream(blob) << "tampered";
    EXPECT_TRUE(b->sync());
    EXPECT_FALSE(b->find("Photo", "F")) << "bytes are checked against their name";
    fs::rename(dir / "held", blob);
    EXPECT_FALSE(b->sync());
    ASSERT_TRUE(b->find("Photo", "F"));
    EXPECT_EQ(*b->find("Photo", "F")->valueForKey("image").dataValue(), bytes);
}

TEST_F(FolderSync, RemovedGroupDetachesAndAPeersNewSetIsAPush) {
    b->group->startWatching();
    a->insert("Plan", "P")->setValue("x", "name");
    a->save();
    ASSERT_FALSE(a->sync());
    EXPECT_TRUE(b->group->pollFolderWatch());
    EXPECT_EQ(b->remotePushes, 1);
    EXPECT_FALSE(b->group->pollFolderWatch()) << "one push for one set";
    ASSERT_FALSE(b->sync());
    EXPECT_FALSE(b->group->pollFolderWatch()) << "its own sets are no news";

    fs::remove_all(group());
    auto error = b->sync();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, SyncEngineErrorCloudDataDisappeared);
    EXPECT_TRUE(b->forcedDetach);
    EXPECT_FALSE(b->group->isAttached());
}

// The folder goes away (an unmounted disk) and comes back: a deletion made meanwhile stays
// deleted, on this device and on the others, and the device keeps its peer name.
TEST_F(FolderSync, ADeletionWhileTheFolderIsAwaySurvivesItsReturn) {
    a->insert("Plan", "P")->setValue("kept?", "name");
    a->insert("Plan", "Q")->setValue("kept", "name");
    a->save();
    ASSERT_FALSE(a->sync());
    ASSERT_FALSE(b->sync());
    ASSERT_TRUE(b->find("Plan", "P"));
    const std::string peer = b->group->peerIdentifier();

    fs::rename(dir / "cloud", dir / "unmounted");
    fs::create_directory(dir / "cloud");  // the empty mount point
    ASSERT_TRUE(b->sync());
    ASSERT_TRUE(b->forcedDetach);
    b->context->deleteObject(b->find("Plan", "P"));
    b->find("Plan", "Q")->setValue("renamed away", "name");
    b->save();
    fs::remove(dir / "cloud");
    fs::rename(dir / "unmounted", dir / "cloud");

    auto result = b->attach();
    ASSERT_FALSE(result) << result->localizedDescription;
    EXPECT_EQ(b->group->peerIdentifier(), peer);
    ASSERT_FALSE(b->sync());
    EXPECT_FALSE(b->find("Plan", "P")) << "the group's older sets do not bring it back";
    ASSERT_FALSE(a->sync());
    EXPECT_FALSE(a->find("Plan", "P"));
    ASSERT_TRUE(a->find("Plan", "Q"));
    EXPECT_EQ(a->find("Plan", "Q")->valueForKey("name").optionalString(), "renamed away");
    EXPECT_EQ(a->dump(), b->dump());

    // Leaving on purpose is a new membership at the next attach.
    std::optional<Error> detached = Error{"pending", 0, ""};
    b->group->detachPersistentStore([&](std::optional<Error> e) { detached = e; });
    RunLoop::main().runUntilIdle();
    ASSERT_FALSE(detached);
    result = b->attach();
    ASSERT_FALSE(result);
    EXPECT_NE(b->group->peerIdentifier(), peer);
}

// The folder comes back holding another group (the peers made a new one meanwhile, offering
// their objects again): a deletion made while it was away still stays deleted, here and on the
// peers; an edit the deletion did not see still brings the object back.
TEST_F(FolderSync, ADeletionWhileAwayStaysWhenTheFolderComesBackWithAnotherGroup) {
    a->insert("Plan", "P")->setValue("deleted away", "name");
    a->insert("Plan", "E")->setValue("deleted away, edited since", "name");
    a->insert("Plan", "Q")->setValue("kept", "name");
    auto photo = a->insert("Photo", "F");
    photo->setValue(AttributeValue(Data{1, 2, 3}), "image");
    photo->setRelatedObject(a->find("Plan", "P"), "plan");
    a->save();
    ASSERT_FALSE(a->sync());
    ASSERT_FALSE(b->sync());
    ASSERT_TRUE(b->find("Photo", "F"));

    fs::rename(dir / "cloud", dir / "unmounted");
    fs::create_directory(dir / "cloud");
    ASSERT_TRUE(b->sync());
    ASSERT_TRUE(b->forcedDetach);
    b->context->deleteObject(b->find("Plan", "P"));
    b->context->deleteObject(b->find("Plan", "E"));
    b->save();
    ASSERT_FALSE(b->find("Photo", "F"));
    fs::remove(dir / "cloud");
    fs::rename(dir / "unmounted", dir / "cloud");

    // Meanwhile the group went and A made a new one, offering everything it holds; then it
    // edits E there.
    fs::remove_all(group());
    ASSERT_TRUE(a->sync());
    ASSERT_FALSE(a->attach());
    ASSERT_FALSE(a->sync());
    a->find("Plan", "E")->setValue("edited in the new group", "name");
    a->save();
    ASSERT_FALSE(a->sync());

    ASSERT_FALSE(b->attach());
    syncBoth();
    ASSERT_FALSE(a->sync());  // B's deletions went out at its second merge
    EXPECT_FALSE(b->find("Plan", "P")) << "the new group's offer does not bring it back";
    EXPECT_FALSE(b->find("Photo", "F"));
    EXPECT_FALSE(a->find("Plan", "P")) << "the peers hear of the deletion";
    EXPECT_FALSE(a->find("Photo", "F"));
    ASSERT_TRUE(b->find("Plan", "E")) << "an edit the deletion had not seen keeps it";
    EXPECT_EQ(b->find("Plan", "E")->valueForKey("name").optionalString(), "edited in the new group");
    ASSERT_TRUE(a->find("Plan", "Q"));
    EXPECT_EQ(a->dump(), b->dump());

    // A third device joining later offers nothing of P either way, and P stays gone.
    auto c = openDevice(dir / "c.sqlite", dir / "cloud");
    EXPECT_FALSE(c->sync());
    EXPECT_FALSE(c->find("Plan", "P"));
    EXPECT_EQ(c->dump(), a->dump());
}

// While the folder is away the device joins the empty mount point (a group of its own there,
// which no peer ever sees), then the disk is back with the real group: the deletions made while
// away stay deletions through both new memberships, here and on the peers.
TEST_F(FolderSync, ADeletionWhileAwayStaysThroughAGroupMadeOnTheEmptyMountPoint) {
    a->insert("Plan", "P")->setValue("deleted away", "name");
    a->insert("Plan", "Q")->setValue("kept", "name");
    a->save();
    ASSERT_FALSE(a->sync());
    ASSERT_FALSE(b->sync());
    ASSERT_TRUE(b->find("Plan", "P"));

    fs::rename(dir / "cloud", dir / "unmounted");
    fs::create_directory(dir / "cloud");
    ASSERT_TRUE(b->sync());
    ASSERT_TRUE(b->forcedDetach);
    b->context->deleteObject(b->find("Plan", "P"));
    b->save();
    // Synchronisation turned on again over the empty mount point: a group of B alone.
    ASSERT_FALSE(b->attach());
    ASSERT_FALSE(b->sync());
    ASSERT_FALSE(b->find("Plan", "P"));

    // The disk is back over the mount point: the group B made is gone, the real one is there.
    fs::remove_all(dir / "cloud");
    fs::rename(dir / "unmounted", dir / "cloud");
    b->forcedDetach.reset();
    ASSERT_TRUE(b->sync());
    ASSERT_TRUE(b->forcedDetach);
    ASSERT_FALSE(b->attach());
    syncBoth();
    ASSERT_FALSE(a->sync());  // B's deletion went out at its second merge
    EXPECT_FALSE(b->find("Plan", "P")) << "A's offer in the real group does not bring it back";
    EXPECT_FALSE(a->find("Plan", "P")) << "the peers hear of the deletion";
    EXPECT_TRUE(a->find("Plan", "Q"));
    EXPECT_EQ(a->dump(), b->dump());
}

TEST_F(FolderSync, AttachOffersLocalObjectsOnceAndACancelledMergeSaysSo) {
    auto c = openDevice(dir / "c.sqlite", dir / "cloud", false);
    c->insert("Plan", "C1")->setValue("from c", "name");
    c->save();
    ASSERT_FALSE(c->attach());
    EXPECT_FALSE(c->sync());
    EXPECT_FALSE(a->sync());
    EXPECT_TRUE(a->find("Plan", "C1"));

    // Attaching again (a restart) offers nothing new.
    const std::size_t before = setFiles();
    auto again = openDevice(dir / "c.sqlite", dir / "cloud");
    EXPECT_FALSE(again->sync());
    EXPECT_EQ(setFiles(), before);

    // Two sets: the cancel, asked for while the first is applied, is heard before the second.
    for (const char* uid : {"C2", "C3"}) {
        c->insert("Plan", uid)->setValue("more", "name");
        c->save();
        EXPECT_FALSE(c->sync());
    }
    Hold hold;
    hold.install(*a->group, "before-import-save");
    auto cancelled = await([&](SyncCompletion c) {
        a->group->merge(std::move(c));
        ASSERT_TRUE(hold.awaitReached());
        a->group->cancelMerge({});
        hold.release();
    });
    a->group->setCrashPointHandler({});
    EXPECT_TRUE(a->find("Plan", "C2"));
    EXPECT_FALSE(a->find("Plan", "C3"));
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(cancelled->code, SyncEngineErrorCancelled);
}

// A child process edits, syncs and is killed at a named point; the parent opens the same store
// again and both converge, nothing lost or doubled.
TEST_F(FolderSync, KilledAtEachCrashPointConvergesAfterRestart) {
    a.reset();  // device A lives in the children only
    std::mt19937 rng(11);
    for (const char* point : {"after-save", "mid-export", "after-rename", "mid-import", "random-row", "random-row"}) {
        SCOPED_TRACE(point);
        // Something for A to import, so that "mid-import" is reached.
        const std::string tag = std::string(point) + std::to_string(rng() % 1000);
        const std::size_t kill = 1 + rng() % 2;
        b->insert("Plan", std::string("fromB-") + tag)->setValue("b", "name");
        b->insert("Plan", std::string("fromB2-") + tag)->setValue("b2", "name");
        b->save();
        ASSERT_FALSE(b->sync());
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            auto child = openDevice(dir / "a.sqlite", dir / "cloud");
            child->group->setCrashPointHandler([point](const std::string& name) {
                if (name == point) ::raise(SIGKILL);
            });
            auto p = child->insert("Plan", std::string("fromA-") + tag);
            p->setValue("a", "name");
            Error e;
            child->context->save(&e);
            if (std::string(point) == "after-save") ::raise(SIGKILL);
            if (std::string(point) == "random-row") {
                // Killed at some row of the merge's own writes (the import's save).
                child->coordinator->setRowWriteHandler([kill](std::size_t row) {
                    if (row >= kill) ::raise(SIGKILL);
                });
            }
            child->sync();
            ::_exit(3);  // the crash point was not reached
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
        auto restarted = openDevice(dir / "a.sqlite", dir / "cloud");
        std::shared_ptr<SyncStoreGroupDelegate> keep(restarted.get(), [](auto*) {});
        restarted->group->setDelegate(keep);
        for (int i = 0; i < 2; ++i) {
            EXPECT_FALSE(restarted->sync());
            EXPECT_FALSE(b->sync());
        }
        EXPECT_EQ(restarted->dump(), b->dump());
        EXPECT_TRUE(b->find("Plan", std::string("fromA-") + tag));
        EXPECT_TRUE(restarted->find("Plan", std::string("fromB-") + tag));
        EXPECT_TRUE(restarted->find("Plan", std::string("fromB2-") + tag));
    }
}

// Random edits on two stores, synced until quiet, give the same store on both.
TEST_F(FolderSync, RandomEditsConverge) {
    std::mt19937 rng(7);
    const char* names[] = {"a", "b", "c", "d"};
    for (int round = 0; round < 6; ++round) {
        for (Device* d : {a.get(), b.get()}) {
            for (int k = 0; k < 5; ++k) {
                const std::string uid = testsupport::numbered("P", rng() % 6);
                auto plan = d->find("Plan", uid);
                switch (rng() % 4) {
                    case 0:
                        if (!plan) plan = d->insert("Plan", uid);
                        plan->setValue(names[rng() % 4], "name");
                        break;
                    case 1:
                        if (plan) plan->setValue(static_cast<double>(rng() % 90), "latitude");
                        break;
                    case 2:
                        if (plan) d->context->deleteObject(plan);
                        break;
                    default:
                        if (plan) {
                            auto photo = d->insert("Photo", UUID().uuidString());
                            photo->setValue(Data(16, static_cast<std::uint8_t>(rng())), "image");
                            photo->setRelatedObject(plan, "plan");
                        }
                }
                d->save();
            }
        }
        if (round % 2) syncBoth();
    }
    syncBoth();
    EXPECT_EQ(a->dump(), b->dump());
}

}  // namespace

// Peers' sets with clocks at the end of the range, headers without a line end, and files that
// are no files: refused or passed over, with the next local save and merge working.
TEST_F(FolderSync, HostileClocksHeadersAndFilesAreRefused) {
    a->insert("Plan", "P")->setValue("mine", "name");
    a->save();
    ASSERT_FALSE(a->sync());
    ASSERT_FALSE(b->sync());
    ASSERT_TRUE(b->find("Plan", "P"));

    auto writeSet = [&](const std::string& peer, const std::string& body, const std::string& clock) {
        fs::create_directories(group() / "peers" / peer);
        std::ofstream(group() / "peers" / peer / "0000000001.set")
            << R"({"schema":2,"peer":")" << peer << R"(","set":1,"clock":)" << clock << R"(,"through":1,"size":)"
            << body.size() << R"(,"sha256":")" << sha256Hex(body.data(), body.size()) << "\"}\n"
            << body;
    };
    const std::string max = "9223372036854775807";
    writeSet("EvilHeader", R"([{"e":"Plan","u":"P","c":5,"k":"u","v":{"name":"evil header"}}])", max);
    writeSet("EvilUnsigned", R"([{"e":"Plan","u":"P","c":5,"k":"u","v":{"name":"evil unsigned"}}])", "18446744073709551615");
    writeSet("EvilRecord", R"([{"e":"Plan","u":"P","c":)" + max + R"(,"k":"u","v":{"name":"evil record"}}])", "5");
    writeSet("EvilSeen", R"([{"e":"Plan","u":"P","c":5,"k":"d","s":{"name":[)" + max + R"(,"x"]}}])", "5");
    // A header with no line end, larger than any header.
    fs::create_directories(group() / "peers" / "NoLineEnd");
    std::ofstream(group() / "peers" / "NoLineEnd" / "0000000001.set") << std::string(1 << 20, '{');
    // A FIFO where a set should be: opening it must not wait for a writer.
    fs::create_directories(group() / "peers" / "Fifo");
    ASSERT_EQ(::mkfifo((group() / "peers" / "Fifo" / "0000000001.set").c_str(), 0600), 0);

    const std::vector<std::string> refused = {"EvilHeader", "EvilUnsigned", "EvilRecord", "EvilSeen", "NoLineEnd", "Fifo"};
    expectReported(b->sync(), refused);
    ASSERT_TRUE(b->find("Plan", "P"));
    EXPECT_EQ(b->find("Plan", "P")->valueForKey("name").optionalString(), "mine");
    EXPECT_GE(b->group->skippedSetCount(), 6u);

    // The local clock did not move to the end of its range: saves and merges go on and agree.
    b->find("Plan", "P")->setValue("edited", "name");
    b->save();
    expectReported(b->sync(), refused);  // they still wait, and are still named
    expectReported(a->sync(), refused);
    EXPECT_EQ(a->find("Plan", "P")->valueForKey("name").optionalString(), "edited");
    EXPECT_EQ(a->dump(), b->dump());
}

// A value this store does not take (a date beyond the range a date read from a file or a link
// may have, a value of the wrong type, a relation it cannot read) is left out of its set, as if it
// had not been made: the set's other changes apply, the peer's later sets are not held back, and
// the merge says what it left out (once: the set is applied). Texts keep the lengths every reader
// keeps.
TEST_F(FolderSync, PeerValuesThisStoreRefusesAreLeftOutAndLaterSetsStillApply) {
    a->insert("Plan", "P")->setValue("mine", "name");
    a->save();
    ASSERT_FALSE(a->sync());
    ASSERT_FALSE(b->sync());
    auto writeSet = [&](const std::string& peer, int number, const std::string& body) {
        fs::create_directories(group() / "peers" / peer);
        char name[32];
        std::snprintf(name, sizeof name, "%010d.set", number);
        std::ofstream(group() / "peers" / peer / name)
            << R"({"schema":2,"peer":")" << peer << R"(","set":)" << number << R"(,"clock":)" << 6 + number
            << R"(,"through":1,"size":)" << body.size() << R"(,"sha256":")" << sha256Hex(body.data(), body.size()) << "\"}\n"
            << body;
    };
    struct Case {
        const char* what;
        std::string value;   // the refused entry of the first set's values
        const char* leftOut;  // what the report names
    };
    const std::string year99999 = std::to_string((99999.0 - 2001.0) * 365.2425 * 86400.0);
    const Case cases[] = {
        {"the shared hostile date, 1e300 s", R"("date":{"d":1e+300})", "Plan.date"},
        {"a date of -1e300 s", R"("date":{"d":-1e300})", "Plan.date"},
        {"a plan dated in the year 99,999", R"("date":{"d":)" + year99999 + "}", "Plan.date"},
        {"a date just past the year 4001",
         R"("date":{"d":)" + std::to_string(Date::distantFuture().timeIntervalSinceReferenceDate() + 1) + "}", "Plan.date"},
        {"a date that is no number", R"("date":{"d":"soon"})", "Plan.date"},
        {"a latitude that is a text", R"("latitude":"north")", "Plan.latitude"},
        {"a relation that cannot be read", R"("project":{"r":5})", "a relation of Plan"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string number = std::to_string(++n), peer = "Evil" + number, uid = "N" + number;
        writeSet(peer, 1, R"([{"c":7,"e":"Plan","k":"i","u":")" + uid + R"(","v":{)" + c.value + R"(,"name":"from a peer"}},)"
                              R"({"c":7,"e":"Plan","k":"u","u":"P","v":{"notes":"set 1 of )" + peer + R"("}}])");
        writeSet(peer, 2, R"([{"c":8,"e":"Plan","k":"u","u":")" + uid + R"(","v":{"notes":"a later set"}}])");
        const auto report = b->sync();
        ASSERT_TRUE(report) << "a merge that left something out says so";
        EXPECT_EQ(report->code, SyncEngineErrorBadFile);
        EXPECT_NE(report->localizedDescription.find("0000000001.set of " + peer), std::string::npos) << report->localizedDescription;
        EXPECT_NE(report->localizedDescription.find(c.leftOut), std::string::npos) << report->localizedDescription;
        const auto plan = b->find("Plan", uid);
        ASSERT_TRUE(plan) << "the rest of the change applies";
        EXPECT_EQ(plan->valueForKey("name").optionalString(), "from a peer");
        EXPECT_FALSE(plan->valueForKey("date").dateValue());
        EXPECT_EQ(plan->valueForKey("notes").optionalString(), "a later set") << "the later set is not held back";
        EXPECT_EQ(b->find("Plan", "P")->valueForKey("notes").optionalString(), "set 1 of " + peer);
        EXPECT_FALSE(b->sync()) << "applied once, reported once";
    }

    const std::string longName(kMaxNameCharacters + 100, 'n'), longNotes(kMaxNoteCharacters + 100, 'o');
    writeSet("Talker", 1, R"([{"c":7,"e":"Plan","k":"u","u":"P","v":{"name":")" + longName + R"(","notes":")" + longNotes +
                              R"(","date":{"d":1000}}}])");
    EXPECT_FALSE(b->sync());
    const auto plan = b->find("Plan", "P");
    EXPECT_EQ(plan->valueForKey("name").optionalString()->size(), kMaxNameCharacters);
    EXPECT_EQ(plan->valueForKey("notes").optionalString()->size(), kMaxNoteCharacters);
    EXPECT_EQ(plan->valueForKey("date").dateValue(), Date(1000));
}

// Names that are not UTF-8 (from an older store or a reader that let them through) are journaled,
// not thrown at the saver: saving and attaching go on.
TEST_F(FolderSync, TextThatIsNotUtf8IsJournaledWithoutThrowing) {
    a->insert("Plan", "Q")->setValue(std::string(80, '\x80') + " 0", "name");
    a->save();
    EXPECT_FALSE(a->sync());
    EXPECT_FALSE(b->sync());
    ASSERT_TRUE(b->find("Plan", "Q"));
    EXPECT_EQ(b->find("Plan", "Q")->valueForKey("name").optionalString()->substr(0, 3), "\xEF\xBF\xBD");
    // A store holding such a name attaches (its objects are journaled at the attach).
    fs::create_directories(dir / "cloud2");
    auto c = openDevice(dir / "c.sqlite", dir / "cloud2", false);
    c->insert("Plan", "R")->setValue(std::string(3, '\xFF'), "name");
    c->save();
    auto result = c->attach();
    EXPECT_FALSE(result) << (result ? result->localizedDescription : "");
}

// What this store writes into the sync folder is the user's only: sets and photos 0600, the
// folders it makes 0700.
TEST_F(FolderSync, SetsPhotosAndFoldersAreTheUsersOnly) {
    // An attach alone leaves no empty folder of its own behind: it comes with the first set.
    const fs::path own = group() / "peers" / a->group->peerIdentifier();
    EXPECT_FALSE(fs::exists(fs::symlink_status(own)));
    EXPECT_FALSE(a->sync());
    EXPECT_FALSE(fs::exists(fs::symlink_status(own))) << "nothing to send";
    auto photo = a->insert("Photo", "F");
    photo->setValue(Data(100, 7), "image");
    a->save();
    ASSERT_FALSE(a->sync());
    std::size_t files = 0;
    for (auto& e : fs::recursive_directory_iterator(group())) {
        struct stat st{};
        ASSERT_EQ(::lstat(e.path().c_str(), &st), 0);
        const auto name = e.path().filename().string();
        if (e.is_regular_file() && (e.path().extension() == ".set" || e.path().parent_path().filename() == "blobs")) {
            EXPECT_EQ(st.st_mode & 0777, 0600u) << e.path();
            ++files;
        } else if (e.is_directory()) {
            EXPECT_EQ(st.st_mode & 0077, 0u) << e.path();
        }
    }
    EXPECT_GE(files, 2u);
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(own)));
}


// A large peer set is read, checked and saved off the main loop: frames keep coming while it is
// merged, and its changes reach the user's context on the main loop afterwards.
TEST_F(FolderSync, TheMainLoopTurnsWhileALargeSetIsMerged) {
    constexpr int kPlans = 600;
    for (int i = 0; i < kPlans; ++i) a->insert("Plan", testsupport::numbered("L", i))->setValue(testsupport::numbered("plan ", i), "name");
    a->save();
    ASSERT_FALSE(a->sync());

    Hold hold;
    hold.install(*b->group, "mid-import");
    int frames = 0;
    auto timer = RunLoop::main().scheduleTimer(1.0 / 60, true, [&](Timer&) { ++frames; });
    bool done = false;
    std::optional<Error> result;
    b->group->merge([&](std::optional<Error> e) {
        result = e;
        done = true;
    });
    ASSERT_TRUE(hold.awaitReached());
    EXPECT_TRUE(hold.offMain) << "the set is saved on the main loop";
    RunLoop::main().runFor(1.0);  // a second of frames while the set is being saved
    EXPECT_GE(frames, 59);
    EXPECT_FALSE(done);
    hold.release();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return done; }, 120));
    timer->invalidate();
    b->group->setCrashPointHandler({});
    EXPECT_FALSE(result);
    ASSERT_TRUE(b->find("Plan", "L599"));
    EXPECT_EQ(b->find("Plan", "L599")->valueForKey("name").optionalString(), "plan 599");
    EXPECT_EQ(a->dump(), b->dump());
}

// A save of the user's made while a set is being applied (off the main loop) is not overwritten
// by the set's older view of the store: the import is done again over it, and the stores agree.
TEST_F(FolderSync, ALocalSaveDuringAnImportIsNotLost) {
    a->insert("Plan", "P")->setValue("first", "name");
    a->save();
    ASSERT_FALSE(a->sync());
    ASSERT_FALSE(b->sync());
    a->find("Plan", "P")->setValue("from a", "name");
    a->save();
    ASSERT_FALSE(a->sync());
    // B's clock runs ahead of A's, so that B's edit below is the later one.
    for (int i = 0; i < 3; ++i) {
        b->insert("Plan", testsupport::numbered("B", i))->setValue("b", "name");
        b->save();
    }

    Hold hold;
    hold.install(*b->group, "before-import-save");
    bool done = false;
    std::optional<Error> result;
    b->group->merge([&](std::optional<Error> e) {
        result = e;
        done = true;
    });
    ASSERT_TRUE(hold.awaitReached());
    b->find("Plan", "P")->setValue("from b", "name");
    b->save();
    hold.release();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return done; }, 120));
    b->group->setCrashPointHandler({});
    EXPECT_FALSE(result);
    EXPECT_EQ(b->find("Plan", "P")->valueForKey("name").optionalString(), "from b");
    syncBoth();
    EXPECT_EQ(a->find("Plan", "P")->valueForKey("name").optionalString(), "from b");
    EXPECT_EQ(a->dump(), b->dump());
}

// A set found broken is not read again at every merge (a large damaged set cost seconds each
// time), until its file changes.
TEST_F(FolderSync, ABrokenSetIsNotReadAgainUntilItChanges) {
    const std::string good = R"([{"e":"Plan","u":"N","k":"i","c":1,"v":{"name":"late"}}])";
    std::string damaged = good;
    damaged[damaged.find("late")] = 'L';
    const std::string header = R"({"schema":2,"peer":"Late","set":1,"clock":1,"through":1,"size":)" +
                               std::to_string(good.size()) + R"(,"sha256":")" + sha256Hex(good.data(), good.size()) + "\"}\n";
    const fs::path path = group() / "peers" / "Late" / "0000000001.set";
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << header << damaged;

    const auto first = b->sync();
    ASSERT_TRUE(first) << "a set that stays refused is said";
    EXPECT_NE(first->localizedDescription.find("0000000001.set of Late: truncated or damaged"), std::string::npos)
        << first->localizedDescription;
    EXPECT_FALSE(b->find("Plan", "N"));
    EXPECT_EQ(b->group->skippedSetCount(), 1u);

    // Mended in place with the same size and time: still taken for the broken one, not read.
    struct stat st{};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << header << good;
    const timespec times[2] = {st.st_atim, st.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    const auto again = b->sync();
    ASSERT_TRUE(again);
    EXPECT_NE(again->localizedDescription.find("0000000001.set of Late is refused until its file changes"), std::string::npos)
        << again->localizedDescription;
    EXPECT_FALSE(b->find("Plan", "N"));
    EXPECT_EQ(b->group->skippedSetCount(), 1u);

    // Written again (a new time): read and applied.
    const timespec later[2] = {st.st_atim, {st.st_mtim.tv_sec + 1, st.st_mtim.tv_nsec}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), later, AT_SYMLINK_NOFOLLOW), 0);
    EXPECT_FALSE(b->sync());
    EXPECT_TRUE(b->find("Plan", "N"));
    EXPECT_EQ(b->group->skippedSetCount(), 0u);
}

// A peer (or anyone with the sync folder) can put a pipe where a group's marker goes: the group is
// refused at once, as its marker is not a plain file, and has no identity.
TEST(FolderCloudFileStore, APipeAsTheGroupsMarkerIsRefusedAtOnce) {
    const std::string folder = std::string(SKYVELA_TEST_TMP_DIR) + "/marker-pipe";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder + "/MainStore.v2");
    const std::string marker = folder + "/MainStore.v2/" + FolderCloudFileStore::kMarkerFileName;
    ASSERT_TRUE(testsupport::makePipe(marker));
    FolderCloudFileStore store(folder, 2);
    std::optional<Error> prepared;
    std::optional<std::string> identity;
    EXPECT_TRUE(testsupport::endsWithoutWaitingOn(marker, [&] {
        prepared = store.prepareGroup("MainStore.v2");
        identity = store.groupIdentity("MainStore.v2");
    }));
    ASSERT_TRUE(prepared);
    EXPECT_NE(prepared->localizedDescription.find("not a plain file"), std::string::npos) << prepared->localizedDescription;
    EXPECT_FALSE(identity);
    std::filesystem::remove_all(folder);
}
