// Time scales: civil date-times, Julian Days, delta T, sidereal time, decimal year.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>

#include "core/astro/EkDateTime.h"
#include "core/astro/SVDateTime.h"

using ephemeris::EkDateTime;
using skyvela::SVDateTime;

namespace {

struct CalendarCase {
    int year, month;
    double day;  // day with its fraction
    double jd;
};

// Meeus, Astronomical Algorithms, example 7.a and the table of chapter 7.
const CalendarCase kCalendarCases[] = {
    {1957, 10, 4.81, 2436116.31},  {333, 1, 27.5, 1842713.0},    {2000, 1, 1.5, 2451545.0},
    {1999, 1, 1.0, 2451179.5},     {1987, 1, 27.0, 2446822.5},   {1987, 6, 19.5, 2446966.0},
    {1988, 1, 27.0, 2447187.5},    {1988, 6, 19.5, 2447332.0},   {1900, 1, 1.0, 2415020.5},
    {1600, 1, 1.0, 2305447.5},     {1600, 12, 31.0, 2305812.5},  {837, 4, 10.3, 2026871.8},
    {-123, 12, 31.0, 1676496.5},   {-122, 1, 1.0, 1676497.5},    {-1000, 7, 12.5, 1356001.0},
    {-1000, 2, 29.0, 1355866.5},   {-1001, 8, 17.9, 1355671.4},  {-4712, 1, 1.5, 0.0},
    {-584, 5, 28.63, 1507900.13},  // example 7.c
};

EkDateTime FromDayFraction(int year, int month, double day) {
    const int d = static_cast<int>(std::floor(day));
    const double minutes = (day - d) * 1440.0;
    const int hour = static_cast<int>(minutes / 60.0);
    return EkDateTime(year, month, d, hour, minutes - hour * 60.0);
}

}  // namespace

TEST(EkDateTime, JulianDaysOfMeeusChapter7) {
    for (const auto& c : kCalendarCases) {
        const EkDateTime dt = FromDayFraction(c.year, c.month, c.day);
        EXPECT_NEAR(dt.JulianDay(), c.jd, 1e-6) << c.year << "-" << c.month << "-" << c.day;

        EkDateTime back;
        back.FromJulianDay(c.jd);
        EXPECT_EQ(back.year_, c.year);
        EXPECT_EQ(back.month_, c.month);
        EXPECT_NEAR(back.day_ + (back.hour_ * 60.0 + back.minutes_) / 1440.0, c.day, 1e-6) << c.jd;
    }
}

TEST(EkDateTime, ReferenceInstantsAndCalendarReform) {
    EXPECT_DOUBLE_EQ(EkDateTime(2000, 1, 1, 12, 0).ModifiedJulianDay(), 51544.5);
    EXPECT_DOUBLE_EQ(EkDateTime(2000, 1, 1, 12, 0).JulianDay(), 2451545.0);
    EXPECT_DOUBLE_EQ(EkDateTime(1858, 11, 17, 0, 0).ModifiedJulianDay(), 0.0);
    EXPECT_DOUBLE_EQ(EkDateTime(1582, 10, 15, 0, 0).ModifiedJulianDay() -
                         EkDateTime(1582, 10, 4, 0, 0).ModifiedJulianDay(),
                     1.0);
    EXPECT_DOUBLE_EQ(EkDateTime(2000, 3, 1, 0, 0).ModifiedJulianDay() -
                         EkDateTime(2000, 2, 28, 0, 0).ModifiedJulianDay(),
                     2.0);
    EXPECT_DOUBLE_EQ(EkDateTime(2100, 3, 1, 0, 0).ModifiedJulianDay() -
                         EkDateTime(2100, 2, 28, 0, 0).ModifiedJulianDay(),
                     1.0);
}

TEST(EkDateTime, WholeMinutesSurviveRoundTrip) {
    const EkDateTime cases[] = {{2024, 2, 29, 23, 59}, {1969, 7, 20, 20, 17}, {1600, 12, 31, 0, 1},
                                {2100, 1, 1, 12, 30},  {1000, 6, 15, 6, 45}};
    for (const auto& dt : cases) {
        EkDateTime back;
        back.FromModifiedJulianDay(dt.ModifiedJulianDay());
        EXPECT_EQ(back, dt) << dt.year_ << "-" << dt.month_ << "-" << dt.day_ << " " << dt.hour_ << ":"
                            << back.minutes_;
    }
}

TEST(EkDateTime, MinutesRoundToFiveDecimalsWithoutCarry) {
    // A quarter of a millisecond before 13:00: the fraction rounds up to 60 minutes and stays in hour 12.
    EkDateTime dt;
    dt.FromModifiedJulianDay(EkDateTime(2020, 5, 17, 13, 0).ModifiedJulianDay() - 0.00025 / 86400.0);
    EXPECT_EQ(dt.hour_, 12);
    EXPECT_DOUBLE_EQ(dt.minutes_, 60.0);

    SVDateTime sv;
    sv.fromModifiedJulianDay(EkDateTime(2020, 5, 17, 13, 0).ModifiedJulianDay() - 0.00025 / 86400.0);
    EXPECT_EQ(sv.getHour(), 12);
    EXPECT_LT(sv.getMinutes(), 60.0);  // unrounded
    EXPECT_GT(sv.getMinutes(), 59.9999);
}

TEST(EkDateTime, DeltaTPieces) {
    // y = 2000 + 100 T; the MJD of a decimal year y.
    auto at = [](double y) {
        EkDateTime dt;
        dt.FromModifiedJulianDay(51544.5 + (y - 2000.0) * 365.25);
        return dt.DeltaT() * 86400.0;
    };
    EXPECT_NEAR(EkDateTime(2000, 1, 1, 12, 0).DeltaT(), 63.86 / 86400.0, 1e-12);
    EXPECT_NEAR(at(2050.0), 93.0, 0.002);
    EXPECT_NEAR(at(2049.9999), 93.001, 0.002);
    EXPECT_NEAR(at(1860.0), at(1859.9999), 0.1);
    // Espenak's historical values of delta T (seconds) at the pieces' ranges; the polynomials
    // follow them to about a second.
    const struct {
        double year, seconds, tolerance;
    } observed[] = {
        {1000.0, 1574.2, 0.2}, {1600.0, 120.0, 0.2}, {1700.0, 8.83, 0.2}, {1750.0, 13.4, 1.0},
        {1800.0, 13.72, 0.2},  {1850.0, 7.1, 1.0},   {1870.0, 1.6, 1.0},  {1890.0, -6.0, 1.0},
        {1900.0, -2.79, 0.2},  {1910.0, 10.4, 1.0},  {1930.0, 24.1, 1.0}, {1950.0, 29.07, 0.2},
        {1960.0, 33.2, 1.0},   {1975.0, 45.45, 0.2}, {1980.0, 50.5, 1.0}, {1990.0, 56.9, 1.0},
        {2000.0, 63.86, 0.2},  {2010.0, 66.7, 1.0},  {2200.0, 442.0, 1.0},
    };
    for (const auto& o : observed) EXPECT_NEAR(at(o.year), o.seconds, o.tolerance) << o.year;

    SVDateTime sv(2024, 3, 1, 6, 30);
    EkDateTime ek(2024, 3, 1, 6, 30);
    EXPECT_EQ(sv.deltaT(), ek.DeltaT());
}

TEST(EkDateTime, GreenwichSiderealTime) {
    // Meeus example 12.a: 1987 April 10, 0h UT: 13h10m46.3668s.
    const double mjd = EkDateTime(1987, 4, 10, 0, 0).ModifiedJulianDay();
    EXPECT_NEAR(EkDateTime::SiderealTimeAtGreenwich(mjd), 13.0 + 10.0 / 60.0 + 46.3668 / 3600.0, 0.001 / 3600.0);
    // Example 12.b: 19h21m00s UT the same day: 8h34m57.0896s.
    const double mjd2 = EkDateTime(1987, 4, 10, 19, 21).ModifiedJulianDay();
    EXPECT_NEAR(EkDateTime::SiderealTimeAtGreenwich(mjd2), 8.0 + 34.0 / 60.0 + 57.0896 / 3600.0, 0.002 / 3600.0);
    EXPECT_EQ(SVDateTime::siderealTimeAtGreenwich(mjd2), EkDateTime::SiderealTimeAtGreenwich(mjd2));

    for (double m = -40000.5; m < 80000.0; m += 977.37) {
        const double g = EkDateTime::SiderealTimeAtGreenwich(m);
        EXPECT_GE(g, 0.0) << m;
        EXPECT_LT(g, 24.0) << m;
    }
}

TEST(EkDateTime, DecimalYearAndCenturies) {
    EXPECT_DOUBLE_EQ(EkDateTime(2023, 1, 1, 0, 0).DecimalYear(), 2023.0 + 1.0 / 365.0);
    EXPECT_DOUBLE_EQ(EkDateTime(2023, 12, 31, 0, 0).DecimalYear(), 2024.0);
    EXPECT_DOUBLE_EQ(EkDateTime(2024, 3, 1, 0, 0).DecimalYear(), 2024.0 + 61.0 / 365.0);
    EXPECT_DOUBLE_EQ(EkDateTime(2100, 3, 1, 0, 0).DecimalYear(), 2100.0 + 60.0 / 365.0);
    EXPECT_DOUBLE_EQ(SVDateTime(2000, 3, 1, 0, 0).decimalYear(), 2000.0 + 61.0 / 365.0);
    EXPECT_DOUBLE_EQ(EkDateTime::MjdToJulianCenturies(51544.5 + 36525.0), 1.0);
}

TEST(EkDateTime, ComparisonsAreLexicographic) {
    const EkDateTime a(2024, 5, 1, 10, 30.5);
    EXPECT_TRUE(a == EkDateTime(2024, 5, 1, 10, 30.5));
    EXPECT_TRUE(a < EkDateTime(2024, 5, 1, 10, 30.6));
    EXPECT_TRUE(a < EkDateTime(2025, 1, 1, 0, 0));
    EXPECT_FALSE(a < EkDateTime(2024, 4, 30, 23, 59));
    EXPECT_TRUE(a <= a);
    EXPECT_FALSE(EkDateTime(2024, 5, 2, 0, 0) <= a);
}

TEST(SVDateTime, MirrorsEkDateTime) {
    SVDateTime sv(1957, 10, 4, 19, 26.4);
    EXPECT_NEAR(sv.julianDay(), 2436116.31, 1e-8);
    EXPECT_DOUBLE_EQ(sv.modifiedJulianDay(), EkDateTime(1957, 10, 4, 19, 26.4).ModifiedJulianDay());
    EXPECT_DOUBLE_EQ(sv.time(), 19.44);
    EXPECT_DOUBLE_EQ(sv.julianEphemerisDay(), sv.julianDay() + sv.deltaT());
    EXPECT_DOUBLE_EQ(sv.julianCenturies(), (sv.modifiedJulianDay() - 51544.5) / 36525.0);
    EXPECT_DOUBLE_EQ(sv.julianEphemerisCenturies(), (sv.modifiedJulianDay() - 51544.5 + sv.deltaT()) / 36525.0);
    EXPECT_DOUBLE_EQ(SVDateTime::mjdToJulianCenturies(51544.5), 0.0);

    sv.fromJulianDay(1507900.13);
    EXPECT_EQ(sv.getYear(), -584);
    EXPECT_EQ(sv.getMonth(), 5);
    EXPECT_EQ(sv.getDay(), 28);
    EXPECT_EQ(sv.getHour(), 15);
    EXPECT_NEAR(sv.getMinutes(), 7.2, 1e-4);

    EXPECT_TRUE(SVDateTime(2024, 1, 1, 0, 0).isLeapYear());
    EXPECT_FALSE(SVDateTime(1900, 1, 1, 0, 0).isLeapYear());
    EXPECT_TRUE(SVDateTime(2000, 1, 1, 0, 0).isLeapYear());
}

TEST(SVDateTime, ComparisonsAndValidity) {
    SVDateTime a(2024, 5, 1, 10, 30), b(2024, 5, 1, 10, 31), c(2024, 5, 1, 10, 30);
    EXPECT_EQ(a.comapreTo(c), 0);
    EXPECT_EQ(a.comapreTo(b), -1);
    EXPECT_EQ(b.comapreTo(a), 1);
    EXPECT_TRUE(a.equals(c));
    EXPECT_TRUE(a.before(b) && b.after(a));
    EXPECT_TRUE(a.beforeOrEquals(c) && a.afterOrEquals(c) && a.beforeOrEquals(b) && !a.afterOrEquals(b));
    EXPECT_TRUE(a.isValid());
    EXPECT_FALSE(SVDateTime(-1, 5, 1, 0, 0).isValid());
    EXPECT_FALSE(SVDateTime(2024, -1, 1, 0, 0).isValid());
    EXPECT_FALSE(SVDateTime(2024, 5, -1, 0, 0).isValid());
}

TEST(SVDateTime, ToDate) {
    // 2001-01-01 00:00 GMT is the platform's reference date.
    auto ref = SVDateTime(2001, 1, 1, 0, 0).toDate();
    ASSERT_TRUE(ref.has_value());
    EXPECT_DOUBLE_EQ(ref->timeIntervalSinceReferenceDate(), 0.0);

    // Without seconds the minutes round half up; with seconds they are split and truncated.
    SVDateTime t(2024, 3, 10, 14, 29.5);
    EXPECT_DOUBLE_EQ(t.toDate()->timeIntervalSince1970(), 1710081000.0);        // 14:30:00
    EXPECT_DOUBLE_EQ(t.toDate(true)->timeIntervalSince1970(), 1710080970.0);    // 14:29:30
    SVDateTime u(2024, 3, 10, 14, 29.49);
    EXPECT_DOUBLE_EQ(u.toDate()->timeIntervalSince1970(), 1710080940.0);        // 14:29:00
    EXPECT_DOUBLE_EQ(u.toDate(true)->timeIntervalSince1970(), 1710080969.0);    // 14:29:29

    EXPECT_FALSE(SVDateTime(-1, -1, -1, 0, 0).toDate().has_value());
    EXPECT_FALSE(SVDateTime(2024, 1, 1, 0, NAN).toDate().has_value());
    // Month 13 carries into January of the next year.
    EXPECT_DOUBLE_EQ(SVDateTime(2000, 13, 1, 0, 0).toDate()->timeIntervalSinceReferenceDate(), 0.0);
}

// Instants that are not finite, or whose year would not fit the 32-bit field, give the absent
// date (year, month and day -1) and a NaN MJD back; years just inside keep their value.
TEST(EkDateTime, InstantsBeyondTheCalendarGiveTheAbsentDate) {
    const double farFuture = SVDateTime(3000000000, 1, 1, 0, 0.0).modifiedJulianDay();  // year 3e9
    for (const double mjd : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300, -1e300, farFuture, -farFuture}) {
        EkDateTime dt(2024, 5, 1, 12, 0.0);
        dt.FromModifiedJulianDay(mjd);
        EXPECT_EQ(dt.year_, -1) << mjd;
        EXPECT_EQ(dt.month_, -1) << mjd;
        EXPECT_EQ(dt.day_, -1) << mjd;
        EXPECT_TRUE(std::isnan(dt.ModifiedJulianDay())) << mjd;
        auto sv = SVDateTime::create(2024, 5, 1, 12, 0.0);
        sv->fromModifiedJulianDay(mjd);
        EXPECT_FALSE(sv->isValid()) << mjd;
        EXPECT_FALSE(sv->toDate(true)) << mjd;
    }
    for (const int year : {900000000, 6000, -2000, -4000}) {
        EkDateTime dt;
        dt.FromModifiedJulianDay(EkDateTime(year, 7, 14, 6, 30.0).ModifiedJulianDay());
        EXPECT_EQ(dt.year_, year);
        EXPECT_EQ(dt.month_, 7);
        EXPECT_EQ(dt.day_, 14);
    }
    // Calendar fields too large for the day count: NaN, never an overflow.
    const int64_t big = INT64_MAX;
    EXPECT_TRUE(std::isnan(SVDateTime(big, 1, 1, 0, 0.0).modifiedJulianDay()));
    EXPECT_TRUE(std::isnan(SVDateTime(2024, big, 1, 0, 0.0).modifiedJulianDay()));
    EXPECT_TRUE(std::isnan(SVDateTime(2024, 1, -big, 0, 0.0).modifiedJulianDay()));
    EXPECT_FALSE(SVDateTime(big, 1, 1, 0, 0.0).toDate());
    EXPECT_FALSE(SVDateTime(2024, 1, 1, 0, 1e300).toDate(true));
}
