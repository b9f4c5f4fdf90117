#pragma once
// The one astronomy model of the widgets: for a place, its time zone and the present moment, the
// sun's and moon's rise and set shown, the light now and its next change, the golden-hour,
// blue-hour and astronomical-twilight intervals, the moon's phase, and tonight's window of the
// galactic centre with the moonless hours. Each widget provider owns one and asks it to compute
// once per timeline; outputs a calculation does not touch keep their earlier values.
//
// A calculation works in the place's zone: it sets that zone as the working zone (formatters,
// cached calendar) and gives the cached calendar and the process default zone their earlier zone
// back at the end; the shared formatters keep the place's zone, so the times the views write are
// the place's. One calculation at a time, on the main loop.
#include <cstdint>
#include <optional>
#include <string>

#include "core/astro/EkDateTime.h"
#include "core/astro/EkMoon.h"
#include "core/astro/EkPosition.h"
#include "core/astro/EkSun.h"
#include "core/astro/MoonPhaseResult.h"
#include "core/astro/SunEvent.h"
#include "core/astro/Twilights.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/TimeZone.h"
#include "platform/sensors/LocationCoordinate2D.h"

namespace skyvela {

class BodyInfoEvent;

class WidgetAstrolib {
public:
    // Bits of calculateData.
    // kGalacticCenterWindow: tonight's window alone, and when there is none the next night with one
    // (within 180 days); no moonless hours.
    enum : unsigned { kSun = 1, kSunIntervals = 2, kMoon = 4, kGalacticCenter = 8, kGalacticCenterWindow = 16 };

    WidgetAstrolib() = default;

    const std::optional<platform::LocationCoordinate2D>& currentLocation() const { return currentLocation_; }
    void setCurrentLocation(const std::optional<platform::LocationCoordinate2D>& location);
    const std::optional<platform::TimeZone>& currentTimeZone() const { return currentTimeZone_; }
    void setCurrentTimeZone(const std::optional<platform::TimeZone>& zone) { currentTimeZone_ = zone; }
    // The moment calculations take as now; none: the clock's.
    void setFixedNow(std::optional<platform::Date> now) { fixedNow_ = now; }
    // The light of the moment from the elevation in double precision (the widgets round it to
    // single precision first).
    void setLightFromDoubleElevation(bool on) { lightFromDoubleElevation_ = on; }

    void calculateData(unsigned flags);

    // --- Outputs ---
    double mjdTodayAt0() const { return mjdTodayAt0_; }
    double mjdTomorrowAt0() const { return mjdTomorrowAt0_; }
    double mjdSunRise() const { return mjdSunRise_; }
    double mjdSunSet() const { return mjdSunSet_; }
    const std::string& currentLightType() const { return currentLightType_; }
    float sunElevation() const { return sunElevation_; }
    double nextEventMjd() const { return nextEventMjd_; }
    const std::optional<std::string>& nextEventName() const { return nextEventName_; }
    const std::optional<std::string>& goldenHourInterval() const { return goldenHourInterval_; }
    const std::optional<std::string>& blueHourInterval() const { return blueHourInterval_; }
    const std::optional<std::string>& astronomicalTwilightInterval() const { return astronomicalTwilightInterval_; }
    double mjdMoonRise() const { return mjdMoonRise_; }
    double mjdMoonSet() const { return mjdMoonSet_; }
    const std::optional<std::string>& moonPhase() const { return moonPhase_; }
    // The whole phase result of the last moon calculation (plain phase values, also on a supermoon).
    const std::optional<MoonPhaseResult>& moonPhaseData() const { return moonPhaseData_; }
    float phaseIllumination() const { return phaseIllumination_; }
    float zenithAngle() const { return zenithAngle_; }
    float moonElevation() const { return moonElevation_; }
    bool isMoonWaning() const { return isMoonWaning_; }
    bool isSupermoon() const { return isSupermoon_; }
    double mjdGcVisibilityStart() const { return mjdGcVisibilityStart_; }
    double mjdGcVisibilityEnd() const { return mjdGcVisibilityEnd_; }
    double gcVisibilityStartAngle() const { return gcVisibilityStartAngle_; }
    double gcVisibilityEndAngle() const { return gcVisibilityEndAngle_; }
    float moonlessHours() const { return moonlessHours_; }
    const std::optional<platform::Date>& dateNextVisiblity() const { return dateNextVisiblity_; }
    double mjdNow() const { return mjdNow_; }
    // The zone's short name ("CET") when the times shown, in the place's zone, would read
    // otherwise in this machine's zone; empty when both zones agree now, or before a calculation.
    std::string zoneNote() const;
    // The zone's short name at that moment when this machine's zone reads it otherwise; else empty.
    static std::string zoneNoteFor(const platform::TimeZone& zone, platform::Date at);

    // --- Steps (public for the tests of each rule) ---
    void updateDates();
    // The rise and set shown for one body.
    void calculateRiseSetForBody(ephemeris::EkPlanet& body, bool isSun, double* rise, double* set);
    static bool addEventWithMjd(double mjd);
    // The first change of light strictly after now among one day's crossings; none when none.
    std::optional<std::pair<double, std::string>> calculateNextLightWithTwilights(const Twilights& twilights) const;
    static SunEvent sunEventFromTwilight(const Twilights& twilights);
    // The time text of an MJD with the next-day mark from tomorrow's start on.
    std::string stringForMjd(double mjd) const;

private:
    void calculateSunMoonRiseSet(ephemeris::EkSun* sun, ephemeris::EkMoon* moon);
    void calculateCurrentLight(ephemeris::EkSun& sun);
    std::optional<std::string> calculateMoonPhase(ephemeris::EkMoon& moon, ephemeris::EkSun& sun);
    void calculateGalacticCenterVisibility(ephemeris::EkSun& sun, bool searchNextNight);

    std::optional<platform::LocationCoordinate2D> currentLocation_;
    std::optional<platform::TimeZone> currentTimeZone_;
    std::optional<platform::Date> fixedNow_;
    bool lightFromDoubleElevation_ = false;

    ephemeris::EkPosition currentPosition_;
    double mjdNow_ = 0, deltaT_ = 0;
    platform::Date currentDate_;
    ephemeris::EkDateTime ekTodayAt0_, ekTomorrowAt0_;
    double mjdTodayAtNoon_ = 0, mjdYesterdayAt0_ = 0;
    platform::Date tomorrow_;
    std::optional<Twilights> todayTwilights_, yesterdayTwilights_, tomorrowTwilights_;

    double mjdTodayAt0_ = 0, mjdTomorrowAt0_ = 0;
    double mjdSunRise_ = 0, mjdSunSet_ = 0;
    std::string currentLightType_;
    float sunElevation_ = 0;
    double nextEventMjd_ = 0;
    std::optional<std::string> nextEventName_;
    std::optional<std::string> goldenHourInterval_, blueHourInterval_, astronomicalTwilightInterval_;
    double mjdMoonRise_ = 0, mjdMoonSet_ = 0;
    std::optional<std::string> moonPhase_;
    std::optional<MoonPhaseResult> moonPhaseData_;
    float phaseIllumination_ = 0, zenithAngle_ = 0, moonElevation_ = 0;
    bool isMoonWaning_ = false, isSupermoon_ = false;
    double mjdGcVisibilityStart_ = 0, mjdGcVisibilityEnd_ = 0;
    double gcVisibilityStartAngle_ = 0, gcVisibilityEndAngle_ = 0;
    float moonlessHours_ = 0;
    std::optional<platform::Date> dateNextVisiblity_;
};

}  // namespace skyvela
