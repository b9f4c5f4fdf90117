#include "platform/ui/Application.h"

#include <algorithm>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/PropertyListSerialization.h"
#include "platform/ui/MainClock.h"
#include "platform/ui/Window.h"

namespace platform {

Application& Application::shared() {
    // Lives as long as the process: windows and the delegate may still talk to it while
    // static objects are destroyed at exit.
    static auto* app = new std::shared_ptr<Application>(new Application());
    return **app;
}

void Application::post(const char* name) { main_clock::notify(name, this); }

void Application::finishLaunching() {
    if (delegate_) delegate_->applicationDidFinishLaunching(*this);
    state_ = ApplicationState::Active;
    if (delegate_) delegate_->applicationDidBecomeActive(*this);
    post(kDidBecomeActiveNotification);
}

void Application::resignActive() {
    if (state_ != ApplicationState::Active) return;
    if (delegate_) delegate_->applicationWillResignActive(*this);
    post(kWillResignActiveNotification);
    state_ = ApplicationState::Inactive;
}

void Application::becomeActive() {
    if (state_ != ApplicationState::Inactive) return;
    state_ = ApplicationState::Active;
    if (delegate_) delegate_->applicationDidBecomeActive(*this);
    post(kDidBecomeActiveNotification);
}

void Application::enterBackground() {
    if (state_ == ApplicationState::Background) return;
    resignActive();
    state_ = ApplicationState::Background;
    if (delegate_) delegate_->applicationDidEnterBackground(*this);
    post(kDidEnterBackgroundNotification);
}

void Application::enterForeground() {
    if (state_ != ApplicationState::Background) return;
    if (delegate_) delegate_->applicationWillEnterForeground(*this);
    post(kWillEnterForegroundNotification);
    state_ = ApplicationState::Active;
    if (delegate_) delegate_->applicationDidBecomeActive(*this);
    post(kDidBecomeActiveNotification);
}

void Application::receiveMemoryWarning() {
    if (delegate_) delegate_->applicationDidReceiveMemoryWarning(*this);
    post(kDidReceiveMemoryWarningNotification);
    for (Window* w : windows_) w->didReceiveMemoryWarningInternal();
}

void Application::terminate() {
    if (delegate_) delegate_->applicationWillTerminate(*this);
    // Work still queued or running (a save, a page being laid out) ends before the process does:
    // the exit handlers that follow free the state of libraries a worker may still be using.
    constexpr double kSecondsToFinishWork = 10;
    OperationQueue::waitUntilAllQueuesAreIdle(kSecondsToFinishWork);
}

const std::vector<std::string>& Application::urlSchemes() const {
    if (!schemes_) {
        schemes_.emplace();
        auto path = Bundle::mainBundle().pathForResource("Info", "plist");
        auto info = path ? PropertyListSerialization::propertyListWithContentsOfFile(*path) : std::nullopt;
        const PlistValue* types = info ? info->valueForKey("CFBundleURLTypes") : nullptr;
        if (types && types->arrayValue())
            for (const PlistValue& type : *types->arrayValue()) {
                const PlistValue* schemes = type.valueForKey("CFBundleURLSchemes");
                if (!schemes || !schemes->arrayValue()) continue;
                for (const PlistValue& scheme : *schemes->arrayValue())
                    if (scheme.stringValue() && !scheme.stringValue()->empty()) schemes_->push_back(*scheme.stringValue());
            }
    }
    return *schemes_;
}

namespace {
std::string schemeOf(const std::string& url) {
    auto colon = url.find(':');
    return colon == std::string::npos ? std::string() : url.substr(0, colon);
}
}  // namespace

bool Application::canOpenURL(const std::string& url) const {
    const std::string scheme = schemeOf(url);
    if (scheme.empty()) return false;
    const auto& own = urlSchemes();
    return scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "app-settings" ||
           scheme == "file" || std::find(own.begin(), own.end(), scheme) != own.end();
}

bool Application::openURL(const std::string& url) {
    opened_.push_back(url);
    if (!canOpenURL(url)) return false;
    const auto& own = urlSchemes();
    if (std::find(own.begin(), own.end(), schemeOf(url)) != own.end())
        return delegate_ ? delegate_->applicationOpenURL(*this, url) : false;
    return opener_ ? opener_(url) : false;
}

void Application::addWindowInternal(Window* w) {
    if (std::find(windows_.begin(), windows_.end(), w) == windows_.end()) windows_.push_back(w);
}

void Application::removeWindowInternal(Window* w) {
    windows_.erase(std::remove(windows_.begin(), windows_.end(), w), windows_.end());
    if (keyWindow_ == w) keyWindow_ = windows_.empty() ? nullptr : windows_.back();
}

}  // namespace platform
