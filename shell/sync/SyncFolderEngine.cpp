#include "shell/sync/SyncFolderEngine.h"

#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/MainClock.h"

namespace skyvela {

namespace {

void postActivity(const char* name, platform::SyncActivity activity) {
    platform::NotificationCenter::defaultCenter().postNotificationName(
        name, nullptr, {{"activity", platform::PlistValue(static_cast<long>(activity))}});
}

class FolderStoreGroup final : public platform::SyncStoreGroup {
public:
    FolderStoreGroup(std::string identifier, std::shared_ptr<platform::FolderCloudFileStore> store)
        : identifier_(std::move(identifier)), store_(std::move(store)) {}

    void attachPersistentStore(platform::SyncCompletion completion) override {
        if (busy(completion)) return;
        attaching_ = true;
        postActivity(platform::kSyncActivityDidBeginNotification, platform::SyncActivity::Attaching);
        auto error = store_ ? store_->prepareGroup(identifier_)
                            : std::optional<platform::Error>(platform::Error{
                                  platform::kSyncEngineErrorDomain, platform::SyncEngineErrorNoAccount, "No sync folder"});
        finish(platform::SyncActivity::Attaching, [this, error, completion] {
            attaching_ = false;
            if (!error) attached_ = true;
            if (completion) completion(error);
        });
    }

    void merge(platform::SyncCompletion completion) override {
        if (busy(completion)) return;
        if (!attached_) {
            if (completion)
                completion(platform::Error{platform::kSyncEngineErrorDomain, platform::SyncEngineErrorNotAttached,
                                           "The store is not attached"});
            return;
        }
        merging_ = true;
        postActivity(platform::kSyncActivityDidBeginNotification, platform::SyncActivity::Merging);
        std::optional<platform::Error> error;
        if (!store_ || !store_->groupExists(identifier_)) {
            error = platform::Error{platform::kSyncEngineErrorDomain, platform::SyncEngineErrorCloudDataDisappeared,
                                    "The group's folder is gone"};
        } else {
            error = platform::Error{platform::kSyncEngineErrorDomain, platform::SyncEngineErrorBadFile,
                                    SyncFolderEngine::kMergeUnavailableText};
        }
        finish(platform::SyncActivity::Merging, [this, error, completion] {
            merging_ = false;
            if (error && error->code == platform::SyncEngineErrorCloudDataDisappeared) {
                attached_ = false;
                if (auto d = delegate_.lock()) d->storeGroupDidForceDetachWithError(*error);
            }
            if (completion) completion(error);
        });
    }

    void cancelMerge(platform::SyncCompletion completion) override {
        if (completion) platform::main_clock::post([completion] { completion(std::nullopt); });
    }
    void processPendingChanges(platform::SyncCompletion completion) override {
        if (completion) platform::main_clock::post([completion] { completion(std::nullopt); });
    }
    void detachPersistentStore(platform::SyncCompletion completion) override {
        attached_ = false;
        if (completion) platform::main_clock::post([completion] { completion(std::nullopt); });
    }
    void dismantle() override { store_.reset(); }
    bool isAttaching() const override { return attaching_; }
    bool isAttached() const override { return attached_; }
    bool isMerging() const override { return merging_; }
    void setDelegate(std::weak_ptr<platform::SyncStoreGroupDelegate> d) override { delegate_ = std::move(d); }

private:
    bool busy(const platform::SyncCompletion& completion) {
        if (!attaching_ && !merging_) return false;
        if (completion)
            completion(platform::Error{platform::kSyncEngineErrorDomain, platform::SyncEngineErrorBusy, "Busy"});
        return true;
    }
    // Operations complete on the main loop, after the caller returned.
    void finish(platform::SyncActivity activity, std::function<void()> done) {
        platform::main_clock::post([activity, done] {
            postActivity(platform::kSyncActivityWillEndNotification, activity);
            done();
        });
    }

    std::string identifier_;
    std::shared_ptr<platform::FolderCloudFileStore> store_;
    std::weak_ptr<platform::SyncStoreGroupDelegate> delegate_;
    bool attaching_ = false, attached_ = false, merging_ = false;
};

}  // namespace

std::optional<std::string> SyncFolderEngine::syncFolder() {
    auto v = skyvelaUserDefaults().stringForKey(kUserDefaultsSyncFolder);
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
    return std::make_shared<FolderStoreGroup>(identifier,
                                              std::dynamic_pointer_cast<platform::FolderCloudFileStore>(fileStore));
}

}  // namespace skyvela
