#pragma once
// What a widget's timeline entry carries: the theme, the place state and the data record of each
// kind of widget, each record built from the astronomy model right after a calculation.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/TimeZone.h"

namespace skyvela {

class WidgetAstrolib;

enum class ThemeStyleEnum { themeSystem, themeDark, themeLight };
// The configuration's theme value: 1 system, 3 light, anything else (0 unset, 2 dark) dark.
ThemeStyleEnum themeStyleForRawValue(int raw);

// Location authorization as the widgets read it: 2 denied, 4 authorized when in use.
inline constexpr std::int32_t kAuthorizationDenied = 2;
inline constexpr std::int32_t kAuthorizationWhenInUse = 4;

struct LocationWidgetData {
    std::optional<std::string> address;
    std::int32_t authorizationStatus = kAuthorizationWhenInUse;
    bool isCurrentLocation = true;
    bool withError = false;
    // The place's zone when its times would read otherwise on this machine ("CET"); empty when not.
    std::string zoneNote;
};

struct SunLightWidgetData {
    LocationWidgetData locationData;
    double mjdTomorrowAt0 = 0, mjdRise = 0, mjdSet = 0;
    float sunElevation = 0;
    std::string lightType;
    double nextEventMjd = 0;
    std::string goldenHourInterval, blueHourInterval, astronomicalTwilightInterval;

    // From a model after a calculation (none: zeros and empty texts); intervals without text: "--".
    static SunLightWidgetData make(const WidgetAstrolib* astrolib, std::int32_t authorizationStatus,
                                   std::optional<std::string> address, bool isCurrentLocation);
    static SunLightWidgetData denied();
    // Computed once per process at the placeholder place.
    static const SunLightWidgetData& placeholder();
};

struct MoonWidgetData {
    LocationWidgetData locationData;
    double mjdTomorrowAt0 = 0, mjdRise = 0, mjdSet = 0;
    std::string moonPhaseString;
    float moonPhase = 0;  // the illuminated fraction
    float zenithAngle = 0;
    bool isMoonWaning = false, isSupermoon = false;
    float moonElevation = 0, sunElevation = 0;

    static MoonWidgetData make(const WidgetAstrolib* astrolib, std::int32_t authorizationStatus,
                               std::optional<std::string> address, bool isCurrentLocation);
    static MoonWidgetData denied();
    static const MoonWidgetData& placeholder();
};

struct GalacticCenterWidgetData {
    LocationWidgetData locationData;
    double mjdTomorrowAt0 = 0;
    double mjdVisibilityFrom = 0, visibilityFromAngle = 0, mjdVisibilityTo = 0, visibilityToAngle = 0;
    float moonlessHours = 0;
    std::optional<platform::Date> dateNextVisibility;

    static GalacticCenterWidgetData make(const WidgetAstrolib& astrolib, std::int32_t authorizationStatus,
                                         std::optional<std::string> address, bool isCurrentLocation);
    static GalacticCenterWidgetData denied();
    static const GalacticCenterWidgetData& placeholder();
};

struct PlanItem {
    std::optional<std::string> name;
    std::optional<platform::Date> date;
    std::optional<platform::TimeZone> timeZone;
    std::optional<std::string> objectId;  // the plan's URI, percent-encoded for a link's query
    bool operator==(const PlanItem& o) const {
        return name == o.name && date == o.date && objectId == o.objectId &&
               (timeZone ? timeZone->name() : "") == (o.timeZone ? o.timeZone->name() : "") &&
               timeZone.has_value() == o.timeZone.has_value();
    }
};

// One entry of any kind: the kind's own blocks are present, the others absent.
struct WidgetEntry {
    platform::Date date;
    ThemeStyleEnum theme = ThemeStyleEnum::themeSystem;
    std::optional<SunLightWidgetData> sun;
    std::optional<MoonWidgetData> moon;
    std::optional<GalacticCenterWidgetData> galacticCenter;
    std::optional<std::vector<PlanItem>> plans;
};

}  // namespace skyvela
