#include "platform/ui/AlertController.h"

#include <algorithm>

#include "platform/graphics/Contrast.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/PopoverPresentationController.h"
#include "platform/ui/Screen.h"

namespace platform {

std::shared_ptr<AlertController> AlertController::create(std::optional<std::string> title,
                                                          std::optional<std::string> message, AlertControllerStyle style) {
    return makeShared<AlertController>(std::move(title), std::move(message), style);
}

AlertController::AlertController(std::optional<std::string> title, std::optional<std::string> message,
                                 AlertControllerStyle style)
    : alertTitle_(std::move(title)), message_(std::move(message)), style_(style) {}

void AlertController::setUp() {
    ViewController::setUp();
    setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
    setModalTransitionStyle(ModalTransitionStyle::CrossDissolve);
    if (alertTitle_) setTitle(*alertTitle_);
}

void AlertController::setMessage(std::optional<std::string> m) {
    message_ = std::move(m);
    if (messageLabel_) {
        messageLabel_->setText(message_.value_or(""));
        view()->setNeedsLayout();
    }
}

void AlertController::addAction(const std::shared_ptr<AlertAction>& action) {
    if (!action) return;
    actions_.push_back(action);
    if (isViewLoaded()) {
        unloadView();
    }
}

void AlertController::addTextField(const std::function<void(TextField&)>& configure) {
    if (style_ != AlertControllerStyle::Alert) return;
    auto f = TextField::create({0, 0, 238, 28});
    f->setBorderStyle(TextBorderStyle::RoundedRect);
    f->setFont(Font::systemFont(13));
    if (configure) configure(*f);
    fields_.push_back(f);
}

std::vector<std::shared_ptr<AlertAction>> AlertController::orderedActions() const {
    // Cancel goes last in a column, first (left) in a pair, and apart in an action sheet.
    std::vector<std::shared_ptr<AlertAction>> r, cancel;
    for (auto& a : actions_) (a->style() == AlertActionStyle::Cancel ? cancel : r).push_back(a);
    if (style_ == AlertControllerStyle::Alert && actions_.size() == 2 && !cancel.empty()) {
        cancel.insert(cancel.end(), r.begin(), r.end());
        return cancel;
    }
    r.insert(r.end(), cancel.begin(), cancel.end());
    return r;
}

Button* AlertController::buttonForAction(const AlertAction* action) const {
    for (auto& [a, b] : buttons_)
        if (a.get() == action) return b.get();
    return nullptr;
}

void AlertController::selectAction(const std::shared_ptr<AlertAction>& action) {
    if (selecting_ || !action || !action->isEnabled()) return;
    selecting_ = true;
    auto keep = sharedAs<AlertController>();
    dismissViewController(true, [action, keep] {
        keep->selecting_ = false;
        action->performHandler();
    });
}

namespace {
// In the dark the box is lighter than the dimmed screen behind it.
Color alertBoxColor() { return Color::dynamic(Color(0.97, 0.97, 0.97), Color::rgb(44, 44, 46)); }
}  // namespace

void AlertController::loadView() {
    auto root = View::create(Screen::main().bounds());
    bool sheet = style_ == AlertControllerStyle::ActionSheet;
    bool inPopover = effectivePresentationStyle() == ModalPresentationStyle::Popover;
    // In the dark the box is edged with a faint line, so that it stands apart; the dimming is
    // deeper too.
    const Color boxColor = alertBoxColor();
    root->setBackgroundColor(inPopover ? Color::systemBackgroundColor()
                                       : Color::dynamic(Color::blackColor().withAlpha(0.4), Color::blackColor().withAlpha(0.6)));
    box_ = View::create();
    box_->setBackgroundColor(boxColor);
    box_->setCornerRadius(13);
    box_->setBorderWidth(inPopover ? 0 : 0.5);
    box_->setBorderColor(Color::dynamic(Color::clearColor(), Color::whiteColor().withAlpha(0.18)));
    box_->setClipsToBounds(true);
    root->addSubview(box_);
    header_ = View::create();
    header_->setBackgroundColor(boxColor);
    box_->addSubview(header_);
    titleLabel_ = Label::create(alertTitle_.value_or(""));
    titleLabel_->setFont(sheet ? Font::boldSystemFont(13) : Font::boldSystemFont(17));
    titleLabel_->setTextColor(sheet ? Color::secondaryLabelColor() : Color::labelColor());
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setNumberOfLines(0);
    messageLabel_ = Label::create(message_.value_or(""));
    messageLabel_->setFont(Font::systemFont(13));
    messageLabel_->setTextColor(sheet ? Color::secondaryLabelColor() : Color::labelColor());
    messageLabel_->setTextAlignment(TextAlignment::Center);
    messageLabel_->setNumberOfLines(0);
    box_->addSubview(titleLabel_);
    box_->addSubview(messageLabel_);
    for (auto& f : fields_) box_->addSubview(f);
    buttons_.clear();
    std::weak_ptr<AlertController> weak = sharedAs<AlertController>();
    for (auto& a : orderedActions()) {
        auto b = Button::create(ButtonType::System);
        b->setTitle(a->title());
        if (a->style() == AlertActionStyle::Cancel || a == preferred_) b->titleLabel()->setFont(Font::boldSystemFont(17));
        b->setEnabled(a->isEnabled());
        // The cancel action is the alert's way back; an alert of one plain action closes with it.
        if (a->style() == AlertActionStyle::Cancel)
            b->setBackControlRole(BackControlRole::Cancel);
        else if (actions_.size() == 1 && a->style() == AlertActionStyle::Default)
            b->setBackControlRole(BackControlRole::Done);
        std::weak_ptr<AlertAction> wa = a;
        std::weak_ptr<Button> wb = b;
        a->onChange = [wa, wb] {
            if (auto aa = wa.lock())
                if (auto bb = wb.lock()) bb->setEnabled(aa->isEnabled());
        };
        b->addAction(ControlEvents::TouchUpInside, [weak, wa](Control&) {
            auto self = weak.lock();
            auto act = wa.lock();
            if (self && act) self->selectAction(act);
        });
        b->setBackgroundColor(boxColor);
        buttons_.push_back({a, b});
        if (sheet && a->style() == AlertActionStyle::Cancel && !inPopover) {
            cancelBox_ = View::create();
            cancelBox_->setCornerRadius(13);
            cancelBox_->setClipsToBounds(true);
            cancelBox_->addSubview(b);
            root->addSubview(cancelBox_);
        } else {
            box_->addSubview(b);
        }
    }
    setView(root);
}

void AlertController::viewDidLayoutSubviews() {
    Rect b = view()->bounds();
    bool sheet = style_ == AlertControllerStyle::ActionSheet;
    bool inPopover = effectivePresentationStyle() == ModalPresentationStyle::Popover;
    double width = sheet ? (inPopover ? b.width() : std::min(b.width() - 16, 400.0)) : 270;
    double y = 0;
    double pad = 16;
    auto place = [&](Label& l) {
        if (l.text().empty()) { l.setFrame({pad, y, 0, 0}); return; }
        Size s = l.sizeThatFits({width - 2 * pad, 0});
        l.setFrame({pad, y + (y == 0 ? 19 : 4), width - 2 * pad, s.height});
        y = l.frame().maxY();
    };
    place(*titleLabel_);
    place(*messageLabel_);
    for (auto& f : fields_) {
        f->setFrame({pad, y + 8, width - 2 * pad, 28});
        y = f->frame().maxY();
    }
    if (y > 0) y += 19;
    header_->setFrame({0, 0, width, y});
    std::vector<Button*> inBox;
    Button* separate = nullptr;
    for (auto& [a, btn] : buttons_) {
        if (btn->superview() == box_.get()) inBox.push_back(btn.get());
        else separate = btn.get();
    }
    // Two actions side by side only while both titles fit their half; else one above the other.
    const auto fitsHalf = [&](Button* b) {
        return measureText(b->title(), b->titleLabel()->font()).width + 2 * 8 <= width / 2;
    };
    if (!sheet && inBox.size() == 2 && fitsHalf(inBox[0]) && fitsHalf(inBox[1])) {
        double half = width / 2;
        inBox[0]->setFrame({0, y + 0.5, half - 0.25, 44});
        inBox[1]->setFrame({half + 0.25, y + 0.5, half - 0.25, 44});
        y += 44.5;
    } else {
        for (auto* btn : inBox) {
            btn->setFrame({0, y + 0.5, width, sheet ? 57.0 : 44.0});
            y = btn->frame().maxY();
        }
    }
    box_->setBackgroundColor(Color::separatorColor());
    // The actions' titles in the tint (red for one that destroys), made as much darker or lighter
    // as it takes to read on the box in either appearance (the tint is known once in the window).
    for (auto& [a, btn] : buttons_) {
        const Color base = a->style() == AlertActionStyle::Destructive ? Color::rgb(255, 59, 48) : btn->tintColor();
        const Color box = btn->backgroundColor().value_or(alertBoxColor());
        const Color readable = Color::dynamic(withContrast(base.resolved(false), box.resolved(false), 4.6),
                                              withContrast(base.resolved(true), box.resolved(true), 4.6));
        if (!(btn->titleColor() == readable)) btn->setTitleColor(readable);
    }
    double boxHeight = y;
    if (sheet && !inPopover) {
        double bottom = b.height() - view()->safeAreaInsets().bottom - 8;
        if (separate) {
            cancelBox_->setFrame({(b.width() - width) / 2, bottom - 57, width, 57});
            separate->setFrame({0, 0, width, 57});
            bottom -= 57 + 8;
        }
        box_->setFrame({(b.width() - width) / 2, bottom - boxHeight, width, boxHeight});
    } else if (inPopover) {
        box_->setFrame({0, 0, width, boxHeight});
        setPreferredContentSize({width, boxHeight});
    } else {
        box_->setFrame({(b.width() - width) / 2, (b.height() - boxHeight) / 2, width, boxHeight});
    }
}

}  // namespace platform
