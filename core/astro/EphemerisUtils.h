#pragma once
// Class operations between the ephemeris core and everything that shows its results: instants
// and sentinels as time and interval texts, light of the sky and its layer colour by the sun's
// elevation, the moon's phase data, age and apparent size, and the moonless hours of a night.
//
// Texts come from the string table "Ephemeris" and the time formats of the user's locale in the
// working zone (CachedCalendar). Every operation may run on any thread: the time formatters and
// calendars they use are this thread's own.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/astro/EkMoon.h"
#include "core/astro/EkMoonPhaseWithDate.h"
#include "core/astro/EkSun.h"
#include "core/astro/EphemerisColor.h"
#include "core/astro/MoonPhaseResult.h"
#include "core/astro/MoonRiseSet.h"
#include "platform/foundation/Date.h"

namespace ephemeris {

// The MJD of the last new moon in list order strictly before mjd; the largest finite double when
// there is none.
double getNewMoonMjd(const std::vector<EkMoonPhaseWithDate>& phases, double mjd);

}  // namespace ephemeris

namespace skyvela {

class EphemerisUtils {
public:
    // ---- Sentinels and instants ----------------------------------------------------------------

    // NO for -2, -3 and -4; YES for every other value (0 included).
    static bool drawEventAtMjd(double mjd);
    // Seconds since the reference date of the instant rounded to the whole minute.
    static double mjdToTimeInterval(double mjd);
    // Start -3: 24; start -4 or -2: 0; end -3 or -2: to the local end of the start's day;
    // otherwise (end - start) in hours.
    static float hoursBetweenStartMjd(double start, double end);

    // ---- Time texts ------------------------------------------------------------------------

    // Sentinel texts, or the short time (medium with seconds) of the instant in the working zone.
    static std::string mjdToString(double mjd, bool withSeconds = false);
    // "body_rise_set_event" of the time text and the azimuth; a sentinel's text alone.
    static std::string stringForMjd(double mjd, double azimuth);
    // "start - end"; a start of 0 or -2 shows "(-1)", an end of 0 or -2 "(+1)".
    static std::string stringForIntervalMjdStart(double start, double end);
    // The time text followed by the next-day or previous-day mark when outside today.
    static std::string stringForMjd(double mjd, double mjdTodayAt0, double mjdTomorrowAt0);
    static bool hasRepeatedPlusMinsOneDayStart(const std::string& start, const std::string& end);
    static std::string stringForIntervalMjdStart(double start, double end, double mjdTodayAt0, double mjdTomorrowAt0);
    // Joins two time texts as one interval, writing a shared AM/PM marker once.
    static std::string concatCleaningAmPmStrings(std::string start, std::string end);

    // ---- Light, colour and moon ------------------------------------------------------------

    // Key of the light band of a sun elevation (degrees), and its localized name.
    static const char* lightTypeKeyForSunElevation(double elevation);
    static std::string lightTypeForSunElevation(double elevation);
    static EphemerisColor colorForSunElevation(double elevation);
    // Key of a phase name; nullptr for a value outside 0 to 7.
    static const char* moonPhaseKey(std::int32_t phase);
    static std::string moonPhaseToString(std::int32_t phase);
    // Apparent diameter relative to the mean 0.517836 degrees, as a fraction (0.1 = 10 % larger).
    static double moonPercentageFromMeanAngularDiameterAtDistance(double distance);
    // Phase data of an instant; with high precision the principal phase of the current date's
    // local day is looked for and named. Both bodies keep the positions computed here.
    static MoonPhaseResult moonPhaseDataForMjd(double mjd, double deltaT, ephemeris::EkSun& sun, ephemeris::EkMoon& moon,
                                               platform::Date currentDate, bool highPrecision = true);
    // Days since the last new moon before the date.
    static float moonAgeAt(platform::Date date);
    // Hours of the astronomical night that begins on the date's local day without the moon above
    // the horizon; between 0 and 24.
    static float moonlessHoursForNightAtDate(platform::Date date, ephemeris::EkSun& sun, ephemeris::EkMoon& moon);
    // Hours of the night span during which the moon is up.
    static double nightHoursAffectedWithMoon(const MoonRiseSet& moon, double nightStart, double nightEnd);
    // Appends a day's moon-up spans from its rise and set.
    static void addMoonRiseSets(std::vector<MoonRiseSet>& spans, double mjdRise, double mjdSet);

    // ---- Twilight ----------------------------------------------------------------------------

    // The day's astronomical dawn and dusk from mjd, and a second dusk (-4 when none) falling
    // on the local day of the month localDay.
    static void calculateAstronomicalTwilight(ephemeris::EkSun& sun, double mjd, double deltaT, int localDay,
                                              double* mjdAstTwStart, double* mjdAstTwEnd, double* mjdAstTwEnd2);
};

}  // namespace skyvela
