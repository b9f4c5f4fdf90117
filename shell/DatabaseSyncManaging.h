#pragma once
// What the application's start-up and life cycle ask of the synchronisation of the user's store:
// whether it is switched on and may use the cellular network, setting it up, running, cancelling
// and flushing a synchronisation. Completions run on the main run loop.
//
// Until a cloud engine is part of the build, unavailable() answers from the settings
// ("sync_manager_cloud_service" present = switched on, "sync_manager_use_cellular_data") and
// completes every request at once without an error.
#include <functional>
#include <memory>
#include <optional>

#include "platform/foundation/Error.h"

namespace skyvela {

inline constexpr const char* kUserDefaultsSyncCloudService = "sync_manager_cloud_service";       // string
inline constexpr const char* kUserDefaultsSyncUseCellularData = "sync_manager_use_cellular_data";  // bool

class DatabaseSyncManaging {
public:
    using Completion = std::function<void(std::optional<platform::Error>)>;
    virtual ~DatabaseSyncManaging() = default;

    virtual void setup() = 0;
    virtual bool canSynchronize() const = 0;
    virtual bool useCellularData() const = 0;
    virtual void synchronizeWithCompletion(Completion completion) = 0;
    virtual void cancelSynchronizationWithCompletion(Completion completion) = 0;
    virtual void flushPendingChanges(Completion completion) = 0;

    // The stand-in used while no cloud engine exists (one shared instance).
    static std::shared_ptr<DatabaseSyncManaging> unavailable();
};

}  // namespace skyvela
