#include "ui/KTTextField.h"

#include <algorithm>

#include "core/geo/ColorConstants.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/MainClock.h"
#include "ui/TapTarget.h"
#include "ui/UIColor.h"

namespace skyvela {

using platform::Rect;

std::shared_ptr<KTTextField> KTTextField::create(Rect frame) { return platform::makeShared<KTTextField>(frame); }

KTTextField::~KTTextField() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

void KTTextField::setUp() {
    platform::TextField::setUp();
    auto image = platform::Image::named("inputClearButton");
    const platform::Size size = image ? image->size() : platform::Size{};
    clearButton_ = platform::Button::create(platform::ButtonType::Custom, {0, 0, size.width, size.height});
    clearButton_->setImage(image);
    std::weak_ptr<KTTextField> weak = sharedAs<KTTextField>();
    clearButton_->addAction(platform::ControlEvents::TouchUpInside, [weak](platform::Control&) {
        if (auto field = weak.lock()) field->clearContent();
    });
    setRightView(clearButton_);
    setRightViewMode(platform::TextFieldViewMode::Always);
    setClearButtonMode(platform::TextFieldViewMode::Never);
    setClearButtonVisible(false);
    setContentVerticalAlignment(platform::ContentVerticalAlignment::Center);
    setPlaceholderColor(uiColor(ColorConstants::menuTextButtonColor()));

    const platform::TextField* self = this;
    platform::NotificationCenter::defaultCenter().addObserver(
        this, platform::TextField::kTextDidChangeNotification,
        [weak](const platform::Notification&) {
            if (auto field = weak.lock()) field->textFieldTextChanged();
        },
        self);
}

void KTTextField::clearContent() {
    setText("");
    postNotification(kTextDidChangeNotification);
}

void KTTextField::setClearButtonVisible(bool visible) {
    clearButtonVisible_ = visible;
    clearButton_->setHidden(!visible);
}

void KTTextField::layoutSubviews() {
    platform::TextField::layoutSubviews();
    clearButton_->setHidden(!clearButtonVisible_);
}

void KTTextField::textFieldTextChanged() {
    setClearButtonVisible(isFirstResponder() && !text().empty());
    setNeedsLayout();
}

bool KTTextField::becomeFirstResponder() {
    const bool became = platform::TextField::becomeFirstResponder();
    setNeedsLayout();
    if (!text().empty()) setClearButtonVisible(true);
    return became;
}

bool KTTextField::resignFirstResponder() {
    const bool resigned = platform::TextField::resignFirstResponder();
    setClearButtonVisible(false);
    setNeedsLayout();
    return resigned;
}

Rect KTTextField::rightViewRectForBounds(const Rect& b) const {
    if (!clearButton_ || !clearButtonVisible_) return {b.size.width, 0, 0, b.size.height};
    auto image = clearButton_->image();
    const platform::Size s = image ? image->size() : platform::Size{};
    // The button takes taps on at least 24 x 24 points, its picture in the middle.
    const double w = std::max(s.width + 8, kSmallestTapTarget), h = std::max(s.height, kSmallestTapTarget);
    return {b.origin.x + b.size.width - w, b.origin.y + (b.size.height - h) / 2, w, h};
}

void KTTextField::drawPlaceholderInRect(platform::GraphicsContext& ctx, const Rect& rect) {
    const double textHeight = platform::measureText(placeholder(), font(), 0, platform::LineBreakMode::Clip, 1).height;
    platform::TextLayoutOptions options;
    options.width = rect.size.width;
    options.numberOfLines = 1;
    options.alignment = textAlignment();
    options.lineBreakMode = platform::LineBreakMode::TruncateTail;
    platform::TextLayout layout(placeholder(), font(), placeholderColor(), options, ctx.isDarkAppearance());
    layout.draw(ctx, {rect.origin.x, (rect.size.height - textHeight) / 2});
}

}  // namespace skyvela
