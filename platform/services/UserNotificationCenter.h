#pragma once
// Notifications shown to the user by the application: the permission request, and the hand-over
// of a notification that becomes due while the application is in front to the centre's delegate,
// which decides how it is presented (the system shows nothing of its own then).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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
    std::string sound;               // a sound resource's name, or empty
    std::string categoryIdentifier;
};

// A notification due a time interval after it was added (not repeating).
struct NotificationRequest {
    std::string identifier;
    NotificationContent content;
    double timeInterval = 0;  // seconds
    double fireDate = 0;      // seconds since 1970, set when added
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

    // --- Scheduled notifications -----------------------------------------------------------------
    // Whether notifications can be shown: on the desktop, while the session bus offers the
    // notification service (answered on the main loop).
    virtual void getNotificationSettings(std::function<void(bool authorized)> completion);
    virtual bool isAuthorized() const;
    // Adds (or replaces, by identifier) a request; an interval that is not a positive finite
    // number is refused with an error. The completion runs on the main loop.
    void addNotificationRequest(const NotificationRequest& request,
                                std::function<void(std::optional<Error>)> completion = {});
    std::vector<NotificationRequest> pendingNotificationRequests() const;
    void removePendingNotificationRequestsWithIdentifiers(const std::vector<std::string>& identifiers);
    void removeAllPendingNotificationRequests();
    // A due request: handed to the delegate while the application is in front, else shown on the
    // desktop (postToDesktop).
    void deliver(const NotificationRequest& request);
    // Shows a notification on the desktop; the default sends it to the session bus's notification
    // service off the main loop. Returns whether it was handed on.
    virtual bool postToDesktop(const NotificationRequest& request);

    // Where pending requests are kept across runs (none: not kept). Requests read back whose time
    // passed while the application was closed are dropped; the others are scheduled again.
    void setStorePath(const std::string& path);
    // Seconds since 1970 (tests put the main loop's virtual clock behind it).
    static void setClock(std::function<double()> clock);
    static double now();
    // Whether the application is in front (the host installs it; without one it counts as in front).
    static void setInFrontQuery(std::function<bool()> query);
    static bool isInFront();

private:
    void schedule(const NotificationRequest& request);
    void store() const;
    struct Pending;
    std::weak_ptr<UserNotificationCenterDelegate> delegate_;
    unsigned authorized_ = 0;
    std::vector<std::shared_ptr<Pending>> pending_;
    std::string storePath_;
};

}  // namespace platform
