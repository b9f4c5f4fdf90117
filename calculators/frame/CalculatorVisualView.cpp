#include "calculators/frame/CalculatorVisualView.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/TextLayout.h"
#include "ui/StringSkyvela.h"

namespace skyvela {

void CalculatorVisualView::setVerticalAlignment(std::int64_t alignment) {
    verticalAlignment_ = alignment;
    setNeedsLayout();
}

CalculatorVisualView::DrawnLabel CalculatorVisualView::drawLabel(
    platform::GraphicsContext& ctx, const std::optional<std::string>& label, const platform::Font& labelFont,
    const std::optional<std::string>& value, const platform::Font& valueFont, platform::Point point, float maxWidth,
    int alignment) const {
    DrawnLabel drawn;
    platform::Font lf = labelFont;
    platform::Size labelSize = label ? platform::measureText(*label, lf, 0, platform::LineBreakMode::Clip, 1) : platform::Size();
    const platform::Size valueSize =
        value ? platform::measureText(*value, valueFont, 0, platform::LineBreakMode::Clip, 1) : platform::Size();
    const float gap = label ? 4.0f : 0.0f;
    float total = static_cast<float>(labelSize.width) + gap + static_cast<float>(valueSize.width);
    if (label && total > maxWidth) {
        const double smallest = labelFont.pointSize() - 4;
        while (total > maxWidth && lf.pointSize() - 1 >= smallest) {
            lf = lf.withSize(lf.pointSize() - 1);
            labelSize = platform::measureText(*label, lf, 0, platform::LineBreakMode::Clip, 1);
            total = static_cast<float>(valueSize.width + labelSize.width + 4);
        }
    }
    double x = point.x + imageOrigin_.x;
    if (alignment == 1 && total < maxWidth) x += (maxWidth - labelSize.width - valueSize.width - gap) / 2;
    const platform::Color white = platform::Color::whiteColor();
    drawn.labelFontSize = lf.pointSize();
    if (label) {
        drawn.labelRect = {x, point.y - labelSize.height + imageOrigin_.y, labelSize.width, labelSize.height};
        platform::drawText(ctx, *label, drawn.labelRect, lf, white, platform::TextAlignment::Left,
                           platform::LineBreakMode::Clip);
    }
    drawn.valueFontSize = valueFont.pointSize();
    if (value) {
        drawn.valueRect = {x + labelSize.width + gap, point.y - valueSize.height + imageOrigin_.y,
                           maxWidth - labelSize.width - 4, valueSize.height};
        const double factor = (valueFont.pointSize() - 2) / valueFont.pointSize();
        const DrawnText d = StringSkyvela::drawInRect(*value, ctx, drawn.valueRect, valueFont, white, factor,
                                                      platform::LineBreakMode::TruncateTail);
        drawn.valueFontSize = d.fontSize;
    }
    return drawn;
}

}  // namespace skyvela
