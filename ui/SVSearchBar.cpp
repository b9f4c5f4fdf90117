#include "ui/SVSearchBar.h"

#include <algorithm>

#include "core/geo/ColorConstants.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Path.h"
#include "platform/graphics/TextLayout.h"
#include "ui/KTTextField.h"
#include "ui/UIColor.h"

namespace skyvela {

using platform::AutoresizingMask;
using platform::Rect;

namespace {
constexpr double kCancelAnimation = 0.2;
constexpr double kCancelHeight = 30;
constexpr double kMargin = 18;
}  // namespace

// --- Input part ------------------------------------------------------------------------------

std::shared_ptr<SVSearchBarInputText> SVSearchBarInputText::create(Rect frame, SVSearchBar* parent) {
    return platform::makeShared<SVSearchBarInputText>(frame, parent);
}

SVSearchBarInputText::~SVSearchBarInputText() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

void SVSearchBarInputText::setUp() {
    View::setUp();
    setOpaque(false);
    setClipsToBounds(false);
    auto image = platform::Image::named("findIcon");
    icon_ = platform::ImageView::create(image);
    const platform::Size s = image ? image->size() : platform::Size{};
    icon_->setFrame({kMargin, (bounds().height() - s.height) / 2, s.width, s.height});
    icon_->setAutoresizingMask(AutoresizingMask::FlexibleTopMargin | AutoresizingMask::FlexibleBottomMargin);
    addSubview(icon_);

    textField_ = KTTextField::create(textFieldFrame());
    textField_->setBackgroundColor(platform::Color::clearColor());
    textField_->setTextColor(uiColor(ColorConstants::menuBackgroundColor()));
    textField_->setFont(platform::Font::systemFont(15));
    textField_->setReturnKeyType(platform::ReturnKeyType::Search);
    textField_->setDelegate(std::static_pointer_cast<SVSearchBarInputText>(shared_from_this()));
    addSubview(textField_);

    std::weak_ptr<SVSearchBarInputText> weak = std::static_pointer_cast<SVSearchBarInputText>(shared_from_this());
    platform::NotificationCenter::defaultCenter().addObserver(
        this, platform::TextField::kTextDidChangeNotification,
        [weak](const platform::Notification&) {
            auto self = weak.lock();
            if (!self || !self->parentBar_) return;
            if (auto d = self->parentBar_->delegate()) d->searchBarTextDidChange(*self->parentBar_, self->textField_->text());
        },
        textField_.get());
}

Rect SVSearchBarInputText::textFieldFrame() const {
    const double iconRight = icon_->frame().maxX();
    return {iconRight + 9, 0, bounds().width() - iconRight - 19, bounds().height()};
}

void SVSearchBarInputText::layoutSubviews() {
    View::layoutSubviews();
    textField_->setFrame(textFieldFrame());
    setNeedsDisplay();
}

void SVSearchBarInputText::draw(platform::GraphicsContext& ctx, const Rect&) {
    const Rect r{0, 0, bounds().width(), bounds().height() - 1};
    ctx.setFillColor(platform::Color::whiteColor());
    ctx.beginPath();
    ctx.addPath(platform::Path::roundedRect(r, 5));
    ctx.fillPath();
}

void SVSearchBarInputText::textFieldDidBeginEditing(platform::TextField&) {
    if (!parentBar_) return;
    if (auto d = parentBar_->delegate()) d->searchBarTextDidBeginEditing(*parentBar_);
}

void SVSearchBarInputText::textFieldDidEndEditing(platform::TextField&) {
    if (!parentBar_) return;
    if (auto d = parentBar_->delegate()) d->searchBarTextDidEndEditing(*parentBar_);
}

// --- Bar ---------------------------------------------------------------------------------------

std::shared_ptr<SVSearchBar> SVSearchBar::create(Rect frame) { return platform::makeShared<SVSearchBar>(frame); }

void SVSearchBar::setUp() {
    View::setUp();
    setBackgroundColor(uiColor(ColorConstants::searchBarColor()));
    const Rect b = bounds();
    inputText_ = SVSearchBarInputText::create({kMargin, (b.height() - 40) / 2, b.width() - 2 * kMargin, 40}, this);
    inputText_->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleTopMargin);
    addSubview(inputText_);
    auto* field = inputText_->textField();
    std::weak_ptr<SVSearchBar> weak = std::static_pointer_cast<SVSearchBar>(shared_from_this());
    field->addAction(platform::ControlEvents::EditingDidEndOnExit, [weak](platform::Control&) {
        if (auto self = weak.lock()) self->textFieldFinished();
    });
    field->setEnablesReturnKeyAutomatically(true);
    field->setAutocorrectionEnabled(false);
    field->setPlaceholderColor(uiColor(ColorConstants::switchBackgroundColor()));
}

KTTextField* SVSearchBar::textField() const { return inputText_->textField(); }

void SVSearchBar::setPlaceholderText(const std::string& text) { textField()->setPlaceholder(text); }

void SVSearchBar::textFieldFinished() { textField()->resignFirstResponder(); }

void SVSearchBar::clearSearchText() {
    textField()->setText("");
    if (auto right = textField()->rightView()) right->setHidden(true);
}

platform::Button* SVSearchBar::showCancelButton() {
    const std::string title = platform::localizedString("button_cancel", "Common");
    const platform::Font font = platform::Font::systemFont(17);
    const double w = platform::measureText(title, font).width;
    const double W = bounds().width(), H = bounds().height();
    if (cancelButton_) cancelButton_->removeFromSuperview();
    auto button = platform::Button::create(platform::ButtonType::Custom, {W, (H - kCancelHeight) / 2, w, kCancelHeight});
    button->setTitle(title);
    button->titleLabel()->setFont(font);
    button->setAutoresizingMask(AutoresizingMask::FlexibleLeftMargin | AutoresizingMask::FlexibleTopMargin);
    button->setAlpha(0);
    // The search's way back: Escape taps it too.
    button->setBackControlRole(platform::BackControlRole::Cancel);
    addSubview(button);
    cancelButton_ = button;

    // The clear button would slide with the field; it comes back once the button is in place.
    auto* field = textField();
    auto right = field->rightView();
    field->setRightView(nullptr);
    std::weak_ptr<platform::TextField> weakField = std::static_pointer_cast<platform::TextField>(field->shared_from_this());
    auto input = inputText_;
    platform::View::animate(
        kCancelAnimation,
        [button, input, W, H, w, right = safeAreaInsets().right] {
            button->setAlpha(1);
            button->setFrame({W - right - w - kMargin, (H - kCancelHeight) / 2, w, kCancelHeight});
            Rect f = input->frame();
            input->setFrame({f.x(), f.y(), f.width() - (w + kMargin), f.height()});
        },
        [weakField, right](bool) {
            if (auto f = weakField.lock()) f->setRightView(right);
        });
    return button.get();
}

void SVSearchBar::layoutSubviews() {
    platform::View::layoutSubviews();
    // The field (and the cancel button while it shows) keep clear of the notch and the rounded
    // corners of a phone turned on its side.
    const platform::EdgeInsets safe = safeAreaInsets();
    const double W = bounds().width(), H = bounds().height();
    double right = W - safe.right - kMargin;
    if (cancelButton_ && cancelButton_->alpha() > 0) {
        const double w = cancelButton_->frame().width();
        cancelButton_->setFrame({right - w, (H - kCancelHeight) / 2, w, kCancelHeight});
        right -= w + kMargin;
    }
    const Rect f = inputText_->frame();
    inputText_->setFrame({safe.left + kMargin, f.y(), std::max(0.0, right - safe.left - kMargin), f.height()});
}

void SVSearchBar::hideCancelButton() {
    auto button = cancelButton_;
    if (!button) return;
    auto* field = textField();
    auto right = field->rightView();
    field->setRightView(nullptr);
    std::weak_ptr<platform::TextField> weakField = std::static_pointer_cast<platform::TextField>(field->shared_from_this());
    std::weak_ptr<SVSearchBar> weakSelf = std::static_pointer_cast<SVSearchBar>(shared_from_this());
    auto input = inputText_;
    const double W = bounds().width(), H = bounds().height();
    platform::View::animate(
        kCancelAnimation,
        [button, input, W, H] {
            const double bw = button->frame().width();
            Rect f = input->frame();
            input->setFrame({f.x(), f.y(), f.width() + bw + kMargin, f.height()});
            button->setFrame({W - kMargin, (H - kCancelHeight) / 2, bw + kMargin, kCancelHeight});
            button->setAlpha(0);
        },
        [weakField, right, weakSelf, button](bool) {
            if (auto f = weakField.lock()) f->setRightView(right);
            button->removeFromSuperview();
            if (auto self = weakSelf.lock())
                if (self->cancelButton_ == button) self->cancelButton_.reset();
        });
}

}  // namespace skyvela
