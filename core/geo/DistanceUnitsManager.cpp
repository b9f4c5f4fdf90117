#include "core/geo/DistanceUnitsManager.h"

#include <cmath>
#include <limits>
#include <mutex>

#include "core/geo/NearestValue.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/Bundle.h"

namespace skyvela {
namespace {

constexpr const char* kUnitsKey = kUserDefaultsUnits;

std::string commonText(const std::string& key) { return platform::localizedString(key, "Common"); }

}  // namespace

DistanceUnitsManager& DistanceUnitsManager::sharedInstance() {
    static DistanceUnitsManager* instance = nullptr;
    static std::once_flag once;
    std::call_once(once, [] { instance = new DistanceUnitsManager(); });
    return *instance;
}

DistanceUnitsManager::DistanceUnitsManager() {
    currentUnits_ = static_cast<int>(skyvelaUserDefaults().integerForKey(kUnitsKey));
    metricUnits_ = {
        DistanceUnit(commonText("unit_abbr_mm"), "", 0.001f, true),
        DistanceUnit(commonText("unit_abbr_cm"), "", 0.01f, true),
        DistanceUnit(commonText("unit_abbr_m"), "", 1.0f, true),
        DistanceUnit(commonText("unit_abbr_km"), "", 1000.0f, true),
    };
    imperialUnits_ = {
        DistanceUnit(commonText("unit_abbr_in"), "\"", 1.0f / 12.0f, false),
        DistanceUnit(commonText("unit_abbr_ft"), "'", 1.0f, false),
        DistanceUnit(commonText("unit_abbr_mi"), "", 5280.0f, false),
    };
}

void DistanceUnitsManager::setCurrentUnits(int units) {
    if (units == currentUnits_.load()) return;
    currentUnits_ = units;
    auto& store = skyvelaUserDefaults();
    store.setInteger(units, kUnitsKey);
    store.synchronize();
}

int DistanceUnitsManager::indexOfUnit(const std::string& name) const {
    const auto& list = units();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].name() == name) return static_cast<int>(i);
    return -1;
}

std::optional<DistanceUnit> DistanceUnitsManager::unitWithName(const std::string& name) const {
    const int i = indexOfUnit(name);
    if (i < 0) return std::nullopt;
    return units()[static_cast<std::size_t>(i)];
}

std::optional<DistanceUnit> DistanceUnitsManager::bestDistanceUnitForValue(float x) const {
    return bestDistanceUnitForValue(x, std::nullopt, std::nullopt);
}

std::optional<DistanceUnit> DistanceUnitsManager::bestDistanceUnitForValue(
    float x, const std::optional<std::string>& minUnit, const std::optional<std::string>& maxUnit) const {
    const auto& list = units();
    const int first = minUnit ? indexOfUnit(*minUnit) : 0;
    const int last = maxUnit ? indexOfUnit(*maxUnit) : static_cast<int>(list.size()) - 1;
    if (first < 0 || last < 0 || first > last) return std::nullopt;
    for (int i = first; i <= last; ++i) {
        if (x / list[static_cast<std::size_t>(i)].factor() < 1.0f)
            return list[static_cast<std::size_t>(i == first ? first : i - 1)];
    }
    return list[static_cast<std::size_t>(last)];
}

std::string DistanceUnitsManager::distanceUnitToString(int units) const {
    return commonText(units != 0 ? "unit_distance_imperial_name" : "unit_distance_metrics_name");
}

const std::vector<InchesFraction>& DistanceUnitsManager::inchesFractions() const {
    static const std::vector<InchesFraction> table = [] {
        const char* texts[] = {"0",     "1/32",  "1/16",  "3/32",  "1/8",   "5/32",  "3/16",  "7/32",  "1/4",
                               "9/32",  "5/16",  "11/32", "3/8",   "13/32", "7/16",  "15/32", "1/2",   "17/32",
                               "9/16",  "19/32", "5/8",   "21/32", "11/16", "23/32", "3/4",   "25/32", "13/16",
                               "27/32", "7/8",   "29/32", "15/16", "31/32", "1"};
        std::vector<InchesFraction> t;
        for (int k = 0; k <= 32; ++k) t.push_back({static_cast<float>(k) / 32.0f, texts[k]});
        return t;
    }();
    return table;
}

std::string DistanceUnitsManager::fractionInchesForValue(float x) const {
    const auto& table = inchesFractions();
    // Every fraction may be the answer, however far the value lies (ties: the larger fraction).
    const long index = nearestValueIndex(
        table.size(), [&](std::size_t k) { return std::fabs(x - table[k].decimalValue); },
        std::numeric_limits<float>::infinity());
    return table[static_cast<std::size_t>(index)].fraction;
}

}  // namespace skyvela
