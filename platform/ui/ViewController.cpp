#include "platform/ui/ViewController.h"

#include <algorithm>

#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/MainClock.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverBackgroundView.h"
#include "platform/ui/PopoverPresentationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {

// Holds a presented controller's view above everything else: dims what is behind, and for a
// popover draws the rounded box with its arrow and dismisses on a touch outside it.
class PresentationContainer : public View {
public:
    PresentationContainer(Rect frame, ModalPresentationStyle style, std::weak_ptr<ViewController> vc)
        : View(frame), style_(style), vc_(std::move(vc)) {}

    void layoutSubviews() override {
        auto vc = vc_.lock();
        if (!vc || !vc->isViewLoaded()) return;
        auto v = vc->view();
        Rect b = bounds();
        bool pad = Screen::main().profile().isPad();
        switch (style_) {
            case ModalPresentationStyle::Popover: {
                auto* p = vc->popoverPresentationController();
                Size content = vc->preferredContentSize();
                if (content.width <= 0 || content.height <= 0) content = {320, 480};
                if (p->backgroundViewFactory()) {
                    if (!background_) {
                        background_ = p->backgroundViewFactory()();
                        if (background_) insertSubviewBelow(background_, v.get());
                    }
                }
                // The popover keeps clear of the status bar, the notch and the home indicator, and
                // grows by what its background draws round the content, so the content gets the
                // size it asks for.
                const Rect area = b.inset(safeAreaInsets());
                if (background_)
                    box_ = p->layout(area, content, background_->arrowHeightOfBackground(),
                                     background_->contentInsetsOfBackground());
                else
                    box_ = p->layout(area, content);
                Rect inner = box_;
                if (background_) {
                    // The application's background fills the frame and draws the arrow itself.
                    background_->setFrame(box_);
                    const unsigned dir = static_cast<unsigned>(p->arrowDirection());
                    background_->setArrowDirection(dir);
                    const Point tip = p->arrowTip();
                    const bool vertical = dir == static_cast<unsigned>(PopoverArrowDirection::Up) ||
                                          dir == static_cast<unsigned>(PopoverArrowDirection::Down);
                    background_->setArrowOffset(vertical ? tip.x - box_.midX() : tip.y - box_.midY());
                    background_->layoutIfNeeded();
                    const double h = background_->arrowHeightOfBackground();
                    switch (p->arrowDirection()) {
                        case PopoverArrowDirection::Up: inner = {box_.x(), box_.y() + h, box_.width(), box_.height() - h}; break;
                        case PopoverArrowDirection::Down: inner = {box_.x(), box_.y(), box_.width(), box_.height() - h}; break;
                        case PopoverArrowDirection::Left: inner = {box_.x() + h, box_.y(), box_.width() - h, box_.height()}; break;
                        default: inner = {box_.x(), box_.y(), box_.width() - h, box_.height()}; break;
                    }
                    v->setFrame(inner.inset(background_->contentInsetsOfBackground()));
                    v->setClipsToBounds(true);
                    break;
                }
                double ah = PopoverPresentationController::kArrowHeight;
                switch (p->arrowDirection()) {
                    case PopoverArrowDirection::Up: inner = {box_.x(), box_.y() + ah, box_.width(), box_.height() - ah}; break;
                    case PopoverArrowDirection::Down: inner = {box_.x(), box_.y(), box_.width(), box_.height() - ah}; break;
                    case PopoverArrowDirection::Left: inner = {box_.x() + ah, box_.y(), box_.width() - ah, box_.height()}; break;
                    default: inner = {box_.x(), box_.y(), box_.width() - ah, box_.height()}; break;
                }
                v->setFrame(inner);
                v->setCornerRadius(13);
                v->setClipsToBounds(true);
                break;
            }
            case ModalPresentationStyle::PageSheet:
            case ModalPresentationStyle::FormSheet:
                if (pad) {
                    Size s = vc->preferredContentSize();
                    if (s.width <= 0 || s.height <= 0) s = {540, 620};
                    s.width = std::min(s.width, b.width() - 40);
                    s.height = std::min(s.height, b.height() - 40);
                    v->setFrame({(b.width() - s.width) / 2, (b.height() - s.height) / 2, s.width, s.height});
                    v->setCornerRadius(10);
                    v->setClipsToBounds(true);
                    break;
                }
                v->setFrame(b);
                break;
            default: v->setFrame(b); break;
        }
    }

    void draw(GraphicsContext& ctx, const Rect&) override {
        bool pad = Screen::main().profile().isPad();
        if (style_ == ModalPresentationStyle::Popover) {
            auto vc = vc_.lock();
            if (!vc || background_) return;
            auto* p = vc->popoverPresentationController();
            Color bg = p->backgroundColor().value_or(Color::whiteColor());
            ctx.setFillColor(bg);
            ctx.setShadow({0, 2}, 12, Color::blackColor().withAlpha(0.3));
            Rect inner = vc->view()->frame();
            ctx.fill(Path::roundedRect(inner, 13));
            Point t = p->arrowTip();
            double ah = PopoverPresentationController::kArrowHeight;
            Path arrow;
            switch (p->arrowDirection()) {
                case PopoverArrowDirection::Up:
                    arrow.moveTo(t); arrow.lineTo({t.x + ah, t.y + ah + 1}); arrow.lineTo({t.x - ah, t.y + ah + 1}); break;
                case PopoverArrowDirection::Down:
                    arrow.moveTo(t); arrow.lineTo({t.x - ah, t.y - ah - 1}); arrow.lineTo({t.x + ah, t.y - ah - 1}); break;
                case PopoverArrowDirection::Left:
                    arrow.moveTo(t); arrow.lineTo({t.x + ah + 1, t.y - ah}); arrow.lineTo({t.x + ah + 1, t.y + ah}); break;
                default:
                    arrow.moveTo(t); arrow.lineTo({t.x - ah - 1, t.y + ah}); arrow.lineTo({t.x - ah - 1, t.y - ah}); break;
            }
            arrow.close();
            ctx.clearShadow();
            ctx.fill(arrow);
        } else if (pad && (style_ == ModalPresentationStyle::FormSheet || style_ == ModalPresentationStyle::PageSheet)) {
            ctx.setFillColor(Color::blackColor().withAlpha(0.4));
            ctx.fillRect(bounds());
        }
    }

    std::shared_ptr<View> hitTest(Point p, const Event* e) override {
        auto hit = View::hitTest(p, e);
        if (style_ != ModalPresentationStyle::Popover || hit.get() != this) return hit;
        // Outside the popover: passthrough views take the touch, anything else dismisses.
        auto vc = vc_.lock();
        if (vc) {
            for (auto& w : vc->popoverPresentationController()->passthroughViews()) {
                auto v = w.lock();
                if (!v || !v->window()) continue;
                Point q = v->convertPointFrom(p, this);
                if (auto h = v->hitTest(q, e)) return h;
            }
        }
        return hit;
    }

    void touchesEnded(const TouchSet& touches, const Event&) override {
        if (style_ != ModalPresentationStyle::Popover) return;
        if (auto vc = vc_.lock()) vc->dismissPopoverByTapOutside();
    }

    // Sheets go away when swiped down (unless modal in presentation).
    void addSwipeToDismiss() {
        if (style_ != ModalPresentationStyle::PageSheet && style_ != ModalPresentationStyle::FormSheet) return;
        auto swipe = SwipeGestureRecognizer::create();
        swipe->setDirection(SwipeDirection::Down);
        std::weak_ptr<ViewController> weak = vc_;
        swipe->addTarget([weak](GestureRecognizer&) {
            if (auto vc = weak.lock()) vc->dismissInteractively();
        });
        addGestureRecognizer(swipe);
    }
    void touchesBegan(const TouchSet&, const Event&) override {}
    void touchesMoved(const TouchSet&, const Event&) override {}
    void touchesCancelled(const TouchSet&, const Event&) override {}

private:
    std::shared_ptr<PopoverBackgroundView> background_;
    ModalPresentationStyle style_;
    std::weak_ptr<ViewController> vc_;
    Rect box_;
};

}  // namespace

ViewController::~ViewController() {
    for (auto& c : children_) c->parent_ = nullptr;
}

std::shared_ptr<View> ViewController::view() {
    if (!view_) {
        auto keep = shared_from_this();
        loadView();
        if (!view_) view_ = View::create(Screen::main().bounds());
        view_->setViewControllerInternal(sharedAs<ViewController>());
        viewDidLoad();
    }
    return view_;
}

void ViewController::setView(std::shared_ptr<View> v) {
    if (view_ && view_ != v) view_->setViewControllerInternal(nullptr);
    view_ = std::move(v);
    if (view_) view_->setViewControllerInternal(sharedAs<ViewController>());
}

void ViewController::loadView() { setView(View::create(Screen::main().bounds())); }

void ViewController::unloadView() {
    if (!view_) return;
    view_->removeFromSuperview();
    view_->setViewControllerInternal(nullptr);
    view_.reset();
}

void ViewController::viewWillTransitionToSize(Size size, TransitionCoordinator& coordinator) {
    for (auto& c : children_) c->viewWillTransitionToSize(size, coordinator);
}

void ViewController::setTitle(std::string t) {
    title_ = std::move(t);
    navigationItem_.setTitle(title_);
}

void ViewController::setOverrideUserInterfaceStyle(UserInterfaceStyle s) {
    overrideStyle_ = s;
    if (view_) view_->setNeedsDisplay();
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    lastAnimated_ = animated;
    if (appearing) {
        if (appearance_ == Appearance::Appeared || appearance_ == Appearance::Appearing) return;
        appearance_ = Appearance::Appearing;
        if (view_) view_->layoutIfNeeded();
        viewWillAppear(animated);
    } else {
        if (appearance_ == Appearance::Disappeared || appearance_ == Appearance::Disappearing) return;
        appearance_ = Appearance::Disappearing;
        viewWillDisappear(animated);
    }
    auto kids = children_;
    for (auto& c : kids)
        if (c->isViewLoaded() && view_ && c->view_->isDescendantOf(view_.get()) && forwardsAppearanceTo(*c))
            c->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition() {
    auto keep = shared_from_this();
    if (appearance_ == Appearance::Appearing) {
        appearance_ = Appearance::Appeared;
        viewDidAppear(lastAnimated_);
    } else if (appearance_ == Appearance::Disappearing) {
        appearance_ = Appearance::Disappeared;
        viewDidDisappear(lastAnimated_);
    } else {
        return;
    }
    auto kids = children_;
    for (auto& c : kids) c->endAppearanceTransition();
}

void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child) {
    if (!child || child.get() == this) return;
    if (child->parent_ == this) return;
    if (child->parent_) child->removeFromParentViewController();
    child->willMoveToParentViewController(this);
    child->parent_ = this;
    children_.push_back(child);
}

void ViewController::removeFromParentViewController() {
    ViewController* p = parent_;
    if (!p) return;
    auto keep = sharedAs<ViewController>();
    auto& c = p->children_;
    c.erase(std::remove(c.begin(), c.end(), keep), c.end());
    parent_ = nullptr;
    didMoveToParentViewController(nullptr);
}

NavigationController* ViewController::navigationController() const {
    for (ViewController* p = parent_; p; p = p->parent_)
        if (auto* n = dynamic_cast<NavigationController*>(p)) return n;
    if (auto* self = dynamic_cast<const NavigationController*>(this)) return const_cast<NavigationController*>(self);
    return nullptr;
}

TabBarController* ViewController::tabBarController() const {
    for (ViewController* p = parent_; p; p = p->parent_)
        if (auto* t = dynamic_cast<TabBarController*>(p)) return t;
    return nullptr;
}

PopoverPresentationController* ViewController::popoverPresentationController() {
    if (!popover_) popover_ = std::make_shared<PopoverPresentationController>(this);
    return popover_.get();
}

ModalPresentationStyle ViewController::effectivePresentationStyle() const {
    bool pad = Screen::main().profile().isPad();
    ModalPresentationStyle s = presentationStyle_;
    if (s == ModalPresentationStyle::Automatic || s == ModalPresentationStyle::None)
        s = pad ? ModalPresentationStyle::PageSheet : ModalPresentationStyle::FullScreen;
    if (s == ModalPresentationStyle::Popover && !pad) {
        auto* self = const_cast<ViewController*>(this);
        auto d = self->popoverPresentationController()->delegate();
        std::optional<ModalPresentationStyle> adapted =
            d ? d->adaptivePresentationStyle(*self->popoverPresentationController()) : std::nullopt;
        if (!adapted) s = ModalPresentationStyle::FullScreen;
        else if (*adapted != ModalPresentationStyle::None) s = *adapted;
    }
    return s;
}

Window* ViewController::window() const { return view_ ? view_->window() : nullptr; }

Window* ViewController::responderWindow() const { return window(); }

Responder* ViewController::nextResponder() const {
    if (view_ && view_->superview()) return view_->superview();
    if (presenting_) return presenting_;
    return nullptr;
}

void ViewController::presentViewController(const std::shared_ptr<ViewController>& vc, bool animated,
                                           std::function<void()> completion) {
    if (!vc) return;
    ViewController* presenter = this;
    while (presenter->parent_ && !presenter->presented_) presenter = presenter->parent_;
    Window* w = presenter->window();
    if (!w) w = window();
    if (!w || presenter->presented_ || vc->presenting_) return;
    auto keep = shared_from_this();
    ModalPresentationStyle style = vc->effectivePresentationStyle();
    if (style == ModalPresentationStyle::Popover) {
        if (auto d = vc->popoverPresentationController()->delegate())
            d->prepareForPopoverPresentation(*vc->popoverPresentationController());
    }
    vc->presenting_ = presenter;
    presenter->presented_ = vc;
    auto container = std::make_shared<PresentationContainer>(w->bounds(), style, vc);
    container->addSwipeToDismiss();
    container->setAutoresizingMask(AutoresizingMask::FlexibleSize);
    auto v = vc->view();
    v->setFrame(w->bounds());
    container->addSubview(v);
    vc->container_ = container;
    w->pushPresentedInternal(vc);
    bool covers = style == ModalPresentationStyle::FullScreen;
    vc->beingPresented_ = true;
    vc->beginAppearanceTransition(true, animated);
    if (covers) presenter->beginAppearanceTransition(false, animated);
    w->addSubview(container);
    w->layoutIfNeeded();
    std::weak_ptr<ViewController> weakVc = vc;
    std::weak_ptr<ViewController> weakPresenter = presenter->sharedAs<ViewController>();
    auto finish = [weakVc, weakPresenter, covers, completion](bool) {
        auto p = weakPresenter.lock();
        if (auto v2 = weakVc.lock()) {
            v2->beingPresented_ = false;
            v2->endAppearanceTransition();
        }
        if (covers && p) p->endAppearanceTransition();
        if (completion) completion();
    };
    if (animated && View::areAnimationsEnabled()) {
        bool fade = style == ModalPresentationStyle::Popover || style == ModalPresentationStyle::OverFullScreen ||
                    vc->modalTransitionStyle() == ModalTransitionStyle::CrossDissolve;
        if (fade) {
            container->setAlpha(0);
            View::animate(0.25, [&] { container->setAlpha(1); }, finish);
        } else {
            Rect f = v->frame();
            v->setFrame(f.offsetBy(0, w->bounds().height()));
            View::animate(0.3, [&] { v->setFrame(f); }, finish);
        }
    } else {
        finish(true);
    }
}

bool ViewController::dismissPopoverByTapOutside() {
    if (!presenting_ || effectivePresentationStyle() != ModalPresentationStyle::Popover) return false;
    auto keep = sharedAs<ViewController>();
    auto* p = popoverPresentationController();
    auto d = p->delegate();
    if (d && !d->popoverPresentationControllerShouldDismissPopover(*p)) return false;
    if (!dismissInteractively()) return false;
    if (d) d->popoverPresentationControllerDidDismissPopover(*p);
    return true;
}

bool ViewController::dismissInteractively() {
    if (!presenting_ || modalInPresentation_) return false;
    auto keep = sharedAs<ViewController>();
    auto d = presentationControllerDelegate();
    if (d && !d->presentationControllerShouldDismiss(*this)) return false;
    if (d) d->presentationControllerWillDismiss(*this);
    std::weak_ptr<ViewController> weak = keep;
    dismissViewController(true, [weak] {
        auto self = weak.lock();
        if (!self) return;
        if (auto dd = self->presentationControllerDelegate()) dd->presentationControllerDidDismiss(*self);
    });
    return true;
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion) {
    ViewController* p = this;
    while (p && !p->presented_ && !p->presenting_) p = p->parent_;
    if (!p) {
        if (completion) main_clock::post(completion);
        return;
    }
    if (!p->presented_) p = p->presenting_;
    auto vc = p->presented_;
    if (!vc) return;
    auto keep = p->sharedAs<ViewController>();
    // Whatever the dismissed screen presents goes with it.
    if (vc->presented_) vc->dismissViewController(false);
    Window* w = vc->window();
    ModalPresentationStyle style = vc->effectivePresentationStyle();
    bool covers = style == ModalPresentationStyle::FullScreen;
    vc->beingDismissed_ = true;
    vc->beginAppearanceTransition(false, animated);
    if (covers) p->beginAppearanceTransition(true, animated);
    p->presented_ = nullptr;
    vc->presenting_ = nullptr;
    if (w) w->removePresentedInternal(vc.get());
    auto container = vc->container_.lock();
    std::weak_ptr<ViewController> weakP = keep;
    auto finish = [vc, weakP, covers, container, completion](bool) {
        if (container) container->removeFromSuperview();
        if (vc->view_ && vc->view_->superview() == container.get()) vc->view_->removeFromSuperview();
        vc->beingDismissed_ = false;
        vc->endAppearanceTransition();
        if (auto pp = weakP.lock(); pp && covers) pp->endAppearanceTransition();
        if (completion) completion();
    };
    if (animated && View::areAnimationsEnabled() && container && w) {
        container->setUserInteractionEnabled(false);
        bool fade = style != ModalPresentationStyle::FullScreen && style != ModalPresentationStyle::PageSheet &&
                    style != ModalPresentationStyle::FormSheet;
        if (fade || vc->modalTransitionStyle() == ModalTransitionStyle::CrossDissolve) {
            View::animate(0.25, [&] { container->setAlpha(0); }, finish);
        } else {
            auto v = vc->view();
            Rect f = v->frame();
            View::animate(0.3, [&] { v->setFrame(f.offsetBy(0, w->bounds().height())); }, finish);
        }
    } else {
        finish(true);
    }
}

}  // namespace platform
