// Dates to and from Modified Julian Days through SVDateTime, and the working calendar's days.
#include <gtest/gtest.h>

#include "DayEventsFixture.h"
#include "core/astro/DateConversions.h"

using namespace skyvela;
using skyvela::testing::WorkingZone;

namespace {
platform::Date gmtDate(int y, int mo, int d, int h, int mi, int s) {
    platform::DateComponents c;
    c.year = y;
    c.month = mo;
    c.day = d;
    c.hour = h;
    c.minute = mi;
    c.second = s;
    return *platform::Calendar::gmtCalendar().dateFromComponents(c);
}
}  // namespace

TEST(DateConversions, ModifiedJulianDatesBothWays) {
    const auto noon = gmtDate(2000, 1, 1, 12, 0, 0);
    EXPECT_EQ(DateConversions::fromModifiedJulianDate(51544.5), noon);
    EXPECT_NEAR(DateConversions::modifiedJulianDate(noon), 51544.5, 1e-9);

    const auto odd = gmtDate(2024, 6, 1, 12, 34, 45);
    const auto dt = DateConversions::gmtDateTime(odd);
    EXPECT_EQ(dt.getHour(), 12);
    EXPECT_DOUBLE_EQ(dt.getMinutes(), 34.75);
    const double mjd = DateConversions::modifiedJulianDate(odd);
    EXPECT_EQ(DateConversions::fromModifiedJulianDate(mjd), gmtDate(2024, 6, 1, 12, 35, 0));
    const auto withSeconds = DateConversions::fromModifiedJulianDate(mjd, true);
    ASSERT_TRUE(withSeconds);
    EXPECT_NEAR(withSeconds->timeIntervalSinceDate(odd), 0, 1.0);
    EXPECT_EQ(std::fmod(withSeconds->timeIntervalSinceReferenceDate(), 1.0), 0.0);
    EXPECT_FALSE(DateConversions::fromModifiedJulianDate(std::nan("")));
}

TEST(DateConversions, DaysOfTheWorkingZone) {
    WorkingZone zone("America/New_York");
    // 23:30 on 9 March 2024 in New York is 04:30 GMT on the 10th.
    const auto lateEvening = gmtDate(2024, 3, 10, 4, 30, 0);
    EXPECT_EQ(DateConversions::dateWithStartDateTime(lateEvening), gmtDate(2024, 3, 9, 5, 0, 0));
    // One day later across the change to summer time keeps the clock time (23:30 EDT = 03:30 GMT).
    EXPECT_EQ(DateConversions::dateByAddingNumberOfDays(lateEvening, 1), gmtDate(2024, 3, 11, 3, 30, 0));
    EXPECT_EQ(DateConversions::dateByAddingNumberOfDays(lateEvening, -2), gmtDate(2024, 3, 8, 4, 30, 0));
}
