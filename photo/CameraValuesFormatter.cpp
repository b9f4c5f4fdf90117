#include "photo/CameraValuesFormatter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/geo/DistanceUnitsManager.h"
#include "core/geo/NearestValue.h"
#include "photo/CameraFilter.h"
#include "photo/CameraNumberFormat.h"
#include "photo/Iso.h"
#include "photo/PhotoStrings.h"
#include "photo/ShutterSpeed.h"

namespace skyvela {

namespace {

const char* const kInfinity = "∞";
const char* const kNoValue = "--";
// Beyond this many seconds a time has no sensible text.
constexpr double kLongestTime = 1e15;

std::string unit(const char* key) { return photoLocalizedString(key, "Common"); }

// D2: at most 2 fraction digits, halves up, grouped.
std::string d2(double v) { return formatCameraNumber(v, {.maxFractionDigits = 2}); }
// R(a, b): at least a and at most b fraction digits, halves up, rounding increment 0.00005, grouped.
std::string r(double v, int minFraction, int maxFraction) {
    return formatCameraNumber(
        v, {.minFractionDigits = minFraction, .maxFractionDigits = maxFraction, .roundingIncrement = 0.00005});
}
std::string wholeNumber(double v) { return formatCameraNumber(v, {}); }

// The units manager reports 0 for metric; any other value is imperial.
bool metricUnits() { return DistanceUnitsManager::sharedInstance().currentUnits() == 0; }

void appendPart(std::string& text, const std::string& part) {
    if (!text.empty()) text += " ";
    text += part;
}

std::string withoutDoubleQuotes(std::string text) {
    std::erase(text, '"');
    return text;
}

}  // namespace

std::string CameraValuesFormatter::formatFocalLength(float metres) const { return formatFocalLength(metres, true); }

std::string CameraValuesFormatter::formatFocalLength(float metres, bool showUnits) const {
    return formatFocalLength(metres, showUnits, true);
}

std::string CameraValuesFormatter::formatFocalLength(float metres, bool showUnits, bool usesGroupingSeparator) const {
    if (std::isnan(metres)) return kNoValue;
    const float millimetres = metres * 1000.0f;
    const std::string number =
        formatCameraNumber(millimetres, {.maxFractionDigits = 1, .grouping = usesGroupingSeparator, .halfEven = true});
    return showUnits ? number + " " + unit("unit_abbr_mm") : number;
}

std::string CameraValuesFormatter::formatAperture(float fnumber) const {
    if (!std::isfinite(fnumber)) return kNoValue;
    char text[64];
    if (fnumber < 1)
        std::snprintf(text, sizeof text, "f/%.2f", fnumber);
    else if (fnumber < 10)
        std::snprintf(text, sizeof text, "f/%.1f", fnumber);
    else
        std::snprintf(text, sizeof text, "f/%.0f", std::round(fnumber));
    return text;
}

std::string CameraValuesFormatter::formatAperture(float fnumber, int decimalPlaces) const {
    if (!std::isfinite(fnumber)) return kNoValue;
    char text[400];
    std::snprintf(text, sizeof text, "f/%.*f", decimalPlaces, fnumber);
    return text;
}

std::string CameraValuesFormatter::formatDistance(float metres) const { return formatDistance(metres, true); }

std::string CameraValuesFormatter::formatDistance(float metres, bool showUnits) const {
    return formatDistance(metres, showUnits, false);
}

std::string CameraValuesFormatter::formatDistance(float x, bool showUnits, bool withFraction) const {
    if (x < 0 || std::isinf(x)) return kInfinity;
    if (std::isnan(x)) return kNoValue;

    if (metricUnits()) {
        const bool kilometres = showUnits && x >= 1000;
        const float value = kilometres ? x / 1000.0f : x;
        const std::string number = d2(value);
        return showUnits ? number + " " + unit(kilometres ? "unit_abbr_km" : "unit_abbr_m") : number;
    }

    // Imperial: feet and inches; the marks are always shown.
    const float feet = x * 3.28084f;
    double wholeFeet = std::trunc(static_cast<double>(feet));
    const float inches = (feet - static_cast<float>(wholeFeet)) * 12.0f;
    double wholeInches;
    std::string fraction = "0";
    if (withFraction) {
        wholeInches = std::trunc(static_cast<double>(inches));
        fraction = DistanceUnitsManager::sharedInstance().fractionInchesForValue(inches - static_cast<float>(wholeInches));
        if (fraction == "1") {
            wholeInches += 1;
            fraction = "0";
        }
    } else {
        wholeInches = std::round(static_cast<double>(inches));
    }
    // A value that rounds to 12 inches is the next foot.
    if (wholeInches == 12) {
        wholeFeet += 1;
        wholeInches = 0;
    }

    const std::string feetText = wholeNumber(wholeFeet);
    std::string inchText = wholeNumber(wholeInches);
    if (fraction != "0") inchText = inchText == "0" ? fraction : inchText + " " + fraction;
    if (wholeFeet != 0) return inchText == "0" ? feetText + "'" : feetText + "' " + inchText + "\"";
    return inchText + "\"";
}

std::string CameraValuesFormatter::formatDistanceWithPercentageOf(float metres, float whole) const {
    const std::string text = formatDistance(metres, true, true);
    if (!(whole > 0) || text == kInfinity) return text;
    const float percent = metres / whole * 100.0f;
    return text + " (" +
           formatCameraNumber(percent, {.minIntegerDigits = 2, .maxFractionDigits = 2, .halfEven = true}) + "%)";
}

std::string CameraValuesFormatter::formatTeleconverter(float factor) const {
    if (factor == 1.0f) return photoLocalizedString("calculator_none", "Calculators");
    return formatCameraNumber(factor, {.maxFractionDigits = 2, .grouping = false, .halfEven = true}) + "x";
}

std::string CameraValuesFormatter::formatCoC(float millimetres) const {
    if (!std::isfinite(millimetres)) return kNoValue;
    return r(millimetres, 3, 3) + " " + unit("unit_abbr_mm");
}

std::string CameraValuesFormatter::formatSizeWithWidth(float width, float height) const {
    return formatDistance(width) + " x " + formatDistance(height);
}

std::string CameraValuesFormatter::formatAngle(float degrees) const {
    if (!std::isfinite(degrees)) return kNoValue;
    return r(degrees, 2, 2) + "°";
}

std::string CameraValuesFormatter::formatEV(float x, bool roundValue) const {
    if (!std::isfinite(x)) return kNoValue;
    if (!roundValue) {
        const char* sign = x == 0 ? "" : x > 0 ? "+" : "-";
        return std::string(sign).append(r(std::fabs(x), 0, 2));
    }
    // Whole stops, thirds and halves.
    const float whole = std::trunc(x);
    const double s = x < 0 ? -1.0 : 1.0;
    const float candidates[] = {whole, static_cast<float>(whole + s / 3.0), static_cast<float>(whole + s / 2.0),
                                static_cast<float>(whole + 2.0 * s / 3.0), static_cast<float>(whole + s)};
    const long index = nearestValueIndex(std::size(candidates), [&](std::size_t i) { return std::fabs(x - candidates[i]); });
    const float pick = candidates[index < 0 ? 0 : index];
    const float pickWhole = std::trunc(pick);
    const float rest = std::fabs(pick) - std::fabs(pickWhole);
    const char* sign = (pickWhole == 0 && rest == 0) ? "" : x > 0 ? "+" : "-";
    const std::string number = r(std::fabs(pickWhole), 0, 0);
    if (rest > 0) return sign + number + " " + CameraFilter::textForFractionalStops(rest);
    return sign + number;
}

std::string CameraValuesFormatter::formatShutterSpeed(float seconds) const {
    return formatShutterSpeed(seconds, true, true);
}

std::string CameraValuesFormatter::formatShutterSpeed(float x, bool round, bool useDecimals) const {
    const std::string u = unit("unit_abbr_second");
    if (x == 0) return "0" + u;
    if (!(std::fabs(x) < kLongestTime)) return kNoValue;
    const auto nearest = ShutterSpeed::findNearestShutterSpeedOfValue(x, ShutterSpeed::standardShutterSpeeds());
    if (round && nearest && std::fabs(x - nearest->value()) < 1) return withoutDoubleQuotes(nearest->text()) + u;

    // Hours, minutes and seconds of the time rounded as it is shown (whole seconds, or tenths with
    // decimals), so that seconds shown as 60 carry into the minutes and 60 minutes into the hours.
    const int places = (!round && useDecimals) ? 1 : 0;
    const long long scale = places == 1 ? 10 : 1;
    const long long units = static_cast<long long>(std::floor(static_cast<double>(x) * scale + 0.5));
    const long long secondUnits = units % (60 * scale);
    const long long totalMinutes = units / (60 * scale);
    const long long minutes = totalMinutes % 60;
    const long long hours = totalMinutes / 60;

    std::string text;
    if (hours != 0) appendPart(text, std::to_string(hours) + unit("unit_abbr_hour"));
    if (minutes != 0) appendPart(text, std::to_string(minutes) + unit("unit_abbr_minute"));
    if (secondUnits != 0)
        appendPart(text, r(static_cast<double>(secondUnits) / static_cast<double>(scale), 0, useDecimals ? 1 : 0) + u);
    if (text.empty()) {
        // Less than shows in tenths (a clip of a frame or two): the time itself, to its first
        // significant digit and one more.
        const int digits = std::clamp(static_cast<int>(std::ceil(-std::log10(std::fabs(static_cast<double>(x))))) + 1, 1, 6);
        text = r(x, 0, digits) + u;
    }
    return text;
}

std::string CameraValuesFormatter::formatTimeDuration(float x, bool showDays, bool withLongUnits) const {
    if (!(std::fabs(x) < kLongestTime)) return kNoValue;
    // Split the time rounded to whole seconds, so that 59.6 s reads as a minute.
    const long long total = static_cast<long long>(std::floor(static_cast<double>(x) + 0.5));
    const long long seconds = total % 60;
    const long long minutes = (total / 60) % 60;
    long long hours = total / 3600;
    long long days = 0;
    if (showDays) {
        days = hours / 24;
        hours = hours % 24;
    }
    std::string text;
    if (days != 0) appendPart(text, std::to_string(days) + unit("unit_abbr_day"));
    if (hours != 0) appendPart(text, std::to_string(hours) + unit("unit_abbr_hour"));
    if (minutes != 0) appendPart(text, std::to_string(minutes) + (withLongUnits ? unit("unit_abbr_minute") : "'"));
    if (seconds != 0) appendPart(text, std::to_string(seconds) + (withLongUnits ? unit("unit_abbr_second") : "\""));
    return text;
}

std::string CameraValuesFormatter::formatISO(float iso) const {
    const auto nearest = Iso::findNearestIsoOfValue(iso, Iso::standardISOValues());
    if (!nearest) return kNoValue;
    return std::to_string(*nearest);
}

std::string CameraValuesFormatter::formatFilterWithValue(float stops, float fraction) const {
    const CameraFilter filter = CameraFilter::findNearestCameraFilter(stops);
    if (fraction != 0) return filter.stopReductionTextWithFraction(fraction);
    if (filter.fStopReduction() != 0) return filter.stopReductionText();
    return photoLocalizedString("calculator_none", "Calculators");
}

std::string CameraValuesFormatter::formatFps(int fps) const { return r(fps, 0, 0) + " fps"; }

std::string CameraValuesFormatter::formatMB(float megabytes) const {
    if (!std::isfinite(megabytes)) return kNoValue;
    const bool gigabytes = megabytes > 1024;
    const float value = gigabytes ? megabytes / 1024.0f : megabytes;
    return r(value, 2, 2) + " " + unit(gigabytes ? "unit_abbr_gigabyte" : "unit_abbr_megabyte");
}

std::string CameraValuesFormatter::formatSpotStarsShutterSpeed(float seconds, bool showDecimals) const {
    const std::string u = unit("unit_abbr_second");
    if (seconds == 0) return "0" + u;
    const int digits = showDecimals ? 2 : 0;
    return r(seconds, digits, digits) + u;
}

}  // namespace skyvela
