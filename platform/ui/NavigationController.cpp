#include "platform/ui/NavigationController.h"

#include <algorithm>
#include <optional>

#include "platform/graphics/Color.h"
#include "platform/graphics/Contrast.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace platform {

void NavigationController::setUp() {
    ViewController::setUp();
    bar_ = NavigationBar::create();
    bar_->setInNavigationController(true);
    std::weak_ptr<NavigationController> weak = sharedAs<NavigationController>();
    bar_->onBack = [weak] {
        if (auto n = weak.lock()) n->popViewController(true);
    };
    edgePan_ = ScreenEdgePanGestureRecognizer::create([weak](GestureRecognizer& g) {
        auto n = weak.lock();
        if (!n || g.state() != GestureState::Ended || n->stack_.size() < 2) return;
        auto& pan = static_cast<PanGestureRecognizer&>(g);
        double width = n->view()->bounds().width();
        if (pan.translationInView(nullptr).x > width / 3 || pan.velocityInView(nullptr).x > 500) n->popViewController(true);
    });
    if (initialRoot_) {
        addChildViewController(initialRoot_);
        stack_.push_back(initialRoot_);
        initialRoot_->didMoveToParentViewController(this);
        initialRoot_.reset();
    }
}

StatusBarStyle NavigationController::preferredStatusBarStyle() const {
    if (bar_->barStyle() == BarStyle::Black) return StatusBarStyle::LightContent;
    // Over a bar of a colour of its own, the clock and battery take whichever of white and black
    // reads better on it, where that is the same in both appearances.
    if (const std::optional<Color> tint = bar_->barTintColor()) {
        auto whiteReads = [](const Color& c) {
            return contrastRatio(Color::whiteColor(), c) >= contrastRatio(Color::blackColor(), c);
        };
        const bool light = whiteReads(tint->resolved(false)), dark = whiteReads(tint->resolved(true));
        if (light && dark) return StatusBarStyle::LightContent;
        if (!light && !dark) return StatusBarStyle::DarkContent;
    }
    return StatusBarStyle::Default;
}

std::shared_ptr<ViewController> NavigationController::childViewControllerForStatusBarStyle() const {
    return barHidden_ ? topViewController() : nullptr;
}

void NavigationController::loadView() {
    auto v = View::create(Screen::main().bounds());
    v->setBackgroundColor(Color::systemBackgroundColor());
    v->addSubview(bar_);
    v->addGestureRecognizer(edgePan_);
    setView(v);
    if (auto top = topViewController()) v->insertSubview(top->view(), 0);
    updateBar();
}

Rect NavigationController::contentFrame() {
    Rect b = view()->bounds();
    double top = barHidden_ ? 0 : view()->safeAreaInsets().top + NavigationBar::kHeight;
    return {0, top, b.width(), std::max(0.0, b.height() - top)};
}

void NavigationController::viewDidLayoutSubviews() {
    double safeTop = view()->safeAreaInsets().top;
    bar_->setFrame({0, safeTop, view()->bounds().width(), NavigationBar::kHeight});
    bar_->setExtendedTop(safeTop);
    bar_->setHidden(barHidden_);
    // The top screen takes the room below the bar, except while a push or a pop slides it in; a
    // turn of the device resizes it within the turn's own animation, so that one is followed.
    if (auto top = topViewController(); top && top->isViewLoaded() && top->view()->superview() == view().get() && !sliding_)
        top->view()->setFrame(contentFrame());
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated) {
    if (hidden == barHidden_) return;
    barHidden_ = hidden;
    if (!isViewLoaded()) return;
    view()->setNeedsLayout();
    if (animated) View::animate(0.2, [&] { view()->layoutIfNeeded(); });
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const {
    auto top = topViewController();
    if (presentedViewController()) return presentedViewController();
    if (top && top->presentedViewController()) return top->presentedViewController();
    return top;
}

void NavigationController::updateBar() {
    if (!bar_) return;
    auto top = topViewController();
    std::optional<std::string> back;
    if (stack_.size() > 1) {
        auto& prev = stack_[stack_.size() - 2];
        if (auto bi = prev->navigationItem().backBarButtonItem()) back = bi->title();
        else back = prev->navigationItem().title().empty() ? std::string("Back") : prev->navigationItem().title();
    }
    bar_->show(top ? &top->navigationItem() : nullptr, back);
}

void NavigationController::transition(const std::shared_ptr<ViewController>& from,
                                      const std::shared_ptr<ViewController>& to, bool animated, bool forward,
                                      std::vector<std::shared_ptr<ViewController>> removed) {
    auto keep = sharedAs<NavigationController>();
    updateBar();
    if (!isViewLoaded()) {
        for (auto& r : removed) r->removeFromParentViewController();
        return;
    }
    bool visible = isViewVisible() || (view()->window() != nullptr);
    animated = animated && View::areAnimationsEnabled() && view()->window();
    if (auto d = delegate(); d && to) d->navigationControllerWillShow(*this, *to, animated);
    if (from == to) {
        for (auto& r : removed) r->removeFromParentViewController();
        return;
    }
    if (to) to->loadViewIfNeeded();
    if (visible && from) from->beginAppearanceTransition(false, animated);
    if (to) {
        auto v = to->view();
        v->setFrame(contentFrame());
        v->setAutoresizingMask(AutoresizingMask::FlexibleSize);
        view()->insertSubviewBelow(v, bar_.get());
        if (visible) to->beginAppearanceTransition(true, animated);
        v->layoutIfNeeded();
    }
    std::weak_ptr<NavigationController> weak = keep;
    auto finish = [weak, from, to, visible, removed, animated](bool) {
        auto self = weak.lock();
        if (from && from != to && from->isViewLoaded() && (!self || self->topViewController() != from)) from->view()->removeFromSuperview();
        if (visible && from) from->endAppearanceTransition();
        for (auto& r : removed) r->removeFromParentViewController();
        if (visible && to) to->endAppearanceTransition();
        if (self) {
            if (auto d = self->delegate(); d && to) d->navigationControllerDidShow(*self, *to, animated);
        }
    };
    if (animated && from && to) {
        Rect f = contentFrame();
        double w = f.width();
        to->view()->setFrame(f.offsetBy(forward ? w : -w / 3, 0));
        sliding_ = true;
        View::animate(kTransitionDuration, 0, AnimationOptions{}, [&] {
            to->view()->setFrame(f);
            from->view()->setFrame(f.offsetBy(forward ? -w / 3 : w, 0));
        }, [weak, finish](bool done) {
            // The room below the bar may have changed while the screen slid in (a turn).
            if (auto self = weak.lock()) {
                self->sliding_ = false;
                if (self->isViewLoaded()) self->view()->setNeedsLayout();
            }
            finish(done);
        });
    } else {
        finish(true);
    }
}

void NavigationController::pushViewController(const std::shared_ptr<ViewController>& vc, bool animated) {
    if (!vc || std::find(stack_.begin(), stack_.end(), vc) != stack_.end()) return;
    auto from = topViewController();
    addChildViewController(vc);
    stack_.push_back(vc);
    vc->didMoveToParentViewController(this);
    transition(from, vc, animated, true, {});
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated) {
    if (stack_.size() < 2) return nullptr;
    auto from = stack_.back();
    stack_.pop_back();
    from->willMoveToParentViewController(nullptr);
    transition(from, topViewController(), animated, false, {from});
    return from;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(const ViewController* target,
                                                                                        bool animated) {
    auto it = std::find_if(stack_.begin(), stack_.end(), [target](auto& v) { return v.get() == target; });
    if (it == stack_.end() || it + 1 == stack_.end()) return {};
    std::vector<std::shared_ptr<ViewController>> removed(it + 1, stack_.end());
    auto from = stack_.back();
    stack_.erase(it + 1, stack_.end());
    for (auto& r : removed) r->willMoveToParentViewController(nullptr);
    transition(from, topViewController(), animated, false, removed);
    return removed;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewController(bool animated) {
    if (stack_.empty()) return {};
    return popToViewController(stack_.front().get(), animated);
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> vcs, bool animated) {
    auto from = topViewController();
    std::vector<std::shared_ptr<ViewController>> removed;
    for (auto& old : stack_)
        if (std::find(vcs.begin(), vcs.end(), old) == vcs.end()) {
            old->willMoveToParentViewController(nullptr);
            removed.push_back(old);
        }
    for (auto& v : vcs)
        if (v->parentViewController() != this) {
            addChildViewController(v);
            v->didMoveToParentViewController(this);
        }
    stack_ = std::move(vcs);
    transition(from, topViewController(), animated, true, removed);
}

}  // namespace platform
