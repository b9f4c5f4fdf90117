/*
 * Reads numbers from a plan's settings within a range, and gives a tool its set-up and its calls
 * to bar, view and host. setUpCalculator asks for the bar and the view; either may be null, so
 * later calls test for them first.
 */
#include "planner/calculators/MapCalculator.h"

#include <cmath>

#include "core/geo/SkyvelaUserDefaults.h"
#include "map/MapView.h"

namespace skyvela {

std::optional<double> planSettingInRange(const std::optional<platform::Json>& settings, const char* key, double minimum,
                                         double maximum) {
    if (!settings) return std::nullopt;
    const auto v = settings->numberForKey(key);
    // NaN is neither below nor above a bound, so without isfinite it would pass as in range.
    if (!v || !std::isfinite(*v) || *v < minimum || *v > maximum) return std::nullopt;
    return v;
}

double planSettingOr(const std::optional<platform::Json>& settings, const char* key, double minimum, double maximum,
                     const char* storedKey, double freshDefault) {
    if (const auto v = planSettingInRange(settings, key, minimum, maximum)) return *v;
    auto& d = skyvelaUserDefaults();
    // The type is checked first so that an absent key or a stored text falls through to
    // freshDefault instead of being read as a number.
    if (const auto stored = d.objectForKey(storedKey);
        stored && (stored->type() == platform::PlistValue::Type::Real || stored->type() == platform::PlistValue::Type::Integer)) {
        const double v = d.doubleForKey(storedKey);
        if (std::isfinite(v) && v >= minimum && v <= maximum) return v;
    }
    return freshDefault;
}

MapCalculator::~MapCalculator() = default;

void MapCalculator::setUpCalculator() {
    mapCalculatorBar_ = createCalculatorBar();
    // shared_from_this needs an owning shared_ptr, so this cannot run from a constructor. The weak
    // pointer keeps the bar from owning the tool that owns it.
    if (mapCalculatorBar_) mapCalculatorBar_->setDelegate(std::weak_ptr<MapCalculatorBarDelegate>(shared_from_this()));
    mapCalculatorView_ = createCalculatorView();
}

void MapCalculator::mapDidMove(MapView* mapView) {
    if (mapCalculatorView_ && mapView) mapCalculatorView_->mapDidMove(*mapView);
}

std::shared_ptr<MapCalculatorButton> MapCalculator::barButton(long id) const {
    return mapCalculatorBar_ ? mapCalculatorBar_->buttonWithId(id) : nullptr;
}

void MapCalculator::presentFromBarButton(const std::shared_ptr<platform::ViewController>& vc, long buttonId) {
    if (auto host = delegate()) host->showCalculatorViewController(vc, barButton(buttonId));
}

}  // namespace skyvela
