#pragma once
// Shared set-up of the planner benchmarks: a scratch container for the program's settings and
// stores, and the planner state with every layer shown.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "map/layers/MapSettings.h"
#include "planner/model/PlannerManager.h"

namespace skyvela::bench {

// A fresh SKYVELA_HOME under the temporary folder for one benchmark program, removed at the end.
struct ScratchHome {
    std::string dir;
    explicit ScratchHome(const std::string& program) {
        dir = (std::filesystem::temp_directory_path() / (program + "-XXXXXX")).string();
        if (mkdtemp(dir.data())) setenv("SKYVELA_HOME", dir.c_str(), 1);
    }
    ~ScratchHome() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    ScratchHome(const ScratchHome&) = delete;
    ScratchHome& operator=(const ScratchHome&) = delete;
};

// Sun and moon with lines and paths, Milky Way, twilights, shadows, expanded lines and a black pin
// near the Dolomites red pin the planner benchmarks use.
inline void showEveryPlannerLayer(PlannerManager& planner) {
    auto& s = *planner.mapSettings();
    PlannerBodyLayerState body = PlannerBodyLayerState::initWithStateValue(1 | (1 << 1) | 16);
    s.updateSunLayer(body);
    s.updateMoonLayer(body);
    MapLayerState on;
    s.updateMilkyWayLayer(on);
    s.updateTwilightsLayer(on);
    PlannerShadowLayerState shadow;
    s.updateShadowLayer(shadow);
    planner.setExpandLines(true);
    auto& b = *planner.getObstacle();
    b.setCoordinate({46.63, 12.32});
    b.setIsVisible(true);
}

}  // namespace skyvela::bench
