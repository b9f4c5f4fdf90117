#pragma once
// Keeps the user's store in step with the user's other devices through the synchronisation
// engine: decides when an engine operation may start, attaches the store on first use, runs
// merges, detaches and removes the group's data on request, and keeps the date of the last
// successful merge and the text of the last failure for the sync screen. Failures never raise
// alerts here: they become lastErrorText and reach the caller's completion.
//
// Main run loop only; the engine completes its operations there.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/cloud/SyncEngine.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/NotificationCenter.h"
#include "shell/DatabaseSyncManaging.h"

namespace skyvela {

inline constexpr const char* kUserDefaultsSyncLastSyncDate = "sync_manager_last_sync_date";  // date
inline constexpr const char* kSyncActivityDidBeginNotification = "SVDatabaseSyncActivityDidBegin";
inline constexpr const char* kSyncActivityDidEndNotification = "SVDatabaseSyncActivityDidEnd";

class DatabaseSyncManager : public DatabaseSyncManaging,
                            public platform::SyncStoreGroupDelegate,
                            public std::enable_shared_from_this<DatabaseSyncManager> {
public:
    static constexpr const char* kStoreGroupIdentifier = "MainStore.v2";
    static constexpr int kSchemaVersion = 2;
    static constexpr double kFirstMergeDelay = 2.0;
    static constexpr const char* kCloudService = "cloudKit";
    static constexpr const char* kCloudDataRemovedText =
        "It seems the cloud data has been removed. Please, disable and enable again synchronization to rebuilt it";

    // The application's manager, over the engine installed with setSharedEngine (the folder engine).
    static DatabaseSyncManager& sharedInstance();
    static std::shared_ptr<DatabaseSyncManager> sharedInstancePtr();
    static void setSharedEngine(std::shared_ptr<platform::SyncEngine> engine, std::string storePath);

    // A manager of its own (tests, tools).
    static std::shared_ptr<DatabaseSyncManager> create(std::shared_ptr<platform::SyncEngine> engine,
                                                       std::string storePath);
    ~DatabaseSyncManager() override;

    // Takes what the engine saved of other devices' changes into the store; by default the user
    // context merges it through its blocking perform.
    void setMergedChangesHandler(std::function<void(const platform::ObjectsChange&)> handler) {
        mergedChangesHandler_ = std::move(handler);
    }
    // Runs when another device's changes arrive (a push); by default a sync attempt.
    void setRemoteChangesHandler(std::function<void()> handler) { remoteChangesHandler_ = std::move(handler); }

    // --- DatabaseSyncManaging ------------------------------------------------------------------
    void setup() override { setupEnsemble(); }
    bool canSynchronize() const override;
    bool useCellularData() const override;
    void synchronizeWithCompletion(Completion completion) override;
    void cancelSynchronizationWithCompletion(Completion completion) override;
    void flushPendingChanges(Completion completion) override;

    void connectToSyncService(const std::string& service, Completion completion);
    void disconnectFromSyncServiceWithCompletion(std::function<void()> completion);
    void removeEnsembleWithCompletion(Completion completion);
    void reset();
    void updateSyncDate();

    bool isSyncing() const { return isSyncing_; }
    float currentPercentage() const { return currentPercentage_; }
    const std::optional<platform::Date>& lastSyncDate() const { return lastSyncDate_; }
    const std::optional<std::string>& lastErrorText() const { return lastError_; }
    std::size_t activeMergeCount() const { return activeMergeCount_; }
    bool isNetworkActivityIndicatorVisible() const { return activeMergeCount_ > 0; }
    const std::shared_ptr<platform::SyncStoreGroup>& ensemble() const { return ensemble_; }
    const std::shared_ptr<platform::CloudFileStore>& cloudFileSystem() const { return cloudFileSystem_; }
    // Whether the file store can be used now (a usable sync folder).
    platform::CloudAccountStatus accountStatus();

    // --- Engine delegate -----------------------------------------------------------------------
    void storeGroupDidSaveMergeChanges(const platform::ObjectsChange& changes) override;
    void storeGroupDidReceiveRemoteChanges() override;
    void storeGroupDidForceDetachWithError(const platform::Error& error) override;

private:
    DatabaseSyncManager(std::shared_ptr<platform::SyncEngine> engine, std::string storePath);
    void observeEngine();
    void setupEnsemble();
    void makeCloudFileSystemWithSubscribeForPushNotifications(bool subscribe);
    void incrementMergeCount();
    void decrementMergeCount();

    std::shared_ptr<platform::SyncEngine> engine_;
    std::string storePath_;
    std::shared_ptr<platform::SyncStoreGroup> ensemble_;
    std::shared_ptr<platform::CloudFileStore> cloudFileSystem_;
    std::size_t activeMergeCount_ = 0;
    float currentPercentage_ = 0;
    bool isSyncing_ = false;
    std::optional<platform::Date> lastSyncDate_;
    std::optional<std::string> lastError_;
    std::function<void(const platform::ObjectsChange&)> mergedChangesHandler_;
    std::function<void()> remoteChangesHandler_;
};

}  // namespace skyvela
