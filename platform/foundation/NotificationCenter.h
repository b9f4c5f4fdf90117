#pragma once
// The notification centre: observers register for a name (and optionally a sender) and are
// called synchronously on the posting thread, in the order they registered. Safe from any thread.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/PropertyList.h"

namespace platform {

struct Notification {
    std::string name;
    const void* object = nullptr;  // the sender, if any
    PlistDict userInfo;            // plain values
    std::any payload;              // anything else the poster hands over (e.g. a shared_ptr)
};

class NotificationCenter {
public:
    using Callback = std::function<void(const Notification&)>;
    using ObserverToken = std::uint64_t;  // 0 is never a valid token

    static NotificationCenter& defaultCenter();

    NotificationCenter() = default;
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // Calls `callback` for every notification named `name` (every name when empty) whose object is
    // `object` (any object when null). `owner` groups observers for removeObserver(owner).
    ObserverToken addObserver(const void* owner, const std::string& name, Callback callback,
                              const void* object = nullptr);
    void removeObserver(ObserverToken token);
    // Removes every observer of `owner` (only those for `name` when it is not empty).
    void removeObserver(const void* owner, const std::string& name = {});

    // Delivers to the matching observers on this thread before returning. An observer removed
    // while a post is under way is not called after its removal returned (on the posting thread).
    void post(const Notification& notification);
    void postNotificationName(const std::string& name, const void* object = nullptr, PlistDict userInfo = {});

private:
    struct Entry {
        ObserverToken token;
        const void* owner;
        std::string name;
        const void* object;
        std::shared_ptr<Callback> callback;
    };
    bool isRegistered(ObserverToken token) const;

    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
    ObserverToken next_ = 0;
};

}  // namespace platform
