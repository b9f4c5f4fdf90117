// Accuracy of the sun against JPL Horizons and USNO (rows selected by tools/sun_reference_rows.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "SunReferenceData.h"
#include "core/astro/EkDateTime.h"
#include "core/astro/EkMath.h"
#include "core/astro/EkSun.h"
#include "core/astro/Matrix3D.h"

using namespace ephemeris;

namespace {

// Horizons observer of the 1900-2100 table: 29N, 81W, 10 m.
const EkPosition kFlorida(29.0, -81.0, 10.0, 0.0);

double SunMjdOf(int year, int month, int day, int hour = 0, double minute = 0) {
    return EkDateTime(year, month, day, hour, minute).ModifiedJulianDay();
}

double DeltaTOf(double mjd) {
    EkDateTime dt;
    dt.FromModifiedJulianDay(mjd);
    return dt.DeltaT();
}

// Precession matrix from J2000 to the mean equator of date, T in Julian centuries (Meeus,
// Astronomical Algorithms, equations 21.3): P = R_z(-z) R_y(theta) R_z(-zeta).
Matrix3D PrecessionFromJ2000(double T) {
    const double as = kDegreesToRadians / 3600.0;
    const double zeta = (2306.2181 * T + 0.30188 * T * T + 0.017998 * T * T * T) * as;
    const double zz = (2306.2181 * T + 1.09468 * T * T + 0.018203 * T * T * T) * as;
    const double th = (2004.3109 * T - 0.42665 * T * T - 0.041833 * T * T * T) * as;
    Matrix3D ry;
    ry.m_[0] = std::cos(th);
    ry.m_[2] = -std::sin(th);
    ry.m_[4] = 1.0;
    ry.m_[6] = std::sin(th);
    ry.m_[8] = std::cos(th);
    return Matrix3D::R_z(-zz) * ry * Matrix3D::R_z(-zeta);
}

Matrix3D Transposed(const Matrix3D& m) {
    Matrix3D t;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) t.m_[3 * i + j] = m.m_[3 * j + i];
    return t;
}

Vector3D Unit(double raDeg, double decDeg) {
    return Vector3D(EkPolar(raDeg * kDegreesToRadians, decDeg * kDegreesToRadians, 1.0));
}

// Angle between two directions, arcseconds.
double Separation(Vector3D a, Vector3D b) {
    const Vector3D c = Cross(a, b);
    const double dot = a[x] * b[x] + a[y] * b[y] + a[z] * b[z];
    return std::atan2(Vector3D(c)[r], dot) * kArcsecondsPerRadian;
}

// The sun's topocentric direction of date (true equator) after a full calculation: the
// geocentric vector less the observer's, both in astronomical units.
Vector3D TopocentricOfDate(EkSun& sun, double mjd) {
    sun.CalculateEclipticEquatorialAndHorizontalPositions(mjd, DeltaTOf(mjd), true);
    const double lst = sun.CalculateApparentSiderealTime(mjd) * kHoursToRadians +
                       sun.observer().longitude_ * kDegreesToRadians;
    const double k = 6378.137 / 149597870.7;
    const EkPosition& o = sun.observer();
    const Vector3D& g = sun.equatorial_;
    return Vector3D(g[x] - k * o.rho_cos_phi_ * std::cos(lst), g[y] - k * o.rho_cos_phi_ * std::sin(lst),
                    g[z] - k * o.rho_sin_phi_);
}

// Standard refraction for an apparent elevation (Bennett), degrees: used to turn the refracted
// Horizons elevations back into true ones.
double Bennett(double h) {
    return 1.0 / std::tan((h + 7.31 / (h + 4.4)) * kDegreesToRadians) / 60.0;
}

// Almanac definition of sunrise and sunset: the true altitude of the centre is -50 arcminutes.
constexpr double kRiseSetTrueAltitude = -50.0 / 60.0;

}  // namespace

// Places against the Horizons astrometric (airless) RA/Dec. The mean place of date, carried
// back to J2000, must agree within 5 arcseconds. The apparent place (nutation, no annual
// aberration) is compared with the astrometric place carried forward: precession, annual
// aberration (-20.4898"/R in longitude) and nutation; it must agree within 30 arcseconds.
TEST(SunAccuracy, PlacesAgainstHorizons) {
    EkSun sun(kFlorida);
    double meanSq = 0, meanWorst = 0, appSq = 0, appWorst = 0;
    int count = 0;
    for (const auto& row : sunref::kSunAstrometric) {
        const double mjd = SunMjdOf(row.year, row.month, row.day);
        const Vector3D apparent = TopocentricOfDate(sun, mjd);
        const double T = (mjd + DeltaTOf(mjd) - kMjdJ2000) / kDaysPerJulianCentury;
        const Matrix3D nutation = sun.NutationMatrix(T);
        const Matrix3D precession = PrecessionFromJ2000(T);

        const Vector3D meanJ2000 = Transposed(precession) * (Transposed(nutation) * apparent);
        const double meanSep = Separation(meanJ2000, Unit(row.ra, row.dec));

        Vector3D ecl = Matrix3D::R_x(sun.obliquity_) * (precession * Unit(row.ra, row.dec));
        const EkPolar aberrated(ecl[phi] - 20.4898 / kArcsecondsPerRadian / sun.ecliptic_[r], ecl[theta], 1.0);
        const Vector3D expectedApparent = nutation * (Matrix3D::R_x(-sun.obliquity_) * Vector3D(aberrated));
        const double appSep = Separation(apparent, expectedApparent);

        EXPECT_LT(meanSep, 5.0) << row.year << "-" << row.month << "-" << row.day;
        EXPECT_LT(appSep, 30.0) << row.year << "-" << row.month << "-" << row.day;
        meanSq += meanSep * meanSep;
        appSq += appSep * appSep;
        meanWorst = std::max(meanWorst, meanSep);
        appWorst = std::max(appWorst, appSep);
        ++count;
    }
    std::printf("sun vs Horizons, %d rows 1900-2100: mean place RMS %.2f\", worst %.2f\"; "
                "apparent place RMS %.2f\", worst %.2f\"\n",
                count, std::sqrt(meanSq / count), meanWorst, std::sqrt(appSq / count), appWorst);
}

// Azimuth near the horizon within 1 arcminute; refracted elevation of the sun above the horizon
// within half an arcminute (below it, Horizons' refraction model and ours part ways).
TEST(SunAccuracy, HorizonCoordinatesAgainstHorizons) {
    EkSun sun(kFlorida);
    double worstEl = 0, worstAz = 0;
    for (const auto& row : sunref::kSunNearHorizon) {
        const double mjd = SunMjdOf(row.year, row.month, row.day);
        sun.CalculateEclipticEquatorialAndHorizontalPositions(mjd, DeltaTOf(mjd), true);
        const double dEl = (sun.horizontal_.elevation_ - row.elevation) * 60.0;
        const double dAz = AngleDifference(sun.horizontal_.azimuth_, row.azimuth) * 60.0;
        EXPECT_LT(std::fabs(dAz), 1.0) << row.year << "-" << row.month << "-" << row.day;
        if (row.elevation >= 0.0) {
            EXPECT_LT(std::fabs(dEl), 0.5) << row.year << "-" << row.month << "-" << row.day;
            worstEl = std::max(worstEl, std::fabs(dEl));
        }
        worstAz = std::max(worstAz, std::fabs(dAz));
    }
    std::printf("sun near horizon vs Horizons: worst elevation %.2f', worst azimuth %.2f'\n", worstEl, worstAz);
}

// Sunsets at 29N: for every Horizons row within a degree of the horizon the expected sunset is
// derived from the row (true altitude from the refracted one, and the rate of descent
// 15 deg/h cos(lat) sin(azimuth)); FindEvents must agree within a minute.
TEST(SunAccuracy, SunsetAt29NorthWithinAMinute) {
    EkSun sun(kFlorida);
    double worst = 0, sumSq = 0;
    int count = 0;
    for (const auto& row : sunref::kSunNearHorizon) {
        const double mjdRow = SunMjdOf(row.year, row.month, row.day);
        const double trueAlt = row.elevation - Bennett(row.elevation);
        const double ratePerHour = 15.0 * std::cos(29.0 * kDegreesToRadians) *
                                   std::sin(row.azimuth * kDegreesToRadians);  // negative in the west
        const double expected = mjdRow + (kRiseSetTrueAltitude - trueAlt) / ratePerHour / 24.0;
        // Local day (from local mean midnight, 81W) that holds the evening of the row.
        const double mjd0 = std::floor(mjdRow - 0.5) + 81.0 / 360.0;
        double rise = 0, set = 0;
        sun.FindEvents(kRiseSet, mjd0, DeltaTOf(mjd0), &rise, &set);
        ASSERT_TRUE(IsEventInstant(set));
        const double diff = (set - expected) * 86400.0;
        EXPECT_LT(std::fabs(diff), 60.0) << row.year << "-" << row.month << "-" << row.day;
        worst = std::max(worst, std::fabs(diff));
        sumSq += diff * diff;
        ++count;
    }
    std::printf("sunset at 29N vs Horizons-derived, %d days: RMS %.1f s, worst %.1f s\n", count,
                std::sqrt(sumSq / count), worst);
}

// Rises and sets at the equator around the 2019 March equinox, from the Horizons minute table.
TEST(SunAccuracy, RiseAndSetAtTheEquatorWithinAMinute) {
    EkSun sun(EkPosition(0, 0, 0, 0));
    int checked = 0;
    const auto& rows = sunref::kSunEquinoxRows;
    for (size_t i = 0; i + 1 < std::size(rows); ++i) {
        const auto& a = rows[i];
        const auto& b = rows[i + 1];
        const double ta = SunMjdOf(a.year, a.month, a.day, a.hour, a.minute);
        const double tb = SunMjdOf(b.year, b.month, b.day, b.hour, b.minute);
        if (tb - ta > 1.5 / 1440.0) continue;  // not consecutive minutes
        const double ha = a.elevation - Bennett(a.elevation) - kRiseSetTrueAltitude;
        const double hb = b.elevation - Bennett(b.elevation) - kRiseSetTrueAltitude;
        if ((ha < 0) == (hb < 0)) continue;
        const double expected = ta + (tb - ta) * ha / (ha - hb);
        const bool rising = hb > ha;
        // Day from 0h UT (local midnight at 0E) holding the crossing.
        const double mjd0 = std::floor(expected);
        double rise = 0, set = 0;
        sun.FindEvents(kRiseSet, mjd0, DeltaTOf(mjd0), &rise, &set);
        const double found = rising ? rise : set;
        EXPECT_NEAR((found - expected) * 86400.0, 0.0, 60.0) << (rising ? "rise " : "set ") << a.day;
        std::printf("%s 2019-03-%02d at 0N 0E: %+.1f s from the Horizons-derived time\n", rising ? "rise" : "set",
                    a.day, (found - expected) * 86400.0);
        ++checked;
    }
    EXPECT_EQ(checked, 4);  // two rises and two sets in the table
}

// Equinoxes and solstices 1800-2100 against USNO (UT, rounded to the minute). The instants come
// from the sun's apparent longitude (about a second of arc, some 24 s of time) and delta T; they
// agree within 0.8 minutes in 1900-2050 and within 3 minutes over the whole range (delta T
// itself is uncertain by a minute or more at the ends).
TEST(SunAccuracy, SeasonsAgainstUsno) {
    double worst = 0, worstModern = 0;
    int kind = 0;
    for (const auto& s : sunref::kSeasons) {
        // Rows come in the order March, June, September, December of each year.
        const int k = kind++ % 4;
        EkDateTime dt;
        EkSun::EquinoxSolstice(k, &dt, s.year + 0.7);
        const double usno = SunMjdOf(s.year, s.month, s.day, s.hour, s.minute);
        const double ours = dt.ModifiedJulianDay();
        EXPECT_EQ(dt.month_, s.month) << s.year;
        const double diffMinutes = std::fabs((ours - usno) * 1440.0);
        const bool modern = s.year >= 1900 && s.year <= 2050;
        EXPECT_LT(diffMinutes, modern ? 0.8 : 3.0) << s.year << " kind " << k;
        worst = std::max(worst, diffMinutes);
        if (modern) worstModern = std::max(worstModern, diffMinutes);
    }
    std::printf("equinoxes and solstices vs USNO (delta T removed): worst %.2f min in 1900-2050, %.2f min "
                "in 1800-2100\n",
                worstModern, worst);
}

// Transit at 0N 0E on 2019-03-19 and -20: the hour angle from the Horizons azimuth and elevation
// (at the equator H = atan2(-cos h sin A, sin h)) crosses 0 between two minute rows.
TEST(SunAccuracy, TransitAgainstHorizons) {
    EkSun sun(EkPosition(0, 0, 0, 0));
    const auto& rows = sunref::kSunEquinoxNoon;
    int checked = 0;
    for (size_t i = 0; i + 1 < std::size(rows); ++i) {
        auto hourAngle = [](const sunref::Minute& m) {
            const double A = m.azimuth * kDegreesToRadians, h = m.elevation * kDegreesToRadians;
            return std::atan2(-std::cos(h) * std::sin(A), std::sin(h)) * kRadiansToDegrees;
        };
        const double ha = hourAngle(rows[i]), hb = hourAngle(rows[i + 1]);
        if (!(ha < 0 && hb >= 0) || rows[i].day != rows[i + 1].day) continue;
        const double ta = SunMjdOf(rows[i].year, rows[i].month, rows[i].day, rows[i].hour, rows[i].minute);
        const double expected = ta + (1.0 / 1440.0) * (-ha) / (hb - ha);
        const double mjd0 = std::floor(ta);
        const double transit = sun.FindTransit(mjd0, DeltaTOf(mjd0));
        EXPECT_NEAR((transit - expected) * 86400.0, 0.0, 10.0) << rows[i].day;
        std::printf("transit 2019-03-%02d at 0E: %+.1f s from Horizons\n", rows[i].day, (transit - expected) * 86400.0);
        ++checked;
    }
    EXPECT_EQ(checked, 2);
}

// The instant at which the sun stands at a Horizons azimuth (rows near the horizon at 29N, 0h UT):
// the iteration (low precision, 18 s convergence) and the minute scan both find it.
TEST(SunAccuracy, TimeAtAzimuthAgainstHorizons) {
    EkSun sun(kFlorida);
    double worst = 0;
    int row = 0;
    for (const auto& n : sunref::kSunNearHorizon) {
        if (row++ % 10) continue;  // every tenth row: the scan evaluates 1440 positions
        const double mjdRow = SunMjdOf(n.year, n.month, n.day);
        const double mjd0 = std::floor(mjdRow - 0.5) + 81.0 / 360.0;
        const double dT = DeltaTOf(mjd0);
        const double found = sun.FindTimeAtAzimuth(n.azimuth, mjd0, dT);
        EXPECT_NEAR((found - mjdRow) * 1440.0, 0.0, 1.0) << n.year << "-" << n.month << "-" << n.day;
        worst = std::max(worst, std::fabs(found - mjdRow) * 1440.0);
        const double scanned = sun.ScanTimeAtAzimuth(n.azimuth, mjd0, dT);
        // Within the window of minutes 0.25 degree from the azimuth (the scan prefers minutes
        // above the horizon).
        EXPECT_NEAR((scanned - mjdRow) * 1440.0, 0.0, 3.0) << n.year << "-" << n.month << "-" << n.day;
    }
    std::printf("time at azimuth vs Horizons: worst %.2f min\n", worst);
}

namespace {

// Apparent declination of date (degrees) at 0h UT of a day of 2019, from the Horizons
// astrometric rows (10 days apart) by quadratic interpolation and precession to the date.
double HorizonsDeclination(int month, int day) {
    const double mjd = SunMjdOf(2019, month, day);
    const auto& rows = sunref::kSunDeclination;
    size_t i = 1;
    while (i + 2 < std::size(rows) && SunMjdOf(rows[i].year, rows[i].month, rows[i].day) < mjd) ++i;
    const auto& a = rows[i - 1];
    const auto& b = rows[i];
    const auto& c = rows[i + 1];
    const double t = (mjd - SunMjdOf(b.year, b.month, b.day)) / 10.0;
    auto unit = [](const sunref::Place& p) { return Unit(p.ra, p.dec); };
    const Vector3D va = unit(a), vb = unit(b), vc = unit(c);
    // Interpolate the direction cosines, then precess to the mean equator of date.
    const Vector3D v(vb[x] + 0.5 * t * (vc[x] - va[x]) + 0.5 * t * t * (vc[x] + va[x] - 2 * vb[x]),
                     vb[y] + 0.5 * t * (vc[y] - va[y]) + 0.5 * t * t * (vc[y] + va[y] - 2 * vb[y]),
                     vb[z] + 0.5 * t * (vc[z] - va[z]) + 0.5 * t * t * (vc[z] + va[z] - 2 * vb[z]));
    const Vector3D ofDate = PrecessionFromJ2000((mjd - kMjdJ2000) / kDaysPerJulianCentury) * v;
    return ofDate[theta] * kRadiansToDegrees;
}

}  // namespace

// Polar day and night. Where the sun's lowest point (declination - colatitude at local midnight)
// passes the rise/set altitude of -50' during a day, the sun rises (or sets) once and the other
// event is missing (-2). The latitude for a given day is taken from the Horizons declinations
// at its two midnights, half-way between them (margin about 0.15 degree either side).
TEST(SunAccuracy, PolarDayAndNightSentinels) {
    const struct {
        int month, day;
        bool spring;  // declination rising: the sun rises and does not set
    } days[] = {{4, 27, true}, {5, 7, true}, {8, 15, false}, {8, 25, false}};
    for (const auto& d : days) {
        const double dec0 = HorizonsDeclination(d.month, d.day);
        const double dec1 = HorizonsDeclination(d.month, d.day + 1);
        ASSERT_GT(std::fabs(dec1 - dec0), 0.25);
        const double lat = 90.0 + kRiseSetTrueAltitude - 0.5 * (dec0 + dec1);
        EkSun sun(EkPosition(lat, 0, 0, 0));
        const double mjd0 = SunMjdOf(2019, d.month, d.day);
        double rise = 0, set = 0;
        sun.FindEvents(kRiseSet, mjd0, DeltaTOf(mjd0), &rise, &set);
        if (d.spring) {
            EXPECT_EQ(set, kNoEvent) << d.month << "-" << d.day << " lat " << lat;
            EXPECT_GE(rise, mjd0);
            EXPECT_LE(rise, mjd0 + 1);
        } else {
            EXPECT_EQ(rise, kNoEvent) << d.month << "-" << d.day << " lat " << lat;
            EXPECT_GE(set, mjd0);
            EXPECT_LE(set, mjd0 + 1);
        }
        // Two days into the polar day (after in spring, before in autumn) the sun stays up;
        // two days on the other side it rises and sets.
        const double polarDay = d.spring ? mjd0 + 2 : mjd0 - 2;
        const double ordinary = d.spring ? mjd0 - 2 : mjd0 + 2;
        double rise2 = 0, set2 = 0;
        sun.FindEvents(kRiseSet, polarDay, DeltaTOf(mjd0), &rise2, &set2);
        EXPECT_EQ(rise2, kAlwaysAbove) << d.month << "-" << d.day;
        EXPECT_EQ(set2, kAlwaysAbove);
        sun.FindEvents(kRiseSet, ordinary, DeltaTOf(mjd0), &rise2, &set2);
        EXPECT_TRUE(IsEventInstant(rise2) && IsEventInstant(set2)) << d.month << "-" << d.day;
    }
}
