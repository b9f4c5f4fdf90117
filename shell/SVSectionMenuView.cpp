#include "shell/SVSectionMenuView.h"

#include "core/geo/ColorConstants.h"
#include "ui/UIColor.h"

namespace skyvela {

void SVSectionMenuView::setUp() {
    View::setUp();
    selectedMenuCircle_ = platform::View::create({0, 0, 4, 4});
    selectedMenuCircle_->setCornerRadius(2);
    selectedMenuCircle_->setBackgroundColor(uiColor(ColorConstants::skyvelaYellow()));
    addSubview(selectedMenuCircle_);
    tap_ = platform::TapGestureRecognizer::create();
    std::weak_ptr<SVSectionMenuView> weak = sharedAs<SVSectionMenuView>();
    tap_->addTarget([weak](platform::GestureRecognizer& g) {
        if (auto self = weak.lock()) self->didTapOnMenu(g);
    });
    addGestureRecognizer(tap_);
}

std::shared_ptr<platform::Label> SVSectionMenuView::createLabelWithText(const std::string& text) const {
    auto label = platform::Label::create(text);
    label->setFont(platform::Font::systemFont(15, platform::Font::Weight::Medium));
    label->setTextColor(platform::Color::whiteColor());
    label->setTextAlignment(platform::TextAlignment::Center);
    label->sizeToFit();
    return label;
}

void SVSectionMenuView::addItems(const std::vector<std::string>& titles) {
    for (auto& l : sectionLabels_) l->removeFromSuperview();
    sectionLabels_.clear();
    sectionNames_ = titles;
    for (const auto& t : titles) {
        auto label = createLabelWithText(t);
        addSubview(label);
        sectionLabels_.push_back(label);
    }
    if (selectedSectionIndex_ >= static_cast<long>(sectionLabels_.size())) selectedSectionIndex_ = -1;
    setNeedsLayout();
}

void SVSectionMenuView::setSelectedSectionIndex(long index, bool animated, bool notifyChange) {
    if (index < 0 || index >= static_cast<long>(sectionLabels_.size()) || index == selectedSectionIndex_) return;
    for (auto& l : sectionLabels_) l->setTextColor(platform::Color::whiteColor());
    sectionLabels_[static_cast<std::size_t>(index)]->setTextColor(uiColor(ColorConstants::skyvelaYellow()));
    selectedSectionIndex_ = index;
    setNeedsLayout();
    if (notifyChange)
        if (auto d = delegate()) d->svSectionMenuViewDidChangeSection(*this, index);
}

void SVSectionMenuView::centerCircleAtX(double x) {
    const platform::Rect f = selectedMenuCircle_->frame();
    selectedMenuCircle_->setFrame({x - f.width() / 2, bounds().height() - 6 - f.height(), f.width(), f.height()});
}

void SVSectionMenuView::spaceLabels(const std::vector<platform::Label*>& labels, const platform::Rect& rect) {
    if (labels.empty()) return;
    double total = 0;
    for (auto* l : labels) total += l->frame().width();
    const double gap = (rect.width() - total) / (labels.size() + 1);
    double x = rect.x() + gap;
    for (auto* l : labels) {
        platform::Rect f = l->frame();
        l->setFrame({x, f.y(), f.width(), f.height()});
        x += f.width() + gap;
    }
}

void SVSectionMenuView::layoutSubviews() {
    const double W = bounds().width(), H = bounds().height();
    if (selectedSectionIndex_ >= 0 && selectedSectionIndex_ < static_cast<long>(sectionLabels_.size()))
        centerCircleAtX(sectionLabels_[static_cast<std::size_t>(selectedSectionIndex_)]->frame().midX());
    if (sectionLabels_.empty()) return;
    const double labelHeight = sectionLabels_.front()->frame().height();
    for (auto& l : sectionLabels_) {
        platform::Rect f = l->frame();
        l->setFrame({f.x(), H - labelHeight - 12, f.width(), labelHeight});
    }
    const std::size_t count = sectionLabels_.size();
    std::vector<platform::Label*> labels;
    for (auto& l : sectionLabels_) labels.push_back(l.get());
    if (count % 2 == 1) {
        platform::Label* middle = labels[count / 2];
        const platform::Rect mf = middle->frame();
        const double x = static_cast<float>(W / 2 - mf.width() / 2);
        middle->setFrame({x, mf.y(), mf.width(), mf.height()});
        spaceLabels({labels.begin(), labels.begin() + static_cast<long>(count / 2)}, {0, 0, x, H});
        spaceLabels({labels.begin() + static_cast<long>(count / 2) + 1, labels.end()}, {mf.width() + x, 0, x, H});
    } else {
        // Spread over the bar itself (its own coordinates), so the labels stay centred whatever
        // the bar's place in its superview.
        spaceLabels(labels, bounds());
    }
}

long SVSectionMenuView::sectionMenuIndexForX(double x) const {
    for (std::size_t i = 0; i < sectionLabels_.size(); ++i) {
        const platform::Rect f = sectionLabels_[i]->frame();
        if (x >= f.x() - kTapMargin && x <= f.maxX() + kTapMargin) return static_cast<long>(i);
    }
    return -1;
}

void SVSectionMenuView::didTapOnMenu(platform::GestureRecognizer& recognizer) {
    const long index = sectionMenuIndexForX(recognizer.locationInView(this).x);
    if (index >= 0 && index != selectedSectionIndex_) setSelectedSectionIndex(index, true, true);
}

void SVSectionMenuView::changeSelectedMenuId(long to, long from, float percentage) {
    const long n = static_cast<long>(sectionLabels_.size());
    if (to < 0 || to >= n || from < 0 || from >= n) return;
    const RGBAColor yellow = ColorConstants::skyvelaYellow(), white = RGBAColor::rgb255(255, 255, 255);
    sectionLabels_[static_cast<std::size_t>(from)]->setTextColor(
        uiColor(ColorConstants::interpolateStartColor(yellow, white, percentage, 1)));
    sectionLabels_[static_cast<std::size_t>(to)]->setTextColor(
        uiColor(ColorConstants::interpolateStartColor(white, yellow, percentage, 1)));
    const double fromX = sectionLabels_[static_cast<std::size_t>(from)]->frame().midX();
    const double toX = sectionLabels_[static_cast<std::size_t>(to)]->frame().midX();
    centerCircleAtX(fromX + (toX - fromX) * percentage);
}

}  // namespace skyvela
