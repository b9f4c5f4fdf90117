#pragma once
// Animations on the main loop's clock. View property animations (centre, bounds, alpha,
// background colour, transform) are made by View::animate: the model value changes at once,
// what is drawn moves from the old value to the new along the curve, and the completion runs
// when the clock passes the end. Key-frame animations drive any numeric value through a
// callback, frame by frame. Under the virtual clock nothing moves until a test advances time.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

enum class AnimationCurve { EaseInOut, EaseIn, EaseOut, Linear };

// A cubic timing curve from (0,0) to (1,1) with two control points.
class TimingFunction {
public:
    TimingFunction(double x1, double y1, double x2, double y2) : x1_(x1), y1_(y1), x2_(x2), y2_(y2) {}
    static TimingFunction forCurve(AnimationCurve c);
    static TimingFunction linear() { return {0, 0, 1, 1}; }
    double evaluate(double t) const;

private:
    double x1_, y1_, x2_, y2_;
};

enum class ViewTransition { None, FlipFromLeft, FlipFromRight, FlipFromTop, FlipFromBottom, CrossDissolve, CurlUp, CurlDown };

struct AnimationOptions {
    AnimationCurve curve = AnimationCurve::EaseInOut;
    bool allowUserInteraction = false;
    bool beginFromCurrentState = false;
    bool repeat = false;
    bool autoreverse = false;
    ViewTransition transition = ViewTransition::None;
};

// A numeric value through key frames (evenly spaced unless key times are given), applied
// through `apply` on every frame and once more with the last value at the end.
class KeyframeAnimation {
public:
    static std::shared_ptr<KeyframeAnimation> create(std::string keyPath = {});
    // The usual from-to animation.
    static std::shared_ptr<KeyframeAnimation> basic(std::string keyPath, double from, double to, double duration);

    std::string keyPath;
    std::vector<double> values;
    std::vector<double> keyTimes;  // 0…1, one per value; empty: evenly spaced
    double duration = 0.25;
    double delay = 0;
    TimingFunction timing = TimingFunction::linear();
    std::function<void(double)> apply;
    std::function<void(bool finished)> completion;

    // Value at a fraction 0…1 of the duration (after the timing function).
    double valueAt(double fraction) const;

    // Set while running.
    double beginTime = 0;
    bool running = false;
};

class View;

// The animation machinery; screens use View::animate and View::addAnimation instead.
class Animator {
public:
    static Animator& shared();
    // Something is moving (the host keeps redrawing while true).
    bool isAnimating() const;
    // View properties move (keyframes or animated property changes), read afresh at every frame.
    // Frame callbacks are not counted: they ask for a redraw themselves when what they show changed.
    bool isAnimatingViews() const;
    // Registers a frame callback called on every frame until it returns false.
    void addFrameCallback(const void* owner, std::function<bool(double now)> callback);
    void removeFrameCallbacks(const void* owner);

    void start(const std::shared_ptr<KeyframeAnimation>& anim, const void* owner);
    void stop(const std::shared_ptr<KeyframeAnimation>& anim, bool finished);
    void tick();
    // Ends everything that runs (completions hear finished = false); tests call it at teardown.
    void cancelAll();

    // Property animation bookkeeping (View).
    int openRecording(double duration, double delay, const AnimationOptions& options,
                      std::function<void(bool)> completion);
    void closeRecording();
    bool isRecording() const;
    struct Recording;
    Recording* currentRecording();
    int liveProperties = 0;

private:
    Animator() = default;
    void scheduleTick();
    struct Frame {
        const void* owner;
        std::function<bool(double)> callback;
    };
    std::vector<std::pair<std::shared_ptr<KeyframeAnimation>, const void*>> keyframes_;
    std::vector<Frame> frames_;
    std::vector<std::unique_ptr<Recording>> recordings_;
    bool tickScheduled_ = false;
};

}  // namespace platform
