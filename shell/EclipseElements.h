#pragma once
// What the element records of a solar and of a lunar eclipse (static store) have in common: the
// eclipse they belong to, its type as shown (with the texts of each display type), and the
// instant of the elements' reference hour. The records themselves name their elements.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/foundation/Date.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObject.h"

namespace skyvela {

class Eclipse;

class EclipseElements : public platform::ManagedObject {
public:
    std::shared_ptr<Eclipse> eclipse() const;
    // The display type of the eclipse's stored type (1 for one without an eclipse or a type
    // the record does not know).
    std::int32_t eclipseType() const;
    std::string eclipseTypeString() const { return typeText(eclipseType(), false); }
    std::string eclipseLongTypeString() const { return typeText(eclipseType(), true); }
    // The reference hour of the elements (dynamical time) of the eclipse day in UT (delta T
    // taken off, half a second added), rounded to the whole minute. Without its eclipse the
    // Julian Date counts as 0, as every missing number.
    platform::Date eclipseDate() const;

protected:
    // The index in a list of `count` type texts of a display type: itself from 1 to count - 1,
    // else 0 (the "not visible" text).
    static std::size_t keyIndexOfDisplayType(std::int32_t displayType, std::size_t count) {
        return displayType >= 1 && static_cast<std::size_t>(displayType) < count ? static_cast<std::size_t>(displayType) : 0;
    }
    // A missing number reads as 0.
    double n(const char* key) const { return valueForKey(key).doubleValue(); }

private:
    // The display type of a stored type, and the short or long text of a display type.
    virtual std::int32_t displayTypeOfStoredType(std::int64_t storedType) const = 0;
    virtual std::string typeText(std::int32_t displayType, bool longText) const = 0;
    // The reference hour t0 (hours, dynamical time) and delta T (seconds) of the elements.
    virtual double referenceHour() const = 0;
    virtual double referenceDeltaT() const = 0;
};

}  // namespace skyvela
