#include "core/astro/CachedCalendar.h"
#include "core/astro/DateEphemeris.h"
#include "core/astro/EkSun.h"
#include "core/astro/EphemerisTexts.h"
#include "core/astro/SearchEvent.h"
#include "core/geo/Formatters.h"
#include "extensions/widget/WidgetAstrolib.h"
#include "extensions/widget/WidgetCommand.h"

namespace skyvela {
namespace {

using ephemeris::kAlwaysAbove;
using ephemeris::kAlwaysBelow;

platform::Date at(const std::string& iso) { return *parseWidgetDate(iso); }

WidgetAstrolib modelAt(double lat, double lon, const char* zone, const std::string& iso) {
    WidgetAstrolib a;
    a.setCurrentLocation(platform::LocationCoordinate2D{lat, lon});
    a.setCurrentTimeZone(platform::TimeZone::timeZoneWithName(zone));
    a.setFixedNow(at(iso));
    return a;
}

// Zurich in June (UTC+2): sunrise about 05:30, sunset about 21:25 local.
TEST(WidgetAstrolib, WhichDaysRiseAndSetAreShown) {
    struct Case {
        const char* now;
        bool riseIsTomorrows;
    } cases[] = {{"2026-06-16T09:00:00Z", false} /* 11:00 local */, {"2026-06-16T12:00:00Z", true} /* 14:00 */};
    for (const auto& c : cases) {
        WidgetAstrolib a = modelAt(47.37, 8.54, "Europe/Zurich", c.now);
        a.calculateData(WidgetAstrolib::kSun);
        EXPECT_EQ(a.mjdSunRise() >= a.mjdTomorrowAt0(), c.riseIsTomorrows) << c.now;
        EXPECT_GT(a.mjdSunRise(), a.mjdTodayAt0());
    }
    // Seen at 23:00 the sunset is still today's; a moonset more than 4 hours ago moves on.
    WidgetAstrolib late = modelAt(47.37, 8.54, "Europe/Zurich", "2026-06-16T21:00:00Z");
    late.calculateData(WidgetAstrolib::kSun | WidgetAstrolib::kMoon);
    EXPECT_LT(late.mjdSunSet(), late.mjdNow());
    EXPECT_GT(late.mjdSunSet(), late.mjdTodayAt0());
    if (late.mjdMoonSet() > 0) {
        EXPECT_GE(late.mjdMoonSet(), late.mjdNow() - 1.0 / 6.0);
    }
}

TEST(WidgetAstrolib, PolarDayAndNight) {
    // Midnight sun at Longyearbyen: -3 stays, and no change of light happens at all.
    WidgetAstrolib day = modelAt(78.22, 15.63, "Arctic/Longyearbyen", "2026-06-21T10:00:00Z");
    day.calculateData(WidgetAstrolib::kSun);
    EXPECT_EQ(day.mjdSunRise(), kAlwaysAbove);
    EXPECT_EQ(day.mjdSunSet(), kAlwaysAbove);
    EXPECT_EQ(day.nextEventMjd(), 0);
    EXPECT_FALSE(day.nextEventName());

    // Polar night: -4 stays while tomorrow has no sunrise either ...
    WidgetAstrolib night = modelAt(78.22, 15.63, "Arctic/Longyearbyen", "2026-12-21T10:00:00Z");
    night.calculateData(WidgetAstrolib::kSun);
    EXPECT_EQ(night.mjdSunRise(), kAlwaysBelow);

    // ... and on the last day without one, tomorrow's real sunrise is shown.
    bool found = false;
    for (int d = 1; d <= 28 && !found; ++d) {
        char iso[32];
        std::snprintf(iso, sizeof iso, "2026-02-%02dT10:00:00Z", d);
        WidgetAstrolib a = modelAt(78.22, 15.63, "Arctic/Longyearbyen", iso);
        a.calculateData(WidgetAstrolib::kSun);
        ephemeris::EkSun sun(ephemeris::EkPosition(78.22, 15.63, 0, 0));
        double r = 0, s = 0, r1 = 0, s1 = 0;
        const double deltaT = 69.0 / 86400.0;
        sun.FindEvents(ephemeris::kRiseSet, a.mjdTodayAt0(), deltaT, &r, &s);
        sun.FindEvents(ephemeris::kRiseSet, a.mjdTomorrowAt0(), deltaT, &r1, &s1);
        if (r == kAlwaysBelow && r1 > 0) {
            found = true;
            EXPECT_NEAR(a.mjdSunRise(), r1, 1e-3) << iso;
        }
    }
    EXPECT_TRUE(found);
}

TEST(WidgetAstrolib, NextChangeOfLightIsStrictlyAfterNow) {
    WidgetAstrolib a = modelAt(47.37, 8.54, "Europe/Zurich", "2026-06-16T12:00:00Z");
    a.calculateData(WidgetAstrolib::kSun);
    EXPECT_GT(a.nextEventMjd(), a.mjdNow());
    Twilights t;
    for (auto set : {&Twilights::setMjdCivilTwStart, &Twilights::setMjdCivilTwEnd, &Twilights::setMjdNautTwStart,
                     &Twilights::setMjdNautTwEnd, &Twilights::setMjdAstronomicalTwStart, &Twilights::setMjdAstronomicalTwEnd,
                     &Twilights::setMjdBlueHourEnd, &Twilights::setMjdGoldenHourEnd})
        (t.*set)(ephemeris::kNoEvent);
    t.setMjdAstronomicalTwEnd2(kAlwaysBelow);
    t.setMjdGoldenHourStart(a.mjdNow());           // exactly now: not next
    t.setMjdBlueHourStart(a.mjdNow() + 0.01);
    auto next = a.calculateNextLightWithTwilights(t);
    ASSERT_TRUE(next);
    EXPECT_DOUBLE_EQ(next->first, a.mjdNow() + 0.01);
    t.setMjdBlueHourStart(kAlwaysAbove);
    EXPECT_FALSE(a.calculateNextLightWithTwilights(t));
}

TEST(WidgetAstrolib, FewerFlagsLeaveTheOtherOutputsAndTheZoneIsGivenBack) {
    const platform::TimeZone before = CachedCalendar::timeZone();
    WidgetAstrolib a = modelAt(-33.87, 151.21, "Australia/Sydney", "2026-06-16T12:00:00Z");
    a.calculateData(15);
    const auto golden = a.goldenHourInterval();
    const double moonRise = a.mjdMoonRise();
    const double gcStart = a.mjdGcVisibilityStart();
    const float illumination = a.phaseIllumination();
    EXPECT_TRUE(golden);
    EXPECT_NE(gcStart, 0);
    a.setFixedNow(at("2026-06-20T12:00:00Z"));
    a.calculateData(WidgetAstrolib::kSun);
    EXPECT_EQ(a.goldenHourInterval(), golden);
    EXPECT_EQ(a.mjdMoonRise(), moonRise);
    EXPECT_EQ(a.mjdGcVisibilityStart(), gcStart);
    EXPECT_EQ(a.phaseIllumination(), illumination);
    EXPECT_EQ(CachedCalendar::timeZone().name(), before.name());
    EXPECT_EQ(platform::TimeZone::defaultTimeZone().name(), before.name());
    // The shared formatters keep the place's zone for the views.
    EXPECT_EQ(Formatters::sharedInstance().shortTimeFormatter().timeZone().name(), "Australia/Sydney");
}

TEST(WidgetAstrolib, NextDayMarkOnlyForInstantsFromTomorrowOn) {
    WidgetAstrolib a = modelAt(47.37, 8.54, "Europe/Zurich", "2026-06-16T12:00:00Z");
    a.calculateData(WidgetAstrolib::kSun);
    const std::string mark = std::string(" ").append(texts::ephemeris("event_one_day_plus"));
    const std::string next = a.stringForMjd(a.mjdTomorrowAt0() + 15.0 / 1440);
    ASSERT_GT(next.size(), mark.size());
    EXPECT_EQ(next.substr(next.size() - mark.size()), mark);
    EXPECT_EQ(a.stringForMjd(ephemeris::kNoEvent), texts::ephemeris("event_no_rise_set"));
    const std::string today = a.stringForMjd(a.mjdTomorrowAt0() - 15.0 / 1440);
    EXPECT_EQ(today.find(mark), std::string::npos);
}

}  // namespace
}  // namespace skyvela
