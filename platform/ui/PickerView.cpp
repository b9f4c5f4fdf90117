#include "platform/ui/PickerView.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/Contrast.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/ScrollView.h"

namespace platform {

namespace {

// The part of a picker's bounds its wheels turn in: clear of the window's unsafe bands above and
// below, and of what a clipping view around it (a popover's content, a panel) that does not
// scroll leaves out; the middle band lies at its centre.
Rect wheelArea(const PickerView& picker) {
    const EdgeInsets unsafe = picker.safeAreaInsets();
    const Rect b = picker.bounds();
    double top = b.minY() + std::min(unsafe.top, b.height() / 2);
    double bottom = std::max(top, b.maxY() - std::min(unsafe.bottom, b.height() / 2));
    // A view around it that clips (a popover's content, a panel) and does not scroll may show
    // less of it than its bounds: the wheels turn in what shows.
    for (const View* a = picker.superview(); a; a = a->superview()) {
        if (dynamic_cast<const ScrollView*>(a)) break;
        if (!a->clipsToBounds()) continue;
        const Rect shown = a->convertRect(a->bounds(), &picker);
        top = std::max(top, shown.minY());
        bottom = std::max(top, std::min(bottom, shown.maxY()));
    }
    return {b.x(), top, b.width(), bottom - top};
}

// The least opacity a row's title keeps, so that even the rows furthest from the middle read
// against what lies behind the wheels.
double leastRowAlpha(const PickerView& picker, bool dark) {
    // What the wheels lie on: the first opaque background from here up, else the screen's.
    Color behind = Color::systemBackgroundColor().resolved(dark);
    for (const View* v = &picker; v; v = v->superview())
        if (auto bg = v->backgroundColor(); bg && bg->resolved(dark).alpha() > 0.99) {
            behind = bg->resolved(dark);
            break;
        }
    const Color text = picker.textColor().resolved(dark);
    // A little above the 4.5:1 that small text needs, for the rounding of the pixels it lands on.
    return std::min(1.0, leastAlphaForContrast(text, behind, 4.7) / std::max(0.01, text.alpha()));
}

double middleY(const PickerView& picker) { return wheelArea(picker).midY(); }

}  // namespace

void PickerView::setUp() {
    View::setUp();
    setClipsToBounds(true);
    auto pan = PanGestureRecognizer::create();
    pan->setAxis(PanGestureRecognizer::Axis::Vertical);
    pan->addTarget(sharedAs<PickerView>(), &PickerView::handlePan);
    addGestureRecognizer(pan);
    auto tap = TapGestureRecognizer::create();
    tap->addTarget(sharedAs<PickerView>(), &PickerView::handleTap);
    addGestureRecognizer(tap);
}

int PickerView::numberOfRowsInComponent(int c) const {
    return c >= 0 && c < numberOfComponents() ? wheels_[static_cast<std::size_t>(c)].rows : 0;
}

void PickerView::reloadAllComponents() {
    auto ds = dataSource();
    int n = ds ? std::max(0, ds->numberOfComponentsInPickerView(*this)) : 0;
    wheels_.resize(static_cast<std::size_t>(n));
    for (int c = 0; c < n; ++c) reloadComponent(c);
    setNeedsLayout();
    setNeedsDisplay();
}

void PickerView::reloadComponent(int c) {
    auto ds = dataSource();
    auto dl = delegate();
    if (!ds || c < 0 || c >= numberOfComponents()) return;
    Wheel& w = wheels_[static_cast<std::size_t>(c)];
    w.rows = std::max(0, ds->pickerViewNumberOfRowsInComponent(*this, c));
    w.rowHeight = dl ? dl->pickerViewRowHeightForComponent(*this, c).value_or(32) : 32;
    w.selected = std::clamp(w.selected, 0, std::max(0, w.rows - 1));
    w.offset = w.selected;
    for (auto& v : w.rowViews)
        if (v) v->removeFromSuperview();
    w.rowViews.assign(static_cast<std::size_t>(w.rows), nullptr);
    setNeedsLayout();
    setNeedsDisplay();
}

int PickerView::selectedRowInComponent(int c) const {
    if (c < 0 || c >= numberOfComponents()) return -1;
    const Wheel& w = wheels_[static_cast<std::size_t>(c)];
    return w.rows ? w.selected : -1;
}

Size PickerView::rowSizeForComponent(int c) const {
    if (c < 0 || c >= numberOfComponents()) return {};
    return {rectForComponent(c).width(), wheels_[static_cast<std::size_t>(c)].rowHeight};
}

Rect PickerView::rectForComponent(int c) const {
    auto* self = const_cast<PickerView*>(this);
    auto dl = self->delegate();
    double fixed = 0;
    int flexible = 0;
    std::vector<std::optional<double>> widths;
    for (int i = 0; i < numberOfComponents(); ++i) {
        widths.push_back(dl ? dl->pickerViewWidthForComponent(*self, i) : std::nullopt);
        if (widths.back()) fixed += *widths.back(); else ++flexible;
    }
    double gap = 5, margin = 9;
    double room = bounds().width() - 2 * margin - gap * std::max(0, numberOfComponents() - 1);
    double flex = flexible ? std::max(0.0, room - fixed) / flexible : 0;
    double total = fixed + flex * flexible + gap * std::max(0, numberOfComponents() - 1);
    double x = (bounds().width() - total) / 2;
    for (int i = 0; i < c; ++i) x += widths[static_cast<std::size_t>(i)].value_or(flex) + gap;
    const Rect area = wheelArea(*this);
    return {x, area.minY(), widths[static_cast<std::size_t>(c)].value_or(flex), area.height()};
}

Point PickerView::pointForRow(int row, int c) const {
    Rect r = rectForComponent(c);
    const Wheel& w = wheels_[static_cast<std::size_t>(c)];
    return {r.midX(), middleY(*this) + (row - w.offset) * w.rowHeight};
}

int PickerView::componentAt(Point p) const {
    for (int c = 0; c < numberOfComponents(); ++c)
        if (rectForComponent(c).insetBy(-2.5, 0).contains(p)) return c;
    return -1;
}

void PickerView::settle(int c, double target, bool notify) {
    Wheel& w = wheels_[static_cast<std::size_t>(c)];
    int row = std::clamp(static_cast<int>(std::lround(target)), 0, std::max(0, w.rows - 1));
    bool changed = row != w.selected;
    w.selected = row;
    auto anim = KeyframeAnimation::basic("wheel" + std::to_string(c), w.offset, row, 0.25);
    anim->timing = TimingFunction::forCurve(AnimationCurve::EaseOut);
    std::weak_ptr<PickerView> weak = sharedAs<PickerView>();
    anim->apply = [weak, c](double v) {
        if (auto p = weak.lock(); p && c < p->numberOfComponents()) {
            p->wheels_[static_cast<std::size_t>(c)].offset = v;
            p->setNeedsLayout();
            p->setNeedsDisplay();
        }
    };
    addAnimation(anim, "wheel" + std::to_string(c));
    if (notify && changed)
        if (auto d = delegate()) d->pickerViewDidSelectRowInComponent(*this, row, c);
}

void PickerView::selectRow(int row, int c, bool animated) {
    if (c < 0 || c >= numberOfComponents()) return;
    Wheel& w = wheels_[static_cast<std::size_t>(c)];
    if (w.rows == 0) return;
    row = std::clamp(row, 0, w.rows - 1);
    if (animated && View::areAnimationsEnabled()) {
        settle(c, row, false);
        return;
    }
    removeAnimation("wheel" + std::to_string(c));
    w.selected = row;
    w.offset = row;
    setNeedsLayout();
    setNeedsDisplay();
}

void PickerView::handlePan(PanGestureRecognizer& pan) {
    switch (pan.state()) {
        case GestureState::Began: {
            int c = componentAt(pan.locationInView(this));
            dragging_ = c;
            if (c < 0) return;
            removeAnimation("wheel" + std::to_string(c));
            dragStartOffset_ = wheels_[static_cast<std::size_t>(c)].offset;
            [[fallthrough]];
        }
        case GestureState::Changed: {
            if (dragging_ < 0) return;
            Wheel& w = wheels_[static_cast<std::size_t>(dragging_)];
            double o = dragStartOffset_ - pan.translationInView(this).y / w.rowHeight;
            double maxRow = std::max(0, w.rows - 1);
            if (o < 0) o *= 0.3;
            if (o > maxRow) o = maxRow + (o - maxRow) * 0.3;
            w.offset = o;
            setNeedsLayout();
            setNeedsDisplay();
            break;
        }
        case GestureState::Ended:
        case GestureState::Cancelled: {
            if (dragging_ < 0) return;
            Wheel& w = wheels_[static_cast<std::size_t>(dragging_)];
            // A flick carries on by a quarter of a second's speed.
            double v = -pan.velocityInView(this).y / w.rowHeight;
            settle(dragging_, w.offset + v * 0.25, true);
            dragging_ = -1;
            break;
        }
        default: break;
    }
}

void PickerView::handleTap(TapGestureRecognizer& tap) {
    Point p = tap.locationInView(this);
    int c = componentAt(p);
    if (c < 0) return;
    Wheel& w = wheels_[static_cast<std::size_t>(c)];
    double row = w.offset + (p.y - middleY(*this)) / w.rowHeight;
    settle(c, row, true);
}

bool PickerView::scrollWheel(Point p, double, double dy) {
    const int c = componentAt(p);
    if (c < 0 || dragging_ >= 0) return true;
    wheelRemainder_ += dy;
    const double steps = std::trunc(wheelRemainder_);
    if (steps == 0) return true;
    wheelRemainder_ -= steps;
    const Wheel& w = wheels_[static_cast<std::size_t>(c)];
    settle(c, w.selected - steps, true);
    return true;
}

std::optional<Rect> PickerView::rectForText(const std::string& t) const {
    auto* self = const_cast<PickerView*>(this);
    auto dl = self->delegate();
    if (!dl) return std::nullopt;
    for (int c = 0; c < numberOfComponents(); ++c) {
        const Wheel& w = wheels_[static_cast<std::size_t>(c)];
        const Rect area = wheelArea(*this);
        int first = std::max(0, static_cast<int>(std::floor(w.offset - area.height() / 2 / w.rowHeight)));
        int last = std::min(w.rows - 1, static_cast<int>(std::ceil(w.offset + area.height() / 2 / w.rowHeight)));
        for (int r = first; r <= last; ++r) {
            if (dl->pickerViewTitleForRowForComponent(*self, r, c) != t) continue;
            Point p = pointForRow(r, c);
            Rect col = rectForComponent(c);
            return Rect{col.x(), p.y - w.rowHeight / 2, col.width(), w.rowHeight}.intersection(area);
        }
    }
    return std::nullopt;
}

void PickerView::layoutSubviews() {
    auto dl = delegate();
    if (!dl) return;
    const double least = leastRowAlpha(*this, isDarkAppearance());
    for (int c = 0; c < numberOfComponents(); ++c) {
        Wheel& w = wheels_[static_cast<std::size_t>(c)];
        Rect col = rectForComponent(c);
        int half = static_cast<int>(std::ceil(col.height() / w.rowHeight / 2)) + 1;
        int centre = static_cast<int>(std::lround(w.offset));
        for (int r = 0; r < w.rows; ++r) {
            auto& slot = w.rowViews[static_cast<std::size_t>(r)];
            bool near = std::abs(r - centre) <= half;
            if (!near) {
                if (slot) slot->removeFromSuperview();
                continue;
            }
            if (!slot) slot = dl->pickerViewViewForRowForComponentReusingView(*this, r, c, nullptr);
            if (!slot) continue;
            if (slot->superview() != this) addSubview(slot);
            Point centreOf = pointForRow(r, c);
            slot->setFrame({col.x(), centreOf.y - w.rowHeight / 2, col.width(), w.rowHeight});
            double dist = std::fabs(r - w.offset);
            slot->setAlpha(std::max(least, 1 - dist * 0.3));
        }
    }
}

void PickerView::draw(GraphicsContext& ctx, const Rect&) {
    const Rect area = wheelArea(*this);
    if (area.height() <= 0) return;
    double band = wheels_.empty() ? 32 : wheels_.front().rowHeight;
    ctx.setFillColor(Color::white(0.5, 0.15));
    ctx.fill(Path::roundedRect({8, area.midY() - band / 2, area.width() - 16, band}, 7));
    auto dl = delegate();
    // The rows away from the middle fade and shrink, marking the middle one, but never below
    // what reads against the wheels' background.
    const double least = leastRowAlpha(*this, ctx.isDarkAppearance());
    ctx.saveGState();
    ctx.clipToRect(area);
    for (int c = 0; c < numberOfComponents(); ++c) {
        Wheel& w = wheels_[static_cast<std::size_t>(c)];
        Rect col = rectForComponent(c);
        // At rest a row the wheel's edge would cut is not drawn; turning, it fades as it leaves.
        const bool atRest = dragging_ != c && std::fabs(w.offset - std::round(w.offset)) < 1e-6;
        int first = static_cast<int>(std::floor(w.offset - area.height() / 2 / w.rowHeight)) - 1;
        int last = static_cast<int>(std::ceil(w.offset + area.height() / 2 / w.rowHeight)) + 1;
        for (int r = std::max(0, first); r <= std::min(w.rows - 1, last); ++r) {
            if (w.rowViews[static_cast<std::size_t>(r)]) continue;
            auto title = dl ? dl->pickerViewTitleForRowForComponent(*this, r, c) : std::nullopt;
            if (!title) continue;
            double dist = std::fabs(r - w.offset);
            double y = area.midY() + (r - w.offset) * w.rowHeight;
            TextLayoutOptions o;
            o.width = col.width();
            o.numberOfLines = 1;
            o.alignment = TextAlignment::Center;
            o.lineBreakMode = LineBreakMode::TruncateTail;
            Font f = font_.withSize(font_.pointSize() * std::max(0.7, 1 - dist * 0.08));
            double alpha = std::max(least, 1 - dist * 0.3);
            TextLayout probe(*title, f, textColor_, o, ctx.isDarkAppearance());
            const double h = probe.size().height;
            const double inside = std::min(y + h / 2, area.maxY()) - std::max(y - h / 2, area.minY());
            if (inside < h - 0.5) {
                if (atRest || inside <= 0) continue;
                alpha *= inside / h;
            }
            TextLayout l(*title, f, textColor_.withAlpha(textColor_.alpha() * alpha), o, ctx.isDarkAppearance());
            l.draw(ctx, {col.x(), y - h / 2});
        }
    }
    ctx.restoreGState();
}

}  // namespace platform
