#include "photo/CameraNumberFormat.h"

#include "platform/foundation/NumberFormatter.h"

namespace skyvela {

std::string formatCameraNumber(double value, const CameraNumberStyle& style) {
    platform::NumberFormatter formatter;
    formatter.setNumberStyle(platform::NumberFormatter::Style::Decimal);
    formatter.setMinimumIntegerDigits(style.minIntegerDigits);
    formatter.setMinimumFractionDigits(style.minFractionDigits);
    formatter.setMaximumFractionDigits(style.maxFractionDigits);
    formatter.setRoundingMode(style.halfEven ? platform::NumberFormatter::RoundingMode::HalfEven
                                             : platform::NumberFormatter::RoundingMode::HalfUp);
    if (style.roundingIncrement > 0) formatter.setRoundingIncrement(style.roundingIncrement);
    formatter.setUsesGroupingSeparator(style.grouping);
    if (value == 0.0) value = 0.0;  // no "-0"
    return formatter.stringFromNumber(value);
}

}  // namespace skyvela
