// Start-up order, analytics consent, what's-new cards hook, first camera, reachability, life cycle.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "apps/skyvela/SkyvelaScreens.h"
#include "core/astro/BodyInfoMoonEvent.h"
#include "core/geo/ColorConstants.h"
#include "core/geo/PositionManager.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "photo/AbstractCamera.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URLCache.h"
#include "platform/services/Analytics.h"
#include "platform/services/SystemServices.h"
#include "platform/sensors/LocationSource.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/ScreenEdgePanGestureRecognizer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TestWindow.h"
#include "shell/ApplicationSkyvela.h"
#include "shell/Camera.h"
#include "shell/CustomPoi.h"
#include "shell/AppearanceGalleryViewController.h"
#include "shell/Planning.h"
#include "shell/SkyvelaAppDelegate.h"
#include "shell/SkyvelaCommand.h"
#include "planner/screen/PlannerViewController.h"
#include "shell/NotBuiltViewController.h"
#include "shell/SVMenuViewController.h"
#include "platform/foundation/RunLoop.h"
#include "ui/WebViewController.h"
#include "shell/TouchesOverlay.h"
#include "shell/TouchesOverlaySwitch.h"
#include "shell/WhatsNewCardsViewController.h"
#include "ui/UIColor.h"

using namespace skyvela;
using platform::NetworkStatus;

namespace {

std::vector<std::string>& events() {
    static std::vector<std::string> log;
    return log;
}

class FakeServices : public platform::SystemServices {
public:
    void provideMapAPIKey(const std::string& key) override {
        events().push_back("map key '" + key + "'");
        SystemServices::provideMapAPIKey(key);
    }
    void registerForRemoteNotifications() override {
        events().push_back("remote notifications");
        SystemServices::registerForRemoteNotifications();
    }
};

class FakeAnalytics : public platform::Analytics {
public:
    void configure() override {
        events().push_back("analytics");
        Analytics::configure();
    }
    std::vector<std::string> sent;

protected:
    void send(const std::string& json) override { sent.push_back(json); }
};

class FakeReachability : public platform::NetworkReachability {
public:
    explicit FakeReachability(std::string host) : NetworkReachability(std::move(host), "/nonexistent") {}
    NetworkStatus status = NetworkStatus::ReachableViaWiFi;
    NetworkStatus currentReachabilityStatus() const override { return status; }
    bool startNotifier() override {
        events().push_back("reachability '" + hostName() + "'");
        return true;
    }
    void stopNotifier() override {}
    void change(NetworkStatus s) {
        status = s;
        postChange();
    }
};

class FakeSync : public DatabaseSyncManaging {
public:
    bool enabled = true, cellular = false;
    int syncs = 0, cancels = 0, flushes = 0;
    void setup() override { events().push_back("sync setup"); }
    bool canSynchronize() const override { return enabled; }
    bool useCellularData() const override { return cellular; }
    void synchronizeWithCompletion(Completion c) override {
        ++syncs;
        platform::RunLoop::main().post([c] { if (c) c(std::nullopt); });
    }
    void cancelSynchronizationWithCompletion(Completion c) override {
        ++cancels;
        if (c) c(std::nullopt);
    }
    void flushPendingChanges(Completion c) override {
        ++flushes;
        platform::RunLoop::main().post([c] { if (c) c(std::nullopt); });
    }
};

class FakeNotifications : public platform::UserNotificationCenter {
public:
    void requestAuthorizationWithOptions(unsigned options,
                                         std::function<void(bool, std::optional<platform::Error>)> c) override {
        events().push_back("notification permission " + std::to_string(options));
        UserNotificationCenter::requestAuthorizationWithOptions(options, std::move(c));
    }
};

// A detail screen that says it needs the network.
class NetworkScreen : public DetailViewController {
public:
    static std::shared_ptr<NetworkScreen> create() { return platform::makeShared<NetworkScreen>(); }
    bool needsInternet() const override { return true; }

protected:
    NetworkScreen() = default;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
};

void clearSettings() {
    auto& defaults = skyvelaUserDefaults();
    for (const auto& [key, value] : defaults.dictionaryRepresentation()) defaults.removeObjectForKey(key);
    defaults.synchronize();
}

class AppStartup : public ::testing::Test {
protected:
    void SetUp() override {
        registerSkyvelaScreens();  // as the application's main does before it starts
        events().clear();
        clearSettings();
        services = std::make_shared<FakeServices>();
        platform::SystemServices::setShared(services);
        analytics = std::make_shared<FakeAnalytics>();
        platform::Analytics::setShared(analytics);
        notifications = std::make_shared<FakeNotifications>();
        platform::UserNotificationCenter::setCurrent(notifications);
        platform::NetworkReachability::setFactory([this](const std::string& host) {
            reachability = std::make_shared<FakeReachability>(host);
            return reachability;
        });
        sync = std::make_shared<FakeSync>();
        platform::URLCache::shared()->setMemoryCapacity(1);
        platform::URLCache::shared()->setDiskCapacity(1);
        DetailViewController::registerControllerClass("WhatsNewAwardsCardsViewController", [] {
            auto cards = platform::ViewController::create();
            cards->setTitle("cards");
            return cards;
        });
        DetailViewController::registerControllerClass("NetworkScreen", [] { return NetworkScreen::create(); });
        useStores(Database::staticStoreURL());
    }
    void TearDown() override {
        quit();
        platform::SystemServices::setShared(nullptr);
        platform::Analytics::setShared(nullptr);
        platform::UserNotificationCenter::setCurrent(nullptr);
        platform::NetworkReachability::setFactory({});
        TouchesOverlay::stop();
    }

    void useStores(const std::string& staticStore) {
        auto dir = std::filesystem::path(SKYVELA_TEST_TMP_DIR) / "startup";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        database = std::make_unique<Database>((dir / "Skyvela.sqlite").string(), staticStore);
    }

    void launch(const platform::DeviceProfile& profile = platform::DeviceProfile::phonePortrait()) {
        window = std::make_unique<platform::TestWindow>(profile);
        SkyvelaAppDelegate::Environment env;
        env.database = database.get();
        env.syncManager = sync;
        env.settings = settingsStore;
        app = SkyvelaAppDelegate::create(window->windowShared(), env);
        platform::Application::shared().setDelegate(app);
        platform::Application::shared().finishLaunching();
        window->runUntilIdle();
    }
    void quit() {
        platform::Application::shared().setDelegate(nullptr);
        app.reset();
        window.reset();
    }
    void relaunch() {
        quit();
        events().clear();
        launch();
    }

    // Someone who answered the consent question and ran this version before.
    static void returningUser() {
        skyvelaUserDefaults().setBool(true, kUserDefaultsTrackAnalytics);
        skyvelaUserDefaults().setObject(platform::PlistValue(ApplicationSkyvela::appVersion()), kUserDefaultsAppVersion);
    }

    std::shared_ptr<platform::AlertController> presentedAlert() {
        return std::dynamic_pointer_cast<platform::AlertController>(app->navigationController()->presentedViewController());
    }
    std::string presentedTitle() {
        auto p = app->navigationController()->presentedViewController();
        return p ? p->title() : std::string();
    }
    void answerConsent(bool allow) {
        ASSERT_TRUE(presentedAlert());
        ASSERT_TRUE(window->tapText(platform::localizedString(allow ? "gai_track_allow" : "gai_track_dontallow", "Common")));
        window->runFor(1);
    }

    std::shared_ptr<FakeServices> services;
    std::shared_ptr<FakeAnalytics> analytics;
    std::shared_ptr<FakeNotifications> notifications;
    std::shared_ptr<FakeReachability> reachability;
    std::shared_ptr<FakeSync> sync;
    std::unique_ptr<Database> database;
    std::unique_ptr<platform::TestWindow> window;
    std::shared_ptr<SkyvelaAppDelegate> app;
    platform::UserDefaults* settingsStore = nullptr;  // none: the shared store
};

}  // namespace

TEST_F(AppStartup, BringsTheSystemUpInOrder) {
    // A returning user who allowed analytics, with synchronisation on.
    auto& defaults = skyvelaUserDefaults();
    defaults.setBool(true, kUserDefaultsTrackAnalytics);
    defaults.setObject(platform::PlistValue("0.0.1"), kUserDefaultsAppVersion);
    defaults.setObject(platform::PlistValue("key-from-settings"), kUserDefaultsMapSDKKey);
    // Each fake notes what start-up had done when it was called.
    auto state = [this] {
        auto cache = platform::URLCache::shared();
        std::string s;
        s += cache->memoryCapacity() == 10485760 && cache->diskCapacity() == 20971520 ? "C" : "-";
        s += skyvelaUserDefaults().stringForKey(kUserDefaultsCameraModel) ? "K" : "-";
        s += app->menu() && app->menu()->managedObjectContexts() ? "M" : "-";
        s += window->window().rootViewController() ? "W" : "-";
        return s;
    };
    platform::NetworkReachability::setFactory([this, state](const std::string& host) {
        events().push_back("reachability made " + state());
        reachability = std::make_shared<FakeReachability>(host);
        return reachability;
    });
    struct Snapshot : FakeSync {
        std::function<std::string()> state;
        void setup() override { events().push_back("sync setup " + state()); }
    };
    auto snapshotSync = std::make_shared<Snapshot>();
    snapshotSync->state = state;
    sync = snapshotSync;
    struct SnapshotAnalytics : FakeAnalytics {
        std::function<std::string()> state;
        void configure() override { events().push_back("analytics " + state()); }
    };
    auto snapshotAnalytics = std::make_shared<SnapshotAnalytics>();
    snapshotAnalytics->state = state;
    platform::Analytics::setShared(snapshotAnalytics);

    launch();
    const std::vector<std::string> expected = {
        "map key 'key-from-settings'", "remote notifications", "sync setup CKM-", "reachability made CKM-",
        "reachability 'example.com'",  "analytics CKMW",       "notification permission 7"};
    EXPECT_EQ(events(), expected);
    EXPECT_EQ(services->mapAPIKey(), "key-from-settings");
    EXPECT_EQ(database->delegate().lock(), app);
    EXPECT_EQ(database->managedObjectContext()->mergePolicy(), platform::MergePolicy::MergeByPropertyStoreTrump);
    auto nav = app->navigationController();
    ASSERT_TRUE(nav);
    EXPECT_EQ(window->window().rootViewController(), nav);
    EXPECT_TRUE(window->window().isKeyWindow());
    EXPECT_EQ(nav->viewControllers().front(), app->menu());
    EXPECT_TRUE(nav->isNavigationBarHidden());
    EXPECT_FALSE(nav->interactivePopGestureRecognizer()->isEnabled());
    EXPECT_EQ(app->menu()->managedObjectContexts()->staticContext(), database->staticManagedObjectContext());
    EXPECT_EQ(notifications->delegate(), app);
    EXPECT_TRUE(snapshotAnalytics->isAnalyticsCollectionEnabled());
    EXPECT_TRUE(snapshotAnalytics->isCrashlyticsCollectionEnabled());
    // Registered shipped defaults are readable; the update records the version without cards.
    EXPECT_EQ(defaults.integerForKey(kUserDefaultsMenuSection), 1);
    EXPECT_EQ(defaults.stringForKey(kUserDefaultsAppVersion), ApplicationSkyvela::appVersion());
    EXPECT_FALSE(nav->presentedViewController());
    // The starting state of reachability.
    EXPECT_TRUE(app->hasInternet());
    EXPECT_FALSE(app->userNotifiedOfReachability());
    EXPECT_EQ(app->lastNetworkStatus(), 0);
}

TEST_F(AppStartup, FirstLaunchAsksForConsentThenShowsTheCardsOnce) {
    sync->enabled = false;
    launch();
    EXPECT_EQ(events(), (std::vector<std::string>{"map key ''", "sync setup", "reachability 'example.com'",
                                                  "notification permission 7"}));
    auto alert = presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle(), platform::localizedString("gai_track_alert_title", "Common"));
    ASSERT_EQ(alert->actions().size(), 2u);
    EXPECT_EQ(alert->actions()[0]->title(), platform::localizedString("gai_track_dontallow", "Common"));
    EXPECT_EQ(alert->preferredAction(), alert->actions()[1]);
    // Nothing after the question happens before the answer.
    EXPECT_TRUE(WhatsNewCardsViewController::isFreshInstall());
    EXPECT_FALSE(analytics->isConfigured());

    answerConsent(true);
    auto& defaults = skyvelaUserDefaults();
    EXPECT_TRUE(defaults.boolForKey(kUserDefaultsTrackAnalytics));
    EXPECT_FALSE(defaults.boolForKey(kUserDefaultsAnalyticsOptOut));
    EXPECT_TRUE(analytics->isConfigured());
    EXPECT_TRUE(analytics->isAnalyticsCollectionEnabled());
    EXPECT_TRUE(analytics->sent.empty());  // no endpoint is configured: nothing leaves
    EXPECT_EQ(presentedTitle(), "cards");

    relaunch();
    EXPECT_FALSE(presentedAlert());
    EXPECT_EQ(presentedTitle(), "");
    EXPECT_TRUE(analytics->isConfigured());
}

TEST_F(AppStartup, DeclinedConsentNeverStartsAnalytics) {
    launch();
    answerConsent(false);
    EXPECT_TRUE(skyvelaUserDefaults().boolForKey(kUserDefaultsAnalyticsOptOut));
    EXPECT_FALSE(analytics->isConfigured());
    EXPECT_EQ(presentedTitle(), "cards");  // the cards do not depend on the answer
    relaunch();
    EXPECT_FALSE(presentedAlert());
    EXPECT_FALSE(analytics->isConfigured());
    EXPECT_EQ(std::count(events().begin(), events().end(), "analytics"), 0);
}

TEST_F(AppStartup, UnansweredQuestionIsAskedAgain) {
    launch();
    ASSERT_TRUE(presentedAlert());
    relaunch();
    EXPECT_TRUE(presentedAlert());
}

TEST(VersionMemory, FreshInstallUpdateAndSameVersion) {
    clearSettings();
    EXPECT_TRUE(WhatsNewCardsViewController::isFreshInstall());
    EXPECT_TRUE(WhatsNewCardsViewController::showWhatsNewCards("1.0"));
    EXPECT_FALSE(WhatsNewCardsViewController::isFreshInstall());
    EXPECT_FALSE(WhatsNewCardsViewController::showWhatsNewCards("1.0"));
    EXPECT_TRUE(WhatsNewCardsViewController::showWhatsNewCards("1.1"));
    EXPECT_EQ(skyvelaUserDefaults().stringForKey(kUserDefaultsAppVersion), "1.1");
    EXPECT_FALSE(ApplicationSkyvela::appVersion().empty());
    EXPECT_NE(ApplicationSkyvela::environemntInfo().find("<br />         - Skyvela v" + ApplicationSkyvela::appVersion()),
              std::string::npos);
}

TEST_F(AppStartup, FirstCameraOfTheStaticStoreBecomesTheCurrentOne) {
    launch();
    auto first = Camera::loadDefaultCameraWhenSettingsNullInManagedObjectContext(*database->staticManagedObjectContext());
    ASSERT_TRUE(first);
    auto& defaults = skyvelaUserDefaults();
    EXPECT_EQ(defaults.integerForKey(kUserDefaultsCamera), first->cameraId());
    EXPECT_EQ(defaults.integerForKey(kUserDefaultsCamera2), first->cameraId());
    EXPECT_EQ(defaults.stringForKey(kUserDefaultsCameraModel), first->modelString());
    EXPECT_EQ(defaults.stringForKey(kUserDefaultsCamera2Model), first->modelString());
    // A chosen camera stays.
    defaults.setObject(platform::PlistValue("My camera"), kUserDefaultsCameraModel);
    defaults.setObject(platform::PlistValue("My camera"), kUserDefaultsCamera);
    relaunch();
    EXPECT_EQ(defaults.stringForKey(kUserDefaultsCamera), "My camera");
}

// `--open NAME` gives a screen the stores as its bar does: the inverse calculators find the
// starting camera and solve (50 mm) instead of saying no camera is chosen.
TEST_F(AppStartup, ScreensOpenedByNameHaveTheStoresAndShowAResult) {
    returningUser();
    for (const char* name : {"DofInverseViewController", "FovInverseViewController"}) {
        SCOPED_TRACE(name);
        launch();
        ASSERT_TRUE(openByName(*app, name));
        window->settle();
        auto screen = std::dynamic_pointer_cast<DetailViewController>(app->navigationController()->topViewController());
        ASSERT_TRUE(screen);
        EXPECT_TRUE(screen->managedObjectContexts());
        EXPECT_FALSE(app->navigationController()->presentedViewController()) << "no \"No result\" alert";
        EXPECT_FALSE(window->findViewWithText(platform::localizedString("calculator_no_camera", "Calculators")));
        EXPECT_TRUE(window->findViewWithText("50 mm")) << "the focal length solved for the shipped values";
        quit();
    }
}

TEST_F(AppStartup, MissingStaticStoreIsReportedAndLeavesNoCameraBehind) {
    useStores((std::filesystem::path(SKYVELA_TEST_TMP_DIR) / "missing" / "SkyvelaStatic.sqlite").string());
    returningUser();
    launch();
    auto alert = presentedAlert();
    ASSERT_TRUE(alert);  // the store's error, not the consent question
    EXPECT_NE(alert->alertTitle(), platform::localizedString("gai_track_alert_title", "Common"));
    auto& defaults = skyvelaUserDefaults();
    EXPECT_EQ(defaults.integerForKey(kUserDefaultsCamera), 0);
    EXPECT_FALSE(defaults.stringForKey(kUserDefaultsCameraModel));
    EXPECT_FALSE(defaults.stringForKey(kUserDefaultsCamera2Model));
    EXPECT_EQ(app->navigationController()->viewControllers().front(), app->menu());  // start-up went on
}

TEST_F(AppStartup, ReachabilityIsProcessedTwoSecondsAfterTheLastChange) {
    returningUser();
    launch();
    auto nav = app->navigationController();
    nav->pushViewController(NetworkScreen::create(), false);
    window->runUntilIdle();
    // Three changes within two seconds: one run, for the last.
    reachability->change(NetworkStatus::NotReachable);
    window->runFor(0.9);
    reachability->change(NetworkStatus::ReachableViaWiFi);
    window->runFor(0.9);
    reachability->change(NetworkStatus::NotReachable);
    window->runFor(1.9);
    EXPECT_TRUE(app->hasInternet());
    EXPECT_EQ(sync->syncs, 0);
    window->runFor(0.2);
    EXPECT_FALSE(app->hasInternet());
    ASSERT_TRUE(presentedAlert());
    EXPECT_EQ(presentedAlert()->alertTitle(), platform::localizedString("no_internet_alert_title_planner", "Common"));
    window->tapText(platform::localizedString("button_ok", "Common"));
    window->runFor(1);
    // Still offline: nothing more.
    reachability->change(NetworkStatus::NotReachable);
    window->runFor(3);
    EXPECT_FALSE(presentedAlert());
    // Back on Wi-Fi (a sync attempt), then lost again: the notice comes again.
    reachability->change(NetworkStatus::ReachableViaWiFi);
    window->runFor(3);
    EXPECT_EQ(sync->syncs, 1);
    EXPECT_FALSE(app->userNotifiedOfReachability());
    reachability->change(NetworkStatus::NotReachable);
    window->runFor(3);
    EXPECT_TRUE(presentedAlert());
}

TEST_F(AppStartup, CellularSyncFollowsTheCellularOption) {
    returningUser();
    launch();
    reachability->change(NetworkStatus::ReachableViaWWAN);
    window->runFor(3);
    EXPECT_EQ(sync->syncs, 0);
    EXPECT_EQ(sync->cancels, 1);
    EXPECT_FALSE(app->canSyncDatabase());
    sync->cellular = true;
    EXPECT_TRUE(app->canSyncDatabase());
    reachability->change(NetworkStatus::ReachableViaWiFi);
    window->runFor(3);
    reachability->change(NetworkStatus::ReachableViaWWAN);
    window->runFor(3);
    EXPECT_EQ(sync->syncs, 2);
    EXPECT_EQ(sync->cancels, 1);
    sync->enabled = false;
    EXPECT_FALSE(app->canSyncDatabase());
}

TEST_F(AppStartup, SavesStartSyncAttemptsAndPlansReloadTheWidget) {
    returningUser();
    launch();
    auto ctx = database->managedObjectContext();
    ctx->insertNewObject<CustomPoi>();
    ASSERT_TRUE(ctx->save());
    EXPECT_EQ(sync->syncs, 1);
    EXPECT_EQ(services->reloadCount(kPlansWidgetKind), 0);
    // The counter file is the process's (earlier cases of the same run may have counted).
    auto counted = [] {
        long written = 0;
        std::ifstream(platform::SystemServices::reloadCounterPath(kPlansWidgetKind)) >> written;
        return written;
    };
    const long before = counted();
    ctx->insertNewObject<Planning>();
    ASSERT_TRUE(ctx->save());
    EXPECT_EQ(sync->syncs, 2);
    EXPECT_EQ(services->reloadCount(kPlansWidgetKind), 1);
    // The widget program sees one more reload in its counter file.
    EXPECT_EQ(counted(), before + 1);
}

TEST_F(AppStartup, LifeCycleSyncsAndEmptiesTheCache) {
    returningUser();
    launch();
    auto& application = platform::Application::shared();
    application.enterBackground();
    EXPECT_EQ(services->runningBackgroundTasks(), 1u);
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return services->runningBackgroundTasks() == 0; }, 10));
    EXPECT_EQ(sync->syncs, 1);
    EXPECT_EQ(sync->flushes, 1);
    // A push while in the background does nothing.
    std::optional<SkyvelaAppDelegate::BackgroundFetchResult> result;
    app->applicationDidReceiveRemoteNotification(application, {}, [&](auto r) { result = r; });
    EXPECT_EQ(result, SkyvelaAppDelegate::BackgroundFetchResult::NoData);
    EXPECT_EQ(sync->syncs, 1);
    application.enterForeground();
    EXPECT_EQ(sync->syncs, 2);
    app->applicationDidReceiveRemoteNotification(application, {}, [&](auto r) { result = r; });
    EXPECT_EQ(result, SkyvelaAppDelegate::BackgroundFetchResult::NewData);
    EXPECT_EQ(sync->syncs, 3);
    // Offline: nothing runs in the background.
    reachability->status = NetworkStatus::NotReachable;
    application.enterBackground();
    EXPECT_EQ(services->runningBackgroundTasks(), 0u);
    application.enterForeground();
    EXPECT_EQ(sync->syncs, 3);

    platform::URLRequest request("https://tiles.example/1/2/3.png");
    platform::CachedURLResponse cached;
    cached.response.url = request.url;
    cached.response.statusCode = 200;
    cached.data = {1, 2, 3};
    platform::URLCache::shared()->storeCachedResponse(cached, request);
    ASSERT_TRUE(platform::URLCache::shared()->cachedResponseForRequest(request));
    application.receiveMemoryWarning();
    EXPECT_FALSE(platform::URLCache::shared()->cachedResponseForRequest(request));
}

TEST_F(AppStartup, TimerNotificationInFrontShowsAnAlertAndLoopsItsSound) {
    returningUser();
    launch();
    platform::UserNotification timer{"t", {"", "Exposure finished", {{"aid", "skyvela-timer"}, {"sound", "Info.plist"}}, "", ""}};
    // Any shipped file stands in for the timer's sound here.
    EXPECT_EQ(notifications->presentInForeground(timer), platform::PresentationOptionNone);
    window->runUntilIdle();
    auto alert = presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_FALSE(alert->alertTitle());
    EXPECT_EQ(alert->message(), "Exposure finished");
    EXPECT_EQ(services->playingSound(), *platform::Bundle::mainBundle().pathForResource("Info", "plist"));
    window->tapText(platform::localizedString("button_ok", "Common"));
    window->runFor(1);
    EXPECT_TRUE(services->playingSound().empty());
    EXPECT_FALSE(presentedAlert());
    // Other notifications, and any while in the background, are left alone.
    platform::UserNotification other{"o", {"", "Something else", {{"aid", "elsewhere"}}, "", ""}};
    notifications->presentInForeground(other);
    platform::Application::shared().enterBackground();
    notifications->presentInForeground(timer);
    platform::Application::shared().enterForeground();
    window->runUntilIdle();
    EXPECT_FALSE(presentedAlert());
    EXPECT_TRUE(services->playingSound().empty());
}

TEST_F(AppStartup, TouchesAreDrawnFromTheFirstScreenWhenSwitchedOn) {
    returningUser();
    launch();
    EXPECT_FALSE(TouchesOverlay::isRunning());
    quit();
    skyvelaUserDefaults().setBool(true, kUserDefaultsShowTouches);
    launch();
    ASSERT_TRUE(TouchesOverlay::isRunning());
    // The visualizer watches without taking part: a tile still opens its screen.
    auto* planner = window->findViewWithText(platform::localizedString("menu_qubos_planner", "Common"));
    ASSERT_TRUE(planner);
    const platform::Point p = planner->convertPoint({planner->bounds().midX(), planner->bounds().midY()}, nullptr);
    window->touchDown(p);
    const auto spots = TouchesOverlay::spotsInWindow(window->window());
    ASSERT_EQ(spots.size(), 1u);
    EXPECT_EQ(spots.begin()->second, p);
    window->touchUp(p);
    window->runFor(1);
    EXPECT_TRUE(TouchesOverlay::spotsInWindow(window->window()).empty());
    auto screen = std::dynamic_pointer_cast<PlannerViewController>(app->navigationController()->topViewController());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->title(), platform::localizedString("menu_qubos_planner", "Common"));
    EXPECT_TRUE(window->isVisible(*screen->plannerView()));
    TouchesOverlaySwitch::stop();
    EXPECT_FALSE(TouchesOverlay::isRunning());
}

// Settings that cannot be saved are told once, over whatever start-up shows, and the changes
// waiting in memory are written as soon as the file can take them.
TEST_F(AppStartup, UnsavableSettingsAreToldOnceAndRetried) {
    returningUser();
    const auto dir = std::filesystem::path(SKYVELA_TEST_TMP_DIR) / "settings-blocked";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "Preferences") << "a file where the settings folder should be";
    auto settings = platform::UserDefaults::openSuite((dir / "Preferences" / "suite.sqlite").string());
    settings->setInteger(7, "global_units");  // waits in memory
    settingsStore = settings.get();
    launch();

    auto alert = presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle(), platform::localizedString("settings_error_title", "Common"));
    ASSERT_TRUE(alert->message());
    EXPECT_NE(alert->message()->find("suite.sqlite"), std::string::npos) << *alert->message();
    ASSERT_TRUE(window->tapText(platform::localizedString("button_ok", "Common")));
    window->runFor(1);
    EXPECT_FALSE(app->navigationController()->presentedViewController());

    // Later failures are not shown again; the retries go on.
    settings->setInteger(8, "global_units");
    window->runFor(SkyvelaAppDelegate::kSettingsRetryInterval);
    EXPECT_FALSE(app->navigationController()->presentedViewController());
    EXPECT_TRUE(app->isRetryingSettings());
    EXPECT_TRUE(settings->hasUnsavedChanges());

    std::filesystem::remove(dir / "Preferences");
    window->runFor(SkyvelaAppDelegate::kSettingsRetryInterval);
    EXPECT_FALSE(settings->hasUnsavedChanges());
    EXPECT_FALSE(app->isRetryingSettings());
    EXPECT_EQ(platform::UserDefaults::openSuite((dir / "Preferences" / "suite.sqlite").string())->integerForKey("global_units"), 8);
}

// The consent question of a first start is not lost under the settings alert: it shows once that
// alert is dismissed.
TEST_F(AppStartup, SettingsAlertComesOverTheConsentQuestion) {
    const auto dir = std::filesystem::path(SKYVELA_TEST_TMP_DIR) / "settings-corrupt";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "suite.sqlite") << std::string(2048, '#');
    auto settings = platform::UserDefaults::openSuite((dir / "suite.sqlite").string());
    settingsStore = settings.get();
    launch();
    auto consent = presentedAlert();
    ASSERT_TRUE(consent);
    EXPECT_EQ(consent->alertTitle(), platform::localizedString("gai_track_alert_title", "Common"));
    auto over = std::dynamic_pointer_cast<platform::AlertController>(consent->presentedViewController());
    ASSERT_TRUE(over);
    EXPECT_EQ(over->alertTitle(), platform::localizedString("settings_error_title", "Common"));
    ASSERT_TRUE(window->tapText(platform::localizedString("button_ok", "Common")));
    window->runFor(1);
    EXPECT_EQ(presentedAlert(), consent);
    EXPECT_FALSE(consent->presentedViewController());
}

TEST_F(AppStartup, DamagedUserStoreIsExplainedAndStartUpGoesOn) {
    returningUser();
    struct Look {
        const char* name;
        platform::DeviceProfile profile;
        platform::UserInterfaceStyle style;
    };
    const std::vector<Look> looks = {
        {"phone-light", platform::DeviceProfile::phonePortrait(), platform::UserInterfaceStyle::Light},
        {"phone-dark", platform::DeviceProfile::phonePortrait(), platform::UserInterfaceStyle::Dark},
        {"tablet-light", platform::DeviceProfile::tabletPortrait(), platform::UserInterfaceStyle::Light},
        {"tablet-dark", platform::DeviceProfile::tabletPortrait(), platform::UserInterfaceStyle::Dark},
    };
    const std::string missing = "\x01 not in the table";
    const auto& bundle = platform::Bundle::mainBundle();
    const std::string title = bundle.localizedStringForKey("persistent_store_unresolved_error_title", missing, "Common");
    const std::string reason = bundle.localizedStringForKey("persistent_store_error_reason_damaged", missing, "Common");
    ASSERT_NE(title, missing);
    ASSERT_NE(reason, missing);
    for (const Look& look : looks) {
        SCOPED_TRACE(look.name);
        useStores(Database::staticStoreURL());
        const std::string userStore = database->groupStoreURL();
        std::ofstream(userStore) << std::string(8192, '#');  // a file that is no database
        platform::Application::shared().setUserInterfaceStyle(look.style);
        launch(look.profile);
        auto alert = presentedAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->alertTitle(), title);
        ASSERT_TRUE(alert->message());
        EXPECT_NE(alert->message()->find(reason), std::string::npos);
        EXPECT_EQ(alert->message()->find(userStore), std::string::npos);
        window->runFor(1);  // the alert's entrance
        // Looked at by people: SKYVELA_KEEP_TEST_HOME=1 keeps the pictures in the test's tmp folder.
        EXPECT_TRUE(window->renderToPng(std::string(SKYVELA_TEST_TMP_DIR) + "/damaged-store-" + look.name + ".png"));
        if (look.style == platform::UserInterfaceStyle::Light) {
            auto where = window->rectOfText(title);
            ASSERT_TRUE(where);
            EXPECT_GT(window->colorAt({where->x() - 8, where->y() + where->height() / 2}).red(), 0.9) << "the alert is drawn";
        }
        ASSERT_TRUE(window->tapText(bundle.localizedStringForKey("button_ok", "", "Common")));
        window->runFor(1);
        EXPECT_FALSE(presentedAlert());
        EXPECT_EQ(app->navigationController()->viewControllers().front(), app->menu());
        quit();
    }
    platform::Application::shared().setUserInterfaceStyle(platform::UserInterfaceStyle::Light);
}

TEST_F(AppStartup, HelpTilesPushTheirPageOnceItHasLoaded) {
    returningUser();
    launch();
    auto menu = std::dynamic_pointer_cast<SVMenuViewController>(app->navigationController()->viewControllers().at(0));
    ASSERT_TRUE(menu);
    menu->setSelectedSectionIndex(2);
    window->settle();
    ASSERT_TRUE(window->tapText(platform::localizedString("menu_academy_acknowledgements", "Common")));
    ASSERT_TRUE(platform::RunLoop::main().runUntil(
        [&] { return std::dynamic_pointer_cast<WebViewController>(app->navigationController()->topViewController()) != nullptr; }, 10));
    window->settle();
    auto page = std::dynamic_pointer_cast<WebViewController>(app->navigationController()->topViewController());
    EXPECT_EQ(page->webTitle(), "Acknowledgements | Skyvela");
    EXPECT_EQ(page->webView()->navigationDelegate(), page) << "the screen takes its page back";
    EXPECT_TRUE(window->renderToPng(std::string(SKYVELA_TEST_TMP_DIR) + "/help_acknowledgements.png"));
}

namespace {
class AccuracyReports : public PositionManagerDelegate {
public:
    void positionManagerDidUpdateToLocationGoodAccuracy(PositionManager&, const platform::Location&, bool good) override {
        goods.push_back(good);
    }
    std::vector<bool> goods;
};
}  // namespace

// Start-up gives the information screens their moon picture and the position accuracy its tablet
// test, on phones and tablets alike.
TEST_F(AppStartup, InstallsTheMoonPictureAndTheTabletTest) {
    struct Case {
        platform::DeviceProfile profile;
        bool tablet;
    };
    for (const Case& c : {Case{platform::DeviceProfile::phonePortrait(), false},
                          Case{platform::DeviceProfile::tabletPortrait(), true}}) {
        BodyInfoMoonEvent::setMoonPhaseImageProvider({});
        PositionManager::setDeviceIsPadTest({});
        returningUser();
        launch(c.profile);
        auto event = BodyInfoMoonEvent::create(61021.5, "moon");
        auto picture = event->moonPhaseImageWithWidth(40);
        EXPECT_TRUE(picture) << c.tablet;

        // A 150 m fix is good enough on a tablet only.
        auto source = platform::SimulatedLocationSource::create();
        platform::LocationSource::setCurrent(source);
        auto reports = std::make_shared<AccuracyReports>();
        auto manager = PositionManager::create();
        manager->setDelegate(reports);
        ASSERT_TRUE(manager->startUpdatingLocation());
        platform::Location fix;
        fix.coordinate = {46.0, 7.0};
        fix.horizontalAccuracy = 150;
        fix.timestamp = platform::Date::now();
        source->sendLocations({fix});
        window->runUntilIdle();
        EXPECT_EQ(reports->goods, std::vector<bool>{c.tablet});
        manager.reset();
        platform::LocationSource::setCurrent(nullptr);
        quit();
    }
    PositionManager::setDeviceIsPadTest({});
}

// Every bar and control takes the application's look: bars of the stack, of a presented stack
// and outside a stack; toolbars, tab bars, sliders, progress bars and segmented controls.
TEST_F(AppStartup, CustomizesTheAppearanceOfBarsAndControls) {
    returningUser();
    launch();
    const platform::Color background = uiColor(ColorConstants::menuBackgroundColor());
    const platform::Color blue = uiColor(ColorConstants::skyvelaBlue());
    const platform::Color grey = uiColor(ColorConstants::menuTextButtonColor());
    auto gallery = AppearanceGalleryViewController::create();
    app->navigationController()->setNavigationBarHidden(false);
    app->navigationController()->pushViewController(gallery, false);
    window->settle();
    gallery->presentSheet();
    window->settle();
    auto presented = std::dynamic_pointer_cast<platform::NavigationController>(app->navigationController()->presentedViewController());
    ASSERT_TRUE(presented);
    for (platform::NavigationBar* bar :
         {app->navigationController()->navigationBar(), presented->navigationBar(), gallery->standaloneBar()}) {
        EXPECT_EQ(bar->barTintColor(), background);
        EXPECT_EQ(bar->barStyle(), platform::BarStyle::Black);
        EXPECT_FALSE(bar->isTranslucent());
        EXPECT_EQ(bar->titleColor(), platform::Color::whiteColor());
        EXPECT_EQ(bar->tintColor(), blue);
        ASSERT_TRUE(bar->shadowImage());
        EXPECT_EQ(bar->shadowImage()->size(), platform::Size(0, 0));
    }
    EXPECT_EQ(gallery->toolbar()->barTintColor(), background);
    EXPECT_EQ(gallery->tabBar()->barTintColor(), background);
    EXPECT_EQ(gallery->tabBar()->tintColor(), grey);
    EXPECT_EQ(platform::Appearance::tabBarItem().titleFont, platform::Font::boldSystemFont(10));
    auto* slider = gallery->slider();
    ASSERT_TRUE(slider->minimumTrackImage() && slider->maximumTrackImage());
    EXPECT_EQ(slider->minimumTrackImage()->capInsets(), platform::EdgeInsets(5, 5, 5, 5));
    EXPECT_EQ(slider->maximumTrackImage()->capInsets(), platform::EdgeInsets(5, 5, 5, 5));
    ASSERT_TRUE(slider->thumbImage(false) && slider->thumbImage(true));
    EXPECT_NE(slider->thumbImage(false), slider->thumbImage(true));
    EXPECT_EQ(gallery->progressView()->trackTintColor(), platform::Color::blackColor());
    EXPECT_EQ(gallery->progressView()->progressViewStyle(), platform::ProgressViewStyle::Bar);
    EXPECT_EQ(platform::Appearance::segmentedControl().backgroundColor, uiColor(ColorConstants::searchBarColor()));
    EXPECT_EQ(platform::Appearance::segmentedControl().selectedSegmentTintColor, grey);

    // Under the black bar of an opened screen the status bar's text is light.
    presented->dismissViewController(false);
    window->settle();
    EXPECT_TRUE(window->window().statusBarContentIsLight())
        << window->window().presentedStack().size() << " " << static_cast<int>(window->window().statusBarStyle());
    platform::Appearance::reset();
}

// A tap on the status bar over the menu scrolls the page on screen to its top.
TEST_F(AppStartup, StatusBarTapScrollsTheMenuPageToTheTop) {
    returningUser();
    launch();
    window->settle();
    platform::ScrollView* page = nullptr;
    for (auto* scroll : window->findAll<platform::ScrollView>()) {
        const platform::Rect shown = scroll->convertRect(scroll->bounds(), nullptr).intersection(window->window().bounds());
        if (scroll->scrollsToTop() && !shown.isNull() && shown.width() > 300 &&
            scroll->contentSize().height > scroll->bounds().height())
            page = scroll;
    }
    ASSERT_TRUE(page);
    page->setContentOffset({0, 200});
    EXPECT_TRUE(window->window().scrollToTopFromStatusBar());
    window->settle();
    EXPECT_EQ(page->contentOffset().y, -page->adjustedContentInset().top);
    EXPECT_TRUE(window->window().statusBarContentIsLight());  // the menu asks for light text
}
