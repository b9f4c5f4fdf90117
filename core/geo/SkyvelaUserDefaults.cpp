#include "core/geo/SkyvelaUserDefaults.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/ContainerPaths.h"
#include "platform/foundation/PropertyListSerialization.h"

#ifndef SKYVELA_APP_GROUP
#define SKYVELA_APP_GROUP "group.skyvela"
#endif

namespace skyvela {
namespace {

constexpr const char* kMigratedKey = "skyvela_migrate_appgroups";

}  // namespace

std::string skyvelaAppGroupIdentifier() { return SKYVELA_APP_GROUP; }

std::string skyvelaUserDefaultsPath() {
    return platform::ContainerPaths::containerDirectory() + "/Preferences/" + skyvelaAppGroupIdentifier() + ".sqlite";
}

namespace {

std::mutex storeMutex;
std::atomic<platform::UserDefaults*> currentStore{nullptr};
// Every store ever opened, kept so that references handed out stay valid until the process ends.
std::vector<std::shared_ptr<platform::UserDefaults>>* openedStores = nullptr;  // never destroyed

}  // namespace

platform::UserDefaults& skyvelaUserDefaults() {
    if (platform::UserDefaults* store = currentStore.load(std::memory_order_acquire)) return *store;
    std::lock_guard lock(storeMutex);
    if (platform::UserDefaults* store = currentStore.load(std::memory_order_relaxed)) return *store;
    if (!openedStores) openedStores = new std::vector<std::shared_ptr<platform::UserDefaults>>();
    openedStores->push_back(platform::UserDefaults::openSuite(skyvelaUserDefaultsPath()));
    currentStore.store(openedStores->back().get(), std::memory_order_release);
    return *openedStores->back();
}

void reopenSkyvelaUserDefaults() {
    std::lock_guard lock(storeMutex);
    currentStore.store(nullptr, std::memory_order_release);
}

bool hasMigratedDefault() { return skyvelaUserDefaults().boolForKey(kMigratedKey); }

void migrateUserDefaultsIfNeccessary(const platform::UserDefaults& standardDefaults) {
    platform::UserDefaults& shared = skyvelaUserDefaults();
    if (shared.boolForKey(kMigratedKey)) return;
    for (const auto& [key, value] : standardDefaults.dictionaryRepresentation()) shared.setObject(value, key);
    shared.setBool(true, kMigratedKey);
    shared.synchronize();
}

bool registerShippedDefaults(platform::UserDefaults& store, const std::string& plistPath, platform::Error* error) {
    platform::Error readError;
    auto plist = platform::PropertyListSerialization::propertyListWithContentsOfFile(plistPath, &readError);
    if (!plist) {
        if (error) *error = readError;
        return false;
    }
    const platform::PlistDict* values = plist->dictValue();
    if (!values) {
        if (error)
            *error = platform::Error{platform::kPropertyListErrorDomain, platform::PropertyListSerialization::ReadCorrupt,
                                     "The shipped defaults are not a dictionary: " + plistPath};
        return false;
    }
    store.registerDefaults(*values);
    return true;
}

bool registerShippedDefaults(platform::Error* error) {
    auto path = platform::Bundle::mainBundle().pathForResource("userDefaults", "plist");
    if (!path) {
        if (error)
            *error = platform::Error{platform::kPropertyListErrorDomain, platform::PropertyListSerialization::FileReadFailed,
                                     "The shipped defaults \"userDefaults.plist\" are missing."};
        return false;
    }
    return registerShippedDefaults(skyvelaUserDefaults(), *path, error);
}

}  // namespace skyvela
