// The three-day window against almanac tables, and how date steps keep it.
#include <cmath>
#include <random>

#include "PlannerTestSupport.h"

using namespace plannertest;

namespace {
double utcMjd(int y, int mo, int d, int h, int mi, int s = 0) { return mjd(at(y, mo, d, h, mi, s)); }
}  // namespace

// JPL Horizons, 1-minute steps at 0N 0E. Rise and set are the table's crossings of the apparent
// centre one semidiameter below the horizon; transit is their midpoint. The table refracts
// elevations below the horizon too, so the twilight and golden-hour crossings (geometric) come
// from the table's transit: at the equator near the equinox sin(h) = cos(H), the hour angle H
// turning 15 degrees an hour.
TEST_F(PlannerTest, EquinoxAtTheEquatorMatchesTheMinuteTable) {
    auto m = place(0, 0, "UTC", at(2019, 3, 20, 12, 0));
    struct Day {
        int slot, day;
        double rise, set;
    } days[] = {
        {0, 19, utcMjd(2019, 3, 19, 6, 4, 21), utcMjd(2019, 3, 19, 18, 11, 20)},
        {1, 20, utcMjd(2019, 3, 20, 6, 4, 4), utcMjd(2019, 3, 20, 18, 11, 3)},
    };
    for (const auto& d : days) {
        const auto& e = m->sunEvents()[static_cast<std::size_t>(d.slot)];
        const std::string day = "03-" + std::to_string(d.day);
        EXPECT_LT(minutesBetween(e.mjdRise(), d.rise), 1.0) << day;
        EXPECT_LT(minutesBetween(e.mjdSet(), d.set), 1.0) << day;
        const double transit = (d.rise + d.set) / 2;
        EXPECT_LT(minutesBetween(e.mjdTransit(), transit), 1.0) << day;
        const auto crossing = [&](double degrees, bool morning) {
            const double h = std::acos(std::sin(degrees * M_PI / 180)) * 180 / M_PI / 360.0;
            return morning ? transit - h : transit + h;
        };
        struct Light {
            const char* name;
            double degrees, morning, evening;
        } lights[] = {
            {"civil", -6, e.civilTwilight().mjdStart(), e.civilTwilight().mjdEnd()},
            {"nautical", -12, e.nauticalTwilight().mjdStart(), e.nauticalTwilight().mjdEnd()},
            {"astronomical", -18, e.astronomicalTwilight().mjdStart(), e.astronomicalTwilight().mjdEnd()},
            {"-4", -4, e.blueHour().mjdEnd(), e.blueHour().mjdStart()},
            {"+6", 6, e.goldenHour().mjdEnd(), e.goldenHour().mjdStart()},
        };
        for (const auto& l : lights) {
            EXPECT_LT(minutesBetween(l.morning, crossing(l.degrees, true)), 1.0) << l.name << " " << day;
            EXPECT_LT(minutesBetween(l.evening, crossing(l.degrees, false)), 1.0) << l.name << " " << day;
        }
        EXPECT_FALSE(e.astronomicalTwilight2());
    }
}

// JPL Horizons, 5-minute steps near 2018-12-03; each place in its own zone.
TEST_F(PlannerTest, MoonRiseAndSetMatchTheFiveMinuteTables) {
    struct Case {
        double lat, lon;
        const char* zone;
        double rise, set;
    } cases[] = {
        {15, 75, "Asia/Kolkata", utcMjd(2018, 12, 2, 21, 28, 8), utcMjd(2018, 12, 3, 9, 43, 31)},
        {29, -81, "America/New_York", utcMjd(2018, 12, 3, 8, 20, 18), utcMjd(2018, 12, 3, 20, 17, 47)},
        {-30, 150, "Australia/Sydney", utcMjd(2018, 12, 2, 16, 13, 11), utcMjd(2018, 12, 3, 4, 47, 23)},
    };
    for (const auto& c : cases) {
        auto m = place(c.lat, c.lon, c.zone, at(2018, 12, 3, 12, 0, 0, c.zone));
        const auto* moon = m->getCurrentMoonEvent();
        ASSERT_TRUE(moon);
        EXPECT_LT(minutesBetween(moon->mjdRise(), c.rise), 2.0) << c.zone;
        EXPECT_LT(minutesBetween(moon->mjdSet(), c.set), 2.0) << c.zone;
        m->freeResources();
    }
}

// USNO phases.
TEST_F(PlannerTest, PhasesAndSupermoonMatchUsno) {
    auto m = place(51.5, 0, "UTC", at(2020, 4, 8, 12, 0));
    const auto* moon = m->getCurrentMoonEvent();
    EXPECT_EQ(moon->phase(), 2);
    EXPECT_LT(minutesBetween(moon->mjdPhase(), utcMjd(2020, 4, 8, 2, 35)), 1.5);  // USNO gives whole minutes
    EXPECT_TRUE(moon->isSupermoon());
    EXPECT_FALSE(m->moonEvents()[2].isSupermoon());

    // West of GMT the evening already lies in the next GMT month; the day's first quarter
    // (2020-04-30 20:38 UTC) must still be found.
    auto ny = place(40.7, -74, "America/New_York", at(2020, 4, 30, 21, 0, 0, "America/New_York"));
    EXPECT_EQ(ny->getCurrentMoonEvent()->phase(), 1);
    EXPECT_LT(minutesBetween(ny->getCurrentMoonEvent()->mjdPhase(), utcMjd(2020, 4, 30, 20, 38)), 1.5);
}

TEST_F(PlannerTest, PolarDaysCarryTheirSentinels) {
    struct Case {
        double lat, lon;
        platform::Date date;
        double expected;
    } cases[] = {
        {69.65, 18.96, at(2024, 6, 21, 12, 0), ephemeris::kAlwaysAbove},  // Tromso in June
        {89.0, 0.0, at(2024, 12, 21, 12, 0), ephemeris::kAlwaysBelow},
    };
    for (const auto& c : cases) {
        auto m = place(c.lat, c.lon, "UTC", c.date);
        const auto& tw = m->getCurrentSunEvent()->astronomicalTwilight();
        EXPECT_EQ(tw.mjdStart(), c.expected);
        EXPECT_EQ(tw.mjdEnd(), c.expected);
        // Nothing to photograph in a night that is not there.
        EXPECT_EQ(m->getCurrentMilkyWayEvent().mjdVisibilityFrom(), -4);
        m->freeResources();
    }
}

namespace {
void expectSameWindow(const PlannerManager& a, const PlannerManager& b, const std::string& where) {
    ASSERT_EQ(a.sunEvents().size(), 3u) << where;
    ASSERT_EQ(b.sunEvents().size(), 3u) << where;
    for (std::size_t i = 0; i < 3; ++i) {
        const auto &s = a.sunEvents()[i], &t = b.sunEvents()[i];
        EXPECT_EQ(s.mjdRise(), t.mjdRise()) << where << " slot " << i;
        EXPECT_EQ(s.mjdSet(), t.mjdSet()) << where << " slot " << i;
        EXPECT_EQ(s.astronomicalTwilight().mjdEnd(), t.astronomicalTwilight().mjdEnd()) << where;
        EXPECT_EQ(a.moonEvents()[i].mjdRise(), b.moonEvents()[i].mjdRise()) << where << " slot " << i;
        EXPECT_EQ(a.moonEvents()[i].mjdPhase(), b.moonEvents()[i].mjdPhase()) << where;
    }
}
}  // namespace

TEST_F(PlannerTest, ShiftedWindowEqualsFreshRebuild) {
    for (const char* zone : {"Europe/Berlin", "America/New_York", "UTC"}) {
        auto m = place(52.5, 13.4, zone, at(2024, 3, 28, 12, 0, 0, zone));
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> step(-30 * 3600.0, 30 * 3600.0);
        for (int i = 0; i < 25; ++i) {
            m->setCurrentDate(m->currentDate().dateByAddingTimeInterval(std::round(step(rng))), i % 3 == 0);
            auto fresh = PlannerManager::create();
            fresh->setCurrentPosition(m->getObserver()->coordinate(), false);
            fresh->setCurrentDate(m->currentDate());
            fresh->resetEventArrays();
            fresh->recalculateRiseSetValuesNewDate(DateEphemeris::dateWithStartDateTime(m->currentDate()), std::nullopt);
            expectSameWindow(*m, *fresh, std::string(zone) + " step " + std::to_string(i));
        }
        m->freeResources();
    }
}

TEST_F(PlannerTest, DateStepsComputeOnlyWhatChanged) {
    auto m = place(48.1, 11.6, "Europe/Berlin", at(2024, 5, 10, 23, 30, 0, "Europe/Berlin"));
    const auto step = [&](platform::Date d, bool dateOnly = false) {
        delegate->calls.clear();
        const long before = m->dayComputationCount();
        m->setCurrentDate(d, dateOnly);
        return m->dayComputationCount() - before;
    };
    EXPECT_EQ(step(m->currentDate()), 0);
    EXPECT_TRUE(delegate->calls.empty());  // the same date is silent
    const double oldTomorrow = m->sunEvents()[2].mjdRise();
    EXPECT_EQ(step(at(2024, 5, 11, 0, 30, 0, "Europe/Berlin")), 1);
    EXPECT_EQ(m->sunEvents()[1].mjdRise(), oldTomorrow);  // slot 2 moved into slot 1
    EXPECT_EQ(delegate->count("riseSet"), 1);
    EXPECT_EQ(delegate->count("positions"), 1);
    EXPECT_EQ(step(at(2024, 5, 10, 23, 30, 0, "Europe/Berlin")), 1);
    EXPECT_EQ(step(at(2024, 5, 11, 23, 30, 0, "Europe/Berlin")), 3);  // exactly 86400 s
    const auto phasesBefore = m->moonMonthPhases().front().date_time_.ModifiedJulianDay();
    EXPECT_EQ(step(at(2024, 6, 11, 23, 30, 0, "Europe/Berlin")), 3);  // a month
    EXPECT_NE(m->moonMonthPhases().front().date_time_.ModifiedJulianDay(), phasesBefore);
    EXPECT_EQ(step(at(2024, 6, 12, 10, 0, 0, "Europe/Berlin"), true), 1);
    EXPECT_EQ(delegate->count("riseSet"), 1);
    EXPECT_EQ(delegate->count("positions"), 0);  // date-only steps send no positions
    EXPECT_EQ(step(at(2024, 6, 12, 11, 0, 0, "Europe/Berlin")), 0);
    EXPECT_EQ(delegate->calls, std::vector<std::string>{"positions"});

    // Across the spring change: two midnights in under 24 hours must rebuild, not shift.
    m->setCurrentDate(at(2024, 3, 30, 23, 45, 0, "Europe/Berlin"));
    EXPECT_EQ(step(at(2024, 4, 1, 0, 10, 0, "Europe/Berlin")), 3);
    EXPECT_EQ(DateEphemeris::dayValue(DateEphemeris::dateFromModifiedJulianDay(m->getCurrentSunEvent()->mjdRise())), 1);

    // An expired delegate is not called.
    delegate.reset();
    m->setCurrentDate(at(2024, 4, 3, 0, 10, 0, "Europe/Berlin"));
}

TEST_F(PlannerTest, ZoneChangeRebuildsAndSavesState) {
    auto m = place(40.7, -74, "America/New_York", at(2024, 7, 1, 12, 0, 0, "America/New_York"));
    const long before = m->dayComputationCount();
    m->setCurrentTimeZone(*platform::TimeZone::timeZoneWithName("Asia/Tokyo"));
    EXPECT_EQ(m->dayComputationCount() - before, 3);
    EXPECT_EQ(delegate->count("riseSet"), 1);
    EXPECT_GE(delegate->count("milkyWay"), 1);
    EXPECT_EQ(delegate->count("positions"), 0);
    m->saveSate();
    auto& d = skyvelaUserDefaults();
    EXPECT_EQ(d.stringForKey("planner_timezone"), "Asia/Tokyo");
    EXPECT_EQ(d.objectForKey("planner_date")->dateValue(), m->currentDate());
    auto again = PlannerManager::create();
    EXPECT_EQ(again->currentTimeZone()->name(), "Asia/Tokyo");
    EXPECT_EQ(again->getObserver()->coordinate().latitude, 40.7);
    EXPECT_FALSE(again->isFirstLaunch());
}

// A stored date far off the calendar (1e15 s, 1e300 s, NaN: written by no planner) is not taken:
// the planner opens at now; the calendar's last years still open.
TEST_F(PlannerTest, AStoredDateOffTheCalendarOpensAtNow) {
    const double now = platform::Date::now().timeIntervalSinceReferenceDate();
    const double lastYears = platform::Date::distantFuture().timeIntervalSinceReferenceDate() - 40 * 86400.0;
    const struct {
        const char* what;
        double stored;
        bool taken;
    } cases[] = {
        {"1e15 s", 1e15, false}, {"1e300 s", 1e300, false}, {"-1e300 s", -1e300, false}, {"NaN", std::nan(""), false},
        {"the year 4000", lastYears, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        skyvelaUserDefaults().setObject(platform::PlistValue(platform::Date(c.stored)), "planner_date");
        auto m = PlannerManager::create();
        const double opened = m->currentDate().timeIntervalSinceReferenceDate();
        if (c.taken) EXPECT_EQ(opened, c.stored);
        else EXPECT_NEAR(opened, now, 600);
    }
}
