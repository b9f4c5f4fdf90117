#include "platform/foundation/Calendar.h"
#include "platform/foundation/TimeZone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

using platform::Calendar;
using platform::CalendarUnit;
using platform::Date;
using platform::DateComponents;
using platform::Locale;
using platform::TimeZone;

namespace {

TimeZone zone(const char* name) {
    auto z = TimeZone::timeZoneWithName(name);
    EXPECT_TRUE(z) << name;
    return z.value_or(TimeZone::gmt());
}

Date utc(long y, long m, long d, long h = 0, long mi = 0, long s = 0) {
    DateComponents c;
    c.year = y, c.month = m, c.day = d, c.hour = h, c.minute = mi, c.second = s;
    return *Calendar(TimeZone::gmt(), Locale("en_US")).dateFromComponents(c);
}

constexpr auto kYMDHMS = CalendarUnit::Year | CalendarUnit::Month | CalendarUnit::Day | CalendarUnit::Hour |
                         CalendarUnit::Minute | CalendarUnit::Second;

}  // namespace

TEST(TimeZone, NamesOffsetsAndAbbreviations) {
    EXPECT_EQ(zone("Europe/Madrid").name(), "Europe/Madrid");
    EXPECT_FALSE(TimeZone::timeZoneWithName("Mars/Olympus_Mons"));
    EXPECT_FALSE(TimeZone::timeZoneWithName(""));
    const TimeZone eastern = zone("US/Eastern");  // an alias keeps the name it was asked by
    EXPECT_EQ(eastern.name(), "US/Eastern");
    EXPECT_EQ(eastern.secondsFromGMTForDate(utc(2024, 1, 15)), -5 * 3600);

    struct OffsetCase {
        long seconds;
        const char* name;
    };
    for (const auto& c : {OffsetCase{3600, "GMT+0100"}, OffsetCase{-12600, "GMT-0330"}, OffsetCase{0, "GMT"},
                          OffsetCase{19800, "GMT+0530"}}) {
        const auto z = TimeZone::timeZoneForSecondsFromGMT(c.seconds);
        ASSERT_TRUE(z);
        EXPECT_EQ(z->name(), c.name);
        EXPECT_EQ(z->secondsFromGMTForDate(utc(2024, 7, 1)), c.seconds);
        EXPECT_FALSE(z->isDaylightSavingTimeForDate(utc(2024, 7, 1)));
    }
    EXPECT_FALSE(TimeZone::timeZoneForSecondsFromGMT(19 * 3600));

    EXPECT_EQ(TimeZone::timeZoneWithAbbreviation("CET")->name(), "Europe/Paris");
    EXPECT_EQ(TimeZone::timeZoneWithAbbreviation("PST")->name(), "America/Los_Angeles");
    EXPECT_FALSE(TimeZone::timeZoneWithAbbreviation("XYZ"));

    struct AbbrCase {
        const char* zone;
        Date when;
        const char* abbreviation;
    };
    const AbbrCase abbr[] = {
        {"America/New_York", utc(2024, 1, 15), "EST"},  {"America/New_York", utc(2024, 7, 15), "EDT"},
        {"Europe/Madrid", utc(2024, 1, 15), "GMT+1"},   {"Europe/Madrid", utc(2024, 7, 15), "GMT+2"},
        {"Asia/Kolkata", utc(2024, 1, 15), "GMT+5:30"}, {"GMT", utc(2024, 1, 15), "GMT"},
    };
    for (const auto& c : abbr) EXPECT_EQ(zone(c.zone).abbreviationForDate(c.when), c.abbreviation) << c.zone;

    const auto& known = TimeZone::knownTimeZoneNames();
    EXPECT_TRUE(std::is_sorted(known.begin(), known.end()));
    EXPECT_TRUE(std::binary_search(known.begin(), known.end(), "Europe/Madrid"));
    EXPECT_GT(known.size(), 300u);
}

TEST(TimeZone, NextDaylightSavingTransition) {
    EXPECT_EQ(zone("Europe/Madrid").nextDaylightSavingTimeTransitionAfterDate(utc(2027, 3, 1)), utc(2027, 3, 28, 1));
    EXPECT_EQ(zone("Europe/Madrid").nextDaylightSavingTimeTransitionAfterDate(utc(2027, 4, 1)), utc(2027, 10, 31, 1));
    EXPECT_FALSE(TimeZone::gmt().nextDaylightSavingTimeTransitionAfterDate(utc(2027, 3, 1)));
}

TEST(TimeZone, DefaultZoneIsProcessWideAndThreadSafe) {
    const TimeZone tokyo = zone("Asia/Tokyo"), madrid = zone("Europe/Madrid");
    TimeZone::setDefaultTimeZone(tokyo);
    EXPECT_EQ(Calendar().timeZone(), tokyo);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                TimeZone::setDefaultTimeZone(t % 2 ? tokyo : madrid);
                const std::string name = TimeZone::defaultTimeZone().name();
                EXPECT_TRUE(name == "Asia/Tokyo" || name == "Europe/Madrid");
            }
        });
    for (auto& th : threads) th.join();
    TimeZone::resetDefaultTimeZone();
    EXPECT_EQ(TimeZone::defaultTimeZone(), TimeZone::systemTimeZone());
}

TEST(Calendar, AddingDaysAcrossDaylightSavingKeepsWallClock) {
    struct Case {
        const char* zone;
        long y, m, d;
        double hours;  // length of the day that starts at local midnight
    };
    const Case cases[] = {
        {"Europe/Madrid", 2027, 3, 28, 23},     {"Europe/Madrid", 2027, 10, 31, 25},
        {"America/New_York", 2024, 3, 10, 23},  {"Australia/Sydney", 2024, 4, 7, 25},
        {"Europe/Madrid", 2027, 3, 27, 24},     {"GMT", 2027, 3, 28, 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.m) + "/" + std::to_string(c.d));
        const Calendar cal(zone(c.zone), Locale("en_US"));
        DateComponents comps;
        comps.year = c.y, comps.month = c.m, comps.day = c.d;
        const Date start = *cal.dateFromComponents(comps);
        const Date next = *cal.dateByAddingUnit(CalendarUnit::Day, 1, start);
        EXPECT_DOUBLE_EQ(next.timeIntervalSinceDate(start), c.hours * 3600);
        comps.day = c.d + 1;  // 32 October is 1 November
        EXPECT_EQ(next, *cal.dateFromComponents(comps));
        EXPECT_EQ(cal.component(CalendarUnit::Hour, next), 0);
        // Hours add elapsed time instead.
        const Date plus24h = *cal.dateByAddingUnit(CalendarUnit::Hour, 24, start);
        EXPECT_DOUBLE_EQ(plus24h.timeIntervalSinceDate(start), 24 * 3600);
        EXPECT_EQ(cal.startOfDayForDate(next.dateByAddingTimeInterval(15 * 3600)), next);
    }
}

TEST(Calendar, LenientComponentsRollOver) {
    struct Case {
        long y, m, d, h, mi, s;
        long ey, em, ed, eh, emi, es;
    };
    const Case cases[] = {
        {2024, 3, 5, 17, 60, 0, 2024, 3, 5, 18, 0, 0},     // minute 60
        {2024, 3, 0, 12, 0, 0, 2024, 2, 29, 12, 0, 0},     // day 0: last day of February (leap)
        {2023, 2, 30, 0, 0, 0, 2023, 3, 2, 0, 0, 0},       // 30 February
        {2024, 2, 30, 0, 0, 0, 2024, 3, 1, 0, 0, 0},       // 30 February, leap year
        {2024, 13, 1, 0, 0, 0, 2025, 1, 1, 0, 0, 0},       // month 13
        {2024, 0, 15, 0, 0, 0, 2023, 12, 15, 0, 0, 0},     // month 0
        {2024, 12, 31, 24, 0, 0, 2025, 1, 1, 0, 0, 0},     // hour 24
        {2024, 1, 1, 0, 0, -1, 2023, 12, 31, 23, 59, 59},  // second -1
        {2024, 1, 1, 0, 0, 3600, 2024, 1, 1, 1, 0, 0},     // seconds overflow
    };
    const Calendar cal(TimeZone::gmt(), Locale("en_US"));
    for (const auto& c : cases) {
        DateComponents in;
        in.year = c.y, in.month = c.m, in.day = c.d, in.hour = c.h, in.minute = c.mi, in.second = c.s;
        const auto date = cal.dateFromComponents(in);
        ASSERT_TRUE(date);
        DateComponents want;
        want.year = c.ey, want.month = c.em, want.day = c.ed, want.hour = c.eh, want.minute = c.emi, want.second = c.es;
        EXPECT_EQ(cal.components(kYMDHMS, *date), want) << c.y << "-" << c.m << "-" << c.d << " " << c.h << ":" << c.mi
                                                        << ":" << c.s;
    }
    DateComponents huge;
    huge.year = 2024, huge.day = 1L << 40;
    EXPECT_FALSE(cal.dateFromComponents(huge));
}

TEST(Calendar, WallClockGapsAndRepeats) {
    const Calendar madrid(zone("Europe/Madrid"), Locale("en_US"));
    DateComponents c;
    c.year = 2027, c.month = 3, c.day = 28, c.hour = 2, c.minute = 30;  // does not exist: after the gap
    EXPECT_EQ(*madrid.dateFromComponents(c), utc(2027, 3, 28, 1, 30));
    c.month = 10, c.day = 31;  // occurs twice: the first one
    EXPECT_EQ(*madrid.dateFromComponents(c), utc(2027, 10, 31, 0, 30));
    // A day that starts at 01:00 because midnight was skipped.
    const Calendar saoPaulo(zone("America/Sao_Paulo"), Locale("pt_BR"));
    EXPECT_EQ(saoPaulo.startOfDayForDate(utc(2018, 11, 4, 15)), utc(2018, 11, 4, 3));
    // A zone in the components overrides the calendar's.
    DateComponents tokyo;
    tokyo.year = 2024, tokyo.month = 3, tokyo.day = 5, tokyo.hour = 19, tokyo.timeZone = zone("Asia/Tokyo");
    EXPECT_EQ(*madrid.dateFromComponents(tokyo), utc(2024, 3, 5, 10));
}

TEST(Calendar, ComponentExtractionAndWeeks) {
    const Date d = utc(2024, 3, 5, 10, 0, 0) .dateByAddingTimeInterval(0.25);  // a Tuesday
    const Calendar tokyo(zone("Asia/Tokyo"), Locale("en_US"));
    const DateComponents c = tokyo.components(
        kYMDHMS | CalendarUnit::Weekday | CalendarUnit::WeekdayOrdinal | CalendarUnit::Quarter |
            CalendarUnit::Nanosecond | CalendarUnit::Era | CalendarUnit::TimeZone,
        d);
    EXPECT_EQ(c.year, 2024);
    EXPECT_EQ(c.hour, 19);
    EXPECT_EQ(c.weekday, 3);
    EXPECT_EQ(c.weekdayOrdinal, 1);
    EXPECT_EQ(c.quarter, 1);
    EXPECT_EQ(c.nanosecond, 250000000);
    EXPECT_EQ(c.era, 1);
    EXPECT_EQ(c.timeZone, zone("Asia/Tokyo"));
    EXPECT_FALSE(c.weekOfYear);
    EXPECT_EQ(tokyo.component(CalendarUnit::Minute, d), 0);

    struct WeekCase {
        const char* locale;
        long firstWeekday;
        long weekdayOrdinality;  // of Tuesday 5 March 2024
        long weeksInMarch;
    };
    for (const auto& w : {WeekCase{"en_US", 1, 3, 6}, WeekCase{"en_GB", 2, 2, 5}, WeekCase{"de_DE", 2, 2, 5}}) {
        const Calendar cal(TimeZone::gmt(), Locale(w.locale));
        EXPECT_EQ(cal.firstWeekday(), w.firstWeekday) << w.locale;
        EXPECT_EQ(cal.ordinalityOfUnit(CalendarUnit::Weekday, CalendarUnit::WeekOfMonth, d), w.weekdayOrdinality);
        EXPECT_EQ(cal.rangeOfUnit(CalendarUnit::WeekOfMonth, CalendarUnit::Month, d)->length, w.weeksInMarch);
    }
    const Calendar gmt(TimeZone::gmt(), Locale("en_US"));
    EXPECT_EQ(gmt.rangeOfUnit(CalendarUnit::Day, CalendarUnit::Month, utc(2024, 2, 10)), (Calendar::Range{1, 29}));
    EXPECT_EQ(gmt.rangeOfUnit(CalendarUnit::Day, CalendarUnit::Month, utc(2023, 2, 10)), (Calendar::Range{1, 28}));
    EXPECT_EQ(gmt.ordinalityOfUnit(CalendarUnit::Day, CalendarUnit::Year, utc(2024, 12, 31)), 366);
    EXPECT_FALSE(gmt.rangeOfUnit(CalendarUnit::Year, CalendarUnit::Day, d));

    const DateComponents diff = gmt.components(CalendarUnit::Month | CalendarUnit::Day | CalendarUnit::Hour,
                                               utc(2024, 1, 31), utc(2024, 3, 1, 5));
    EXPECT_EQ(diff.month, 1);
    EXPECT_EQ(diff.day, 1);
    EXPECT_EQ(diff.hour, 5);
    EXPECT_TRUE(gmt.isDateInSameDayAsDate(utc(2024, 3, 5, 0), utc(2024, 3, 5, 23, 59, 59)));
    EXPECT_FALSE(gmt.isDateInSameDayAsDate(utc(2024, 3, 5, 0), utc(2023, 3, 5, 0)));
}

TEST(Calendar, CopiesAreIndependent) {
    Calendar original(zone("Europe/Madrid"), Locale("en_US"));
    Calendar copy = original;
    copy.setTimeZone(zone("Asia/Tokyo"));
    copy.setFirstWeekday(2);
    const Date d = utc(2024, 3, 5, 10);
    EXPECT_EQ(original.component(CalendarUnit::Hour, d), 11);
    EXPECT_EQ(copy.component(CalendarUnit::Hour, d), 19);
    EXPECT_EQ(original.firstWeekday(), 1);
    copy.setLocale(Locale("en_GB"));
    EXPECT_EQ(copy.timeZone(), zone("Asia/Tokyo"));
    EXPECT_EQ(copy.firstWeekday(), 2);
}

TEST(Calendar, FractionsOfASecondSurviveArithmetic) {
    const Calendar cal(zone("Europe/Madrid"), Locale("en_US"));
    const Date d(100.2503);  // 2001-01-01 01:01:40.2503 in Madrid
    struct Case {
        CalendarUnit unit;
        double seconds;
    };
    for (const auto& c : {Case{CalendarUnit::Second, 1}, Case{CalendarUnit::Hour, 3600}, Case{CalendarUnit::Day, 86400},
                          Case{CalendarUnit::Month, 31 * 86400.0}})
        EXPECT_NEAR(cal.dateByAddingUnit(c.unit, 1, d)->timeIntervalSinceDate(d), c.seconds, 1e-6);
    EXPECT_EQ(cal.component(CalendarUnit::Nanosecond, d), 250300000);
    DateComponents c = cal.components(kYMDHMS | CalendarUnit::Nanosecond, d);
    EXPECT_NEAR(cal.dateFromComponents(c)->timeIntervalSinceReferenceDate(), 100.2503, 1e-9);
}
