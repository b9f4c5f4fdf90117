// Instants of the principal phases of the moon.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "core/astro/EkDateTime.h"
#include "core/astro/EkPhasesOfTheMoon.h"

using namespace ephemeris;

namespace {

double MinutesBetween(const EkDateTime& a, const EkDateTime& b) { return (a.JulianDay() - b.JulianDay()) * 1440.0; }

}  // namespace

// Meeus, Astronomical Algorithms, example 49.a: the new moon of 1977 February is
// JDE 2443192.65118, 1977 February 18 at 3h37m42s TD; the searches answer UT, delta T earlier.
TEST(MoonPhases, ReproducesMeeusExample49a) {
    EXPECT_NEAR(EkPhasesOfTheMoon::JulianEphemerisDayOfPhase(-283.0, MoonPhaseType::NewMoon), 2443192.65118, 1e-5);

    EkPhasesOfTheMoon phases;
    const EkDateTime date(1977, 2, 15, 0, 0.0);
    double before = 0.0, atOrAfter = 0.0, next = 0.0;
    ASSERT_TRUE(phases.CalculatePhase(date, MoonPhaseType::NewMoon, &before, &atOrAfter, &next));
    const double deltaT = date.DeltaT();
    EXPECT_NEAR(atOrAfter + deltaT, 2443192.65118, 1e-5);
    EXPECT_NEAR(atOrAfter - before, 29.53, 0.5);
    EXPECT_NEAR(next - atOrAfter, 29.53, 0.5);
    EXPECT_LT(before, date.JulianDay());

    EkDateTime instant;
    instant.FromJulianDay(atOrAfter);
    EXPECT_NEAR(MinutesBetween(instant, EkDateTime(1977, 2, 18, 3, 37.0 + 42.0 / 60.0)), -deltaT * 1440.0, 1.0 / 60.0);
}

TEST(MoonPhases, OnlyPrincipalPhasesAreSearched) {
    EkPhasesOfTheMoon phases;
    double before = -1.0, atOrAfter = -1.0, next = -1.0;
    EXPECT_FALSE(phases.CalculatePhase(EkDateTime(2024, 5, 1, 0, 0.0), MoonPhaseType::WaxingCrescent, &before,
                                       &atOrAfter, &next));
    EXPECT_EQ(before, -1.0);
    EXPECT_EQ(atOrAfter, -1.0);
    EXPECT_EQ(next, -1.0);
}

// Dates outside the years the series serve answer nothing at once (they once looped for ever or
// gave full moons months apart); the first and last served years still work.
TEST(MoonPhases, DatesOutsideTheServedYearsAnswerNothing) {
    EkPhasesOfTheMoon phases;
    EkDateTime nan(2024, 1, 1, 0, 0.0);
    nan.minutes_ = std::nan("");
    const EkDateTime refused[] = {EkDateTime(-16777216, 1, 1, 0, 0.0), EkDateTime(1000000000, 1, 1, 0, 0.0),
                                  EkDateTime(1000000, 6, 1, 0, 0.0), EkDateTime(-2001, 12, 31, 0, 0.0),
                                  EkDateTime(6001, 1, 1, 0, 0.0), EkDateTime(2024, 2000000000, 1, 0, 0.0), nan};
    for (const EkDateTime& date : refused) {
        double before = -1.0, atOrAfter = -1.0, next = -1.0;
        EXPECT_FALSE(phases.CalculatePhase(date, MoonPhaseType::FullMoon, &before, &atOrAfter, &next)) << date.year_;
        EXPECT_EQ(atOrAfter, -1.0);
        std::vector<EkMoonPhaseWithDate> list;
        phases.CalculatePhasesForMonth(date, list);
        EXPECT_TRUE(list.empty()) << date.year_;
    }
    for (const EkDateTime& date : {EkDateTime(-1999, 3, 1, 0, 0.0), EkDateTime(5999, 9, 1, 0, 0.0)}) {
        double before = 0.0, atOrAfter = 0.0, next = 0.0;
        ASSERT_TRUE(phases.CalculatePhase(date, MoonPhaseType::FullMoon, &before, &atOrAfter, &next)) << date.year_;
        EXPECT_LT(before, date.JulianDay());
        EXPECT_GE(atOrAfter, date.JulianDay());
        EXPECT_NEAR(atOrAfter - before, 29.53, 0.6) << date.year_;
        EXPECT_NEAR(next - atOrAfter, 29.53, 0.6) << date.year_;
    }
}

// A date exactly at a full moon finds that full moon as the first at or after it, and the
// phase list of that date starts with it.
TEST(MoonPhases, PhaseAtTheDateCountsAsAtOrAfter) {
    EkPhasesOfTheMoon phases;
    double before = 0.0, full = 0.0, next = 0.0;
    phases.CalculatePhase(EkDateTime(2024, 3, 20, 0, 0.0), MoonPhaseType::FullMoon, &before, &full, &next);

    EkDateTime atFull;
    atFull.FromJulianDay(full);
    double before2 = 0.0, atOrAfter2 = 0.0, next2 = 0.0;
    phases.CalculatePhase(atFull, MoonPhaseType::FullMoon, &before2, &atOrAfter2, &next2);
    EXPECT_EQ(atOrAfter2, full);
    EXPECT_EQ(next2, next);

    std::vector<EkMoonPhaseWithDate> list;
    phases.CalculatePhasesForMonth(atFull, list);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.front().moon_phase_type_, MoonPhaseType::FullMoon);
    EXPECT_TRUE(list.front().date_time_ == atFull);
}

// The list of a date holds the eight principal phases that follow it: two of each, in time
// order, cycling new, first quarter, full, last quarter, a quarter lunation apart.
TEST(MoonPhases, MonthListHoldsTheNextEightPhasesInOrder) {
    EkPhasesOfTheMoon phases;
    for (const EkDateTime& date : {EkDateTime(2024, 1, 1, 0, 0.0), EkDateTime(1999, 12, 31, 23, 59.0),
                                   EkDateTime(2031, 7, 17, 12, 30.0), EkDateTime(1850, 2, 28, 6, 0.0)}) {
        std::vector<EkMoonPhaseWithDate> list;
        phases.CalculatePhasesForMonth(date, list);
        ASSERT_EQ(list.size(), 8u) << date.year_;
        int count[4] = {0, 0, 0, 0};
        for (size_t i = 0; i < list.size(); ++i) {
            ++count[static_cast<int>(list[i].moon_phase_type_)];
            EXPECT_TRUE(date <= list[i].date_time_);
            if (i > 0) {
                const double gap = list[i].date_time_.JulianDay() - list[i - 1].date_time_.JulianDay();
                EXPECT_GT(gap, 5.5);
                EXPECT_LT(gap, 9.5);
                EXPECT_EQ(static_cast<int>(list[i].moon_phase_type_),
                          (static_cast<int>(list[i - 1].moon_phase_type_) + 1) % 4);
            }
        }
        for (int c : count) EXPECT_EQ(c, 2) << date.year_;
        // Nothing is missed: the first phase of the list is less than a quarter lunation away.
        EXPECT_LT(list.front().date_time_.JulianDay() - date.JulianDay(), 8.0);
    }
}

// A month's list shows the published instants (UT) to the minute: delta T is taken off the
// series' dynamical time (without it every phase came about 70 seconds late).
TEST(MoonPhases, MonthListAgreesWithThePublishedInstantsToTheMinute) {
    struct Month {
        EkDateTime start;
        int published[8][5];  // type, day of the start's month or later (month, day), hour, minute
    };
    const Month months[] = {
        {EkDateTime(2020, 6, 1, 0, 0.0),
         {{2, 6, 5, 19, 12}, {3, 6, 13, 6, 24}, {0, 6, 21, 6, 41}, {1, 6, 28, 8, 16},
          {2, 7, 5, 4, 44}, {3, 7, 12, 23, 29}, {0, 7, 20, 17, 33}, {1, 7, 27, 12, 32}}},
        {EkDateTime(2030, 1, 1, 0, 0.0),
         {{0, 1, 4, 2, 49}, {1, 1, 11, 14, 6}, {2, 1, 19, 15, 54}, {3, 1, 26, 18, 14},
          {0, 2, 2, 16, 7}, {1, 2, 10, 11, 49}, {2, 2, 18, 6, 20}, {3, 2, 25, 1, 58}}},
    };
    const EkPhasesOfTheMoon phases;
    for (const Month& m : months) {
        std::vector<EkMoonPhaseWithDate> list;
        phases.CalculatePhasesForMonth(m.start, list);
        ASSERT_EQ(list.size(), 8u);
        for (size_t i = 0; i < 8; ++i) {
            const int* p = m.published[i];
            const EkDateTime published(m.start.year_, p[1], p[2], p[3], p[4]);
            EXPECT_EQ(static_cast<int>(list[i].moon_phase_type_), p[0]);
            EXPECT_LE(std::fabs(MinutesBetween(list[i].date_time_, published)), 1.0)
                << m.start.year_ << "-" << p[1] << "-" << p[2];
        }
    }
}

// Against the U.S. Naval Observatory's phases (UT), one row in 41 of every tenth year
// 1800-2100. The series gives dynamical time and the search answers UT with our delta T; the
// remaining differences come mostly from the two delta T forecasts after 2050.
// Tolerance: 2.5 minutes for every row, 1 minute RMS (measured over all 1,534 rows: 0.50
// minutes RMS, 2.32 worst; without delta T taken off: 1.04 RMS, 2.47 worst).
TEST(MoonPhasesAccuracy, AgainstUsno) {
    struct Row {
        int type, year, month, day, hour, minute;
    };
    const Row rows[] = {
    {1, 1800, 1, 2, 22, 57},
    {2, 1800, 11, 1, 13, 44},
    {0, 1810, 8, 30, 1, 36},
    {3, 1820, 7, 2, 23, 41},
    {1, 1830, 4, 29, 19, 51},
    {3, 1840, 2, 25, 10, 51},
    {0, 1840, 12, 23, 21, 25},
    {2, 1850, 10, 21, 3, 12},
    {0, 1860, 8, 16, 22, 21},
    {2, 1870, 6, 13, 13, 47},
    {0, 1880, 4, 9, 15, 7},
    {2, 1890, 2, 5, 1, 13},
    {3, 1890, 12, 4, 13, 26},
    {1, 1900, 10, 1, 21, 10},
    {3, 1910, 7, 29, 9, 34},
    {1, 1920, 5, 24, 21, 7},
    {0, 1930, 3, 30, 5, 46},
    {2, 1940, 1, 24, 23, 22},
    {3, 1940, 11, 22, 16, 36},
    {1, 1950, 9, 18, 20, 54},
    {0, 1960, 7, 23, 18, 31},
    {3, 1970, 5, 27, 22, 32},
    {1, 1980, 3, 23, 12, 31},
    {3, 1990, 1, 18, 21, 17},
    {0, 1990, 11, 17, 9, 5},
    {2, 2000, 9, 13, 19, 37},
    {1, 2010, 7, 18, 10, 10},
    {3, 2020, 5, 14, 14, 3},
    {1, 2030, 3, 12, 8, 47},
    {3, 2040, 1, 7, 11, 5},
    {0, 2040, 11, 4, 18, 56},
    {3, 2050, 9, 8, 2, 51},
    {1, 2060, 7, 5, 17, 38},
    {3, 2070, 5, 3, 13, 12},
    {2, 2080, 3, 5, 23, 30},
    {1, 2090, 1, 9, 1, 22},
    {2, 2090, 11, 7, 9, 6},
    {0, 2100, 9, 4, 8, 51},
    };
    EkPhasesOfTheMoon phases;
    double sumSquares = 0.0;
    double worst = 0.0;
    for (const Row& row : rows) {
        const EkDateTime reference(row.year, row.month, row.day, row.hour, row.minute);
        EkDateTime threeDaysBefore;
        threeDaysBefore.FromJulianDay(reference.JulianDay() - 3.0);
        double before = 0.0, atOrAfter = 0.0, next = 0.0;
        phases.CalculatePhase(threeDaysBefore, static_cast<MoonPhaseType>(row.type), &before, &atOrAfter, &next);
        const double error = (atOrAfter - reference.JulianDay()) * 1440.0;
        EXPECT_LT(std::fabs(error), 2.5) << row.year << "-" << row.month << "-" << row.day << " type " << row.type;
        sumSquares += error * error;
        worst = std::max(worst, std::fabs(error));
    }
    const double rms = std::sqrt(sumSquares / std::size(rows));
    EXPECT_LT(rms, 1.0);
    RecordProperty("rms_minutes", std::to_string(rms));
    RecordProperty("worst_minutes", std::to_string(worst));
}
