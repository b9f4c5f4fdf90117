/*
 * Keeps an exposure time and a trail angle in step and shows them on the input buttons and in the
 * star drawing. The controller makes one night model, and the view and the drawing hold the same
 * object, so a change made in one place appears in the others once they refresh. Typed entries and
 * hemisphere taps pass through applyChange, which brings the model, the buttons and the drawing up
 * to date in that order. A drag arrives through the drawing's delegate call instead, and then only
 * the buttons need refreshing. loadView must hand over the model before the first refresh.
 */
#include "calculators/night/NightStarTrailCalculatorViewController.h"

#include <cmath>

#include "calculators/frame/CalculatorSettings.h"
#include "calculators/inputs/TimeInputViewController.h"
#include "calculators/timer/TimerViewController.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "photo/inputs/AngleInputViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/Image.h"
#include "platform/services/Analytics.h"

namespace skyvela {

// ---- View ------------------------------------------------------------------------------------

void NightStarTrailCalculatorView::addCalculatorButtons() {
    // The key serves as the button's tag and, because buttons are added in key order, also as its
    // position in the pad, which updateInputTabs relies on.
    for (std::int64_t key = KeyExposureTime; key <= KeyHemisphere; ++key) addButtonForKey(key);
}

std::vector<std::shared_ptr<CameraCalculatorScrollPage>> NightStarTrailCalculatorView::addScrollPages() {
    // create() takes no model, so nightModel_ can still be null here; refreshOutputValues gives
    // the drawing the current one later.
    starTrailsView_ = NightStarTrailsView::create({}, nightModel_);
    return {addPageWithContent(starTrailsView_)};
}

std::shared_ptr<SVTabBar> NightStarTrailCalculatorView::addTabBar() {
    return makeTabBar({SVTabBarItem::create("iconTimer", TabTimer, platform::localizedString("menu_qubos_timer", "Common")),
                       SVTabBarItem::create("tabAction", TabShare, platform::localizedString("tab_share", "Common"))});
}

std::string NightStarTrailCalculatorView::nameForKey(std::int64_t key) {
    switch (key) {
        case KeyExposureTime: return platform::localizedString("exposure_time", "Calculators");
        case KeyAngle: return platform::localizedString("angle", "Calculators");
        default: return platform::localizedString("hemisphere", "Calculators");
    }
}

std::string NightStarTrailCalculatorView::imageNameForKey(std::int64_t key) {
    switch (key) {
        case KeyExposureTime: return "iconShutter";
        case KeyAngle: return "iconAngle";
        default:
            // Without a model the icon falls back to north, as hemisphereValueText does, so icon
            // and text agree.
            return !nightModel_ || nightModel_->isNorthHemisphere() ? "iconHemisphereNorth" : "iconHemisphereSouth";
    }
}

std::string NightStarTrailCalculatorView::hemisphereValueText() const {
    const bool north = !nightModel_ || nightModel_->isNorthHemisphere();
    return platform::localizedString(north ? "cardinal_point_north" : "cardinal_point_south", "Ephemeris");
}

// Does nothing until a model is set, which is why loadView calls setNightModel first.
void NightStarTrailCalculatorView::refreshInputValues() {
    KTCalculatorInputPad* pad = inputValuesPad();
    if (!pad || !nightModel_) return;
    if (auto* b = pad->buttonWithTag(KeyExposureTime)) b->setValueText(formatter().formatShutterSpeed(nightModel_->exposureTime()));
    if (auto* b = pad->buttonWithTag(KeyAngle)) b->setValueText(formatter().formatAngle(nightModel_->angle()));
    if (auto* b = pad->buttonWithTag(KeyHemisphere)) b->setValueText(hemisphereValueText());
}

void NightStarTrailCalculatorView::refreshOutputValues() {
    // Passing the model again also asks for a repaint, which is needed even when it is the same
    // object with new values.
    if (starTrailsView_) starTrailsView_->refreshViewWithNightModel(nightModel_);
}

// Of the three icons only the hemisphere's depends on the model. Its button is fetched by
// position, so the pad must hold at least three buttons before index 2 is read.
void NightStarTrailCalculatorView::updateInputTabs() {
    KTCalculatorInputPad* pad = inputValuesPad();
    if (!pad || pad->buttons().size() <= KeyHemisphere) return;
    pad->buttons()[KeyHemisphere]->setImage(platform::Image::named(imageNameForKey(KeyHemisphere)), true);
}

void NightStarTrailCalculatorView::layoutSubviews() {
    CameraCalculatorView::layoutSubviews();
    if (!starTrailsView_) return;
    // The drawing fills its page, and its own layout derives the ring size and centre from this
    // frame.
    if (auto* page = starTrailsView_->superview()) starTrailsView_->setFrame(page->bounds());
}

// ---- Controller ------------------------------------------------------------------------------

NightStarTrailCalculatorViewController::NightStarTrailCalculatorViewController() {
    // Set before createCalculatorView reads the flag, so that the view is created without a camera
    // button.
    setAddCameraButton(false);
    float seconds = CalculatorSettings::floatForKey(kExposureTimeKey, kDefaultExposureTime);
    // A negative stored time is replaced by the default of 60 seconds.
    if (seconds < 0) seconds = kDefaultExposureTime;
    nightModel_ = std::make_shared<NightModel>(seconds, skyvelaUserDefaults().boolForKey(kHemisphereKey));
    // The angle is not stored but derived from the time, so the model does not start with an
    // unrelated pair.
    nightModel_->calculateAngleFromExposureTime();
}

std::shared_ptr<CameraCalculatorView> NightStarTrailCalculatorViewController::createCalculatorView() {
    return NightStarTrailCalculatorView::create(addCameraButton(), addInverseFieldButton());
}

void NightStarTrailCalculatorViewController::loadView() {
    // The base call comes first because starTrailView() is used right after it without a null
    // check.
    CameraCalculatorViewController::loadView();
    auto* v = starTrailView();
    v->setNightModel(nightModel_);
    v->updateInputTabs();
    v->refreshInputValues();
    v->refreshOutputValues();
    // This cannot move to the constructor, since shared_from_this needs a shared_ptr that already
    // owns the object. The drawing locks its delegate on each use, so it does not keep the
    // controller alive.
    if (auto* drawing = v->starTrailsView())
        drawing->setDelegate(std::dynamic_pointer_cast<NightStarTrailsViewDelegate>(shared_from_this()));
}

void NightStarTrailCalculatorViewController::viewDidLoad() {
    CameraCalculatorViewController::viewDidLoad();
    platform::Analytics::shared().logEvent("screen_view",
                                           {{"screen_name", platform::PlistValue(std::string("Star trail calculator"))}});
}

void NightStarTrailCalculatorViewController::viewWillAppear(bool animated) {
    CameraCalculatorViewController::viewWillAppear(animated);
    clearBarSelection();
}

void NightStarTrailCalculatorViewController::saveUserDefaults() {
    // The angle is left out because the constructor works it out again from this time.
    CalculatorSettings::setFloat(nightModel_->exposureTime(), kExposureTimeKey);
    auto& d = skyvelaUserDefaults();
    d.setBool(nightModel_->isNorthHemisphere(), kHemisphereKey);
    d.synchronize();
}

std::shared_ptr<CalculatorInputValueViewController> NightStarTrailCalculatorViewController::controllerForKey(std::int64_t key) {
    const std::string title = starTrailView()->nameForKey(key);
    switch (key) {
        case NightStarTrailCalculatorView::KeyExposureTime:
            return TimeInputViewController::create(title, nightModel_->exposureTime());
        case NightStarTrailCalculatorView::KeyAngle: {
            auto popover = AngleInputViewController::create(title, nightModel_->angle());
            popover->setMaxAngle(kMaximumTypedAngle);
            // Zero is a usable angle, and refreshModelWithViewController accepts it too.
            popover->setAllowZero(true);
            return popover;
        }
        // The hemisphere has just two values and needs no input panel; inputPadHasSelectButton
        // flips it on the tap.
        default: return nullptr;
    }
}

void NightStarTrailCalculatorViewController::inputPadHasSelectButton(KTCalculatorInputPad& pad, KTCalculatorInputPadButton& button) {
    CameraCalculatorViewController::inputPadHasSelectButton(pad, button);
    if (button.tag() != NightStarTrailCalculatorView::KeyHemisphere) return;
    nightModel_->setIsNorthHemisphere(!nightModel_->isNorthHemisphere());
    starTrailView()->refreshOutputValues();
    // With no popover the model step is skipped; what remains is to refresh the button's icon and
    // text and remove the input controller.
    applyChange(nullptr);
}

// Writes the typed value into the model and derives its counterpart: a time gives the angle, an
// angle gives the time. The popover's class tells which was entered; null or another class leaves
// the model as it is.
void NightStarTrailCalculatorViewController::refreshModelWithViewController(CalculatorInputValueViewController* popover) {
    if (!popover) return;
    // A negative or non-finite entry changes nothing.
    if (auto* t = dynamic_cast<TimeInputViewController*>(popover)) {
        const float seconds = t->seconds();
        if (!std::isfinite(seconds) || seconds < 0) return;
        const float before = nightModel_->exposureTime();
        nightModel_->setExposureTime(seconds);
        // If no angle can be derived, the old time is put back: 90 typed over 60 becomes 60 again,
        // instead of standing beside the angle that belongs to 60.
        if (!nightModel_->calculateAngleFromExposureTime()) nightModel_->setExposureTime(before);
    } else if (auto* a = dynamic_cast<AngleInputViewController*>(popover)) {
        const float angle = a->angle();
        if (!std::isfinite(angle) || angle < 0) return;
        const float before = nightModel_->angle();
        nightModel_->setAngle(angle);
        // The same rule the other way round: an angle that yields no time is undone.
        if (!nightModel_->calculateExposureTimeFromAngle()) nightModel_->setAngle(before);
    }
}

// The popover is read first and removed last, and the model is updated before the view copies its
// values.
void NightStarTrailCalculatorViewController::applyChange(CalculatorInputValueViewController* popover) {
    refreshModelWithViewController(popover);
    auto* v = starTrailView();
    v->updateInputTabs();
    v->refreshInputValues();
    v->refreshOutputValues();
    removeCalculatorInputViewController();
}

void NightStarTrailCalculatorViewController::showTimer() {
    auto timer = TimerViewController::create();
    // Through the delegate the timer reports its closing to viewControllerDidCloseWithDone, which
    // clears the tab selection.
    timer->setDelegate(std::dynamic_pointer_cast<SVViewControllerDelegate>(shared_from_this()));
    timer->setTimeWithExposureTime(nightModel_->exposureTime());
    presentModally(timer);
}

void NightStarTrailCalculatorViewController::tabBarDidSelectItem(SVTabBar&, SVTabBarItem& item) {
    // Every tag but the timer's ends up here, so a further tab would need its own branch.
    if (item.tag() == NightStarTrailCalculatorView::TabTimer) showTimer();
    else showActionSheet();
}

// The drawing repaints itself after a drag, so refreshing the buttons is enough.
void NightStarTrailCalculatorViewController::nightStarTrailsViewDidUpdateToAngle(NightStarTrailsView&, float angle) {
    nightModel_->setAngle(angle);
    nightModel_->calculateExposureTimeFromAngle();
    starTrailView()->refreshInputValues();
}

void NightStarTrailCalculatorViewController::viewControllerDidCloseWithDone(platform::ViewController&, bool) { clearBarSelection(); }

}  // namespace skyvela
