#include "calculators/night/NightViewController.h"

#include "ar/NightARViewController.h"
#include "core/geo/ColorConstants.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "info/screen/LocationInfoQuboSettingsViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PopoverPresentationController.h"
#include "ui/CommonText.h"
#include "ui/DevicePlatform.h"
#include "ui/MessageView.h"
#include "ui/UIColor.h"

namespace skyvela {

void NightViewController::setUp() {
    LocationInfoQuboPlaceViewController::setUp();
    firstTime_ = true;
    isClosing_ = false;
}

NightViewController::~NightViewController() {
    if (arViewController_) {
        arViewController_->willMoveToParentViewController(nullptr);
        if (arViewController_->isViewLoaded()) arViewController_->view()->removeFromSuperview();
        arViewController_->removeFromParentViewController();
    }
}

// --- Views ------------------------------------------------------------------------------------------

void NightViewController::loadView() {
    LocationInfoQuboPlaceViewController::loadView();
    std::weak_ptr<NightViewController> weak = sharedAs<NightViewController>();
    navigationItem().setRightBarButtonItem(platform::BarButtonItem::withTitle(
        common("settings_view_title"), platform::BarButtonItemStyle::Plain, [weak](platform::BarButtonItem&) {
            if (auto s = weak.lock()) s->doSettings();
        }));
}

void NightViewController::viewDidLoad() {
    DetailViewController::viewDidLoad();
    if (locationServicesUsable()) observeBecomingActive();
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
    // Back from the eye height with Cancel: nothing is shown without it, so the screen goes too.
    if (eyeHeightAsked_) {
        isClosing_ = true;
        if (auto* nav = navigationController(); nav && nav->viewControllers().size() > 1) nav->popViewController(true);
        else if (presentingViewController()) dismissViewController(true);
        return;
    }
    eyeHeightAsked_ = true;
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
    // Shown after the host appeared (the place came while it was opening, or the eye height
    // was asked first): the view appears now, or its start sequence would never run.
    if (isViewVisible()) {
        ar->beginAppearanceTransition(true, false);
        ar->endAppearanceTransition();
    }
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
    if (!isClosing_) startUpdatingLocationIfStale();
}

void NightViewController::positionManagerDidUpdateToLocationGoodAccuracy(PositionManager& manager,
                                                                        const platform::Location& location, bool goodAccuracy) {
    if (!goodAccuracy) return;
    quboData_->setLocation(location);
    followDevicePlace();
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
    presentPositionPicker(*host);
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

void NightViewController::placeDidChangeByHand() {
    quboData_->saveUserDefaults();
    if (arViewController_) arViewController_->setLocation(quboData_->location());
}

void NightViewController::timeZoneDidUpdate() {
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
