// The azimuth inputs of the find-at-azimuth screen: switching tabs, opening an input with the
// current values and taking its answer back.
#include "find/screens/BodyAtAzViewController.h"

#include <algorithm>

#include "ar/ARViewController.h"
#include "find/ar/FindARViewController.h"
#include "find/inputs/AzimuthCompassViewController.h"
#include "map/render/MapManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/MainClock.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "ui/DevicePlatform.h"

namespace skyvela {

namespace {

// The sign that the eye-height set-up closed: the camera view comes a second later.
class HeightSetUpRelay : public HeightARViewControllerDelegate {
public:
    // Takes the screen weakly because the screen itself holds this relay in heightSetUpRelay_; a
    // shared pointer here would keep both alive for good.
    explicit HeightSetUpRelay(std::weak_ptr<BodyAtAzViewController> screen) : screen_(std::move(screen)) {}
    void heightARViewControllerDidClose(platform::ViewController&) override {
        if (auto s = screen_.lock()) s->heightARViewControllerDidClose();
    }

private:
    std::weak_ptr<BodyAtAzViewController> screen_;
};

}  // namespace

// Reads back an open numeric input, then swaps in the chosen one. Calls from a bar other than the
// page's own are ignored.
void BodyAtAzViewController::tabBarDidSelectItem(SVTabBar& bar, SVTabBarItem& item) {
    if (!bodyAtAzView_ || &bar != bodyAtAzView_->tabBar().get()) return;
    // Must come before the switch: the branches drop numericInput_, and with it the typed value.
    // Without an open numeric input it returns at once.
    numericInputViewControllerDidValueChanged();
    switch (item.tag()) {
        case BodyAtAzView::kTab2D:
            removePreviousAzimuthOption();
            bodyAtAzView_->showTabView(bodyAtAzView_->mapViewContainer());
            if (mapRendererView_) mapRendererView_->setNeedsDisplay();
            refreshMap();
            break;
        case BodyAtAzView::kTabCompass:
            // The old input is not removed here, unlike in the other branches, because showCompass
            // does that itself when it opens the compass inside the tab.
            showCompass();
            break;
        case BodyAtAzView::kTabAR:
            bar.setNeedsDisplay();
            showARAfterHeightSetUp();
            // The camera covers the screen, so the bar goes back to its first item underneath.
            // This re-enters tabBarDidSelectItem, where nothing is read back a second time because
            // numericInput_ is already cleared.
            if (!bar.items().front()->isActive()) {
                removePreviousAzimuthOption();
                resetToDefaultAzimuthView();
            }
            break;
        default:
            removePreviousAzimuthOption();
            showNumericAzimuthInputView();
            break;
    }
}

// Takes the child input out in the reverse order of its insertion: announce, remove the view,
// detach. With no input open only the tab content is cleared, so it can be called repeatedly.
void BodyAtAzViewController::removePreviousAzimuthOption() {
    if (childInput_) {
        childInput_->willMoveToParentViewController(nullptr);
        // Asking for view() could load a view just to remove it, hence the check.
        if (childInput_->isViewLoaded()) childInput_->view()->removeFromSuperview();
        childInput_->removeFromParentViewController();
        childInput_.reset();
    }
    if (bodyAtAzView_) bodyAtAzView_->removeCurrentTab();
    // childInput_ and numericInput_ point to the same object while the numeric tab is open, so
    // both have to be let go.
    numericInput_.reset();
}

// Returns to the bar's first item by the same path as a tap, so a value typed in an open numeric
// input is taken over before that input goes. Does nothing when the first item is already active.
void BodyAtAzViewController::resetToDefaultAzimuthView() {
    if (!bodyAtAzView_) return;
    auto& bar = *bodyAtAzView_->tabBar();
    if (bar.items().empty()) return;
    auto first = bar.items().front();
    if (first->isActive()) return;
    bar.setActiveItem(first);
    tabBarDidSelectItem(bar, *first);
}

// Opens the numeric input as a child screen, filled with the current bearing as the user sees it;
// numericInputViewControllerDidValueChanged converts it back to true north.
void BodyAtAzViewController::showNumericAzimuthInputView() {
    numericInput_ = AzElInputViewController::initWithInputType(numericInputType_, bodyType_ == 0);
    numericInput_->setDelegate(std::static_pointer_cast<AzElInputViewControllerDelegate>(self()));
    numericInput_->setValue(static_cast<float>(shownAzimuth(currentBearing_)));
    numericInput_->setValueError(bearingError_);
    addChildViewController(numericInput_);
    childInput_ = numericInput_;
    if (bodyAtAzView_) bodyAtAzView_->showTabView(numericInput_->view());
    numericInput_->didMoveToParentViewController(this);
    numericInput_->layoutViews();
    // Focus comes last: keyboardWasShown measures the input's last field within the page, so
    // numericInput_ must be set and in its tab by then.
    numericInput_->setFirstResponder();
}

void BodyAtAzViewController::presentInNavigation(const std::shared_ptr<platform::ViewController>& screen) {
    auto nav = platform::NavigationController::create(screen);
    nav->setModalPresentationStyle(platform::ModalPresentationStyle::FullScreen);
    presentViewController(nav, true);
}

// A big screen shows the compass inside the tab as childInput_; otherwise it is presented full
// screen. In both cases the answer comes back through the delegate.
void BodyAtAzViewController::showCompass() {
    auto compass = AzimuthCompassViewController::create();
    compass->setVisibilitySector(visibilitySector_);
    compass->setDelegate(std::static_pointer_cast<SVViewControllerDelegate>(self()));
    compass->setAzimuthManager(azimuthManager_);
    if (DevicePlatform::hasBigScreen() && bodyAtAzView_) {
        removePreviousAzimuthOption();
        addChildViewController(compass);
        childInput_ = compass;
        bodyAtAzView_->showTabView(compass->view());
        compass->didMoveToParentViewController(this);
        return;
    }
    presentInNavigation(compass);
    if (bodyAtAzView_ && !bodyAtAzView_->tabBar()->items().empty())
        bodyAtAzView_->tabBar()->setActiveItem(bodyAtAzView_->tabBar()->items().front());
}

// This search has an azimuth only, so the camera starts at elevation 0.
void BodyAtAzViewController::showAR() { showARAt(currentBearing_, 0); }

void BodyAtAzViewController::showARAfterHeightSetUp() {
    if (ARViewController::isHeightARConfigured()) {
        showAR();
        return;
    }
    // Kept in a member so that the relay outlives this call; its close message leads to
    // heightARViewControllerDidClose, which opens the camera.
    heightSetUpRelay_ = std::make_shared<HeightSetUpRelay>(self());
    ARViewController::showConfigHeightARInViewController(*this, heightSetUpRelay_);
}

void BodyAtAzViewController::showARAt(double azimuth, double elevation) {
    platform::Location place;
    place.coordinate = currentPosition_;
    auto ar = FindARViewController::initWithLocation(place, bodyType_);
    ar->setBodyPosition({azimuth, elevation});
    ar->setTitle(platform::localizedString("augmented_reality", "Common"));
    // The screen owns the camera view through arInput_, so button handlers holding the screen
    // strongly would close an ownership cycle.
    std::weak_ptr<BodyAtAzViewController> weak = self();
    std::weak_ptr<FindARViewController> weakAr = ar;
    ar->navigationItem().setLeftBarButtonItem(
        platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Cancel, [weak](platform::BarButtonItem&) {
            if (auto s = weak.lock()) s->ARButtonTapped(false);
        }));
    ar->navigationItem().setRightBarButtonItem(
        platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Done, [weak](platform::BarButtonItem&) {
            if (auto s = weak.lock()) s->ARButtonTapped(true);
        }));
    arInput_ = ar;
    presentInNavigation(ar);
}

// Shared end of Cancel and Done: the answer is read first, then the camera is dismissed and
// released. The local copy keeps it alive throughout.
void BodyAtAzViewController::ARButtonTapped(bool done) {
    auto ar = arInput_;
    if (ar) viewControllerDidCloseWithDone(*ar, done);
    dismissViewController(true);
    arInput_.reset();
}

// Does not check that a direction was really chosen; a caller that needs this asks hasBodyPosition
// first, as takeInputAnswer does.
std::optional<std::pair<double, double>> BodyAtAzViewController::arPositionOf(const platform::ViewController& screen) {
    const auto* ar = dynamic_cast<const FindARViewController*>(&screen);
    if (!ar) return std::nullopt;
    return std::make_pair(ar->bodyPosition().azimuth, ar->bodyPosition().elevation);
}

void BodyAtAzViewController::setTabBarsHidden(bool hidden) {
    if (bodyAtAzView_) bodyAtAzView_->tabBar()->setHidden(hidden);
}

void BodyAtAzViewController::numericInputViewControllerDidValueChanged() {
    // Input types above 1 are not read as an azimuth here.
    if (!numericInput_ || numericInput_->inputType() > 1) return;
    currentBearing_ = trueAzimuth(numericInput_->value());
    setBearingError(numericInput_->valueError());
    if (mapRendererView_) mapRendererView_->setObstacleBearing(static_cast<float>(currentBearing_));
    bearingChanged();
    saveUserDefaults();
}

void BodyAtAzViewController::azElInputViewControllerDidTouchBackground() { resetToDefaultAzimuthView(); }

void BodyAtAzViewController::heightARViewControllerDidClose() {
    ARViewController::setHeightArConfigured(true);
    std::weak_ptr<BodyAtAzViewController> weak = self();
    // From now on the camera opens without the set-up. The wait gives the closing screen time to
    // go, and the weak pointer makes the timer harmless if this screen is gone by then.
    platform::main_clock::after(this, 1.0, [weak] {
        if (auto s = weak.lock()) s->showAR();
    });
}

// ---- Keyboard ------------------------------------------------------------------------------------

namespace {

// Gives 0 when the notification carries no frame or height, which the caller then treats as a
// keyboard covering nothing.
double keyboardEndHeight(const platform::Notification& n) {
    const auto it = n.userInfo.find(platform::Window::kKeyboardFrameEndKey);
    if (it == n.userInfo.end()) return 0;
    const auto* height = it->second.valueForKey("height");
    return height ? std::max(0.0, height->doubleValue()) : 0;
}

}  // namespace

void BodyAtAzViewController::keyboardWasShown(const platform::Notification& n) {
    if (!numericInput_ || !bodyAtAzView_ || !isViewLoaded()) return;
    keyboardShown_ = true;
    keyboardHeight_ = keyboardEndHeight(n);
    auto root = view();
    if (DevicePlatform::hasBigScreen()) {
        const platform::Rect b = root->bounds();
        // Computed from the root's bounds, not the page's current frame, so repeated notifications
        // do not shrink the page further.
        const platform::Rect shrunk{b.origin.x, b.origin.y, b.size.width, std::max(0.0, b.size.height - keyboardHeight_)};
        auto page = bodyAtAzView_;
        shrunkForKeyboard_ = true;
        platform::View::animate(0.3, [page, shrunk] { page->setFrame(shrunk); });
        return;
    }
    // A second notification while lifted must not get through: restingTop_ would be overwritten
    // with the lifted position and the screen would never return to its place.
    if (keyboardLift_ > 0) return;
    // Whether the keyboard's top comes within 21 points of the input's last field (single
    // precision, as the layout's own numbers are).
    numericInput_->view()->layoutIfNeeded();
    const float v = static_cast<float>(root->bounds().size.height - keyboardHeight_);
    const float n2 = static_cast<float>(bodyAtAzView_->azimuthView()->frame().origin.y +
                                        numericInput_->lastTextFieldFrame().maxY());
    if (v - 21.0f > n2) return;
    // With a root height of 568 and a keyboard of 253, v is 315. A field ending at 290 needs no
    // lift; one ending at 300 needs 6 points and gets the minimum of 64; one ending at 380 gets
    // 86, which leaves it 21 points above the keyboard.
    const double shift = std::max(64.0, static_cast<double>(21.0f - (v - n2)));
    keyboardLift_ = shift;
    restingTop_ = root->frame().origin.y;
    const double top = restingTop_ - shift;
    platform::AnimationOptions options;
    options.beginFromCurrentState = true;
    platform::View::animate(0.3, 0, options, [root, top] {
        platform::Rect f = root->frame();
        f.origin.y = top;
        root->setFrame(f);
    });
    setTabBarsHidden(true);
}

// Does not require numericInput_, since the input may be removed before its keyboard goes. The
// stored flag and lift tell which change has to be undone.
void BodyAtAzViewController::keyboardWillHide(const platform::Notification&) {
    keyboardShown_ = false;
    if (!isViewLoaded() || !bodyAtAzView_) return;
    auto root = view();
    auto renderer = mapRendererView_;
    const auto redraw = [renderer](bool) {
        if (renderer) renderer->setNeedsDisplay();
    };
    if (shrunkForKeyboard_) {
        shrunkForKeyboard_ = false;
        auto page = bodyAtAzView_;
        const platform::Rect full = root->bounds();
        platform::View::animate(0.3, [page, full] { page->setFrame(full); }, redraw);
        return;
    }
    if (keyboardLift_ <= 0) return;
    // Zero also means "not lifted", so the next keyboard can lift the screen again.
    keyboardLift_ = 0;
    const double top = restingTop_;
    platform::View::animate(
        0.3,
        [root, top] {
            platform::Rect f = root->frame();
            f.origin.y = top;
            root->setFrame(f);
        },
        redraw);
    setTabBarsHidden(false);
}

// Answers of the compass and the camera input (the other closes are the screen's own).
bool BodyAtAzViewController::takeInputAnswer(platform::ViewController& screen, bool done) {
    if (auto* compass = dynamic_cast<AzimuthCompassViewController*>(&screen)) {
        // A cancelled compass still counts as handled, so the result is true although the bearing
        // stays.
        if (!done) return true;
        currentBearing_ = trueAzimuth(compass->azimuth());
        if (mapRendererView_) mapRendererView_->setObstacleBearing(static_cast<float>(currentBearing_));
        bearingChanged();
        saveUserDefaults();
        // This releases the compass held in childInput_, so its azimuth has to be read before.
        if (DevicePlatform::hasBigScreen()) resetToDefaultAzimuthView();
        return true;
    }
    if (auto* ar = dynamic_cast<FindARViewController*>(&screen)) {
        if (done && ar->hasBodyPosition()) {
            // Taken without conversion, unlike the compass value, because the camera was given a
            // true azimuth as well. Done without a chosen direction leaves the bearing unchanged.
            currentBearing_ = ar->bodyPosition().azimuth;
            if (mapRendererView_) mapRendererView_->setObstacleBearing(static_cast<float>(currentBearing_));
            bearingChanged();
            saveUserDefaults();
        }
        resetToDefaultAzimuthView();
        return true;
    }
    return false;
}

}  // namespace skyvela
