#include "core/geo/PinLocation.h"

#include <cmath>

#include "core/geo/DistanceUnitsManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NumberFormatter.h"

namespace skyvela {

namespace pin_text {

std::string formatNumber(double value, long minFractionDigits, long maxFractionDigits) {
    platform::NumberFormatter f;
    f.setNumberStyle(platform::NumberFormatter::Style::Decimal);
    f.setRoundingMode(platform::NumberFormatter::RoundingMode::HalfUp);
    f.setUsesGroupingSeparator(false);
    f.setMinimumIntegerDigits(1);
    f.setRoundingIncrement(0.001);
    f.setMinimumFractionDigits(minFractionDigits);
    f.setMaximumFractionDigits(maxFractionDigits);
    return f.stringFromNumber(value);
}

float metresToWholeFeet(float metres) {
    const float magnitude = std::trunc(std::fabs(metres) * 3.28084f + 0.5f);
    return metres < 0.0f ? -magnitude : magnitude;
}

}  // namespace pin_text

bool PinLocation::isValid(float a) { return a != kAltitudeMissing && a != kAltitudeLookingUp && a != kAltitudeUnset; }

float PinLocation::totalAltitude() const { return isAltitudeValid() ? altitude_ + altitudeOffset_ : altitude_; }

std::string PinLocation::stringForAltitude(float x) const {
    const bool imperial = DistanceUnitsManager::sharedInstance().isImperial();
    const std::string unit = platform::localizedString(imperial ? "unit_abbr_ft" : "unit_abbr_m", "Common");
    if (!isValid(x)) return "--" + unit;
    const float number = imperial ? pin_text::metresToWholeFeet(x) : x;
    return pin_text::formatNumber(number, 0, 0) + unit;
}

}  // namespace skyvela
