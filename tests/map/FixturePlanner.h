/*
 * Stands in for the planner wherever map code wants a MapManager or a PlannerMapSource, without
 * calculating anything. Each getter answers from a public field or a constant, so a test sets the
 * scene by writing fields before the code under test reads them. Writing a field notifies nobody.
 */
#pragma once
// A planner model filled by hand for the map tests (renderer and map screens).
#include <memory>

#include "map/planner/PlannerMapSource.h"
#include "map/render/MapManager.h"

namespace maptest {

using namespace skyvela;

// A planner model filled by hand.
class FixturePlanner : public MapManager, public PlannerMapSource {
public:
    static std::shared_ptr<FixturePlanner> create() { return make<FixturePlanner>(); }
    // Settings exist from construction on, so mapSettings() gives a usable object even if the test
    // assigns none.
    FixturePlanner() { settings = std::make_shared<MapSettings>(); }

    // Points into the fixture itself: never null, and valid only as long as the fixture lives.
    const SunEvent* getCurrentSunEvent() const override { return &sunEvent; }
    const MoonEvent* getCurrentMoonEvent() const override { return &moonEvent; }
    const MilkyWayEvent& getCurrentMilkyWayEvent() const override { return mwEvent; }
    const ephemeris::EkPolar& getSunPosition() const override { return sun; }
    const ephemeris::EkPolar& getMoonPosition() const override { return moon; }
    const ephemeris::EkMilkyWayPosition& getMilkyWayPosition() const override { return mw; }
    double getSunDeclination() const override { return 10; }
    double getSunShadowLength() const override { return -1; }
    double getMoonShadowLength() const override { return -1; }
    const std::shared_ptr<MapSettings>& mapSettings() const override { return settings; }
    // The one line path with a field of its own. The other line getters all return the shared
    // empty list, so adding points to that list would make them appear in all of those lines at
    // once.
    const Positions& getSunLinePositions() const override { return sunLine; }
    const Positions& getMoonLinePositions() const override { return none; }
    const Positions& getExpandedSunLinePositions() const override { return none; }
    const Positions& getExpandedMoonLinePositions() const override { return none; }
    const Positions& getSunSizeFirstSideLinePositions() const override { return none; }
    const Positions& getSunSizeSecondSideLinePositions() const override { return none; }
    const Positions& getMoonSizeFirstSideLinePositions() const override { return none; }
    const Positions& getMoonSizeSecondSideLinePositions() const override { return none; }
    double getSunAngularDiameter() const override { return 0.53; }
    double getMoonAngularDiameter() const override { return 0.5; }
    bool inDroneMode() const override { return drone; }
    // A fixed instant, so results do not depend on when the test runs.
    platform::Date currentDate() const override { return platform::Date(0); }
    std::optional<MeteorRadiantPosition> selectedMeteorShowerRadiant() const override { return radiant; }
    const std::optional<std::vector<BodyPathItem>>& meteorShowerPositionsPerHour() const override { return meteorPath; }
    std::shared_ptr<const TerminatorBuffer> terminatorLineBuffer() const override { return nullptr; }

    std::shared_ptr<MapSettings> settings;
    SunEvent sunEvent;
    MoonEvent moonEvent;
    MilkyWayEvent mwEvent;
    ephemeris::EkPolar sun{250, 10, 1}, moon{100, -20, 1};
    ephemeris::EkMilkyWayPosition mw;
    Positions sunLine, none;
    bool drone = false;
    // Empty by default, as is the path below, so a scene has no meteor shower until a test sets
    // one.
    std::optional<MeteorRadiantPosition> radiant;
    std::optional<std::vector<BodyPathItem>> meteorPath;
};

}  // namespace maptest
