#include "ui/TopConfigButton.h"

#include "core/geo/ColorConstants.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextLayout.h"
#include "ui/DevicePlatform.h"
#include "ui/UIColor.h"

namespace skyvela {

using platform::Rect;

namespace {
constexpr double kButtonMargin = 17;
}

std::shared_ptr<TopConfigButton> TopConfigButton::create(Rect frame) { return platform::makeShared<TopConfigButton>(frame); }

double TopConfigButton::defaultHeight() { return DevicePlatform::hasBigScreen() ? 61 : 50; }

void TopConfigButton::setUp() {
    Button::setUp();
    setBackgroundColor(uiColor(ColorConstants::menuButtonColor()));
    setTitle(platform::localizedString("settings_camera_model_field", "Common"));
    setTitleColor(platform::Color::whiteColor());
    titleLabel()->setFont(platform::Font::systemFont(17));

    camera_ = platform::Label::create();
    camera_->setTextColor(uiColor(ColorConstants::skyvelaYellow()));
    camera_->setFont(platform::Font::systemFont(17));
    camera_->setAdjustsFontSizeToFitWidth(true);
    camera_->setMinimumScaleFactor(8.0 / 17.0);
    camera_->setTextAlignment(DevicePlatform::hasBigScreen() ? platform::TextAlignment::Left
                                                              : platform::TextAlignment::Right);
    addSubview(camera_);

    auto image = platform::Image::named("disclosureIndicator");
    disclosure_ = platform::ImageView::create(
        image ? image->withRenderingMode(platform::Image::RenderingMode::AlwaysTemplate) : nullptr);
    disclosure_->setTintColor(platform::Color::whiteColor());
    addSubview(disclosure_);
}

void TopConfigButton::setTitleText(const std::string& text) {
    setTitle(text);
    setNeedsLayout();
    layoutIfNeeded();
}

void TopConfigButton::setValueText(const std::string& text) { camera_->setText(text); }

void TopConfigButton::setButtonEnabled(bool enabled) {
    buttonEnabled_ = enabled;
    camera_->setTextColor(uiColor(enabled ? ColorConstants::skyvelaYellow() : ColorConstants::menuTextButtonColor()));
    disclosure_->setHidden(!enabled);
}

void TopConfigButton::setDrawLeftLine(bool on) {
    drawLeftLine_ = on;
    setNeedsDisplay();
}

void TopConfigButton::setDisclosureImageView(std::shared_ptr<platform::ImageView> view) {
    if (disclosure_) disclosure_->removeFromSuperview();
    disclosure_ = std::move(view);
    if (disclosure_) addSubview(disclosure_);
    setNeedsLayout();
    layoutIfNeeded();
}

void TopConfigButton::setHighlighted(bool h) {
    Button::setHighlighted(h);
    setNeedsDisplay();
}

void TopConfigButton::layoutSubviews() {
    Button::layoutSubviews();
    const platform::EdgeInsets safe = safeAreaInsets();
    const double W = bounds().width(), H = bounds().height();
    auto* caption = titleLabel();
    const platform::Size t = platform::measureText(caption->text(), caption->font());
    caption->setFrame({safe.left + kButtonMargin, (H - t.height) / 2, t.width, t.height});
    const double captionRight = caption->frame().maxX();
    const platform::Size d = disclosure_ ? disclosure_->frame().size : platform::Size{};
    camera_->setFrame({captionRight + kButtonMargin, (H - t.height) / 2, W - safe.right - captionRight - 51 - d.width, t.height});
    if (disclosure_) disclosure_->setFrame({W - safe.right - kButtonMargin - d.width, (H - d.height) / 2, d.width, d.height});
}

void TopConfigButton::draw(platform::GraphicsContext& ctx, const Rect& rect) {
    Button::draw(ctx, rect);
    const double W = bounds().width(), H = bounds().height();
    if (isHighlighted()) {
        ctx.setFillColor(platform::Color(0, 0, 0, 0.4));
        ctx.fillRect(bounds());
    }
    ctx.setFillColor(uiColor(ColorConstants::panelColor()));
    ctx.fillRect({0, H - 1, W, 1});
    if (drawLeftLine_) ctx.fillRect({0, 0, 1, H});
}

}  // namespace skyvela
