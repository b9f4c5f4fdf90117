#pragma once
// The base of everything that takes part in event handling: views, view controllers, windows
// and the application. Touches a responder does not handle travel up the responder chain.
// Text typed on the keyboard goes to the window's first responder.
#include <memory>
#include <string>

#include "platform/ui/Touch.h"

namespace platform {

class View;
class Window;

class Responder : public std::enable_shared_from_this<Responder> {
public:
    virtual ~Responder() = default;

    virtual Responder* nextResponder() const { return nullptr; }

    // First responder (keyboard focus). A responder must be in a window to become first.
    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool becomeFirstResponder();
    virtual bool canResignFirstResponder() const { return true; }
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;
    // The window this responder belongs to, if any.
    virtual Window* responderWindow() const { return nullptr; }

    // Touches; the default passes them to the next responder.
    virtual void touchesBegan(const TouchSet& touches, const Event& event);
    virtual void touchesMoved(const TouchSet& touches, const Event& event);
    virtual void touchesEnded(const TouchSet& touches, const Event& event);
    virtual void touchesCancelled(const TouchSet& touches, const Event& event);

    // Motion (a shake of the device), sent to the first responder; the default passes it on.
    enum class MotionSubtype { None, Shake };
    virtual void motionBegan(MotionSubtype motion, const Event& event);
    virtual void motionEnded(MotionSubtype motion, const Event& event);

    // Keyboard text input, sent to the first responder.
    virtual bool acceptsTextInput() const { return false; }
    virtual void insertText(const std::string& text) {}
    virtual void deleteBackward() {}
    virtual bool hasText() const { return false; }
    // A view shown on top of the keyboard while this responder is first.
    virtual std::shared_ptr<View> inputAccessoryView() const { return nullptr; }

    template <class T> std::shared_ptr<T> sharedAs() { return std::dynamic_pointer_cast<T>(shared_from_this()); }
    template <class T> std::shared_ptr<const T> sharedAs() const {
        return std::dynamic_pointer_cast<const T>(shared_from_this());
    }
};

// Makes an object of a class whose constructor is protected, then runs its virtual set-up
// (overridable hooks cannot run from a constructor). Every create(...) goes through this.
template <class T, class... Args>
std::shared_ptr<T> makeShared(Args&&... args) {
    struct Made final : T {
        explicit Made(Args&&... a) : T(std::forward<Args>(a)...) {}
        void runSetUp() { this->setUp(); }
    };
    auto made = std::make_shared<Made>(std::forward<Args>(args)...);
    made->runSetUp();
    return made;
}

}  // namespace platform
