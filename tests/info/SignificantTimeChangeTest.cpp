// The notification of midnight, clock jumps and system zone changes, on the virtual clock.
#include <gtest/gtest.h>

#include "core/geo/Formatters.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/SignificantTimeChangeMonitor.h"

using namespace platform;

TEST(SignificantTimeChange, MidnightJumpsAndZoneChanges) {
    skyvela::Formatters::sharedInstance().setTimeZone(*TimeZone::timeZoneWithName("Europe/Rome"));
    const Calendar rome(*TimeZone::timeZoneWithName("Europe/Rome"), Locale::currentLocale());
    DateComponents c;
    c.year = 2024; c.month = 6; c.day = 21; c.hour = 23; c.minute = 58;
    const Date start = *rome.dateFromComponents(c);
    auto& loop = RunLoop::main();
    // The main loop is shared and may have run before, so the test's time counts from here.
    const double loopStart = loop.now();
    double jump = 0;
    std::string systemZone = "Europe/Rome";
    // Both closures read the locals by reference: changing jump or systemZone below is seen at the
    // monitor's next look. The monitor must be stopped before these locals go.
    auto monitor = SignificantTimeChangeMonitor::create(
        [&] { return Date(start.timeIntervalSinceReferenceDate() + (loop.now() - loopStart) + jump); },
        [&] { return systemZone; });
    int heard = 0;
    // Its address alone identifies the observer; the value is not used.
    const int token = 0;
    NotificationCenter::defaultCenter().addObserver(&token, Application::kSignificantTimeChangeNotification,
                                                    [&](const Notification&) { ++heard; });
    monitor->start();

    loop.runFor(60);      // 23:59: nothing yet
    EXPECT_EQ(heard, 0);
    // 60 + 61 seconds after 23:58:00 it is 00:00:01.
    loop.runFor(61);      // past midnight
    EXPECT_EQ(heard, 1);
    loop.runFor(600);     // an ordinary ten minutes
    EXPECT_EQ(heard, 1);

    jump = 3600;          // the clock is set an hour forward
    loop.runFor(60);
    // The clock goes from about 00:10 to 01:11 on the same day, so this count comes from the jump
    // and not from a new date.
    EXPECT_EQ(heard, 2);

    systemZone = "Asia/Tokyo";
    loop.runFor(60);
    EXPECT_EQ(heard, 3);

    // The shared zone and the observer are undone too, for the tests that follow.
    monitor->stop();
    NotificationCenter::defaultCenter().removeObserver(&token);
    skyvela::Formatters::sharedInstance().setTimeZone(TimeZone::systemTimeZone());
}
