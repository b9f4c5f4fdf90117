#pragma once
// The running application: its delegate and life cycle, its windows, URL opening and the
// appearance default. One instance per process.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Responder.h"
#include "platform/ui/View.h"

namespace platform {

class Application;
class Window;

enum class ApplicationState { Active, Inactive, Background };

class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    virtual bool applicationDidFinishLaunching(Application& app) { return true; }
    virtual void applicationWillResignActive(Application& app) {}
    virtual void applicationDidEnterBackground(Application& app) {}
    virtual void applicationWillEnterForeground(Application& app) {}
    virtual void applicationDidBecomeActive(Application& app) {}
    virtual void applicationWillTerminate(Application& app) {}
    virtual void applicationDidReceiveMemoryWarning(Application& app) {}
    // A URL handed to the application (its scheme, or a file it opens); true when handled.
    virtual bool applicationOpenURL(Application& app, const std::string& url) { return false; }
    // The application's main window.
    virtual std::shared_ptr<Window> window() const { return nullptr; }
};

class Application : public Responder {
public:
    static Application& shared();
    // The text that opens the application's page of the system settings.
    static constexpr const char* kOpenSettingsURLString = "app-settings:";

    // Notification names posted on the default centre (object: this application).
    static constexpr const char* kDidEnterBackgroundNotification = "ApplicationDidEnterBackground";
    static constexpr const char* kWillEnterForegroundNotification = "ApplicationWillEnterForeground";
    static constexpr const char* kDidBecomeActiveNotification = "ApplicationDidBecomeActive";
    static constexpr const char* kWillResignActiveNotification = "ApplicationWillResignActive";
    static constexpr const char* kDidReceiveMemoryWarningNotification = "ApplicationDidReceiveMemoryWarning";
    static constexpr const char* kSignificantTimeChangeNotification = "ApplicationSignificantTimeChange";

    std::shared_ptr<ApplicationDelegate> delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<ApplicationDelegate> d) { delegate_ = std::move(d); }

    ApplicationState applicationState() const { return state_; }
    // Life-cycle steps, sent by the host (and by tests).
    void finishLaunching();
    void enterBackground();
    void enterForeground();
    // The window lost or regained the focus: inactive while another window is in front.
    void resignActive();
    void becomeActive();
    void receiveMemoryWarning();
    // Tells the delegate the application ends, then waits (for a few seconds at most) until no
    // queue has work queued or running.
    void terminate();

    // Windows on screen, back to front; the key window receives keyboard input.
    const std::vector<Window*>& windows() const { return windows_; }
    Window* keyWindow() const { return keyWindow_; }

    // Opens a URL with the system (web pages, mail, the settings page). The host installs the
    // opener; every request is also recorded for tests. Returns whether it was opened.
    bool openURL(const std::string& url);
    bool canOpenURL(const std::string& url) const;
    void setURLOpener(std::function<bool(const std::string&)> opener) { opener_ = std::move(opener); }
    // The schemes of links that open this application (handed to its delegate): the
    // "CFBundleURLSchemes" of the main bundle's Info.plist, unless set here.
    const std::vector<std::string>& urlSchemes() const;
    void setURLSchemes(std::vector<std::string> schemes) { schemes_ = std::move(schemes); }
    const std::vector<std::string>& openedURLs() const { return opened_; }
    void clearOpenedURLs() { opened_.clear(); }

    UserInterfaceStyle userInterfaceStyle() const { return style_; }
    void setUserInterfaceStyle(UserInterfaceStyle s) { style_ = s; }
    bool isIdleTimerDisabled() const { return idleTimerDisabled_; }
    void setIdleTimerDisabled(bool d) { idleTimerDisabled_ = d; }
    long applicationIconBadgeNumber() const { return badge_; }
    void setApplicationIconBadgeNumber(long n) { badge_ = n; }

    // Internal: windows register themselves.
    void addWindowInternal(Window* w);
    void removeWindowInternal(Window* w);
    void setKeyWindowInternal(Window* w) { keyWindow_ = w; }

private:
    Application() = default;
    void post(const char* name);
    std::shared_ptr<ApplicationDelegate> delegate_;
    ApplicationState state_ = ApplicationState::Inactive;
    std::vector<Window*> windows_;
    Window* keyWindow_ = nullptr;
    std::function<bool(const std::string&)> opener_;
    std::vector<std::string> opened_;
    mutable std::optional<std::vector<std::string>> schemes_;
    UserInterfaceStyle style_ = UserInterfaceStyle::Light;
    bool idleTimerDisabled_ = false;
    long badge_ = 0;
};

}  // namespace platform
