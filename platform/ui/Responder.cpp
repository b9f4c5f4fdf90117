#include "platform/ui/Responder.h"

#include "platform/ui/Window.h"

namespace platform {

bool Responder::becomeFirstResponder() {
    if (!canBecomeFirstResponder()) return false;
    Window* w = responderWindow();
    if (!w) return false;
    auto current = w->firstResponder();
    if (current.get() == this) return true;
    if (current) {
        if (!current->canResignFirstResponder()) return false;
        if (!current->resignFirstResponder()) return false;
    }
    w->setFirstResponderInternal(shared_from_this());
    return true;
}

bool Responder::resignFirstResponder() {
    if (!canResignFirstResponder()) return false;
    Window* w = responderWindow();
    if (w && w->firstResponder().get() == this) w->setFirstResponderInternal(nullptr);
    return true;
}

bool Responder::isFirstResponder() const {
    Window* w = responderWindow();
    return w && w->firstResponder().get() == this;
}

void Responder::motionBegan(MotionSubtype m, const Event& e) {
    if (Responder* n = nextResponder()) n->motionBegan(m, e);
}
void Responder::motionEnded(MotionSubtype m, const Event& e) {
    if (Responder* n = nextResponder()) n->motionEnded(m, e);
}

void Responder::touchesBegan(const TouchSet& t, const Event& e) {
    if (Responder* n = nextResponder()) n->touchesBegan(t, e);
}
void Responder::touchesMoved(const TouchSet& t, const Event& e) {
    if (Responder* n = nextResponder()) n->touchesMoved(t, e);
}
void Responder::touchesEnded(const TouchSet& t, const Event& e) {
    if (Responder* n = nextResponder()) n->touchesEnded(t, e);
}
void Responder::touchesCancelled(const TouchSet& t, const Event& e) {
    if (Responder* n = nextResponder()) n->touchesCancelled(t, e);
}

}  // namespace platform
