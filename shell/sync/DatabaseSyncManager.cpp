/*
 * Drives one store group through its life: a service name saved in the user defaults switches
 * synchronisation on, setupEnsemble builds the file store and the group, and
 * synchronizeWithCompletion attaches the group first and merges once it is attached. Disconnecting
 * detaches the group, then clears the date, the saved service name and the group. Engine callbacks
 * hold the manager weakly, so a late one finds it gone instead of keeping it alive. Two activity
 * records run side by side: a count of operations started here, and a merging flag with progress
 * fed by the engine's notifications.
 */
#include "shell/sync/DatabaseSyncManager.h"

#include <iostream>

#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/ui/MainClock.h"
#include "shell/Database.h"
#include "shell/sync/SyncFolderEngine.h"

namespace skyvela {

namespace {

struct SharedSetup {
    std::shared_ptr<platform::SyncEngine> engine;
    std::string storePath;
};

// A function-local static, so the holder is constructed on first use whichever caller comes first.
SharedSetup& sharedSetup() {
    static SharedSetup s;
    return s;
}

// Falls back to domain and code when the error carries no text: domain "D" with code 7 reads "D
// 7".
std::string describe(const platform::Error& e) {
    return e.localizedDescription.empty() ? e.domain + " " + std::to_string(e.code) : e.localizedDescription;
}

// Codes are compared only within the engine's own domain, since another domain may use the same
// number for something else.
bool isEngineError(const std::optional<platform::Error>& e, long code) {
    return e && e->domain == platform::kSyncEngineErrorDomain && e->code == code;
}

// A file store with no folder behind it: nothing can be synchronised.
class NoCloudFileStore final : public platform::CloudFileStore {
public:
    platform::CloudAccountStatus accountStatus() const override { return platform::CloudAccountStatus::NoAccount; }
    // Reports success, so subscribing on this store leaves lastError_ empty; removing a group does
    // report the missing account.
    void subscribeForPushNotifications(platform::SyncCompletion c) override {
        if (c) c(std::nullopt);
    }
    void removeGroup(const std::string&, platform::SyncCompletion c) override {
        if (c) c(platform::Error{platform::kSyncEngineErrorDomain, platform::SyncEngineErrorNoAccount, "No sync folder"});
    }
};

}  // namespace

// Has to run before the first sharedInstancePtr call. The shared manager takes the engine and path
// once, when it is created, and later changes here do not reach it.
void DatabaseSyncManager::setSharedEngine(std::shared_ptr<platform::SyncEngine> engine, std::string storePath) {
    sharedSetup() = {std::move(engine), std::move(storePath)};
}

std::shared_ptr<DatabaseSyncManager> DatabaseSyncManager::sharedInstancePtr() {
    static std::shared_ptr<DatabaseSyncManager> instance =
        create(sharedSetup().engine ? sharedSetup().engine : std::make_shared<SyncFolderEngine>(), sharedSetup().storePath);
    return instance;
}

DatabaseSyncManager& DatabaseSyncManager::sharedInstance() { return *sharedInstancePtr(); }

std::shared_ptr<DatabaseSyncManager> DatabaseSyncManager::create(std::shared_ptr<platform::SyncEngine> engine,
                                                                 std::string storePath) {
    // Observing is a separate step because shared_from_this works only once a shared_ptr owns the
    // object, which is not yet so inside the constructor.
    auto m = std::shared_ptr<DatabaseSyncManager>(new DatabaseSyncManager(std::move(engine), std::move(storePath)));
    m->observeEngine();
    return m;
}

DatabaseSyncManager::DatabaseSyncManager(std::shared_ptr<platform::SyncEngine> engine, std::string storePath)
    : engine_(std::move(engine)), storePath_(std::move(storePath)) {
    // Restores the date saved by updateSyncDate, so the last successful merge is still known after
    // a restart.
    if (auto v = skyvelaUserDefaults().objectForKey(kUserDefaultsSyncLastSyncDate)) lastSyncDate_ = v->dateValue();
}

DatabaseSyncManager::~DatabaseSyncManager() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // Drops the delayed first merge, which is scheduled with this object as its owner.
    platform::main_clock::cancel(this);
}

void DatabaseSyncManager::observeEngine() {
    auto& center = platform::NotificationCenter::defaultCenter();
    std::weak_ptr<DatabaseSyncManager> weak = shared_from_this();
    center.addObserver(this, platform::kSyncActivityDidBeginNotification, [weak](const platform::Notification& n) {
        auto self = weak.lock();
        if (!self) return;
        auto it = n.userInfo.find("activity");
        if (it != n.userInfo.end() &&
            it->second.integerValue() == static_cast<long>(platform::SyncActivity::Merging)) {
            // Only the merging activity raises the flag; other engine activities leave both it and
            // the progress untouched at their start.
            self->isSyncing_ = true;
            self->currentPercentage_ = 0;
        }
    });
    center.addObserver(this, platform::kSyncActivityDidMakeProgressNotification,
                       [weak](const platform::Notification& n) {
                           auto self = weak.lock();
                           auto it = n.userInfo.find("progress");
                           if (self && it != n.userInfo.end())
                               self->currentPercentage_ = static_cast<float>(it->second.doubleValue());
                       });
    center.addObserver(this, platform::kSyncActivityWillEndNotification, [weak](const platform::Notification&) {
        if (auto self = weak.lock()) {
            self->isSyncing_ = false;
            self->currentPercentage_ = 0;
        }
    });
}

bool DatabaseSyncManager::canSynchronize() const {
    return skyvelaUserDefaults().stringForKey(kUserDefaultsSyncCloudService).has_value();
}

bool DatabaseSyncManager::useCellularData() const {
    return skyvelaUserDefaults().boolForKey(kUserDefaultsSyncUseCellularData);
}

// Asks the store in use if there is one. Otherwise it makes a temporary store just for the
// question and does not keep it, so asking never sets synchronisation up.
platform::CloudAccountStatus DatabaseSyncManager::accountStatus() {
    if (cloudFileSystem_) return cloudFileSystem_->accountStatus();
    if (!engine_) return platform::CloudAccountStatus::NoAccount;
    auto store = engine_->makeCloudFileStore(kSchemaVersion);
    return store ? store->accountStatus() : platform::CloudAccountStatus::NoAccount;
}

void DatabaseSyncManager::makeCloudFileSystemWithSubscribeForPushNotifications(bool subscribe) {
    lastError_.reset();
    cloudFileSystem_ = engine_ ? engine_->makeCloudFileStore(kSchemaVersion) : nullptr;
    if (!cloudFileSystem_) cloudFileSystem_ = std::make_shared<NoCloudFileStore>();
    if (!subscribe) return;
    std::weak_ptr<DatabaseSyncManager> weak = shared_from_this();
    cloudFileSystem_->subscribeForPushNotifications([weak](std::optional<platform::Error> error) {
        auto self = weak.lock();
        if (!self || !error) return;
        self->lastError_ = "Failed to subscribe for push: " + describe(*error);
        std::cerr << *self->lastError_ << "\n";
    });
}

void DatabaseSyncManager::setupEnsemble() {
    if (!canSynchronize()) return;
    makeCloudFileSystemWithSubscribeForPushNotifications(true);
    if (!cloudFileSystem_ || !engine_) return;
    ensemble_ = engine_->makeStoreGroup(kStoreGroupIdentifier, storePath_, cloudFileSystem_);
    if (ensemble_) ensemble_->setDelegate(weak_from_this());
}

void DatabaseSyncManager::connectToSyncService(const std::string& service, Completion completion) {
    lastError_.reset();
    // The service name must be saved before setupEnsemble, which returns at once while
    // canSynchronize finds no such key.
    skyvelaUserDefaults().setObject(platform::PlistValue(service), kUserDefaultsSyncCloudService);
    skyvelaUserDefaults().synchronize();
    setupEnsemble();
    synchronizeWithCompletion(std::move(completion));
}

void DatabaseSyncManager::incrementMergeCount() {
    // Only the edges of the count are announced: for overlapping operations going 0, 1, 2, 1, 0
    // there is one begin and one end notification.
    if (activeMergeCount_++ == 0)
        platform::NotificationCenter::defaultCenter().postNotificationName(kSyncActivityDidBeginNotification);
}

void DatabaseSyncManager::decrementMergeCount() {
    // The count is unsigned, so going below zero would wrap to a huge value and leave the activity
    // indicator on.
    if (activeMergeCount_ == 0) return;
    if (--activeMergeCount_ == 0)
        platform::NotificationCenter::defaultCenter().postNotificationName(kSyncActivityDidEndNotification);
}

void DatabaseSyncManager::synchronizeWithCompletion(Completion completion) {
    lastError_.reset();
    // A skipped request completes without an error, so a nil error alone does not prove that a
    // merge ran.
    if (!canSynchronize() || !ensemble_ || ensemble_->isAttaching() || ensemble_->isMerging()) {
        // Requests that arrive while an engine operation runs are not queued.
        if (completion) completion(std::nullopt);
        return;
    }
    // Balanced by the decrement in whichever callback follows, attach or merge. A new exit path
    // after this point needs its own decrement, or the end notification never comes.
    incrementMergeCount();
    std::weak_ptr<DatabaseSyncManager> weak = shared_from_this();
    if (!ensemble_->isAttached()) {
        ensemble_->attachPersistentStore([weak, completion](std::optional<platform::Error> error) {
            auto self = weak.lock();
            if (!self) return;
            self->decrementMergeCount();
            const bool attached = self->ensemble_ && self->ensemble_->isAttached();
            if (error && !attached) {
                const std::string text = "Could not attach the store to the synchronised group: " + describe(*error);
                self->disconnectFromSyncServiceWithCompletion([weak, completion, error, text] {
                    // The text is set here, after the disconnect, because disconnecting clears
                    // lastError_ as its first step.
                    if (auto s = weak.lock()) s->lastError_ = text;
                    if (completion) completion(error);
                });
                return;
            }
            if (completion) completion(error);
            // The caller's completion has already run for the attach. The first merge follows
            // kFirstMergeDelay (2 seconds) later as a request of its own, with no completion, and
            // passes through all the checks again.
            if (attached)
                platform::main_clock::after(self.get(), kFirstMergeDelay, [weak] {
                    if (auto s = weak.lock()) s->synchronizeWithCompletion({});
                });
        });
        return;
    }
    ensemble_->merge([weak, completion](std::optional<platform::Error> error) {
        auto self = weak.lock();
        if (!self) return;
        self->decrementMergeCount();
        if (!error) {
            // The date moves only on a merge without error, and is saved at once.
            self->lastSyncDate_ = platform::Date::now();
            self->updateSyncDate();
        } else if (isEngineError(error, platform::SyncEngineErrorCancelled)) {
            // A cancelled merge brought nothing in: the last-sync date stays where it was.
        } else {
            self->lastError_ = isEngineError(error, platform::SyncEngineErrorCloudDataDisappeared)
                                   ? std::string(kCloudDataRemovedText)
                                   : "Error merging: " + describe(*error);
            std::cerr << "Error merging: " << describe(*error) << "\n";
        }
        // Runs for every outcome, so the caller also receives the cancellation error, although
        // lastError_ stays empty for it.
        if (completion) completion(error);
    });
}

void DatabaseSyncManager::cancelSynchronizationWithCompletion(Completion completion) {
    if (!ensemble_) {
        if (completion) completion(std::nullopt);
        return;
    }
    ensemble_->cancelMerge([completion](std::optional<platform::Error> error) {
        if (completion) completion(error);
    });
}

void DatabaseSyncManager::flushPendingChanges(Completion completion) {
    if (!canSynchronize() || !ensemble_) {
        if (completion) completion(std::nullopt);
        return;
    }
    ensemble_->processPendingChanges(std::move(completion));
}

void DatabaseSyncManager::disconnectFromSyncServiceWithCompletion(std::function<void()> completion) {
    lastError_.reset();
    // Removing the key first makes canSynchronize false at once, so no new sync starts while the
    // detach is still running.
    skyvelaUserDefaults().removeObjectForKey(kUserDefaultsSyncCloudService);
    skyvelaUserDefaults().synchronize();
    std::weak_ptr<DatabaseSyncManager> weak = shared_from_this();
    // Shared by both paths below. The detach error is ignored: local state is cleared either way,
    // and the completion runs even if the manager has gone.
    auto finish = [weak, completion](std::optional<platform::Error>) {
        if (auto self = weak.lock()) {
            self->lastSyncDate_.reset();
            self->updateSyncDate();
            self->reset();
        }
        if (completion) completion();
    };
    if (ensemble_)
        ensemble_->detachPersistentStore(finish);
    else
        finish(std::nullopt);
}

void DatabaseSyncManager::reset() {
    if (ensemble_) {
        ensemble_->dismantle();
        // The delegate is cleared as well as our reference dropped, so a group still held
        // elsewhere stops calling this manager.
        ensemble_->setDelegate({});
        ensemble_.reset();
    }
    // Repeats the removal done when disconnecting, because a forced detach comes here directly.
    // The last-sync date is left alone.
    skyvelaUserDefaults().removeObjectForKey(kUserDefaultsSyncCloudService);
    skyvelaUserDefaults().synchronize();
}

void DatabaseSyncManager::updateSyncDate() {
    auto& d = skyvelaUserDefaults();
    // An empty date removes the stored key, so the next start also begins with no date.
    if (lastSyncDate_)
        d.setObject(platform::PlistValue(*lastSyncDate_), kUserDefaultsSyncLastSyncDate);
    else
        d.removeObjectForKey(kUserDefaultsSyncLastSyncDate);
    d.synchronize();
}

void DatabaseSyncManager::removeEnsembleWithCompletion(Completion completion) {
    // No subscription is needed for a store made only to delete the group's data.
    if (!cloudFileSystem_) makeCloudFileSystemWithSubscribeForPushNotifications(false);
    std::weak_ptr<DatabaseSyncManager> weak = shared_from_this();
    cloudFileSystem_->removeGroup(kStoreGroupIdentifier, [weak, completion](std::optional<platform::Error> error) {
        // Releasing the store waits for a later turn of the main loop. A store may call back from
        // inside removeGroup, as NoCloudFileStore does, and dropping the last reference there
        // would destroy it while its method is running.
        platform::main_clock::post([weak, completion, error] {
            if (auto self = weak.lock()) self->cloudFileSystem_.reset();
            if (completion) completion(error);
        });
    });
}

void DatabaseSyncManager::storeGroupDidSaveMergeChanges(const platform::ObjectsChange& changes) {
    if (mergedChangesHandler_) return mergedChangesHandler_(changes);
    auto context = Database::sharedInstance().managedObjectContext();
    // The block captures by reference, which holds only because this call waits for it to finish;
    // an asynchronous perform would need its own copy of the changes.
    if (context) context->performBlockAndWait([&] { context->mergeChangesFromContextDidSave(changes); });
}

void DatabaseSyncManager::storeGroupDidReceiveRemoteChanges() {
    if (remoteChangesHandler_) return remoteChangesHandler_();
    // Follows the usual rules, so a push that arrives during an attach or merge starts nothing.
    synchronizeWithCompletion({});
}

void DatabaseSyncManager::storeGroupDidForceDetachWithError(const platform::Error& error) {
    std::cerr << "Store detached from the synchronised group: " << describe(error) << "\n";
    // The engine has already detached the store, so only the local state is cleared;
    // synchronisation stays off until a service is connected again.
    reset();
}

}  // namespace skyvela
