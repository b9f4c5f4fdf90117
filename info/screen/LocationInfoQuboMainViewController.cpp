#include "info/screen/LocationInfoQuboMainViewController.h"

#include <iostream>

#include "core/astro/DateEphemeris.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "info/LocationArchive.h"
#include "info/LocationInfoQuboGeocoding.h"
#include "info/screen/LocationInfoQuboSettingsViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverPresentationController.h"
#include "ui/DevicePlatform.h"
#include "ui/ScreenSkyvela.h"
#include "ui/UIColor.h"
#include "core/geo/ColorConstants.h"

namespace skyvela {

LocationInfoQuboMainViewController::LocationInfoQuboMainViewController(std::shared_ptr<LocationInfoQuboData> data)
    : data_(std::move(data)) {}

LocationInfoQuboMainViewController::~LocationInfoQuboMainViewController() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    if (timer_) timer_->invalidate();
    if (geocoder_) geocoder_->cancelGeocode();
}

void LocationInfoQuboMainViewController::setUp() {
    platform::ViewController::setUp();
    infoManager_ = createBodyInfoManager(data_);
    if (infoManager_) infoManager_->calculateDayData();
}

std::shared_ptr<LocationInfoQuboManager> LocationInfoQuboMainViewController::createBodyInfoManager(
    const std::shared_ptr<LocationInfoQuboData>& data) {
    return LocationInfoQuboManager::create(data);
}

std::shared_ptr<LocationInfoQuboView> LocationInfoQuboMainViewController::makeInfoView(platform::Rect frame) {
    return LocationInfoQuboView::create(frame);
}

void LocationInfoQuboMainViewController::loadView() {
    platform::Rect frame = ScreenSkyvela::appFrame();
    frame.origin = {0, 0};
    if (auto* nav = navigationController()) frame.size.height -= nav->navigationBar()->frame().size.height;
    bodyView_ = makeInfoView(frame);
    bodyView_->setInfoManager(infoManager_);
    bodyView_->topView()->setDelegate(sharedAs<LocationInfoQuboMainViewController>());
    setView(bodyView_);
}

void LocationInfoQuboMainViewController::viewDidLoad() {
    std::weak_ptr<LocationInfoQuboMainViewController> weak = sharedAs<LocationInfoQuboMainViewController>();
    platform::NotificationCenter::defaultCenter().addObserver(
        this, platform::Application::kSignificantTimeChangeNotification, [weak](const platform::Notification&) {
            if (auto s = weak.lock(); s && s->infoManager_) {
                s->infoManager_->calculateDayData();
                s->displayData();
            }
        });
    if (infoManager_ && infoManager_->location()) {
        const auto stored = skyvelaUserDefaults().dataForKey(kBodyInfoPlacemarkKey);
        std::optional<platform::Placemark> placemark = stored ? LocationArchive::placemarkFromData(*stored) : std::nullopt;
        if (placemark) {
            placemark_ = placemark;
            const bool far = !placemark->location ||
                             LocationInfoQuboGeocoding::distanceBetween(placemark->location->coordinate,
                                                                        infoManager_->location()->coordinate) >
                                 kPlacemarkReuseDistance;
            if (far) updatePlacemark();
        } else {
            updatePlacemark();
        }
    }
    startTimer();
    displayData();
    showPlaceInTopBar();
    bodyView_->setNeedsLayout();
    bodyView_->layoutIfNeeded();
}

void LocationInfoQuboMainViewController::showPlaceInTopBar() {
    if (bodyView_) bodyView_->topView()->updateLocation(infoManager_ ? infoManager_->location() : std::nullopt, placemark_);
}

void LocationInfoQuboMainViewController::didMoveToParentViewController(platform::ViewController* parent) {
    if (!parent) return;
    std::weak_ptr<LocationInfoQuboMainViewController> weak = sharedAs<LocationInfoQuboMainViewController>();
    parent->navigationItem().setRightBarButtonItem(platform::BarButtonItem::withTitle(
        platform::localizedString("settings_view_title", "Common"), platform::BarButtonItemStyle::Plain,
        [weak](platform::BarButtonItem&) {
            if (auto s = weak.lock()) s->doSettings();
        }));
}

void LocationInfoQuboMainViewController::viewDidAppear(bool) {
    becomeFirstResponder();
    displayData();
}

void LocationInfoQuboMainViewController::viewDidDisappear(bool) {
    resignFirstResponder();
    stopTimer();
}

void LocationInfoQuboMainViewController::didReceiveMemoryWarning() {
    if (isViewLoaded() && !view()->window()) {
        bodyInfoMainViewControllerUnloadView();
    }
}

void LocationInfoQuboMainViewController::bodyInfoMainViewControllerUnloadView() {
    if (bodyView_) bodyView_->topView()->setDelegate({});
}

void LocationInfoQuboMainViewController::displayData() {
    if (!bodyView_ || !infoManager_) return;
    bodyView_->topView()->updateDate(infoManager_->currentDate());
    bodyView_->topView()->setNeedsLayout();
    bodyView_->topView()->layoutIfNeeded();
}

// --- Timer ---------------------------------------------------------------------------------

void LocationInfoQuboMainViewController::startTimer() {
    stopTimer();
    std::weak_ptr<LocationInfoQuboMainViewController> weak = sharedAs<LocationInfoQuboMainViewController>();
    timer_ = platform::RunLoop::main().scheduleTimer(kRefreshInterval, true, [weak](platform::Timer&) {
        if (auto s = weak.lock(); s && s->infoManager_) {
            s->infoManager_->followClock();
            s->displayData();
        }
    });
    timer_->fire();
}

void LocationInfoQuboMainViewController::stopTimer() {
    if (timer_) timer_->invalidate();
    timer_.reset();
}

// --- Container calls -----------------------------------------------------------------------

void LocationInfoQuboMainViewController::setMjd(double mjd) {
    if (!infoManager_) return;
    if (mjd != -1.0 && infoManager_->isUpdatingInRealTime()) stopTimer();
    infoManager_->jumpToMjdDate(mjd);
    displayData();
}

void LocationInfoQuboMainViewController::locationUpdated(const std::optional<platform::Location>& location,
                                                         bool goodAccuracy) {
    if (!infoManager_) return;
    if (bodyView_) {
        bodyView_->topView()->updateLocation(infoManager_->location(), placemark_);
        if (goodAccuracy) bodyView_->topView()->stopSpinning();
    }
    infoManager_->updateLocation(location);
    updatePlacemark();
    if (settings_) {
        settings_->setLocation(location);
        settings_->reloadData();
    }
    showPlaceInTopBar();
    displayData();
}

void LocationInfoQuboMainViewController::didStartUpdatingLocation() {
    if (bodyView_) bodyView_->topView()->startSpinning();
}

void LocationInfoQuboMainViewController::didFailLocatingPosition() {
    if (bodyView_) bodyView_->topView()->stopSpinning();
}

void LocationInfoQuboMainViewController::timeZoneUpdated() {
    if (!infoManager_) return;
    infoManager_->timeZoneUpdated();
    displayData();
}

void LocationInfoQuboMainViewController::refreshSettingsViewIfVisible() {
    if (settings_) settings_->reloadData();
}

// --- Day and time navigation ---------------------------------------------------------------

void LocationInfoQuboMainViewController::bodyInfoTopViewAdvanceOneDay() {
    if (!infoManager_) return;
    if (infoManager_->isUpdatingInRealTime()) stopTimer();
    infoManager_->advanceOneDay();
    displayData();
}

void LocationInfoQuboMainViewController::bodyInfoTopViewGoBackOneDay() {
    if (!infoManager_) return;
    if (infoManager_->isUpdatingInRealTime()) stopTimer();
    infoManager_->goBackOneDay();
    displayData();
}

void LocationInfoQuboMainViewController::bodyInfoTopViewGoToday() {
    if (!infoManager_) return;
    infoManager_->goToToday();
    displayData();
    startTimer();
}

void LocationInfoQuboMainViewController::bodyInfoTopViewTranslateTimeByOffset(float minutes) {
    if (!infoManager_) return;
    if (infoManager_->isUpdatingInRealTime()) stopTimer();
    infoManager_->jumpToMjdDate(infoManager_->currentMjdDate() + minutes / 1440.0);
    displayData();
}

void LocationInfoQuboMainViewController::motionEnded(platform::Responder::MotionSubtype motion,
                                                     const platform::Event& event) {
    if (motion == platform::Responder::MotionSubtype::Shake) bodyInfoTopViewGoToday();
    platform::ViewController::motionEnded(motion, event);
}

// --- Blocks --------------------------------------------------------------------------------

void LocationInfoQuboMainViewController::locationInfoQuboBlockViewDidChangeDateToMjdDate(double mjd, bool fromEventPath) {
    if (fromEventPath) {
        locationInfoQuboMainInfoViewControllerDidChangeToMjdDate(*this, mjd + 0.001);
        if (bodyView_) bodyView_->topView()->updateDate(DateEphemeris::dateFromModifiedJulianDay(mjd, true));
    } else {
        locationInfoQuboMainInfoViewControllerDidChangeToMjdDate(*this, mjd);
    }
}

void LocationInfoQuboMainViewController::locationInfoQuboBlockTranslateTimeByOffset(double minutes) {
    bodyInfoTopViewTranslateTimeByOffset(static_cast<float>(minutes));
}

// --- Place name ----------------------------------------------------------------------------

void LocationInfoQuboMainViewController::updatePlacemark() {
    if (!infoManager_ || !infoManager_->location()) return;
    placemark_.reset();
    auto& defaults = skyvelaUserDefaults();
    defaults.removeObjectForKey(kBodyInfoPlacemarkKey);
    defaults.synchronize();
    if (geocoder_) geocoder_->cancelGeocode();
    geocoder_ = LocationInfoQuboGeocoding::makeGeocoder();
    if (!geocoder_) return;
    std::weak_ptr<LocationInfoQuboMainViewController> weak = sharedAs<LocationInfoQuboMainViewController>();
    geocoder_->reverseGeocodeLocation(
        *infoManager_->location(),
        [weak](const std::vector<platform::Placemark>& placemarks, const std::optional<platform::Error>& error) {
            if (error) {
                std::clog << "Geocode failed with error: " << error->localizedDescription << "\n";
                return;
            }
            auto s = weak.lock();
            if (!s || placemarks.empty()) return;
            s->placemark_ = placemarks.front();
            s->showPlaceInTopBar();
            auto& d = skyvelaUserDefaults();
            d.setObject(platform::PlistValue(LocationArchive::archivedDataWithPlacemark(placemarks.front())), kBodyInfoPlacemarkKey);
            d.synchronize();
        });
}

// --- Settings ------------------------------------------------------------------------------

void LocationInfoQuboMainViewController::doSettings() {
    if (!infoManager_) return;
    settings_ = LocationInfoQuboSettingsViewController::create();
    settings_->setCurrentDate(infoManager_->currentDate());
    settings_->setLocation(infoManager_->location());
    settings_->setDelegate(std::static_pointer_cast<LocationInfoQuboMainViewControllerProtocol>(
        sharedAs<LocationInfoQuboMainViewController>()));
    std::weak_ptr<LocationInfoQuboMainViewController> weak = sharedAs<LocationInfoQuboMainViewController>();
    settings_->navigationItem().setRightBarButtonItem(
        platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Done, [weak](platform::BarButtonItem&) {
            if (auto s = weak.lock()) s->doDone();
        }));
    auto nav = platform::NavigationController::create(settings_);
    if (DevicePlatform::hasBigScreen()) {
        nav->setModalPresentationStyle(platform::ModalPresentationStyle::Popover);
        if (auto* popover = nav->popoverPresentationController()) {
            auto* parent = parentViewController();
            const auto& items = (parent ? parent->navigationItem() : navigationItem()).rightBarButtonItems();
            if (!items.empty()) popover->setBarButtonItem(items.front());
            popover->setSourceView(view());
            popover->setBackgroundColor(uiColor(ColorConstants::panelColor()));
            popover->setPermittedArrowDirections(platform::PopoverArrowDirection::Up);
        }
    }
    presentViewController(nav, true);
}

void LocationInfoQuboMainViewController::doDone() {
    settings_.reset();
    dismissViewController(true);
}

// --- Settings answers ----------------------------------------------------------------------

void LocationInfoQuboMainViewController::locationInfoQuboMainInfoViewControllerDidChangeToMjdDate(platform::ViewController&,
                                                                                                 double mjd) {
    if (!infoManager_) return;
    if (mjd != -1.0) stopTimer();
    else startTimer();
    infoManager_->jumpToMjdDate(mjd);
    displayData();
}

void LocationInfoQuboMainViewController::locationInfoQuboMainInfoViewControllerDidChangeToLocation(
    platform::ViewController&, const std::optional<platform::Location>& location, bool autoUpdate) {
    if (!infoManager_) return;
    placemark_.reset();
    infoManager_->updateLocation(autoUpdate ? std::nullopt : location);
    if (auto d = delegate_.lock()) d->locationInfoQuboMainInfoViewControllerDidChangeToLocation(*this, location, autoUpdate);
    if (!autoUpdate) updatePlacemark();
    showPlaceInTopBar();
    displayData();
}

void LocationInfoQuboMainViewController::locationInfoQuboMainInfoViewControllerDidChangeAutoTimeZone(platform::ViewController&,
                                                                                                    bool flag) {
    if (infoManager_) infoManager_->calculateDayData();
    displayData();
    if (auto d = delegate_.lock()) d->locationInfoQuboMainInfoViewControllerDidChangeAutoTimeZone(*this, flag);
}

}  // namespace skyvela
