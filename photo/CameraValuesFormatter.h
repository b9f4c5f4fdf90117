#pragma once
// The texts the user reads for photographic values. Lengths are metres unless stated; distances
// follow the user's units ("global_units": 0 metric, anything else imperial) and any negative
// distance reads "∞"; a value that is not a number (no result) reads "--".
#include <string>

namespace skyvela {

class CameraValuesFormatter {
public:
    std::string formatFocalLength(float metres) const;
    std::string formatFocalLength(float metres, bool showUnits) const;
    std::string formatFocalLength(float metres, bool showUnits, bool usesGroupingSeparator) const;
    std::string formatAperture(float fnumber) const;
    std::string formatAperture(float fnumber, int decimalPlaces) const;
    std::string formatDistance(float metres) const;
    std::string formatDistance(float metres, bool showUnits) const;
    std::string formatDistance(float metres, bool showUnits, bool withFraction) const;
    // The distance with units and inch fractions, followed by its share of `whole` in percent.
    std::string formatDistanceWithPercentageOf(float metres, float whole) const;
    std::string formatTeleconverter(float factor) const;
    std::string formatCoC(float millimetres) const;
    std::string formatSizeWithWidth(float width, float height) const;
    std::string formatAngle(float degrees) const;
    // Without rounding: a signed number; with rounding: whole stops and thirds or halves ("+12 ⅓").
    std::string formatEV(float ev, bool roundValue) const;
    std::string formatShutterSpeed(float seconds) const;
    std::string formatShutterSpeed(float seconds, bool round, bool useDecimals) const;
    std::string formatTimeDuration(float seconds, bool showDays, bool withLongUnits) const;
    std::string formatISO(float iso) const;
    std::string formatFilterWithValue(float stops, float fraction) const;
    std::string formatFps(int fps) const;
    std::string formatMB(float megabytes) const;
    std::string formatSpotStarsShutterSpeed(float seconds, bool showDecimals) const;
};

}  // namespace skyvela
