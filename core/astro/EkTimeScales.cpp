#include "core/astro/EkTimeScales.h"

#include <cmath>
#include <initializer_list>
#include <limits>

namespace ephemeris::timescales {

namespace {

bool FieldsInRange(int64_t year, int64_t month, int64_t day, int64_t hour) {
    for (const int64_t v : {year, month, day, hour}) {
        if (v > kLargestCalendarField || v < -kLargestCalendarField) return false;
    }
    return true;
}

}  // namespace

bool IsServedJulianDay(double jd) {
    if (!std::isfinite(jd)) return false;
    const double year = 2000.0 + (jd - 2451545.0) / 365.25;
    return year >= static_cast<double>(kFirstServedYear) && year < static_cast<double>(kLastServedYear + 1);
}

double ModifiedJulianDay(int64_t year, int64_t month, int64_t day, int64_t hour, double minutes) {
    if (!FieldsInRange(year, month, day, hour)) return std::numeric_limits<double>::quiet_NaN();
    int64_t y = year;
    int64_t m = month;
    if (m <= 2) {
        y -= 1;
        m += 12;
    }
    int64_t b;
    if (10000 * y + 100 * m + day < 15821005) {  // on or before 1582-10-04
        b = -1181 + (y + 4716) / 4;  // Julian calendar
    } else {
        b = y / 400 - y / 100 + y / 4;  // Gregorian calendar
    }
    const double midnight = static_cast<double>(365 * y - 679004 + b + static_cast<int64_t>(30.6001 * static_cast<double>(m + 1)) + day);
    return midnight + static_cast<double>(hour) / 24.0 + minutes / 1440.0;
}

double SecondsSinceReferenceDate(int64_t year, int64_t month, int64_t day, int64_t hour, double minutes,
                                 bool withSeconds) {
    if (!FieldsInRange(year, month, day, hour) || !std::isfinite(minutes) ||
        std::fabs(minutes) > static_cast<double>(kLargestCalendarField)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    int64_t minute = 0;
    int64_t second = 0;
    if (withSeconds) {
        minute = static_cast<int64_t>(std::trunc(minutes));
        second = static_cast<int64_t>(std::trunc((minutes - static_cast<double>(minute)) * 60.0));
    } else {
        minute = static_cast<int64_t>(std::trunc(minutes + 0.5));
    }
    const int64_t monthIndex = month - 1;
    const int64_t carry = monthIndex >= 0 ? monthIndex / 12 : -((11 - monthIndex) / 12);
    const double dayStart =
        ModifiedJulianDay(year + carry, monthIndex - 12 * carry + 1, 1, 0, 0.0) + static_cast<double>(day - 1);
    constexpr double kReferenceMjd = 51910.0;  // 2001-01-01 00:00 UTC
    return (dayStart - kReferenceMjd) * 86400.0 + static_cast<double>(hour) * 3600.0 +
           static_cast<double>(minute) * 60.0 + static_cast<double>(second);
}

CivilFields FromJulianDay(double jd) {
    if (!std::isfinite(jd) || std::fabs(jd) > kLargestJulianDay) {
        CivilFields absent;
        absent.year = absent.month = absent.day = -1;
        absent.minutes = std::numeric_limits<double>::quiet_NaN();
        return absent;
    }
    const double zf = std::trunc(jd + 0.5);
    const double f = jd + 0.5 - zf;
    double a = zf;
    if (zf >= 2299161.0) {
        const double alpha = std::trunc((zf - 1867216.25) / 36524.25);
        a = zf + 1.0 + alpha - std::floor(alpha / 4.0);
    }
    const double b = a + 1524.0;
    const double c = std::trunc((b - 122.1) / 365.25);
    const double dc = std::trunc(365.25 * c);
    const double e = std::trunc((b - dc) / 30.6001);

    CivilFields out;
    out.day = static_cast<int64_t>(std::trunc(b - dc - std::floor(30.6001 * e) + f));
    out.month = static_cast<int64_t>(e < 14.0 ? e - 1.0 : e - 13.0);
    out.year = static_cast<int64_t>(out.month > 2 ? c - 4716.0 : c - 4715.0);
    const double s = f * 86400.0;
    out.hour = static_cast<int64_t>(std::floor(s / 3600.0));
    out.minutes = std::fmod(s / 60.0, 60.0);
    return out;
}

// Delta T polynomials of F. Espenak and J. Meeus, "Five Millennium Canon of Solar Eclipses:
// -1999 to +3000" (NASA/TP-2006-214141), section 2.6 "Polynomial expressions for Delta T".
// Every year before 1600 uses the 500-1600 expression; after 2050 the long-term parabola is
// joined to the 2005-2050 expression by the published linear correction.
double UniversalJulianDay(double julianEphemerisDay) {
    // Delta T changes by well under a millisecond over the minute or so between the two scales,
    // so it is taken at the dynamical instant.
    return julianEphemerisDay - DeltaTSeconds(julianEphemerisDay - 2400000.5) / 86400.0;
}

double DeltaTSeconds(double mjd) {
    const double y = 2000.0 + 100.0 * (mjd - 51544.5) / 36525.0;
    if (y >= 2150.0) {
        const double u = (y - 1820.0) / 100.0;
        return -20.0 + 32.0 * u * u;
    }
    if (y >= 2050.0) {
        const double u = (y - 1820.0) / 100.0;
        return -20.0 + 32.0 * u * u - 0.5628 * (2150.0 - y);
    }
    if (y >= 2005.0) {
        const double t = y - 2000.0;
        return 62.92 + 0.32217 * t + 0.005589 * t * t;
    }
    if (y >= 1986.0) {
        const double t = y - 2000.0;
        return 63.86 + 0.3345 * t - 0.060374 * t * t + 0.0017275 * std::pow(t, 3) + 0.000651814 * std::pow(t, 4) +
               0.00002373599 * std::pow(t, 5);
    }
    if (y >= 1961.0) {
        const double t = y - 1975.0;
        return 45.45 + 1.067 * t - t * t / 260.0 - std::pow(t, 3) / 718.0;
    }
    if (y >= 1941.0) {
        const double t = y - 1950.0;
        return 29.07 + 0.407 * t - t * t / 233.0 + std::pow(t, 3) / 2547.0;
    }
    if (y >= 1920.0) {
        const double t = y - 1920.0;
        return 21.20 + 0.84493 * t - 0.076100 * t * t + 0.0020936 * std::pow(t, 3);
    }
    if (y >= 1900.0) {
        const double t = y - 1900.0;
        return -2.79 + 1.494119 * t - 0.0598939 * t * t + 0.0061966 * std::pow(t, 3) - 0.000197 * std::pow(t, 4);
    }
    if (y >= 1860.0) {
        const double t = y - 1860.0;
        return 7.62 + 0.5737 * t - 0.251754 * t * t + 0.01680668 * std::pow(t, 3) - 0.0004473624 * std::pow(t, 4) +
               std::pow(t, 5) / 233174.0;
    }
    if (y >= 1800.0) {
        const double t = y - 1800.0;
        return 13.72 - 0.332447 * t + 0.0068612 * t * t + 0.0041116 * std::pow(t, 3) - 0.00037436 * std::pow(t, 4) +
               0.0000121272 * std::pow(t, 5) - 0.0000001699 * std::pow(t, 6) + 0.000000000875 * std::pow(t, 7);
    }
    if (y >= 1700.0) {
        const double t = y - 1700.0;
        return 8.83 + 0.1603 * t - 0.0059285 * t * t + 0.00013336 * std::pow(t, 3) - std::pow(t, 4) / 1174000.0;
    }
    if (y >= 1600.0) {
        const double t = y - 1600.0;
        return 120.0 - 0.9808 * t - 0.01532 * t * t + std::pow(t, 3) / 7129.0;
    }
    const double u = (y - 1000.0) / 100.0;
    return 1574.2 - 556.01 * u + 71.23472 * u * u + 0.319781 * std::pow(u, 3) - 0.8503463 * std::pow(u, 4) -
           0.005050998 * std::pow(u, 5) + 0.0083572073 * std::pow(u, 6);
}

// IAU 1982 expression of Greenwich mean sidereal time.
double SiderealTimeAtGreenwich(double mjd) {
    const double mjd0 = std::trunc(mjd);
    const double ut = (mjd - mjd0) * 24.0;
    const double t0 = (mjd0 - 51544.5) / 36525.0;
    const double gmst = 6.697374558 + 1.0027379093 * ut + t0 * (8640184.812866 + t0 * (0.093104 - 0.0000062 * t0)) / 3600.0;
    double h = std::fmod(gmst, 24.0);
    if (h < 0.0) h += 24.0;
    if (h >= 24.0) h = 0.0;
    return h;
}

bool IsGregorianLeapYear(int64_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

double DecimalYear(int64_t year, int64_t month, int64_t day) {
    static constexpr int kDaysBeforeMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const int64_t before = (month >= 1 && month <= 12) ? kDaysBeforeMonth[month - 1] : 0;
    const int64_t leap = (IsGregorianLeapYear(year) && month > 2) ? 1 : 0;
    return static_cast<double>(year) + static_cast<double>(before + leap + day) / 365.0;
}

}  // namespace ephemeris::timescales
