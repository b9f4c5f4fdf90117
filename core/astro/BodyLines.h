#pragma once
// What the planner draws of a body's day besides its events: the geodesic lines from the
// observer along the rise and set azimuths with points along them (only when geodesics are
// switched on), and the body's path over the day.
#include <optional>
#include <vector>

#include <GeographicLib/GeodesicLine.hpp>

#include "core/astro/BodyPathItem.h"
#include "platform/foundation/UserDefaults.h"

namespace skyvela {

// Settings key (bool): draw rise and set lines as geodesics.
inline constexpr const char* kUserDefaultsUseGeodesics = "global_use_geodesics";

class BodyLines {
public:
    struct LinePosition {
        double latitude = 0.0;
        double longitude = 0.0;
    };

    // With geodesics the two position lists exist (empty); otherwise they are none.
    explicit BodyLines(bool useGeodesics = false);
    // Reads "global_use_geodesics" (absent: off).
    static bool useGeodesics(const platform::UserDefaults& settings);

    const std::optional<GeographicLib::GeodesicLine>& riseLine() const { return riseLine_; }
    const std::optional<GeographicLib::GeodesicLine>& setLine() const { return setLine_; }
    void setRiseLine(std::optional<GeographicLib::GeodesicLine> line) { riseLine_ = std::move(line); }
    void setSetLine(std::optional<GeographicLib::GeodesicLine> line) { setLine_ = std::move(line); }

    std::optional<std::vector<LinePosition>>& riseLinePositions() { return riseLinePositions_; }
    std::optional<std::vector<LinePosition>>& setLinePositions() { return setLinePositions_; }
    const std::optional<std::vector<LinePosition>>& riseLinePositions() const { return riseLinePositions_; }
    const std::optional<std::vector<LinePosition>>& setLinePositions() const { return setLinePositions_; }
    void setRiseLinePositions(std::optional<std::vector<LinePosition>> v) { riseLinePositions_ = std::move(v); }
    void setSetLinePositions(std::optional<std::vector<LinePosition>> v) { setLinePositions_ = std::move(v); }

    std::vector<BodyPathItem>& positionsPerHour() { return positionsPerHour_; }
    const std::vector<BodyPathItem>& positionsPerHour() const { return positionsPerHour_; }
    void setPositionsPerHour(std::vector<BodyPathItem> v) { positionsPerHour_ = std::move(v); }

private:
    std::optional<GeographicLib::GeodesicLine> riseLine_;
    std::optional<GeographicLib::GeodesicLine> setLine_;
    std::optional<std::vector<LinePosition>> riseLinePositions_;
    std::optional<std::vector<LinePosition>> setLinePositions_;
    std::vector<BodyPathItem> positionsPerHour_;
};

}  // namespace skyvela
