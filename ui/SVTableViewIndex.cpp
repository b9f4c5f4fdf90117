#include "ui/SVTableViewIndex.h"

#include "core/geo/ColorConstants.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/TextLayout.h"
#include "ui/UIColor.h"

namespace skyvela {

using platform::Rect;

std::shared_ptr<SVTableViewIndex> SVTableViewIndex::create(Rect frame, std::vector<std::string> tableIndexes) {
    return platform::makeShared<SVTableViewIndex>(frame, std::move(tableIndexes));
}

void SVTableViewIndex::setUp() {
    platform::View::setUp();
    setOpaque(false);
    setAlpha(0.7);
    setClipsToBounds(true);
    highlighted_ = false;
    for (std::size_t i = 0; i < tableIndexes_.size(); ++i) {
        auto label = platform::Label::create();
        label->setUserInteractionEnabled(true);
        label->setFont(platform::Font::boldSystemFont(12));
        label->setTextColor(uiColor(ColorConstants::tableTextColor()));
        label->setBackgroundColor(platform::Color::clearColor());
        label->setTextAlignment(platform::TextAlignment::Center);
        label->setText(tableIndexes_[i]);
        label->setTag(static_cast<long>(i));
        indexLabels_.push_back(label);
        addSubview(label);
    }
}

void SVTableViewIndex::layoutSubviews() {
    const platform::Size size = frame().size;
    setCornerRadius(size.width / 2);
    if (indexLabels_.empty()) return;
    const double h = platform::measureText(tableIndexes_.front(), platform::Font::boldSystemFont(12)).height;
    const double n = static_cast<double>(indexLabels_.size());
    const double gap = static_cast<float>((size.height - n * h) / (n + 2));
    for (std::size_t i = 0; i < indexLabels_.size(); ++i) {
        indexLabels_[i]->setFrame({2, gap + static_cast<double>(i) * (h + gap), size.width - 2, h + gap});
    }
}

void SVTableViewIndex::draw(platform::GraphicsContext& ctx, const Rect&) {
    ctx.setFillColor(highlighted_ ? platform::Color::rgb(10, 10, 10) : uiColor(ColorConstants::menuBackgroundColor()));
    ctx.fillRect(bounds());
}

void SVTableViewIndex::processTouches(const platform::TouchSet& touches, const platform::Event& event) {
    if (touches.empty()) return;
    const platform::Point p = touches.front()->locationInView(this);
    auto hit = hitTest(p, &event);
    auto* label = dynamic_cast<platform::Label*>(hit.get());
    if (!label) return;
    if (hasCurrentLetter_ && label->text() == currentTouchedLetter_) return;
    if (auto d = delegate()) d->tableViewIndexDidSelectIndexTitle(label->text(), label->tag());
    currentTouchedLetter_ = label->text();
    hasCurrentLetter_ = true;
}

void SVTableViewIndex::touchesBegan(const platform::TouchSet& touches, const platform::Event& event) {
    highlighted_ = true;
    processTouches(touches, event);
    setNeedsDisplay();
}

void SVTableViewIndex::touchesMoved(const platform::TouchSet& touches, const platform::Event& event) {
    processTouches(touches, event);
}

void SVTableViewIndex::finishTouch() {
    highlighted_ = false;
    setNeedsDisplay();
    currentTouchedLetter_.clear();
    hasCurrentLetter_ = false;
}

void SVTableViewIndex::touchesEnded(const platform::TouchSet&, const platform::Event&) { finishTouch(); }

void SVTableViewIndex::touchesCancelled(const platform::TouchSet&, const platform::Event&) { finishTouch(); }

}  // namespace skyvela
