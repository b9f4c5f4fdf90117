#include "extensions/today/TodayViewModel.h"

#include "core/astro/CachedCalendar.h"
#include "core/astro/SearchEvent.h"
#include "core/geo/TimeZoneEstimator.h"
#include "extensions/widget/WidgetConfiguration.h"

namespace skyvela {

void TodayViewModel::prepare() {
    // The panels compute in the place's zone, the one the widgets and the application take for it
    // (the estimate every part of the application gives the device's place); without a place, in
    // the cached calendar's.
    if (!model_.currentTimeZone()) {
        const auto& place = model_.currentLocation();
        const auto zone = place ? TimeZoneEstimator::estimatedTimeZone(*place) : std::nullopt;
        model_.setCurrentTimeZone(zone.value_or(CachedCalendar::timeZone()));
    }
    model_.setLightFromDoubleElevation(true);
    // The panels' moment: the one given, else the widgets' (the clock's unless --now).
    model_.setFixedNow(fixedNow_.value_or(widgetNow()));
}

std::string TodayViewModel::withZoneNote(std::string text, double mjd) const {
    if (const std::string zone = zoneNote(); !zone.empty() && ephemeris::IsEventInstant(mjd)) text.append(" ").append(zone);
    return text;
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
