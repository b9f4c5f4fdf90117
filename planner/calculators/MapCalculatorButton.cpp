/*
 * Builds one bar button from an image view and a label, and recolours both when its enabled look
 * changes. The two subviews are made during set-up, and the later setters use them without a null
 * test, so set-up has to be complete before a button is handed out. The enabled look, the
 * highlight and the layout are independent of each other.
 */
#include "planner/calculators/MapCalculatorButton.h"

#include "core/geo/ColorConstants.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "ui/UIColor.h"

namespace skyvela {

std::shared_ptr<MapCalculatorButton> MapCalculatorButton::create(platform::Rect frame) {
    return platform::makeShared<MapCalculatorButton>(frame);
}

std::shared_ptr<MapCalculatorButton> MapCalculatorButton::create(long buttonId, const std::string& imageName) {
    // The icon can be set only after create has returned, because setImageWithNamed writes
    // straight to imageView_.
    auto button = create();
    button->setButtonId(buttonId);
    button->setImageWithNamed(imageName);
    return button;
}

void MapCalculatorButton::setUp() {
    Control::setUp();
    setUpButton(std::nullopt);
}

void MapCalculatorButton::setUpButton(const std::optional<std::string>& imageName) {
    imageView_ = platform::ImageView::create();
    imageView_->setTintColor(platform::Color::whiteColor());
    // Neither subview takes touches, so a tap on the icon or the text reaches the button itself.
    imageView_->setUserInteractionEnabled(false);
    imageView_->setContentMode(platform::ContentMode::ScaleAspectFit);
    addSubview(imageView_);
    if (imageName) setImageWithNamed(*imageName);

    valueLabel_ = platform::Label::create();
    valueLabel_->setUserInteractionEnabled(false);
    valueLabel_->setTextColor(uiColor(ColorConstants::skyvelaYellow()));
    valueLabel_->setFont(platform::Font::systemFont(12));
    valueLabel_->setTextAlignment(platform::TextAlignment::Center);
    // A fifth of a phone's bar is narrow: a long value ("Landscape", a camera's name) shrinks to
    // fit rather than losing its end.
    valueLabel_->setAdjustsFontSizeToFitWidth(true);
    // The 12-point text may shrink to 12 * 0.6 = 7.2 points at the least.
    valueLabel_->setMinimumScaleFactor(0.6);
    addSubview(valueLabel_);
}

void MapCalculatorButton::setImageWithNamed(const std::string& name) {
    const auto image = platform::Image::named(name);
    // An unknown name leaves the icon that was there before.
    if (!image) return;
    // A template image is drawn in the view's tint colour, which is how setButtonEnabled can
    // recolour the icon.
    imageView_->setImage(image->withRenderingMode(platform::Image::RenderingMode::AlwaysTemplate));
}

void MapCalculatorButton::setValue(const std::string& text) { valueLabel_->setText(text); }

const std::string& MapCalculatorButton::value() const { return valueLabel_->text(); }

void MapCalculatorButton::setButtonEnabled(bool enabled) {
    // Only the flag and the two colours change here; the Control's own enabled state is not
    // touched.
    buttonEnabled_ = enabled;
    const auto off = uiColor(ColorConstants::menuTextButtonColor());
    valueLabel_->setTextColor(enabled ? uiColor(ColorConstants::skyvelaYellow()) : off);
    imageView_->setTintColor(enabled ? platform::Color::whiteColor() : off);
}

void MapCalculatorButton::setHighlighted(bool highlighted) {
    platform::View::animate(0.24, [this, highlighted] {
        // Releasing sets the background to clear, so a background colour set from outside does not
        // survive a highlight.
        setBackgroundColor(highlighted ? platform::Color(0, 0, 0, 0.4) : platform::Color::clearColor());
    });
    Control::setHighlighted(highlighted);
}

void MapCalculatorButton::layoutSubviews() {
    const double w = bounds().size.width, h = bounds().size.height;
    // In a button 80 x 60 the label is 72 wide and spans y = 38 to 52, leaving 8 below it. The
    // icon spans y = 8 to 34, which leaves a gap of 4 above the label.
    valueLabel_->setFrame({4, h - 22, w - 8, 14});
    imageView_->setFrame({4, 8, w - 8, h - 34});
}

}  // namespace skyvela
