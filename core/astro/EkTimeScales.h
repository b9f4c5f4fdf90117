#pragma once
// Calendar and time-scale arithmetic shared by EkDateTime and SVDateTime (internal to the core).
#include <cstdint>

namespace ephemeris::timescales {

struct CivilFields {
    int64_t year = 0;
    int64_t month = 0;
    int64_t day = 0;
    int64_t hour = 0;
    double minutes = 0.0;  // unrounded
};

// The years the periodic series of the searches (phases, apsides, seasons) serve; a search asked
// about a date outside them answers nothing rather than iterating over millions of lunations.
inline constexpr int64_t kFirstServedYear = -2000;
inline constexpr int64_t kLastServedYear = 6000;
// True for a finite Julian Day of the served years (by the mean Julian year from J2000).
bool IsServedJulianDay(double jd);
inline bool IsServedYear(int64_t year) { return year >= kFirstServedYear && year <= kLastServedYear; }

// Calendar fields beyond this size (in any unit) give a NaN MJD instead of overflowing.
inline constexpr int64_t kLargestCalendarField = 1000000000000;  // 1e12
// The largest Julian Day whose year fits a 32-bit field with room to spare (about 985 million
// years either way); beyond it, and for NaN, FromJulianDay answers the absent date.
inline constexpr double kLargestJulianDay = 3.6e11;

// MJD of a civil date-time (Julian calendar up to 1582-10-04, Gregorian afterwards); NaN when a
// field is larger than kLargestCalendarField.
double ModifiedJulianDay(int64_t year, int64_t month, int64_t day, int64_t hour, double minutes);
// Seconds since 2001-01-01 00:00 UTC of civil GMT fields (the platform date's count), Gregorian
// from 1582-10-15 and Julian before. Months outside 1 to 12 carry into the year; days, hours and
// minutes outside their ranges carry over, as in a lenient calendar. With seconds: minute = the
// minutes truncated, second = the rest times 60 truncated; without: the nearest whole minute.
double SecondsSinceReferenceDate(int64_t year, int64_t month, int64_t day, int64_t hour, double minutes,
                                 bool withSeconds);
// Civil fields of a Julian Day. For one that is not finite or lies beyond kLargestJulianDay: the
// absent date, year = month = day = -1, hour 0 and NaN minutes.
CivilFields FromJulianDay(double jd);
// Delta T in seconds for a UT MJD.
double DeltaTSeconds(double mjd);
// The UT Julian Day of an instant given in dynamical time (a Julian Ephemeris Day): delta T
// taken off. The searches of phases, apsides and seasons hand their instants through it.
double UniversalJulianDay(double julianEphemerisDay);
// Greenwich mean sidereal time in hours, [0, 24).
double SiderealTimeAtGreenwich(double mjd);
bool IsGregorianLeapYear(int64_t year);
// Year + (days before the month + leap day + day) / 365.
double DecimalYear(int64_t year, int64_t month, int64_t day);

}  // namespace ephemeris::timescales
