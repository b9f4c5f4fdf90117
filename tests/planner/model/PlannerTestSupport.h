/*
 * Starts each planner test from empty settings and UTC formatters, then builds a manager whose
 * delegate reports can be inspected. Tests call place, which passes the start date through the
 * settings, moves the manager to the coordinate and attaches a fresh recorder last, so set-up
 * itself leaves nothing in the lists. A second call to place replaces both the manager and the
 * delegate members, and TearDown frees the resources of the last manager only.
 */
#pragma once
// Shared helpers of the planner model tests: a scratch settings suite, dates from civil fields,
// a recording delegate and a manager placed at a coordinate in a zone at an instant.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/astro/DateEphemeris.h"
#include "core/geo/Formatters.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "planner/model/PlannerManager.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateComponents.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"

namespace plannertest {

using namespace skyvela;

// Settings written by one test, such as planner_expandLines, would otherwise reach the next.
inline void clearSettings() {
    auto& d = skyvelaUserDefaults();
    for (const auto& [k, v] : d.dictionaryRepresentation()) d.removeObjectForKey(k);
}

// The instant of civil fields in a zone ("UTC" by default).
inline platform::Date at(int y, int mo, int d, int h, int mi, double s = 0, const std::string& zone = "UTC") {
    // The zone must be set before the fields are converted: 12:00 on 1 June in Europe/Zurich is
    // 10:00 UTC.
    auto cal = platform::Calendar::gmtCalendar();
    cal.setTimeZone(*platform::TimeZone::timeZoneWithName(zone));
    platform::DateComponents c;
    c.year = y;
    c.month = mo;
    c.day = d;
    c.hour = h;
    c.minute = mi;
    // The components hold whole seconds, so the fraction is added to the finished date: 30.25
    // becomes 30 here and 0.25 below.
    c.second = static_cast<long>(s);
    return cal.dateFromComponents(c)->dateByAddingTimeInterval(s - std::floor(s));
}

inline double mjd(platform::Date d) { return DateEphemeris::modifiedJulianDay(d); }
// Days times 1440 gives minutes, and the order of the arguments does not matter.
inline double minutesBetween(double mjdA, double mjdB) { return std::fabs(mjdA - mjdB) * 1440.0; }

// Keeps the reports in order of arrival. A jump goes into both lists, so clearing one leaves its
// trace in the other.
struct RecordingDelegate : PlannerManagerDelegate {
    std::vector<std::string> calls;
    std::vector<std::int64_t> jumps;
    void didJumpToTimeInterval(std::int64_t s) override {
        calls.push_back("jump");
        jumps.push_back(s);
    }
    void refreshRiseSetData() override { calls.push_back("riseSet"); }
    void refreshCurrentPositionData() override { calls.push_back("positions"); }
    void refreshMilkyWayVisibilityData() override { calls.push_back("milkyWay"); }
    void refreshObstacleData() override { calls.push_back("obstacle"); }
    void refreshEclipseInfoData() override { calls.push_back("eclipse"); }
    void didResetFindViews() override { calls.push_back("findViews"); }
    long count(const std::string& name) const { return std::count(calls.begin(), calls.end(), name); }
};

class PlannerTest : public ::testing::Test {
protected:
    void SetUp() override {
        clearSettings();
        // The formatter is shared by the whole process, so this zone outlives the test unless
        // TearDown puts the system zone back.
        Formatters::sharedInstance().setTimeZone(*platform::TimeZone::timeZoneWithName("UTC"));
    }
    void TearDown() override {
        // The manager is null when a test never called place.
        if (manager) manager->freeResources();
        Formatters::sharedInstance().setTimeZone(platform::TimeZone::systemTimeZone());
    }
    // A manager at the place, in the zone, at the instant; delegate attached afterwards.
    std::shared_ptr<PlannerManager> place(double lat, double lon, const std::string& zone, platform::Date date,
                                          float altitude = 0.0f) {
        // This has to come before create, since the date is not given to the manager in any other
        // way here.
        skyvelaUserDefaults().setObject(date, "planner_date");
        manager = PlannerManager::create();
        manager->createResources();
        manager->setCurrentTimeZone(*platform::TimeZone::timeZoneWithName(zone));
        // This is a copy, so the new altitude takes effect only through setObserver below.
        auto o = *manager->getObserver();
        o.setAltitude(altitude);
        manager->setObserver(o);
        manager->setCurrentPosition({lat, lon}, false);
        delegate = std::make_shared<RecordingDelegate>();
        manager->setDelegate(delegate);
        return manager;
    }
    std::shared_ptr<PlannerManager> manager;
    std::shared_ptr<RecordingDelegate> delegate;
};

}  // namespace plannertest
