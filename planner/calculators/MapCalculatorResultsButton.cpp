#include "planner/calculators/MapCalculatorResultsButton.h"

#include "core/geo/ColorConstants.h"
#include "platform/graphics/Image.h"
#include "ui/UIColor.h"

namespace skyvela {

namespace {
platform::Color restingBackground() {
    return uiColor(ColorConstants::colorByChangingAlphaTo(ColorConstants::menuBackgroundColor(), 0.8));
}
}  // namespace

std::shared_ptr<MapCalculatorResultsButton> MapCalculatorResultsButton::create(platform::Rect frame) {
    return platform::makeShared<MapCalculatorResultsButton>(frame);
}

void MapCalculatorResultsButton::setUp() {
    Button::setUp();
    setUpResultsButton();
}

void MapCalculatorResultsButton::setUpResultsButton() {
    setCornerRadius(bounds().size.width / 2);
    icon_ = platform::ImageView::create();
    if (const auto image = platform::Image::named("iconMapResultsButton"))
        icon_->setImage(image->withRenderingMode(platform::Image::RenderingMode::AlwaysTemplate));
    icon_->setTintColor(platform::Color::whiteColor());
    icon_->setUserInteractionEnabled(false);
    icon_->setContentMode(platform::ContentMode::ScaleAspectFit);
    addSubview(icon_);
    setBackgroundColor(restingBackground());
}

void MapCalculatorResultsButton::setHighlighted(bool highlighted) {
    platform::View::animate(0.24, [this, highlighted] {
        setBackgroundColor(highlighted ? platform::Color(0, 0, 0, 0.4) : restingBackground());
    });
    Button::setHighlighted(highlighted);
}

void MapCalculatorResultsButton::layoutSubviews() {
    Button::layoutSubviews();
    const double w = bounds().size.width, h = bounds().size.height;
    icon_->setFrame({(w - 8) / 2, (h - 7) / 2, 8, 7});
}

}  // namespace skyvela
