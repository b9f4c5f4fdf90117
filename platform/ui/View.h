#pragma once
// A rectangle of the screen in a tree of views: geometry (frame, bounds, centre, transform),
// order of subviews, look (background, alpha, corner radius, border, shadow, clipping), layout
// (autoresizing masks, layoutSubviews, safe area), drawing (draw into a context), hit testing
// and touches. Views are made by create(...) and held by shared_ptr; a view holds its subviews,
// a subview knows its superview weakly.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/Animation.h"
#include "platform/ui/BackControlRole.h"
#include "platform/ui/Responder.h"

namespace platform {

class GraphicsContext;
class GestureRecognizer;
class ViewController;
class Window;

enum class AutoresizingMask : unsigned {
    None = 0,
    FlexibleLeftMargin = 1,
    FlexibleWidth = 2,
    FlexibleRightMargin = 4,
    FlexibleTopMargin = 8,
    FlexibleHeight = 16,
    FlexibleBottomMargin = 32,
    FlexibleSize = 2 | 16,
    FlexibleMargins = 1 | 4 | 8 | 32,
};
inline AutoresizingMask operator|(AutoresizingMask a, AutoresizingMask b) {
    return static_cast<AutoresizingMask>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
inline bool operator&(AutoresizingMask a, AutoresizingMask b) {
    return (static_cast<unsigned>(a) & static_cast<unsigned>(b)) != 0;
}

enum class ContentMode {
    ScaleToFill, ScaleAspectFit, ScaleAspectFill, Redraw, Center, Top, Bottom, Left, Right,
    TopLeft, TopRight, BottomLeft, BottomRight
};

enum class UserInterfaceStyle { Unspecified, Light, Dark };

class View : public Responder {
public:
    static std::shared_ptr<View> create(Rect frame = {});
    ~View() override;

    // --- Geometry ----------------------------------------------------------------------------
    Rect frame() const;
    virtual void setFrame(const Rect& frame);
    Rect bounds() const { return bounds_; }
    virtual void setBounds(const Rect& bounds);
    Point center() const { return center_; }
    void setCenter(Point c);
    AffineTransform transform() const { return transform_; }
    void setTransform(const AffineTransform& t);

    Point convertPoint(Point p, const View* to) const;      // to: null = window/root space
    Point convertPointFrom(Point p, const View* from) const;
    Rect convertRect(const Rect& r, const View* to) const;
    Rect convertRectFrom(const Rect& r, const View* from) const;

    // --- Tree --------------------------------------------------------------------------------
    View* superview() const { return superview_; }
    std::shared_ptr<View> superviewShared() const;
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    void addSubview(const std::shared_ptr<View>& view);
    void insertSubview(const std::shared_ptr<View>& view, std::size_t index);
    void insertSubviewBelow(const std::shared_ptr<View>& view, const View* sibling);
    void insertSubviewAbove(const std::shared_ptr<View>& view, const View* sibling);
    void removeFromSuperview();
    void bringSubviewToFront(const View* view);
    void sendSubviewToBack(const View* view);
    void exchangeSubviews(std::size_t a, std::size_t b);
    bool isDescendantOf(const View* view) const;
    Window* window() const;
    Responder* nextResponder() const override;
    Window* responderWindow() const override { return window(); }
    // The view controller whose root view this is, if any.
    ViewController* viewController() const;

    // A name for finding the view (tests, tools); not shown.
    const std::string& accessibilityIdentifier() const { return accessibilityIdentifier_; }
    void setAccessibilityIdentifier(std::string id) { accessibilityIdentifier_ = std::move(id); }
    const std::string& accessibilityLabel() const { return accessibilityLabel_; }
    void setAccessibilityLabel(std::string l) { accessibilityLabel_ = std::move(l); }
    // What the view means as a way off its screen (Escape taps the one the screen shows).
    BackControlRole backControlRole() const { return backControlRole_; }
    void setBackControlRole(BackControlRole role) { backControlRole_ = role; }

    long tag() const { return tag_; }
    void setTag(long tag) { tag_ = tag; }
    // This view or the first descendant (depth first) with the tag.
    View* viewWithTag(long tag) const;

    // Hooks
    virtual void willMoveToSuperview(View* newSuperview) {}
    virtual void didMoveToSuperview() {}
    virtual void willMoveToWindow(Window* newWindow) {}
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(View* subview) {}
    virtual void willRemoveSubview(View* subview) {}

    // --- Look --------------------------------------------------------------------------------
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    double alpha() const { return alpha_; }
    void setAlpha(double alpha);
    std::optional<Color> backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::optional<Color> color);
    bool clipsToBounds() const { return clipsToBounds_; }
    void setClipsToBounds(bool clips);
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque) { opaque_ = opaque; }
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double r);
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double w);
    Color borderColor() const { return borderColor_; }
    void setBorderColor(const Color& c);
    // A shadow behind the view's background (opacity 0: none).
    void setShadow(const Color& color, double opacity, Size offset, double radius);
    double shadowOpacity() const { return shadowOpacity_; }
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode mode);
    // Inherited from the superview when not set; the platform blue at the root.
    Color tintColor() const;
    void setTintColor(std::optional<Color> color);
    virtual void tintColorDidChange() { setNeedsDisplay(); }
    // The tint this kind of view takes from the application's appearance when none is set on it.
    virtual std::optional<Color> appearanceTintColor() const { return std::nullopt; }

    // Dark or light: this view's override, else its view controller's, else the superview's,
    // else the window's, else the application's.
    UserInterfaceStyle overrideUserInterfaceStyle() const { return overrideStyle_; }
    void setOverrideUserInterfaceStyle(UserInterfaceStyle style);
    bool isDarkAppearance() const;

    // --- Layout ------------------------------------------------------------------------------
    AutoresizingMask autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(AutoresizingMask m) { autoresizingMask_ = m; }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool on) { autoresizesSubviews_ = on; }
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    // Lays out this view and its descendants now when they asked for it.
    void layoutIfNeeded();
    // Override to place subviews; the base does nothing.
    virtual void layoutSubviews() {}
    // The size this view would like within `size`; the base answers its current size.
    virtual Size sizeThatFits(Size size) const { return bounds_.size; }
    void sizeToFit();
    virtual Size intrinsicContentSize() const { return {-1, -1}; }
    // The parts of this view covered by the window's bars, notch and home indicator.
    EdgeInsets safeAreaInsets() const;
    Rect safeAreaFrame() const { return bounds_.inset(safeAreaInsets()); }
    EdgeInsets layoutMargins() const { return layoutMargins_; }
    void setLayoutMargins(const EdgeInsets& m) { layoutMargins_ = m; }
    bool preservesSuperviewLayoutMargins() const { return preservesSuperviewMargins_; }
    void setPreservesSuperviewLayoutMargins(bool p) { preservesSuperviewMargins_ = p; }

    // --- Drawing -----------------------------------------------------------------------------
    // Draws the view's own content in its bounds' coordinates; `rect` is the part to draw.
    virtual void draw(GraphicsContext& context, const Rect& rect) {}
    // True while draw covers the whole bounds with opaque pixels, so that what lies behind the
    // view there is not drawn at all (false unless a view knows it does).
    virtual bool hidesWhatIsBehind() const { return false; }
    void setNeedsDisplay();
    // For a view whose new pixels change nothing around it (a frame drawn off the view tree): the
    // window draws its box again, and what lies over it, rather than the whole window.
    void setNeedsDisplayOfOwnPixels();
    // The same for a part of the view (bounds coordinates) alone.
    void setNeedsDisplayOfOwnPixelsIn(const Rect& rect);
    void setNeedsDisplayInRect(const Rect& r) { setNeedsDisplay(); }
    bool needsDisplay() const { return needsDisplay_; }
    void clearNeedsDisplay() { needsDisplay_ = false; }

    // --- Events ------------------------------------------------------------------------------
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool on) { userInteractionEnabled_ = on; }
    bool isMultipleTouchEnabled() const { return multipleTouchEnabled_; }
    void setMultipleTouchEnabled(bool on) { multipleTouchEnabled_ = on; }
    bool isExclusiveTouch() const { return exclusiveTouch_; }
    void setExclusiveTouch(bool on) { exclusiveTouch_ = on; }
    // A desktop's mouse wheel over the view: `p` in its coordinates, `dx` and `dy` in notches
    // (`dy` > 0 turned away from the user). True when the view took it; else it goes on to the
    // view around it, and from the window to what a flick of the finger does.
    virtual bool scrollWheel(Point p, double dx, double dy) { return false; }
    // The deepest visible, interactive view containing the point (this view's coordinates).
    virtual std::shared_ptr<View> hitTest(Point p, const Event* event);
    virtual bool pointInside(Point p, const Event* event) const;

    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const GestureRecognizer* recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }
    // Asked before a recognizer of this view begins; false makes it fail.
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) { return true; }
    // Whether a touch on this view keeps `recognizer` of an ancestor from beginning (controls
    // keep single taps for themselves).
    virtual bool blocksAncestorRecognizer(const GestureRecognizer& recognizer) const { return false; }

    // --- Animation ---------------------------------------------------------------------------
    static void animate(double duration, const std::function<void()>& animations,
                        std::function<void(bool finished)> completion = {});
    static void animate(double duration, double delay, const AnimationOptions& options,
                        const std::function<void()>& animations, std::function<void(bool finished)> completion = {});
    // Spring animations run on an ease-out curve of the same duration.
    static void animateWithSpring(double duration, double delay, double damping, double velocity,
                                  const AnimationOptions& options, const std::function<void()>& animations,
                                  std::function<void(bool finished)> completion = {});
    // A transition (flip, cross-dissolve) over the changes made in `animations` to `view`.
    static void transition(View* view, double duration, const AnimationOptions& options,
                           const std::function<void()>& animations, std::function<void(bool finished)> completion = {});
    static void performWithoutAnimation(const std::function<void()>& actions);
    static void setAnimationsEnabled(bool enabled);
    static bool areAnimationsEnabled();

    // Key-frame animations of values this view draws; `key` replaces an animation of that key.
    void addAnimation(const std::shared_ptr<KeyframeAnimation>& animation, const std::string& key);
    void removeAnimation(const std::string& key);
    std::shared_ptr<KeyframeAnimation> animationForKey(const std::string& key) const;
    // Stops every animation of this view (property animations end at their model values).
    void removeAllAnimations();
    bool hasRunningAnimations() const;

    // What is drawn now: model values moved by running property animations.
    struct Presentation {
        Point center;
        Rect bounds;
        double alpha;
        std::optional<Color> backgroundColor;
        AffineTransform transform;
    };
    Presentation presentation(double now) const;

    // An image view showing what this view shows now (for transitions).
    std::shared_ptr<View> snapshotView();

    // Where this view shows exactly `text` (bounds coordinates), if it does; views that draw text
    // themselves answer so that tests can find and touch it.
    virtual std::optional<Rect> rectForText(const std::string& text) const { return std::nullopt; }

    // A short description for test failures: class-ish name, frame, text.
    virtual std::string debugDescription() const;

    // --- What checks of every screen read (layout sweeps) ---------------------------------------
    // A picture or map meant to fill the window, under the notch, the rounded corners and the
    // home indicator too: it and what lies in it may reach outside the safe area.
    bool isFullBleed() const { return fullBleed_; }
    void setFullBleed(bool fullBleed) { fullBleed_ = fullBleed; }
    // The texts this view and the views in it show may end in an ellipsis where they do not fit
    // (a name the user typed, a title of any length): the screen asks for it.
    bool isTruncationExpected() const { return truncationExpected_; }
    void setTruncationExpected(bool expected) { truncationExpected_ = expected; }
    // Labels a view lays over a picture it makes itself (a rendered frame), which must not cover
    // one another: each label's text and rectangle (bounds coordinates). Texts drawn in draw()
    // are found without this.
    struct PlacedLabel {
        std::string text;
        Rect rect;
    };
    virtual std::vector<PlacedLabel> placedLabels() const { return {}; }

    // Internal: property animation state.
    enum class AnimatedProperty { Center, Bounds, Alpha, BackgroundColor, Transform };
    struct PropertyAnimation {
        AnimatedProperty property;
        Point fromPoint;
        Rect fromRect;
        double fromValue = 0;
        std::optional<Color> fromColor;
        AffineTransform fromTransform;
        double begin = 0, duration = 0;
        AnimationCurve curve = AnimationCurve::EaseInOut;
        int group = 0;
        bool autoreverse = false, repeat = false;
    };
    std::vector<PropertyAnimation>& propertyAnimations() { return propertyAnimations_; }
    void setViewControllerInternal(const std::shared_ptr<ViewController>& vc) { viewController_ = vc; }
    void windowChangedInternal(Window* newWindow);

protected:
    explicit View(Rect frame = {});
    // Builds subviews; runs once right after construction (see makeShared). Call the base first.
    virtual void setUp() {}

    template <class T, class... Args> friend std::shared_ptr<T> makeShared(Args&&...);

private:
    void autoresize(Size oldSize);
    void recordAnimation(AnimatedProperty p);
    void layoutTree();
    void notifyWindowOfChange(bool layout);

    Point center_;
    Rect bounds_;
    AffineTransform transform_;
    View* superview_ = nullptr;
    std::weak_ptr<View> superviewWeak_;
    std::vector<std::shared_ptr<View>> subviews_;
    std::weak_ptr<ViewController> viewController_;
    Window* window_ = nullptr;
    long tag_ = 0;
    std::string accessibilityIdentifier_, accessibilityLabel_;
    BackControlRole backControlRole_ = BackControlRole::None;
    bool hidden_ = false;
    double alpha_ = 1.0;
    std::optional<Color> backgroundColor_;
    bool clipsToBounds_ = false;
    bool opaque_ = false;
    double cornerRadius_ = 0, borderWidth_ = 0;
    Color borderColor_ = Color::blackColor();
    Color shadowColor_ = Color::blackColor();
    double shadowOpacity_ = 0, shadowRadius_ = 3;
    Size shadowOffset_{0, -3};
    ContentMode contentMode_ = ContentMode::ScaleToFill;
    std::optional<Color> tintColor_;
    UserInterfaceStyle overrideStyle_ = UserInterfaceStyle::Unspecified;
    AutoresizingMask autoresizingMask_ = AutoresizingMask::None;
    bool autoresizesSubviews_ = true;
    bool needsLayout_ = true;
    bool needsDisplay_ = true;
    bool userInteractionEnabled_ = true;
    bool multipleTouchEnabled_ = false;
    bool exclusiveTouch_ = false;
    EdgeInsets layoutMargins_{8, 8, 8, 8};
    bool preservesSuperviewMargins_ = false;
    bool fullBleed_ = false, truncationExpected_ = false;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
    std::vector<PropertyAnimation> propertyAnimations_;
    std::map<std::string, std::shared_ptr<KeyframeAnimation>> keyframeAnimations_;

    friend class Renderer;
    friend class Window;
};

}  // namespace platform
