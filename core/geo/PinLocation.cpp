#include "core/geo/PinLocation.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/geo/DistanceUnitsManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NumberFormatter.h"

namespace skyvela {

namespace pin_text {

std::string formatNumber(double value, long minFractionDigits, long maxFractionDigits) {
    // Making and configuring a formatter costs far more than formatting one number (lists format
    // several numbers a row), so each thread keeps the formatters it made, one per locale and
    // digit range; a change of the current locale makes new ones.
    struct Cached {
        std::string locale;
        long minFraction, maxFraction;
        platform::NumberFormatter formatter;
    };
    thread_local std::vector<Cached> cache;
    const platform::Locale locale = platform::Locale::currentLocale();
    for (const Cached& c : cache)
        if (c.minFraction == minFractionDigits && c.maxFraction == maxFractionDigits &&
            c.locale == locale.localeIdentifier())
            return c.formatter.stringFromNumber(value);
    platform::NumberFormatter f;
    f.setLocale(locale);
    f.setNumberStyle(platform::NumberFormatter::Style::Decimal);
    f.setRoundingMode(platform::NumberFormatter::RoundingMode::HalfUp);
    f.setUsesGroupingSeparator(false);
    f.setMinimumIntegerDigits(1);
    f.setRoundingIncrement(0.001);
    f.setMinimumFractionDigits(minFractionDigits);
    f.setMaximumFractionDigits(maxFractionDigits);
    if (cache.size() >= 16) cache.clear();
    cache.push_back({locale.localeIdentifier(), minFractionDigits, maxFractionDigits, std::move(f)});
    return cache.back().formatter.stringFromNumber(value);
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
