#include "photo/CameraFilter.h"

#include <cmath>
#include <cstdio>

#include "core/geo/NearestValue.h"
#include "photo/CameraNumberFormat.h"
#include "photo/PhotoStrings.h"

namespace skyvela {

namespace {
std::string unitWord(bool singular) {
    return photoLocalizedString(singular ? "exposure_filter_stop" : "exposure_filter_stops", "Calculators");
}
}  // namespace

std::vector<CameraFilter> CameraFilter::standardFilters() {
    struct Row {
        float stops;
        const char* text;
        const char* description;
    };
    std::vector<Row> rows = {
        {0, "0", nullptr},
        {1, "1", "ND2/0.3"},
        {2, "2", "ND4/0.6"},
        {3, "3", "ND8/0.9"},
        {4, "4", "ND16/1.2"},
        {5, "5", "ND32/1.5"},
        {6, "6", "ND64/1.8"},
        {7, "7", "ND128/2.1"},
        {8, "8", "ND256/2.4"},
        {static_cast<float>(26.0 / 3.0), "8 2/3", "ND400"},
        {9, "9", "ND512/2.7"},
        {10, "10", "ND1024/3.0"},
        {10, "10", "ND110"},
    };
    static const char* const higher[] = {"11", "12", "13", "14", "15", "16", "17", "18",
                                         "19", "20", "21", "22", "23", "24", "25"};
    for (int i = 0; i < 15; ++i) rows.push_back({static_cast<float>(11 + i), higher[i], nullptr});

    std::vector<CameraFilter> filters;
    filters.reserve(rows.size());
    for (const Row& row : rows) {
        std::optional<std::string> description;
        if (row.description) description = row.description;
        // No filter reads "none", not "0 stops".
        filters.emplace_back(row.stops,
                             row.stops == 0 ? photoLocalizedString("calculator_none", "Calculators")
                                            : std::string(row.text) + " " + unitWord(row.stops == 1),
                             std::move(description));
    }
    return filters;
}

CameraFilter CameraFilter::findNearestCameraFilter(float stops) {
    const auto filters = standardFilters();
    if (auto found = findNearestCameraFilter(stops, filters)) return *found;
    // Only a value more than 10000 stops away from the first filter gets here: the scale's end on its side.
    return stops < 0 ? filters.front() : filters.back();
}

std::optional<CameraFilter> CameraFilter::findNearestCameraFilter(float stops, const std::vector<CameraFilter>& filters) {
    const long index = nearestValueIndex(filters.size(),
                                         [&](std::size_t i) { return std::fabs(stops - filters[i].fStopReduction()); });
    if (index < 0) return std::nullopt;
    return filters[static_cast<std::size_t>(index)];
}

std::vector<float> CameraFilter::standardFractionFilters() {
    return {0.0f, 0.25f, static_cast<float>(1.0 / 3.0), 0.5f, static_cast<float>(2.0 / 3.0), 0.75f};
}

long CameraFilter::indexForFractionFilterValue(float fraction, const std::vector<float>& fractions) {
    return nearestValueIndex(fractions.size(), [&](std::size_t i) { return std::fabs(fraction - fractions[i]); });
}

std::string CameraFilter::textForFractionalStops(float fraction) {
    const double x = fraction;
    if (fraction == 0.0f) return "0";
    if (fraction == 0.25f) return "¼";
    if (std::fabs(x - 1.0 / 3.0) < 0.000001) return "⅓";
    if (fraction == 0.5f) return "½";
    if (std::fabs(x - 2.0 / 3.0) < 0.000001) return "⅔";
    if (std::fabs(x - 0.75) < 0.000001) return "¾";
    return formatCameraNumber(x, {.minFractionDigits = 0, .maxFractionDigits = 2, .grouping = false});
}

std::string CameraFilter::stopReductionTextWithFraction(float fraction) const {
    float whole = std::trunc(fStopReduction_);
    float rest = fStopReduction_ + fraction - whole;
    if (rest >= 1.0f) {
        whole = whole + 1.0f;
        rest = rest - 1.0f;
    }
    const std::string unit = unitWord(false);
    if (whole == 0.0f) return textForFractionalStops(rest) + " " + unit;
    char wholeText[64];
    std::snprintf(wholeText, sizeof wholeText, "%.0f", static_cast<double>(whole));  // a whole number
    if (rest == 0.0f) return std::string(wholeText) + " " + unit;
    return std::string(wholeText) + " " + textForFractionalStops(rest) + " " + unit;
}

}  // namespace skyvela
