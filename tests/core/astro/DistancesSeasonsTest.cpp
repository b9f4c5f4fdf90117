// Apogees, perigees and supermoons of a year; equinoxes and solstices; galactic-centre windows.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <thread>

#include "DayEventsFixture.h"
#include "core/astro/ApogeePerigee.h"
#include "core/astro/MilkyWay.h"
#include "core/astro/MoonDistancesYear.h"
#include "core/astro/SunSeasonsYear.h"

using namespace skyvela;
using namespace skyvela::testing;
using namespace ephemeris;

namespace {

// Seconds since the reference date of a GMT time.
double seasonsGmt(int year, int month, int day, int hour, int minute) {
    return DateEphemeris::dateWithEkDateTime(EkDateTime(year, month, day, hour, minute)).timeIntervalSinceReferenceDate();
}

struct Apsis {
    bool perigee;
    int month, day, hour, minute;
    double km;
};

// Lunar perigees and apogees of 2024 (F. Espenak's table, UT to the minute).
const Apsis kApsides2024[] = {
    {false, 1, 1, 15, 28, 404911}, {true, 1, 13, 10, 35, 362264}, {false, 1, 29, 8, 14, 405781},
    {true, 2, 10, 18, 49, 358088}, {false, 2, 25, 15, 0, 406316},  {true, 3, 10, 7, 6, 356895},
    {false, 3, 23, 15, 44, 406292}, {true, 4, 7, 17, 53, 358850},  {false, 4, 20, 2, 9, 405625},
    {true, 5, 5, 22, 11, 363166},  {false, 5, 17, 19, 0, 404641},  {true, 6, 2, 7, 23, 368108},
    {false, 6, 14, 13, 36, 404078}, {true, 6, 27, 11, 45, 369292}, {false, 7, 12, 8, 12, 404363},
    {true, 7, 24, 5, 43, 364914},  {false, 8, 9, 1, 32, 405298},   {true, 8, 21, 5, 5, 360199},
    {false, 9, 5, 14, 55, 406215}, {true, 9, 18, 13, 26, 357284},  {false, 10, 2, 19, 40, 406517},
    {true, 10, 17, 0, 46, 357173}, {false, 10, 29, 22, 50, 406164}, {true, 11, 14, 11, 18, 360110},
    {false, 11, 26, 11, 56, 405315}, {true, 12, 12, 13, 18, 365360}, {false, 12, 24, 7, 25, 404486},
};

}  // namespace

// The year's apsides against the published table (UT): within a minute and 5 km.
TEST(MoonDistances, ApsidesOfAYearMatchThePublishedTable) {
    WorkingZone zone("GMT");
    const std::vector<MoonDistance> year = ApogeePerigee::apogeePerigeesForYear(2024);
    ASSERT_EQ(year.size(), std::size(kApsides2024));
    for (std::size_t i = 0; i < year.size(); ++i) {
        const Apsis& a = kApsides2024[i];
        SCOPED_TRACE(::testing::Message() << a.month << "-" << a.day);
        EXPECT_EQ(year[i].type(), a.perigee ? MoonDistance::kPerigee : MoonDistance::kApogee);
        EXPECT_NEAR(year[i].date().timeIntervalSinceReferenceDate(), seasonsGmt(2024, a.month, a.day, a.hour, a.minute), 60.0);
        EXPECT_NEAR(year[i].aproxDistance(), a.km, 5.0);
        EXPECT_EQ(std::fmod(year[i].date().timeIntervalSinceReferenceDate(), 60.0), 0.0);
        EXPECT_EQ(year[i].date(), DateEphemeris::dateFromModifiedJulianDay(year[i].mjd()));
    }
    // A month, and the day of a perigee: exactly that perigee.
    const auto march = ApogeePerigee::apogeePerigeesForYear(2024, 3);
    ASSERT_EQ(march.size(), 2u);
    const auto day = ApogeePerigee::apogeePerigeesForDate(platform::Date(seasonsGmt(2024, 3, 10, 20, 0)));
    ASSERT_EQ(day.size(), 1u);
    EXPECT_EQ(day[0].type(), MoonDistance::kPerigee);
    EXPECT_EQ(day[0].mjd(), march[0].mjd());
    // The core's list reaches into December 2023 and January 2025; only the local year counts.
    for (const MoonDistance& d : year) EXPECT_EQ(DateEphemeris::yearValue(d.date()), 2024);
}

TEST(MoonDistances, SupermoonRuleAndNames) {
    // The perigee of 1 January 2034 at 00:06 UT (00:07 by the series).
    WorkingZone zone("GMT");
    struct Case {
        double date;
        double km;
        bool supermoon;
    };
    const Case cases[] = {
        {seasonsGmt(2034, 1, 20, 12, 0), 359999.0, true},   // close enough on its own
        {seasonsGmt(2034, 1, 1, 12, 0), 360500.0, true},    // half a day after the perigee, same month
        {seasonsGmt(2034, 1, 2, 12, 0), 360500.0, true},    // 1.495 days
        {seasonsGmt(2034, 1, 2, 12, 30), 360500.0, false},  // 1.516 days
        {seasonsGmt(2033, 12, 31, 12, 0), 360500.0, false}, // within 0.5 day, but in the next month
        {seasonsGmt(2034, 1, 1, 1, 0), 361000.0, false},    // never from 361000 km on
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ApogeePerigee::isFullMoonDateASupermoonDay(platform::Date(c.date), c.km), c.supermoon)
            << c.date << " " << c.km;
    }
    ScopedLocale locale("en_US");
    EXPECT_EQ(ApogeePerigee::nameForType(1), "Apogee");
    EXPECT_EQ(ApogeePerigee::nameForType(2), "Perigee");
    EXPECT_EQ(ApogeePerigee::nameForType(0), "Perigee");
    EXPECT_EQ(ApogeePerigee::moonDistanceFromDistanceType(1), 1u);
    EXPECT_EQ(ApogeePerigee::moonDistanceFromDistanceType(0), 2u);
}

// Tokyo's 2010 off the main thread, with its own calendar while the working zone is elsewhere.
// Two full moons close to a perigee fall in the first hours of a local month there (1 January
// and 1 March, still the previous month in Greenwich); both are supermoons of the year.
TEST(MoonDistances, YearOfAPlaceOnAnotherThread) {
    const platform::Calendar tokyo(*platform::TimeZone::timeZoneWithName("Asia/Tokyo"), platform::Locale("en_US"));
    WorkingZone zone("America/Los_Angeles");
    MoonDistancesYear year({35.68, 139.77}, 2010, tokyo);
    std::thread worker([&] { year.recalculateDistances(); });
    worker.join();

    EXPECT_EQ(year.apogees().size(), 13u);
    EXPECT_EQ(year.perigees().size(), 14u);
    for (const auto& p : year.perigees()) {
        EXPECT_GT(p.distance(), 356000.0);
        EXPECT_LT(p.distance(), 371000.0);
    }
    const double newYearFullMoon = EkDateTime(2009, 12, 31, 19, 13.0).ModifiedJulianDay();
    const double marchFullMoon = EkDateTime(2010, 2, 28, 16, 38.0).ModifiedJulianDay();
    int found = 0;
    for (const MoonPhaseDistance& s : year.supermoons()) {
        if (std::fabs(s.mjd() - newYearFullMoon) < 3.0 / 1440.0 || std::fabs(s.mjd() - marchFullMoon) < 3.0 / 1440.0) {
            ++found;
        }
        EXPECT_GT(s.phase(), 0.99f);
        EXPECT_LT(s.distance(), 361000.0);
        EXPECT_EQ(DateEphemeris::yearValue(s.date(), tokyo), 2010);
    }
    EXPECT_EQ(found, 2);
    // The neighbours keep the place and the calendar, and are not computed yet.
    const MoonDistancesYear next = year.nextYear();
    EXPECT_EQ(next.year(), 2011);
    EXPECT_EQ(next.location().latitude, 35.68);
    EXPECT_EQ(next.calendar().timeZone().name(), "Asia/Tokyo");
    EXPECT_TRUE(next.supermoons().empty());
    EXPECT_EQ(year.previousYear().year(), 2009);
}

// Years outside -2000 to 6000 list nothing, at once; the neighbours of the last 32-bit year do
// not wrap around.
TEST(MoonDistances, YearsOutsideTheSeriesListNothing) {
    for (const std::int32_t y : {1000000, -16777216, 6001, -2001, INT32_MAX, INT32_MIN}) {
        MoonDistancesYear year({0.0, 0.0}, y);
        year.recalculateDistances();
        EXPECT_TRUE(year.apogees().empty()) << y;
        EXPECT_TRUE(year.perigees().empty()) << y;
        EXPECT_TRUE(year.supermoons().empty()) << y;
        EXPECT_TRUE(ApogeePerigee::apogeePerigeesForYear(y).empty()) << y;
    }
    EXPECT_EQ(MoonDistancesYear({0.0, 0.0}, INT32_MAX).nextYear().year(), INT32_MAX);
    EXPECT_EQ(MoonDistancesYear({0.0, 0.0}, INT32_MIN).previousYear().year(), INT32_MIN);
    for (const double y : {1e9, std::nan(""), -2001.0}) {
        EkDateTime dt(2024, 1, 1, 0, 0.0);
        EkSun::EquinoxSolstice(0, &dt, y);
        EXPECT_EQ(dt.year_, -1) << y;
    }
}

// Equinoxes and solstices against the published UT list: within a minute in this century's
// first decades (the series gives dynamical time, delta T taken off), 3 minutes where delta T
// is a forecast.
TEST(SunSeasons, DatesMatchThePublishedList) {
    struct Row {
        int year;
        int times[4][4];  // month, day, hour, minute
        double toleranceSeconds;
    };
    const Row rows[] = {
        {2000, {{3, 20, 7, 35}, {6, 21, 1, 48}, {9, 22, 17, 28}, {12, 21, 13, 37}}, 60.0},
        {2024, {{3, 20, 3, 6}, {6, 20, 20, 51}, {9, 22, 12, 44}, {12, 21, 9, 20}}, 60.0},
        {2025, {{3, 20, 9, 1}, {6, 21, 2, 42}, {9, 22, 18, 19}, {12, 21, 15, 3}}, 60.0},
        {2026, {{3, 20, 14, 46}, {6, 21, 8, 24}, {9, 23, 0, 5}, {12, 21, 20, 50}}, 60.0},
        {2050, {{3, 20, 10, 19}, {6, 21, 3, 33}, {9, 22, 19, 28}, {12, 21, 16, 38}}, 180.0},
        {2099, {{3, 20, 7, 19}, {6, 20, 23, 43}, {9, 22, 16, 12}, {12, 21, 14, 5}}, 180.0},
    };
    for (const Row& r : rows) {
        SunSeasonsYear seasons(r.year);
        EXPECT_FALSE(seasons.vernalEquinox().has_value());
        seasons.recalculateDates();
        const std::optional<platform::Date> dates[] = {seasons.vernalEquinox(), seasons.summerSolstice(),
                                                       seasons.autumnalEquionx(), seasons.winterSolstice()};
        for (int i = 0; i < 4; ++i) {
            ASSERT_TRUE(dates[i].has_value());
            const int* t = r.times[i];
            EXPECT_NEAR(dates[i]->timeIntervalSinceReferenceDate(), seasonsGmt(r.year, t[0], t[1], t[2], t[3]), r.toleranceSeconds)
                << r.year << " " << i;
            EXPECT_EQ(std::fmod(dates[i]->timeIntervalSinceReferenceDate(), 60.0), 0.0);
        }
        EXPECT_FALSE(seasons.nextYear().summerSolstice().has_value());
        EXPECT_EQ(seasons.nextYear().year(), r.year + 1);
        EXPECT_EQ(seasons.previousYear().year(), r.year - 1);
    }
}

TEST(MilkyWay, WindowOfTheNightThatMatters) {
    WorkingZone zone("Europe/Madrid");
    const EkPosition madrid(40.4168, -3.7038, 650.0, 0.0);
    EkSun sun(madrid);
    EkMilkyWay galacticCentre(madrid);
    const MilkyWay milkyWay;
    // At 02:00 (before the morning's nautical twilight) the night that began the evening
    // before; at 10:00 the coming night. On 10 July the centre is up from dusk to about 05:00.
    const MilkyWayEvent early = milkyWay.calculateGalacticCenterVisibility(galacticCentre, sun, localDate(2024, 7, 10, 2));
    const MilkyWayEvent late = milkyWay.calculateGalacticCenterVisibility(galacticCentre, sun, localDate(2024, 7, 10, 10));
    EXPECT_GT(early.mjdVisibilityFrom(), localMjd(2024, 7, 9, 23));
    EXPECT_LT(early.mjdVisibilityFrom(), localMjd(2024, 7, 10, 0, 30));
    EXPECT_GT(early.mjdVisibilityTo(), localMjd(2024, 7, 10, 4));
    EXPECT_LT(early.mjdVisibilityTo(), localMjd(2024, 7, 10, 6));
    EXPECT_NEAR(late.mjdVisibilityFrom() - early.mjdVisibilityFrom(), 1.0, 0.01);

    // Polar night at -18 degrees (88 N in December) and nights that never get astronomically
    // dark (55 N at midsummer): no window.
    struct Case {
        double latitude;
        int month;
    };
    for (const Case& c : {Case{88.0, 12}, Case{55.0, 6}}) {
        const EkPosition place(c.latitude, 10.0, 0.0, 0.0);
        EkSun s(place);
        EkMilkyWay g(place);
        const MilkyWayEvent e = milkyWay.calculateGalacticCenterVisibility(g, s, localDate(2024, c.month, 21, 12));
        EXPECT_EQ(e.mjdVisibilityFrom(), kAlwaysBelow) << c.latitude;
        EXPECT_EQ(e.mjdVisibilityTo(), kAlwaysBelow) << c.latitude;
    }
}

TEST(MilkyWay, NextVisibleDate) {
    WorkingZone zone("Europe/Madrid");
    const MilkyWay milkyWay;
    const auto next = [&](double latitude, platform::Date from) {
        const EkPosition place(latitude, -3.7, 0.0, 0.0);
        EkSun sun(place);
        EkMilkyWay galacticCentre(place);
        return milkyWay.nextDateGalacticCenterIsVisible(galacticCentre, sun, from);
    };
    // The search starts with the next day and keeps the clock time.
    const auto madrid = next(40.4168, localDate(2024, 7, 10, 12));
    ASSERT_TRUE(madrid.has_value());
    EXPECT_EQ(*madrid, localDate(2024, 7, 11, 12));
    // North of 58 degrees there is no search; the south is never cut off.
    EXPECT_FALSE(next(58.0001, localDate(2024, 7, 10, 12)).has_value());
    const auto south = next(-70.0, localDate(2024, 5, 1, 12));
    ASSERT_TRUE(south.has_value());
    EXPECT_EQ(DateEphemeris::monthValue(*south), 5);
    // 55 N: light nights until August.
    const auto north = next(55.0, localDate(2024, 7, 1, 12));
    ASSERT_TRUE(north.has_value());
    EXPECT_EQ(DateEphemeris::monthValue(*north), 8);
}
