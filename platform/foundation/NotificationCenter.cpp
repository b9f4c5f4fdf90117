#include "platform/foundation/NotificationCenter.h"

#include <algorithm>

namespace platform {

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter* center = new NotificationCenter();  // lives as long as the process
    return *center;
}

NotificationCenter::ObserverToken NotificationCenter::addObserver(const void* owner, const std::string& name,
                                                                  Callback callback, const void* object) {
    std::lock_guard<std::mutex> lock(mutex_);
    ObserverToken token = ++next_;
    entries_.push_back(Entry{token, owner, name, object, std::make_shared<Callback>(std::move(callback))});
    return token;
}

void NotificationCenter::removeObserver(ObserverToken token) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase_if(entries_, [&](const Entry& e) { return e.token == token; });
}

void NotificationCenter::removeObserver(const void* owner, const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase_if(entries_, [&](const Entry& e) { return e.owner == owner && (name.empty() || e.name == name); });
}

bool NotificationCenter::isRegistered(ObserverToken token) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.token == token; });
}

void NotificationCenter::post(const Notification& notification) {
    std::vector<std::pair<ObserverToken, std::shared_ptr<Callback>>> targets;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const Entry& e : entries_) {
            if (!e.name.empty() && e.name != notification.name) continue;
            if (e.object && e.object != notification.object) continue;
            targets.emplace_back(e.token, e.callback);
        }
    }
    for (auto& [token, callback] : targets) {
        // An earlier observer may have removed this one during the same post.
        if (targets.size() > 1 && !isRegistered(token)) continue;
        if (*callback) (*callback)(notification);
    }
}

void NotificationCenter::postNotificationName(const std::string& name, const void* object, PlistDict userInfo) {
    post(Notification{name, object, std::move(userInfo), {}});
}

}  // namespace platform
