/*
 * Schedules notifications as one-shot timers on the main run loop and mirrors the pending list to
 * a property list file, so that it can be rebuilt in a later run. A request is stamped with an
 * absolute due time, listed with its timer and saved; when the timer fires, it leaves the list and
 * the file before it is delivered. Delivery then goes to the delegate or to the desktop, depending
 * on whether the application is in front at that moment. The current centre, the clock and the
 * front query are process-wide and replaceable.
 */
#include "platform/services/UserNotificationCenter.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/PropertyListSerialization.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/DesktopNotifications.h"
#include "platform/services/SystemServices.h"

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
std::function<double()>& clock() {
    static std::function<double()> c;
    return c;
}
std::function<bool()>& inFront() {
    static std::function<bool()> q;
    return q;
}

// The biggest store of pending requests read back.
constexpr std::size_t kMaximumStoredRequests = 64;

// The keys must match those fromPlist reads. fireDate is saved as an absolute time, which is what
// lets the remaining delay be worked out again after a restart.
PlistValue toPlist(const NotificationRequest& r) {
    PlistDict d;
    d["identifier"] = PlistValue(r.identifier);
    d["title"] = PlistValue(r.content.title);
    d["body"] = PlistValue(r.content.body);
    d["userInfo"] = PlistValue(r.content.userInfo);
    d["sound"] = PlistValue(r.content.sound);
    d["category"] = PlistValue(r.content.categoryIdentifier);
    d["timeInterval"] = PlistValue(r.timeInterval);
    d["fireDate"] = PlistValue(r.fireDate);
    return PlistValue(std::move(d));
}

// Lenient about details: a missing or mistyped string reads as empty, a missing number as 0. A
// request without an identifier is refused because it could not be replaced or removed by name.
std::optional<NotificationRequest> fromPlist(const PlistValue& v) {
    if (!v.dictValue()) return std::nullopt;
    auto str = [&](const char* k) {
        const auto* x = v.valueForKey(k);
        return x && x->stringValue() ? *x->stringValue() : std::string();
    };
    auto num = [&](const char* k) {
        const auto* x = v.valueForKey(k);
        return x ? x->doubleValue() : 0.0;
    };
    NotificationRequest r;
    r.identifier = str("identifier");
    r.content.title = str("title");
    r.content.body = str("body");
    r.content.sound = str("sound");
    r.content.categoryIdentifier = str("category");
    if (const auto* info = v.valueForKey("userInfo"); info && info->dictValue()) r.content.userInfo = *info->dictValue();
    r.timeInterval = num("timeInterval");
    r.fireDate = num("fireDate");
    // A NaN must be stopped here: it compares false with everything, so the "already due" test in
    // setStorePath would let it through.
    if (r.identifier.empty() || !std::isfinite(r.fireDate)) return std::nullopt;
    return r;
}

}  // namespace

// Ties a request to its timer, so that removing the one can cancel the other.
struct UserNotificationCenter::Pending {
    NotificationRequest request;
    std::shared_ptr<Timer> timer;
};

UserNotificationCenter& UserNotificationCenter::current() {
    std::lock_guard<std::mutex> lock(currentMutex());
    return *currentCenter();
}

void UserNotificationCenter::setCurrent(std::shared_ptr<UserNotificationCenter> center) {
    std::lock_guard<std::mutex> lock(currentMutex());
    currentCenter() = center ? std::move(center) : std::make_shared<UserNotificationCenter>();
}

void UserNotificationCenter::setClock(std::function<double()> c) { clock() = std::move(c); }

// Wall-clock time, not a steady clock, because due times are compared across runs of the program.
double UserNotificationCenter::now() {
    if (clock()) return clock()();
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

void UserNotificationCenter::setInFrontQuery(std::function<bool()> query) { inFront() = std::move(query); }

bool UserNotificationCenter::isInFront() { return !inFront() || inFront()(); }

// Options add up over calls: asking for 1 and later for 4 leaves 5. The completion runs before
// this returns, unlike the other completions here, which are posted to the main loop.
void UserNotificationCenter::requestAuthorizationWithOptions(
    unsigned options, std::function<void(bool, std::optional<Error>)> completion) {
    authorized_ |= options;
    if (completion) completion(true, std::nullopt);
}

// The delegate has to call the completion before it returns, since the answer is a local variable
// here. If it does not call it, the result is PresentationOptionNone.
unsigned UserNotificationCenter::presentInForeground(const UserNotification& notification) {
    auto d = delegate();
    if (!d) return PresentationOptionNone;
    unsigned answer = PresentationOptionNone;
    d->userNotificationCenterWillPresentNotification(*this, notification, [&answer](unsigned o) { answer = o; });
    return answer;
}

bool UserNotificationCenter::isAuthorized() const { return DesktopNotifications::serviceAvailable(); }

void UserNotificationCenter::getNotificationSettings(std::function<void(bool authorized)> completion) {
    if (!completion) return;
    // Asked at once on the calling thread; the main loop only hands over the answer.
    const bool authorized = isAuthorized();
    RunLoop::main().post([completion, authorized] { completion(authorized); });
}

void UserNotificationCenter::addNotificationRequest(const NotificationRequest& request,
                                                    std::function<void(std::optional<Error>)> completion) {
    std::optional<Error> error;
    // Written as !(x > 0) so that NaN is refused along with zero and negative numbers. A refused
    // request leaves a pending one with the same identifier untouched.
    if (!(request.timeInterval > 0) || !std::isfinite(request.timeInterval) || request.timeInterval > 1e9) {
        error = Error{"UNErrorDomain", 1, "The time interval must be greater than 0."};
    } else {
        NotificationRequest r = request;
        // Replaces whatever fireDate the caller set: with now() at 1000 and an interval of 60 it
        // becomes 1060.
        r.fireDate = now() + r.timeInterval;
        // Must come before schedule(), or the new request would be removed with the old one.
        removePendingNotificationRequestsWithIdentifiers({r.identifier});
        schedule(r);
        store();
    }
    if (completion) RunLoop::main().post([completion, error] { completion(error); });
}

// Does not save; the callers do so afterwards, which lets setStorePath restore many requests with
// a single write.
void UserNotificationCenter::schedule(const NotificationRequest& request) {
    auto pending = std::make_shared<Pending>();
    pending->request = request;
    // Due at 1060 and scheduled at 1045, it waits 15 seconds; a time already past gives 0.
    const double delay = std::max(0.0, request.fireDate - now());
    // The entry owns the timer and the timer its callback, so a strong pointer in the callback
    // would keep both alive in a cycle.
    std::weak_ptr<Pending> weak = pending;
    pending->timer = RunLoop::main().scheduleTimer(delay, false, [this, weak](Timer&) {
        auto p = weak.lock();
        if (!p) return;
        const NotificationRequest due = p->request;
        // The local p keeps the entry and its timer alive through the rest of the callback.
        // Removal and saving come before delivery, so a delegate that adds or removes requests
        // works on an up-to-date list.
        std::erase_if(pending_, [&](const auto& x) { return x == p; });
        store();
        deliver(due);
    });
    pending_.push_back(std::move(pending));
}

std::vector<NotificationRequest> UserNotificationCenter::pendingNotificationRequests() const {
    std::vector<NotificationRequest> out;
    for (const auto& p : pending_) out.push_back(p->request);
    return out;
}

// The timer is invalidated as its entry is dropped, so it cannot fire for a removed request.
// Unknown identifiers are ignored, and the file is rewritten only if the list shrank.
void UserNotificationCenter::removePendingNotificationRequestsWithIdentifiers(const std::vector<std::string>& ids) {
    const auto before = pending_.size();
    std::erase_if(pending_, [&](const auto& p) {
        const bool match = std::find(ids.begin(), ids.end(), p->request.identifier) != ids.end();
        if (match && p->timer) p->timer->invalidate();
        return match;
    });
    if (pending_.size() != before) store();
}

void UserNotificationCenter::removeAllPendingNotificationRequests() {
    for (auto& p : pending_)
        if (p->timer) p->timer->invalidate();
    pending_.clear();
    store();
}

// In front, the delegate's answer is not used further and no sound is played from here.
void UserNotificationCenter::deliver(const NotificationRequest& request) {
    if (isInFront()) {
        presentInForeground(UserNotification{request.identifier, request.content});
        return;
    }
    postToDesktop(request);
    // The desktop is asked to stay silent: our own sound plays, once.
    if (!request.content.sound.empty()) {
        // A name that is no bundle resource is tried as a file path. The 0 means no repeats.
        const auto path = Bundle::mainBundle().pathForResource(request.content.sound).value_or(request.content.sound);
        SystemServices::shared().playSound(path, 0);
    }
}

bool UserNotificationCenter::postToDesktop(const NotificationRequest& request) {
    return DesktopNotifications::notifyAsync(request.content.title, request.content.body);
}

// An empty path ends the saving but keeps the pending requests in memory. A missing or unusable
// file returns early, and the first write then comes with the next change.
void UserNotificationCenter::setStorePath(const std::string& path) {
    storePath_ = path;
    if (path.empty()) return;
    auto stored = PropertyListSerialization::propertyListWithContentsOfFile(path);
    if (!stored || !stored->arrayValue()) return;
    const double t = now();
    std::size_t n = 0;
    for (const auto& v : *stored->arrayValue()) {
        // Entries are counted before they are checked, so unusable ones use up the limit too.
        if (++n > kMaximumStoredRequests) break;
        auto r = fromPlist(v);
        // One that fell due while the application was closed is dropped.
        if (!r || r->fireDate <= t) continue;
        // A request already pending in memory wins over a stored one with the same identifier,
        // which also drops duplicates within the file.
        if (std::any_of(pending_.begin(), pending_.end(), [&](const auto& p) { return p->request.identifier == r->identifier; }))
            continue;
        schedule(*r);
    }
    // Rewrites the file without the entries that were just dropped.
    store();
}

// Writes the whole list each time, so it has to follow a change to pending_, not precede it. An
// empty list is written too, which clears earlier entries.
void UserNotificationCenter::store() const {
    if (storePath_.empty()) return;
    PlistArray all;
    for (const auto& p : pending_) all.push_back(toPlist(p->request));
    PropertyListSerialization::writePropertyListToFile(PlistValue(std::move(all)), storePath_);
}

}  // namespace platform
