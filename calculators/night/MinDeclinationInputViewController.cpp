#include "calculators/night/MinDeclinationInputViewController.h"

#include <algorithm>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Window.h"
#include "ui/DevicePlatform.h"

namespace skyvela {

namespace {
// The field's distance from the top with room to spare, and when the keyboard leaves little.
constexpr double kDeclinationFieldTop = 40, kDeclinationFieldTopCompact = 12;
constexpr double kDeclinationNoteGap = 14, kDeclinationNoteGapCompact = 8, kDeclinationNoteMargin = 17;
}  // namespace

std::shared_ptr<MinDeclinationInputViewController> MinDeclinationInputViewController::create(const std::string& title,
                                                                                           float angle) {
    auto popover = platform::makeShared<MinDeclinationInputViewController>(title, angle);
    popover->setMaxAngle(kMaximumDeclination);
    popover->setAllowZero(true);
    return popover;
}

MinDeclinationInputViewController::~MinDeclinationInputViewController() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void MinDeclinationInputViewController::viewDidLoad() {
    AngleInputViewController::viewDidLoad();
    auto* field = angleField();
    if (!field) return;
    content_ = platform::ScrollView::create(view()->bounds());
    content_->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    content_->setContentInsetAdjustmentBehavior(platform::ContentInsetAdjustmentBehavior::Never);
    content_->setAlwaysBounceVertical(false);
    view()->addSubview(content_);
    auto keep = std::static_pointer_cast<platform::View>(field->shared_from_this());
    field->removeFromSuperview();
    content_->addSubview(keep);
    infoLabel_ = platform::Label::create(platform::Rect{kDeclinationNoteMargin, 0, view()->bounds().width() - 34, 80});
    infoLabel_->setFont(platform::Font::systemFont(16));
    infoLabel_->setNumberOfLines(0);
    infoLabel_->setTextColor(platform::Color(1, 1, 1));
    infoLabel_->setTextAlignment(platform::TextAlignment::Center);
    infoLabel_->setText(platform::localizedString("night_spot_stars_declination_description", "Calculators"));
    content_->addSubview(infoLabel_);
    layoutContent();
}

void MinDeclinationInputViewController::viewWillAppear(bool animated) {
    AngleInputViewController::viewWillAppear(animated);
    auto& center = platform::NotificationCenter::defaultCenter();
    center.removeObserver(this);
    std::weak_ptr<MinDeclinationInputViewController> weak = sharedAs<MinDeclinationInputViewController>();
    for (const char* name : {platform::Window::kKeyboardDidShowNotification, platform::Window::kKeyboardDidHideNotification})
        center.addObserver(this, name, [weak](const platform::Notification&) {
            if (auto self = weak.lock()) self->layoutContent();
        });
}

void MinDeclinationInputViewController::viewWillDisappear(bool animated) {
    AngleInputViewController::viewWillDisappear(animated);
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void MinDeclinationInputViewController::viewDidLayoutSubviews() {
    AngleInputViewController::viewDidLayoutSubviews();
    layoutContent();
}

void MinDeclinationInputViewController::layoutContent() {
    auto* field = angleField();
    if (!content_ || !field || !infoLabel_) return;
    const platform::Rect b = view()->bounds();
    content_->setFrame(b);
    // The part of the screen the keyboard leaves (none of it on a popover the keyboard misses).
    double covered = 0;
    if (auto* window = view()->window(); window && window->isKeyboardVisible()) {
        const platform::Rect keyboard = view()->convertRectFrom(window->keyboardFrame(), window);
        covered = std::clamp(b.maxY() - keyboard.minY(), 0.0, b.height());
    }
    const platform::EdgeInsets safe = view()->safeAreaInsets();
    const double left = std::max(kDeclinationNoteMargin, safe.left + 8);
    const double right = std::max(kDeclinationNoteMargin, safe.right + 8);
    const double width = std::max(0.0, b.width() - left - right);
    const double noteHeight = infoLabel_->sizeThatFits({width, 1e6}).height;
    const double fieldHeight = field->frame().height();
    const double room = b.height() - std::max(covered, safe.bottom);
    const bool roomy = kDeclinationFieldTop + fieldHeight + kDeclinationNoteGap + noteHeight + 12 <= room;
    const double top = roomy ? kDeclinationFieldTop : kDeclinationFieldTopCompact;
    const double gap = roomy ? kDeclinationNoteGap : kDeclinationNoteGapCompact;
    platform::Rect f = field->frame();
    f.origin = {left + (width - f.width()) / 2, top};
    field->setFrame(f);
    infoLabel_->setFrame({left, f.maxY() + gap, width, noteHeight});
    content_->setContentSize({b.width(), infoLabel_->frame().maxY() + 12});
    platform::EdgeInsets inset = content_->contentInset();
    inset.bottom = covered;
    content_->setContentInset(inset);
    // The note is what the user reads while typing: it is scrolled into view.
    if (covered > 0) content_->scrollRectToVisible(infoLabel_->frame(), false);
}

platform::Size MinDeclinationInputViewController::contentSize() {
    view()->layoutIfNeeded();
    platform::Size size = sizeForSingleTextBox();
    // The note under the field at the popover's width, with the roomy spacing, takes the room
    // below the field and ends 12 pt above the edge.
    const double noteHeight = infoLabel_ ? infoLabel_->sizeThatFits({size.width - 2 * kDeclinationNoteMargin, 1e6}).height : 80;
    size.height += kDeclinationNoteGap + noteHeight + 12 - kRoomBelowSingleField;
    return size;
}

platform::PopoverArrowDirection MinDeclinationInputViewController::arrowDirection() {
    return DevicePlatform::isPortrait() ? platform::PopoverArrowDirection::Up : platform::PopoverArrowDirection::Right;
}

}  // namespace skyvela
