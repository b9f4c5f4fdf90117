// Apogees and perigees of the moon.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "core/astro/EkDateTime.h"
#include "core/astro/EkMath.h"
#include "core/astro/EkMoonApogeePerigee.h"

using namespace ephemeris;

namespace {

constexpr int32_t kApogee = EkApogeePerigee::kApogee;
constexpr int32_t kPerigee = EkApogeePerigee::kPerigee;

}  // namespace

// Meeus, Astronomical Algorithms, example 50.a: the apogee of 1988 October (k = -148.5) is
// JDE 2447442.3543, 1988 October 7 at 20h30m TD, with a parallax of 3240.679 arcseconds; the
// record holds UT, delta T earlier.
TEST(MoonApsides, ReproducesMeeusExample50a) {
    EkMoonApogeePerigee calculator;
    EkApogeePerigee apogee;
    ASSERT_TRUE(calculator.CalculateForK(-148.5, &apogee));
    EXPECT_EQ(apogee.type_, kApogee);
    EXPECT_NEAR(calculator.jde() + calculator.timeTerms(), 2447442.3543, 1e-4);
    EXPECT_NEAR(calculator.parallax(), 3240.679, 1e-3);
    EXPECT_NEAR(apogee.distance_, 6378.137 / std::sin(3240.679 / kArcsecondsPerRadian), 0.1);
    EXPECT_NEAR((apogee.date_time_.JulianDay() - EkDateTime(1988, 10, 7, 20, 30.0).JulianDay()) * 1440.0,
                -apogee.date_time_.DeltaT() * 1440.0, 0.5);
}

TEST(MoonApsides, OnlyWholeAndHalfNumbersAreEvents) {
    EkMoonApogeePerigee calculator;
    EkApogeePerigee record;
    record.distance_ = 123.0;
    EXPECT_FALSE(calculator.CalculateForK(0.25, &record));
    EXPECT_EQ(record.type_, 0);
    EXPECT_EQ(record.distance_, 123.0);

    EXPECT_TRUE(calculator.CalculateForK(318.0005, &record));
    EXPECT_EQ(record.type_, kPerigee);
    EXPECT_TRUE(calculator.CalculateForK(317.9995, &record));
    EXPECT_EQ(record.type_, kPerigee);
    EXPECT_TRUE(calculator.CalculateForK(-0.5, &record));
    EXPECT_EQ(record.type_, kApogee);
}

// One calculator serves any number of events: each evaluation starts from zero sums.
TEST(MoonApsides, RepeatedEvaluationsGiveTheSameEvent) {
    EkMoonApogeePerigee calculator;
    EkApogeePerigee first, again;
    calculator.CalculateForK(317.0, &first);
    calculator.CalculateForK(317.5, &again);
    calculator.CalculateForK(317.0, &again);
    EXPECT_TRUE(first.date_time_ == again.date_time_);
    EXPECT_EQ(first.distance_, again.distance_);
}

// The year's list runs from the perigee before the year to the last event in January of the
// next year, alternating perigee and apogee. For 2024 it starts with the perigee of
// 2023 November 21 (21:04 TD).
TEST(MoonApsides, YearListAlternatesFromThePerigeeBeforeTheYear) {
    EkMoonApogeePerigee calculator;
    std::vector<EkApogeePerigee> list;
    calculator.CalculateValuesForYear(2024, list);
    ASSERT_FALSE(list.empty());
    const EkDateTime& first = list.front().date_time_;
    EXPECT_EQ(list.front().type_, kPerigee);
    EXPECT_EQ(first.year_, 2023);
    EXPECT_EQ(first.month_, 11);
    EXPECT_EQ(first.day_, 21);
    EXPECT_EQ(first.hour_, 21);
    const EkDateTime& last = list.back().date_time_;
    EXPECT_EQ(last.year_, 2025);
    EXPECT_EQ(last.month_, 1);

    for (int year = 1990; year <= 2060; ++year) {
        std::vector<EkApogeePerigee> events;
        calculator.CalculateValuesForYear(year, events);
        ASSERT_GE(events.size(), 27u) << year;
        EXPECT_EQ(events.front().type_, kPerigee) << year;
        EXPECT_EQ(events.front().date_time_.year_, year - 1);
        EXPECT_GE(events.front().date_time_.month_, 11);
        EXPECT_EQ(events.back().date_time_.year_, year + 1);
        EXPECT_EQ(events.back().date_time_.month_, 1);
        for (size_t i = 0; i < events.size(); ++i) {
            const EkApogeePerigee& e = events[i];
            if (e.type_ == kPerigee) {
                EXPECT_GT(e.distance_, 356000.0);
                EXPECT_LT(e.distance_, 371000.0);
            } else {
                EXPECT_EQ(e.type_, kApogee);
                EXPECT_GT(e.distance_, 404000.0);
                EXPECT_LT(e.distance_, 407000.0);
            }
            if (i > 0) {
                EXPECT_NE(e.type_, events[i - 1].type_);
                EXPECT_TRUE(events[i - 1].date_time_ < e.date_time_);
            }
        }
    }
}

// Against F. Espenak's table of lunar perigees and apogees 2001-2100 (UT), one row in 71.
// The series gives dynamical time; the records hold UT with our delta T taken off.
// Tolerance: 1 minute and 3 km for every row, 0.5 minutes RMS (measured over all 2,651 rows:
// 0.29 minutes RMS, 0.51 worst; distances 1.4 km RMS, 2.0 worst; without delta T taken off
// they were 2.03 minutes RMS, 3.89 worst).
TEST(MoonApsidesAccuracy, AgainstEspenak) {
    struct Row {
        int32_t type;
        int year, month, day, hour, minute;
        double km;
    };
    const Row rows[] = {
    {kPerigee, 2001, 1, 10, 8, 59, 357132},
    {kApogee, 2003, 9, 16, 9, 22, 404713},
    {kPerigee, 2006, 5, 22, 15, 29, 368615},
    {kApogee, 2009, 1, 23, 0, 11, 406116},
    {kPerigee, 2011, 9, 28, 1, 1, 357556},
    {kApogee, 2014, 6, 3, 4, 25, 404956},
    {kPerigee, 2017, 2, 6, 13, 59, 368817},
    {kApogee, 2019, 10, 10, 18, 29, 405902},
    {kPerigee, 2022, 6, 14, 23, 21, 357434},
    {kApogee, 2025, 2, 18, 1, 11, 404882},
    {kPerigee, 2027, 10, 25, 5, 36, 368651},
    {kApogee, 2030, 6, 27, 14, 14, 405881},
    {kPerigee, 2033, 3, 1, 18, 17, 357180},
    {kApogee, 2035, 11, 5, 15, 1, 405052},
    {kPerigee, 2038, 7, 11, 19, 32, 368535},
    {kApogee, 2041, 3, 14, 7, 6, 405968},
    {kPerigee, 2043, 11, 17, 9, 11, 356949},
    {kApogee, 2046, 7, 23, 10, 37, 404859},
    {kPerigee, 2049, 3, 28, 13, 3, 369231},
    {kApogee, 2051, 11, 29, 23, 42, 405942},
    {kPerigee, 2054, 8, 4, 4, 47, 357668},
    {kApogee, 2057, 4, 9, 5, 48, 404996},
    {kPerigee, 2059, 12, 14, 10, 7, 369175},
    {kApogee, 2062, 8, 16, 18, 5, 405741},
    {kPerigee, 2065, 4, 21, 2, 34, 356951},
    {kApogee, 2067, 12, 25, 23, 56, 405164},
    {kPerigee, 2070, 8, 30, 22, 39, 368889},
    {kApogee, 2073, 5, 3, 14, 50, 405878},
    {kPerigee, 2076, 1, 6, 18, 38, 356990},
    {kApogee, 2078, 9, 11, 14, 50, 404992},
    {kPerigee, 2081, 5, 17, 14, 15, 369266},
    {kApogee, 2084, 1, 19, 4, 48, 405803},
    {kPerigee, 2086, 9, 23, 10, 35, 357038},
    {kApogee, 2089, 5, 29, 11, 27, 405001},
    {kPerigee, 2092, 2, 2, 9, 5, 369678},
    {kApogee, 2094, 10, 5, 23, 56, 405919},
    {kPerigee, 2097, 6, 10, 9, 12, 357390},
    {kApogee, 2100, 2, 14, 6, 46, 405204},
    };
    EkMoonApogeePerigee calculator;
    double sumSquares = 0.0;
    double worst = 0.0;
    for (const Row& row : rows) {
        std::vector<EkApogeePerigee> events;
        calculator.CalculateValuesForYear(row.year, events);
        const EkDateTime reference(row.year, row.month, row.day, row.hour, row.minute);
        const double jd = reference.JulianDay();
        const EkApogeePerigee* nearest = nullptr;
        for (const EkApogeePerigee& e : events) {
            if (e.type_ != row.type) continue;
            if (!nearest || std::fabs(e.date_time_.JulianDay() - jd) < std::fabs(nearest->date_time_.JulianDay() - jd)) {
                nearest = &e;
            }
        }
        ASSERT_NE(nearest, nullptr);
        const double error = (nearest->date_time_.JulianDay() - jd) * 1440.0;
        EXPECT_LT(std::fabs(error), 1.0) << row.year << "-" << row.month << "-" << row.day;
        EXPECT_NEAR(nearest->distance_, row.km, 3.0) << row.year << "-" << row.month << "-" << row.day;
        sumSquares += error * error;
        worst = std::max(worst, std::fabs(error));
    }
    const double rms = std::sqrt(sumSquares / std::size(rows));
    EXPECT_LT(rms, 0.5);
    RecordProperty("rms_minutes", std::to_string(rms));
    RecordProperty("worst_minutes", std::to_string(worst));
}
