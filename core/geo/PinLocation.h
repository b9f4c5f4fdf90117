#pragma once
// A located pin: a coordinate with a ground altitude that may be unknown, being looked up or set by
// hand, an altitude offset and the accuracy of the altitude, and the altitude texts.
#include <cstdint>
#include <limits>
#include <string>

#include "platform/sensors/LocationCoordinate2D.h"

namespace skyvela {

class PinLocation {
public:
    // Altitudes that are no altitudes.
    static constexpr float kAltitudeMissing = -2147483648.0f;    // none yet, or the look-up failed
    static constexpr float kAltitudeLookingUp = -32768.0f;       // a look-up is in progress
    static constexpr float kAltitudeUnset = std::numeric_limits<float>::min();  // 1.1754944e-38
    // Accuracy codes.
    static constexpr std::int32_t kAccuracyManual = -1;
    static constexpr std::int32_t kAccuracyGeoNames = 0;
    static constexpr std::int32_t kAccuracyElevationApi = 1;

    PinLocation() = default;
    virtual ~PinLocation() = default;
    PinLocation(const PinLocation&) = default;
    PinLocation& operator=(const PinLocation&) = default;

    const platform::LocationCoordinate2D& coordinate() const { return coordinate_; }
    virtual void setCoordinate(platform::LocationCoordinate2D c) { coordinate_ = c; }
    float altitude() const { return altitude_; }
    void setAltitude(float a) { altitude_ = a; }
    float altitudeOffset() const { return altitudeOffset_; }
    void setAltitudeOffset(float o) { altitudeOffset_ = o; }
    std::int32_t altitudeAccuracy() const { return altitudeAccuracy_; }
    void setAltitudeAccuracy(std::int32_t a) { altitudeAccuracy_ = a; }

    // False exactly for the three markers; 0 and negative altitudes are valid.
    static bool isValid(float altitude);
    bool isAltitudeValid() const { return isValid(altitude_); }
    bool isAltitudeSetManually() const { return altitudeAccuracy_ == kAccuracyManual; }
    // Altitude plus offset when the altitude is valid, else the marker itself.
    float totalAltitude() const;

    // "120m" (or feet in imperial units, rounded half up with the sign kept); "--m" for a marker.
    std::string stringForAltitude(float metres) const;
    // The text of totalAltitude().
    virtual std::string altitudeString() const { return stringForAltitude(totalAltitude()); }

protected:
    platform::LocationCoordinate2D coordinate_{0.0, 0.0};
    float altitude_ = kAltitudeMissing;
    float altitudeOffset_ = 0.0f;
    std::int32_t altitudeAccuracy_ = 0;
};

// A pin's number formatter: decimal, half up, no grouping, at least one integer digit, rounding
// increment 0.001, with the given fraction digits, in the current locale.
namespace pin_text {
std::string formatNumber(double value, long minFractionDigits, long maxFractionDigits);
// Metres to whole feet as the pins show them: sign kept, |x| × 3.28084 rounded half up (single precision).
float metresToWholeFeet(float metres);
}  // namespace pin_text

}  // namespace skyvela
