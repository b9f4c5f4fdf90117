#pragma once
// The root object of the application: brings the system up in a fixed order (map key, stores,
// save observers, URL cache, shipped defaults, first camera, main menu, synchronisation,
// reachability, window, appearance, analytics consent, what's-new cards, notification
// permission), tells the user once when the settings cannot be saved, answers the life-cycle events, decides when a synchronisation may run, tells the
// user once per outage that a screen needs the Internet, and shows the countdown timer's
// notification when it fires while the application is in front.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/NetworkReachability.h"
#include "platform/services/UserNotificationCenter.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "shell/Database.h"
#include "shell/DatabaseDelegate.h"
#include "shell/DatabaseSyncManaging.h"
#include "shell/SVMenuViewController.h"
#include "ui/CustomNavigationController.h"
#include "ui/DetailViewController.h"

namespace skyvela {

struct KMLFileContents;

// Settings read at start-up (app-group suite).
inline constexpr const char* kUserDefaultsTrackAnalytics = "global_track_analytics";       // bool: question answered
inline constexpr const char* kUserDefaultsAnalyticsOptOut = "global_analytics_opt_out";    // bool: the user declined
inline constexpr const char* kUserDefaultsElevationsProvider = "global_elevations_provider";  // integer: 1 Google
inline constexpr const char* kUserDefaultsAnalyticsEndpoint = "global_analytics_endpoint";    // string: https address
inline constexpr const char* kUserDefaultsMapSDKKey = "global_map_sdk_key";                   // string
inline constexpr const char* kUserDefaultsReachabilityHost = "global_reachability_host";     // string
inline constexpr const char* kUserDefaultsCamera2 = "equivalentFocalLength_Camera2";
inline constexpr const char* kUserDefaultsCamera2Model = "equivalentFocalLength_Camera2Model";

// The widget kind the plans widget reloads under, and the notification of the countdown timer.
inline constexpr const char* kPlansWidgetKind = "PlansWidget";
inline constexpr const char* kTimerNotificationIdKey = "aid";
inline constexpr const char* kTimerNotificationId = "skyvela-timer";
inline constexpr const char* kTimerNotificationSoundKey = "sound";

class SkyvelaAppDelegate : public platform::ApplicationDelegate,
                           public DatabaseDelegate,
                           public platform::UserNotificationCenterDelegate,
                           public std::enable_shared_from_this<SkyvelaAppDelegate> {
public:
    using Completion = DatabaseSyncManaging::Completion;
    enum class BackgroundFetchResult { NewData, NoData, Failed };

    // What start-up works with; every member has a default.
    struct Environment {
        Database* database = nullptr;                       // none: Database::sharedInstance()
        std::shared_ptr<DatabaseSyncManaging> syncManager;  // none: DatabaseSyncManager::sharedInstancePtr()
        std::function<std::shared_ptr<SVMenuViewController>()> makeMenu;  // none: SVMenuViewController::create
        platform::UserDefaults* settings = nullptr;  // the settings store watched for failures; none: skyvelaUserDefaults()
    };

    // The window exists before start-up; start-up only gives it its root controller.
    static std::shared_ptr<SkyvelaAppDelegate> create(std::shared_ptr<platform::Window> window, Environment environment);
    static std::shared_ptr<SkyvelaAppDelegate> create(std::shared_ptr<platform::Window> window);
    ~SkyvelaAppDelegate() override;

    std::shared_ptr<platform::Window> window() const override { return window_; }
    const std::shared_ptr<CustomNavigationController>& navigationController() const { return navigationController_; }
    const std::shared_ptr<SVMenuViewController>& menu() const { return menu_; }
    const std::shared_ptr<DatabaseSyncManaging>& syncManager() const { return syncManager_; }
    const std::shared_ptr<platform::NetworkReachability>& reachability() const { return reachability_; }

    // --- Life cycle -----------------------------------------------------------------------------
    bool applicationDidFinishLaunching(platform::Application& app) override;
    void applicationDidEnterBackground(platform::Application& app) override;
    void applicationWillEnterForeground(platform::Application& app) override;
    void applicationDidReceiveMemoryWarning(platform::Application& app) override;
    // A push of the cloud store: a sync attempt while active ("new data"); nothing otherwise.
    void applicationDidReceiveRemoteNotification(platform::Application& app, const platform::PlistDict& userInfo,
                                                 const std::function<void(BackgroundFetchResult)>& completion);
    // All four orientations where the device supports landscape, else portrait only.
    bool supportsLandscapeOrientations() const;

    // --- Synchronisation and reachability ------------------------------------------------------
    // 0 not reachable, 1 Wi-Fi (or a wired network), 2 cellular.
    long currentReachabilityStatus() const;
    bool canSyncDatabase() const;
    void syncIfAppropiateWithCompletion(Completion completion = {});
    void showNoInternetConnectionForViewControllerIfNotAvailable(DetailViewController& viewController);
    void showNoInternetConnectionForViewController(DetailViewController& viewController);
    bool userNotifiedOfReachability() const { return userNotifiedOfReachability_; }
    bool hasInternet() const { return hasInternet_; }
    long lastNetworkStatus() const { return lastNetworkStatus_; }
    static constexpr double kReachabilityDebounce = 2.0;

    // --- Start-up steps (public for the tests that follow them) ---------------------------------
    void registerForRemoteNotificationsIfNeeded();
    void setupSyncManagerWithManagedObjectContext(const std::shared_ptr<platform::ManagedObjectContext>& context);
    void customizeAppearance();
    void doFinalConfiguration();
    void askUserToTrackAnalytics();
    void processUserTrackResponse(bool allow);
    void performFinalAppConfigs();

    // DatabaseDelegate
    void databasePersistentStoreCoordinatorDidGetError(const std::string& message, const std::string& title) override;

    // --- Opened links and files ------------------------------------------------------------------
    // A "skyvela:" link (by its host) or a "file:" URL. False for an empty URL and a host not in the
    // table; true for every file and every host of the table, also when nothing could be opened.
    bool applicationOpenURL(const std::string& url);
    void askToImportFile();
    void processDataImport();
    void startImportingData();
    void finishImportingData(std::shared_ptr<const KMLFileContents> contents);
    void importFinished(const std::shared_ptr<platform::ManagedObject>& last, const platform::Error& error, std::uint64_t count);
    // The result of an import; `reasons` (lines, each after a line end) says what was left out.
    void showCompleteMessageWithCount(std::size_t count, const std::string& reasons = {});
    void loadPlanFromUrl(const std::string& url);
    void loadLastItem();
    const std::optional<std::string>& openURL() const { return openURL_; }
    const std::shared_ptr<platform::ManagedObject>& lastItemInserted() const { return lastItemInserted_; }
    static constexpr double kImportResultDelay = 1.4;
    static constexpr double kImportCheckmarkTime = 1.5;

    // --- Settings-store failures ------------------------------------------------------------------
    // The settings store could not be opened or written: its changes wait in memory. The user is
    // told once per run (an alert over whatever is on screen), and the waiting changes are written
    // again every kSettingsRetryInterval seconds, and when the application goes to the background,
    // until the store takes them.
    void settingsStoreDidFail(const platform::Error& error);
    bool isRetryingSettings() const { return settingsRetryTimer_ && settingsRetryTimer_->isValid(); }
    static constexpr double kSettingsRetryInterval = 30.0;

    // --- The countdown timer's notification in front ---------------------------------------------
    void userNotificationCenterWillPresentNotification(platform::UserNotificationCenter& center,
                                                       const platform::UserNotification& notification,
                                                       std::function<void(unsigned options)> completion) override;
    void playNotificationSound(const std::string& soundName);
    void stopPlayer();

private:
    SkyvelaAppDelegate(std::shared_ptr<platform::Window> window, Environment environment);
    void presentOverEverything(const std::shared_ptr<platform::ViewController>& controller);
    void endImport();
    std::optional<std::string> openURL_;
    std::shared_ptr<class KMLManager> kmlManager_;
    std::shared_ptr<class ProgressHUD> progressHUD_;
    std::shared_ptr<platform::ManagedObject> lastItemInserted_;
    void didReachabilityChanged();
    void processReachabilityChange();
    void notifyUser();
    platform::UserDefaults& settingsStore() const;

    std::shared_ptr<platform::Window> window_;
    Environment environment_;
    Database* database_ = nullptr;
    std::shared_ptr<CustomNavigationController> navigationController_;
    std::shared_ptr<SVMenuViewController> menu_;
    std::shared_ptr<DatabaseSyncManaging> syncManager_;
    std::shared_ptr<platform::NetworkReachability> reachability_;
    bool userNotifiedOfReachability_ = false;
    bool hasInternet_ = true;
    long lastNetworkStatus_ = 0;
    // Store failures reported before the window shows wait for it.
    std::vector<std::pair<std::string, std::string>> pendingStoreErrors_;
    bool settingsErrorShown_ = false;
    std::optional<platform::Error> pendingSettingsError_;  // met before the window showed
    std::shared_ptr<platform::Timer> settingsRetryTimer_;
    platform::NotificationCenter::ObserverToken databaseObserver_ = 0;
    platform::NotificationCenter::ObserverToken syncObserver_ = 0;
    platform::NotificationCenter::ObserverToken reachabilityObserver_ = 0;
    const int reachabilityDebounceOwner_ = 0;
};

}  // namespace skyvela
