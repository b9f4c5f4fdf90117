/*
 * Lets the user type a coordinate, checks it on Done and passes a clamped copy to the delegate.
 * loadView builds the input view with the stored format, and viewWillDisappear writes the format
 * back. Keyboard observers live from viewWillAppear to viewWillDisappear and resize the input view
 * on small screens. The input view can be absent, before loading or after a memory warning, so
 * most methods test for it first.
 */
#include "planner/screen/plans/LoadLatLonViewController.h"

#include <algorithm>

#include "core/geo/ColorConstants.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "ui/DevicePlatform.h"
#include "ui/MessageView.h"
#include "ui/ScreenSkyvela.h"
#include "ui/UIColor.h"

namespace skyvela {

using platform::Rect;

// Covers a screen destroyed without viewWillDisappear having run.
LoadLatLonViewController::~LoadLatLonViewController() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

// Each axis is limited on its own: 89.5, -179.2 becomes 84, -178.
platform::LocationCoordinate2D LoadLatLonViewController::clamped(platform::LocationCoordinate2D c) {
    return {std::clamp(c.latitude, -84.0, 84.0), std::clamp(c.longitude, -178.0, 178.0)};
}

void LoadLatLonViewController::loadView() {
    setTitle(platform::localizedString("planner_load_lat_lon", "Ephemeris"));
    auto root = ScreenSkyvela::panelRootView(*this);
    input_ = SVCoordinateInputView::create(root->bounds());
    input_->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    // A stored number outside the two known formats is pulled to 0 or 1 before the cast, so a
    // negative one cannot turn into a huge unsigned value.
    input_->setSelectedCoordFormat(static_cast<unsigned long>(
        std::clamp<long>(skyvelaUserDefaults().integerForKey(kUserDefaultsPlannerLatLonFormat), 0, 1)));
    root->addSubview(input_);
    setView(root);
    // This controller holds the button through its navigation item, so a strong capture would keep
    // the controller alive in a cycle.
    std::weak_ptr<LoadLatLonViewController> weak = sharedAs<LoadLatLonViewController>();
    navigationItem().setRightBarButtonItem(
        platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Done, [weak](platform::BarButtonItem&) {
            if (auto s = weak.lock()) s->done();
        }));
}

void LoadLatLonViewController::setCoordinate(platform::LocationCoordinate2D c) {
    // Loading the view creates input_, so a coordinate can be set before the screen is shown. It
    // goes in unclamped; the limits apply in done().
    loadViewIfNeeded();
    input_->setCoordinate(c);
}

// A valid coordinate goes to the delegate, and closing the screen is left to it. Otherwise one
// message is shown at most, latitude before longitude, and the screen stays open.
void LoadLatLonViewController::done() {
    if (!input_) return;
    const auto c = input_->coordinate();
    if (platform::locationCoordinate2DIsValid(c)) {
        if (auto d = delegate()) d->loadLatLonViewControllerDidSelectLocation(*this, clamped(c));
        return;
    }
    const std::string title = platform::localizedString("validate_error_title", "Common");
    unsigned long index = 0;
    // Despite the name, a true result is handled as an error found, and index then tells which
    // field gets the focus.
    if (input_->isLatitudeValidWithErrorAtIndex(&index)) {
        MessageView::showMessageWithTitle(title, platform::localizedString("latitude_error", "Common"), navigationController());
        input_->setFocusOnLatitudeAtIndex(index);
        return;
    }
    index = 0;
    if (input_->isLongitudeValidWithErrorAtIndex(&index)) {
        MessageView::showMessageWithTitle(title, platform::localizedString("longitude_error", "Common"), navigationController());
        input_->setFocusOnLongitudeAtIndex(index);
    }
}

void LoadLatLonViewController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    auto& center = platform::NotificationCenter::defaultCenter();
    // Removing first keeps a repeated appearance from registering the handlers twice.
    center.removeObserver(this);
    std::weak_ptr<LoadLatLonViewController> weak = sharedAs<LoadLatLonViewController>();
    center.addObserver(this, platform::Window::kKeyboardWillShowNotification, [weak](const platform::Notification& n) {
        if (auto s = weak.lock()) s->keyboardWillShow(n);
    });
    center.addObserver(this, platform::Window::kKeyboardWillHideNotification, [weak](const platform::Notification& n) {
        if (auto s = weak.lock()) s->keyboardWillHide(n);
    });
}

void LoadLatLonViewController::viewDidAppear(bool animated) {
    platform::ViewController::viewDidAppear(animated);
    // The keyboard observers are already in place from viewWillAppear, so the keyboard this may
    // bring up is noticed.
    if (input_) input_->setFirstResponder();
}

void LoadLatLonViewController::viewWillDisappear(bool animated) {
    platform::ViewController::viewWillDisappear(animated);
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    if (input_) {
        auto& d = skyvelaUserDefaults();
        d.setInteger(static_cast<long>(input_->selectedCoordFormat()), kUserDefaultsPlannerLatLonFormat);
        d.synchronize();
    }
}

// Shortens the input view by the keyboard's height. The new height comes from the root view, not
// from the current frame, so repeated notifications do not shrink it further: a root of 800 and a
// keyboard of 300 give 500 each time.
void LoadLatLonViewController::keyboardWillShow(const platform::Notification& n) {
    if (DevicePlatform::hasBigScreen() || !input_) return;
    auto it = n.userInfo.find(platform::Window::kKeyboardFrameEndKey);
    if (it == n.userInfo.end()) return;
    const auto* w = it->second.valueForKey("width");
    const auto* h = it->second.valueForKey("height");
    keyboardSize_ = {w ? w->doubleValue() : 0, h ? h->doubleValue() : 0};
    const Rect f = input_->frame();
    input_->setFrame(Rect{f.x(), f.y(), f.width(), view()->bounds().height() - keyboardSize_.height});
}

void LoadLatLonViewController::keyboardWillHide(const platform::Notification&) {
    if (DevicePlatform::hasBigScreen() || !input_) return;
    const Rect f = input_->frame();
    input_->setFrame(Rect{f.x(), f.y(), f.width(), view()->bounds().height()});
}

// Releases the view only while it is in no window. input_ goes with it, and the next loadView
// makes a new one that restores the format but not the typed coordinate.
void LoadLatLonViewController::didReceiveMemoryWarning() {
    if (isViewLoaded() && !view()->window()) {
        if (input_) input_->removeFromSuperview();
        input_.reset();
        unloadView();
    }
}

}  // namespace skyvela
