#include "shell/SkyvelaAppDelegate.h"

#include "platform/foundation/ContainerPaths.h"
#include "shell/settings/MailServiceFeedbackComposer.h"
#include "shell/sync/DatabaseSyncManager.h"

#include <iostream>

#include "core/geo/ColorConstants.h"
#include "core/geo/PositionManager.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "map/tiles/TileImageCache.h"
#include "photo/AbstractCamera.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StringFormatter.h"
#include "platform/foundation/URLCache.h"
#include "platform/services/Analytics.h"
#include "platform/services/SystemServices.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/ScreenEdgePanGestureRecognizer.h"
#include "shell/ApplicationSkyvela.h"
#include "shell/Camera.h"
#include "shell/CoreDataNotification.h"
#include "shell/Planning.h"
#include "shell/ScreenClasses.h"
#include "shell/TouchesOverlaySwitch.h"
#include "shell/WhatsNewCardsViewController.h"
#include "shell/backup/BackupViewController.h"
#include "info/LocationInfoQuboGeocoding.h"
#include "info/NearestPlaceGeocoder.h"
#include "platform/ui/SignificantTimeChangeMonitor.h"
#include "ui/CommonText.h"
#include "ui/DevicePlatform.h"
#include "ui/MessageView.h"
#include "ui/MoonShadow.h"
#include "ui/UIColor.h"

namespace skyvela {
namespace {

constexpr std::size_t kURLCacheMemoryCapacity = 10485760;  // 10 MiB
constexpr std::size_t kURLCacheDiskCapacity = 20971520;    // 20 MiB
constexpr const char* kWhatsNewCardsClassName = "WhatsNewAwardsCardsViewController";

}  // namespace

std::shared_ptr<SkyvelaAppDelegate> SkyvelaAppDelegate::create(std::shared_ptr<platform::Window> window,
                                                               Environment environment) {
    return std::shared_ptr<SkyvelaAppDelegate>(new SkyvelaAppDelegate(std::move(window), std::move(environment)));
}

std::shared_ptr<SkyvelaAppDelegate> SkyvelaAppDelegate::create(std::shared_ptr<platform::Window> window) {
    return create(std::move(window), Environment{});
}

SkyvelaAppDelegate::SkyvelaAppDelegate(std::shared_ptr<platform::Window> window, Environment environment)
    : window_(std::move(window)), environment_(std::move(environment)) {}

SkyvelaAppDelegate::~SkyvelaAppDelegate() {
    auto& center = platform::NotificationCenter::defaultCenter();
    if (databaseObserver_) center.removeObserver(databaseObserver_);
    if (syncObserver_) center.removeObserver(syncObserver_);
    if (reachabilityObserver_) center.removeObserver(reachabilityObserver_);
    if (reachability_) reachability_->stopNotifier();
    platform::RunLoop::main().cancelPerforms(&reachabilityDebounceOwner_);
    if (settingsRetryTimer_) settingsRetryTimer_->invalidate();
}

platform::UserDefaults& SkyvelaAppDelegate::settingsStore() const {
    return environment_.settings ? *environment_.settings : skyvelaUserDefaults();
}

// ---- Start-up ---------------------------------------------------------------------------------

bool SkyvelaAppDelegate::applicationDidFinishLaunching(platform::Application&) {
    platform::UserDefaults& defaults = skyvelaUserDefaults();
    std::weak_ptr<SkyvelaAppDelegate> weak = weak_from_this();
    // Names of places for the information screens come from the places that ship with the app.
    LocationInfoQuboGeocoding::setGeocoderFactory([] { return std::make_unique<NearestPlaceGeocoder>(); });
    // The feedback mail leaves as a draft for the desktop's mail program.
    if (!FeedbackMailComposer::shared()) FeedbackMailComposer::setShared(std::make_shared<MailServiceFeedbackComposer>());
    // Midnight, clock jumps and system zone changes reach the screens as one notification.
    static const auto timeChanges = platform::SignificantTimeChangeMonitor::create();
    timeChanges->start();

    // 0. A settings store that fails (now or later) is reported on the main loop, so after start-up:
    // its alert comes over whatever start-up shows.
    settingsStore().setFailureHandler([weak](const platform::Error& error) {
        platform::RunLoop::main().post([weak, error] {
            if (auto self = weak.lock()) self->settingsStoreDidFail(error);
        });
    });

    // 1. The map SDK's key (a setting; none is built in).
    platform::SystemServices::shared().provideMapAPIKey(defaults.stringForKey(kUserDefaultsMapSDKKey).value_or(""));

    // 2. Reachability starts as "connected, nothing processed yet".
    userNotifiedOfReachability_ = false;
    hasInternet_ = true;
    lastNetworkStatus_ = 0;

    // 3. The stores report their failures here.
    database_ = environment_.database ? environment_.database : &Database::sharedInstance();
    database_->setDelegate(weak);
    auto userContext = database_->managedObjectContext();
    auto staticContext = database_->staticManagedObjectContext();
    // A backup or a shared archive an earlier run did not finish (or never let go) leaves nothing
    // in the temporary folder; what a running Skyvela holds stays.
    if (const auto removed = BackupViewController::removeLeftoverFiles())
        std::cerr << "Removed " << removed << " files an earlier run left in the temporary folder.\n";

    // 4. A saved change to a plan reloads the plans widget.
    databaseObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
        this, platform::ManagedObjectContext::kDidSaveNotification,
        [](const platform::Notification& n) {
            if (hasModifiedObjectWithClass<Planning>(n)) platform::SystemServices::shared().reloadTimelinesOfKind(kPlansWidgetKind);
        },
        userContext.get());

    // 5. Pushes of the cloud store, when synchronisation is on.
    syncManager_ = environment_.syncManager ? environment_.syncManager
                                            : std::static_pointer_cast<DatabaseSyncManaging>(DatabaseSyncManager::sharedInstancePtr());
    registerForRemoteNotificationsIfNeeded();

    // 6. The shared URL cache.
    auto cache = platform::URLCache::shared();
    cache->setMemoryCapacity(kURLCacheMemoryCapacity);
    cache->setDiskCapacity(kURLCacheDiskCapacity);

    // 7. The defaults that ship with the application. There is no older per-program store to copy
    // into the shared suite here, so it counts as migrated from the first start (the Today panels
    // restore their last place only from a migrated suite).
    registerShippedDefaults();
    if (!hasMigratedDefault()) {
        skyvelaUserDefaults().setBool(true, "skyvela_migrate_appgroups");
        skyvelaUserDefaults().synchronize();
    }
    // The map tiles' disk cache drops expired tiles and keeps to its size, off the main thread.
    platform::OperationQueue::globalQueue().addOperation([] { TileImageCache::sharedImageCache(); });

    // 8. The first camera of the static store when none is chosen yet. Without one the identifiers
    // are 0 and the names absent, so the next start tries again.
    if (!defaults.stringForKey(kUserDefaultsCameraModel)) {
        std::shared_ptr<Camera> camera =
            staticContext ? Camera::loadDefaultCameraWhenSettingsNullInManagedObjectContext(*staticContext) : nullptr;
        if (camera) {
            defaults.setInteger(camera->cameraId(), kUserDefaultsCamera);
            defaults.setInteger(camera->cameraId(), kUserDefaultsCamera2);
            defaults.setObject(platform::PlistValue(camera->modelString()), kUserDefaultsCameraModel);
            defaults.setObject(platform::PlistValue(camera->modelString()), kUserDefaultsCamera2Model);
        } else {
            defaults.setInteger(0, kUserDefaultsCamera);
            defaults.setInteger(0, kUserDefaultsCamera2);
            defaults.removeObjectForKey(kUserDefaultsCameraModel);
            defaults.removeObjectForKey(kUserDefaultsCamera2Model);
        }
        defaults.synchronize();
    }
    // The focal-length match's second camera starts as the current one when none is stored yet.
    if (!defaults.objectForKey(kUserDefaultsCamera2) && defaults.objectForKey(kUserDefaultsCamera)) {
        defaults.setObject(*defaults.objectForKey(kUserDefaultsCamera), kUserDefaultsCamera2);
        if (auto model = defaults.objectForKey(kUserDefaultsCameraModel)) defaults.setObject(*model, kUserDefaultsCamera2Model);
        defaults.synchronize();
    }

    // 9. The main menu (screens it names are found by class name). The information screens' moon
    // pictures and the position accuracy's tablet test come from the interface layer.
    registerScreenClasses();
    MoonShadow::installMoonPhaseImageProvider();
    PositionManager::setDeviceIsPadTest([] { return DevicePlatform::isiPad(); });
    menu_ = environment_.makeMenu ? environment_.makeMenu() : SVMenuViewController::create();

    // 10. The store's values win in conflicts with the user context.
    if (userContext) userContext->setMergePolicy(platform::MergePolicy::MergeByPropertyStoreTrump);

    // 11. The pair of contexts, for the menu and for every screen made by class name.
    menu_->setManagedObjectContexts(SVManagedObjectContexts::managedObjectContextsWithUser(userContext, staticContext));
    DetailViewController::setManagedObjectContextsProvider([userContext, staticContext] {
        return SVManagedObjectContexts::managedObjectContextsWithUser(userContext, staticContext);
    });

    // 12. Synchronisation: every save of the user store starts an attempt.
    setupSyncManagerWithManagedObjectContext(userContext);

    // 13. Reachability of a public host (a setting).
    reachabilityObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
        this, platform::NetworkReachability::kReachabilityChangedNotification, [weak](const platform::Notification&) {
            if (auto self = weak.lock()) self->didReachabilityChanged();
        });
    reachability_ = platform::NetworkReachability::reachabilityWithHostName(
        defaults.stringForKey(kUserDefaultsReachabilityHost).value_or(""));
    reachability_->startNotifier();

    // 14. The navigation stack with the menu at its root, without the swipe back from the edge.
    navigationController_ = CustomNavigationController::create(menu_);
    if (auto* swipeBack = navigationController_->interactivePopGestureRecognizer()) swipeBack->setEnabled(false);

    // 15. - 16. The look of bars and controls; the window shows the stack.
    customizeAppearance();
    if (window_) {
        window_->setRootViewController(navigationController_);
        window_->makeKeyAndVisible();
    }
    // A store that failed to open during start-up is reported now that there is a screen to show
    // it on (the first report; one alert is shown at a time).
    if (!pendingStoreErrors_.empty()) {
        const auto [message, title] = pendingStoreErrors_.front();
        pendingStoreErrors_.clear();
        databasePersistentStoreCoordinatorDidGetError(message, title);
    }

    // 17. Analytics consent, what's-new cards, touch visualizer.
    doFinalConfiguration();
    if (pendingSettingsError_) settingsStoreDidFail(*pendingSettingsError_);

    // 18. Notification permission (the answer is not used).
    auto& notifications = platform::UserNotificationCenter::current();
    notifications.setDelegate(weak);
    // A due notification goes to the delegate while the application is in front, else to the desktop;
    // pending ones outlive the process.
    platform::UserNotificationCenter::setInFrontQuery(
        [] { return platform::Application::shared().applicationState() == platform::ApplicationState::Active; });
    notifications.setStorePath(platform::ContainerPaths::containerDirectory() + "/PendingNotifications.plist");
    notifications.requestAuthorizationWithOptions(
        platform::AuthorizationOptionBadge | platform::AuthorizationOptionSound | platform::AuthorizationOptionAlert, {});
    return true;
}

void SkyvelaAppDelegate::registerForRemoteNotificationsIfNeeded() {
    if (syncManager_ && syncManager_->canSynchronize()) platform::SystemServices::shared().registerForRemoteNotifications();
}

void SkyvelaAppDelegate::setupSyncManagerWithManagedObjectContext(
    const std::shared_ptr<platform::ManagedObjectContext>& context) {
    std::weak_ptr<SkyvelaAppDelegate> weak = weak_from_this();
    if (auto manager = std::dynamic_pointer_cast<DatabaseSyncManager>(syncManager_)) {
        // Other devices' merged saves reach the user's context; news in the sync folder is a push.
        std::weak_ptr<platform::ManagedObjectContext> weakContext = context;
        manager->setMergedChangesHandler([weakContext](const platform::ObjectsChange& changes) {
            if (auto c = weakContext.lock()) c->performBlockAndWait([&] { c->mergeChangesFromContextDidSave(changes); });
        });
        manager->setRemoteChangesHandler([weak] {
            if (auto self = weak.lock())
                self->applicationDidReceiveRemoteNotification(platform::Application::shared(), {}, {});
        });
    }
    syncManager_->setup();
    syncObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
        this, platform::ManagedObjectContext::kDidSaveNotification,
        [weak](const platform::Notification&) {
            if (auto self = weak.lock()) self->syncIfAppropiateWithCompletion();
        },
        context.get());
}

void SkyvelaAppDelegate::customizeAppearance() {
    const platform::Color background = uiColor(ColorConstants::menuBackgroundColor());
    const platform::Color blue = uiColor(ColorConstants::skyvelaBlue());
    const platform::Color textButton = uiColor(ColorConstants::menuTextButtonColor());
    const platform::Color white = platform::Color::whiteColor();

    // The root stack's own bar.
    if (navigationController_) {
        navigationController_->view()->setTintColor(blue);
        if (auto* bar = navigationController_->navigationBar()) {
            bar->setTintColor(blue);
            bar->setBarStyle(platform::BarStyle::Black);
        }
    }

    // Every navigation bar, also those of popovers and presented stacks: opaque, the menu's
    // background, white titles, blue items, no hairline.
    auto& bars = platform::Appearance::navigationBar();
    bars.barTintColor = background;
    bars.barStyle = platform::BarStyle::Black;
    bars.translucent = false;
    bars.tintColor = blue;
    bars.shadowImage = platform::Image::emptyImage();
    bars.backgroundImage = platform::Image::imageWithColor(background);
    bars.backgroundColor = background;
    bars.titleTextColor = white;
    bars.largeTitleTextColor = white;
    platform::Appearance::navigationBarInNavigationController().tintColor = blue;

    auto& items = platform::Appearance::barButtonItem();
    items.tintColor = blue;
    platform::Appearance::barButtonItemInNavigationBar().titleTextColor = blue;

    auto& tabs = platform::Appearance::tabBar();
    tabs.barTintColor = background;
    tabs.tintColor = textButton;
    auto& tabItems = platform::Appearance::tabBarItem();
    tabItems.titleTextColor = textButton;
    tabItems.titleFont = platform::Font::boldSystemFont(10);

    platform::Appearance::toolbar().barTintColor = background;

    // Sliders: our own track and thumb pictures; the tracks stretch between 5-point caps.
    auto& slider = platform::Appearance::slider();
    const platform::EdgeInsets caps{5, 5, 5, 5};
    if (auto image = platform::Image::named("sliderMinimum")) slider.minimumTrackImage = image->resizableImageWithCapInsets(caps);
    if (auto image = platform::Image::named("sliderMaximum")) slider.maximumTrackImage = image->resizableImageWithCapInsets(caps);
    slider.thumbImage = platform::Image::named("sliderThumb");
    slider.thumbHighlightedImage = platform::Image::named("sliderThumbHover");

    auto& progress = platform::Appearance::progressView();
    progress.trackTintColor = platform::Color::blackColor();
    progress.style = platform::ProgressViewStyle::Bar;

    auto& segments = platform::Appearance::segmentedControl();
    segments.backgroundColor = uiColor(ColorConstants::searchBarColor());
    segments.selectedSegmentTintColor = textButton;
    segments.titleTextColor = white;
    segments.selectedTitleTextColor = white;

    // Bar button items everywhere take the blue through the window's tint.
    if (window_) {
        window_->setTintColor(blue);
        window_->setNeedsDisplay();
    }
}

void SkyvelaAppDelegate::doFinalConfiguration() {
    if (skyvelaUserDefaults().boolForKey(kUserDefaultsTrackAnalytics))
        performFinalAppConfigs();
    else
        askUserToTrackAnalytics();
    TouchesOverlaySwitch::start();
}

void SkyvelaAppDelegate::askUserToTrackAnalytics() {
    auto alert = platform::AlertController::create(common("gai_track_alert_title"), common("gai_track_alert_message"));
    std::weak_ptr<SkyvelaAppDelegate> weak = weak_from_this();
    alert->addAction(platform::AlertAction::create(common("gai_track_dontallow"), platform::AlertActionStyle::Default,
                                                   [weak](platform::AlertAction&) {
                                                       if (auto self = weak.lock()) self->processUserTrackResponse(false);
                                                   }));
    auto allow = platform::AlertAction::create(common("gai_track_allow"), platform::AlertActionStyle::Default,
                                               [weak](platform::AlertAction&) {
                                                   if (auto self = weak.lock()) self->processUserTrackResponse(true);
                                               });
    alert->addAction(allow);
    alert->setPreferredAction(allow);
    if (navigationController_) presentOverEverything(alert);
}

void SkyvelaAppDelegate::processUserTrackResponse(bool allow) {
    auto& defaults = skyvelaUserDefaults();
    defaults.setBool(true, kUserDefaultsTrackAnalytics);
    defaults.setBool(!allow, kUserDefaultsAnalyticsOptOut);
    defaults.synchronize();
    performFinalAppConfigs();
}

void SkyvelaAppDelegate::performFinalAppConfigs() {
    auto& defaults = skyvelaUserDefaults();
    if (!defaults.boolForKey(kUserDefaultsAnalyticsOptOut)) {
        auto& analytics = platform::Analytics::shared();
        analytics.setEndpoint(defaults.stringForKey(kUserDefaultsAnalyticsEndpoint).value_or(""));
        if (!analytics.isConfigured()) analytics.configure();
        analytics.setAnalyticsCollectionEnabled(true);
        analytics.setCrashlyticsCollectionEnabled(true);
        analytics.setUserProperty(defaults.integerForKey(kUserDefaultsElevationsProvider) == 1 ? "Google" : "GeoNames",
                                  "elevation_provider");
    }
    // Both are asked, in this order, whatever the first answers.
    const bool fresh = WhatsNewCardsViewController::isFreshInstall();
    const bool newVersion = WhatsNewCardsViewController::showWhatsNewCards();
    if (fresh && newVersion && navigationController_)
        if (auto cards = DetailViewController::controllerWithClassName(kWhatsNewCardsClassName))
            navigationController_->presentViewController(cards, true);
}

// ---- Settings-store failures --------------------------------------------------------------------

void SkyvelaAppDelegate::settingsStoreDidFail(const platform::Error& error) {
    if (!isRetryingSettings()) {
        std::weak_ptr<SkyvelaAppDelegate> weak = weak_from_this();
        settingsRetryTimer_ = platform::RunLoop::main().scheduleTimer(
            kSettingsRetryInterval, true, [weak](platform::Timer& timer) {
                auto self = weak.lock();
                if (!self || self->settingsStore().synchronize()) timer.invalidate();
            });
    }
    if (settingsErrorShown_) return;
    if (!navigationController_ || !navigationController_->window()) {
        pendingSettingsError_ = error;
        return;
    }
    settingsErrorShown_ = true;
    pendingSettingsError_.reset();
    const std::string format = common("settings_error_message");
    const std::string message =
        platform::StringFormatter::format(format, {error.localizedDescription}).value_or(format);
    // Over whatever is shown (the consent question, a store's error), never in place of it.
    std::shared_ptr<platform::ViewController> top = navigationController_;
    while (top->presentedViewController()) top = top->presentedViewController();
    MessageView::showMessageWithTitle(common("settings_error_title"), message, top.get());
}

// ---- Life cycle ---------------------------------------------------------------------------------

void SkyvelaAppDelegate::applicationDidEnterBackground(platform::Application&) {
    // Settings that wait in memory get another chance before the process may be ended.
    if (settingsStore().hasUnsavedChanges()) settingsStore().synchronize();
    if (!canSyncDatabase()) return;
    auto task = std::make_shared<long>(0);
    *task = platform::SystemServices::shared().beginBackgroundTask(
        [task] { platform::SystemServices::shared().endBackgroundTask(*task); });
    std::weak_ptr<SkyvelaAppDelegate> weak = weak_from_this();
    platform::OperationQueue::globalQueue().addOperation([weak, task] {
        auto self = weak.lock();
        if (!self) {
            platform::RunLoop::main().post([task] { platform::SystemServices::shared().endBackgroundTask(*task); });
            return;
        }
        auto sync = self->syncManager_;
        self->syncIfAppropiateWithCompletion([sync, task](std::optional<platform::Error>) {
            sync->flushPendingChanges(
                [task](std::optional<platform::Error>) { platform::SystemServices::shared().endBackgroundTask(*task); });
        });
    });
}

void SkyvelaAppDelegate::applicationWillEnterForeground(platform::Application&) { syncIfAppropiateWithCompletion(); }

void SkyvelaAppDelegate::applicationDidReceiveMemoryWarning(platform::Application&) {
    platform::URLCache::shared()->removeAllCachedResponses();
}

void SkyvelaAppDelegate::applicationDidReceiveRemoteNotification(
    platform::Application& app, const platform::PlistDict&, const std::function<void(BackgroundFetchResult)>& completion) {
    if (app.applicationState() == platform::ApplicationState::Active) {
        syncIfAppropiateWithCompletion();
        if (completion) completion(BackgroundFetchResult::NewData);
    } else if (completion) {
        completion(BackgroundFetchResult::NoData);
    }
}

bool SkyvelaAppDelegate::supportsLandscapeOrientations() const { return DevicePlatform::supportsLandscape(); }

// ---- Synchronisation and reachability -----------------------------------------------------------

long SkyvelaAppDelegate::currentReachabilityStatus() const {
    return reachability_ ? static_cast<long>(reachability_->currentReachabilityStatus()) : 0;
}

bool SkyvelaAppDelegate::canSyncDatabase() const {
    if (!syncManager_ || !syncManager_->canSynchronize()) return false;
    const long status = currentReachabilityStatus();
    return status == 1 || (status == 2 && syncManager_->useCellularData());
}

void SkyvelaAppDelegate::syncIfAppropiateWithCompletion(Completion completion) {
    if (canSyncDatabase())
        syncManager_->synchronizeWithCompletion(std::move(completion));
    else if (completion)
        completion(std::nullopt);
}

void SkyvelaAppDelegate::didReachabilityChanged() {
    auto& loop = platform::RunLoop::main();
    loop.cancelPerforms(&reachabilityDebounceOwner_);
    std::weak_ptr<SkyvelaAppDelegate> weak = weak_from_this();
    loop.performAfterDelay(&reachabilityDebounceOwner_, kReachabilityDebounce, [weak] {
        if (auto self = weak.lock()) self->processReachabilityChange();
    });
}

void SkyvelaAppDelegate::processReachabilityChange() {
    const long status = currentReachabilityStatus();
    const bool hadInternet = hasInternet_;
    hasInternet_ = status != 0;
    if (status != 0 && status != lastNetworkStatus_) {
        if (status == 2) {
            if (syncManager_->useCellularData())
                syncIfAppropiateWithCompletion();
            else
                syncManager_->cancelSynchronizationWithCompletion({});
        } else if (status == 1) {
            syncIfAppropiateWithCompletion();
        }
    }
    if (hadInternet && hasInternet_)
        userNotifiedOfReachability_ = false;
    else if (hadInternet && !hasInternet_ && !userNotifiedOfReachability_)
        notifyUser();
    else if (!hadInternet && hasInternet_)
        userNotifiedOfReachability_ = false;
    lastNetworkStatus_ = status;
}

void SkyvelaAppDelegate::notifyUser() {
    if (!navigationController_) return;
    const auto& stack = navigationController_->viewControllers();
    if (stack.size() < 2) return;
    auto detail = std::dynamic_pointer_cast<DetailViewController>(stack[1]);
    if (detail && detail->needsInternet()) showNoInternetConnectionForViewController(*detail);
}

void SkyvelaAppDelegate::showNoInternetConnectionForViewControllerIfNotAvailable(DetailViewController& viewController) {
    if (viewController.needsInternet() && !hasInternet_ && !userNotifiedOfReachability_)
        showNoInternetConnectionForViewController(viewController);
}

void SkyvelaAppDelegate::showNoInternetConnectionForViewController(DetailViewController& viewController) {
    userNotifiedOfReachability_ = true;
    MessageView::showMessageWithTitle(viewController.noInternetAlertTitle(), viewController.noInternetAlertMessage(),
                                      navigationController_.get());
}

void SkyvelaAppDelegate::databasePersistentStoreCoordinatorDidGetError(const std::string& message,
                                                                       const std::string& title) {
    if (!navigationController_ || !navigationController_->window()) {
        pendingStoreErrors_.emplace_back(message, title);
        return;
    }
    MessageView::showMessageWithTitle(title, message, navigationController_.get());
}

// ---- The countdown timer's notification ---------------------------------------------------------

void SkyvelaAppDelegate::userNotificationCenterWillPresentNotification(platform::UserNotificationCenter&,
                                                                       const platform::UserNotification& notification,
                                                                       std::function<void(unsigned)> completion) {
    const auto& info = notification.content.userInfo;
    auto id = info.find(kTimerNotificationIdKey);
    const bool isTimer = id != info.end() && id->second.stringValue() && *id->second.stringValue() == kTimerNotificationId;
    if (isTimer && platform::Application::shared().applicationState() == platform::ApplicationState::Active) {
        auto alert = platform::AlertController::create(std::nullopt, notification.content.body);
        std::weak_ptr<SkyvelaAppDelegate> weak = weak_from_this();
        alert->addAction(platform::AlertAction::create(common("button_ok"), platform::AlertActionStyle::Cancel,
                                                       [weak](platform::AlertAction&) {
                                                           if (auto self = weak.lock()) self->stopPlayer();
                                                       }));
        presentOverEverything(alert);
        auto sound = info.find(kTimerNotificationSoundKey);
        if (sound != info.end() && sound->second.stringValue()) playNotificationSound(*sound->second.stringValue());
    }
    // The system never shows its own banner while the application is in front.
    if (completion) completion(platform::PresentationOptionNone);
}

void SkyvelaAppDelegate::playNotificationSound(const std::string& soundName) {
    auto path = platform::Bundle::mainBundle().pathForResource(soundName);
    if (!path) return;  // no sound; the alert still shows
    platform::SystemServices::shared().playSound(*path, -1);
}

void SkyvelaAppDelegate::stopPlayer() { platform::SystemServices::shared().stopSound(); }

}  // namespace skyvela
