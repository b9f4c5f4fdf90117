/*
 * Turns the results of an astronomy model into the plain records that a widget's timeline entry
 * carries. Each make() only reads the model, so calculateData() with the matching flags has to run
 * first, as the placeholder() functions here do. A record can also come from denied(), which needs
 * no model, or from placeholder(), which calculates once and then hands out the same shared
 * object. All three kinds fill the place block the same way, so a change to one usually belongs in
 * the others too.
 */
#include "extensions/widget/WidgetData.h"

#include <mutex>

#include "extensions/widget/WidgetAstrolib.h"
#include "extensions/widget/WidgetShared.h"

namespace skyvela {

// Falls through to dark, so 0, 2 and out-of-range numbers such as 7 or -1 need no check by the
// caller.
ThemeStyleEnum themeStyleForRawValue(int raw) {
    if (raw == 1) return ThemeStyleEnum::themeSystem;
    if (raw == 3) return ThemeStyleEnum::themeLight;
    return ThemeStyleEnum::themeDark;
}

namespace {

LocationWidgetData placeholderLocationData() {
    return {std::string(placeholderPlaceName()), kAuthorizationWhenInUse, true, false, {}};
}

// An absent text and an empty one are treated alike, so the result is never empty.
std::string textOrDashes(const std::optional<std::string>& s) { return s && !s->empty() ? *s : std::string("--"); }

}  // namespace

// Accepts a null model: the place block is still filled from the arguments, while the rest keeps
// its defaults. In that case the interval texts stay empty instead of becoming "--", because the
// early return comes before textOrDashes runs.
SunLightWidgetData SunLightWidgetData::make(const WidgetAstrolib* a, std::int32_t status,
                                            std::optional<std::string> address, bool isCurrentLocation) {
    SunLightWidgetData d;
    // The error flag is set only when there is a model and it has no current location; a null
    // model leaves it false.
    d.locationData = {std::move(address), status, isCurrentLocation, a ? !a->currentLocation().has_value() : false,
                      a ? a->zoneNote() : std::string()};
    if (!a) return d;
    d.mjdTomorrowAt0 = a->mjdTomorrowAt0();
    d.mjdRise = a->mjdSunRise();
    d.mjdSet = a->mjdSunSet();
    d.sunElevation = a->sunElevation();
    d.lightType = a->currentLightType();
    d.nextEventMjd = a->nextEventMjd();
    d.goldenHourInterval = textOrDashes(a->goldenHourInterval());
    d.blueHourInterval = textOrDashes(a->blueHourInterval());
    d.astronomicalTwilightInterval = textOrDashes(a->astronomicalTwilightInterval());
    return d;
}

// Reports the device's own location with no address and the error flag off, so the status alone
// tells this state from a failed lookup.
SunLightWidgetData SunLightWidgetData::denied() {
    SunLightWidgetData d;
    d.locationData = {std::nullopt, kAuthorizationDenied, true, false, {}};
    return d;
}

const SunLightWidgetData& SunLightWidgetData::placeholder() {
    static SunLightWidgetData value;
    static std::once_flag once;
    // The lambda needs no capture because the record is static. Simultaneous first callers wait
    // until it is filled, and if the calculation throws, the next call tries again.
    std::call_once(once, [] {
        WidgetAstrolib a = makePlaceholderAstrolib();
        // Both flags are given because make() reads the interval texts as well as the sun's own
        // values.
        a.calculateData(WidgetAstrolib::kSun | WidgetAstrolib::kSunIntervals);
        value = make(&a, kAuthorizationWhenInUse, std::string(placeholderPlaceName()), true);
        // Replaces the place block make() derived from the model, so the sample has no error flag
        // and no zone note whatever the model reported.
        value.locationData = placeholderLocationData();
    });
    return value;
}

MoonWidgetData MoonWidgetData::make(const WidgetAstrolib* a, std::int32_t status, std::optional<std::string> address,
                                    bool isCurrentLocation) {
    MoonWidgetData d;
    d.locationData = {std::move(address), status, isCurrentLocation, a ? !a->currentLocation().has_value() : false,
                      a ? a->zoneNote() : std::string()};
    if (!a) return d;
    d.mjdTomorrowAt0 = a->mjdTomorrowAt0();
    d.mjdRise = a->mjdMoonRise();
    d.mjdSet = a->mjdMoonSet();
    // The phase text comes from moonPhase(), while the record's field called moonPhase takes the
    // illuminated fraction on the next line. A missing text becomes empty here, not "--".
    d.moonPhaseString = a->moonPhase().value_or("");
    d.moonPhase = a->phaseIllumination();
    d.zenithAngle = a->zenithAngle();
    d.isMoonWaning = a->isMoonWaning();
    d.isSupermoon = a->isSupermoon();
    d.moonElevation = a->moonElevation();
    d.sunElevation = a->sunElevation();
    return d;
}

MoonWidgetData MoonWidgetData::denied() {
    MoonWidgetData d;
    d.locationData = {std::nullopt, kAuthorizationDenied, true, false, {}};
    return d;
}

const MoonWidgetData& MoonWidgetData::placeholder() {
    static MoonWidgetData value;
    static std::once_flag once;
    std::call_once(once, [] {
        WidgetAstrolib a = makePlaceholderAstrolib();
        a.calculateData(WidgetAstrolib::kMoon);
        value = make(&a, kAuthorizationWhenInUse, std::string(placeholderPlaceName()), true);
        value.locationData = placeholderLocationData();
    });
    return value;
}

// Takes the model by reference, so unlike the sun and moon versions it has no case for a missing
// model.
GalacticCenterWidgetData GalacticCenterWidgetData::make(const WidgetAstrolib& a, std::int32_t status,
                                                        std::optional<std::string> address, bool isCurrentLocation) {
    GalacticCenterWidgetData d;
    d.locationData = {std::move(address), status, isCurrentLocation, !a.currentLocation().has_value(), a.zoneNote()};
    d.mjdTomorrowAt0 = a.mjdTomorrowAt0();
    d.mjdVisibilityFrom = a.mjdGcVisibilityStart();
    d.visibilityFromAngle = a.gcVisibilityStartAngle();
    d.mjdVisibilityTo = a.mjdGcVisibilityEnd();
    d.visibilityToAngle = a.gcVisibilityEndAngle();
    d.moonlessHours = a.moonlessHours();
    // Stays optional: an absent date is passed on as absent, not replaced by a default.
    d.dateNextVisibility = a.dateNextVisiblity();
    return d;
}

GalacticCenterWidgetData GalacticCenterWidgetData::denied() {
    GalacticCenterWidgetData d;
    d.locationData = {std::nullopt, kAuthorizationDenied, true, false, {}};
    return d;
}

const GalacticCenterWidgetData& GalacticCenterWidgetData::placeholder() {
    static GalacticCenterWidgetData value;
    static std::once_flag once;
    std::call_once(once, [] {
        WidgetAstrolib a = makePlaceholderAstrolib();
        a.calculateData(WidgetAstrolib::kGalacticCenter);
        value = make(a, kAuthorizationWhenInUse, std::string(placeholderPlaceName()), true);
        value.locationData = placeholderLocationData();
    });
    return value;
}

}  // namespace skyvela
