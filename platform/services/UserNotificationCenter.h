#pragma once
// Notifications shown to the user by the application: the permission request, and the hand-over
// of a notification that becomes due while the application is in front to the centre's delegate,
// which decides how it is presented (the system shows nothing of its own then).
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/PropertyList.h"

namespace platform {

enum AuthorizationOptions : unsigned { AuthorizationOptionBadge = 1, AuthorizationOptionSound = 2, AuthorizationOptionAlert = 4 };
enum PresentationOptions : unsigned { PresentationOptionNone = 0, PresentationOptionBadge = 1, PresentationOptionSound = 2,
                                      PresentationOptionAlert = 4 };

struct NotificationContent {
    std::string title;
    std::string body;
    PlistDict userInfo;
};

struct UserNotification {
    std::string identifier;
    NotificationContent content;
};

class UserNotificationCenter;

class UserNotificationCenterDelegate {
public:
    virtual ~UserNotificationCenterDelegate() = default;
    // A notification became due while the application is in front; `completion` gets how the
    // system should still present it.
    virtual void userNotificationCenterWillPresentNotification(UserNotificationCenter& center,
                                                               const UserNotification& notification,
                                                               std::function<void(unsigned options)> completion) {
        completion(PresentationOptionNone);
    }
};

class UserNotificationCenter {
public:
    virtual ~UserNotificationCenter() = default;
    static UserNotificationCenter& current();
    // Installs another centre (tests); null puts a fresh default one back.
    static void setCurrent(std::shared_ptr<UserNotificationCenter> center);

    std::shared_ptr<UserNotificationCenterDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<UserNotificationCenterDelegate> d) { delegate_ = std::move(d); }

    // Asks for permission to notify (AuthorizationOptions); the desktop grants it.
    virtual void requestAuthorizationWithOptions(unsigned options,
                                                 std::function<void(bool granted, std::optional<Error>)> completion);
    unsigned authorizedOptions() const { return authorized_; }

    // Hands a due notification to the delegate while the application is in front; returns the
    // presentation options it answered (none without a delegate).
    unsigned presentInForeground(const UserNotification& notification);

private:
    std::weak_ptr<UserNotificationCenterDelegate> delegate_;
    unsigned authorized_ = 0;
};

}  // namespace platform
