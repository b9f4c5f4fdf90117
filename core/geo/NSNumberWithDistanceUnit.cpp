#include "core/geo/NSNumberWithDistanceUnit.h"

#include <cmath>
#include <string>

#include "core/geo/DistanceUnitsManager.h"
#include "platform/foundation/NumberFormatter.h"

namespace skyvela {

NSNumberWithDistanceUnit::NSNumberWithDistanceUnit(float x, const DistanceUnit* unit,
                                                   const std::optional<std::string>& minUnit,
                                                   const std::optional<std::string>& maxUnit) {
    const float base = x * (unit ? unit->factor() : 1.0f);
    unit_ = DistanceUnitsManager::sharedInstance().bestDistanceUnitForValue(base, minUnit, maxUnit);
    value_ = unit_ ? base / unit_->factor() : base;
}

float NSNumberWithDistanceUnit::metersValue() const {
    float m = value_ * (unit_ ? unit_->factor() : 1.0f);
    if (DistanceUnitsManager::sharedInstance().isImperial()) m *= 0.3048f;
    return m;
}

std::string NSNumberWithDistanceUnit::formattedValueWithNumberOfDecimals(unsigned decimals, int levels) const {
    if (value_ < 0.0f || !unit_) return "";
    platform::NumberFormatter formatter;
    formatter.setNumberStyle(platform::NumberFormatter::Style::Decimal);
    formatter.setMinimumFractionDigits(decimals);
    formatter.setMaximumFractionDigits(decimals);
    formatter.setRoundingMode(platform::NumberFormatter::RoundingMode::HalfUp);
    formatter.setUsesGroupingSeparator(false);

    const auto& manager = DistanceUnitsManager::sharedInstance();
    if (!manager.isImperial() || levels == 1) {
        return formatter.stringFromNumber(static_cast<double>(value_)) + " " + unit_->name();
    }

    // Whole numbers of the unit and of the next smaller one.
    formatter.setMaximumFractionDigits(0);
    const auto& list = manager.units();
    const int index = manager.indexOfUnit(unit_->name());
    long whole = static_cast<long>(value_);
    // The smallest unit has no smaller one: the nearest whole number of it.
    if (index <= 0) return std::to_string(std::lround(value_)) + " " + unit_->abbrName();
    const DistanceUnit& smaller = list[static_cast<std::size_t>(index - 1)];
    const float ratio = unit_->factor() / smaller.factor();
    const float rest = (value_ - static_cast<float>(whole)) * ratio;
    const long perUnit = std::lround(ratio);

    if (levels > 1 && decimals > 0 && rest != 0.0f) {
        // The remainder is shown without decimals, rounded half up; a full unit carries over.
        long r = static_cast<long>(std::floor(static_cast<double>(rest) + 0.5));
        if (r >= perUnit) {
            whole += 1;
            r -= perUnit;
        }
        return std::to_string(whole) + unit_->abbrName() + " " + formatter.stringFromNumber(static_cast<std::int64_t>(r)) +
               smaller.abbrName();
    }
    if (levels > 1 && decimals == 0) {
        long r = static_cast<long>(rest + 0.5f);
        if (r >= perUnit) {
            whole += 1;
            r -= perUnit;
        }
        if (r != 0) return std::to_string(whole) + unit_->abbrName() + " " + std::to_string(r) + smaller.abbrName();
    }
    return std::to_string(whole) + " " + unit_->abbrName();
}

}  // namespace skyvela
