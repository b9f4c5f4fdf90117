#include "platform/ui/Window.h"

#include "platform/ui/ScrollView.h"

#include <algorithm>

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/Application.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/MainClock.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

namespace platform {

std::shared_ptr<Window> Window::create(Rect frame) { return makeShared<Window>(frame); }

Window::Window(Rect frame) : View(frame) {
    // The device's shape until the host says otherwise.
    const DeviceProfile& p = Screen::main().profile();
    safeInsets_ = p.safeAreaInsets();
    keyboardHeight_ = p.keyboardHeight();
}

void Window::setUp() {
    View::setUp();
    windowChangedInternal(this);
    Application::shared().addWindowInternal(this);
}

Window::~Window() {
    *alive_ = false;
    // Views that outlive the window (held by a controller still presented, say) must not keep
    // pointing at it.
    const std::vector<std::shared_ptr<View>> attached = subviews();
    for (const auto& v : attached) v->removeFromSuperview();
    Application::shared().removeWindowInternal(this);
}

void Window::setRootViewController(const std::shared_ptr<ViewController>& vc) {
    if (vc == root_) return;
    auto old = root_;
    if (old && old->isViewLoaded() && old->view()->window() == this) {
        old->beginAppearanceTransition(false, false);
        old->view()->removeFromSuperview();
        old->endAppearanceTransition();
    }
    root_ = vc;
    if (!vc) return;
    auto v = vc->view();
    v->setFrame(bounds());
    v->setAutoresizingMask(AutoresizingMask::FlexibleSize);
    vc->beginAppearanceTransition(true, false);
    insertSubview(v, 0);
    layoutIfNeeded();
    vc->endAppearanceTransition();
}

void Window::makeKeyAndVisible() {
    Application::shared().addWindowInternal(this);
    Application::shared().setKeyWindowInternal(this);
    setHidden(false);
}

bool Window::isKeyWindow() const { return Application::shared().keyWindow() == this; }

void Window::setWindowSafeAreaInsets(const EdgeInsets& e) {
    safeInsets_ = e;
    // Everything that places itself by the safe area lays out again.
    std::function<void(View*)> mark = [&](View* v) {
        v->setNeedsLayout();
        for (auto& s : v->subviews()) mark(s.get());
    };
    mark(this);
}

Rect Window::keyboardFrame() const {
    if (!keyboardVisible_) return {};
    return {0, bounds().height() - keyboardHeight_, bounds().width(), keyboardHeight_};
}

void Window::transitionToSize(Size size, const EdgeInsets& safeArea) {
    TransitionCoordinator coordinator(0.3);
    if (root_) root_->viewWillTransitionToSize(size, coordinator);
    for (auto& p : presented_) p->viewWillTransitionToSize(size, coordinator);
    // The application's other windows that cover the screen with this one (a sheet's dimming
    // window) turn with it.
    const Rect before = frame();
    std::vector<std::shared_ptr<Window>> alongWith;
    for (Window* w : Application::shared().windows())
        if (w && w != this && w->frame() == before) alongWith.push_back(w->sharedAs<Window>());
    setFrame({0, 0, size.width, size.height});
    setWindowSafeAreaInsets(safeArea);
    for (auto& w : alongWith) {
        w->setFrame({0, 0, size.width, size.height});
        w->setWindowSafeAreaInsets(safeArea);
    }
    placeKeyboard();
    auto alongside = coordinator.alongside_;
    auto completions = coordinator.completions_;
    View::animate(coordinator.transitionDuration(), [&] {
        for (auto& a : alongside) a();
        layoutIfNeeded();
        for (auto& w : alongWith) w->layoutIfNeeded();
    }, [completions](bool) {
        for (auto& c : completions) c();
    });
}

// ---- first responder and keyboard

namespace {
class KeyboardPanel : public View {
public:
    KeyboardPanel() : View(Rect{}) { setUserInteractionEnabled(true); }
    void draw(GraphicsContext& ctx, const Rect&) override {
        Rect b = bounds();
        // The keyboard follows the appearance: light grey keys by day, dark grey at night.
        const bool dark = ctx.isDarkAppearance();
        ctx.setFillColor(dark ? Color::rgb(43, 43, 45) : Color::rgb(209, 212, 219));
        ctx.fillRect(b);
        drawText(ctx, "\u2328", {0, b.height() / 2 - 14, b.width(), 30}, Font::systemFont(22),
                 dark ? Color::white(0.6) : Color::white(0.45), TextAlignment::Center, LineBreakMode::Clip);
    }
};
}  // namespace

StatusBarStyle Window::statusBarStyle() const {
    // Only a screen presented over the whole window takes the status bar over; alerts, sheets and
    // popovers leave it to the screen below.
    std::shared_ptr<ViewController> top = root_;
    for (auto it = presented_.rbegin(); it != presented_.rend(); ++it)
        if ((*it)->effectivePresentationStyle() == ModalPresentationStyle::FullScreen) {
            top = *it;
            break;
        }
    for (int guard = 0; top && guard < 32; ++guard) {
        auto child = top->childViewControllerForStatusBarStyle();
        if (!child) break;
        top = child;
    }
    return top ? top->preferredStatusBarStyle() : StatusBarStyle::Default;
}

bool Window::statusBarContentIsLight() const {
    StatusBarStyle style = statusBarStyle();
    return style == StatusBarStyle::LightContent || (style == StatusBarStyle::Default && isDarkAppearance());
}

namespace {
// Scroll views that scroll to top, scroll vertically and show on screen for the most part (the
// pages of a paging view lying beside the screen do not count).
void collectScrollsToTop(View* v, const Rect& screen, std::vector<ScrollView*>& out) {
    if (v->isHidden() || v->alpha() <= 0.01) return;
    if (auto* scroll = dynamic_cast<ScrollView*>(v); scroll && scroll->scrollsToTop()) {
        const EdgeInsets inset = scroll->adjustedContentInset();
        const bool scrollsVertically = scroll->contentSize().height + inset.top + inset.bottom > scroll->bounds().height() + 0.5;
        const Rect shown = scroll->convertRect(scroll->bounds(), nullptr).intersection(screen);
        const bool onScreen = !shown.isNull() && shown.width() * shown.height() >=
                                                     0.5 * scroll->bounds().width() * scroll->bounds().height();
        if (scrollsVertically && onScreen) out.push_back(scroll);
    }
    for (auto& s : v->subviews()) collectScrollsToTop(s.get(), screen, out);
}
}  // namespace

bool Window::scrollToTopFromStatusBar() {
    std::shared_ptr<ViewController> top = presented_.empty() ? root_ : presented_.back();
    if (!top || !top->isViewLoaded()) return false;
    std::vector<ScrollView*> found;
    collectScrollsToTop(top->view().get(), bounds(), found);
    if (found.size() != 1) return false;
    ScrollView* scroll = found.front();
    scroll->setContentOffset({scroll->contentOffset().x, -scroll->adjustedContentInset().top}, true);
    return true;
}

void Window::placeKeyboard() {
    if (!keyboardVisible_) {
        if (keyboardView_) keyboardView_->removeFromSuperview();
        if (accessoryView_) accessoryView_->removeFromSuperview();
        accessoryView_.reset();
        return;
    }
    if (!keyboardView_) keyboardView_ = std::make_shared<KeyboardPanel>();
    Rect k = keyboardFrame();
    keyboardView_->setFrame(k);
    if (keyboardView_->superview() != this) addSubview(keyboardView_);
    else bringSubviewToFront(keyboardView_.get());
    auto r = firstResponder();
    auto acc = r ? r->inputAccessoryView() : nullptr;
    if (accessoryView_ && accessoryView_ != acc) accessoryView_->removeFromSuperview();
    accessoryView_ = acc;
    if (acc) {
        double h = acc->frame().height() > 0 ? acc->frame().height() : 44;
        acc->setFrame({0, k.y() - h, k.width(), h});
        if (acc->superview() != this) addSubview(acc);
        else bringSubviewToFront(acc.get());
    }
}

static PlistDict frameDict(const Rect& r) {
    return PlistDict{{"x", r.x()}, {"y", r.y()}, {"width", r.width()}, {"height", r.height()}};
}

static PlistDict keyboardChangeInfo(const Rect& end) {
    return PlistDict{{Window::kKeyboardFrameEndKey, frameDict(end)},
                     {Window::kKeyboardAnimationDurationKey, Window::kKeyboardAnimationDuration},
                     {Window::kKeyboardAnimationCurveKey, static_cast<std::int64_t>(AnimationCurve::EaseInOut)}};
}

void Window::setFirstResponderInternal(const std::shared_ptr<Responder>& r) {
    if (firstResponder_.lock() == r) return;
    firstResponder_ = r;
    bool wantsKeyboard = r && r->acceptsTextInput();
    if (wantsKeyboard && !keyboardVisible_) {
        Rect end{0, bounds().height() - keyboardHeight_, bounds().width(), keyboardHeight_};
        PlistDict info{{kKeyboardFrameEndKey, frameDict(end)}};
        main_clock::notify(kKeyboardWillChangeFrameNotification, this, keyboardChangeInfo(end));
        main_clock::notify(kKeyboardWillShowNotification, this, info);
        keyboardVisible_ = true;
        placeKeyboard();
        main_clock::notify(kKeyboardDidShowNotification, this, info);
    } else if (!wantsKeyboard && keyboardVisible_) {
        Rect end{0, bounds().height(), bounds().width(), keyboardHeight_};
        PlistDict info{{kKeyboardFrameEndKey, frameDict(end)}};
        main_clock::notify(kKeyboardWillChangeFrameNotification, this, keyboardChangeInfo(end));
        main_clock::notify(kKeyboardWillHideNotification, this, info);
        keyboardVisible_ = false;
        placeKeyboard();
        main_clock::notify(kKeyboardDidHideNotification, this, info);
    }
    placeKeyboard();
    scheduleDisplayPass();
}

void Window::sendShake() {
    auto keep = sharedAs<Window>();
    Event ev;
    ev.timestamp = main_clock::now();
    std::shared_ptr<Responder> r = firstResponder();
    if (!r) r = root_;
    if (!r) return;
    r->motionBegan(Responder::MotionSubtype::Shake, ev);
    r->motionEnded(Responder::MotionSubtype::Shake, ev);
}

bool Window::sendScrollWheel(Point location, double dx, double dy) {
    auto keep = sharedAs<Window>();
    Event probe;
    probe.timestamp = main_clock::now();
    auto hit = hitTest(convertPointFrom(location, nullptr), &probe);
    for (std::shared_ptr<View> v = hit; v; v = v->superviewShared())
        if (v->scrollWheel(v->convertPointFrom(location, nullptr), dx, dy)) return true;
    return false;
}

void Window::insertText(const std::string& text) {
    if (auto r = firstResponder(); r && r->acceptsTextInput()) r->insertText(text);
}

void Window::deleteBackward() {
    if (auto r = firstResponder(); r && r->acceptsTextInput()) r->deleteBackward();
}

// ---- display

void Window::scheduleDisplayPass() {
    wholeRedraw_ = true;
    scheduleRedrawOf(Rect{});
}

void Window::scheduleRedrawOf(const Rect& box) {
    if (box.width() > 0 && box.height() > 0) {
        const auto join = [](const Rect& a, const Rect& b) {
            const double x0 = std::min(a.x(), b.x()), y0 = std::min(a.y(), b.y());
            const double x1 = std::max(a.maxX(), b.maxX()), y1 = std::max(a.maxY(), b.maxY());
            return Rect{x0, y0, x1 - x0, y1 - y0};
        };
        redrawBox_ = redrawBox_.width() > 0 && redrawBox_.height() > 0 ? join(redrawBox_, box) : box;
        // Boxes that meet become one (and that one may meet others).
        Rect added = box;
        for (bool joined = true; joined;) {
            joined = false;
            for (auto it = redrawBoxes_.begin(); it != redrawBoxes_.end(); ++it)
                if (it->intersects(added)) {
                    added = join(*it, added);
                    redrawBoxes_.erase(it);
                    joined = true;
                    break;
                }
        }
        redrawBoxes_.push_back(added);
        if (redrawBoxes_.size() > kMaxRedrawBoxes) redrawBoxes_.assign(1, redrawBox_);
    }
    needsRedraw_ = true;
    if (displayScheduled_) return;
    displayScheduled_ = true;
    std::weak_ptr<bool> alive = alive_;
    main_clock::post([this, alive] {
        if (auto a = alive.lock(); a && *a) displayPass();
    });
}

void Window::displayPass() {
    displayScheduled_ = false;
    auto keep = sharedAs<Window>();
    layoutIfNeeded();
    needsRedraw_ = true;
}

void Window::removePresentedInternal(const ViewController* vc) {
    presented_.erase(std::remove_if(presented_.begin(), presented_.end(), [vc](auto& p) { return p.get() == vc; }),
                     presented_.end());
}

void Window::didReceiveMemoryWarningInternal() {
    std::function<void(ViewController*)> walk = [&](ViewController* vc) {
        if (!vc) return;
        vc->didReceiveMemoryWarning();
        for (auto& c : vc->childViewControllers()) walk(c.get());
    };
    walk(root_.get());
    for (auto& p : presented_) walk(p.get());
}

// ---- touches

void Window::gatherRecognizers(Touch& t, View* hit) {
    for (View* v = hit; v; v = v->superview()) {
        for (auto& r : v->gestureRecognizers()) {
            if (!r->isEnabled()) continue;
            if (auto d = r->delegate(); d && !d->gestureRecognizerShouldReceiveTouch(*r, t)) continue;
            t.recognizers_.push_back(r);
            if (std::find(activeRecognizers_.begin(), activeRecognizers_.end(), r) == activeRecognizers_.end())
                activeRecognizers_.push_back(r);
        }
    }
}

std::vector<Window*> Window::windowsAboveTakingTouches() const {
    std::vector<Window*> above;
    for (Window* w : Application::shared().windows())
        if (w && w != this && w->windowLevel_ > windowLevel_ && !w->isHidden() && w->alpha() > 0.01 &&
            w->isUserInteractionEnabled())
            above.push_back(w);
    std::stable_sort(above.begin(), above.end(),
                     [](const Window* a, const Window* b) { return a->windowLevel_ > b->windowLevel_; });
    return above;
}

Window* Window::windowTakingTouchAt(Point p) {
    for (Window* w : windowsAboveTakingTouches()) {
        Event probe;
        if (w->hitTest(w->convertPointFrom(p, nullptr), &probe)) return w;
    }
    return this;
}

void Window::sendTouches(const std::vector<TouchInput>& all) {
    auto keep = sharedAs<Window>();
    // Touches that a window above takes go there, for their whole life.
    std::vector<TouchInput> inputs;
    std::vector<std::pair<std::shared_ptr<Window>, TouchInput>> forwarded;
    for (const auto& in : all) {
        std::shared_ptr<Window> target;
        if (in.phase == TouchPhase::Began) {
            Window* w = touches_.count(in.id) ? this : windowTakingTouchAt(in.location);
            if (w != this) {
                target = w->sharedAs<Window>();
                forwardedTouches_[in.id] = target;
            }
        } else if (auto it = forwardedTouches_.find(in.id); it != forwardedTouches_.end()) {
            target = it->second.lock();
            if (in.phase == TouchPhase::Ended || in.phase == TouchPhase::Cancelled) forwardedTouches_.erase(it);
            if (!target) continue;
        }
        if (target) forwarded.emplace_back(target, in);
        else inputs.push_back(in);
    }
    for (auto& [w, in] : forwarded) w->sendTouches({in});
    if (inputs.empty()) return;
    double now = main_clock::now();
    Event ev;
    ev.timestamp = now;
    TouchSet began, moved, ended, cancelled;
    for (const auto& in : inputs) {
        if (in.phase == TouchPhase::Began) {
            if (touches_.count(in.id)) continue;
            auto t = std::make_shared<Touch>();
            t->id_ = in.id;
            t->window_ = this;
            t->location_ = t->previousLocation_ = in.location;
            t->timestamp_ = now;
            t->phase_ = TouchPhase::Began;
            t->type_ = in.type;
            bool again = now - lastTapTime_ < 0.35 && in.location.distanceTo(lastTapLocation_) < 30;
            t->tapCount_ = again ? lastTapCount_ + 1 : 1;
            auto hit = hitTest(convertPointFrom(in.location, nullptr), &ev);
            t->view_ = hit;
            gatherRecognizers(*t, hit.get());
            touches_[in.id] = t;
            began.push_back(t);
        } else {
            auto it = touches_.find(in.id);
            if (it == touches_.end()) continue;
            auto& t = it->second;
            t->previousLocation_ = t->location_;
            t->location_ = in.location;
            t->timestamp_ = now;
            t->phase_ = in.phase;
            if (in.phase == TouchPhase::Moved || in.phase == TouchPhase::Stationary) moved.push_back(t);
            else if (in.phase == TouchPhase::Ended) ended.push_back(t);
            else cancelled.push_back(t);
        }
    }
    for (auto& [id, t] : touches_) ev.allTouches.push_back(t);

    if (!began.empty()) { sendToRecognizers(TouchPhase::Began, began, ev); deliver(TouchPhase::Began, began, ev); }
    if (!moved.empty()) { sendToRecognizers(TouchPhase::Moved, moved, ev); deliver(TouchPhase::Moved, moved, ev); }
    if (!ended.empty()) { sendToRecognizers(TouchPhase::Ended, ended, ev); deliver(TouchPhase::Ended, ended, ev); }
    if (!cancelled.empty()) {
        sendToRecognizers(TouchPhase::Cancelled, cancelled, ev);
        deliver(TouchPhase::Cancelled, cancelled, ev);
    }
    for (auto& t : ended) {
        lastTapTime_ = now;
        lastTapLocation_ = t->location_;
        lastTapCount_ = t->tapCount_;
        touches_.erase(t->id_);
    }
    for (auto& t : cancelled) touches_.erase(t->id_);
    cleanUpRecognizers();
    scheduleDisplayPass();
}

void Window::cancelAllTouches() {
    std::vector<TouchInput> in;
    for (auto& [id, t] : touches_) in.push_back({id, TouchPhase::Cancelled, t->location_});
    if (!in.empty()) sendTouches(in);
}

void Window::sendToRecognizers(TouchPhase phase, const TouchSet& touches, const Event& ev) {
    auto active = activeRecognizers_;
    for (auto& r : active) {
        GestureState s = r->state();
        if (s == GestureState::Failed || s == GestureState::Cancelled || s == GestureState::Ended) continue;
        if (!r->isEnabled() || !r->view()) continue;
        TouchSet mine;
        for (auto& t : touches)
            for (auto& w : t->recognizers_)
                if (w.lock() == r) { mine.push_back(t); break; }
        if (mine.empty()) continue;
        switch (phase) {
            case TouchPhase::Began: r->touchesBegan(mine, ev); break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary: r->touchesMoved(mine, ev); break;
            case TouchPhase::Ended: r->touchesEnded(mine, ev); break;
            case TouchPhase::Cancelled: r->touchesCancelled(mine, ev); break;
        }
    }
}

void Window::deliver(TouchPhase phase, const TouchSet& touches, const Event& ev) {
    std::vector<std::pair<std::shared_ptr<View>, TouchSet>> groups;
    for (auto& t : touches) {
        if (!t->deliverToView_) continue;
        auto v = t->view_.lock();
        if (!v) continue;
        auto it = std::find_if(groups.begin(), groups.end(), [&](auto& g) { return g.first == v; });
        if (it == groups.end()) groups.push_back({v, {t}});
        else it->second.push_back(t);
    }
    for (auto& [v, set] : groups) {
        switch (phase) {
            case TouchPhase::Began: v->touchesBegan(set, ev); break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary: v->touchesMoved(set, ev); break;
            case TouchPhase::Ended: v->touchesEnded(set, ev); break;
            case TouchPhase::Cancelled: v->touchesCancelled(set, ev); break;
        }
    }
}

TouchSet Window::touchesOf(const GestureRecognizer* r) const {
    TouchSet out = r->trackedTouches();
    for (auto& [id, t] : touches_)
        for (auto& w : t->recognizers_)
            if (w.lock().get() == r && std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
    return out;
}

static bool simultaneous(GestureRecognizer& a, GestureRecognizer& b) {
    if (auto d = a.delegate(); d && d->gestureRecognizerShouldRecognizeSimultaneously(a, b)) return true;
    if (auto d = b.delegate(); d && d->gestureRecognizerShouldRecognizeSimultaneously(b, a)) return true;
    return false;
}

static bool sharesTouches(const GestureRecognizer& a, const GestureRecognizer& b) {
    if (a.trackedTouches().empty() || b.trackedTouches().empty()) return true;
    for (auto& t : a.trackedTouches())
        for (auto& u : b.trackedTouches())
            if (t == u) return true;
    return false;
}

bool Window::tryBegin(GestureRecognizer* r) {
    auto keep = r->shared_from_this();
    GestureState target = r->pendingState();
    auto failNow = [&] {
        r->setStateInternal(GestureState::Failed);
        return false;
    };
    if (auto d = r->delegate(); d && !d->gestureRecognizerShouldBegin(*r)) return failNow();
    if (r->view() && !r->view()->gestureRecognizerShouldBegin(*r)) return failNow();
    // Controls keep their own taps from recognizers of their ancestors.
    for (auto& t : touchesOf(r)) {
        for (View* v = t->view(); v && v != r->view(); v = v->superview())
            if (v->blocksAncestorRecognizer(*r)) return failNow();
    }
    // Wait for those that must fail first.
    std::vector<GestureRecognizer*> blockers;
    for (auto& w : r->failureRequirements())
        if (auto o = w.lock()) blockers.push_back(o.get());
    if (auto d = r->delegate())
        for (auto& o : activeRecognizers_)
            if (o.get() != r && d->gestureRecognizerShouldRequireFailureOf(*r, *o)) blockers.push_back(o.get());
    for (GestureRecognizer* o : blockers) {
        bool active = std::any_of(activeRecognizers_.begin(), activeRecognizers_.end(), [o](auto& a) { return a.get() == o; });
        if (!active) continue;
        GestureState s = o->state();
        if (s == GestureState::Possible) return false;  // stays pending
        if (s == GestureState::Began || s == GestureState::Changed || s == GestureState::Ended) return failNow();
    }
    // Someone else already won these touches.
    for (auto& o : activeRecognizers_) {
        if (o.get() == r || !sharesTouches(*r, *o)) continue;
        GestureState s = o->state();
        if ((s == GestureState::Began || s == GestureState::Changed) && !simultaneous(*r, *o) && o->canPrevent(*r))
            return failNow();
    }
    std::vector<std::shared_ptr<GestureRecognizer>> losers;
    for (auto& o : activeRecognizers_) {
        if (o.get() == r || o->state() != GestureState::Possible || !sharesTouches(*r, *o)) continue;
        if (simultaneous(*r, *o) || !r->canPrevent(*o)) continue;
        // One that waits for r to fail fails itself when r succeeds.
        losers.push_back(o);
    }
    for (auto& o : losers) o->setStateInternal(GestureState::Failed);
    r->setStateInternal(target);
    if (r->cancelsTouchesInView()) {
        Event ev;
        ev.timestamp = main_clock::now();
        cancelViewTouches(r, ev);
    }
    return true;
}

void Window::cancelViewTouches(GestureRecognizer* r, const Event& ev) {
    TouchSet toCancel;
    for (auto& t : touchesOf(r)) {
        if (!t->deliverToView_) continue;
        t->deliverToView_ = false;
        toCancel.push_back(t);
    }
    if (toCancel.empty()) return;
    Event e = ev;
    e.allTouches = toCancel;
    std::vector<std::pair<std::shared_ptr<View>, TouchSet>> groups;
    for (auto& t : toCancel) {
        auto v = t->view_.lock();
        if (!v) continue;
        auto it = std::find_if(groups.begin(), groups.end(), [&](auto& g) { return g.first == v; });
        if (it == groups.end()) groups.push_back({v, {t}});
        else it->second.push_back(t);
    }
    for (auto& [v, set] : groups) v->touchesCancelled(set, e);
}

void Window::resolveWaiting() {
    static bool resolving = false;
    if (resolving) return;
    resolving = true;
    bool progress = true;
    while (progress) {
        progress = false;
        auto active = activeRecognizers_;
        for (auto& r : active) {
            if (r->state() != GestureState::Possible || !r->wantsToBegin()) continue;
            GestureState before = r->state();
            tryBegin(r.get());
            if (r->state() != before) progress = true;
        }
    }
    resolving = false;
}

void Window::recognizerChanged(GestureRecognizer* r) {
    auto keep = r->shared_from_this();
    bool active = std::any_of(activeRecognizers_.begin(), activeRecognizers_.end(), [r](auto& a) { return a.get() == r; });
    if (!active) {
        // A recognizer moved outside of a touch sequence we track: apply as asked.
        if (r->wantsToBegin()) r->setStateInternal(r->pendingState());
        return;
    }
    if (r->wantsToBegin()) tryBegin(r);
    resolveWaiting();
    if (touches_.empty()) cleanUpRecognizers();
}

void Window::cleanUpRecognizers() {
    resolveWaiting();
    auto active = activeRecognizers_;
    for (auto& r : active) {
        GestureState s = r->state();
        bool terminal = s == GestureState::Failed || s == GestureState::Cancelled || s == GestureState::Ended;
        bool touching = false;
        for (auto& [id, t] : touches_)
            for (auto& w : t->recognizers_)
                if (w.lock() == r) touching = true;
        // A recognizer whose view went (removed or destroyed) mid-sequence follows no touches.
        if ((terminal && !touching) || !r->view()) {
            r->reset();
            activeRecognizers_.erase(std::remove(activeRecognizers_.begin(), activeRecognizers_.end(), r),
                                     activeRecognizers_.end());
        }
    }
}

}  // namespace platform
