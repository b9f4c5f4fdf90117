#include "photo/ApertureManager.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "core/geo/NearestValue.h"
#include "photo/PhotoSettings.h"
#include "photo/PhotoStrings.h"

namespace skyvela {

const char* const kUserDefaultsCameraStops = "global_cameraStops";

namespace {

int clampedStopType(long type) { return static_cast<int>(std::clamp(type, 0L, 2L)); }

// A marked exception of a generated step: the number to mark instead of the exact value, or a removed step.
struct MarkedStep {
    float number;
    bool removed;
};

const std::map<int, MarkedStep>& markedSteps(int type) {
    static const std::map<int, MarkedStep> thirds = {
        {2, {1.2f, false}},  {11, {3.5f, false}}, {15, {5.6f, false}}, {27, {22, false}},  {38, {80, false}},
        {39, {90, false}},   {40, {101, false}},  {45, {180, false}},  {46, {200, false}}, {51, {360, false}},
        {52, {400, false}},  {57, {720, false}},  {58, {800, false}},  {43, {0, true}},    {44, {0, true}},
        {47, {0, true}},     {49, {0, true}},     {50, {0, true}},     {53, {0, true}},    {55, {0, true}},
        {56, {0, true}},     {59, {0, true}},
    };
    static const std::map<int, MarkedStep> halves = {
        {7, {3.3f, false}}, {10, {5.6f, false}}, {18, {22, false}}, {26, {90, false}}, {27, {107, false}},
        {35, {430, false}}, {39, {860, false}},  {29, {0, true}},   {30, {0, true}},   {33, {0, true}},
        {34, {0, true}},    {37, {0, true}},     {38, {0, true}},
    };
    static const std::map<int, MarkedStep> full = {
        {5, {5.6f, false}}, {7, {11, false}}, {9, {22, false}}, {11, {45, false}}, {13, {90, false}},
        {15, {0, true}},    {17, {0, true}},  {19, {0, true}},
    };
    return type == 1 ? halves : type == 2 ? full : thirds;
}

// Rounds half up to one decimal: (integer part of (number * 10 + 0.5)) / 10.
float markedNumber(float number) {
    const float tenfold = number * 10.0f;
    return static_cast<float>(std::floor(static_cast<double>(tenfold) + 0.5) / 10.0);
}

}  // namespace

std::vector<Aperture> ApertureManager::generateStops(int type) {
    type = clampedStopType(type);
    std::vector<Aperture> stops;
    const auto& marked = markedSteps(type);
    const float stepFraction = 1.0f / static_cast<float>(3 - type);
    for (int i = 0; i <= 60 - 20 * type; ++i) {
        const float exponent = stepFraction * static_cast<float>(i);
        const float exact = static_cast<float>(std::exp2(static_cast<double>(exponent) * 0.5));
        float number = exact;
        if (auto it = marked.find(i); it != marked.end()) {
            if (it->second.removed) continue;
            number = it->second.number;
        }
        stops.emplace_back(static_cast<double>(markedNumber(number)), static_cast<double>(exact));
    }
    if (type == 0) {
        for (double added : {1.7, 0.95, 1.5, 2.4}) stops.emplace_back(added, added);
        std::stable_sort(stops.begin(), stops.end(),
                         [](const Aperture& a, const Aperture& b) { return a.fstop() < b.fstop(); });
    }
    return stops;
}

ApertureManager::ApertureManager()
    : currentApertureStopType_(clampedStopType(photoUserDefaults().integerForKey(kUserDefaultsCameraStops))) {
    stops_ = generateStops(currentApertureStopType_);
}

ApertureManager& ApertureManager::sharedInstance() {
    static ApertureManager manager;
    return manager;
}

void ApertureManager::setCurrentApertureStopType(int type) {
    type = clampedStopType(type);
    if (type == currentApertureStopType_) return;
    currentApertureStopType_ = type;
    auto& defaults = photoUserDefaults();
    defaults.setInteger(type, kUserDefaultsCameraStops);
    defaults.synchronize();
    stops_ = generateStops(type);
}

std::string ApertureManager::apertureStopTypeToString(int type) {
    const char* key = type == 1 ? "aperture_stops_halves" : type == 2 ? "aperture_stops_full" : "aperture_stops_thirds";
    return photoLocalizedString(key, "Common");
}

Aperture ApertureManager::apertureForStop(float fnumber) const {
    const long index = nearestValueIndex(stops_.size(), [&](std::size_t i) {
        return std::fabs(static_cast<float>(static_cast<double>(fnumber) - stops_[i].fstop()));
    });
    if (index >= 0) return stops_[static_cast<std::size_t>(index)];
    // Farther than the search reaches from the first stop: the end of the scale on the value's side.
    return fnumber < stops_.front().fstop() ? stops_.front() : stops_.back();
}

}  // namespace skyvela
