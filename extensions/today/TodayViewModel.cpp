#include "extensions/today/TodayViewModel.h"

#include "core/astro/CachedCalendar.h"
#include "core/geo/TimeZoneEstimator.h"
#include "extensions/widget/WidgetConfiguration.h"

namespace skyvela {

void TodayViewModel::prepare() {
    // The panels compute in the zone of the device's place (the estimate every part of the
    // application gives that place); without a place, in the cached calendar's.
    const auto& place = model_.currentLocation();
    const auto zone = place ? TimeZoneEstimator::estimatedTimeZone(*place) : std::nullopt;
    model_.setCurrentTimeZone(zone.value_or(CachedCalendar::timeZone()));
    model_.setLightFromDoubleElevation(true);
    // The panels' moment: the one given, else the widgets' (the clock's unless --now).
    model_.setFixedNow(fixedNow_.value_or(widgetNow()));
}

void TodayViewModel::calculateData() {
    prepare();
    model_.calculateData(WidgetAstrolib::kSun | WidgetAstrolib::kSunIntervals | WidgetAstrolib::kMoon);
    if (!model_.currentLocation()) return;
    nextEvent_ = model_.nextEventName() ? BodyInfoEvent::create(model_.nextEventMjd(), *model_.nextEventName()) : nullptr;
}

void TodayViewModel::calculateNightData() {
    prepare();
    model_.calculateData(WidgetAstrolib::kGalacticCenterWindow);
}

}  // namespace skyvela
