#include "photo/inputs/InputNumbers.h"

#include <cmath>

#include "platform/foundation/NumberFormatter.h"

namespace skyvela {

std::optional<double> InputNumbers::parse(const std::string& text) {
    if (text.empty()) return std::nullopt;
    platform::NumberFormatter f;
    f.setNumberStyle(platform::NumberFormatter::Style::Decimal);
    auto v = f.numberFromString(text);
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return v;
}

bool InputNumbers::fitsFloat(double value) {
    return std::isfinite(value) && std::isfinite(static_cast<float>(value));
}

std::string InputNumbers::format(double value, int fractionDigits, int minimumFractionDigits) {
    platform::NumberFormatter f;
    f.setNumberStyle(platform::NumberFormatter::Style::Decimal);
    f.setUsesGroupingSeparator(false);
    f.setMinimumFractionDigits(minimumFractionDigits);
    f.setMaximumFractionDigits(fractionDigits);
    f.setRoundingMode(platform::NumberFormatter::RoundingMode::HalfUp);
    return f.stringFromNumber(value);
}

}  // namespace skyvela
