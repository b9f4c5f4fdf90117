#include "extensions/today/TodayViewModel.h"

#include "core/astro/CachedCalendar.h"
#include "extensions/widget/WidgetConfiguration.h"

namespace skyvela {

void TodayViewModel::prepare() {
    // The panels compute in the device's zone, the one the cached calendar holds.
    model_.setCurrentTimeZone(CachedCalendar::timeZone());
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
