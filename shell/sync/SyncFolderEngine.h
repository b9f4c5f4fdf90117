#pragma once
// The synchronisation engine of the application: the group lives in the sync folder the user
// chose ("sync_manager_folder"), which their own cloud client keeps in step between machines.
//
// The groups are folder groups (platform::FolderStoreGroup) over the user store's coordinator, so
// every save of the user's context is journaled in its own transaction.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/cloud/FolderCloudFileStore.h"
#include "platform/cloud/SyncEngine.h"
#include "platform/store/PersistentStoreCoordinator.h"

namespace skyvela {

inline constexpr const char* kUserDefaultsSyncFolder = "sync_manager_folder";  // string, an absolute path

class SyncFolderEngine : public platform::SyncEngine {
public:
    using CoordinatorProvider = std::function<std::shared_ptr<platform::PersistentStoreCoordinator>()>;
    // Groups over the coordinator `provider` gives (by default the user store's, Database).
    explicit SyncFolderEngine(CoordinatorProvider provider = {});

    // The chosen folder, if any.
    static std::optional<std::string> syncFolder();
    static void setSyncFolder(const std::optional<std::string>& folder);

    std::shared_ptr<platform::CloudFileStore> makeCloudFileStore(int schemaVersion) override;
    std::shared_ptr<platform::SyncStoreGroup> makeStoreGroup(const std::string& identifier, const std::string& storePath,
                                                             const std::shared_ptr<platform::CloudFileStore>& fileStore) override;

private:
    CoordinatorProvider provider_;
};

}  // namespace skyvela
