#pragma once
// A length expressed in its best unit of the current system, with its value in metres and its text.
#include <optional>
#include <string>

#include "core/geo/DistanceUnit.h"

namespace skyvela {

class NSNumberWithDistanceUnit {
public:
    // x in `unit` (none: in the base unit of the current system: metres or feet), expressed in the
    // best unit between the named limits (none: no limit). With unknown or reversed limits there is
    // no unit and the value stays in the base unit.
    NSNumberWithDistanceUnit(float x, const DistanceUnit* unit, const std::optional<std::string>& minUnit,
                             const std::optional<std::string>& maxUnit);
    NSNumberWithDistanceUnit(float x, const DistanceUnit* unit) : NSNumberWithDistanceUnit(x, unit, {}, {}) {}

    static NSNumberWithDistanceUnit numberWithFloat(float x) { return {x, nullptr}; }
    static NSNumberWithDistanceUnit numberWithFloat(float x, const DistanceUnit& unit) { return {x, &unit}; }
    static NSNumberWithDistanceUnit numberWithFloat(float x, const std::optional<std::string>& minUnit,
                                                    const std::optional<std::string>& maxUnit) {
        return {x, nullptr, minUnit, maxUnit};
    }

    float value() const { return value_; }
    void setValue(float v) { value_ = v; }
    const std::optional<DistanceUnit>& unit() const { return unit_; }
    void setUnit(std::optional<DistanceUnit> u) { unit_ = std::move(u); }

    float floatValue() const { return value_; }
    float metersValue() const;

    // n decimals; L levels: 1 gives "value unit"; in imperial units any other L gives whole numbers
    // of the unit and the next smaller one (6' 2"). A remainder that rounds up to a whole larger
    // unit carries into it (6' 0", never 5' 12"). A negative value gives "".
    std::string formattedValueWithNumberOfDecimals(unsigned decimals, int unitsLevels) const;

private:
    float value_ = 0.0f;
    std::optional<DistanceUnit> unit_;
};

}  // namespace skyvela
