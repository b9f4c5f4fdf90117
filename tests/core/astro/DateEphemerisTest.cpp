// Platform dates of ephemeris instants and the local-day arithmetic.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "DayEventsFixture.h"
#include "core/astro/CachedCalendar.h"
#include "core/astro/DateEphemeris.h"

using namespace skyvela;
using skyvela::testing::localDate;
using skyvela::testing::WorkingZone;
using ephemeris::EkDateTime;

namespace {

// GMT wall-clock time as seconds since the reference date.
double gmt(int year, int month, int day, int hour, int minute, int second) {
    platform::DateComponents c;
    c.year = year;
    c.month = month;
    c.day = day;
    c.hour = hour;
    c.minute = minute;
    c.second = second;
    return platform::Calendar::gmtCalendar().dateFromComponents(c)->timeIntervalSinceReferenceDate();
}

}  // namespace

TEST(DateEphemeris, EkDateTimeToDateRoundsOrTruncates) {
    struct Case {
        EkDateTime dt;
        bool withSeconds;
        double expected;
    };
    const Case cases[] = {
        {EkDateTime(2024, 3, 5, 17, 59.6), false, gmt(2024, 3, 5, 18, 0, 0)},
        {EkDateTime(2024, 3, 5, 17, 59.6), true, gmt(2024, 3, 5, 17, 59, 36)},
        {EkDateTime(2024, 3, 5, 17, 30.99999), true, gmt(2024, 3, 5, 17, 30, 59)},
        {EkDateTime(2024, 3, 5, 17, 30.49), false, gmt(2024, 3, 5, 17, 30, 0)},
        // Minute 60 and hour 24 roll over through the calendar, across the year's end too.
        {EkDateTime(2024, 12, 31, 23, 59.7), false, gmt(2025, 1, 1, 0, 0, 0)},
        {EkDateTime(2024, 2, 29, 24, 0.0), false, gmt(2024, 3, 1, 0, 0, 0)},
        {EkDateTime(2001, 1, 1, 0, 0.0), false, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DateEphemeris::dateWithEkDateTime(c.dt, c.withSeconds).timeIntervalSinceReferenceDate(), c.expected)
            << c.dt.year_ << "-" << c.dt.month_ << "-" << c.dt.day_ << " " << c.dt.hour_ << "h " << c.dt.minutes_;
    }
}

TEST(DateEphemeris, DateToEkDateTimeAndModifiedJulianDay) {
    const EkDateTime dt = DateEphemeris::ekDateTimeForDate(platform::Date(gmt(2024, 3, 5, 12, 0, 30) + 0.5));
    EXPECT_EQ(dt.year_, 2024);
    EXPECT_EQ(dt.month_, 3);
    EXPECT_EQ(dt.day_, 5);
    EXPECT_EQ(dt.hour_, 12);
    EXPECT_DOUBLE_EQ(dt.minutes_, 0.5);  // the half second is dropped

    const double day = EkDateTime(2024, 3, 5, 0, 0.0).ModifiedJulianDay();
    EXPECT_NEAR(DateEphemeris::modifiedJulianDay(platform::Date(gmt(2024, 3, 5, 12, 0, 30) + 0.5)),
                day + (12.0 + 0.5 / 60.0) / 24.0, 1e-9);
    EXPECT_EQ(DateEphemeris::modifiedJulianDay(platform::Date(gmt(1858, 11, 17, 0, 0, 0))), 0.0);
    // Before the reference date the fields are those of the whole second below.
    const EkDateTime before = DateEphemeris::ekDateTimeForDate(platform::Date(-0.25));
    EXPECT_EQ(before.year_, 2000);
    EXPECT_EQ(before.hour_, 23);
    EXPECT_DOUBLE_EQ(before.minutes_, 59.0 + 59.0 / 60.0);
}

TEST(DateEphemeris, MjdToDateRoundsToTheMinuteUnlessSecondsAreKept) {
    const double mjd = EkDateTime(2024, 6, 1, 10, 20.0 + 44.0 / 60.0).ModifiedJulianDay();
    EXPECT_EQ(DateEphemeris::dateFromModifiedJulianDay(mjd).timeIntervalSinceReferenceDate(), gmt(2024, 6, 1, 10, 21, 0));
    EXPECT_NEAR(DateEphemeris::dateFromModifiedJulianDay(mjd, true).timeIntervalSinceReferenceDate(),
                gmt(2024, 6, 1, 10, 20, 44), 1.0);
}

TEST(DateEphemeris, BetweenAndClosest) {
    const platform::Date a(100.0), b(200.0);
    struct Case {
        double date;
        bool between;
        double closest;
    };
    const Case cases[] = {
        {150.0, true, 150.0}, {100.0, false, 100.0}, {200.0, false, 200.0}, {90.0, false, 100.0},
        {260.0, false, 200.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DateEphemeris::dateIsBetweenDate(platform::Date(c.date), a, b), c.between) << c.date;
        EXPECT_EQ(DateEphemeris::closestDateFromDate(a, b, platform::Date(c.date)).timeIntervalSinceReferenceDate(),
                  c.closest)
            << c.date;
    }
    // Exactly midway between reversed bounds: the second bound wins the tie.
    EXPECT_EQ(DateEphemeris::closestDateFromDate(b, a, platform::Date(50.0)).timeIntervalSinceReferenceDate(), 100.0);
    EXPECT_EQ(DateEphemeris::closestDateFromDate(a, platform::Date(300.0), platform::Date(400.0))
                  .timeIntervalSinceReferenceDate(),
              300.0);
    EXPECT_EQ(DateEphemeris::closestDateFromDate(a, a, platform::Date(100.0)).timeIntervalSinceReferenceDate(), 100.0);
}

TEST(DateEphemeris, WeekdayAbbreviationKeys) {
    const char* expected[] = {"week_day_abbr_sa", "week_day_abbr_su", "week_day_abbr_mo", "week_day_abbr_tu",
                              "week_day_abbr_we", "week_day_abbr_th", "week_day_abbr_fr", "week_day_abbr_sa",
                              "week_day_abbr_sa"};
    for (long n = 0; n <= 8; ++n) EXPECT_STREQ(DateEphemeris::weekdayAbbreviationKey(n), expected[n]) << n;
    WorkingZone zone("Europe/Madrid");
    platform::TimeZone::setDefaultTimeZone(*platform::TimeZone::timeZoneWithName("Europe/Madrid"));
    EXPECT_EQ(DateEphemeris::weekdayAbbreviation(localDate(2024, 3, 9, 12)), "Sa");  // a Saturday
    EXPECT_EQ(DateEphemeris::weekdayAbbreviation(localDate(2024, 3, 10, 12)), "Su");
    EXPECT_EQ(DateEphemeris::numberOfDaysInMonth(localDate(2024, 2, 10)), 29u);
    platform::TimeZone::resetDefaultTimeZone();
}

// Calendar days across the daylight-saving changes of Madrid in 2027 (28 March, 31 October).
TEST(DateEphemeris, DaysAcrossDaylightSavingChanges) {
    WorkingZone zone("Europe/Madrid");
    struct Case {
        int month, day;
        double hours;
        int nextDay;
    };
    const Case cases[] = {{3, 27, 24.0, 28}, {3, 28, 23.0, 29}, {10, 31, 25.0, 1}, {11, 1, 24.0, 2}};
    for (const Case& c : cases) {
        const platform::Date start = localDate(2027, c.month, c.day);
        const platform::Date next = DateEphemeris::dateByAddingNumberOfDays(start, 1);
        EXPECT_EQ(next.timeIntervalSinceDate(start), c.hours * 3600.0) << c.month << "-" << c.day;
        EXPECT_EQ(DateEphemeris::hourValue(next), 0);
        EXPECT_EQ(DateEphemeris::dayValue(next), c.nextDay);
    }
    // Start, noon and end of the short day.
    const platform::Date inDay = localDate(2027, 3, 28, 15, 45, 10);
    EXPECT_EQ(DateEphemeris::dateWithStartDateTime(inDay), localDate(2027, 3, 28));
    EXPECT_EQ(DateEphemeris::dateWithNoonDateTime(inDay), localDate(2027, 3, 28, 12));
    EXPECT_EQ(DateEphemeris::dateWithEndDateTime(inDay), localDate(2027, 3, 28, 23, 59, 59));
    EXPECT_EQ(DateEphemeris::dateWithEndDateTime(inDay).timeIntervalSinceDate(DateEphemeris::dateWithStartDateTime(inDay)),
              23.0 * 3600.0 - 1.0);
    EXPECT_NEAR(DateEphemeris::timeAsFractionOfDay(inDay), (15.0 + 45.0 / 60.0 + 10.0 / 3600.0) / 24.0, 1e-12);
    EXPECT_TRUE(DateEphemeris::isDateSameDayAsDate(inDay, localDate(2027, 3, 28, 0, 0, 1)));
    EXPECT_FALSE(DateEphemeris::isDateSameDayAsDate(inDay, localDate(2027, 3, 27, 23, 59, 59)));
}

TEST(DateEphemeris, MainHourSteps) {
    WorkingZone zone("Europe/Madrid");
    const platform::Date d = localDate(2024, 5, 10, 10, 25, 40);
    EXPECT_EQ(DateEphemeris::nextMainHour(d), localDate(2024, 5, 10, 11, 0, 0));
    EXPECT_EQ(DateEphemeris::previousMainHour(d), localDate(2024, 5, 10, 10, 0, 40));
    EXPECT_EQ(DateEphemeris::nextMainHour(localDate(2024, 5, 10, 23, 30)), localDate(2024, 5, 11, 0, 0, 0));
    EXPECT_FLOAT_EQ(DateEphemeris::floatHour(localDate(2024, 5, 10, 18, 30)), 18.5f);
    EXPECT_EQ(DateEphemeris::yearValue(d), 2024);
    EXPECT_EQ(DateEphemeris::monthValue(d), 5);
    EXPECT_EQ(DateEphemeris::minuteValue(d), 25);
}

// Each thread has its own calendar, and every thread follows a change of the working zone.
TEST(DateEphemeris, WorkingZoneIsSharedCalendarsAreNot) {
    WorkingZone zone("America/Los_Angeles");
    const platform::Date instant(gmt(2024, 1, 1, 6, 0, 0));  // 22:00 on 31 December in Los Angeles
    EXPECT_EQ(DateEphemeris::dayValue(instant), 31);
    std::atomic<int> mismatches{0};
    std::thread worker([&] {
        for (int i = 0; i < 200; ++i) {
            if (DateEphemeris::dayValue(instant) != 31) ++mismatches;
        }
        CachedCalendar::setTimeZone(*platform::TimeZone::timeZoneWithName("Asia/Tokyo"));
    });
    for (int i = 0; i < 200; ++i) DateEphemeris::dayValue(instant.dateByAddingTimeInterval(i));
    worker.join();
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(DateEphemeris::dayValue(instant), 1);  // 15:00 on 1 January in Tokyo
    EXPECT_EQ(CachedCalendar::gmtCachedCalendar().timeZone().name(), "GMT");
}

// A thread's calendar goes to the next thread when it ends: threads one after another keep one
// calendar between them, and the one handed on follows the zone set since it was last used.
TEST(DateEphemeris, AnEndedThreadsCalendarGoesToTheNextInTheWorkingZone) {
    WorkingZone zone("America/Los_Angeles");
    const platform::Date instant(gmt(2024, 1, 1, 6, 0, 0));  // 31 December in Los Angeles, 1 January in Tokyo
    std::thread([&] { DateEphemeris::dayValue(instant); }).join();
    const std::size_t made = CachedCalendar::threadCalendarsMade();
    for (int i = 0; i < 20; ++i) {
        const bool tokyo = i % 2 == 1;
        CachedCalendar::setTimeZone(*platform::TimeZone::timeZoneWithName(tokyo ? "Asia/Tokyo" : "America/Los_Angeles"));
        int day = 0;
        std::thread([&] { day = DateEphemeris::dayValue(instant); }).join();
        EXPECT_EQ(day, tokyo ? 1 : 31) << "thread " << i;
    }
    EXPECT_EQ(CachedCalendar::threadCalendarsMade(), made);
}
