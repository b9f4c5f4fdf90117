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

// MJD of a civil date-time (Julian calendar up to 1582-10-04, Gregorian afterwards).
double ModifiedJulianDay(int64_t year, int64_t month, int64_t day, int64_t hour, double minutes);
// Seconds since 2001-01-01 00:00 UTC of civil GMT fields (the platform date's count), Gregorian
// from 1582-10-15 and Julian before. Months outside 1 to 12 carry into the year; days, hours and
// minutes outside their ranges carry over, as in a lenient calendar. With seconds: minute = the
// minutes truncated, second = the rest times 60 truncated; without: the nearest whole minute.
double SecondsSinceReferenceDate(int64_t year, int64_t month, int64_t day, int64_t hour, double minutes,
                                 bool withSeconds);
// Civil fields of a Julian Day.
CivilFields FromJulianDay(double jd);
// Delta T in seconds for a UT MJD.
double DeltaTSeconds(double mjd);
// Greenwich mean sidereal time in hours, [0, 24).
double SiderealTimeAtGreenwich(double mjd);
bool IsGregorianLeapYear(int64_t year);
// Year + (days before the month + leap day + day) / 365.
double DecimalYear(int64_t year, int64_t month, int64_t day);

}  // namespace ephemeris::timescales
