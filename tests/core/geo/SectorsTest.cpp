// Angular sectors and the rise and set sectors of the sun and the moon.
#include <gtest/gtest.h>

#include <cmath>

#include "core/astro/CachedCalendar.h"
#include "core/astro/DateEphemeris.h"
#include "core/astro/EkMoon.h"
#include "core/astro/EkSun.h"
#include "core/geo/PlanetHelper.h"
#include "core/geo/SVSector.h"

using namespace skyvela;
using namespace ephemeris;

namespace {

void expectSector(const SVSector& s, float start, float width) {
    EXPECT_FLOAT_EQ(s.startAngle(), start);
    EXPECT_FLOAT_EQ(s.angle(), width);
}

platform::Calendar calendarIn(const char* zone) {
    return platform::Calendar(*platform::TimeZone::timeZoneWithName(zone), platform::Locale("en_US"));
}

platform::Date localDate(const platform::Calendar& calendar, int year, int month, int day, int hour = 12) {
    platform::DateComponents c;
    c.year = year;
    c.month = month;
    c.day = day;
    c.hour = hour;
    return *calendar.dateFromComponents(c);
}

SVObserver observerAt(double latitude, double longitude) {
    SVObserver observer;
    observer.setCoordinate({latitude, longitude});
    observer.setAltitude(0.0f);
    return observer;
}

// Rise and set azimuths of a body on the local day of a date.
std::pair<double, double> riseSetAzimuths(EkPlanet& body, const platform::Calendar& calendar, platform::Date date) {
    const EkDateTime start = DateEphemeris::ekDateTimeForDate(DateEphemeris::dateWithStartDateTime(date, calendar));
    double rise = 0.0, set = 0.0;
    body.FindEvents(kRiseSet, start.ModifiedJulianDay(), start.DeltaT(), &rise, &set);
    body.CalculateEclipticEquatorialAndHorizontalPositions(rise, start.DeltaT(), true);
    const double riseAzimuth = body.horizontal_.azimuth_;
    body.CalculateEclipticEquatorialAndHorizontalPositions(set, start.DeltaT(), true);
    return {riseAzimuth, body.horizontal_.azimuth_};
}

}  // namespace

TEST(SVSector, ElevationRanges) {
    SVSector s;
    EXPECT_TRUE(s.isEmpty());
    const double ranges[][4] = {{10, 30, 10, 20}, {20, 45, 10, 35}, {5, 8, 5, 40}, {50, 60, 5, 55}};
    for (const auto& r : ranges) {
        s.expand90WithStartAngle(r[0], r[1]);
        expectSector(s, static_cast<float>(r[2]), static_cast<float>(r[3]));
    }
    struct Case {
        double elevation, tolerance;
        bool inside;
    };
    const Case cases[] = {{5, 0, true}, {60, 0, true}, {4, 0, false}, {4, 1, true}, {61, 0, false},
                          {120, 0, true},   // tested as 60
                          {100, 0, false},  // tested as 80
                          {170, 0, true},  // tested as 10
                          {119, 0, false}, {119, 1, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(s.isElevationAngleInsideSector(c.elevation, c.tolerance), c.inside) << c.elevation;
    }

    SVSector reversed;
    reversed.expand90WithStartAngle(30, 20);
    expectSector(reversed, 30, 0);
    EXPECT_FALSE(reversed.isElevationAngleInsideSector(30));
    EXPECT_FALSE(SVSector().isElevationAngleInsideSector(45, 90));
    EXPECT_TRUE(SVSector().isAzimuthAngleInsideSector(45));
}

TEST(SVSector, AzimuthPasses) {
    SVSector south;
    south.expand360WithStartAngle(120, 240, true);
    expectSector(south, 120, 120);
    EXPECT_TRUE(south.passesSouth());
    EXPECT_FALSE(south.passesNorth());

    SVSector north;
    north.expand360WithStartAngle(60, 300, false);
    expectSector(north, 300, 120);  // through 0
    EXPECT_TRUE(north.passesNorth());

    struct Case {
        const SVSector* sector;
        double azimuth, tolerance;
        bool inside;
    };
    const Case cases[] = {
        {&north, 330, 0, true}, {&north, 10, 0, true},   {&north, 180, 0, false},
        {&north, 55, 10, false},  // inside, but the widened range reaches into the complement
        {&south, 115, 10, true},  // the widened range touches the sector
        {&south, 115, 0, false},  {&south, 240, 0, true}, {&south, 300, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.sector->isAzimuthAngleInsideSector(c.azimuth, c.tolerance), c.inside)
            << c.azimuth << " +- " << c.tolerance;
    }

    // Widening a south sector on either side, or both.
    SVSector grows;
    grows.expand360WithStartAngle(120, 240, true);
    grows.expand360WithStartAngle(110, 230, true);
    expectSector(grows, 110, 130);
    grows.expand360WithStartAngle(130, 250, true);
    expectSector(grows, 110, 140);
    grows.expand360WithStartAngle(100, 260, true);
    expectSector(grows, 100, 160);
    grows.expand360WithStartAngle(150, 200, true);
    expectSector(grows, 100, 160);

    // A south pass and a north pass make the full circle, in which everything lies.
    SVSector both = south;
    both.expand360WithStartAngle(60, 300, false);
    EXPECT_FLOAT_EQ(both.angle(), 360.0f);
    EXPECT_TRUE(both.isAzimuthAngleInsideSector(0));
    EXPECT_TRUE(both.isElevationAngleInsideSector(0));

    // A body that never sets: the full circle, flags untouched.
    SVSector up;
    up.expand360WithStartAngle(0, 360, true);
    expectSector(up, 0, 360);
    EXPECT_FALSE(up.passesSouth());

    const SVSector complement = north.inverse();
    expectSector(complement, 60, 240);
    EXPECT_FALSE(complement.passesNorth());
}

TEST(PlanetHelper, SunSectors) {
    const platform::Calendar madrid = calendarIn("Europe/Madrid");
    const PlanetHelper helper(madrid);
    const SVObserver observer = observerAt(40.4168, -3.7038);
    EkSun sun(EkPosition(40.4168, -3.7038, 0.0, 0.0));

    // A period of one day: every equinox and solstice is clamped onto it.
    const platform::Date day = localDate(madrid, 2024, 5, 10);
    const SVSector oneDay = helper.calculateRiseSetSectorForBody(PlanetHelper::kSun, observer, day, day);
    const auto [rise, set] = riseSetAzimuths(sun, madrid, day);
    EXPECT_TRUE(oneDay.passesSouth());
    EXPECT_NEAR(oneDay.startAngle(), rise, 1e-3);
    EXPECT_NEAR(oneDay.angle(), set - rise, 1e-3);

    // A year: from the June solstice's rise (north-east) to its set (north-west) through the
    // south.
    const SVSector year = helper.calculateRiseSetSectorForBody(PlanetHelper::kSun, observer,
                                                               localDate(madrid, 2024, 1, 1), localDate(madrid, 2024, 12, 31));
    const auto [juneRise, juneSet] = riseSetAzimuths(sun, madrid, localDate(madrid, 2024, 6, 20));
    EXPECT_NEAR(year.startAngle(), juneRise, 0.05);
    EXPECT_NEAR(year.startAngle() + year.angle(), juneSet, 0.05);
    EXPECT_TRUE(year.isAzimuthAngleInsideSector(90.0));
    EXPECT_FALSE(year.isAzimuthAngleInsideSector(0.0));

    // Where the sun does not set at the June solstice the sector is the full circle.
    const SVSector arctic = helper.calculateRiseSetSectorForBody(PlanetHelper::kSun, observerAt(70.0, 20.0),
                                                                 localDate(madrid, 2024, 1, 1), localDate(madrid, 2024, 12, 31));
    EXPECT_FLOAT_EQ(arctic.angle(), 360.0f);

    // The first date after the last: the years are still visited, each instant clamped onto one
    // of the two dates.
    const SVSector reversed = helper.calculateRiseSetSectorForBody(PlanetHelper::kSun, observer,
                                                                   localDate(madrid, 2024, 6, 20), localDate(madrid, 2024, 5, 10));
    EXPECT_NEAR(reversed.startAngle(), juneRise, 0.05);
}

// A period of thousands of years is answered at once: the directions repeat within 19 years, so
// the sector is that of the first 19 years.
TEST(PlanetHelper, LongPeriodsScanNineteenYears) {
    const platform::Calendar madrid = calendarIn("Europe/Madrid");
    const PlanetHelper helper(madrid);
    const SVObserver observer = observerAt(40.4168, -3.7038);
    for (const int body : {PlanetHelper::kSun, PlanetHelper::kMoon}) {
        const SVSector nineteen = helper.calculateRiseSetSectorForBody(body, observer, localDate(madrid, 2024, 1, 1),
                                                                       localDate(madrid, 2042, 12, 31));
        const SVSector long_ = helper.calculateRiseSetSectorForBody(body, observer, localDate(madrid, 2024, 1, 1),
                                                                    localDate(madrid, 9999, 12, 31));
        EXPECT_NEAR(long_.startAngle(), nineteen.startAngle(), 0.01) << body;
        EXPECT_NEAR(long_.angle(), nineteen.angle(), 0.01) << body;
    }
}

TEST(PlanetHelper, MoonSectors) {
    const platform::Calendar madrid = calendarIn("Europe/Madrid");
    const PlanetHelper helper(madrid);
    const SVObserver observer = observerAt(40.4168, -3.7038);
    EkMoon moon(EkPosition(40.4168, -3.7038, 0.0, 0.0));

    // A period of one day samples exactly that day.
    const platform::Date day = localDate(madrid, 2024, 5, 10);
    const SVSector oneDay = helper.calculateRiseSetSectorForBody(PlanetHelper::kMoon, observer, day, day);
    const EkDateTime dayStart = DateEphemeris::ekDateTimeForDate(DateEphemeris::dateWithStartDateTime(day, madrid));
    SVSector expected;
    PlanetHelper::expandSectorWithRiseSet(expected, moon, dayStart.ModifiedJulianDay(), dayStart.DeltaT());
    EXPECT_FLOAT_EQ(oneDay.startAngle(), expected.startAngle());
    EXPECT_FLOAT_EQ(oneDay.angle(), expected.angle());
    EXPECT_FALSE(oneDay.isEmpty());

    EXPECT_TRUE(helper.calculateRiseSetSectorForBody(PlanetHelper::kMoon, observer, day, localDate(madrid, 2024, 5, 9))
                    .isEmpty());

    // Over a year the moon's rises reach beyond the sun's (declinations to about 28 degrees).
    const SVSector moonYear = helper.calculateRiseSetSectorForBody(
        PlanetHelper::kMoon, observer, localDate(madrid, 2024, 1, 1), localDate(madrid, 2024, 12, 31));
    const SVSector sunYear = helper.calculateRiseSetSectorForBody(
        PlanetHelper::kSun, observer, localDate(madrid, 2024, 1, 1), localDate(madrid, 2024, 12, 31));
    EXPECT_LT(moonYear.startAngle(), sunYear.startAngle());
    EXPECT_GT(moonYear.angle(), sunYear.angle());
    EXPECT_LT(moonYear.angle(), 360.0f);

    // A day without a moonrise counts 00:00 as the rise.
    for (int d = 1; d <= 31; ++d) {
        const EkDateTime start =
            DateEphemeris::ekDateTimeForDate(DateEphemeris::dateWithStartDateTime(localDate(madrid, 2024, 5, d), madrid));
        double r = 0.0, s = 0.0;
        moon.FindEvents(kRiseSet, start.ModifiedJulianDay(), start.DeltaT(), &r, &s);
        if (r != kNoEvent) continue;
        SVSector sector;
        const double azimuth = PlanetHelper::expandSectorWithRiseSet(sector, moon, start.ModifiedJulianDay(), start.DeltaT());
        moon.CalculateEclipticEquatorialAndHorizontalPositions(start.ModifiedJulianDay(), start.DeltaT(), true);
        EXPECT_NEAR(azimuth, moon.horizontal_.azimuth_, 1e-9);
        return;
    }
    FAIL() << "no day without a moonrise in May 2024";
}
