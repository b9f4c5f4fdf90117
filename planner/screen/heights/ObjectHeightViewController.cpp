/*
 * Edits one height that is held in metres but shown, typed and reported in the user's unit. The
 * constructor fixes the unit, loadView builds the views and viewDidLoad fills them; from then on
 * showHeight and readEntry carry the value between objectHeight_ and the field. The Save button
 * always ends in doDone, while an outside touch either does the same or only tidies the field,
 * depending on shownInSettingsView_.
 */
#include "planner/screen/heights/ObjectHeightViewController.h"

#include <cmath>

#include "core/geo/ColorConstants.h"
#include "core/geo/DistanceUnitsManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "ui/UIColor.h"

namespace skyvela {

namespace {

// The screen's own view: a touch that reaches it fell outside the field.
class ObjectHeightView : public platform::View {
public:
    explicit ObjectHeightView(platform::Rect frame) : platform::View(frame) {}
    std::function<void()> onTouchOutside;
    void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override {
        platform::View::touchesBegan(touches, event);
        if (onTouchOutside) onTouchOutside();
    }
};

}  // namespace

std::shared_ptr<ObjectHeightViewController> ObjectHeightViewController::initWithObjectHeight(float metres,
                                                                                           bool shownInSettingsView) {
    return platform::makeShared<ObjectHeightViewController>(metres, shownInSettingsView);
}

std::shared_ptr<ObjectHeightViewController> ObjectHeightViewController::create() {
    return initWithObjectHeight(0, false);
}

ObjectHeightViewController::ObjectHeightViewController(float metres, bool shownInSettingsView)
    : objectHeight_(metres), shownInSettingsView_(shownInSettingsView) {
    setTitle(platform::localizedString("planner_shadow", "Ephemeris"));
    // The unit is read once here, so the unit label, the text and factor() agree for the screen's
    // whole life even if the setting changes meanwhile.
    imperial_ = DistanceUnitsManager::sharedInstance().currentUnits() == 1;
    displayFormatter_.setNumberStyle(platform::NumberFormatter::Style::Decimal);
    displayFormatter_.setRoundingMode(platform::NumberFormatter::RoundingMode::HalfUp);
    displayFormatter_.setRoundingIncrement(0.00005);
    displayFormatter_.setUsesGroupingSeparator(false);
    displayFormatter_.setMinimumFractionDigits(0);
    displayFormatter_.setMaximumFractionDigits(1);
    parseFormatter_.setNumberStyle(platform::NumberFormatter::Style::Decimal);
    parseFormatter_.setUsesGroupingSeparator(false);
}

void ObjectHeightViewController::loadView() {
    auto root = platform::makeShared<ObjectHeightView>(platform::Rect{0, 0, 320, 200});
    std::weak_ptr<ObjectHeightViewController> weak =
        std::static_pointer_cast<ObjectHeightViewController>(shared_from_this());
    // The root view stores this callback and the controller keeps the root view, so a strong
    // capture would hold both alive for good. The weak one simply does nothing once the controller
    // has gone.
    root->onTouchOutside = [weak] {
        if (auto self = weak.lock()) self->touchOutside();
    };
    root->setBackgroundColor(uiColor(ColorConstants::menuBackgroundColor()));
    setView(root);

    titleLabel_ = platform::Label::create();
    titleLabel_->setFont(platform::Font::systemFont(15));
    titleLabel_->setTextColor(platform::Color::whiteColor());
    titleLabel_->setTextAlignment(platform::TextAlignment::Center);
    root->addSubview(titleLabel_);

    objectHeightTextField_ = KTTextFieldWithUnits::create({0, 0, 175, 42});
    objectHeightTextField_->setFontSize(17);
    objectHeightTextField_->valueField()->setKeyboardType(platform::KeyboardType::DecimalPad);
    root->addSubview(objectHeightTextField_);

    dashedLineView_ = DashedLineView::create();
    root->addSubview(dashedLineView_);
    panelTipImageView_ = platform::ImageView::create(platform::Image::named("toggleShadowsButton"));
    root->addSubview(panelTipImageView_);
    panelTipLabel_ = platform::Label::create();
    panelTipLabel_->setFont(platform::Font::systemFont(14));
    panelTipLabel_->setTextColor(uiColor(ColorConstants::menuTextButtonColor()));
    panelTipLabel_->setNumberOfLines(3);
    root->addSubview(panelTipLabel_);
}

void ObjectHeightViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    titleLabel_->setText(platform::localizedString("planner_shadow_object_height", "Ephemeris"));
    std::weak_ptr<ObjectHeightViewController> weak =
        std::static_pointer_cast<ObjectHeightViewController>(shared_from_this());
    navigationItem().setRightBarButtonItem(platform::BarButtonItem::withSystemItem(
        platform::BarButtonSystemItem::Save, [weak](platform::BarButtonItem&) {
            if (auto self = weak.lock()) self->doDone();
        }));
    // The three views of the tip exist in both modes and are merely hidden here, which lets
    // viewWillLayoutSubviews place them without a null check.
    dashedLineView_->setHidden(!shownInSettingsView_);
    panelTipImageView_->setHidden(!shownInSettingsView_);
    panelTipLabel_->setHidden(!shownInSettingsView_);
    if (shownInSettingsView_) panelTipLabel_->setText(platform::localizedString("shadow_panel_tip", "Ephemeris"));
    objectHeightTextField_->units()->setText(
        platform::localizedString(imperial_ ? "unit_abbr_ft" : "unit_abbr_m", "Common"));
    showHeight();
}

void ObjectHeightViewController::viewWillLayoutSubviews() {
    platform::ViewController::viewWillLayoutSubviews();
    const double w = view()->bounds().width();
    titleLabel_->setFrame({17, 20, w - 34, 22});
    // Centred with the same size as at creation: in a view 320 wide the field starts at (320 -
    // 175) / 2 = 72.5.
    objectHeightTextField_->setFrame({(w - 175) / 2, 52, 175, 42});
    dashedLineView_->setFrame({17, 112, w - 34, 2});
    panelTipImageView_->setFrame({17, 128, 32, 32});
    panelTipLabel_->setFrame({57, 122, w - 57 - 17, 48});
}

void ObjectHeightViewController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    objectHeightTextField_->valueField()->becomeFirstResponder();
}

void ObjectHeightViewController::viewDidAppear(bool animated) {
    platform::ViewController::viewDidAppear(animated);
    // Before the screen was in a window the field could not take the keyboard yet.
    if (!objectHeightTextField_->valueField()->isFirstResponder()) objectHeightTextField_->valueField()->becomeFirstResponder();
}

void ObjectHeightViewController::showHeight() {
    // Before loadView there is no field to fill; objectHeight_ still holds the value and
    // viewDidLoad shows it later.
    if (!objectHeightTextField_) return;
    objectHeightTextField_->valueField()->setText(
        displayFormatter_.stringFromNumber(static_cast<double>(objectHeight_ * factor())));
}

// Empty text, text that is no number, NaN, zero and negative numbers leave the earlier height as
// it was. An accepted entry goes back to metres: 50 typed in feet is stored as 50 / 3.28084, about
// 15.24.
void ObjectHeightViewController::readEntry() {
    if (!objectHeightTextField_) return;
    auto value = parseFormatter_.numberFromString(objectHeightTextField_->valueField()->text());
    if (!value || std::isnan(*value) || *value <= 0) return;
    objectHeight_ = static_cast<float>(*value) / factor();
}

// The height is reported even when the entry was rejected or unchanged; the delegate then gets the
// earlier value. The field has to be read before the report, and the report comes before the
// screen closes.
void ObjectHeightViewController::doDone() {
    readEntry();
    // Held to the end of the method, because the delegate or the pop may drop the last other
    // reference to this controller.
    auto self = shared_from_this();
    if (auto d = delegate()) d->didChangeObjectHeight(objectHeight_ * factor());
    if (shownInSettingsView_) {
        if (auto* nav = navigationController()) nav->popViewController(true);
    } else {
        dismissViewController(true);
    }
}

void ObjectHeightViewController::touchOutside() {
    if (!shownInSettingsView_) {
        doDone();
        return;
    }
    // Reading and then showing again replaces a rejected entry with the last good height. The
    // delegate hears nothing on this path; the height reaches it when doDone runs.
    readEntry();
    showHeight();
    objectHeightTextField_->valueField()->resignFirstResponder();
}

}  // namespace skyvela
