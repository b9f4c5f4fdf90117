#include "map/screens/MapLayerBar.h"

#include "core/geo/ColorConstants.h"
#include "map/layers/MapCalculatorType.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/Image.h"
#include "ui/UIColor.h"

namespace skyvela {

using platform::Rect;

// --- MapLayerButton ------------------------------------------------------------------------------------

std::shared_ptr<MapLayerButton> MapLayerButton::create(const std::string& imageName) {
    auto b = platform::makeShared<MapLayerButton>(Rect{});
    b->setUpWithImage(imageName);
    return b;
}

platform::Color MapLayerButton::offColor() { return uiColor(ColorConstants::menuTextButtonColor()); }

void MapLayerButton::setUpWithImage(const std::string& imageName) {
    imageView_ = platform::ImageView::create(Rect{});
    if (!imageName.empty())
        if (auto image = platform::Image::named(imageName))
            imageView_->setImage(image->withRenderingMode(platform::Image::RenderingMode::AlwaysTemplate));
    imageView_->setTintColor(offColor());
    imageView_->setContentMode(platform::ContentMode::ScaleAspectFit);
    imageView_->setUserInteractionEnabled(false);
    addSubview(imageView_);
    valueLabel_ = platform::Label::create(Rect{});
    valueLabel_->setTextColor(offColor());
    valueLabel_->setFont(platform::Font::systemFont(16));
    valueLabel_->setAdjustsFontSizeToFitWidth(true);
    valueLabel_->setMinimumScaleFactor(0.625);
    valueLabel_->setTextAlignment(platform::TextAlignment::Center);
    valueLabel_->setNumberOfLines(2);
    valueLabel_->setUserInteractionEnabled(false);
    addSubview(valueLabel_);
    setCornerRadius(kCornerRadius);
    setBackgroundColor(uiColor(ColorConstants::panelColor()));
    // The unselected look until the flag is first set.
    setBorderWidth(0);
    setBorderColor(platform::Color::clearColor());
}

void MapLayerButton::setButtonEnabled(bool enabled) {
    buttonEnabled_ = enabled;
    const platform::Color c = enabled ? platform::Color::whiteColor() : offColor();
    valueLabel_->setTextColor(c);
    imageView_->setTintColor(c);
    setBorderWidth(enabled ? 1 : 0);
    setBorderColor(enabled ? uiColor(ColorConstants::skyvelaYellow()) : platform::Color::clearColor());
}

void MapLayerButton::layoutSubviews() {
    platform::Control::layoutSubviews();
    const platform::Size s = bounds().size;
    imageView_->setFrame({(s.width - 26) / 2, 20, 26, 18});
    valueLabel_->setFrame({10, 42, s.width - 20, std::max(0.0, s.height - 42 - 4)});
}

// --- MapLayerBar -----------------------------------------------------------------------------------------

void MapLayerBar::setUp() {
    platform::Control::setUp();
    scrollView_ = platform::ScrollView::create(bounds());
    scrollView_->setShowsHorizontalScrollIndicator(false);
    addSubview(scrollView_);
    createButtons();
    std::weak_ptr<platform::Responder> weak = shared_from_this();
    for (const auto& b : buttons_) {
        b->addAction(platform::ControlEvents::TouchUpInside, [weak](platform::Control& sender) {
            auto bar = std::dynamic_pointer_cast<MapLayerBar>(weak.lock());
            if (auto* button = dynamic_cast<MapLayerButton*>(&sender); bar && button) bar->didTapOnButton(*button);
        });
        scrollView_->addSubview(b);
    }
    scrollView_->setBounces(buttonsWithFixedWidth_);
    scrollView_->setAlwaysBounceHorizontal(buttonsWithFixedWidth_);
    setBackgroundColor(platform::Color::clearColor());
    setClipsToBounds(true);
}

std::shared_ptr<MapLayerButton> MapLayerBar::makeButton(long id, const std::string& image, const std::string& textKey) {
    auto b = MapLayerButton::create(image);
    b->setButtonId(id);
    b->setValue(platform::Bundle::mainBundle().localizedStringForKey(textKey, "", "Ephemeris"));
    return b;
}

void MapLayerBar::didTapOnButton(MapLayerButton& button) {
    if (auto d = delegate_.lock()) d->mapLayerBarDidTapOnButton(*this, button);
}

void MapLayerBar::selectButtonWithId(long id) {
    for (const auto& b : buttons_) b->setButtonEnabled(b->buttonId() == id);
}

void MapLayerBar::layoutSubviews() {
    platform::Control::layoutSubviews();
    scrollView_->setFrame(bounds());
    const double n = static_cast<double>(buttons_.size());
    if (n == 0) return;
    const double W = bounds().size.width, H = bounds().size.height;
    const platform::EdgeInsets insets = safeAreaInsets();
    const double L = insets.left, R = insets.right;
    const double w = buttonsWithFixedWidth_ ? kFixedButtonWidth : (W - L - R - kMargin * (n + 1)) / n;
    scrollView_->setContentSize({L + R + w * n + kMargin * (n + 1), H});
    const double y = addVerticalMargin_ ? kMargin : 0;
    const double h = addVerticalMargin_ ? H - 2 * kMargin : H;
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setFrame({L + kMargin + static_cast<double>(i) * (w + kMargin), y, w, h});
}

// --- The two bars -------------------------------------------------------------------------------------------

void MapLayerModeBar::createButtons() {
    buttons_ = {makeButton(camera, "iconMapCamera", "camera_mode"), makeButton(drone, "iconMapDrone", "drone_mode")};
}

std::shared_ptr<MapLayerButton> MapLayerModeBar::cameraButton() const {
    for (const auto& b : buttons_)
        if (b->buttonId() == camera) return b;
    return nullptr;
}

std::shared_ptr<MapLayerButton> MapLayerModeBar::droneButton() const {
    for (const auto& b : buttons_)
        if (b->buttonId() == drone) return b;
    return nullptr;
}

void MapLayerToolsBar::createButtons() {
    buttonsWithFixedWidth_ = true;
    addVerticalMargin_ = false;
    struct Tool { MapCalculatorType type; const char* image; };
    for (Tool t : {Tool{MapCalculatorType::None, "mapToolNone"}, Tool{MapCalculatorType::Fov, "mapToolFov"},
                   Tool{MapCalculatorType::Dof, "mapToolDof"}, Tool{MapCalculatorType::SunMoonSize, "mapToolSunMoon"}}) {
        auto b = MapLayerButton::create(t.image);
        b->setButtonId(static_cast<long>(t.type));
        b->setValue(localizedNameForMapCalculatorType(t.type));
        buttons_.push_back(b);
    }
}

}  // namespace skyvela
