#include "ui/KTTextFieldWithUnits.h"

#include <algorithm>
#include <numbers>

#include "core/geo/ColorConstants.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/GraphicsContext.h"
#include "ui/TapTarget.h"
#include "ui/UIColor.h"

namespace skyvela {

using platform::Rect;

std::shared_ptr<KTTextFieldWithUnits> KTTextFieldWithUnits::create(Rect frame) {
    return platform::makeShared<KTTextFieldWithUnits>(frame);
}

KTTextFieldWithUnits::~KTTextFieldWithUnits() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

void KTTextFieldWithUnits::setUp() {
    platform::View::setUp();
    setOpaque(false);
    auto field = KTTextField::create();
    field->setTextColor(platform::Color::whiteColor());
    field->setTextAlignment(platform::TextAlignment::Center);
    field->setContentVerticalAlignment(platform::ContentVerticalAlignment::Center);
    field->setKeyboardType(platform::KeyboardType::DecimalPad);
    field->setAdjustsFontSizeToFitWidth(true);
    auto label = platform::Label::create();
    label->setTextColor(platform::Color::whiteColor());
    label->setBackgroundColor(platform::Color::clearColor());
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setAdjustsFontSizeToFitWidth(true);
    setValueField(field);
    setUnits(label);
}

void KTTextFieldWithUnits::setValueField(std::shared_ptr<KTTextField> field) {
    if (valueField_) valueField_->removeFromSuperview();
    valueField_ = std::move(field);
    if (valueField_) addSubview(valueField_);
    observe();
    setNeedsLayout();
}

void KTTextFieldWithUnits::setUnits(std::shared_ptr<platform::Label> label) {
    if (units_) units_->removeFromSuperview();
    units_ = std::move(label);
    if (units_) addSubview(units_);
    setNeedsLayout();
}

void KTTextFieldWithUnits::observe() {
    auto& center = platform::NotificationCenter::defaultCenter();
    center.removeObserver(this);
    if (!valueField_) return;
    const platform::TextField* field = valueField_.get();
    std::weak_ptr<KTTextFieldWithUnits> weak = sharedAs<KTTextFieldWithUnits>();
    auto editing = [weak](bool on) {
        return [weak, on](const platform::Notification&) {
            if (auto box = weak.lock()) {
                box->isEditing_ = on;
                box->setNeedsDisplay();
            }
        };
    };
    center.addObserver(this, platform::TextField::kTextDidBeginEditingNotification, editing(true), field);
    center.addObserver(this, platform::TextField::kTextDidEndEditingNotification, editing(false), field);
}

void KTTextFieldWithUnits::setFontSize(double size) {
    valueField_->setFont(platform::Font::boldSystemFont(size));
    valueField_->setMinimumFontSize(std::max(size - 4, 8.0));
    units_->setFont(platform::Font::systemFont(size));
    units_->setMinimumScaleFactor(8.0 / size);
}

double KTTextFieldWithUnits::unitsWidth() const { return frame().size.width > 150 ? 45 : 30; }

void KTTextFieldWithUnits::layoutSubviews() {
    const Rect b = bounds();
    const double d = static_cast<float>(b.size.width - unitsWidth());
    // The field takes taps on 24 points of height at least, also in a box lower than that (its
    // text stays in the middle).
    const double fieldHeight = std::max(b.size.height - 4, kSmallestTapTarget);
    if (valueField_) valueField_->setFrame({8, (b.size.height - fieldHeight) / 2, d - 16, fieldHeight});
    if (units_) units_->setFrame({d + 4, 2, b.size.width - d - 8, b.size.height - 4});
    setNeedsDisplay();
}

void KTTextFieldWithUnits::addRoundedOutline(platform::GraphicsContext& ctx, const Rect& b) {
    constexpr double r = 3;
    const double x0 = b.minX() + 1, y0 = b.minY() + 1, x1 = b.maxX() - 1, y1 = b.maxY() - 1;
    const double pi = std::numbers::pi;
    ctx.beginPath();
    ctx.moveTo({x0, (y0 + y1) / 2});
    ctx.addArc({x0 + r, y0 + r}, r, pi, 1.5 * pi, true);
    ctx.addArc({x1 - r, y0 + r}, r, 1.5 * pi, 2 * pi, true);
    ctx.addArc({x1 - r, y1 - r}, r, 0, 0.5 * pi, true);
    ctx.addArc({x0 + r, y1 - r}, r, 0.5 * pi, pi, true);
    ctx.closePath();
}

void KTTextFieldWithUnits::draw(platform::GraphicsContext& ctx, const Rect&) {
    const Rect b = bounds();
    const platform::Color color =
        uiColor(isEditing_ ? ColorConstants::skyvelaYellow() : ColorConstants::menuTextButtonColor());
    addRoundedOutline(ctx, b);
    ctx.setLineWidth(1);
    ctx.setStrokeColor(color);
    ctx.strokePath();
    ctx.setFillColor(color);
    ctx.fillRect({b.size.width - unitsWidth(), 1, 1, b.size.height - 2});
}

void KTTextFieldWithUnits::touchesBegan(const platform::TouchSet&, const platform::Event&) { touchDown_ = true; }

void KTTextFieldWithUnits::touchesEnded(const platform::TouchSet&, const platform::Event&) {
    touchDown_ = false;
    if (valueField_) valueField_->becomeFirstResponder();
}

void KTTextFieldWithUnits::touchesCancelled(const platform::TouchSet&, const platform::Event&) { touchDown_ = false; }

}  // namespace skyvela
