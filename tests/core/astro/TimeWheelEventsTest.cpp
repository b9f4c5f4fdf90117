// The time wheel's three days of typed events and the search for the event to jump to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "DayEventsFixture.h"
#include "core/astro/EphemerisUtils.h"
#include "core/astro/TimeIntervalEventSorter.h"

using namespace skyvela;
using namespace skyvela::testing;
using namespace ephemeris;
using Event = TimeIntervalEventWithType;

namespace {

// Every (type, interval) the list must hold, gathered from the records by the table of types.
std::multimap<std::int32_t, double> expectedEvents(const ThreeDays& days) {
    std::multimap<std::int32_t, double> expected;
    const auto add = [&](std::int32_t type, double mjd) {
        if (IsEventInstant(mjd)) expected.emplace(type, EphemerisUtils::mjdToTimeInterval(mjd));
    };
    for (const SunEvent& s : days.sun) {
        add(Event::kSunRise, s.mjdRise());
        add(Event::kSunTransit, s.mjdTransit());
        add(Event::kSunSet, s.mjdSet());
        add(Event::kCivilTwilightBegin, s.civilTwilight().mjdStart());
        add(Event::kCivilTwilightEnd, s.civilTwilight().mjdEnd());
        add(Event::kNauticalTwilightBegin, s.nauticalTwilight().mjdStart());
        add(Event::kNauticalTwilightEnd, s.nauticalTwilight().mjdEnd());
        add(Event::kAstronomicalTwilightBegin, s.astronomicalTwilight().mjdStart());
        add(Event::kAstronomicalTwilightEnd, s.astronomicalTwilight().mjdEnd());
        if (s.astronomicalTwilight2()) add(Event::kAstronomicalTwilightEnd, s.astronomicalTwilight2()->mjdEnd());
        add(Event::kBlueHourBegin, s.blueHour().mjdStart());    // evening -4
        add(Event::kBlueHourEnd, s.blueHour().mjdEnd());        // morning -4
        add(Event::kGoldenHourBegin, s.goldenHour().mjdStart()); // evening +6
        add(Event::kGoldenHourEnd, s.goldenHour().mjdEnd());    // morning +6
    }
    for (const MoonEvent& m : days.moon) {
        add(Event::kMoonRise, m.mjdRise());
        add(Event::kMoonTransit, m.mjdTransit());
        add(Event::kMoonSet, m.mjdSet());
    }
    return expected;
}

std::multimap<std::int32_t, double> actualEvents(const TimeIntervalEventSorter& sorter) {
    std::multimap<std::int32_t, double> actual;
    for (const Event& e : sorter.sortedEvents()) actual.emplace(e.type(), e.interval());
    return actual;
}

TimeIntervalEventSorter sorterOf(std::vector<Event> events) {
    TimeIntervalEventSorter sorter;
    sorter.setSortedEvents(std::move(events));
    return sorter;
}

}  // namespace

// Three days around a place and a date: every instant of the records is in the list once, with
// its type, in time order.
TEST(TimeWheelEvents, ThreeDaysOrderedAndTyped) {
    struct Case {
        const char* zone;
        EkPosition place;
        int year, month, day;
    };
    const Case cases[] = {
        // Mid-latitude spring: 13 sun events a day and the moon's three most days.
        {"Europe/Madrid", EkPosition(40.4168, -3.7038, 650.0, 0.0), 2024, 3, 14},
        // Tromso at midsummer: only the transits, the golden hour and the moon.
        {"Europe/Oslo", EkPosition(69.65, 18.96, 0.0, 0.0), 2024, 6, 21},
        // Paris at the end of July, with a second astronomical dusk on the 30th.
        {"Europe/Paris", EkPosition(48.85, 2.35, 0.0, 0.0), 2024, 7, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        WorkingZone zone(c.zone);
        const ThreeDays days = threeDays(c.place, localDate(c.year, c.month, c.day, 12));
        TimeIntervalEventSorter sorter;
        sorter.sortEventIntervalsSunEvents(&days.sun, &days.moon);
        const auto& events = sorter.sortedEvents();
        EXPECT_TRUE(std::is_sorted(events.begin(), events.end(),
                                   [](const Event& a, const Event& b) { return a.interval() < b.interval(); }));
        EXPECT_EQ(actualEvents(sorter), expectedEvents(days));
        for (const Event& e : events) EXPECT_EQ(std::fmod(e.interval(), 60.0), 0.0);
    }

    WorkingZone zone("Europe/Oslo");
    const ThreeDays polar = threeDays(EkPosition(69.65, 18.96, 0.0, 0.0), localDate(2024, 6, 21, 12));
    TimeIntervalEventSorter sorter;
    sorter.sortEventIntervalsSunEvents(&polar.sun, nullptr);
    for (const Event& e : sorter.sortedEvents()) {
        EXPECT_TRUE(e.type() == Event::kSunTransit || e.type() == Event::kGoldenHourBegin ||
                    e.type() == Event::kGoldenHourEnd)
            << e.type();
    }
    EXPECT_EQ(sorter.sortedEvents().size(), 9u);  // three transits, three pairs of golden-hour crossings
    sorter.sortEventIntervalsSunEvents(nullptr, nullptr);
    EXPECT_TRUE(sorter.sortedEvents().empty());
}

TEST(TimeWheelEvents, SentinelsAndTheSecondDusk) {
    SunEvent s;
    s.setMjdRise(kNoEvent);
    s.setMjdSet(60000.8);
    s.setAstronomicalTwilight(TwilightEvent(60000.2, 60000.01));
    s.setAstronomicalTwilight2(TwilightEvent(kNoEvent, 60000.01));  // equal to the first: not again
    const std::vector<SunEvent> one{s};
    TimeIntervalEventSorter sorter;
    sorter.sortEventIntervalsSunEvents(&one, nullptr);
    std::map<std::int32_t, int> counts;
    for (const Event& e : sorter.sortedEvents()) ++counts[e.type()];
    EXPECT_EQ(counts[Event::kSunRise], 0);
    EXPECT_EQ(counts[Event::kSunSet], 1);
    EXPECT_EQ(counts[Event::kAstronomicalTwilightEnd], 1);

    std::vector<SunEvent> two{s};
    two[0].setAstronomicalTwilight2(TwilightEvent(kNoEvent, 60000.99));
    sorter.sortEventIntervalsSunEvents(&two, nullptr);
    counts.clear();
    for (const Event& e : sorter.sortedEvents()) ++counts[e.type()];
    EXPECT_EQ(counts[Event::kAstronomicalTwilightEnd], 2);
}

TEST(TimeWheelEvents, TypesTextsAndComparison) {
    ScopedLocale locale("en_US");
    EXPECT_EQ(Event::timeIntervalEventTypeToString(0), "Sunrise");
    EXPECT_EQ(Event::timeIntervalEventTypeToString(12), "Blue hour begins");
    EXPECT_EQ(Event::timeIntervalEventTypeToString(16), "");
    EXPECT_EQ(Event::timeIntervalEventTypeToString(-1), "");
    EXPECT_EQ(Event(0.0, 5).description(), "Moonset");

    EXPECT_EQ(Event(100.9, 0).compare(Event(100.0, 1)), 0);  // less than a second apart
    EXPECT_EQ(Event(100.0, 0).compare(Event(160.5, 1)), -60);
    EXPECT_EQ(Event(161.0, 0).compare(Event(100.0, 1)), 61);

    // Mode 1 shows the sun, mode 2 the moon; twilights and hours show in every mode.
    for (std::int32_t type = 0; type < 16; ++type) {
        const Event e(0.0, type);
        const bool moon = type >= 3 && type <= 5;
        const bool sun = type <= 2;
        EXPECT_TRUE(e.isVisibleForMapType(0)) << type;
        EXPECT_EQ(e.isVisibleForMapType(1), !moon) << type;
        EXPECT_EQ(e.isVisibleForMapType(2), !sun) << type;
        EXPECT_TRUE(e.isVisibleForMapType(7)) << type;
    }
}

TEST(TimeWheelEvents, NearestEventSearch) {
    // 0 golden-hour end, 1 sunrise, 2 moonrise, 3 sun transit, 4 moon transit, 5 golden-hour
    // begin, 6 sunset and moonset in the same minute.
    const TimeIntervalEventSorter sorter = sorterOf({
        Event(0.0, Event::kGoldenHourEnd),
        Event(600.0, Event::kSunRise),
        Event(1200.0, Event::kMoonRise),
        Event(1800.0, Event::kSunTransit),
        Event(2400.0, Event::kMoonTransit),
        Event(3000.0, Event::kGoldenHourBegin),
        Event(3600.0, Event::kSunSet),
        Event(3600.0, Event::kMoonSet),
    });
    struct Case {
        double x;
        bool before;
        int mode;
        std::size_t index;
    };
    const Case cases[] = {
        {1850.0, true, 0, 3},   // before, just after the sun transit: the transit itself
        {1850.0, true, 2, 2},   // with the sun hidden: skips the transit and the sunrise
        {1750.0, true, 2, 2},   // from just before the transit: back to the moonrise
        {1200.0, true, 1, 1},   // the moonrise is hidden: the sunrise
        {5000.0, true, 0, 0},   // nothing at or after x: the earliest event
        {-10.0, true, 0, 0},
        {1850.0, false, 0, 4},  // after: the next event
        {1850.0, false, 1, 5},  // with the moon hidden: skips the moon transit
        {-10.0, false, 0, 0},   // nothing at or before x
        {3000.0, false, 1, 6},  // the walk ends on the last index: no visibility test there
        {3600.0, false, 0, 7},  // from the sunset (index 6) on: the last index
        {9000.0, false, 2, 7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sorter.indexOfNearestTimeInterval(c.x, c.before, c.mode), c.index)
            << c.x << (c.before ? " before" : " after") << " mode " << c.mode;
    }
    EXPECT_EQ(TimeIntervalEventSorter().indexOfNearestTimeInterval(10.0, true, 0), 0u);
    EXPECT_TRUE(TimeIntervalEventSorter().searchEventAtInterval(10.0, false, 0).empty());

    // A moonrise and a sunset in the same minute are found together.
    ScopedLocale locale("en_US");
    const auto found = sorter.searchEventAtInterval(3000.0, false, 0);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].description() + ", " + found[1].description(), "Sunset, Moonset");
    const auto backwards = sorterOf({Event(0.0, 0), Event(60.0, 2), Event(60.0, 3), Event(120.0, 1)})
                               .searchEventAtInterval(100.0, true, 0);
    ASSERT_EQ(backwards.size(), 2u);
    EXPECT_EQ(backwards[0].type(), 3);
    EXPECT_EQ(backwards[1].type(), 2);
}
