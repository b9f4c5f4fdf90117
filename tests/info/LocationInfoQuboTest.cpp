// The place-and-instant record of the information screens and the day window of their models.
#include <gtest/gtest.h>

#include <cmath>

#include "core/astro/CachedCalendar.h"
#include "core/astro/DateEphemeris.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "info/LocationInfoQuboManager.h"
#include "platform/foundation/TimeZone.h"

using namespace skyvela;

namespace {

// Replaces the shared CachedCalendar zone for one scope. The old zone is saved in the initializer
// list, before the body overwrites it, and the destructor puts it back even when a failed ASSERT
// leaves the test early. The name must be one that timeZoneWithName resolves, because the result
// is dereferenced directly.
class ScopedZone {
public:
    explicit ScopedZone(const char* name) : previous_(CachedCalendar::timeZone()) {
        CachedCalendar::setTimeZone(*platform::TimeZone::timeZoneWithName(name));
    }
    ~ScopedZone() { CachedCalendar::setTimeZone(previous_); }

private:
    platform::TimeZone previous_;
};

// Clears the two saved keys on entry and on exit, so neither earlier saves nor this test's own
// leak into a new record. Declare it before the first create(), and write any wanted default after
// it, or the constructor wipes that default.
class CleanKeys {
public:
    CleanKeys() { clear(); }
    ~CleanKeys() { clear(); }
    static void clear() {
        skyvelaUserDefaults().removeObjectForKey(kBodyInfoLocationKey);
        skyvelaUserDefaults().removeObjectForKey(kBodyInfoAutoTimezoneKey);
    }
};

platform::Location quboPlace(double lat, double lng) {
    platform::Location l;
    l.coordinate = {lat, lng};
    l.altitude = 250;
    l.horizontalAccuracy = 5;
    l.verticalAccuracy = 10;
    return l;
}

// Counts the hooks the base calls.
class CountingManager : public LocationInfoQuboManager {
public:
    static std::shared_ptr<CountingManager> create(std::shared_ptr<LocationInfoQuboData> d) {
        // setUp() runs only once the object is complete, so the virtual hooks it calls reach the
        // counting overrides. Called from the base constructor, they would reach the base versions
        // instead.
        std::shared_ptr<CountingManager> m(new CountingManager(std::move(d)));
        m->setUp();
        return m;
    }
    void initData() override { ++initCalls; }
    void calculateDayData() override {
        ++dayCalls;
        // Unlike the other two hooks, this one forwards to the base, because the tests read the
        // day window as well as the count.
        LocationInfoQuboManager::calculateDayData();
    }
    void calculateRealTimeData() override { ++instantCalls; }
    int initCalls = 0, dayCalls = 0, instantCalls = 0;

private:
    using LocationInfoQuboManager::LocationInfoQuboManager;
};

// The fields are universal time and ignore ScopedZone: midnight in Madrid in June is written as
// 22:00 of the day before.
double mjdOf(int y, int mo, int d, int h, int mi) {
    return ephemeris::EkDateTime(y, mo, d, h, mi).ModifiedJulianDay();
}

}  // namespace

TEST(LocationInfoQuboData, NewRecordFollowsTheClockWithoutAPlace) {
    CleanKeys keys;
    auto data = LocationInfoQuboData::create();
    EXPECT_TRUE(data->isUpdatingInRealTime());
    EXPECT_FALSE(data->location().has_value());
    EXPECT_FALSE(data->autoDetectTimeZone());
    data->updateMagneticDeclination();
    EXPECT_EQ(data->azimuthManager().magneticDeclination(), 0.0);
    const double now = DateEphemeris::modifiedJulianDay(platform::Date::now());
    // The clock is read twice, so the two values may differ by up to two seconds, expressed here
    // in days.
    EXPECT_NEAR(data->currentMjdDate(), now, 2.0 / 86400);
}

TEST(LocationInfoQuboData, FixedInstantsAndBackToRealTime) {
    CleanKeys keys;
    auto data = LocationInfoQuboData::create();
    const platform::Date now = platform::Date::now();
    data->setCurrentDate(now);  // a date always fixes the instant
    EXPECT_FALSE(data->isUpdatingInRealTime());
    data->setCurrentMjd(60534.5);
    EXPECT_DOUBLE_EQ(data->currentMjdDate(), 60534.5);
    EXPECT_NEAR(data->currentDate().timeIntervalSinceDate(DateEphemeris::dateFromModifiedJulianDay(60534.5, true)), 0, 1);
    // A negative day number is not an instant but the request to follow the clock again.
    data->setCurrentMjd(-1);
    EXPECT_TRUE(data->isUpdatingInRealTime());
}

TEST(LocationInfoQuboData, SavedPlaceComesBackAndCopiesOwnTheirDeclination) {
    CleanKeys keys;
    skyvelaUserDefaults().setBool(true, kBodyInfoAutoTimezoneKey);
    auto data = LocationInfoQuboData::create();
    EXPECT_TRUE(data->autoDetectTimeZone());
    data->setCurrentMjd(60534.5);
    data->setLocation(quboPlace(64.1, -21.9));  // Reykjavik: a large declination
    data->saveUserDefaults();

    // No place is set on this record, so whatever it holds must come from the saved defaults.
    auto restored = LocationInfoQuboData::create();
    // ASSERT rather than EXPECT, since the lines below dereference the optional.
    ASSERT_TRUE(restored->location().has_value());
    EXPECT_DOUBLE_EQ(restored->location()->coordinate.latitude, 64.1);
    EXPECT_DOUBLE_EQ(restored->location()->altitude, 250);
    EXPECT_DOUBLE_EQ(restored->location()->verticalAccuracy, 10);

    auto copy = data->copy();
    EXPECT_NE(&copy->azimuthManager(), &data->azimuthManager());
    EXPECT_DOUBLE_EQ(copy->currentMjd(), 60534.5);
    const double before = data->azimuthManager().magneticDeclination();
    EXPECT_LT(before, -5.0);
    // Moving the copy must change only its own declination. With a shared azimuth manager, the
    // original's value would move too.
    copy->setLocation(quboPlace(0, 0));
    EXPECT_DOUBLE_EQ(data->azimuthManager().magneticDeclination(), before);
    EXPECT_NE(copy->azimuthManager().magneticDeclination(), before);
}

TEST(LocationInfoQuboManager, InitDataOnlyWithAPlace) {
    CleanKeys keys;
    // Without a place, setUp() must not reach initData().
    auto none = CountingManager::create(LocationInfoQuboData::create());
    EXPECT_EQ(none->initCalls, 0);
    auto data = LocationInfoQuboData::create();
    data->setLocation(quboPlace(45, 7));
    auto some = CountingManager::create(data);
    EXPECT_EQ(some->initCalls, 1);
    EXPECT_EQ(some->infoData().get(), data.get());  // the same record, not a copy
}

TEST(LocationInfoQuboManager, DayWindowIsHalfOpenAndFollowsClockChanges) {
    CleanKeys keys;
    ScopedZone zone("Europe/Madrid");
    auto data = LocationInfoQuboData::create();
    data->setLocation(quboPlace(40.4, -3.7));
    data->setCurrentMjd(mjdOf(2025, 6, 10, 12, 0));
    auto m = CountingManager::create(data);
    m->calculateDayData();
    EXPECT_NEAR(m->mjdStart(), mjdOf(2025, 6, 9, 22, 0), 1e-9);  // local midnight, CEST
    EXPECT_NEAR(m->mjdEnd() - m->mjdStart(), 1.0, 1e-9);
    EXPECT_NEAR(m->deltaT() * 86400, 72, 5);  // seconds, the core's delta T model

    const int days = m->dayCalls;
    // One millisecond before the end still belongs to the current day, so nothing is rebuilt and
    // the jump returns false. The end itself is the first instant of the next day, so that jump
    // returns true and rebuilds once.
    EXPECT_FALSE(m->jumpToMjdDate(m->mjdEnd() - 0.001 / 86400));
    EXPECT_EQ(m->dayCalls, days);
    EXPECT_TRUE(m->jumpToMjdDate(m->mjdEnd()));
    EXPECT_EQ(m->dayCalls, days + 1);

    struct Case { int month, day; double hours; };
    // In 2025 Madrid loses an hour on 30 March and gains one on 26 October. The window runs
    // between local midnights, so its length is 23, 25 or 24 hours.
    for (const Case c : {Case{3, 30, 23}, Case{10, 26, 25}, Case{6, 1, 24}}) {
        m->jumpToMjdDate(mjdOf(2025, c.month, c.day, 10, 0));
        EXPECT_NEAR((m->mjdEnd() - m->mjdStart()) * 24, c.hours, 1e-6) << c.month << "/" << c.day;
        // The step is the window divided by 144, not a fixed ten minutes: 10 minutes for 24 hours,
        // about 9.58 for 23 and 10.42 for 25.
        EXPECT_NEAR(LocationInfoQuboManager::mjdStepForMjdStart(m->mjdStart(), m->mjdEnd()) * 1440,
                    c.hours * 60 / 144, 1e-6);
    }
}

TEST(LocationInfoQuboManager, DaySteps) {
    CleanKeys keys;
    ScopedZone zone("Europe/Madrid");
    auto data = LocationInfoQuboData::create();
    data->setLocation(quboPlace(40.4, -3.7));
    auto m = CountingManager::create(data);
    m->calculateDayData();
    // In real time, a step leaves real time at the same clock time of the next day.
    const double before = data->currentMjdDate();
    m->advanceOneDay();
    EXPECT_FALSE(data->isUpdatingInRealTime());
    EXPECT_NEAR(data->currentMjdDate() - before, 1.0, 1.0 / 24 + 2.0 / 86400);  // 23-25 h across a clock change
    // Two steps back from one day ahead land one day before the starting instant, which the next
    // check measures.
    m->goBackOneDay();
    m->goBackOneDay();
    EXPECT_NEAR(before - data->currentMjdDate(), 1.0, 1.0 / 24 + 2.0 / 86400);
    // Back to now: the clock time is in a new window, so the day is rebuilt.
    const int days = m->dayCalls;
    m->goToToday();
    EXPECT_TRUE(data->isUpdatingInRealTime());
    EXPECT_EQ(m->dayCalls, days + 1);
    // Again to now while inside the window: instant data only.
    const int instants = m->instantCalls;
    // Minus one means now, which already lies in the window after goToToday(). The result is false
    // and the day count stays, yet the instant data is still recalculated once.
    EXPECT_FALSE(m->jumpToMjdDate(-1));
    EXPECT_EQ(m->dayCalls, days + 1);
    EXPECT_EQ(m->instantCalls, instants + 1);
}
