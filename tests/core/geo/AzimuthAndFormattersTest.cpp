#include <gtest/gtest.h>

#include <thread>

#include "GeoTestSupport.h"
#include "core/astro/DateEphemeris.h"
#include "core/astro/EphemerisUtils.h"
#include "core/geo/AzimuthManager.h"
#include "core/geo/Formatters.h"

using namespace skyvela;

namespace {
constexpr const char* kNorthKey = "global_azimuths_north";
}

TEST(AzimuthReference, TrueNorthLeavesAzimuthsAlone) {
    geotest::ScopedKeys keys{kNorthKey};
    AzimuthManager m;
    EXPECT_TRUE(m.isUsingTrueNorth());
    m.updateMagneticDeclinationValueForDate(platform::Date::fromTimeIntervalSince1970(1814486400), {80.0, 0.0});
    for (double x : {-20.0, 0.0, 1.0, 359.0, 725.0}) {
        EXPECT_EQ(m.azimuthForAzimuthWithTrueNorth(x), x);
        EXPECT_EQ(m.trueNorthAzimuthFromAzimuth(x), x);
    }
    skyvelaUserDefaults().setInteger(0, kNorthKey);
    EXPECT_TRUE(AzimuthManager().isUsingTrueNorth());
}

// Declinations of the world magnetic model against its official test values (sea level), then the
// conversions with them.
TEST(AzimuthReference, MagneticNorthUsesModelDeclination) {
    geotest::ScopedKeys keys{kNorthKey};
    skyvelaUserDefaults().setInteger(1, kNorthKey);
    AzimuthManager m;
    ASSERT_FALSE(m.isUsingTrueNorth());
    EXPECT_EQ(m.azimuthForAzimuthWithTrueNorth(123.0), 123.0);  // d = 0 before the first update

    m.updateMagneticDeclinationValueForDate(platform::Date::fromTimeIntervalSince1970(1814486400), {80.0, 0.0});
    EXPECT_NEAR(m.magneticDeclination(), 2.59, 0.01);  // 2027.5
    EXPECT_NEAR(m.azimuthForAzimuthWithTrueNorth(1.0), 358.41, 0.01);
    EXPECT_NEAR(m.trueNorthAzimuthFromAzimuth(m.azimuthForAzimuthWithTrueNorth(1.0)), 1.0, 1e-12);

    m.updateMagneticDeclinationValueForDate(platform::Date::fromTimeIntervalSince1970(1735689600), {-80.0, 240.0});
    EXPECT_NEAR(m.magneticDeclination(), 68.78, 0.01);  // 2025.0
    EXPECT_NEAR(m.trueNorthAzimuthFromAzimuth(300.0), 8.78, 0.01);
}

TEST(FormattersTest, SharedFormattersFollowTheWorkingZone) {
    geotest::ScopedWorkingZone restoreZone;
    // The shared formatters take the locale current at their creation.
    geotest::ScopedLocale locale("en_GB");
    auto& f = Formatters::sharedInstance();
    const platform::Date march5 = platform::Date::fromTimeIntervalSince1970(1709632800);  // 2024-03-05 10:00 GMT
    f.setTimeZone(platform::TimeZone::gmt());
    EXPECT_EQ(f.shortDateFormatter().dateFormat(), "dd/MM/yy");
    EXPECT_EQ(f.shortDateFormatter().stringFromDate(march5), "05/03/24");
    EXPECT_EQ(f.shortTimeFormatter().stringFromDate(march5), "10:00");

    f.setTimeZone(*platform::TimeZone::timeZoneForSecondsFromGMT(9 * 3600));
    EXPECT_EQ(f.shortTimeFormatter().stringFromDate(march5), "19:00");
    EXPECT_EQ(f.shortDateTimeFormatter().stringFromDate(march5.dateByAddingTimeInterval(5 * 3600)), "06/03/2024, 00:00");
    EXPECT_EQ(f.shortDateFormatter().stringFromDate(march5.dateByAddingTimeInterval(5 * 3600)), "06/03/24");
    f.setTimeZone(platform::TimeZone::gmt());
}

// One zone change reaches the default zone, the cached calendar (days of the event models, on any
// thread) and the shared formatters: an instant falls on the same local day everywhere.
TEST(FormattersTest, WorkingZoneSplitsDaysAlikeEverywhere) {
    geotest::ScopedWorkingZone restoreZone;
    geotest::ScopedLocale locale("en_GB");
    auto& f = Formatters::sharedInstance();
    const platform::Date instant = platform::Date::fromTimeIntervalSince1970(1709668800);  // 2024-03-05 20:00 GMT
    const double mjd = DateEphemeris::modifiedJulianDay(instant);
    const struct {
        const char* zone;
        long day;
        double dayStart;  // seconds since 1970 of the local midnight
        const char* date;
        const char* time;
    } cases[] = {
        {"Asia/Tokyo", 6, 1709650800, "06/03/24", "05:00"},
        {"Pacific/Honolulu", 5, 1709632800, "05/03/24", "10:00"},
        {"Europe/Madrid", 5, 1709593200, "05/03/24", "21:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        const auto zone = *platform::TimeZone::timeZoneWithName(c.zone);
        f.setTimeZone(zone);
        EXPECT_EQ(platform::TimeZone::defaultTimeZone(), zone);
        EXPECT_EQ(CachedCalendar::timeZone(), zone);
        EXPECT_EQ(platform::Calendar::currentCalendar().component(platform::CalendarUnit::Day, instant), c.day);
        EXPECT_EQ(DateEphemeris::dayValue(instant), c.day);
        const platform::Date start = DateEphemeris::dateWithStartDateTime(instant);
        EXPECT_EQ(start.timeIntervalSince1970(), c.dayStart);
        EXPECT_FALSE(DateEphemeris::isDateSameDayAsDate(instant, start.dateByAddingTimeInterval(-1)));
        long workerDay = 0;
        std::thread([&] { workerDay = DateEphemeris::dayValue(instant); }).join();
        EXPECT_EQ(workerDay, c.day);
        EXPECT_EQ(f.shortDateFormatter().stringFromDate(instant), c.date);
        EXPECT_EQ(f.shortTimeFormatter().stringFromDate(instant), c.time);
        EXPECT_EQ(EphemerisUtils::mjdToString(mjd), c.time);
    }
}

TEST(FormattersTest, MachineFormats) {
    platform::TimeZone::setDefaultTimeZone(*platform::TimeZone::timeZoneWithName("Asia/Tokyo"));
    geotest::ScopedLocale locale("de_DE");
    const platform::Date march5 = platform::Date::fromTimeIntervalSince1970(1709632800);
    EXPECT_EQ(Formatters::RFC3339DateFormatter().dateFromString("2024-03-05T10:00:00Z"), march5);
    EXPECT_EQ(Formatters::RFC3339DateFormatter().stringFromDate(march5), "2024-03-05T10:00:00Z");
    auto zoned = Formatters::RFC3339DateFormatterWithSpecificTimeZone();
    EXPECT_EQ(zoned.dateFromString("2024-03-05T11:00:00+01:00"), march5);
    EXPECT_EQ(zoned.stringFromDate(march5), "2024-03-05T10:00:00Z");
    zoned.setTimeZone(*platform::TimeZone::timeZoneWithName("Europe/Madrid"));
    EXPECT_EQ(zoned.stringFromDate(march5), "2024-03-05T11:00:00+01:00");
    platform::TimeZone::resetDefaultTimeZone();

    const auto number = Formatters::enUSPosixNumberFormatter();
    EXPECT_EQ(number.stringFromNumber(1234567.125), "1234567.125");
    EXPECT_EQ(number.stringFromNumber(0.5), "0.5");
}

TEST(FormattersTest, DayAndMonthTemplates) {
    const struct { const char* locale; const char* date; const char* dateTime; } cases[] = {
        {"en_US", "MMM d", "MMM d, h:mm\u202Fa"},  // ICU puts a narrow no-break space before the marker
        {"de_DE", "d. MMM", "d. MMM, HH:mm"},
    };
    for (const auto& c : cases) {
        geotest::ScopedLocale locale(c.locale);
        EXPECT_EQ(Formatters::dateFormatterWithMediumMonthAndNoYear().dateFormat(), c.date);
        EXPECT_EQ(Formatters::dateTimeFormatterWithMediumMonthAndNoYear().dateFormat(), c.dateTime);
    }
}
