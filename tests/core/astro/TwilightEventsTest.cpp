// Twilights of a day and the sun's and moon's day records: sentinels at high latitude, second
// dusks, interval texts, the light events of a day and their consistency.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "DayEventsFixture.h"
#include "core/astro/BodyInfoEvent.h"
#include "core/astro/BodyInfoMoonEvent.h"
#include "core/astro/BodyPathItem.h"
#include "core/astro/EphemerisUtils.h"
#include "core/astro/TwilightIntervals.h"

using namespace skyvela;
using namespace skyvela::testing;
using namespace ephemeris;

namespace {

constexpr double kNone = kNoEvent;     // -2
constexpr double kUp = kAlwaysAbove;   // -3
constexpr double kDown = kAlwaysBelow; // -4
constexpr double kInstant = 1.0;       // stands for "an MJD within the day"

// Compares a result with an expectation where kInstant means "an MJD within the local day".
void expectField(double value, double expected, double mjd0, const char* what) {
    if (expected == kInstant) {
        EXPECT_TRUE(IsEventInstant(value)) << what << " = " << value;
        EXPECT_GE(value, mjd0 - 1e-6) << what;
        EXPECT_LT(value, mjd0 + 1.0 + 1e-6) << what;
    } else {
        EXPECT_EQ(value, expected) << what;
    }
}

const EkPosition kTromso(69.65, 18.96, 0.0, 0.0);
const EkPosition kParis(48.85, 2.35, 0.0, 0.0);
const EkPosition kMadrid(40.4168, -3.7038, 650.0, 0.0);

}  // namespace

// Tromso: polar day in June (the sun stays above every threshold but +6 degrees), polar night in
// December (it never reaches the horizon, but the three twilights still come and go).
TEST(Twilights, HighLatitudeSentinels) {
    WorkingZone zone("Europe/Oslo");
    struct Case {
        int month, day;
        double rise, set, civil, nautical, astronomical, blue, golden;
    };
    const Case cases[] = {
        {6, 21, kUp, kUp, kUp, kUp, kUp, kUp, kInstant},
        {12, 21, kDown, kDown, kInstant, kInstant, kInstant, kInstant, kDown},
    };
    EkSun sun(kTromso);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.month);
        const double mjd0 = localMjd(2024, c.month, c.day);
        const Twilights t = Twilight::calculateTwilightsForMjd(mjd0, deltaTAt(mjd0), sun);
        const SunEvent e = sunDay(sun, mjd0);
        expectField(e.mjdRise(), c.rise, mjd0, "rise");
        expectField(e.mjdSet(), c.set, mjd0, "set");
        expectField(t.mjdCivilTwStart(), c.civil, mjd0, "civil start");
        expectField(t.mjdCivilTwEnd(), c.civil, mjd0, "civil end");
        expectField(t.mjdNautTwStart(), c.nautical, mjd0, "nautical start");
        expectField(t.mjdNautTwEnd(), c.nautical, mjd0, "nautical end");
        expectField(t.mjdAstronomicalTwStart(), c.astronomical, mjd0, "astronomical start");
        expectField(t.mjdAstronomicalTwEnd(), c.astronomical, mjd0, "astronomical end");
        expectField(t.mjdBlueHourStart(), c.blue, mjd0, "blue start");
        expectField(t.mjdBlueHourEnd(), c.blue, mjd0, "blue end");
        expectField(t.mjdGoldenHourStart(), c.golden, mjd0, "golden start");
        expectField(t.mjdGoldenHourEnd(), c.golden, mjd0, "golden end");
        EXPECT_EQ(t.mjdAstronomicalTwEnd2(), kDown);

        // Every sentinel is left out of the day's light events.
        for (const auto& event : e.eventsArray()) EXPECT_TRUE(IsEventInstant(event->mjd()));
    }

    ScopedLocale locale("en_US");
    const double june = localMjd(2024, 6, 21);
    const SunEvent polarDay = sunDay(sun, june);
    // No twilight instant at all: the initial record.
    const TwilightIntervals astronomical = polarDay.astronomicalTwilightIntervals();
    EXPECT_EQ(astronomical.firstInterval(), "--");
    EXPECT_EQ(astronomical.secondInterval(), "");
    EXPECT_EQ(astronomical.mjdFirstInterval(), kDown);
    EXPECT_EQ(astronomical.mjdSecondInterval(), kDown);
    EXPECT_EQ(EphemerisUtils::mjdToString(polarDay.mjdRise()), "Always up");
    EXPECT_EQ(EphemerisUtils::stringForMjd(polarDay.mjdRise(), 10.0), "Always up");
    const double december = localMjd(2024, 12, 21);
    EXPECT_EQ(EphemerisUtils::mjdToString(sunDay(sun, december).mjdSet()), "Always down");
    EXPECT_EQ(EphemerisUtils::mjdToString(kNone), "No event");
}

// Paris, 2024: on 15 May the astronomical dusk never comes (the night does not get dark enough
// after the evening) while the dawn does; on 30 July the dusk found first is the end of the
// previous evening's twilight after midnight, and the day's own dusk falls at 23:59.
TEST(Twilights, MissingDuskAndSecondDusk) {
    WorkingZone zone("Europe/Paris");
    EkSun sun(kParis);

    const double may15 = localMjd(2024, 5, 15);
    const Twilights noDusk = Twilight::calculateTwilightsForMjd(may15, deltaTAt(may15), sun);
    EXPECT_TRUE(IsEventInstant(noDusk.mjdAstronomicalTwStart()));
    EXPECT_EQ(noDusk.mjdAstronomicalTwEnd(), kNone);
    EXPECT_EQ(noDusk.mjdAstronomicalTwEnd2(), kDown);  // the second search found no instant either

    const double july30 = localMjd(2024, 7, 30);
    const Twilights t = Twilight::calculateTwilightsForMjd(july30, deltaTAt(july30), sun);
    EXPECT_LT(t.mjdAstronomicalTwEnd() - july30, 1.0 / 24.0);  // just after midnight
    EXPECT_GT(t.mjdAstronomicalTwEnd2() - july30, 23.9 / 24.0);
    EXPECT_LT(t.mjdAstronomicalTwEnd2(), july30 + 1.0);

    double dawn = 0, dusk = 0, dusk2 = 0;
    EphemerisUtils::calculateAstronomicalTwilight(sun, july30, deltaTAt(july30), 30, &dawn, &dusk, &dusk2);
    EXPECT_EQ(dawn, t.mjdAstronomicalTwStart());
    EXPECT_EQ(dusk, t.mjdAstronomicalTwEnd());
    EXPECT_EQ(dusk2, t.mjdAstronomicalTwEnd2());
    // Asked for another day of the month, the second dusk is not this day's.
    EphemerisUtils::calculateAstronomicalTwilight(sun, july30, deltaTAt(july30), 31, &dawn, &dusk, &dusk2);
    EXPECT_EQ(dusk2, kDown);

    ScopedLocale locale("en_GB");
    const SunEvent e = sunDay(sun, july30);
    ASSERT_TRUE(e.astronomicalTwilight2().has_value());
    const TwilightIntervals intervals = e.astronomicalTwilightIntervals();
    // Ends after midnight, then the morning and the evening intervals.
    EXPECT_EQ(intervals.firstInterval().rfind("(-1) - 00:", 0), 0u) << intervals.firstInterval();
    EXPECT_EQ(std::count(intervals.firstInterval().begin(), intervals.firstInterval().end(), '|'), 2);
    EXPECT_EQ(intervals.mjdSecondInterval(), kDown);
    EXPECT_EQ(e.eventsArray().size(), 11u);
}

// A second search that finds no dusk leaves -4, even on a day whose day of the month is that of
// the sentinel's own date (MJD -2 is 15 November 1858).
TEST(Twilights, SecondDuskIsAlwaysAnInstant) {
    WorkingZone zone("GMT");
    const double mjd0 = localMjd(2024, 5, 15);
    ScriptedBody<EkSun> sun;
    sun.answer(kAstronomicalTwilight, mjd0, mjd0 + 0.1, mjd0 + 0.01);
    sun.answer(kAstronomicalTwilight, mjd0 + 0.5, mjd0 + 1.1, kNone);
    EXPECT_EQ(Twilight::calculateTwilightsForMjd(mjd0, 0.0, sun).mjdAstronomicalTwEnd2(), kDown);
    double dawn = 0, dusk = 0, dusk2 = 0;
    EphemerisUtils::calculateAstronomicalTwilight(sun, mjd0, 0.0, 15, &dawn, &dusk, &dusk2);
    EXPECT_EQ(dusk2, kDown);
    // A dusk at 23:59:29 is kept; one at 23:59:30 rounds into the next day and is not.
    sun.answer(kAstronomicalTwilight, mjd0 + 0.5, mjd0 + 1.1, mjd0 + (86400.0 - 31.0) / 86400.0);
    EXPECT_EQ(Twilight::calculateTwilightsForMjd(mjd0, 0.0, sun).mjdAstronomicalTwEnd2(), mjd0 + (86400.0 - 31.0) / 86400.0);
    sun.answer(kAstronomicalTwilight, mjd0 + 0.5, mjd0 + 1.1, mjd0 + (86400.0 - 29.0) / 86400.0);
    EXPECT_EQ(Twilight::calculateTwilightsForMjd(mjd0, 0.0, sun).mjdAstronomicalTwEnd2(), kDown);
    // Polar day or night at -18 degrees: no second search.
    sun.answer(kAstronomicalTwilight, mjd0, kUp, kUp);
    EXPECT_EQ(Twilight::calculateTwilightsForMjd(mjd0, 0.0, sun).mjdAstronomicalTwEnd2(), kDown);
}

TEST(Twilights, BlueAndGoldenFieldsNameThePeriodOfTheCrossing) {
    WorkingZone zone("Europe/Madrid");
    EkSun sun(kMadrid);
    const double mjd0 = localMjd(2024, 6, 10);
    const Twilights t = Twilight::calculateTwilightsForMjd(mjd0, deltaTAt(mjd0), sun);
    const double noon = mjd0 + 14.0 / 24.0;  // local solar noon is near 14:15
    EXPECT_LT(t.mjdBlueHourEnd(), noon);
    EXPECT_LT(t.mjdGoldenHourEnd(), noon);
    EXPECT_GT(t.mjdBlueHourStart(), noon);
    EXPECT_GT(t.mjdGoldenHourStart(), noon);
    // Morning order: civil dawn, end of the blue hour, end of the golden hour; evening reversed.
    EXPECT_LT(t.mjdCivilTwStart(), t.mjdBlueHourEnd());
    EXPECT_LT(t.mjdBlueHourEnd(), t.mjdGoldenHourEnd());
    EXPECT_LT(t.mjdGoldenHourStart(), t.mjdBlueHourStart());
    EXPECT_LT(t.mjdBlueHourStart(), t.mjdCivilTwEnd());

    const TwilightIntervals fresh;
    EXPECT_EQ(fresh.firstInterval(), "--");
    EXPECT_EQ(fresh.secondInterval(), "");
    EXPECT_EQ(fresh.mjdFirstInterval(), kDown);
    EXPECT_EQ(fresh.mjdSecondInterval(), kDown);
}

// The intervals the time wheel reads always belong to the MJDs, whichever way they were set.
TEST(SunEvent, TimeIntervalsFollowTheirMjds) {
    const double mjd = EkDateTime(2024, 6, 10, 5, 12.6).ModifiedJulianDay();
    TwilightEvent t(mjd, mjd + 0.5);
    EXPECT_EQ(t.startTimeInterval(), EphemerisUtils::mjdToTimeInterval(mjd));
    t.setMjdStart(mjd + 0.1);
    t.setMjdEnd(kNone);
    EXPECT_EQ(t.startTimeInterval(), EphemerisUtils::mjdToTimeInterval(mjd + 0.1));
    EXPECT_EQ(t.endTimeInterval(), EphemerisUtils::mjdToTimeInterval(kNone));
    EXPECT_EQ(std::fmod(t.startTimeInterval(), 60.0), 0.0);  // whole minutes

    SunEvent e;
    e.setMjdRise(mjd);
    e.setMjdTransit(mjd + 0.3);
    e.setMjdSet(kUp);
    EXPECT_EQ(e.riseTimeInterval(), EphemerisUtils::mjdToTimeInterval(mjd));
    EXPECT_EQ(e.transitTimeInterval(), EphemerisUtils::mjdToTimeInterval(mjd + 0.3));
    // A sentinel's interval is that of a date in November 1858, far in the past.
    EXPECT_LT(e.setTimeInterval(), -4.4e9);
}

TEST(SunEvent, IntervalTextsAndCurrentInterval) {
    WorkingZone zone("Europe/Madrid");
    ScopedLocale locale("en_GB");
    const auto at = [](int h, int m) { return localMjd(2024, 1, 10, h, m); };

    SunEvent e;
    e.setCivilTwilight(TwilightEvent(at(7, 46), at(18, 27)));
    e.setMjdRise(kNone);  // no sunrise: the civil events begin, begin, end
    e.setMjdSet(at(17, 59));
    TwilightIntervals civil = e.civilTwilightIntervals();
    EXPECT_EQ(civil.firstInterval(), "07:46 - 17:59");
    EXPECT_EQ(civil.secondInterval(), "17:59 - 18:27");
    EXPECT_EQ(civil.mjdFirstInterval(), at(7, 46));
    EXPECT_EQ(civil.mjdSecondInterval(), at(17, 59));

    e.setMjdRise(at(8, 15));
    civil = e.civilTwilightIntervals();
    EXPECT_EQ(civil.firstInterval(), "07:46 - 08:15");
    EXPECT_EQ(civil.secondInterval(), "17:59 - 18:27");

    // Current or next interval, staying current until an hour after it ends.
    SunEvent yesterday = e, tomorrow = e;
    yesterday.setCivilTwilight(TwilightEvent(at(7, 46) - 1, at(18, 26) - 1));
    yesterday.setMjdRise(at(8, 15) - 1);
    yesterday.setMjdSet(at(17, 58) - 1);
    tomorrow.setCivilTwilight(TwilightEvent(at(7, 46) + 1, at(18, 28) + 1));
    tomorrow.setMjdRise(at(8, 15) + 1);
    tomorrow.setMjdSet(at(18, 0) + 1);
    const double today0 = localMjd(2024, 1, 10), tomorrow0 = localMjd(2024, 1, 11);
    struct Case {
        int h, m;
        const char* expected;
    };
    const Case cases[] = {
        {6, 0, "07:46 - 08:15"},          // next
        {9, 10, "07:46 - 08:15"},         // ended less than an hour ago
        {9, 20, "17:59 - 18:27"},         // the evening's is next
        {23, 0, "07:46 - 08:15 (+1)"}  // tomorrow's: the mark once
    };
    for (const Case& c : cases) {
        const auto text = e.currentEventForLightType(SunEvent::kLightCivilTwilight, at(c.h, c.m), &yesterday, &tomorrow,
                                                     today0, tomorrow0);
        ASSERT_TRUE(text.has_value()) << c.h;
        EXPECT_EQ(*text, c.expected) << c.h << ":" << c.m;
    }
    EXPECT_FALSE(e.currentEventForLightType(SunEvent::kLightCivilTwilight, at(23, 0) + 1.0, nullptr, nullptr, today0,
                                            tomorrow0)
                     .has_value());
}

TEST(SunEvent, MidLatitudeWinterDayEvents) {
    WorkingZone zone("Europe/Madrid");
    ScopedLocale locale("en_US");
    EkSun sun(kMadrid);
    const SunEvent e = sunDay(sun, localMjd(2024, 1, 10));
    const auto events = e.eventsArray();
    ASSERT_EQ(events.size(), 10u);
    EXPECT_TRUE(std::is_sorted(events.begin(), events.end(),
                               [](const auto& a, const auto& b) { return a->mjd() < b->mjd(); }));
    // Each entry names the light that begins and, as subtitle, the light that ends.
    EXPECT_EQ(events.front()->name(), "Astronomical twilight");
    EXPECT_EQ(events.front()->subtitle(), "Night ends");
    EXPECT_EQ(events.front()->bodyColor(), EphemerisColor::rgb255(0, 28, 158));
    EXPECT_EQ(events[3]->name(), "Golden hour");  // the morning's -4 degree crossing
    EXPECT_EQ(events[3]->subtitle(), "Blue hour ends");
    EXPECT_EQ(events[2]->subtitle(), "Civil twilight begins\nNautical twilight ends");
    EXPECT_EQ(events.back()->name(), "Night");
    EXPECT_EQ(events.back()->bodyColor(), EphemerisColor::rgb255(252, 217, 29, 0.2f));

    // Golden hour: morning from the -4 to the +6 degree crossing, evening the other way.
    const TwilightIntervals golden = e.goldenHourIntervals();
    EXPECT_EQ(golden.mjdFirstInterval(), e.blueHour().mjdEnd());
    EXPECT_EQ(golden.mjdSecondInterval(), e.goldenHour().mjdStart());
    EXPECT_EQ(golden.firstInterval(), EphemerisUtils::stringForIntervalMjdStart(e.blueHour().mjdEnd(),
                                                                                 e.goldenHour().mjdEnd()));
}

TEST(BodyRecords, PathItemsAndInfoEvents) {
    WorkingZone zone("Europe/Madrid");
    const double seven = localMjd(2024, 1, 10, 7, 0);
    {
        ScopedLocale locale("en_US");
        EXPECT_EQ(BodyPathItem(0.1, 0.2, seven, true).timeString(), "7\u202fAM");
        EXPECT_EQ(BodyPathItem(0.1, 0.2, localMjd(2024, 1, 10, 18, 20), true).timeString(), "6:20\u202fPM");
        EXPECT_EQ(BodyPathItem(0.1, 0.2, seven, false).timeString(), "");
    }
    {
        ScopedLocale locale("en_GB");
        EXPECT_EQ(BodyPathItem(0.1, 0.2, seven, true).timeString(), "07");
        EXPECT_EQ(BodyPathItem(0.1, 0.2, localMjd(2024, 1, 10, 18, 0), true).timeString(), "18");
    }

    auto path = BodyInfoEvent::create(seven, "path");
    EXPECT_FALSE(path->isActive());
    auto late = BodyInfoEvent::create(seven + 0.2, "late");
    auto early = BodyInfoEvent::create(seven + 0.1, "early");
    late->setFrame({0, 0, 10, 10});
    early->setFrame({20, 0, 10, 10});
    path->addSubevent(late);
    path->addSubevent(early);
    ASSERT_EQ(path->subevents().size(), 2u);
    EXPECT_EQ(path->subevents()[0]->name(), "early");
    EXPECT_EQ(path->mjdForSubeventAtPoint(25, 5), seven + 0.1);
    EXPECT_EQ(path->mjdForSubeventAtPoint(5, 5), seven + 0.2);
    EXPECT_EQ(path->mjdForSubeventAtPoint(10, 5), -1.0);  // on the far edge
    EXPECT_EQ(path->mjdForSubeventAtPoint(50, 50), -1.0);

    // The moon picture comes from the interface layer's provider, with the event's phase data.
    auto moonEvent = BodyInfoMoonEvent::create(seven, "moon");
    MoonPhaseResult phase;
    phase.setPhase(2);
    moonEvent->setPhaseData(phase);
    EXPECT_EQ(moonEvent->moonPhaseImageWithWidth(40), nullptr);
    int seenPhase = -1;
    BodyInfoMoonEvent::setMoonPhaseImageProvider([&](const MoonPhaseResult& data) {
        seenPhase = data.phase();
        return std::shared_ptr<platform::Image>();
    });
    moonEvent->moonPhaseImageWithWidth(40);
    EXPECT_EQ(seenPhase, 2);
    BodyInfoMoonEvent::setMoonPhaseImageProvider(nullptr);
}
