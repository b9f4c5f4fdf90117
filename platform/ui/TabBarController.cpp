#include "platform/ui/TabBarController.h"

#include <algorithm>

#include "platform/graphics/Contrast.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/Screen.h"

namespace platform {

Rect TabBar::rectForItem(int i) const {
    double w = items_.empty() ? 0 : bounds().width() / items_.size();
    return {i * w, 0, w, kHeight};
}

int TabBar::itemAt(Point p) const {
    if (items_.empty() || p.y < 0 || p.y >= bounds().height()) return -1;
    int i = static_cast<int>(p.x / (bounds().width() / items_.size()));
    return i >= 0 && i < static_cast<int>(items_.size()) ? i : -1;
}

void TabBar::draw(GraphicsContext& ctx, const Rect&) {
    Rect b = bounds();
    ctx.setFillColor(barTintColor().value_or(Color::barBackgroundColor()));
    ctx.fillRect(b);
    const TabBarItemAppearance& itemLook = Appearance::tabBarItem();
    ctx.setFillColor(Color::separatorColor());
    ctx.fillRect({0, 0, b.width(), 0.5});
    for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
        const auto& item = items_[static_cast<std::size_t>(i)];
        Rect r = rectForItem(i);
        Color c = i == selected_ ? tintColor() : unselected_;
        auto img = i == selected_ && item.selectedImage ? item.selectedImage : item.image;
        if (img) {
            Size s = img->size();
            double k = std::min(1.0, 28 / std::max(1.0, s.height));
            ctx.drawImage(*img, {r.midX() - s.width * k / 2, r.y() + 5, s.width * k, s.height * k}, c);
        }
        TextLayoutOptions o;
        o.width = r.width() - 4;
        o.numberOfLines = 1;
        o.alignment = TextAlignment::Center;
        o.lineBreakMode = LineBreakMode::TruncateTail;
        const Color titleColor = i == selected_ ? c : itemLook.titleTextColor.value_or(c);
        TextLayout l(item.title, itemLook.titleFont.value_or(Font::systemFont(10)), titleColor, o, ctx.isDarkAppearance());
        l.draw(ctx, {r.x() + 2, img ? r.y() + 35 : r.midY() - l.size().height / 2});
        if (item.badgeValue) {
            Size s = measureText(*item.badgeValue, Font::systemFont(13));
            Rect badge{r.midX() + 6, r.y() + 2, std::max(18.0, s.width + 10), 18};
            // The badge's red, deep enough for its white count to read.
            ctx.setFillColor(withContrast(Color::rgb(255, 59, 48), Color::whiteColor(), 4.6));
            ctx.fill(Path::roundedRect(badge, 9));
            drawText(ctx, *item.badgeValue, badge.offsetBy(0, 0.5), Font::systemFont(13), Color::whiteColor(),
                     TextAlignment::Center, LineBreakMode::Clip);
        }
    }
}

void TabBar::touchesEnded(const TouchSet& touches, const Event&) {
    if (touches.empty()) return;
    int i = itemAt(touches.front()->locationInView(this));
    if (i >= 0 && onSelect) onSelect(i);
}

void TabBarController::setUp() {
    ViewController::setUp();
    bar_ = TabBar::create();
    std::weak_ptr<TabBarController> weak = sharedAs<TabBarController>();
    bar_->onSelect = [weak](int i) {
        if (auto t = weak.lock()) t->userSelected(i);
    };
}

void TabBarController::loadView() {
    auto v = View::create(Screen::main().bounds());
    v->addSubview(bar_);
    setView(v);
    if (auto s = selectedViewController()) v->insertSubview(s->view(), 0);
}

Rect TabBarController::contentFrame() {
    Rect b = view()->bounds();
    double barH = TabBar::kHeight + view()->safeAreaInsets().bottom;
    return {0, 0, b.width(), std::max(0.0, b.height() - barH)};
}

void TabBarController::viewDidLayoutSubviews() {
    Rect b = view()->bounds();
    double barH = TabBar::kHeight + view()->safeAreaInsets().bottom;
    bar_->setFrame({0, b.height() - barH, b.width(), barH});
    view()->bringSubviewToFront(bar_.get());
    if (auto s = selectedViewController(); s && s->isViewLoaded() && s->view()->superview() == view().get())
        s->view()->setFrame(contentFrame());
}

void TabBarController::setViewControllers(std::vector<std::shared_ptr<ViewController>> vcs) {
    auto old = selectedViewController();
    bool visible = isViewVisible();
    if (old && old->isViewLoaded() && old->view()->superview()) {
        if (visible) old->beginAppearanceTransition(false, false);
        old->view()->removeFromSuperview();
        if (visible) old->endAppearanceTransition();
    }
    for (auto& t : tabs_) t->removeFromParentViewController();
    tabs_ = std::move(vcs);
    std::vector<TabBarItem> items;
    for (auto& t : tabs_) {
        addChildViewController(t);
        t->didMoveToParentViewController(this);
        TabBarItem item = t->tabBarItem();
        if (item.title.empty()) item.title = t->title();
        items.push_back(item);
    }
    bar_->setItems(items);
    selected_ = tabs_.empty() ? 0 : std::clamp(selected_, 0, static_cast<int>(tabs_.size()) - 1);
    bar_->setSelectedIndex(selected_);
    if (isViewLoaded()) show(-1, selected_);
}

std::shared_ptr<ViewController> TabBarController::selectedViewController() const {
    return selected_ >= 0 && selected_ < static_cast<int>(tabs_.size()) ? tabs_[static_cast<std::size_t>(selected_)]
                                                                        : nullptr;
}

void TabBarController::show(int from, int to) {
    bool visible = isViewVisible();
    std::shared_ptr<ViewController> a = from >= 0 && from < static_cast<int>(tabs_.size()) ? tabs_[static_cast<std::size_t>(from)] : nullptr;
    std::shared_ptr<ViewController> b = to >= 0 && to < static_cast<int>(tabs_.size()) ? tabs_[static_cast<std::size_t>(to)] : nullptr;
    if (b) b->loadViewIfNeeded();
    if (a && visible) a->beginAppearanceTransition(false, false);
    if (b) {
        b->view()->setFrame(contentFrame());
        b->view()->setAutoresizingMask(AutoresizingMask::FlexibleSize);
        view()->insertSubviewBelow(b->view(), bar_.get());
        if (visible) b->beginAppearanceTransition(true, false);
    }
    if (a && a->isViewLoaded()) a->view()->removeFromSuperview();
    if (a && visible) a->endAppearanceTransition();
    if (b && visible) b->endAppearanceTransition();
}

void TabBarController::setSelectedIndex(int index) {
    if (index < 0 || index >= static_cast<int>(tabs_.size()) || index == selected_) return;
    int from = selected_;
    selected_ = index;
    bar_->setSelectedIndex(index);
    if (isViewLoaded()) show(from, index);
}

void TabBarController::userSelected(int index) {
    if (index < 0 || index >= static_cast<int>(tabs_.size())) return;
    auto vc = tabs_[static_cast<std::size_t>(index)];
    auto d = delegate();
    if (d && !d->tabBarControllerShouldSelectViewController(*this, *vc)) return;
    setSelectedIndex(index);
    if (d) d->tabBarControllerDidSelectViewController(*this, *vc);
}

}  // namespace platform
