#include "shell/DatabaseSyncManaging.h"

#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/RunLoop.h"

namespace skyvela {
namespace {

void completeOnMainLoop(const DatabaseSyncManaging::Completion& completion) {
    if (completion) platform::RunLoop::main().post([completion] { completion(std::nullopt); });
}

class UnavailableSyncManager final : public DatabaseSyncManaging {
public:
    void setup() override {}
    bool canSynchronize() const override {
        return skyvelaUserDefaults().stringForKey(kUserDefaultsSyncCloudService).has_value();
    }
    bool useCellularData() const override { return skyvelaUserDefaults().boolForKey(kUserDefaultsSyncUseCellularData); }
    void synchronizeWithCompletion(Completion completion) override {
        completeOnMainLoop(completion);
    }
    void cancelSynchronizationWithCompletion(Completion completion) override {
        completeOnMainLoop(completion);
    }
    void flushPendingChanges(Completion completion) override {
        completeOnMainLoop(completion);
    }
};

}  // namespace

std::shared_ptr<DatabaseSyncManaging> DatabaseSyncManaging::unavailable() {
    static std::shared_ptr<DatabaseSyncManaging> instance = std::make_shared<UnavailableSyncManager>();
    return instance;
}

}  // namespace skyvela
