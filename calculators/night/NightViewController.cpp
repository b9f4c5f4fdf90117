#include "calculators/night/NightViewController.h"

#include "ar/NightARViewController.h"
#include "core/geo/ColorConstants.h"
#include "core/geo/LocationManagerSkyvela.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "core/geo/TimeZoneRequestOperation.h"
#include "info/screen/LocationInfoQuboSettingsViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PopoverPresentationController.h"
#include "ui/DevicePlatform.h"
#include "ui/MessageView.h"
#include "ui/ScreenSkyvela.h"
#include "ui/UIColor.h"

namespace skyvela {
namespace {

NightViewController::TimeZoneLookupFactory& lookupFactory() {
    static NightViewController::TimeZoneLookupFactory f;
    return f;
}

std::string common(const char* key) { return platform::localizedString(key, "Common"); }

}  // namespace

void NightViewController::setTimeZoneLookupFactory(TimeZoneLookupFactory factory) { lookupFactory() = std::move(factory); }

void NightViewController::setUp() {
    DetailViewController::setUp();
    quboData_ = LocationInfoQuboData::create();
    positionManager_ = PositionManager::create();
    positionManager_->setDelegate(std::static_pointer_cast<PositionManagerDelegate>(sharedAs<NightViewController>()));
    geoNameOperationsQueue_ = std::make_shared<platform::OperationQueue>();
    firstTime_ = true;
    isClosing_ = false;
    // The working zone of the screen, chosen once.
    auto& defaults = skyvelaUserDefaults();
    if (defaults.boolForKey(kBodyInfoTrackLocationKey) && quboData_->autoDetectTimeZone()) {
        applyWorkingTimeZone(platform::TimeZone::systemTimeZone());
    } else if (const auto name = defaults.stringForKey(kBodyInfoTimezoneKey)) {
        if (const auto zone = platform::TimeZone::timeZoneWithName(*name)) applyWorkingTimeZone(*zone);
    }
}

NightViewController::~NightViewController() {
    if (arViewController_) {
        arViewController_->willMoveToParentViewController(nullptr);
        if (arViewController_->isViewLoaded()) arViewController_->view()->removeFromSuperview();
        arViewController_->removeFromParentViewController();
    }
    if (positionManager_) {
        positionManager_->setDelegate({});
        positionManager_->stopUpdatingLocation();
    }
    applyWorkingTimeZone(platform::TimeZone::systemTimeZone());
    for (auto& op : timeZoneOperations_) {
        op->setDelegate({});
        op->cancel();
    }
    if (geoNameOperationsQueue_) geoNameOperationsQueue_->cancelAllOperations();
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    platform::RunLoop::main().cancelPerforms(this);
}

bool NightViewController::locationServicesUsable() const { return LocationManagerSkyvela::locationServicesEnabledOrAuthorized(); }

// --- Views ------------------------------------------------------------------------------------------

void NightViewController::loadView() {
    platform::Rect frame = ScreenSkyvela::appFrame();
    frame.origin = {0, 0};
    if (auto* nav = navigationController()) frame.size.height -= nav->navigationBar()->frame().size.height;
    auto root = platform::View::create(frame);
    root->setBackgroundColor(uiColor(ColorConstants::panelColor()));
    setView(root);
    std::weak_ptr<NightViewController> weak = sharedAs<NightViewController>();
    navigationItem().setRightBarButtonItem(platform::BarButtonItem::withTitle(
        common("settings_view_title"), platform::BarButtonItemStyle::Plain, [weak](platform::BarButtonItem&) {
            if (auto s = weak.lock()) s->doSettings();
        }));
}

void NightViewController::viewDidLoad() {
    DetailViewController::viewDidLoad();
    std::weak_ptr<NightViewController> weak = sharedAs<NightViewController>();
    if (locationServicesUsable()) {
        platform::NotificationCenter::defaultCenter().addObserver(
            this, platform::Application::kDidBecomeActiveNotification, [weak](const platform::Notification&) {
                if (auto s = weak.lock()) s->startUpdatingLocationIfNecessary();
            });
    }
    if (ARViewController::isHeightARConfigured() && quboData_->location()) showAR();
    if (quboData_->location() && !locationServicesUsable()) manageLocationServicesDisabledState();
}

void NightViewController::viewWillAppear(bool animated) {
    DetailViewController::viewWillAppear(animated);
    if (!isClosing_ && skyvelaUserDefaults().boolForKey(kBodyInfoTrackLocationKey) && locationServicesUsable())
        startUpdatingLocationIfNecessary();
}

void NightViewController::viewDidAppear(bool animated) {
    DetailViewController::viewDidAppear(animated);
    if (isClosing_ || arViewController_) return;
    if (ARViewController::isHeightARConfigured()) {
        if (quboData_->location() || locationServicesUsable()) showARAskingForAPlace();
        else manageLocationServicesDisabledState();
        return;
    }
    ARViewController::showConfigHeightARInViewController(
        *this, std::static_pointer_cast<HeightARViewControllerDelegate>(sharedAs<NightViewController>()));
}

void NightViewController::viewWillDisappear(bool animated) {
    DetailViewController::viewWillDisappear(animated);
    positionManager_->stopUpdatingLocation();
}

void NightViewController::viewWillLayoutSubviews() {
    DetailViewController::viewWillLayoutSubviews();
    if (arViewController_ && arViewController_->isViewLoaded()) arViewController_->view()->setFrame(view()->bounds());
}

void NightViewController::didReceiveMemoryWarning() {
    DetailViewController::didReceiveMemoryWarning();
    if (!isViewLoaded() || !view()->window()) nightUnloadView();
}

void NightViewController::nightUnloadView() {
    navigationItem().setRightBarButtonItem(nullptr);
    if (!arViewController_) return;
    arViewController_->willMoveToParentViewController(nullptr);
    if (arViewController_->isViewLoaded()) arViewController_->view()->removeFromSuperview();
    arViewController_->removeFromParentViewController();
    arViewController_.reset();
}

void NightViewController::showAR() {
    auto ar = createARViewController();
    if (!ar) return;
    arViewController_ = ar;
    addChildViewController(ar);
    ar->view()->setFrame(view()->bounds());
    ar->view()->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    ar->layoutViews();
    view()->addSubview(ar->view());
    ar->didMoveToParentViewController(this);
}

void NightViewController::heightARViewControllerDidClose(platform::ViewController&) {
    ARViewController::setHeightArConfigured(true);
    if (quboData_->location() || locationServicesUsable()) showARAskingForAPlace();
    else manageLocationServicesDisabledState();
}

void NightViewController::showARAskingForAPlace() {
    showAR();
    // Neither a place nor the device to follow: the view would wait for ever, so the place is
    // asked for once (following the device is one of the picker's choices).
    if (quboData_->location() || askedForPlace_ || skyvelaUserDefaults().boolForKey(kBodyInfoTrackLocationKey)) return;
    askedForPlace_ = true;
    std::weak_ptr<NightViewController> weak = sharedAs<NightViewController>();
    platform::RunLoop::main().post([weak] {
        if (auto s = weak.lock(); s && !s->isClosing_) s->showLatLonInputViewControllerIfPositionNotSet();
    });
}

// --- Device location ------------------------------------------------------------------------------

void NightViewController::startUpdatingLocationIfNecessary() {
    if (isClosing_ || !locationServicesUsable()) return;
    if (!skyvelaUserDefaults().boolForKey(kBodyInfoTrackLocationKey)) return;
    if (!firstTime_ && quboData_->location()) {
        const double age = platform::Date::now().timeIntervalSinceDate(quboData_->location()->timestamp);
        if (age <= kMaximumFixAge) return;
    }
    firstTime_ = false;
    positionManager_->startUpdatingLocation();
}

void NightViewController::positionManagerDidUpdateToLocationGoodAccuracy(PositionManager& manager,
                                                                        const platform::Location& location, bool goodAccuracy) {
    if (!goodAccuracy) return;
    quboData_->setLocation(location);
    manager.stopUpdatingLocation();
    quboData_->saveUserDefaults();
    if (arViewController_) {
        arViewController_->setLocation(location);
        arViewController_->viewDidAppear(true);
    }
    if (auto settings = std::dynamic_pointer_cast<LocationInfoQuboSettingsViewController>(presentedSettings())) {
        settings->setLocation(location);
        settings->reloadData();
    }
}

void NightViewController::positionManagerDidDeniedLocatingPosition(PositionManager&) {
    if (arViewController_) arViewController_->setLocation(std::nullopt);
    manageLocationServicesDisabledState();
}

void NightViewController::manageLocationServicesDisabledState() {
    platform::ViewController* presenter = navigationController() ? static_cast<platform::ViewController*>(navigationController()) : this;
    if (quboData_->location()) {
        MessageView::showMessageWithTitle(common("location_denied_error_title"), common("body_info_location_services_disabled"),
                                          presenter);
        return;
    }
    MessageView::showMessageWithTitle(common("location_denied_error_title"),
                                      common("body_info_location_services_disabled_no_location"), presenter);
    std::weak_ptr<NightViewController> weak = sharedAs<NightViewController>();
    platform::RunLoop::main().performAfterDelay(this, 0.5, [weak] {
        if (auto s = weak.lock()) s->showLatLonInputViewControllerIfPositionNotSet();
    });
}

void NightViewController::showLatLonInputViewControllerIfPositionNotSet() {
    platform::ViewController* host = navigationController() ? static_cast<platform::ViewController*>(navigationController()) : this;
    std::weak_ptr<NightViewController> self = sharedAs<NightViewController>();
    if (host->presentedViewController()) {
        // The message is still up: the picker comes once it has gone.
        platform::RunLoop::main().performAfterDelay(this, 0.5, [self] {
            if (auto s = self.lock(); s && !s->isClosing_) s->showLatLonInputViewControllerIfPositionNotSet();
        });
        return;
    }
    auto picker = LocationInfoQuboPositionPickerViewController::create();
    picker->setDelegate(std::static_pointer_cast<BodyInfoPositionPickerViewControllerDelegate>(sharedAs<NightViewController>()));
    auto nav = platform::NavigationController::create(picker);
    std::weak_ptr<NightViewController> weak = sharedAs<NightViewController>();
    std::weak_ptr<platform::NavigationController> weakNav = nav;
    picker->navigationItem().setLeftBarButtonItem(platform::BarButtonItem::withSystemItem(
        platform::BarButtonSystemItem::Cancel, [weak, weakNav](platform::BarButtonItem&) {
            auto presented = weakNav.lock();
            if (!presented) return;
            auto alert = platform::AlertController::create(common("no_location_warning_title"),
                                                           common("no_location_warning_message"));
            alert->addAction(platform::AlertAction::create(common("no"), platform::AlertActionStyle::Cancel));
            alert->addAction(platform::AlertAction::create(
                common("yes"), platform::AlertActionStyle::Default, [weak, weakNav](platform::AlertAction&) {
                    auto s = weak.lock();
                    if (s) s->isClosing_ = true;
                    auto n = weakNav.lock();
                    if (!n) return;
                    n->dismissViewController(true, [weak] {
                        auto self = weak.lock();
                        if (self && self->navigationController()) self->navigationController()->popViewController(true);
                    });
                }));
            presented->presentViewController(alert, true);
        }));
    host->presentViewController(nav, true);
}

void NightViewController::bodyInfoPositionPickerViewControllerDidUpdateLocation(LocationInfoQuboPositionPickerViewController&,
                                                                               const std::optional<platform::Location>& location,
                                                                               bool autoUpdate) {
    quboData_->setLocation(location);
    // A view already shown waiting for a place gets it; following the device starts the updates.
    if (arViewController_ && location) arViewController_->setLocation(location);
    if (autoUpdate) startUpdatingLocationIfNecessary();
}

// --- Settings sheet --------------------------------------------------------------------------------

std::shared_ptr<platform::ViewController> NightViewController::presentedSettings() const {
    auto* self = const_cast<NightViewController*>(this);
    std::shared_ptr<platform::ViewController> presented = self->presentedViewController();
    if (!presented && self->navigationController()) presented = self->navigationController()->presentedViewController();
    auto nav = std::dynamic_pointer_cast<platform::NavigationController>(presented);
    if (!nav || nav->viewControllers().empty()) return nullptr;
    auto last = nav->viewControllers().back();
    return std::dynamic_pointer_cast<LocationInfoQuboSettingsViewController>(last) ? last : nullptr;
}

void NightViewController::doSettings() {
    if (arViewController_ && arViewController_->currentDate()) quboData_->setCurrentDate(*arViewController_->currentDate());
    else quboData_->setCurrentMjd(-1);
    auto settings = LocationInfoQuboSettingsViewController::create();
    settings->setCurrentDate(quboData_->isUpdatingInRealTime() ? std::nullopt
                                                               : std::optional<platform::Date>(quboData_->currentDate()));
    settings->setLocation(quboData_->location());
    settings->setDelegate(std::static_pointer_cast<LocationInfoQuboMainViewControllerProtocol>(sharedAs<NightViewController>()));
    std::weak_ptr<NightViewController> weak = sharedAs<NightViewController>();
    settings->navigationItem().setRightBarButtonItem(
        platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Done, [weak](platform::BarButtonItem&) {
            if (auto s = weak.lock()) s->doDone();
        }));
    auto nav = platform::NavigationController::create(settings);
    if (DevicePlatform::hasBigScreen()) {
        nav->setModalPresentationStyle(platform::ModalPresentationStyle::Popover);
        if (auto* popover = nav->popoverPresentationController()) {
            if (auto item = navigationItem().rightBarButtonItem()) popover->setBarButtonItem(item);
            popover->setSourceView(view());
            popover->setBackgroundColor(uiColor(ColorConstants::panelColor()));
            popover->setPermittedArrowDirections(platform::PopoverArrowDirection::Up);
        }
    }
    presentViewController(nav, true);
}

void NightViewController::doDone() {
    if (arViewController_) arViewController_->setCurrentDate(arViewController_->currentDate());
    dismissViewController(true);
}

void NightViewController::locationInfoQuboMainInfoViewControllerDidChangeToMjdDate(platform::ViewController&, double mjd) {
    quboData_->setCurrentMjd(mjd);
    if (!arViewController_) return;
    arViewController_->setCurrentDate(mjd == -1 ? std::nullopt : std::optional<platform::Date>(quboData_->currentDate()));
    arViewController_->setLocation(quboData_->location());
}

void NightViewController::locationInfoQuboMainInfoViewControllerDidChangeToLocation(
    platform::ViewController&, const std::optional<platform::Location>& location, bool autoUpdate) {
    if (autoUpdate && locationServicesUsable()) {
        quboData_->setLocation(std::nullopt);
        startUpdatingLocationIfNecessary();
        if (quboData_->autoDetectTimeZone()) updateTimeZone(platform::TimeZone::systemTimeZone());
        return;
    }
    positionManager_->stopUpdatingLocation();
    quboData_->setLocation(location);
    auto& loop = platform::RunLoop::main();
    loop.cancelPerforms(this);
    std::weak_ptr<NightViewController> weak = sharedAs<NightViewController>();
    loop.performAfterDelay(this, kTimeZoneDebounce, [weak] {
        if (auto s = weak.lock()) s->recalculateTimeZone();
    });
    quboData_->saveUserDefaults();
    if (arViewController_) arViewController_->setLocation(quboData_->location());
}

void NightViewController::locationInfoQuboMainInfoViewControllerDidChangeAutoTimeZone(platform::ViewController&, bool flag) {
    const bool tracking = skyvelaUserDefaults().boolForKey(kBodyInfoTrackLocationKey);
    quboData_->setAutoDetectTimeZone(flag);
    if (tracking && flag) {
        updateTimeZone(platform::TimeZone::systemTimeZone());
    } else if (flag) {
        auto& loop = platform::RunLoop::main();
        loop.cancelPerforms(this);
        std::weak_ptr<NightViewController> weak = sharedAs<NightViewController>();
        loop.performAfterDelay(this, kTimeZoneDebounce, [weak] {
            if (auto s = weak.lock()) s->recalculateTimeZone();
        });
    }
}

// --- Time zone -----------------------------------------------------------------------------------------

void NightViewController::recalculateTimeZone() {
    if (!quboData_->autoDetectTimeZone() || !quboData_->location()) return;
    const auto coordinate = quboData_->location()->coordinate;
    std::shared_ptr<WebServiceRequestOperation> op =
        lookupFactory() ? lookupFactory()(coordinate) : TimeZoneRequestOperation::create(coordinate);
    if (!op) return;
    // Only the latest place counts: an earlier look-up still under way is dropped.
    for (auto& earlier : timeZoneOperations_) {
        earlier->setDelegate({});
        earlier->cancel();
    }
    timeZoneOperations_.clear();
    op->setDelegate(std::static_pointer_cast<WebServiceRequestOperationDelegate>(sharedAs<NightViewController>()));
    timeZoneOperations_.push_back(op);
    latestTimeZoneOperation_ = op;
    geoNameOperationsQueue_->addOperation(op);
}

void NightViewController::webServiceRequestOperationDidLookUpTimezone(WebServiceRequestOperation& operation,
                                                                     const std::optional<platform::TimeZone>& zone) {
    if (latestTimeZoneOperation_.lock().get() != &operation) return;
    if (!zone || *zone == platform::TimeZone::defaultTimeZone()) return;
    updateTimeZone(*zone);
}

void NightViewController::updateTimeZone(const platform::TimeZone& zone) {
    applyWorkingTimeZone(zone);
    auto& defaults = skyvelaUserDefaults();
    defaults.setObject(platform::PlistValue(zone.name()), kBodyInfoTimezoneKey);
    defaults.synchronize();
    if (auto settings = std::dynamic_pointer_cast<LocationInfoQuboSettingsViewController>(presentedSettings()))
        settings->reloadData();
    if (arViewController_) arViewController_->recreateDynamicModel();
}

// --- The night sky at the information screens' place ---------------------------------------------------

std::shared_ptr<BodyInfoARViewController> NightLocationARViewController::createARViewController() {
    return NightARViewController::create(quboData_->location(), std::nullopt);
}

void NightLocationARViewController::viewDidLoad() {
    setTitle(platform::localizedString("menu_qubos_night_ar", "Common"));
    NightViewController::viewDidLoad();
}

}  // namespace skyvela
