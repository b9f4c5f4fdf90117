#pragma once
// What the overlay renderer and the map screens read of the planner's computing model: the day's
// events, the current positions, the sampled lines, the layer states and the meteor radiant. The
// planner model implements it; tests fill it by hand. Main thread only.
#include <memory>
#include <optional>
#include <vector>

#include "core/astro/BodyPathItem.h"
#include "core/astro/EkMilkyWayPosition.h"
#include "core/astro/EkPolar.h"
#include "core/astro/MilkyWayEvent.h"
#include "core/astro/MoonEvent.h"
#include "core/astro/SunEvent.h"
#include "map/layers/MapSettings.h"
#include "map/render/GeodesicCurveMapManager.h"
#include "platform/foundation/Date.h"

namespace skyvela {

// Five outlines of 180 (latitude, longitude) pairs where the sun stands at +6, 0 (computed at
// -0.8), -6, -12 and -18 degrees, in that order.
using TerminatorBuffer = std::vector<double>;
inline constexpr int kTerminatorLayerCount = 5;
inline constexpr int kTerminatorPointsPerLayer = 180;

// The selected meteor shower's radiant, present while the shower is active at the current date.
struct MeteorRadiantPosition {
    double azimuth = 0;    // degrees
    double elevation = 0;  // degrees
};

class PlannerMapSource {
public:
    using Positions = std::optional<GeodesicPositions>;
    virtual ~PlannerMapSource() = default;

    virtual const SunEvent* getCurrentSunEvent() const = 0;
    virtual const MoonEvent* getCurrentMoonEvent() const = 0;
    virtual const MilkyWayEvent& getCurrentMilkyWayEvent() const = 0;
    virtual const ephemeris::EkPolar& getSunPosition() const = 0;
    virtual const ephemeris::EkPolar& getMoonPosition() const = 0;
    virtual const ephemeris::EkMilkyWayPosition& getMilkyWayPosition() const = 0;
    virtual double getSunDeclination() const = 0;
    // -1 when there is no shadow.
    virtual double getSunShadowLength() const = 0;
    virtual double getMoonShadowLength() const = 0;
    virtual const std::shared_ptr<MapSettings>& mapSettings() const = 0;

    virtual const Positions& getSunLinePositions() const = 0;
    virtual const Positions& getMoonLinePositions() const = 0;
    virtual const Positions& getExpandedSunLinePositions() const = 0;
    virtual const Positions& getExpandedMoonLinePositions() const = 0;
    virtual const Positions& getSunSizeFirstSideLinePositions() const = 0;
    virtual const Positions& getSunSizeSecondSideLinePositions() const = 0;
    virtual const Positions& getMoonSizeFirstSideLinePositions() const = 0;
    virtual const Positions& getMoonSizeSecondSideLinePositions() const = 0;
    virtual double getSunAngularDiameter() const = 0;
    virtual double getMoonAngularDiameter() const = 0;

    virtual bool inDroneMode() const = 0;
    virtual platform::Date currentDate() const = 0;
    // The radiant of the selected shower when it is active at currentDate(); none otherwise.
    virtual std::optional<MeteorRadiantPosition> selectedMeteorShowerRadiant() const = 0;
    virtual const std::optional<std::vector<BodyPathItem>>& meteorShowerPositionsPerHour() const = 0;

    // The light-layer outlines, shared so a renderer holding them never reads freed memory; none
    // while the model holds no buffer.
    virtual std::shared_ptr<const TerminatorBuffer> terminatorLineBuffer() const = 0;
};

}  // namespace skyvela
