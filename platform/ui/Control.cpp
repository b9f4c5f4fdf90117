#include "platform/ui/Control.h"

#include <algorithm>

#include "platform/ui/TapGestureRecognizer.h"

namespace platform {

Control::ActionId Control::addAction(ControlEvents events, Action action) {
    ActionId id = nextId_++;
    actions_.push_back({id, events, std::move(action)});
    return id;
}

void Control::removeAction(ActionId id) {
    actions_.erase(std::remove_if(actions_.begin(), actions_.end(), [id](auto& e) { return e.id == id; }), actions_.end());
}

void Control::removeAllActions() { actions_.clear(); }

bool Control::hasActions(ControlEvents events) const {
    return std::any_of(actions_.begin(), actions_.end(), [&](auto& e) { return e.events & events; });
}

void Control::sendActionsForControlEvents(ControlEvents events) {
    auto keep = sharedAs<Control>();
    auto copy = actions_;
    for (auto& e : copy)
        if (e.events & events) e.action(*this);
}

void Control::sendActionsForControlEvents(ControlEvents events, Control& sender) {
    auto keep = sharedAs<Control>();
    auto keepSender = sender.sharedAs<Control>();
    auto copy = actions_;
    for (auto& e : copy)
        if (e.events & events) e.action(sender);
}

void Control::setEnabled(bool e) {
    if (e == enabled_) return;
    enabled_ = e;
    setNeedsDisplay();
    setNeedsLayout();
}

void Control::setSelected(bool s) {
    if (s == selected_) return;
    selected_ = s;
    setNeedsDisplay();
    setNeedsLayout();
}

void Control::setHighlighted(bool h) {
    if (h == highlighted_) return;
    highlighted_ = h;
    setNeedsDisplay();
    setNeedsLayout();
}

unsigned Control::state() const {
    unsigned s = 0;
    if (highlighted_) s |= unsigned(ControlState::Highlighted);
    if (!enabled_) s |= unsigned(ControlState::Disabled);
    if (selected_) s |= unsigned(ControlState::Selected);
    return s;
}

bool Control::isInsideForTracking(Point p) const { return bounds().insetBy(-70, -70).contains(p); }

void Control::touchesBegan(const TouchSet& touches, const Event& event) {
    if (!enabled_ || touches.empty()) return;
    auto& t = *touches.front();
    touchInside_ = true;
    tracking_ = beginTracking(t, event);
    setHighlighted(true);
    sendActionsForControlEvents(t.tapCount() > 1 ? ControlEvents::TouchDown | ControlEvents::TouchDownRepeat
                                                 : ControlEvents::TouchDown);
}

void Control::touchesMoved(const TouchSet& touches, const Event& event) {
    if (!enabled_ || touches.empty()) return;
    auto& t = *touches.front();
    bool inside = isInsideForTracking(t.locationInView(this));
    bool was = touchInside_;
    touchInside_ = inside;
    setHighlighted(inside);
    if (tracking_) tracking_ = continueTracking(t, event);
    if (inside && !was) sendActionsForControlEvents(ControlEvents::TouchDragEnter);
    if (!inside && was) sendActionsForControlEvents(ControlEvents::TouchDragExit);
    sendActionsForControlEvents(inside ? ControlEvents::TouchDragInside : ControlEvents::TouchDragOutside);
}

void Control::touchesEnded(const TouchSet& touches, const Event& event) {
    if (!enabled_ || touches.empty()) return;
    auto keep = sharedAs<Control>();
    auto& t = *touches.front();
    bool inside = isInsideForTracking(t.locationInView(this));
    if (tracking_) endTracking(&t, &event);
    tracking_ = false;
    touchInside_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(inside ? ControlEvents::TouchUpInside | ControlEvents::PrimaryActionTriggered
                                       : ControlEvents::TouchUpOutside);
}

void Control::touchesCancelled(const TouchSet& touches, const Event& event) {
    if (!enabled_) return;
    if (tracking_) cancelTracking(&event);
    tracking_ = false;
    touchInside_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(ControlEvents::TouchCancel);
}

bool Control::blocksAncestorRecognizer(const GestureRecognizer& r) const {
    auto* tap = dynamic_cast<const TapGestureRecognizer*>(&r);
    return tap && tap->numberOfTapsRequired() == 1 && hasActions(ControlEvents::AllTouchEvents);
}

}  // namespace platform
