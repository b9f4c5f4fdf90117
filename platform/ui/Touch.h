#pragma once
// A finger on the screen during one touch sequence, and the event that carries the touches.
#include <memory>
#include <vector>

#include "platform/graphics/Geometry.h"

namespace platform {

class View;
class Window;
class GestureRecognizer;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };
// What made a touch: a finger on the screen, or a pointer (a desktop's mouse), which hides
// nothing of what lies under it.
enum class TouchType { Direct, IndirectPointer };

class Touch {
public:
    TouchPhase phase() const { return phase_; }
    int tapCount() const { return tapCount_; }
    TouchType type() const { return type_; }
    double timestamp() const { return timestamp_; }
    // Location in a view's coordinates (the window's when `view` is null).
    Point locationInView(const View* view) const;
    Point previousLocationInView(const View* view) const;
    // The view the touch began on.
    View* view() const;
    Window* window() const { return window_; }

    // Filled in by the window as the touch moves.
    TouchPhase phase_ = TouchPhase::Began;
    int tapCount_ = 1;
    TouchType type_ = TouchType::Direct;
    double timestamp_ = 0;
    Point location_, previousLocation_;  // window coordinates
    std::weak_ptr<View> view_;
    Window* window_ = nullptr;
    std::vector<std::weak_ptr<GestureRecognizer>> recognizers_;
    bool deliverToView_ = true;  // false once a recognizer took the touch from the view
    int id_ = 0;
};

using TouchSet = std::vector<std::shared_ptr<Touch>>;

struct Event {
    double timestamp = 0;
    TouchSet allTouches;
    TouchSet touchesForView(const View* view) const;
};

}  // namespace platform
