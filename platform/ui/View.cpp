#include "platform/ui/View.h"

#include <algorithm>
#include <sstream>
#include <typeinfo>

#include "platform/ui/Application.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/MainClock.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace platform {

std::shared_ptr<View> View::create(Rect frame) { return makeShared<View>(frame); }

View::View(Rect frame) {
    bounds_ = {0, 0, frame.width(), frame.height()};
    center_ = {frame.x() + frame.width() / 2, frame.y() + frame.height() / 2};
}

View::~View() {
    // A recognizer can outlive its view inside a touch sequence the window still tracks (an
    // action that closes the screen under the finger): it must not keep pointing here.
    for (auto& r : recognizers_) {
        r->reset();
        r->setViewInternal(nullptr);
    }
    for (auto& s : subviews_) {
        s->superview_ = nullptr;
        s->superviewWeak_.reset();
    }
}

// ---- geometry

Rect View::frame() const {
    if (transform_.isIdentity())
        return {center_.x - bounds_.width() / 2, center_.y - bounds_.height() / 2, bounds_.width(), bounds_.height()};
    Rect local{-bounds_.width() / 2, -bounds_.height() / 2, bounds_.width(), bounds_.height()};
    return transform_.concat(AffineTransform::translation(center_.x, center_.y)).apply(local);
}

void View::setFrame(const Rect& f) {
    Rect r = f;
    if (r.isNull()) return;
    Point c{r.x() + r.width() / 2, r.y() + r.height() / 2};
    if (!(c == center_)) setCenter(c);
    if (transform_.isIdentity() && !(r.size == bounds_.size)) setBounds({bounds_.origin, r.size});
}

void View::setBounds(const Rect& b) {
    if (b == bounds_) return;
    recordAnimation(AnimatedProperty::Bounds);
    Size old = bounds_.size;
    bounds_ = b;
    if (!(old == b.size)) {
        if (autoresizesSubviews_) autoresize(old);
        setNeedsLayout();
        if (contentMode_ == ContentMode::Redraw) setNeedsDisplay();
    }
    notifyWindowOfChange(false);
}

void View::setCenter(Point c) {
    if (c == center_) return;
    recordAnimation(AnimatedProperty::Center);
    center_ = c;
    if (superview_) superview_->notifyWindowOfChange(false);
}

void View::setTransform(const AffineTransform& t) {
    if (t == transform_) return;
    recordAnimation(AnimatedProperty::Transform);
    transform_ = t;
    notifyWindowOfChange(false);
}

static AffineTransform toSuperview(const View& v) {
    // bounds coordinates → superview coordinates, around the centre.
    Rect b = v.bounds();
    return AffineTransform::translation(-b.x() - b.width() / 2, -b.y() - b.height() / 2)
        .concat(v.transform())
        .concat(AffineTransform::translation(v.center().x, v.center().y));
}

static AffineTransform toRoot(const View* v) {
    AffineTransform t;
    for (const View* p = v; p; p = p->superview()) t = t.concat(toSuperview(*p));
    return t;
}

Point View::convertPoint(Point p, const View* to) const {
    Point r = toRoot(this).apply(p);
    return to ? toRoot(to).inverted().apply(r) : r;
}

Point View::convertPointFrom(Point p, const View* from) const {
    Point r = from ? toRoot(from).apply(p) : p;
    return toRoot(this).inverted().apply(r);
}

Rect View::convertRect(const Rect& r, const View* to) const {
    AffineTransform t = toRoot(this);
    if (to) t = t.concat(toRoot(to).inverted());
    return t.apply(r);
}

Rect View::convertRectFrom(const Rect& r, const View* from) const {
    AffineTransform t = from ? toRoot(from) : AffineTransform{};
    return t.concat(toRoot(this).inverted()).apply(r);
}

// ---- tree

std::shared_ptr<View> View::superviewShared() const { return superviewWeak_.lock(); }

void View::addSubview(const std::shared_ptr<View>& v) { insertSubview(v, subviews_.size()); }

void View::insertSubview(const std::shared_ptr<View>& v, std::size_t index) {
    if (!v || v.get() == this) return;
    auto keep = v;
    if (v->superview_ == this) {
        auto it = std::find(subviews_.begin(), subviews_.end(), v);
        std::size_t from = static_cast<std::size_t>(it - subviews_.begin());
        subviews_.erase(it);
        if (index > from) --index;
        subviews_.insert(subviews_.begin() + static_cast<long>(std::min(index, subviews_.size())), v);
        notifyWindowOfChange(false);
        return;
    }
    Window* newWindow = window();
    bool windowChanges = v->window() != newWindow;
    if (windowChanges) v->willMoveToWindow(newWindow);
    v->willMoveToSuperview(this);
    if (v->superview_) v->removeFromSuperview();
    v->superview_ = this;
    v->superviewWeak_ = sharedAs<View>();
    subviews_.insert(subviews_.begin() + static_cast<long>(std::min(index, subviews_.size())), v);
    if (windowChanges) v->windowChangedInternal(newWindow);
    v->setNeedsLayout();
    didAddSubview(v.get());
    v->didMoveToSuperview();
    notifyWindowOfChange(true);
}

void View::insertSubviewBelow(const std::shared_ptr<View>& v, const View* sibling) {
    for (std::size_t i = 0; i < subviews_.size(); ++i)
        if (subviews_[i].get() == sibling) { insertSubview(v, i); return; }
    addSubview(v);
}

void View::insertSubviewAbove(const std::shared_ptr<View>& v, const View* sibling) {
    for (std::size_t i = 0; i < subviews_.size(); ++i)
        if (subviews_[i].get() == sibling) { insertSubview(v, i + 1); return; }
    addSubview(v);
}

void View::removeFromSuperview() {
    View* sup = superview_;
    if (!sup) return;
    auto self = sharedAs<View>();
    bool windowChanges = window_ != nullptr;
    if (windowChanges) willMoveToWindow(nullptr);
    willMoveToSuperview(nullptr);
    sup->willRemoveSubview(this);
    sup->notifyWindowOfChange(true);
    auto& s = sup->subviews_;
    s.erase(std::remove(s.begin(), s.end(), self), s.end());
    superview_ = nullptr;
    superviewWeak_.reset();
    if (windowChanges) windowChangedInternal(nullptr);
    didMoveToSuperview();
}

void View::bringSubviewToFront(const View* v) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [v](auto& s) { return s.get() == v; });
    if (it == subviews_.end()) return;
    auto keep = *it;
    subviews_.erase(it);
    subviews_.push_back(keep);
    notifyWindowOfChange(false);
}

void View::sendSubviewToBack(const View* v) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [v](auto& s) { return s.get() == v; });
    if (it == subviews_.end()) return;
    auto keep = *it;
    subviews_.erase(it);
    subviews_.insert(subviews_.begin(), keep);
    notifyWindowOfChange(false);
}

void View::exchangeSubviews(std::size_t a, std::size_t b) {
    if (a >= subviews_.size() || b >= subviews_.size()) return;
    std::swap(subviews_[a], subviews_[b]);
    notifyWindowOfChange(false);
}

bool View::isDescendantOf(const View* v) const {
    for (const View* p = this; p; p = p->superview_)
        if (p == v) return true;
    return false;
}

Window* View::window() const { return window_; }

void View::windowChangedInternal(Window* w) {
    Window* old = window_;
    // Asked while the view is still in its window: afterwards it has none to be first in.
    const bool wasFirstResponder = old && !w && isFirstResponder();
    window_ = w;
    // Safe-area insets depend on the window: lay out again there.
    if (w != old) needsLayout_ = true;
    // A first responder leaving the window gives up the keyboard.
    if (wasFirstResponder) old->setFirstResponderInternal(nullptr);
    for (auto& s : subviews_) {
        if (s->window_ != w) s->willMoveToWindow(w);
        s->windowChangedInternal(w);
    }
    for (auto& r : recognizers_)
        if (!w) r->reset();
    didMoveToWindow();
}

ViewController* View::viewController() const { return viewController_.lock().get(); }

Responder* View::nextResponder() const {
    if (auto vc = viewController_.lock()) return vc.get();
    return superview_;
}

View* View::viewWithTag(long tag) const {
    if (tag_ == tag) return const_cast<View*>(this);
    for (auto& s : subviews_)
        if (View* v = s->viewWithTag(tag)) return v;
    return nullptr;
}

// ---- look

void View::setHidden(bool h) {
    if (h == hidden_) return;
    hidden_ = h;
    if (h && window_) {
        // Touches never reach hidden views; a hidden first responder keeps its place, as on the phone.
    }
    notifyWindowOfChange(false);
}

void View::setAlpha(double a) {
    a = std::clamp(a, 0.0, 1.0);
    if (a == alpha_) return;
    recordAnimation(AnimatedProperty::Alpha);
    alpha_ = a;
    notifyWindowOfChange(false);
}

void View::setBackgroundColor(std::optional<Color> c) {
    if (c == backgroundColor_) return;
    recordAnimation(AnimatedProperty::BackgroundColor);
    backgroundColor_ = c;
    setNeedsDisplay();
}

void View::setClipsToBounds(bool c) { clipsToBounds_ = c; setNeedsDisplay(); }
void View::setCornerRadius(double r) { cornerRadius_ = r; setNeedsDisplay(); }
void View::setBorderWidth(double w) { borderWidth_ = w; setNeedsDisplay(); }
void View::setBorderColor(const Color& c) { borderColor_ = c; setNeedsDisplay(); }

void View::setShadow(const Color& color, double opacity, Size offset, double radius) {
    shadowColor_ = color;
    shadowOpacity_ = opacity;
    shadowOffset_ = offset;
    shadowRadius_ = radius;
    setNeedsDisplay();
}

void View::setContentMode(ContentMode m) { contentMode_ = m; setNeedsDisplay(); }

Color View::tintColor() const {
    for (const View* v = this; v; v = v->superview_) {
        if (v->tintColor_) return *v->tintColor_;
        if (auto c = v->appearanceTintColor()) return *c;
    }
    return Color::systemBlueColor();
}

static void tintChanged(View* v) {
    v->tintColorDidChange();
    for (auto& s : v->subviews()) tintChanged(s.get());
}

void View::setTintColor(std::optional<Color> c) {
    tintColor_ = c;
    tintChanged(this);
}

void View::setOverrideUserInterfaceStyle(UserInterfaceStyle s) {
    overrideStyle_ = s;
    setNeedsDisplay();
}

bool View::isDarkAppearance() const {
    for (const View* v = this; v; v = v->superview_) {
        if (v->overrideStyle_ != UserInterfaceStyle::Unspecified) return v->overrideStyle_ == UserInterfaceStyle::Dark;
        if (auto vc = v->viewController_.lock()) {
            if (vc->overrideUserInterfaceStyle() != UserInterfaceStyle::Unspecified)
                return vc->overrideUserInterfaceStyle() == UserInterfaceStyle::Dark;
        }
    }
    return Application::shared().userInterfaceStyle() == UserInterfaceStyle::Dark;
}

// ---- layout

void View::autoresize(Size old) {
    Size now = bounds_.size;
    for (auto& s : subviews_) {
        AutoresizingMask m = s->autoresizingMask_;
        if (m == AutoresizingMask::None) continue;
        Rect f = s->frame();
        auto axis = [](double pos, double len, double oldTotal, double delta, bool flexLo, bool flexLen, bool flexHi,
                       double& outPos, double& outLen) {
            outPos = pos;
            outLen = len;
            double lo = pos, hi = oldTotal - pos - len;
            double flexSum = (flexLo ? lo : 0) + (flexLen ? len : 0) + (flexHi ? hi : 0);
            int count = int(flexLo) + int(flexLen) + int(flexHi);
            if (count == 0) return;
            auto share = [&](bool flex, double part) {
                if (!flex) return 0.0;
                return flexSum > 0 ? delta * part / flexSum : delta / count;
            };
            outPos = pos + share(flexLo, lo);
            outLen = len + share(flexLen, len);
        };
        double x, w, y, h;
        axis(f.x(), f.width(), old.width, now.width - old.width, m & AutoresizingMask::FlexibleLeftMargin,
             m & AutoresizingMask::FlexibleWidth, m & AutoresizingMask::FlexibleRightMargin, x, w);
        axis(f.y(), f.height(), old.height, now.height - old.height, m & AutoresizingMask::FlexibleTopMargin,
             m & AutoresizingMask::FlexibleHeight, m & AutoresizingMask::FlexibleBottomMargin, y, h);
        s->setFrame({x, y, std::max(0.0, w), std::max(0.0, h)});
    }
}

void View::setNeedsLayout() {
    needsLayout_ = true;
    notifyWindowOfChange(true);
}

void View::layoutTree() {
    if (needsLayout_) {
        needsLayout_ = false;
        auto vc = viewController_.lock();
        if (vc) vc->viewWillLayoutSubviews();
        layoutSubviews();
        if (vc) vc->viewDidLayoutSubviews();
    }
    auto subs = subviews_;
    for (auto& s : subs) s->layoutTree();
}

void View::layoutIfNeeded() {
    auto keep = sharedAs<View>();
    layoutTree();
}

void View::sizeToFit() {
    Size s = sizeThatFits(bounds_.size);
    Rect f = frame();
    setFrame({f.x(), f.y(), s.width, s.height});
}

EdgeInsets View::safeAreaInsets() const {
    Window* w = window();
    if (!w) return {};
    EdgeInsets wi = w->windowSafeAreaInsets();
    Rect inWindow = convertRect(bounds_, w);
    Rect wb = w->bounds();
    EdgeInsets r;
    r.top = std::clamp(wi.top - (inWindow.minY() - wb.minY()), 0.0, wi.top);
    r.left = std::clamp(wi.left - (inWindow.minX() - wb.minX()), 0.0, wi.left);
    r.bottom = std::clamp(wi.bottom - (wb.maxY() - inWindow.maxY()), 0.0, wi.bottom);
    r.right = std::clamp(wi.right - (wb.maxX() - inWindow.maxX()), 0.0, wi.right);
    return r;
}

// ---- drawing and events

void View::setNeedsDisplay() {
    needsDisplay_ = true;
    notifyWindowOfChange(false);
}

void View::setNeedsDisplayOfOwnPixels() { setNeedsDisplayOfOwnPixelsIn(bounds()); }

void View::setNeedsDisplayOfOwnPixelsIn(const Rect& rect) {
    // Turned or scaled on the way up, the box is not known as easily: the whole window then.
    for (const View* v = this; v; v = v->superview())
        if (!v->transform().isIdentity()) return setNeedsDisplay();
    const Rect part = rect.intersection(bounds());
    if (part.isNull() || part.isEmpty()) return;
    needsDisplay_ = true;
    if (window_) window_->scheduleRedrawOf(convertRect(part, nullptr));
}

void View::notifyWindowOfChange(bool layout) {
    if (window_) window_->scheduleDisplayPass();
}

bool View::pointInside(Point p, const Event*) const { return bounds_.contains(p); }

std::shared_ptr<View> View::hitTest(Point p, const Event* e) {
    if (hidden_ || !userInteractionEnabled_ || alpha_ < 0.01) return nullptr;
    if (!pointInside(p, e)) return nullptr;
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        auto s = *it;
        Point q = s->convertPointFrom(p, this);
        if (auto hit = s->hitTest(q, e)) return hit;
    }
    return sharedAs<View>();
}

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& r) {
    if (!r) return;
    if (r->view() && r->view() != this) r->view()->removeGestureRecognizer(r.get());
    if (std::find(recognizers_.begin(), recognizers_.end(), r) != recognizers_.end()) return;
    recognizers_.push_back(r);
    r->setViewInternal(this);
}

void View::removeGestureRecognizer(const GestureRecognizer* r) {
    auto it = std::find_if(recognizers_.begin(), recognizers_.end(), [r](auto& x) { return x.get() == r; });
    if (it == recognizers_.end()) return;
    (*it)->reset();
    (*it)->setViewInternal(nullptr);
    recognizers_.erase(it);
}

std::string View::debugDescription() const {
    std::ostringstream os;
    std::string name = typeid(*this).name();
    os << name << " frame=" << frame();
    if (hidden_) os << " hidden";
    if (tag_) os << " tag=" << tag_;
    return os.str();
}

}  // namespace platform
