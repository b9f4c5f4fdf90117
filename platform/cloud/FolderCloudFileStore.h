#pragma once
// A cloud file store in a folder the user chose (one their own cloud client keeps in step between
// machines). A group lives in "<folder>/<identifier>/" with a marker file; nothing outside that
// folder is touched and no link is followed out of it. The store can be used when the folder is
// an existing, writable directory.
#include <string>

#include "platform/cloud/SyncEngine.h"

namespace platform {

class FolderCloudFileStore : public CloudFileStore {
public:
    static constexpr const char* kMarkerFileName = "group.json";

    FolderCloudFileStore(std::string folder, int schemaVersion);

    const std::string& folder() const { return folder_; }
    int schemaVersion() const { return schemaVersion_; }
    // "<folder>/<identifier>"; empty for an identifier that is not one plain path component.
    std::string groupPath(const std::string& identifier) const;

    CloudAccountStatus accountStatus() const override;
    // This store has no push: other devices' change sets are found by looking.
    void subscribeForPushNotifications(SyncCompletion completion) override;
    // Removes the group's folder only; a group path that is a link loses the link, not its target.
    void removeGroup(const std::string& identifier, SyncCompletion completion) override;

    // Makes the group's folder and marker (schema version) when missing. Fails on a marker of a
    // newer schema, an unreadable marker, or a group path that is not a real folder.
    std::optional<Error> prepareGroup(const std::string& identifier) const;
    // The group's identity from its marker (a new one is written with every new marker): a group
    // removed and made again is another group. None when there is no readable marker.
    std::optional<std::string> groupIdentity(const std::string& identifier) const;
    // Whether the group's folder and marker exist.
    bool groupExists(const std::string& identifier) const;

private:
    std::string folder_;
    int schemaVersion_;
};

}  // namespace platform
