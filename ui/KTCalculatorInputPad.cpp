#include "ui/KTCalculatorInputPad.h"

#include <algorithm>
#include <cmath>

#include "core/geo/ColorConstants.h"
#include "platform/graphics/Contrast.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextLayout.h"
#include "ui/DevicePlatform.h"
#include "ui/UIColor.h"

namespace skyvela {

using platform::Rect;

namespace {
constexpr double kFontSize = 17;
constexpr double kMinimumScale = 10.0 / 17.0;
constexpr double kLabelHeight = 22;

// The caption and value of a dimmed button: the menu's grey, lightened just as far as it takes to
// read on the button (the button still takes presses, so its texts must stay readable).
platform::Color dimmedTextColor() {
    const platform::Color grey = uiColor(ColorConstants::menuTextButtonColor());
    const platform::Color ground = uiColor(ColorConstants::menuButtonColor());
    return platform::Color::dynamic(platform::withContrast(grey.resolved(false), ground.resolved(false), 4.6),
                                    platform::withContrast(grey.resolved(true), ground.resolved(true), 4.6));
}
}  // namespace

// --- Button ------------------------------------------------------------------------------------

std::shared_ptr<KTCalculatorInputPadButton> KTCalculatorInputPadButton::create(Rect frame,
                                                                               std::shared_ptr<platform::Image> image,
                                                                               const std::string& title,
                                                                               const std::string& value,
                                                                               bool autoTintButton) {
    return platform::makeShared<KTCalculatorInputPadButton>(frame, std::move(image), title, value, autoTintButton);
}

KTCalculatorInputPadButton::KTCalculatorInputPadButton(Rect frame, std::shared_ptr<platform::Image> image,
                                                       std::string title, std::string value, bool autoTint)
    : platform::Button(platform::ButtonType::Custom, frame),
      image_(std::move(image)),
      initialTitle_(std::move(title)),
      initialValue_(std::move(value)),
      autoTintButton_(autoTint) {}

void KTCalculatorInputPadButton::setUp() {
    Button::setUp();
    setBackgroundColor(uiColor(ColorConstants::menuButtonColor()));
    icon_ = platform::ImageView::create(Rect{});
    addSubview(icon_);
    applyIcon();

    title_ = platform::Label::create(initialTitle_);
    title_->setTextColor(platform::Color::whiteColor());
    title_->setFont(platform::Font::systemFont(kFontSize));
    title_->setAdjustsFontSizeToFitWidth(true);
    title_->setMinimumScaleFactor(kMinimumScale);
    title_->setTextAlignment(platform::TextAlignment::Right);
    addSubview(title_);

    value_ = platform::Label::create(initialValue_);
    value_->setTextColor(textColorForState());
    value_->setFont(platform::Font::systemFont(kFontSize));
    value_->setAdjustsFontSizeToFitWidth(true);
    value_->setMinimumScaleFactor(kMinimumScale);
    value_->setTextAlignment(DevicePlatform::hasBigScreen() ? platform::TextAlignment::Left
                                                             : platform::TextAlignment::Center);
    addSubview(value_);
}

platform::Color KTCalculatorInputPadButton::imageColorForState() const {
    return buttonEnabled_ ? platform::Color::whiteColor() : uiColor(ColorConstants::menuTextButtonColor());
}

platform::Color KTCalculatorInputPadButton::textColorForState() const {
    return buttonEnabled_ ? uiColor(ColorConstants::skyvelaYellow()) : dimmedTextColor();
}

void KTCalculatorInputPadButton::applyIcon() {
    if (!image_) {
        icon_->setImage(nullptr);
        return;
    }
    if (autoTintButton_) {
        icon_->setImage(image_->withRenderingMode(platform::Image::RenderingMode::AlwaysTemplate));
        icon_->setTintColor(imageColorForState());
    } else {
        icon_->setImage(image_);
        icon_->setTintColor(std::nullopt);
    }
    const platform::AffineTransform t = icon_->transform();
    icon_->setTransform(platform::AffineTransform::identity());
    icon_->setFrame({0, 0, image_->size().width, image_->size().height});
    icon_->setTransform(t);
}

void KTCalculatorInputPadButton::applyStateColours() {
    if (autoTintButton_ && image_) icon_->setTintColor(imageColorForState());
    title_->setTextColor(textColorForState());
    value_->setTextColor(textColorForState());
}

void KTCalculatorInputPadButton::setButtonEnabled(bool enabled) {
    buttonEnabled_ = enabled;
    applyStateColours();
}

void KTCalculatorInputPadButton::setImage(std::shared_ptr<platform::Image> image) {
    // A new icon view, so that no transform or tint of the old picture carries over.
    icon_->removeFromSuperview();
    icon_ = platform::ImageView::create(Rect{});
    addSubview(icon_);
    image_ = std::move(image);
    applyIcon();
    setNeedsLayout();
}

void KTCalculatorInputPadButton::setImage(std::shared_ptr<platform::Image> image, bool autoTintButton) {
    autoTintButton_ = autoTintButton;
    setImage(std::move(image));
}

void KTCalculatorInputPadButton::setTitleText(const std::string& text) {
    title_->setText(text);
    setNeedsLayout();
    layoutIfNeeded();
}

void KTCalculatorInputPadButton::setValueText(const std::string& text) {
    value_->setText(text);
    setNeedsLayout();
    layoutIfNeeded();
}

void KTCalculatorInputPadButton::setIconRotationAngle(float degrees) {
    iconRotationAngle_ = degrees;
    setNeedsLayout();
    layoutIfNeeded();
}

void KTCalculatorInputPadButton::setShowCompactView(bool compact) {
    showCompactView_ = compact;
    setNeedsLayout();
    layoutIfNeeded();
}

void KTCalculatorInputPadButton::setHighlighted(bool h) {
    Button::setHighlighted(h);
    setNeedsDisplay();
}

void KTCalculatorInputPadButton::layoutSubviews() {
    Control::layoutSubviews();
    const double W = bounds().width(), H = bounds().height();
    const double A = W - 20;
    const bool big = DevicePlatform::hasBigScreen();

    platform::AffineTransform scale = platform::AffineTransform::identity();
    if (!big) {
        const double s = DevicePlatform::isPortrait() ? 0.8 : 0.6;
        scale = platform::AffineTransform::scale(s, s);
    }
    icon_->setTransform(scale);
    const double iw = icon_->frame().width(), ih = icon_->frame().height();
    value_->setTextAlignment(big ? platform::TextAlignment::Left : platform::TextAlignment::Center);

    auto placeIcon = [this, iw, ih](double x, double y) {
        icon_->setCenter({x + iw / 2, y + ih / 2});
    };
    const double valueWidth = platform::measureText(value_->text(), value_->font()).width;
    if (showCompactView_) {
        title_->setHidden(true);
        const double vw = std::min(valueWidth, A - iw - 10);
        const double x = (W - (iw + 10 + vw)) / 2;
        placeIcon(x, (H - ih) / 2);
        value_->setFrame({x + iw + 10, 0, vw, H});
    } else {
        const double T = 0.72 * H;
        placeIcon((W - iw) / 2, (T - ih) / 2);
        if (big) {
            title_->setHidden(false);
            double tw = platform::measureText(title_->text(), title_->font()).width;
            if (A - tw < 50) tw = A - 50;
            const double vw = std::min(valueWidth, A - tw - 10);
            title_->setFrame({(A - tw - vw - 10) / 2 + 10, T - 4, tw, kLabelHeight});
            value_->setFrame({title_->frame().maxX() + 10, T - 4, vw, kLabelHeight});
        } else {
            title_->setHidden(true);
            value_->setFrame({10, T - 4, A, kLabelHeight});
        }
    }
    if (iconRotationAngle_ != 0) {
        icon_->setTransform(icon_->transform()
                                .translated(iconOffset_.width, iconOffset_.height)
                                .rotated(iconRotationAngle_ * M_PI / 180.0));
    }
    setNeedsDisplay();
}

void KTCalculatorInputPadButton::draw(platform::GraphicsContext& ctx, const Rect& rect) {
    Button::draw(ctx, rect);
    if (buttonPosition_ == PositionLast) return;
    ctx.setFillColor(uiColor(ColorConstants::panelColor()));
    ctx.fillRect({bounds().width() - 1, 0, 1, bounds().height()});
}

bool KTCalculatorInputPadButton::beginTracking(const platform::Touch& touch, const platform::Event& event) {
    if (buttonEnabled_) {
        const platform::Color yellow = uiColor(ColorConstants::skyvelaYellow());
        if (autoTintButton_ && image_) icon_->setTintColor(yellow);
        title_->setTextColor(yellow);
    }
    return Button::beginTracking(touch, event);
}

void KTCalculatorInputPadButton::endTracking(const platform::Touch* touch, const platform::Event* event) {
    applyStateColours();
    Button::endTracking(touch, event);
}

void KTCalculatorInputPadButton::cancelTracking(const platform::Event* event) {
    applyStateColours();
    Button::cancelTracking(event);
}

// --- Pad -----------------------------------------------------------------------------------------

std::shared_ptr<KTCalculatorInputPad> KTCalculatorInputPad::create(Rect frame) {
    return platform::makeShared<KTCalculatorInputPad>(frame);
}

KTCalculatorInputPadButton* KTCalculatorInputPad::addButton(std::shared_ptr<platform::Image> image,
                                                            const std::string& title, const std::string& value,
                                                            long tagValue, bool autoTintButton) {
    auto button = KTCalculatorInputPadButton::create(Rect{}, std::move(image), title, value, autoTintButton);
    button->setTag(tagValue);
    button->setShowCompactView(showCompactView_);
    std::weak_ptr<KTCalculatorInputPad> weak = std::static_pointer_cast<KTCalculatorInputPad>(shared_from_this());
    button->addAction(platform::ControlEvents::TouchUpInside, [weak](platform::Control& c) {
        if (auto self = weak.lock()) self->buttonPressed(static_cast<KTCalculatorInputPadButton&>(c));
    });
    buttons_.push_back(button);
    addSubview(button);
    setNeedsLayout();
    return button.get();
}

KTCalculatorInputPadButton* KTCalculatorInputPad::buttonWithTag(long tag) const {
    for (const auto& b : buttons_)
        if (b->tag() == tag) return b.get();
    return nullptr;
}

void KTCalculatorInputPad::setShowCompactView(bool compact) {
    showCompactView_ = compact;
    for (const auto& b : buttons_) b->setShowCompactView(compact);
}

void KTCalculatorInputPad::setUp() {
    platform::View::setUp();
    // The band outside the safe area looks like the buttons beside it.
    setBackgroundColor(uiColor(ColorConstants::menuButtonColor()));
}

void KTCalculatorInputPad::layoutSubviews() {
    platform::View::layoutSubviews();
    const std::size_t n = buttons_.size();
    if (n == 0) return;
    const platform::EdgeInsets safe = safeAreaInsets();
    const double left = safe.left;
    const float width = static_cast<float>(std::max(0.0, bounds().width() - safe.left - safe.right)) / static_cast<float>(n);
    const double H = bounds().height();
    for (std::size_t i = 0; i < n; ++i) {
        auto& b = buttons_[i];
        b->setFrame({left + static_cast<double>(static_cast<float>(width * static_cast<float>(i))), 0, width, H});
        b->setButtonPosition(i == 0 ? KTCalculatorInputPadButton::PositionFirst
                             : i == n - 1 ? KTCalculatorInputPadButton::PositionLast
                                          : KTCalculatorInputPadButton::PositionMiddle);
    }
}

void KTCalculatorInputPad::buttonPressed(KTCalculatorInputPadButton& button) {
    if (auto d = delegate()) d->inputPadHasSelectButton(*this, button);
}

}  // namespace skyvela
