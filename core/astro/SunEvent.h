#pragma once
// The sun's day at one place: rise, transit and set (CelestialBodyEvent), the twilights, the
// blue and golden hours, the lines and the path (BodyLines), and the derived views: a light
// type's intervals as text, the interval current at an instant, and the ordered list of the
// day's light events with names and colours.
//
// Light types: 0 civil twilight, 1 nautical, 2 astronomical, 3 blue hour, 4 (and any other
// value) golden hour. Twilight events hold the morning crossing in mjdStart and the evening one
// in mjdEnd; blueHour and goldenHour hold the evening crossing (-4, +6 degrees) in mjdStart and
// the morning one in mjdEnd.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/astro/BodyInfoSunEvent.h"
#include "core/astro/BodyLines.h"
#include "core/astro/CelestialBodyEvent.h"
#include "core/astro/LightTypeEvent.h"
#include "core/astro/TwilightEvent.h"
#include "core/astro/TwilightIntervals.h"

namespace skyvela {

class SunEvent : public CelestialBodyEvent, public BodyLines {
public:
    enum LightType : int {
        kLightCivilTwilight = 0,
        kLightNauticalTwilight = 1,
        kLightAstronomicalTwilight = 2,
        kLightBlueHour = 3,
        kLightGoldenHour = 4,
    };

    // Without geodesic line positions; or as the setting "global_use_geodesics" says.
    SunEvent() = default;
    explicit SunEvent(const platform::UserDefaults& settings) : BodyLines(useGeodesics(settings)) {}

    const TwilightEvent& civilTwilight() const { return civilTwilight_; }
    const TwilightEvent& nauticalTwilight() const { return nauticalTwilight_; }
    const TwilightEvent& astronomicalTwilight() const { return astronomicalTwilight_; }
    // Only its mjdEnd is used: the day's second astronomical dusk.
    const std::optional<TwilightEvent>& astronomicalTwilight2() const { return astronomicalTwilight2_; }
    const TwilightEvent& blueHour() const { return blueHour_; }
    const TwilightEvent& goldenHour() const { return goldenHour_; }
    void setCivilTwilight(const TwilightEvent& v) { civilTwilight_ = v; }
    void setNauticalTwilight(const TwilightEvent& v) { nauticalTwilight_ = v; }
    void setAstronomicalTwilight(const TwilightEvent& v) { astronomicalTwilight_ = v; }
    void setAstronomicalTwilight2(std::optional<TwilightEvent> v) { astronomicalTwilight2_ = v; }
    void setBlueHour(const TwilightEvent& v) { blueHour_ = v; }
    void setGoldenHour(const TwilightEvent& v) { goldenHour_ = v; }

    // Appends a light event when the MJD is an instant.
    static void addEventToArray(std::vector<LightTypeEvent>& array, bool isBegin, double mjd);
    // Appends the instants of `events` that bound the light type (the argument is read, so one
    // list can gather several days).
    static void addEvents(const SunEvent& events, int lightType, std::vector<LightTypeEvent>& array);
    // This day's instants of the light type in time order.
    std::vector<LightTypeEvent> eventsForLightType(int lightType) const;

    TwilightIntervals twilightIntervalForLightType(int lightType) const;
    TwilightIntervals civilTwilightIntervals() const { return twilightIntervalForLightType(kLightCivilTwilight); }
    TwilightIntervals nauticalTwilightIntervals() const { return twilightIntervalForLightType(kLightNauticalTwilight); }
    TwilightIntervals astronomicalTwilightIntervals() const {
        return twilightIntervalForLightType(kLightAstronomicalTwilight);
    }
    TwilightIntervals blueHourIntervals() const { return twilightIntervalForLightType(kLightBlueHour); }
    TwilightIntervals goldenHourIntervals() const { return twilightIntervalForLightType(kLightGoldenHour); }

    // The text of the interval of the light type that is current or next at the instant (an
    // interval stays current until one hour after it ends), from yesterday's, this and
    // tomorrow's events (either neighbour may be absent); none when there is none.
    std::optional<std::string> currentEventForLightType(int lightType, double mjd, const SunEvent* yesterdayEvents,
                                                        const SunEvent* tomorrowEvents, double mjdTodayAt0,
                                                        double mjdTomorrowAt0) const;

    // Appends a sun event in the colour of the elevation (degrees) when the MJD is an instant.
    static void addEventToArray(std::vector<std::shared_ptr<BodyInfoSunEvent>>& array, double mjd, double elevation,
                                const std::string& name, const std::string& subtitle);
    // The day's light events in time order: the light that begins, the light that ends.
    std::vector<std::shared_ptr<BodyInfoSunEvent>> eventsArray() const;

private:
    TwilightEvent civilTwilight_;
    TwilightEvent nauticalTwilight_;
    TwilightEvent astronomicalTwilight_;
    std::optional<TwilightEvent> astronomicalTwilight2_;
    TwilightEvent blueHour_;
    TwilightEvent goldenHour_;
};

}  // namespace skyvela
