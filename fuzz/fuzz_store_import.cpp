// A KML or KMZ file opened with the application goes into the user's store: an import that fails
// leaves the store as it was, one that succeeds grows it by exactly the count it reports, and
// every name it stores is UTF-8 of bounded length. The first byte picks the file's kind.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "fuzz/FuzzInput.h"
#include "platform/foundation/Utf8.h"
#include "shell/CustomPoi.h"
#include "shell/Database.h"
#include "shell/KMLManager.h"
#include "shell/Planning.h"
#include "ui/SVManagedObjectContexts.h"

using namespace skyvela;
using skyvela::fuzz::fail;

namespace {

struct Store {
    std::string folder;
    std::unique_ptr<Database> database;
    std::shared_ptr<SVManagedObjectContexts> contexts;
};

Store& store() {
    static Store s = [] {
        Store made;
        made.folder = skyvela::fuzz::scratchFolder("import");
        made.database = std::make_unique<Database>(made.folder + "/Skyvela.sqlite", Database::staticStoreURL());
        made.contexts = SVManagedObjectContexts::managedObjectContextsWithUser(made.database->managedObjectContext(),
                                                                              made.database->staticManagedObjectContext());
        // What the store held before: one plan and one point that must stay.
        auto& user = *made.database->managedObjectContext();
        auto poi = user.insertNewObject<CustomPoi>();
        poi->setName(std::string("Kept"));
        poi->setLatitude(1.0);
        poi->setLongitude(1.0);
        poi->setCid(4);
        auto plan = user.insertNewObject<Planning>();
        plan->setName(std::string("Kept"));
        plan->setLatitude(1.0);
        plan->setLongitude(1.0);
        plan->setDate(platform::Date(0));
        if (!user.save()) fail("the store cannot be saved");
        return made;
    }();
    return s;
}

std::size_t items(platform::ManagedObjectContext& user) {
    return user.countForFetchRequest(platform::FetchRequest("Planning")) + user.countForFetchRequest(platform::FetchRequest("CustomPoi"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    skyvela::fuzz::FuzzInput in(data, size);
    Store& s = store();
    const bool archive = in.boolean();
    const std::string path = s.folder + (archive ? "/opened.kmz" : "/opened.kml");
    {
        const std::string bytes = in.rest();
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    auto& user = *s.database->managedObjectContext();
    const std::size_t before = items(user);
    KMLManager manager;
    platform::Error error;
    std::uint64_t count = 0;
    manager.handleDocumentOpenURL(path, *s.contexts, &error, &count);
    const std::size_t after = items(user);
    if (error.code != 0) {
        if (after != before) fail("a failed import changed the store");
        if (error.localizedDescription.empty()) fail("a failed import says nothing");
    } else if (after != before + count) {
        fail("the store grew by another number than the import's count");
    }
    if (user.hasChanges()) fail("the import left changes waiting in the user's context");
    if (std::filesystem::exists(KMLManager::unfinishedImportListPath(user))) fail("the import left its list of items");
    bool kept = false;
    for (const auto& p : user.fetch<Planning>(Planning::fetchRequest())) {
        const std::string name = p->name().value_or("");
        if (!platform::isValidUtf8(name) || name.size() > 4 * platform::kMaxNameCharacters) fail("a plan's name is unbounded or no UTF-8");
        if (name == "Kept" && p->latitude() == 1.0) kept = true;
        // The items of this run go again, so that the store stays small.
        if (name != "Kept") user.deleteObject(p);
    }
    for (const auto& p : user.fetch<CustomPoi>(CustomPoi::fetchRequest())) {
        const std::string name = p->name().value_or("");
        if (!platform::isValidUtf8(name) || name.size() > 4 * platform::kMaxNameCharacters) fail("a point's name is unbounded or no UTF-8");
        if (name != "Kept") user.deleteObject(p);
    }
    if (!kept) fail("the plan held before is gone");
    if (!user.save()) fail("the store cannot be saved after an import");
    return 0;
}
