/*
 * Keeps the path of the sync folder in the user defaults and builds the file store and the store
 * group that work on it. The path is read at each makeCloudFileStore call, not when the engine is
 * made.
 */
#include "shell/sync/SyncFolderEngine.h"

#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/cloud/FolderStoreGroup.h"
#include "shell/Database.h"

namespace skyvela {

SyncFolderEngine::SyncFolderEngine(CoordinatorProvider provider) : provider_(std::move(provider)) {
    if (!provider_) provider_ = [] { return Database::sharedInstance().persistentStoreCoordinator(); };
}

std::optional<std::string> SyncFolderEngine::syncFolder() {
    auto v = skyvelaUserDefaults().stringForKey(kUserDefaultsSyncFolder);
    // A stored empty string counts as no folder, so callers have one case to test.
    if (v && v->empty()) return std::nullopt;
    return v;
}

void SyncFolderEngine::setSyncFolder(const std::optional<std::string>& folder) {
    if (folder)
        skyvelaUserDefaults().setObject(platform::PlistValue(*folder), kUserDefaultsSyncFolder);
    else
        skyvelaUserDefaults().removeObjectForKey(kUserDefaultsSyncFolder);
    skyvelaUserDefaults().synchronize();
}

std::shared_ptr<platform::CloudFileStore> SyncFolderEngine::makeCloudFileStore(int schemaVersion) {
    return std::make_shared<platform::FolderCloudFileStore>(syncFolder().value_or(""), schemaVersion);
}

std::shared_ptr<platform::SyncStoreGroup> SyncFolderEngine::makeStoreGroup(
    const std::string& identifier, const std::string&, const std::shared_ptr<platform::CloudFileStore>& fileStore) {
    // The coordinator is asked for at each call, so the provider may give another one later. A
    // file store of another type is passed on as null.
    return platform::FolderStoreGroup::create(identifier, provider_(),
                                              std::dynamic_pointer_cast<platform::FolderCloudFileStore>(fileStore));
}

}  // namespace skyvela
