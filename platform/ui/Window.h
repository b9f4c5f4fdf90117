#pragma once
// The root of a view tree on a screen: holds the root view controller and what it presents,
// the first responder (keyboard focus), and turns raw touches into touch events for views and
// gesture recognizers. Layout and redraw requests are gathered into one display pass on the
// main loop.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace platform {

class ViewController;

// One finger's report from the host or a test.
struct TouchInput {
    int id = 0;
    TouchPhase phase = TouchPhase::Began;
    Point location;  // window coordinates
    TouchType type = TouchType::Direct;
};

class Window : public View {
public:
    static std::shared_ptr<Window> create(Rect frame);
    ~Window() override;

    static constexpr const char* kKeyboardWillShowNotification = "KeyboardWillShow";
    static constexpr const char* kKeyboardDidShowNotification = "KeyboardDidShow";
    static constexpr const char* kKeyboardWillHideNotification = "KeyboardWillHide";
    static constexpr const char* kKeyboardDidHideNotification = "KeyboardDidHide";
    // Posted before either of the two "will" notifications, with the end frame, the animation's
    // duration (seconds) and curve (an AnimationCurve value as an integer).
    static constexpr const char* kKeyboardWillChangeFrameNotification = "KeyboardWillChangeFrame";
    // userInfo key of the keyboard's end frame: a dict with "x", "y", "width", "height".
    static constexpr const char* kKeyboardFrameEndKey = "KeyboardFrameEnd";
    static constexpr const char* kKeyboardAnimationDurationKey = "KeyboardAnimationDuration";
    static constexpr const char* kKeyboardAnimationCurveKey = "KeyboardAnimationCurve";
    static constexpr double kKeyboardAnimationDuration = 0.25;

    // Windows stack by level: a higher window is drawn over the lower ones and gets a touch
    // first when it takes it (shown, interactive and something in it is hit).
    static constexpr double kWindowLevelNormal = 0;
    static constexpr double kWindowLevelStatusBar = 1000;
    double windowLevel() const { return windowLevel_; }
    void setWindowLevel(double level) { windowLevel_ = level; }
    // The window a touch starting at `p` (screen coordinates) goes to: the highest window above
    // this one that takes it, else this one.
    Window* windowTakingTouchAt(Point p);
    // The windows above this one that can take touches (shown, visible and interactive), the
    // front-most first.
    std::vector<Window*> windowsAboveTakingTouches() const;

    std::shared_ptr<ViewController> rootViewController() const { return root_; }
    void setRootViewController(const std::shared_ptr<ViewController>& vc);
    void makeKeyAndVisible();
    bool isKeyWindow() const;

    // Safe-area insets of the whole window (the device profile's).
    EdgeInsets windowSafeAreaInsets() const { return safeInsets_; }
    void setWindowSafeAreaInsets(const EdgeInsets& e);
    double keyboardHeight() const { return keyboardHeight_; }
    void setKeyboardHeight(double h) { keyboardHeight_ = h; }
    bool isKeyboardVisible() const { return keyboardVisible_; }
    // Frame of the keyboard in window coordinates (empty while hidden). The keyboard is drawn
    // as a plain panel there (typing comes from the desktop's keyboard), with the first
    // responder's input accessory view on top of it.
    Rect keyboardFrame() const;
    View* keyboardView() const { return keyboardView_.get(); }

    // --- Events ------------------------------------------------------------------------------
    void sendTouches(const std::vector<TouchInput>& touches);
    void sendTouch(int id, TouchPhase phase, Point location) { sendTouches({{id, phase, location}}); }
    // Cancels every touch in progress (the host lost focus).
    void cancelAllTouches();
    // A shake of the device: to the first responder, else the root controller.
    void sendShake();
    // The mouse wheel at a point (window coordinates), in notches: to the view under it or the
    // nearest view around that which takes it (View::scrollWheel). False when none took it.
    bool sendScrollWheel(Point location, double dx, double dy);
    // Keyboard input to the first responder.
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    std::shared_ptr<Responder> firstResponder() const { return firstResponder_.lock(); }
    // Internal: the responder that became first (null: none); shows or hides the keyboard.
    void setFirstResponderInternal(const std::shared_ptr<Responder>& r);

    // --- Status bar ---------------------------------------------------------------------------
    // The style the top screen asks for: from the top presented screen (else the root), following
    // each controller's child for the status-bar style; Default means dark content, or light in
    // the dark appearance.
    StatusBarStyle statusBarStyle() const;
    bool statusBarContentIsLight() const;
    // A tap on the status bar: the one vertically scrollable view of the top screen that scrolls
    // to top goes there, animated. False when there is none or more than one.
    bool scrollToTopFromStatusBar();

    // --- Display ------------------------------------------------------------------------------
    // Lays out what asked for it; the host draws afterwards.
    void displayPass();
    void scheduleDisplayPass();
    // A view whose new pixels are its own (a frame drawn off the view tree) asks for its box
    // (window coordinates) alone to be drawn again; any other change asks for the whole window.
    void scheduleRedrawOf(const Rect& box);
    bool needsRedraw() const { return needsRedraw_; }
    // What needs drawing since the window was last drawn: nothing when only boxes asked, the
    // union of those boxes (window coordinates).
    std::optional<Rect> redrawBox() const { return wholeRedraw_ ? std::nullopt : std::optional<Rect>(redrawBox_); }
    // The boxes themselves (those that meet joined; beyond kMaxRedrawBoxes, their union), when
    // only boxes asked: what is drawn where a few small parts apart changed.
    static constexpr std::size_t kMaxRedrawBoxes = 24;
    const std::vector<Rect>& redrawBoxes() const { return redrawBoxes_; }
    void clearNeedsRedraw() {
        needsRedraw_ = false;
        wholeRedraw_ = false;
        redrawBox_ = Rect{};
        redrawBoxes_.clear();
    }

    // Internal hooks for gesture recognizers and view controllers.
    void recognizerChanged(GestureRecognizer* r);
    void didReceiveMemoryWarningInternal();
    // Container that holds presented controllers' views above the root.
    const std::vector<std::shared_ptr<ViewController>>& presentedStack() const { return presented_; }
    void pushPresentedInternal(const std::shared_ptr<ViewController>& vc) { presented_.push_back(vc); }
    void removePresentedInternal(const ViewController* vc);
    // A size change (rotation): resizes, tells the controllers, lays out.
    void transitionToSize(Size size, const EdgeInsets& safeArea);

protected:
    explicit Window(Rect frame);
    void setUp() override;

private:
    struct Active {
        std::shared_ptr<Touch> touch;
    };
    void deliver(TouchPhase phase, const TouchSet& touches, const Event& ev);
    void gatherRecognizers(Touch& t, View* hit);
    void sendToRecognizers(TouchPhase phase, const TouchSet& touches, const Event& ev);
    bool tryBegin(GestureRecognizer* r);
    void resolveWaiting();
    void cleanUpRecognizers();
    void cancelViewTouches(GestureRecognizer* r, const Event& ev);
    TouchSet touchesOf(const GestureRecognizer* r) const;

    void placeKeyboard();
    std::shared_ptr<ViewController> root_;
    std::vector<std::shared_ptr<ViewController>> presented_;
    std::shared_ptr<View> keyboardView_, accessoryView_;
    EdgeInsets safeInsets_;
    double keyboardHeight_ = 291;
    double windowLevel_ = kWindowLevelNormal;
    std::map<int, std::weak_ptr<Window>> forwardedTouches_;
    bool keyboardVisible_ = false;
    std::weak_ptr<Responder> firstResponder_;
    std::map<int, std::shared_ptr<Touch>> touches_;
    std::vector<std::shared_ptr<GestureRecognizer>> activeRecognizers_;
    double lastTapTime_ = -10;
    Point lastTapLocation_;
    int lastTapCount_ = 0;
    bool displayScheduled_ = false;
    bool needsRedraw_ = true;
    bool wholeRedraw_ = true;
    Rect redrawBox_;
    std::vector<Rect> redrawBoxes_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    friend class GestureRecognizer;
};

}  // namespace platform
