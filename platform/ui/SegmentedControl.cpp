#include "platform/ui/SegmentedControl.h"

#include "platform/ui/Appearance.h"

#include <algorithm>
#include <vector>

#include "platform/graphics/Contrast.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/TextLayout.h"

namespace platform {

std::shared_ptr<SegmentedControl> SegmentedControl::create(std::vector<std::string> titles, Rect frame) {
    auto c = makeShared<SegmentedControl>(frame);
    for (auto& t : titles) c->segments_.push_back({t, nullptr, true});
    if (frame.isEmpty()) c->sizeToFit();
    return c;
}

void SegmentedControl::setSelectedSegmentIndex(int i) {
    selected_ = i >= 0 && i < numberOfSegments() ? i : kNoSegment;
    setNeedsDisplay();
}

void SegmentedControl::insertSegment(const std::string& title, int index) {
    index = std::clamp(index, 0, numberOfSegments());
    segments_.insert(segments_.begin() + index, {title, nullptr, true});
    if (selected_ >= index) ++selected_;
    setNeedsDisplay();
}

void SegmentedControl::insertSegment(std::shared_ptr<Image> image, int index) {
    insertSegment(std::string(), index);
    segments_[static_cast<std::size_t>(std::clamp(index, 0, numberOfSegments() - 1))].image = std::move(image);
}

void SegmentedControl::removeSegment(int index) {
    if (index < 0 || index >= numberOfSegments()) return;
    segments_.erase(segments_.begin() + index);
    if (selected_ == index) selected_ = kNoSegment;
    else if (selected_ > index) --selected_;
    setNeedsDisplay();
}

void SegmentedControl::removeAllSegments() {
    segments_.clear();
    selected_ = kNoSegment;
    setNeedsDisplay();
}

std::string SegmentedControl::titleForSegment(int i) const {
    return i >= 0 && i < numberOfSegments() ? segments_[static_cast<std::size_t>(i)].title : std::string();
}

void SegmentedControl::setTitle(const std::string& t, int i) {
    if (i < 0 || i >= numberOfSegments()) return;
    segments_[static_cast<std::size_t>(i)].title = t;
    setNeedsDisplay();
}

void SegmentedControl::setImage(std::shared_ptr<Image> img, int i) {
    if (i < 0 || i >= numberOfSegments()) return;
    segments_[static_cast<std::size_t>(i)].image = std::move(img);
    setNeedsDisplay();
}

bool SegmentedControl::isEnabledForSegment(int i) const {
    return i >= 0 && i < numberOfSegments() && segments_[static_cast<std::size_t>(i)].enabled;
}

void SegmentedControl::setEnabled(bool e, int i) {
    if (i < 0 || i >= numberOfSegments()) return;
    segments_[static_cast<std::size_t>(i)].enabled = e;
    setNeedsDisplay();
}

Rect SegmentedControl::rectForSegment(int i) const {
    const int n = numberOfSegments();
    if (n == 0 || i < 0 || i >= n) return {};
    const double share = bounds().width() / n;
    // Equal segments, unless a title would not fit its share while all fit side by side: then
    // each segment is as wide as its title asks and the room left is shared out equally.
    std::vector<double> wanted;
    double total = 0;
    bool allFit = true;
    for (const auto& s : segments_) {
        const double w = (s.image ? s.image->size().width : measureText(s.title, font_).width) + 8 + 8;
        wanted.push_back(w);
        total += w;
        allFit = allFit && w <= share;
    }
    if (allFit || total > bounds().width()) return {i * share, 0, share, bounds().height()};
    const double extra = (bounds().width() - total) / n;
    double x = 0;
    for (int k = 0; k < i; ++k) x += wanted[static_cast<std::size_t>(k)] + extra;
    return {x, 0, wanted[static_cast<std::size_t>(i)] + extra, bounds().height()};
}

int SegmentedControl::segmentAt(Point p) const {
    if (!bounds().contains(p) || segments_.empty()) return kNoSegment;
    for (int i = 0; i < numberOfSegments(); ++i)
        if (p.x < rectForSegment(i).maxX()) return i;
    return numberOfSegments() - 1;
}

std::optional<Rect> SegmentedControl::rectForText(const std::string& t) const {
    for (int i = 0; i < numberOfSegments(); ++i)
        if (segments_[static_cast<std::size_t>(i)].title == t) return rectForSegment(i);
    return std::nullopt;
}

Size SegmentedControl::sizeThatFits(Size) const {
    double w = 0;
    for (auto& s : segments_) w = std::max(w, measureText(s.title, font_).width + 24);
    return {w * segments_.size(), 32};
}

void SegmentedControl::touchesEnded(const TouchSet& touches, const Event& event) {
    if (!isEnabled() || touches.empty()) return;
    int i = segmentAt(touches.front()->locationInView(this));
    Control::touchesEnded(touches, event);
    if (i == kNoSegment || !isEnabledForSegment(i)) return;
    if (i != selected_ || momentary_) {
        selected_ = momentary_ ? kNoSegment : i;
        if (momentary_) selected_ = i;
        setNeedsDisplay();
        sendActionsForControlEvents(ControlEvents::ValueChanged);
        if (momentary_) selected_ = kNoSegment;
    }
}

void SegmentedControl::draw(GraphicsContext& ctx, const Rect&) {
    Rect b = bounds().insetBy(0.5, 0.5);
    Color tint = tintColor();
    const SegmentedControlAppearance& look = Appearance::segmentedControl();
    Path outline = Path::roundedRect(b, 6);
    // With an appearance background the control is a filled pill; else a tinted outline.
    if (look.backgroundColor) {
        ctx.setFillColor(*look.backgroundColor);
        ctx.fill(outline);
    } else {
        ctx.setStrokeColor(tint);
        ctx.setLineWidth(1);
        ctx.stroke(outline);
    }
    const Color divider = look.backgroundColor ? Color::white(1, 0.2) : tint;
    const bool dark = ctx.isDarkAppearance();
    const Color selectedTitle = look.selectedTitleTextColor.value_or(Color::whiteColor()).resolved(dark);
    // The selected segment's fill, made as much deeper (or lighter) as it takes for its title to read.
    const Color selectedFill = withContrast(selectedTint_.value_or(look.selectedSegmentTintColor.value_or(tint)).resolved(dark),
                                            selectedTitle.withAlpha(1), font_.pointSize() >= 18 ? 3.1 : 4.6);
    for (int i = 0; i < numberOfSegments(); ++i) {
        Rect r = rectForSegment(i);
        const auto& s = segments_[static_cast<std::size_t>(i)];
        bool sel = i == selected_;
        if (sel) {
            ctx.saveGState();
            ctx.clipToPath(outline);
            ctx.setFillColor(selectedFill);
            ctx.fillRect(r);
            ctx.restoreGState();
        }
        if (i > 0 && !sel && i - 1 != selected_) {
            ctx.setFillColor(divider);
            ctx.fillRect({r.x() - 0.5, look.backgroundColor ? 6.0 : 0.0, 1,
                          bounds().height() - (look.backgroundColor ? 12.0 : 0.0)});
        }
        Color fg = sel ? selectedTitle : look.titleTextColor.value_or(tint);
        if (!s.enabled || !isEnabled()) fg = fg.withAlpha(0.4);
        if (s.image) {
            Size is = s.image->size();
            ctx.drawImage(*s.image, {r.midX() - is.width / 2, r.midY() - is.height / 2, is.width, is.height}, fg);
        } else {
            TextLayoutOptions o;
            o.width = r.width() - 8;
            o.numberOfLines = 1;
            o.alignment = TextAlignment::Center;
            o.lineBreakMode = LineBreakMode::TruncateTail;
            TextLayout l(s.title, font_, fg, o, ctx.isDarkAppearance());
            l.draw(ctx, {r.x() + 4, r.midY() - l.size().height / 2});
        }
    }
}

}  // namespace platform
