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
constexpr double kTitleGap = 30;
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

void CalculatorTableCell::layoutSubviews() {
    platform::TableViewCell::layoutSubviews();
    const double width = contentView()->bounds().width();
    platform::Label* value = detailTextLabel();
    platform::Label* title = textLabel();
    platform::Rect v = value->frame();
    const bool narrow = v.width() < kNarrowValue;
    // A short value sits in the common column; one a little wider than it keeps its width.
    if (narrow) v.size.width = std::max(kValueColumn, v.width());
    v.origin.x = width - kMargin - v.width();
    value->setFrame(v);
    value->setTextAlignment(platform::TextAlignment::Right);
    platform::Rect t = title->frame();
    t.origin.x = kMargin;
    if (narrow) t.size.width = width - kValueColumn - kTitleGap;
    title->setFrame(t);
}

void CalculatorTableCell::draw(platform::GraphicsContext& ctx, const platform::Rect& rect) {
    platform::TableViewCell::draw(ctx, rect);
    if (!drawSeparatorLine_) return;
    const platform::Rect b = bounds();
    ctx.setFillColor(platform::Color(93 / 255.0, 93 / 255.0, 93 / 255.0, 1));
    ctx.fillRect({kMargin, b.height() - 0.5, b.width() - 2 * kMargin, 0.5});
}

}  // namespace skyvela
