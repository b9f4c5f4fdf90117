#pragma once
// Helpers of the meteor tests: places, a chosen working zone, catalogue records.
#include <string>

#include "core/astro/CachedCalendar.h"
#include "core/astro/EkDateTime.h"
#include "core/geo/Formatters.h"
#include "meteors/MeteorShower.h"
#include "platform/foundation/TimeZone.h"
#include "platform/sensors/Location.h"

namespace meteortest {

inline platform::Location place(double lat, double lng, double altitude = 0.0, double verticalAccuracy = 10.0) {
    platform::Location l;
    l.coordinate = {lat, lng};
    l.altitude = altitude;
    l.horizontalAccuracy = 5.0;
    l.verticalAccuracy = verticalAccuracy;
    return l;
}

// The working zone (default zone, cached calendar, shared formatters) for one test.
class ScopedZone {
public:
    explicit ScopedZone(const char* name) : previous_(skyvela::CachedCalendar::timeZone()) {
        skyvela::Formatters::sharedInstance().setTimeZone(*platform::TimeZone::timeZoneWithName(name));
    }
    ~ScopedZone() { skyvela::Formatters::sharedInstance().setTimeZone(previous_); }

private:
    platform::TimeZone previous_;
};

inline double mjdOf(int y, int mo, int d, int h = 0, double mi = 0) {
    return ephemeris::EkDateTime(y, mo, d, h, mi).ModifiedJulianDay();
}

// A shower record with the values the rate tests need.
inline skyvela::MeteorShowerJsonItem item(double sl, int month, const char* starts = "1/1", const char* ends = "31/12") {
    skyvela::MeteorShowerJsonItem i;
    i.id = 1;
    i.name = "Test";
    i.month = month;
    i.starts = starts;
    i.ends = ends;
    i.sl = sl;
    i.showerClass = 1;
    i.w = 2.0;
    i.zhr = 100.0;
    i.speed = 59.0;
    i.r = 2.2;
    return i;
}

inline std::string smallCatalog() { return SKYVELA_TEST_DATA_DIR "/small_catalog.json"; }

}  // namespace meteortest
