#include "platform/ui/SplitViewController.h"

#include <algorithm>
#include <cstddef>

#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace platform {

bool SplitViewController::isCollapsed() const { return !Screen::main().profile().isPad(); }

void SplitViewController::setViewControllers(std::vector<std::shared_ptr<ViewController>> vcs) {
    // The new panes take the old ones' place among the split view's own subviews, so that what an
    // owner laid under them (a background) stays under them.
    std::size_t place = 0;
    if (isViewLoaded() && !vcs_.empty() && vcs_[0]->isViewLoaded()) {
        const auto& under = view()->subviews();
        if (auto at = std::find(under.begin(), under.end(), vcs_[0]->view()); at != under.end())
            place = static_cast<std::size_t>(at - under.begin());
    }
    for (auto& v : vcs_) {
        if (v->isViewLoaded()) v->view()->removeFromSuperview();
        v->removeFromParentViewController();
    }
    vcs_ = std::move(vcs);
    for (auto& v : vcs_) {
        addChildViewController(v);
        v->didMoveToParentViewController(this);
    }
    collapsedSecondary_ = false;
    if (isViewLoaded()) install(place);
}

void SplitViewController::setPreferredDisplayMode(SplitViewDisplayMode m) {
    mode_ = m;
    if (isViewLoaded()) view()->setNeedsLayout();
}

void SplitViewController::loadView() {
    auto v = View::create(Screen::main().bounds());
    divider_ = View::create();
    divider_->setBackgroundColor(Color::blackColor().withAlpha(0.25));
    v->addSubview(divider_);
    setView(v);
    install();
}

void SplitViewController::install(std::size_t place) {
    if (vcs_.empty()) return;
    auto primary = vcs_[0];
    view()->insertSubview(primary->view(), std::min(place, view()->subviews().size()));
    if (vcs_.size() < 2) return;
    auto secondary = vcs_[1];
    if (isCollapsed()) {
        auto d = delegate();
        bool handled = d && d->splitViewControllerCollapseSecondaryViewControllerOntoPrimaryViewController(*this, *secondary, *primary);
        auto nav = std::dynamic_pointer_cast<NavigationController>(primary);
        if (!handled && nav && !collapsedSecondary_) {
            // The secondary screen (or the top of its own stack) goes on top of the primary stack.
            std::shared_ptr<ViewController> shown = secondary;
            if (auto secNav = std::dynamic_pointer_cast<NavigationController>(secondary)) shown = secNav->topViewController();
            if (shown) {
                if (auto secNav = std::dynamic_pointer_cast<NavigationController>(secondary)) {
                    auto stack = secNav->viewControllers();
                    secNav->setViewControllers({});
                    for (auto& s : stack) nav->pushViewController(s, false);
                } else {
                    secondary->removeFromParentViewController();
                    nav->pushViewController(secondary, false);
                }
            }
            collapsedSecondary_ = true;
        }
        return;
    }
    view()->insertSubviewAbove(secondary->view(), primary->view().get());
    view()->setNeedsLayout();
    view()->layoutIfNeeded();
}

void SplitViewController::showDetailViewController(const std::shared_ptr<ViewController>& vc) {
    if (!vc || vcs_.empty()) return;
    if (isCollapsed()) {
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(vcs_[0])) {
            nav->pushViewController(vc, true);
            return;
        }
    }
    auto list = vcs_;
    if (list.size() < 2) list.push_back(vc);
    else list[1] = vc;
    bool visible = isViewVisible();
    if (visible && vcs_.size() > 1) vcs_[1]->beginAppearanceTransition(false, false);
    auto old = vcs_.size() > 1 ? vcs_[1] : nullptr;
    setViewControllers(list);
    if (visible && old) old->endAppearanceTransition();
    if (visible) {
        vc->beginAppearanceTransition(true, false);
        vc->endAppearanceTransition();
    }
}

void SplitViewController::viewDidLayoutSubviews() {
    Rect b = view()->bounds();
    if (vcs_.empty()) return;
    auto primary = vcs_[0];
    bool collapsed = isCollapsed();
    bool hidePrimary = !collapsed && mode_ == SplitViewDisplayMode::PrimaryHidden;
    if (collapsed || vcs_.size() < 2) {
        primary->view()->setFrame(b);
        primary->view()->setHidden(false);
        divider_->setHidden(true);
        return;
    }
    double w = hidePrimary ? 0 : kPrimaryColumnWidth;
    primary->view()->setHidden(hidePrimary);
    primary->view()->setFrame({0, 0, kPrimaryColumnWidth, b.height()});
    divider_->setHidden(hidePrimary);
    divider_->setFrame({w, 0, 0.5, b.height()});
    view()->bringSubviewToFront(divider_.get());
    vcs_[1]->view()->setFrame({hidePrimary ? 0 : w + 0.5, 0, b.width() - (hidePrimary ? 0 : w + 0.5), b.height()});
}

}  // namespace platform
