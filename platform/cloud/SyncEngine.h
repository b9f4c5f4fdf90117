#pragma once
// The synchronisation engine as the application drives it: a cloud file store (where change sets
// of every device of the user live) and a store group (one local store's membership in the
// synchronised group). Group operations complete on the main run loop. The engine tells what it
// does through notifications: an activity began (attach, detach, merge), made progress, is about
// to end.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/store/ManagedObjectContext.h"

namespace platform {

inline constexpr const char* kSyncEngineErrorDomain = "SyncEngineErrorDomain";
enum SyncEngineErrorCode : long {
    SyncEngineErrorCancelled = 101,             // the operation was cancelled
    SyncEngineErrorCloudDataDisappeared = 102,  // the group's data left the file store; the store is detached
    SyncEngineErrorNoAccount = 103,             // the file store cannot be used
    SyncEngineErrorBadFile = 104,               // a file of the group is unreadable
    SyncEngineErrorBusy = 105,                  // another operation of the group runs
    SyncEngineErrorNotAttached = 106,
};

// Notification names; userInfo "activity" (SyncActivity as an integer) and, for progress,
// "progress" (a fraction from 0 to 1).
inline constexpr const char* kSyncActivityDidBeginNotification = "SyncEngineActivityDidBegin";
inline constexpr const char* kSyncActivityDidMakeProgressNotification = "SyncEngineActivityDidMakeProgress";
inline constexpr const char* kSyncActivityWillEndNotification = "SyncEngineActivityWillEnd";
enum class SyncActivity : long { Attaching = 1, Detaching = 2, Merging = 3 };

enum class CloudAccountStatus { Available, NoAccount };

using SyncCompletion = std::function<void(std::optional<Error>)>;

class CloudFileStore {
public:
    virtual ~CloudFileStore() = default;
    virtual CloudAccountStatus accountStatus() const = 0;
    // Asks to be told of other devices' new change sets; the completion gets a failure, if any.
    virtual void subscribeForPushNotifications(SyncCompletion completion) = 0;
    // Removes the group's data from the store; completes with the error, if any.
    virtual void removeGroup(const std::string& identifier, SyncCompletion completion) = 0;
};

class SyncStoreGroupDelegate {
public:
    virtual ~SyncStoreGroupDelegate() = default;
    // The engine saved other devices' changes into the local store; `changes` is what that save
    // pushed (for the user's context to merge).
    virtual void storeGroupDidSaveMergeChanges(const ObjectsChange& changes) {}
    // Another device's changes arrived in the file store (a push).
    virtual void storeGroupDidReceiveRemoteChanges() {}
    // The engine detached the store by itself (the group's data disappeared, for instance).
    virtual void storeGroupDidForceDetachWithError(const Error& error) {}
};

class SyncStoreGroup {
public:
    virtual ~SyncStoreGroup() = default;
    virtual void attachPersistentStore(SyncCompletion completion) = 0;
    virtual void merge(SyncCompletion completion) = 0;
    virtual void cancelMerge(SyncCompletion completion) = 0;
    virtual void processPendingChanges(SyncCompletion completion) = 0;
    virtual void detachPersistentStore(SyncCompletion completion) = 0;
    // Drops every tie to the file store (no further operation runs).
    virtual void dismantle() = 0;
    virtual bool isAttaching() const = 0;
    virtual bool isAttached() const = 0;
    virtual bool isMerging() const = 0;
    virtual void setDelegate(std::weak_ptr<SyncStoreGroupDelegate> delegate) = 0;
};

// Makes file stores and groups (the folder engine, or a stand-in under tests).
class SyncEngine {
public:
    virtual ~SyncEngine() = default;
    virtual std::shared_ptr<CloudFileStore> makeCloudFileStore(int schemaVersion) = 0;
    virtual std::shared_ptr<SyncStoreGroup> makeStoreGroup(const std::string& identifier, const std::string& storePath,
                                                           const std::shared_ptr<CloudFileStore>& fileStore) = 0;
};

}  // namespace platform
