#include "platform/ui/Toolbar.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/NavigationBar.h"

namespace platform {

void Toolbar::setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool) {
    for (auto& i : items_) i->onChange = nullptr;
    items_ = std::move(items);
    rebuild();
}

void Toolbar::rebuild() {
    for (auto& v : views_)
        if (v) v->removeFromSuperview();
    views_.clear();
    std::weak_ptr<Toolbar> weak = sharedAs<Toolbar>();
    for (auto& i : items_) {
        i->onChange = [weak] {
            if (auto t = weak.lock()) t->rebuild();
        };
        if (i->isSpace()) {
            views_.push_back(nullptr);
            continue;
        }
        auto v = makeBarItemView(i, Appearance::barButtonItemTintColor(false, tintColor()),
                                 Appearance::barButtonItemTitleTextColor(false));
        addSubview(v);
        views_.push_back(v);
    }
    setNeedsLayout();
}

std::shared_ptr<View> Toolbar::viewForItem(const BarButtonItem* item) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == item) return views_[i];
    return nullptr;
}

void Toolbar::layoutSubviews() {
    Rect b = bounds();
    double used = 0;
    int flexible = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        auto& it = items_[i];
        if (it->systemItem() == BarButtonSystemItem::FlexibleSpace) ++flexible;
        else if (it->systemItem() == BarButtonSystemItem::FixedSpace) used += it->width();
        else used += views_[i]->frame().width();
    }
    double margin = 8;
    // The items keep clear of the notch and the rounded corners of a phone turned on its side.
    const EdgeInsets safe = safeAreaInsets();
    double free = std::max(0.0, b.width() - 2 * margin - safe.left - safe.right - used);
    double flex = flexible ? free / flexible : 0;
    // Without flexible spaces the items spread evenly.
    double gap = flexible || items_.size() < 2 ? 0 : free / (items_.size() - 1);
    double x = safe.left + margin;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        auto& it = items_[i];
        if (it->systemItem() == BarButtonSystemItem::FlexibleSpace) { x += flex; continue; }
        if (it->systemItem() == BarButtonSystemItem::FixedSpace) { x += it->width() + gap; continue; }
        auto& v = views_[i];
        double w = v->frame().width(), h = std::min(v->frame().height(), b.height());
        v->setFrame({x, (b.height() - h) / 2, w, h});
        x += w + gap;
    }
}

void Toolbar::draw(GraphicsContext& ctx, const Rect&) {
    ctx.setFillColor(barTintColor().value_or(Color::barBackgroundColor()));
    ctx.fillRect(bounds());
    ctx.setFillColor(Color::separatorColor());
    ctx.fillRect({0, 0, bounds().width(), 0.5});
}

}  // namespace platform
