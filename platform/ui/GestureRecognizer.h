#pragma once
// Recognises a gesture from the touches of a view (and its subviews) and calls its actions as
// the gesture begins, changes and ends. Discrete gestures (tap) go straight to Ended
// ("recognized"). A recognizer that begins takes the touches away from the views
// (cancelsTouchesInView) and makes the others on the same touches fail, unless the delegate
// lets them recognise simultaneously; one may wait for another to fail first.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/ui/Touch.h"

namespace platform {

class View;
class GestureRecognizer;

enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Failed };

class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer& r) { return true; }
    virtual bool gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer& r, GestureRecognizer& other) {
        return false;
    }
    virtual bool gestureRecognizerShouldReceiveTouch(GestureRecognizer& r, const Touch& t) { return true; }
    virtual bool gestureRecognizerShouldRequireFailureOf(GestureRecognizer& r, GestureRecognizer& other) {
        return false;
    }
};

class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    using Action = std::function<void(GestureRecognizer&)>;
    virtual ~GestureRecognizer() = default;

    void addTarget(Action action) { actions_.push_back(std::move(action)); }
    // Calls `method` on `target` while the target lives.
    template <class T, class R>
    void addTarget(const std::shared_ptr<T>& target, void (T::*method)(R&)) {
        std::weak_ptr<T> weak = target;
        addTarget([weak, method](GestureRecognizer& g) {
            if (auto t = weak.lock()) (t.get()->*method)(static_cast<R&>(g));
        });
    }
    void removeAllTargets() { actions_.clear(); }

    GestureState state() const { return state_; }
    View* view() const { return view_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e);
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool c) { cancelsTouchesInView_ = c; }
    void setDelegate(std::weak_ptr<GestureRecognizerDelegate> d) { delegate_ = std::move(d); }
    std::shared_ptr<GestureRecognizerDelegate> delegate() const { return delegate_.lock(); }
    // This recognizer begins only once `other` has failed.
    void requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other);
    std::string name;

    // Centroid of the touches (last known) in a view's coordinates.
    Point locationInView(const View* view) const;
    int numberOfTouches() const { return static_cast<int>(touches_.size()); }
    Point locationOfTouch(int index, const View* view) const;

    // Subclasses follow the touches; the base keeps the touch list.
    virtual void touchesBegan(const TouchSet& touches, const Event& event);
    virtual void touchesMoved(const TouchSet& touches, const Event& event);
    virtual void touchesEnded(const TouchSet& touches, const Event& event);
    virtual void touchesCancelled(const TouchSet& touches, const Event& event);
    // Back to Possible with no touches; subclasses clear their own state (call the base).
    virtual void reset();
    // Discrete recognizers go from Possible straight to Ended.
    virtual bool isDiscrete() const { return false; }
    // Whether this recognizer may stop `other` (a control's own taps are kept from ancestors).
    virtual bool canPrevent(const GestureRecognizer& other) const { return true; }

    // Internal
    void setViewInternal(View* v) { view_ = v; }
    void setStateInternal(GestureState s);  // applies a transition, calls the actions
    GestureState pendingState() const { return pending_; }
    void clearPending() { pending_ = GestureState::Possible; }
    const std::vector<std::weak_ptr<GestureRecognizer>>& failureRequirements() const { return requiredToFail_; }
    const TouchSet& trackedTouches() const { return touches_; }
    bool wantsToBegin() const { return pending_ != GestureState::Possible; }

protected:
    GestureRecognizer() = default;
    // Asks for a state change; the window decides whether the recognizer may begin.
    void setState(GestureState s);
    void fail() { setState(GestureState::Failed); }
    // Touches tracked, for subclasses.
    TouchSet touches_;

private:
    void callActions();
    void rememberCentroid();
    Point lastCentroidIn(const View* view) const;
    Point lastCentroid_;  // window coordinates
    View* view_ = nullptr;
    GestureState state_ = GestureState::Possible;
    GestureState pending_ = GestureState::Possible;
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
    std::vector<Action> actions_;
    std::weak_ptr<GestureRecognizerDelegate> delegate_;
    std::vector<std::weak_ptr<GestureRecognizer>> requiredToFail_;
};

}  // namespace platform
