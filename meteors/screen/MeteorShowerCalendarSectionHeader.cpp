#include "meteors/screen/MeteorShowerCalendarSectionHeader.h"

#include <algorithm>

#include "core/geo/ColorConstants.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/Touch.h"
#include "ui/UIColor.h"
#include "ui/UIInfiniteScrollView.h"

namespace skyvela {

void MeteorShowerCalendarSectionHeader::setUp() {
    platform::View::setUp();
    setBackgroundColor(uiColor(ColorConstants::menuButtonColor()));
    titleLabel_ = platform::Label::create();
    titleLabel_->setFont(platform::Font::boldSystemFont(15));
    titleLabel_->setTextColor(platform::Color::whiteColor());
    descriptionLabel_ = platform::Label::create();
    descriptionLabel_->setFont(platform::Font::systemFont(12));
    // The light grey reads on the header's grey (4.7:1); the menu's text grey does not.
    descriptionLabel_->setTextColor(uiColor(ColorConstants::skyvelaLightGrayColor()));
    descriptionLabel_->setBackgroundColor(platform::Color::clearColor());
    descriptionLabel_->setNumberOfLines(3);
    addSubview(titleLabel_);
    addSubview(descriptionLabel_);
}

void MeteorShowerCalendarSectionHeader::layoutSubviews() {
    // Clear of the notch in landscape.
    const platform::EdgeInsets in = UIInfiniteScrollView::sideInsetsForPageContent(*this);
    const double w = std::max(0.0, bounds().width() - in.left - in.right);
    const double y0 = (bounds().height() - 54) / 2 + 4;
    titleLabel_->setFrame({in.left + 17, y0, std::max(0.0, w - 34), 16});
    // The description sits a little lower than a text view's inset would put it: its first line
    // starts under the title.
    descriptionLabel_->setFrame({in.left + 17, y0 + 18, std::max(0.0, w - 34), 32});
}

void MeteorShowerCalendarSectionHeader::draw(platform::GraphicsContext& context, const platform::Rect& rect) {
    platform::View::draw(context, rect);
    context.setFillColor(uiColor(ColorConstants::panelColor()));
    context.fillRect({0, bounds().height() - 1, bounds().width(), 1});
}

void MeteorShowerCalendarYearHeader::setUp() {
    platform::View::setUp();
    for (int i = 0; i < 3; ++i) {
        labels_[i] = platform::Label::create();
        labels_[i]->setTextAlignment(platform::TextAlignment::Center);
        labels_[i]->setFont(i == 1 ? platform::Font::boldSystemFont(20) : platform::Font::systemFont(15));
        labels_[i]->setTextColor(i == 1 ? platform::Color::whiteColor() : uiColor(ColorConstants::skyvelaLightGrayColor()));
        addSubview(labels_[i]);
    }
}

void MeteorShowerCalendarYearHeader::setYears(const std::string& previous, const std::string& current,
                                              const std::string& next) {
    labels_[0]->setText(previous);
    labels_[1]->setText(current);
    labels_[2]->setText(next);
}

void MeteorShowerCalendarYearHeader::layoutSubviews() {
    const double third = bounds().width() / 3;
    for (int i = 0; i < 3; ++i) labels_[i]->setFrame({third * i, 0, third, bounds().height()});
}

void MeteorShowerCalendarYearHeader::touchesEnded(const platform::TouchSet& touches, const platform::Event& event) {
    platform::View::touchesEnded(touches, event);
    if (touches.empty()) return;
    const platform::Point p = (*touches.begin())->locationInView(this);
    const double third = bounds().width() / 3;
    if (p.x < third && onPrevious) onPrevious();
    if (p.x >= 2 * third && onNext) onNext();
}

}  // namespace skyvela
