#pragma once
// The synchronisation engine of the application: the group lives in the sync folder the user
// chose ("sync_manager_folder"), which their own cloud client keeps in step between machines.
//
// Attaching makes (or checks) the group's folder and marker; a group whose folder vanished is the
// cloud-data-disappeared error and detaches the store. Exchanging change sets is not part of this
// engine yet: a merge of an attached store fails with a text that says so, and the sync screen
// shows it instead of a last-sync date it could not honestly claim.
#include <memory>
#include <optional>
#include <string>

#include "platform/cloud/FolderCloudFileStore.h"
#include "platform/cloud/SyncEngine.h"

namespace skyvela {

inline constexpr const char* kUserDefaultsSyncFolder = "sync_manager_folder";  // string, an absolute path

class SyncFolderEngine : public platform::SyncEngine {
public:
    static constexpr const char* kMergeUnavailableText = "Exchanging changes through the sync folder is not available yet";

    // The chosen folder, if any.
    static std::optional<std::string> syncFolder();
    static void setSyncFolder(const std::optional<std::string>& folder);

    std::shared_ptr<platform::CloudFileStore> makeCloudFileStore(int schemaVersion) override;
    std::shared_ptr<platform::SyncStoreGroup> makeStoreGroup(const std::string& identifier, const std::string& storePath,
                                                             const std::shared_ptr<platform::CloudFileStore>& fileStore) override;
};

}  // namespace skyvela
