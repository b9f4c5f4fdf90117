#include "calculators/frame/CalculatorTableCell.h"

#include <algorithm>

#include "core/geo/ColorConstants.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/Label.h"
#include "ui/UIColor.h"

namespace skyvela {

namespace {
constexpr double kMargin = 15;
constexpr double kNarrowValue = 60;
constexpr double kValueColumn = 50;
}  // namespace

void CalculatorTableCell::setUp() {
    platform::TableViewCell::setUp();
    setBackgroundColor(platform::Color::clearColor());
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
}

std::shared_ptr<CalculatorTableCell> CalculatorTableCell::freeVariableResult(platform::TableView& table, int row,
                                                                          const std::string& title,
                                                                          const std::string& value) {
    auto cell =
        std::dynamic_pointer_cast<CalculatorTableCell>(table.dequeueReusableCellWithIdentifier("freeVariableCell"));
    if (!cell) {
        cell = create(platform::TableViewCellStyle::Value1, "freeVariableCell");
        cell->textLabel()->setTextColor(uiColor(ColorConstants::tableTextColor()));
        cell->detailTextLabel()->setTextColor(uiColor(ColorConstants::skyvelaYellow()));
        for (platform::Label* label : {cell->textLabel(), cell->detailTextLabel()}) {
            label->setAdjustsFontSizeToFitWidth(true);
            label->setMinimumScaleFactor(0.6);
        }
        cell->setUserInteractionEnabled(false);
    }
    const platform::Font font = row == 0 ? platform::Font::boldSystemFont(15) : platform::Font::systemFont(15);
    cell->textLabel()->setFont(font);
    cell->detailTextLabel()->setFont(font);
    cell->textLabel()->setText(title);
    cell->detailTextLabel()->setText(value);
    return cell;
}

void CalculatorTableCell::setDrawSeparatorLine(bool draw) {
    drawSeparatorLine_ = draw;
    setNeedsDisplay();
}

// The sides of the row kept clear of the notch of a phone turned sideways (the accessory, when
// there is one, already keeps the right side clear).
platform::EdgeInsets CalculatorTableCell::clearSides() const {
    const platform::EdgeInsets safe = safeAreaInsets();
    const double taken = bounds().width() - contentView()->bounds().width();
    return {0, safe.left, 0, std::max(0.0, safe.right - taken)};
}

void CalculatorTableCell::layoutSubviews() {
    // The table cell keeps the title and the value clear of the accessory and of the notch of a
    // phone turned sideways; the value keeps its right edge and the title its left one.
    platform::TableViewCell::layoutSubviews();
    platform::Label* value = detailTextLabel();
    platform::Label* title = textLabel();
    platform::Rect v = value->frame();
    const double right = v.maxX();
    const bool narrow = v.width() < kNarrowValue;
    // A short value sits in the common column; one a little wider than it keeps its width.
    if (narrow) v.size.width = std::max(kValueColumn, v.width());
    v.origin.x = right - v.width();
    value->setFrame(v);
    value->setTextAlignment(platform::TextAlignment::Right);
    platform::Rect t = title->frame();
    if (narrow) t.size.width = std::max(0.0, right - kValueColumn - t.x());
    if (!value->text().empty() && t.maxX() > v.x()) t.size.width = std::max(0.0, v.x() - t.x());
    title->setFrame(t);
}

void CalculatorTableCell::draw(platform::GraphicsContext& ctx, const platform::Rect& rect) {
    platform::TableViewCell::draw(ctx, rect);
    if (!drawSeparatorLine_) return;
    const platform::Rect b = bounds();
    const platform::EdgeInsets clear = clearSides();
    ctx.setFillColor(platform::Color(93 / 255.0, 93 / 255.0, 93 / 255.0, 1));
    ctx.fillRect({kMargin + clear.left, b.height() - 0.5, std::max(0.0, b.width() - 2 * kMargin - clear.left - clear.right), 0.5});
}

}  // namespace skyvela
