#include "platform/services/UserNotificationCenter.h"

#include <mutex>

namespace platform {
namespace {

std::mutex& currentMutex() {
    static std::mutex m;
    return m;
}
std::shared_ptr<UserNotificationCenter>& currentCenter() {
    static std::shared_ptr<UserNotificationCenter> center = std::make_shared<UserNotificationCenter>();
    return center;
}

}  // namespace

UserNotificationCenter& UserNotificationCenter::current() {
    std::lock_guard<std::mutex> lock(currentMutex());
    return *currentCenter();
}

void UserNotificationCenter::setCurrent(std::shared_ptr<UserNotificationCenter> center) {
    std::lock_guard<std::mutex> lock(currentMutex());
    currentCenter() = center ? std::move(center) : std::make_shared<UserNotificationCenter>();
}

void UserNotificationCenter::requestAuthorizationWithOptions(
    unsigned options, std::function<void(bool, std::optional<Error>)> completion) {
    authorized_ |= options;
    if (completion) completion(true, std::nullopt);
}

unsigned UserNotificationCenter::presentInForeground(const UserNotification& notification) {
    auto d = delegate();
    if (!d) return PresentationOptionNone;
    unsigned answer = PresentationOptionNone;
    d->userNotificationCenterWillPresentNotification(*this, notification, [&answer](unsigned o) { answer = o; });
    return answer;
}

}  // namespace platform
