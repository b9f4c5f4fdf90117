#pragma once
// Neutral-density filters and fractions of a stop.
#include <optional>
#include <string>
#include <vector>

namespace skyvela {

class CameraFilter {
public:
    CameraFilter(float fStopReduction, std::string stopReductionText, std::optional<std::string> description)
        : fStopReduction_(fStopReduction),
          stopReductionText_(std::move(stopReductionText)),
          description_(std::move(description)) {}

    // The 28 standard filters, 0 to 25 stops (with the 8 2/3-stop ND400 and a second 10-stop ND110).
    static std::vector<CameraFilter> standardFilters();
    static CameraFilter findNearestCameraFilter(float stops);
    // Nothing for an empty list.
    static std::optional<CameraFilter> findNearestCameraFilter(float stops, const std::vector<CameraFilter>& filters);

    // 0, 1/4, 1/3, 1/2, 2/3, 3/4 (single precision).
    static std::vector<float> standardFractionFilters();
    // Index of the nearest fraction; -1 for an empty list.
    static long indexForFractionFilterValue(float fraction, const std::vector<float>& fractions);
    // "0", "¼", "⅓", "½", "⅔", "¾", or the number with at most two decimals.
    static std::string textForFractionalStops(float fraction);

    float fStopReduction() const { return fStopReduction_; }
    // The stops followed by "stop" or "stops".
    const std::string& stopReductionText() const { return stopReductionText_; }
    // The filter's designation ("ND8/0.9"), or nothing.
    const std::optional<std::string>& description() const { return description_; }

    // This filter's stops plus a fraction, as text: "9 stops", "3 ½ stops", "¼ stops".
    std::string stopReductionTextWithFraction(float fraction) const;

private:
    float fStopReduction_;
    std::string stopReductionText_;
    std::optional<std::string> description_;
};

}  // namespace skyvela
