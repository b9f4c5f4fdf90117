#include "core/astro/EphemerisUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/astro/CachedCalendar.h"
#include "core/astro/DateEphemeris.h"
#include "core/astro/EkPhasesOfTheMoon.h"
#include "core/astro/EphemerisTexts.h"
#include "core/astro/Twilight.h"

namespace ephemeris {

double getNewMoonMjd(const std::vector<EkMoonPhaseWithDate>& phases, double mjd) {
    double found = std::numeric_limits<double>::max();
    for (const EkMoonPhaseWithDate& p : phases) {
        if (p.moon_phase_type_ != MoonPhaseType::NewMoon) continue;
        const double m = p.date_time_.ModifiedJulianDay();
        if (m < mjd) found = m;
    }
    return found;
}

}  // namespace ephemeris

namespace skyvela {

using namespace ephemeris;

namespace {

constexpr double kMeanMoonDiameter = 0.517836;  // degrees
constexpr double kRadToDeg = 180.0 / 3.14159265358979323846;
constexpr double kHalfPi = 1.57079632679489661923;

bool isOpenOrLastDay(double mjd) { return mjd == 0.0 || mjd == kNoEvent; }

void replaceAll(std::string& text, const std::string& what, const std::string& with) {
    if (what.empty()) return;
    for (std::size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + with.size())) {
        text.replace(pos, what.size(), with);
    }
}

void removeAll(std::string& text, const std::string& what) { replaceAll(text, what, ""); }

bool contains(const std::string& text, const std::string& what) {
    return !what.empty() && text.find(what) != std::string::npos;
}

// Length of a white-space character (ASCII blanks and the Unicode space separators that time
// formats use between the time and its AM/PM marker) at the position, 0 when none.
std::size_t spaceLengthAt(const std::string& s, std::size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == ' ' || (c >= 0x09 && c <= 0x0d)) return 1;
    static const char* const kSpaces[] = {"\xc2\xa0",     "\xe2\x80\xaf", "\xe2\x80\x89", "\xe2\x80\x82",
                                          "\xe2\x80\x83", "\xe2\x80\x84", "\xe2\x80\x85", "\xe2\x80\x86",
                                          "\xe2\x80\x87", "\xe2\x80\x88", "\xe2\x80\x8a", "\xe2\x80\x80",
                                          "\xe2\x80\x81", "\xe2\x81\x9f", "\xe3\x80\x80"};
    for (const char* sp : kSpaces) {
        const std::size_t n = std::char_traits<char>::length(sp);
        if (s.compare(i, n, sp) == 0) return n;
    }
    return 0;
}

std::string trimmed(const std::string& s) {
    std::size_t begin = 0;
    while (begin < s.size()) {
        const std::size_t n = spaceLengthAt(s, begin);
        if (n == 0) break;
        begin += n;
    }
    std::size_t end = s.size();
    while (end > begin) {
        // Step back over one whole character and test it.
        std::size_t start = end - 1;
        while (start > begin && (static_cast<unsigned char>(s[start]) & 0xc0) == 0x80) --start;
        if (spaceLengthAt(s, start) != end - start) break;
        end = start;
    }
    return s.substr(begin, end - begin);
}

std::string cleanSymbol(std::string symbol) {
    removeAll(symbol, "\xc2\xa0");
    removeAll(symbol, ".");
    return symbol;
}

double localMjdOfMonthStart(int year, int month, const platform::Calendar& calendar) {
    platform::DateComponents c;
    c.year = year;
    c.month = month;
    c.day = 1;
    c.hour = 0;
    c.minute = 0;
    c.second = 0;
    const platform::Date first = calendar.dateFromComponents(c).value_or(platform::Date());
    return DateEphemeris::modifiedJulianDay(first);
}

std::vector<EkMoonPhaseWithDate> phasesFrom(double mjd) {
    EkDateTime start;
    start.FromModifiedJulianDay(mjd);
    std::vector<EkMoonPhaseWithDate> list;
    EkPhasesOfTheMoon().CalculatePhasesForMonth(start, list);
    return list;
}

void logMessage(const char* message) {
    std::fprintf(stderr, "%s\n", message);
    std::fflush(stderr);
}

}  // namespace

// ---- Sentinels and instants --------------------------------------------------------------------

bool EphemerisUtils::drawEventAtMjd(double mjd) { return IsEventInstant(mjd); }

double EphemerisUtils::mjdToTimeInterval(double mjd) {
    return DateEphemeris::dateFromModifiedJulianDay(mjd).timeIntervalSinceReferenceDate();
}

float EphemerisUtils::hoursBetweenStartMjd(double start, double end) {
    if (start == kAlwaysAbove) return 24.0f;
    if (start == kAlwaysBelow || start == kNoEvent) return 0.0f;
    if (end == kAlwaysAbove || end == kNoEvent) {
        const platform::Date endOfDay =
            DateEphemeris::dateWithEndDateTime(DateEphemeris::dateFromModifiedJulianDay(start));
        return static_cast<float>((DateEphemeris::modifiedJulianDay(endOfDay) - start) * 24.0);
    }
    return static_cast<float>((end - start) * 24.0);
}

// ---- Time texts --------------------------------------------------------------------------------

std::string EphemerisUtils::mjdToString(double mjd, bool withSeconds) {
    if (mjd == kNoEvent) return texts::ephemeris("event_no_rise_set");
    if (mjd == kAlwaysAbove) return texts::ephemeris("body_circumpolar");
    if (mjd == kAlwaysBelow) return texts::ephemeris("body_always_invisible");
    return texts::timeFormatter(withSeconds).stringFromDate(DateEphemeris::dateFromModifiedJulianDay(mjd, withSeconds));
}

std::string EphemerisUtils::stringForMjd(double mjd, double azimuth) {
    const std::string time = mjdToString(mjd);
    if (!drawEventAtMjd(mjd)) return time;
    return texts::format(texts::ephemeris("body_rise_set_event"), {time, azimuth});
}

std::string EphemerisUtils::stringForIntervalMjdStart(double start, double end) {
    const std::string startText = isOpenOrLastDay(start) ? "(-1)" : mjdToString(start);
    const std::string endText = isOpenOrLastDay(end) ? "(+1)" : mjdToString(end);
    return concatCleaningAmPmStrings(startText, endText);
}

std::string EphemerisUtils::stringForMjd(double mjd, double mjdTodayAt0, double mjdTomorrowAt0) {
    std::string text = mjdToString(mjd);
    if (mjd >= mjdTomorrowAt0) {
        text += ' ';
        text += texts::ephemeris("event_one_day_plus");
    } else if (mjd < mjdTodayAt0) {
        text += ' ';
        text += texts::ephemeris("event_one_day_minus");
    }
    return text;
}

bool EphemerisUtils::hasRepeatedPlusMinsOneDayStart(const std::string& start, const std::string& end) {
    const std::string plus = texts::ephemeris("event_one_day_plus");
    const std::string minus = texts::ephemeris("event_one_day_minus");
    return (contains(start, plus) && contains(end, plus)) || (contains(start, minus) && contains(end, minus));
}

std::string EphemerisUtils::stringForIntervalMjdStart(double start, double end, double mjdTodayAt0,
                                                      double mjdTomorrowAt0) {
    std::string startText = isOpenOrLastDay(start) ? texts::ephemeris("event_one_day_minus")
                                                   : stringForMjd(start, mjdTodayAt0, mjdTomorrowAt0);
    const std::string endText = isOpenOrLastDay(end) ? texts::ephemeris("event_one_day_plus")
                                                     : stringForMjd(end, mjdTodayAt0, mjdTomorrowAt0);
    if (hasRepeatedPlusMinsOneDayStart(startText, endText)) {
        removeAll(startText, std::string(" ").append(texts::ephemeris("event_one_day_plus")));
        removeAll(startText, std::string(" ").append(texts::ephemeris("event_one_day_minus")));
    }
    return concatCleaningAmPmStrings(startText, endText);
}

std::string EphemerisUtils::concatCleaningAmPmStrings(std::string start, std::string end) {
    const platform::DateFormatter& formatter = texts::timeFormatter(false);
    const std::string am = formatter.amSymbol();
    const std::string pm = formatter.pmSymbol();
    const std::string cleanAm = cleanSymbol(am);
    const std::string cleanPm = cleanSymbol(pm);
    for (std::string* text : {&start, &end}) {
        replaceAll(*text, am, cleanAm);
        replaceAll(*text, pm, cleanPm);
    }
    if ((contains(start, cleanAm) && contains(end, cleanAm)) || (contains(start, cleanPm) && contains(end, cleanPm))) {
        removeAll(start, cleanAm);
        removeAll(start, cleanPm);
    }
    return trimmed(start) + " - " + trimmed(end);
}

// ---- Light, colour and moon ----------------------------------------------------------------------

const char* EphemerisUtils::lightTypeKeyForSunElevation(double h) {
    if (h > 6.0) return "light_daytime";
    if (h > -4.0) return "twilight_golden_hour";
    if (h > -6.0) return "twilight_blue_hour";
    if (h > -12.0) return "light_nautical";
    if (h > -18.0) return "light_astronomical";
    return "light_nighttime";
}

std::string EphemerisUtils::lightTypeForSunElevation(double h) {
    return texts::ephemeris(lightTypeKeyForSunElevation(h));
}

EphemerisColor EphemerisUtils::colorForSunElevation(double h) {
    // The palette's layer colours: yellow, golden-hour, civil, nautical, astronomical twilight.
    if (h > 6.0) return EphemerisColor::rgb255(252, 217, 29);
    if (h > -4.0) return EphemerisColor::rgb255(250, 79, 16);
    if (h > -6.0) return EphemerisColor::rgb255(27, 134, 251);
    if (h > -12.0) return EphemerisColor::rgb255(28, 73, 220);
    if (h > -18.0) return EphemerisColor::rgb255(0, 28, 158);
    return EphemerisColor::rgb255(252, 217, 29, 0.2f);
}

const char* EphemerisUtils::moonPhaseKey(std::int32_t phase) {
    switch (phase) {
        case 0: return "phase_new_moon";
        case 1: return "phase_first_quarter";
        case 2: return "phase_full_moon";
        case 3: return "phase_last_quarter";
        case 4: return "phase_waxing_crescent";
        case 5: return "phase_waxing_gibbous";
        case 6: return "phase_waning_gibbous";
        case 7: return "phase_waning_crescent";
        default: return nullptr;
    }
}

std::string EphemerisUtils::moonPhaseToString(std::int32_t phase) {
    const char* key = moonPhaseKey(phase);
    return key ? texts::ephemeris(key) : std::string();
}

double EphemerisUtils::moonPercentageFromMeanAngularDiameterAtDistance(double distance) {
    return (2.0 * std::atan(1738.0 / distance) * kRadToDeg - kMeanMoonDiameter) / kMeanMoonDiameter;
}

MoonPhaseResult EphemerisUtils::moonPhaseDataForMjd(double mjd, double deltaT, EkSun& sun, EkMoon& moon,
                                                    platform::Date currentDate, bool highPrecision) {
    sun.CalculateEclipticEquatorialAndHorizontalPositions(mjd, deltaT, true);
    moon.CalculateEclipticEquatorialAndHorizontalPositions(mjd, deltaT, true);

    // The principal phase of the current date's local day. The list starts at local midnight of
    // the 1st of the local month, so a phase late on the last local day of a month is found
    // wherever the working zone lies.
    std::int32_t dayPhase = -1;
    double dayPhaseMjd = highPrecision ? kNoEvent : 0.0;
    if (highPrecision) {
        const platform::Calendar& calendar = CachedCalendar::cachedCalendar();
        const int year = DateEphemeris::yearValue(currentDate, calendar);
        const int month = DateEphemeris::monthValue(currentDate, calendar);
        const int day = DateEphemeris::dayValue(currentDate, calendar);
        for (const EkMoonPhaseWithDate& p : phasesFrom(localMjdOfMonthStart(year, month, calendar))) {
            const platform::Date when = DateEphemeris::dateWithEkDateTime(p.date_time_);
            if (DateEphemeris::dayValue(when, calendar) == day && DateEphemeris::monthValue(when, calendar) == month) {
                dayPhase = static_cast<std::int32_t>(p.moon_phase_type_);
                dayPhaseMjd = p.date_time_.ModifiedJulianDay();
            }
        }
    }

    MoonPhase phase;
    moon.CalculatePhase(&moon.ecliptic_, &moon.equatorial_, &sun.ecliptic_, &sun.equatorial_, moon.hour_angle_, &phase);

    MoonPhaseResult result;
    std::int32_t type = static_cast<std::int32_t>(phase.moon_phase_type_);
    float illumination = static_cast<float>(phase.phase_);
    const double angle = phase.waxing_ ? -kHalfPi - phase.zenith_angle_ : kHalfPi - phase.zenith_angle_;

    if (highPrecision) {
        const float phaseSeconds = static_cast<float>(mjdToTimeInterval(dayPhaseMjd));
        const float nowSeconds = static_cast<float>(currentDate.timeIntervalSinceReferenceDate());
        if (std::fabs(phaseSeconds - nowSeconds) < 150.0f && dayPhase >= 0) {
            switch (static_cast<MoonPhaseType>(dayPhase)) {
                case MoonPhaseType::NewMoon: illumination = 0.0f; break;
                case MoonPhaseType::FullMoon: illumination = 1.0f; break;
                default: illumination = 0.5f; break;
            }
            type = dayPhase;
        } else if (dayPhase >= 0) {
            type = dayPhase;
        }
    }

    result.setPhase(type);
    result.setPhaseIllumination(illumination);
    result.setZenithAngle(static_cast<float>(angle));
    result.setMoonElevation(static_cast<float>(moon.horizontal_.elevation_));
    result.setSunElevation(static_cast<float>(sun.horizontal_.elevation_));
    result.setMjdPhase(dayPhaseMjd);
    return result;
}

float EphemerisUtils::moonAgeAt(platform::Date date) {
    const platform::Calendar& calendar = CachedCalendar::cachedCalendar();
    int year = DateEphemeris::yearValue(date, calendar);
    int month = DateEphemeris::monthValue(date, calendar);
    const double mjd = DateEphemeris::modifiedJulianDay(date);
    double newMoon = getNewMoonMjd(phasesFrom(localMjdOfMonthStart(year, month, calendar)), mjd);
    if (newMoon == std::numeric_limits<double>::max()) {
        if (--month == 0) {
            month = 12;
            --year;
        }
        newMoon = getNewMoonMjd(phasesFrom(localMjdOfMonthStart(year, month, calendar)), mjd);
    }
    return static_cast<float>(mjd - newMoon);
}

void EphemerisUtils::calculateAstronomicalTwilight(EkSun& sun, double mjd, double deltaT, int localDay,
                                                   double* mjdAstTwStart, double* mjdAstTwEnd, double* mjdAstTwEnd2) {
    double dawn = kNoEvent, dusk = kNoEvent, dusk2 = kAlwaysBelow;
    sun.FindEvents(kAstronomicalTwilight, mjd, deltaT, &dawn, &dusk);
    if (dusk < dawn) {
        dusk2 = Twilight::secondAstronomicalDusk(sun, mjd, deltaT, localDay, CachedCalendar::cachedCalendar());
    }
    if (mjdAstTwStart) *mjdAstTwStart = dawn;
    if (mjdAstTwEnd) *mjdAstTwEnd = dusk;
    if (mjdAstTwEnd2) *mjdAstTwEnd2 = dusk2;
}

float EphemerisUtils::moonlessHoursForNightAtDate(platform::Date date, EkSun& sun, EkMoon& moon) {
    const platform::Date day0 = DateEphemeris::dateWithStartDateTime(date);
    const platform::Date day1 = DateEphemeris::dateByAddingNumberOfDays(day0, 1);
    const EkDateTime dt0 = DateEphemeris::ekDateTimeForDate(day0);
    const EkDateTime dt1 = DateEphemeris::ekDateTimeForDate(day1);
    const double t0 = dt0.ModifiedJulianDay(), deltaT0 = dt0.DeltaT();
    const double t1 = dt1.ModifiedJulianDay(), deltaT1 = dt1.DeltaT();

    double rise = 0.0, set = 0.0;
    sun.FindEvents(kRiseSet, t0, deltaT0, &rise, &set);
    if (rise == kAlwaysAbove) return 0.0f;

    double dawn0 = 0.0, dusk0 = 0.0, secondDusk0 = 0.0;
    calculateAstronomicalTwilight(sun, t0, deltaT0, DateEphemeris::dayValue(day0), &dawn0, &dusk0, &secondDusk0);
    double nightStart = kAlwaysBelow;
    if (IsEventInstant(dusk0)) {
        const double dusk = (secondDusk0 > dusk0 && secondDusk0 != kAlwaysBelow) ? secondDusk0 : dusk0;
        if (dusk >= t0 + (t1 - t0) / 2.0) nightStart = dusk;
    }

    sun.FindEvents(kRiseSet, t1, deltaT1, &rise, &set);
    if (rise == kAlwaysAbove) return 0.0f;

    double dawn1 = 0.0, dusk1 = 0.0, secondDusk1 = 0.0;
    calculateAstronomicalTwilight(sun, t1, deltaT1, DateEphemeris::dayValue(day1), &dawn1, &dusk1, &secondDusk1);
    if (nightStart == kAlwaysBelow) {
        nightStart = dusk1;
        if (nightStart >= dawn1) return 0.0f;
    }
    if (!IsEventInstant(dawn1)) {
        logMessage("Night start but no end");
        return 0.0f;
    }
    // The next day has a dawn but no dusk: the sun is already below -18 degrees at its
    // midnight (the evening's dusk fell in the last seconds of the first day), so the night
    // is counted from that midnight.
    if (nightStart == kNoEvent) nightStart = t1;
    const double nightEnd = dawn1;

    double moonRise0 = 0.0, moonSet0 = 0.0, moonRise1 = 0.0, moonSet1 = 0.0;
    moon.FindEvents(kRiseSet, t0, deltaT0, &moonRise0, &moonSet0);
    moon.FindEvents(kRiseSet, t1, deltaT1, &moonRise1, &moonSet1);
    if (moonRise0 == kAlwaysAbove) return 0.0f;

    double hours = (nightEnd - nightStart) * 24.0;
    if (moonRise0 == kAlwaysBelow) return static_cast<float>(std::clamp(hours, 0.0, 24.0));

    std::vector<MoonRiseSet> spans;
    addMoonRiseSets(spans, moonRise0, moonSet0);
    if (!spans.empty() && spans.back().mjdSet() == kNoEvent) {
        // The moon that rose on the first day sets on the next; a span that begins on the next
        // day exists only when the moon rises again that day.
        if (IsEventInstant(moonSet1)) spans.back().setMjdSet(moonSet1);
        if (IsEventInstant(moonRise1)) spans.emplace_back(moonRise1, kNoEvent);
    } else {
        addMoonRiseSets(spans, moonRise1, moonSet1);
    }
    for (const MoonRiseSet& span : spans) hours -= nightHoursAffectedWithMoon(span, nightStart, nightEnd);
    return static_cast<float>(std::clamp(hours, 0.0, 24.0));
}

double EphemerisUtils::nightHoursAffectedWithMoon(const MoonRiseSet& moon, double nightStart, double nightEnd) {
    const double rise = moon.mjdRise();
    const double set = moon.mjdSet();
    const double night = (nightEnd - nightStart) * 24.0;
    if (rise == kNoEvent && IsEventInstant(set)) {
        if (set <= nightStart) return 0.0;
        if (set >= nightEnd) return night;
        return (set - nightStart) * 24.0;
    }
    if (IsEventInstant(rise) && set == kNoEvent) {
        if (rise > nightEnd) return 0.0;
        if (rise <= nightStart) return night;
        return (nightEnd - rise) * 24.0;
    }
    if (IsEventInstant(rise) && IsEventInstant(set)) {
        const double from = std::max(rise, nightStart);
        const double to = std::min(set, nightEnd);
        return to > from ? (to - from) * 24.0 : 0.0;
    }
    std::fprintf(stderr,
                 "Unknown case for moonless night hours. Moonrise: %.2f, Moonset: %.2f, Night starts: %.2f, Night ends: "
                 "%.2f\n",
                 rise, set, nightStart, nightEnd);
    std::fflush(stderr);
    return 0.0;
}

void EphemerisUtils::addMoonRiseSets(std::vector<MoonRiseSet>& spans, double mjdRise, double mjdSet) {
    const bool hasRise = IsEventInstant(mjdRise);
    const bool hasSet = IsEventInstant(mjdSet);
    if (hasRise && hasSet) {
        if (mjdRise < mjdSet) {
            spans.emplace_back(mjdRise, mjdSet);
        } else {
            spans.emplace_back(kNoEvent, mjdSet);
            spans.emplace_back(mjdRise, kNoEvent);
        }
    } else if (hasRise) {
        spans.emplace_back(mjdRise, kNoEvent);
    } else if (hasSet) {
        spans.emplace_back(kNoEvent, mjdSet);
    }
}

}  // namespace skyvela
