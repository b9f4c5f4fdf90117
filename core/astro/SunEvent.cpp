#include "core/astro/SunEvent.h"

#include <algorithm>

#include "core/astro/EphemerisTexts.h"
#include "core/astro/EphemerisUtils.h"

namespace skyvela {

namespace {

void sortByMjd(std::vector<LightTypeEvent>& events) {
    std::stable_sort(events.begin(), events.end(),
                     [](const LightTypeEvent& a, const LightTypeEvent& b) { return a.mjd() < b.mjd(); });
}

}  // namespace

void SunEvent::addEventToArray(std::vector<LightTypeEvent>& array, bool isBegin, double mjd) {
    if (EphemerisUtils::drawEventAtMjd(mjd)) array.emplace_back(isBegin, mjd);
}

void SunEvent::addEvents(const SunEvent& e, int lightType, std::vector<LightTypeEvent>& array) {
    switch (lightType) {
        case kLightCivilTwilight:
            addEventToArray(array, true, e.civilTwilight().mjdStart());
            addEventToArray(array, false, e.mjdRise());
            addEventToArray(array, true, e.mjdSet());
            addEventToArray(array, false, e.civilTwilight().mjdEnd());
            break;
        case kLightNauticalTwilight:
            addEventToArray(array, true, e.nauticalTwilight().mjdStart());
            addEventToArray(array, false, e.civilTwilight().mjdStart());
            addEventToArray(array, true, e.civilTwilight().mjdEnd());
            addEventToArray(array, false, e.nauticalTwilight().mjdEnd());
            break;
        case kLightAstronomicalTwilight:
            addEventToArray(array, true, e.astronomicalTwilight().mjdStart());
            addEventToArray(array, false, e.nauticalTwilight().mjdStart());
            addEventToArray(array, true, e.nauticalTwilight().mjdEnd());
            addEventToArray(array, false, e.astronomicalTwilight().mjdEnd());
            if (e.astronomicalTwilight2()) addEventToArray(array, false, e.astronomicalTwilight2()->mjdEnd());
            break;
        case kLightBlueHour:
            addEventToArray(array, true, e.civilTwilight().mjdStart());
            addEventToArray(array, false, e.blueHour().mjdEnd());
            addEventToArray(array, true, e.blueHour().mjdStart());
            addEventToArray(array, false, e.civilTwilight().mjdEnd());
            break;
        default:  // golden hour
            addEventToArray(array, true, e.blueHour().mjdEnd());
            addEventToArray(array, false, e.goldenHour().mjdEnd());
            addEventToArray(array, true, e.goldenHour().mjdStart());
            addEventToArray(array, false, e.blueHour().mjdStart());
            break;
    }
}

std::vector<LightTypeEvent> SunEvent::eventsForLightType(int lightType) const {
    std::vector<LightTypeEvent> events;
    addEvents(*this, lightType, events);
    sortByMjd(events);
    return events;
}

TwilightIntervals SunEvent::twilightIntervalForLightType(int lightType) const {
    const std::vector<LightTypeEvent> e = eventsForLightType(lightType);
    std::vector<std::string> textsFound;
    std::vector<double> starts;
    const std::size_t n = e.size();
    std::size_t i = 0;
    while (i < n) {
        if (e[i].isBegin()) {
            if (i + 1 < n) {
                textsFound.push_back(EphemerisUtils::stringForIntervalMjdStart(e[i].mjd(), e[i + 1].mjd()));
                starts.push_back(e[i].mjd());
                i += 2;
            } else {
                textsFound.push_back(EphemerisUtils::stringForIntervalMjdStart(e[i].mjd(), 0.0));
                starts.push_back(e[i].mjd());
                i += 1;
            }
        } else if (i > 0) {
            textsFound.push_back(EphemerisUtils::stringForIntervalMjdStart(e[i - 1].mjd(), e[i].mjd()));
            starts.push_back(e[i - 1].mjd());
            i += 1;
        } else {
            textsFound.push_back(EphemerisUtils::stringForIntervalMjdStart(0.0, e[0].mjd()));
            starts.push_back(e[0].mjd());
            i = 1;
        }
    }

    TwilightIntervals result;
    if (textsFound.size() == 1) {
        result.setMjdFirstInterval(starts[0]);
        result.setFirstInterval(textsFound[0]);
    } else if (textsFound.size() == 2) {
        result.setMjdFirstInterval(starts[0]);
        result.setMjdSecondInterval(starts[1]);
        result.setFirstInterval(textsFound[0]);
        result.setSecondInterval(textsFound[1]);
    } else if (textsFound.size() > 2) {
        std::string joined;
        for (std::size_t k = 0; k < textsFound.size(); ++k) joined += (k ? " | " : "") + textsFound[k];
        result.setMjdFirstInterval(starts[0]);
        result.setFirstInterval(joined);
    }
    return result;
}

std::optional<std::string> SunEvent::currentEventForLightType(int lightType, double mjd,
                                                              const SunEvent* yesterdayEvents,
                                                              const SunEvent* tomorrowEvents, double mjdTodayAt0,
                                                              double mjdTomorrowAt0) const {
    std::vector<LightTypeEvent> e;
    if (yesterdayEvents) addEvents(*yesterdayEvents, lightType, e);
    addEvents(*this, lightType, e);
    if (tomorrowEvents) addEvents(*tomorrowEvents, lightType, e);
    sortByMjd(e);

    const double grace = mjd - 1.0 / 24.0;
    const std::size_t n = e.size();
    std::size_t i = 0;
    while (i < n) {
        if (e[i].isBegin()) {
            if (i + 1 < n) {
                if (e[i].mjd() > mjd || e[i + 1].mjd() > grace) {
                    return EphemerisUtils::stringForIntervalMjdStart(e[i].mjd(), e[i + 1].mjd(), mjdTodayAt0,
                                                                     mjdTomorrowAt0);
                }
                i += 2;
            } else {
                return EphemerisUtils::stringForIntervalMjdStart(e[i].mjd(), 0.0);
            }
        } else if (i > 0) {
            if (e[i - 1].mjd() > mjd || e[i].mjd() > grace) {
                return EphemerisUtils::stringForIntervalMjdStart(e[i - 1].mjd(), e[i].mjd(), mjdTodayAt0,
                                                                 mjdTomorrowAt0);
            }
            i += 1;
        } else {
            if (e[0].mjd() > grace) return EphemerisUtils::stringForIntervalMjdStart(0.0, e[0].mjd());
            i = 1;
        }
    }
    return std::nullopt;
}

void SunEvent::addEventToArray(std::vector<std::shared_ptr<BodyInfoSunEvent>>& array, double mjd, double elevation,
                               const std::string& name, const std::string& subtitle) {
    if (!EphemerisUtils::drawEventAtMjd(mjd)) return;
    auto event = BodyInfoSunEvent::create(mjd, name);
    event->setBodyColor(EphemerisUtils::colorForSunElevation(elevation));
    event->setSubtitle(subtitle);
    array.push_back(std::move(event));
}

std::vector<std::shared_ptr<BodyInfoSunEvent>> SunEvent::eventsArray() const {
    using texts::ephemeris;
    const auto twoLines = [](const char* first, const char* second) {
        return texts::format("%@\n%@", {ephemeris(first), ephemeris(second)});
    };
    std::vector<std::shared_ptr<BodyInfoSunEvent>> a;
    addEventToArray(a, astronomicalTwilight_.mjdStart(), -12, ephemeris("light_astronomical"),
                    ephemeris("event_nighttime_end"));
    addEventToArray(a, astronomicalTwilight_.mjdEnd(), -20, ephemeris("light_nighttime"),
                    ephemeris("event_twilight_astronomical_end"));
    if (astronomicalTwilight2_) {
        addEventToArray(a, astronomicalTwilight2_->mjdEnd(), -20, ephemeris("light_nighttime"),
                        ephemeris("event_twilight_astronomical_end"));
    }
    addEventToArray(a, nauticalTwilight_.mjdStart(), -6, ephemeris("light_nautical"),
                    ephemeris("event_twilight_astronomical_end"));
    addEventToArray(a, nauticalTwilight_.mjdEnd(), -12, ephemeris("light_astronomical"),
                    ephemeris("event_twilight_nautical_end"));
    addEventToArray(a, civilTwilight_.mjdStart(), -4, ephemeris("twilight_blue_hour"),
                    twoLines("event_twilight_civil_begin", "event_twilight_nautical_end"));
    addEventToArray(a, civilTwilight_.mjdEnd(), -6, ephemeris("light_nautical"),
                    twoLines("event_blue_hour_end", "event_twilight_civil_end"));
    addEventToArray(a, blueHour_.mjdStart(), -4, ephemeris("twilight_blue_hour"), ephemeris("event_golden_hour_end"));
    addEventToArray(a, blueHour_.mjdEnd(), 6, ephemeris("twilight_golden_hour"), ephemeris("event_blue_hour_end"));
    addEventToArray(a, goldenHour_.mjdStart(), 6, ephemeris("twilight_golden_hour"), ephemeris("event_daytime_end"));
    addEventToArray(a, goldenHour_.mjdEnd(), 10, ephemeris("light_daytime"), ephemeris("event_golden_hour_end"));
    std::stable_sort(a.begin(), a.end(), [](const auto& x, const auto& y) { return x->mjd() < y->mjd(); });
    return a;
}

}  // namespace skyvela
