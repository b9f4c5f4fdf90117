// A change set comes from a folder other programs write into. Whatever it holds, applying it
// either leaves the store as it was (the set waits) or applies it (all of it the store takes:
// values and changes it cannot read are left out) and moves that peer's cursor; a set applied
// once changes nothing when it is seen again. The first byte chooses
// whether the rest is a whole file (header included) or a body under a correct header, so the
// fuzzer reaches the changes themselves too.
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/cloud/FolderStoreGroup.h"
#include "fuzz/FuzzInput.h"
#include "platform/foundation/RunLoop.h"

namespace {

using namespace platform;
namespace fs = std::filesystem;

struct Fixture {
    fs::path dir;
    std::shared_ptr<PersistentStoreCoordinator> coordinator;
    std::shared_ptr<FolderStoreGroup> group;
    std::int64_t next = 1;

    Fixture() {
        dir = skyvela::fuzz::scratchFolder("sync");
        fs::create_directories(dir / "cloud");
        auto m = std::make_shared<ManagedObjectModel>("SyncFuzz");
        m->addEntity("Project")
            .addAttribute("name", AttributeType::String)
            .addAttribute("uniqueIdentifier", AttributeType::String, {.indexed = true})
            .addToMany("plans", "Plan", "project");
        m->addEntity("Plan")
            .addAttribute("name", AttributeType::String)
            .addAttribute("count", AttributeType::Integer16)
            .addAttribute("latitude", AttributeType::Double)
            .addAttribute("date", AttributeType::Date)
            .addAttribute("flag", AttributeType::Boolean)
            .addAttribute("uniqueIdentifier", AttributeType::String, {.indexed = true})
            .addToOne("project", "Project", "plans")
            .addToMany("photos", "Photo", "plan", DeleteRule::Cascade);
        m->addEntity("Photo")
            .addAttribute("image", AttributeType::Binary)
            .addAttribute("uniqueIdentifier", AttributeType::String, {.indexed = true})
            .addToOne("plan", "Plan", "photos");
        m->finalize();
        coordinator = PersistentStoreCoordinator::create(m);
        if (!coordinator->addSQLiteStore((dir / "store.sqlite").string())) skyvela::fuzz::fail("cannot open the store");
        auto files = std::make_shared<FolderCloudFileStore>((dir / "cloud").string(), FolderStoreGroup::kSchemaVersion);
        group = FolderStoreGroup::create("MainStore.v2", coordinator, files);
        group->setWatchThreadEnabled(false);
        // The attach runs on the group's worker and completes on the main loop.
        bool done = false;
        group->attachPersistentStore([&](std::optional<Error>) { done = true; });
        RunLoop::main().runUntil([&] { return done; }, 60);
        if (!group->isAttached()) skyvela::fuzz::fail("cannot attach");
        fs::create_directories(dir / "cloud" / "MainStore.v2" / "peers" / "fuzzpeer");
    }
    ~Fixture() {
        group.reset();
        coordinator.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Every object's values, for comparing two moments.
    std::string dump() {
        auto ctx = ManagedObjectContext::create(ConcurrencyType::PrivateQueue);
        ctx->setPersistentStoreCoordinator(coordinator);
        std::map<std::string, std::string> lines;
        for (const char* entity : {"Project", "Plan", "Photo"})
            for (auto& o : ctx->executeFetchRequest(FetchRequest(entity))) {
                std::string line = entity;
                for (const auto* a : o->entity().attributes()) line.append(" ").append(o->valueForKey(a->name).description());
                for (const auto* r : o->entity().toOneRelationships())
                    line.append(" ").append(o->relatedObject(r->name)
                                                ? o->relatedObject(r->name)->valueForKey("uniqueIdentifier").description()
                                                : std::string("-"));
                lines[line] = line;
            }
        std::string out;
        for (auto& [k, v] : lines) out += v + "\n";
        return out;
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    auto& f = fixture();
    const bool whole = data[0] & 1;
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    char name[32];
    std::snprintf(name, sizeof name, "%010lld.set", static_cast<long long>(f.next));
    std::string file;
    if (whole) {
        file = rest;
    } else {
        const nlohmann::json header{{"schema", 2},      {"peer", "fuzzpeer"}, {"set", f.next},
                                    {"clock", f.next},  {"through", f.next}, {"size", rest.size()},
                                    {"sha256", sha256Hex(rest.data(), rest.size())}};
        file = header.dump() + "\n" + rest;
    }
    const fs::path path = f.dir / "cloud" / "MainStore.v2" / "peers" / "fuzzpeer" / name;
    std::ofstream(path, std::ios::binary) << file;

    const std::string before = f.dump();
    const std::size_t applied = f.group->appliedSetCount();
    f.group->importChanges();
    const bool tookIt = f.group->appliedSetCount() > applied;
    const std::string after = f.dump();
    if (!tookIt && after != before) skyvela::fuzz::fail("a set that was not applied changed the store");
    if (tookIt) {
        ++f.next;
        // Seen again (the cursor moved past it): nothing changes.
        f.group->importChanges();
        if (f.dump() != after) skyvela::fuzz::fail("an applied set changed the store a second time");
    } else {
        std::error_code ec;
        fs::remove(path, ec);  // the next input takes its place
    }
    return 0;
}
