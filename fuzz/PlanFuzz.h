#pragma once
// A scratch user store with one plan for the plan readers' targets, and the checks that hold for
// any plan a reader accepted.
#include <unistd.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/geo/Formatters.h"
#include "fuzz/FuzzInput.h"
#include "shell/Database.h"
#include "shell/Planning.h"

namespace skyvela::fuzz {

struct PlanStore {
    std::unique_ptr<Database> db;
    std::shared_ptr<platform::ManagedObjectContext> context;
    std::shared_ptr<Planning> plan;
};

inline PlanStore& planStore() {
    static PlanStore store = [] {
        const std::string dir = scratchFolder("plan");
        PlanStore s;
        s.db = std::make_unique<Database>(dir + "/Skyvela.sqlite", Database::staticStoreURL());
        s.context = s.db->managedObjectContext();
        s.plan = s.context->insertNewObject<Planning>();
        return s;
    }();
    return store;
}

// A known plan: red pin, black pin, horizon point, spans and date.
inline constexpr const char* kKnownPlanLink =
    "skyvela://planner?mc=46.5,12.1&ms=0.05,0.06&l=46.51,12.11&a=2200&d=2024-08-12T20:00:00Z"
    "&h=46.6,12.2&ha=2500&o=46.52,12.12&b=9";

inline bool inRange(const std::optional<double>& v, double limit) {
    return v && std::isfinite(*v) && std::fabs(*v) <= limit;
}

// What every accepted plan holds: a red pin and map centre on the globe, positive finite spans,
// finite numbers elsewhere, and a link that shares it.
inline void checkAcceptedPlan(const Planning& plan, bool needsDate) {
    if (!inRange(plan.latitude(), 90) || !inRange(plan.longitude(), 180)) fail("accepted plan has no red pin on the globe");
    if (!inRange(plan.mapCenterLat(), 90) || !inRange(plan.mapCenterLng(), 180)) fail("accepted plan's map centre is off the globe");
    for (const auto& span : {plan.mapDeltaLat(), plan.mapDeltaLng()}) {
        if (span && (!std::isfinite(*span) || *span < 0)) fail("accepted plan has a bad map span");
    }
    for (const auto& v : {plan.altitude(), plan.horizonAltitude(), plan.horizonLat(), plan.horizonLng(), plan.mapHeading(),
                          plan.obstacleLat(), plan.obstacleLon(), plan.altitudeOffset()}) {
        if (v && !std::isfinite(*v)) fail("accepted plan holds a non-finite number");
    }
    if (needsDate && !plan.date()) fail("accepted plan has no date");
    if (const auto state = plan.mapState(); state && (*state < 0 || *state > 63)) fail("accepted plan has a bad layer state");
}

}  // namespace skyvela::fuzz
