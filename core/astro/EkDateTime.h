#pragma once
// A civil UTC date-time of the ephemeris core and the time scales built on it: Modified and
// plain Julian Days, delta T (dynamical time minus UT), Julian centuries, the decimal year and
// Greenwich mean sidereal time. Every instant inside the core is an MJD on the UT scale.
#include <cstdint>

namespace ephemeris {

// J2000.0 as an MJD, days per Julian century, and the MJD origin as a Julian Day.
inline constexpr double kMjdJ2000 = 51544.5;
inline constexpr double kDaysPerJulianCentury = 36525.0;
inline constexpr double kMjdOffset = 2400000.5;

class EkDateTime {
public:
    EkDateTime() = default;
    EkDateTime(int32_t year, int32_t month, int32_t day, int32_t hour, double minutes)
        : year_(year), month_(month), day_(day), hour_(hour), minutes_(minutes) {}

    // MJD (UT) of the fields; months and days are not range-checked.
    double ModifiedJulianDay() const;
    double JulianDay() const { return ModifiedJulianDay() + kMjdOffset; }

    // Set every field from an instant; minutes are rounded to 0.00001 minute in single
    // precision (this can yield minutes_ == 60.0 with the hour unchanged).
    void FromModifiedJulianDay(double mjd);
    void FromJulianDay(double jd);

    // Delta T for the date, in days.
    double DeltaT() const;

    static double MjdToJulianCenturies(double mjd) { return (mjd - kMjdJ2000) / kDaysPerJulianCentury; }
    // Greenwich mean sidereal time of an MJD in hours, 0 <= value < 24.
    static double SiderealTimeAtGreenwich(double mjd);

    // Year plus the day of the year over 365 (1 January gives year + 1/365).
    double DecimalYear() const;

    bool operator==(const EkDateTime& other) const;
    bool operator<(const EkDateTime& other) const;
    bool operator<=(const EkDateTime& other) const { return *this < other || *this == other; }

    int32_t year_ = 0;
    int32_t month_ = 0;
    int32_t day_ = 0;
    int32_t hour_ = 0;
    double minutes_ = 0.0;
};

}  // namespace ephemeris
