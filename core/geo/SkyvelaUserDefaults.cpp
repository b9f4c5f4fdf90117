#include "core/geo/SkyvelaUserDefaults.h"

#include <memory>
#include <mutex>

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

platform::UserDefaults& skyvelaUserDefaults() {
    static std::once_flag once;
    static std::shared_ptr<platform::UserDefaults>* store = nullptr;  // never destroyed
    std::call_once(once, [] {
        store = new std::shared_ptr<platform::UserDefaults>(platform::UserDefaults::openSuite(skyvelaUserDefaultsPath()));
    });
    return **store;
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
