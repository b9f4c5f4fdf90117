// The sun page: its values agree with the core for the place and instant shown.
#include <gtest/gtest.h>

#include "tests/info/InfoTestSupport.h"

#include <cstdlib>

#include "core/astro/CachedCalendar.h"
#include "core/astro/DateEphemeris.h"
#include "core/astro/EphemerisUtils.h"
#include "core/astro/SearchEvent.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "info/LocationArchive.h"
#include "info/screen/LocationInfoQuboSettingsViewController.h"
#include "info/screen/SunInfoViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"
#include "platform/foundation/Bundle.h"
#include "platform/services/CalendarService.h"
#include "tests/support/MailAndCalendarReaders.h"
#include "ui/CustomAddToCalendarCoordinate.h"
#include <map>

using namespace skyvela;
using namespace skyvela::test_support;

namespace {

using SunScreen = InfoKeysTest;

}  // namespace

// The helper must round to whole minutes and carry. 2.999 h is 2 h 59.94 min, which rounds to 60
// minutes and has to come out as "3h 0m", not "2h 60m". The sign is dropped, so -0.5 gives "0h
// 30m", and 24 stays 24 instead of wrapping to 0.
TEST_F(SunScreen, HoursAndMinutesText) {
    struct Case { double hours; const char* text; };
    for (const Case& c : {Case{2.999, "3h 0m"}, Case{1.5, "1h 30m"}, Case{-0.5, "0h 30m"}, Case{24, "24h 0m"}, Case{0, "0h 0m"}}) {
        EXPECT_EQ(SunInfoMainViewController::minutesAndHoursStringFromHoursDiff(c.hours), c.text);
    }
}

// Instants are in days and the result is in hours: (10.25 - 10.0) · 24 = 6. The type says which
// event comes next, 1 for the rise and 2 for the set; 0 goes with -1 hours when there is none.
// Negative event values are sentinels, not times: with -2 the other event still counts, but a rise
// of -3 gives no result even though the set at 10.5 lies ahead.
TEST_F(SunScreen, TimeToNextRiseOrSet) {
    struct Case { double now, rise, set; int type; double hours; };
    const Case cases[] = {
        {10.0, 10.25, 10.75, 1, 6},    // before the rise
        {10.5, 10.25, 10.75, 2, 6},    // between rise and set
        {10.8, 10.25, 10.75, 0, -1},   // after both
        {10.0, -2, 10.5, 2, 12},       // no rise: the set
        {10.0, 10.5, -2, 1, 12},       // no set: the rise
        {10.0, -3, 10.5, 0, -1},       // circumpolar
        {10.0, -2, -2, 0, -1},
        {10.3, 10.75, 10.25, 1, 10.8}, // set before rise, after the set: the rise
    };
    for (const Case& c : cases) {
        // Starts at a value that no case expects, so a call that leaves the out parameter
        // unwritten fails the type check below.
        int type = -1;
        EXPECT_NEAR(BodyInfoManager::timeToRiseSetForMjd(c.now, c.rise, c.set, &type), c.hours, 1e-9);
        EXPECT_EQ(type, c.type);
    }
}

// Runs the real page in a window, then repeats the calculation on a separate core object and
// compares manager, row texts and visible labels with it.
TEST_F(SunScreen, TurinAtSolsticeNoonAgreesWithTheCore) {
    // The working zone matches the one given to localMjd below, so the page and the test mean the
    // same local day.
    applyWorkingTimeZone(*platform::TimeZone::timeZoneWithName("Europe/Rome"));
    storePlace(45.07, 7.69);
    auto screen = SunInfoViewController::create();
    auto nav = platform::NavigationController::create(screen);
    platform::TestWindow w(platform::DeviceProfile::phonePortrait());
    w.show(nav);
    w.settle();
    auto page = std::dynamic_pointer_cast<SunInfoMainViewController>(screen->currentViewController());
    ASSERT_TRUE(page);
    const double t = localMjd("Europe/Rome", 2024, 6, 21, 12, 0);
    page->setMjd(t);
    w.runUntilIdle();
    const SunInfoManager& m = *page->sunManager();

    // The core's answers for the same day.
    ephemeris::EkSun sun(ephemeris::EkPosition(45.07, 7.69, 0, 0));
    double rise = 0, set = 0;
    // The search takes the manager's own day start and delta T, so both sides start from equal
    // inputs and can be compared to within floating-point rounding instead of a loose tolerance.
    sun.FindEvents(ephemeris::kRiseSet, m.mjdStart(), m.deltaT(), &rise, &set);
    EXPECT_DOUBLE_EQ(m.mjdSunRise(), rise);
    EXPECT_DOUBLE_EQ(m.mjdSunSet(), set);
    // Has to run before the comparisons below: the elevation, semidiameter and shadow ratio are
    // read back from the sun object, which this call sets for instant t.
    sun.CalculateEclipticEquatorialAndHorizontalPositions(t, m.deltaT(), true);
    EXPECT_DOUBLE_EQ(m.sunPosition().elevation, sun.horizontal_.elevation_);
    EXPECT_DOUBLE_EQ(m.shadowRatio(), sun.ShadowRatio());
    EXPECT_DOUBLE_EQ(m.semiDiameter(), sun.semidiameter_);
    // 145 samples make 144 steps with both ends of the day included, which is 10 minutes a step on
    // a 24-hour day.
    EXPECT_EQ(m.elevations().size(), 145u);

    // At noon the rise is past and the set still ahead, so row 0 must count down to the set; the
    // factor 24 turns days into hours.
    EXPECT_EQ(page->rowTexts(0).second, SunInfoMainViewController::minutesAndHoursStringFromHoursDiff((set - t) * 24));
    EXPECT_EQ(page->rowTexts(7).second, EphemerisUtils::mjdToString(sun.FindTransit(m.mjdStart(), m.deltaT())));
    for (int row = 0; row < SunInfoMainViewController::kRows; ++row) {
        SCOPED_TRACE(row);
        // Checks that the text the page computes for a row is also on display in the window.
        EXPECT_TRUE(w.findViewWithText(page->rowTexts(row).second));
    }
    EXPECT_TRUE(w.findViewWithText("↑ " + EphemerisUtils::mjdToString(rise) + "    ↓ " + EphemerisUtils::mjdToString(set)));
}

// At 69.65° north the June sun (declination about 23.4°) is still about 3° up at its lowest, and
// the December sun stays about 3° below the horizon at its highest. The manager then holds a
// sentinel in place of the rise: -3 for the day without a set, -4 for the day without a rise.
TEST_F(SunScreen, PolarDayAndNightAtTromso) {
    applyWorkingTimeZone(*platform::TimeZone::timeZoneWithName("Europe/Oslo"));
    storePlace(69.65, 18.96);
    struct Case { int month; double riseSentinel; const char* hours; bool transitShown; };
    for (const Case& c : {Case{6, -3, "24h 0m", true}, Case{12, -4, "0h 0m", false}}) {
        SCOPED_TRACE(c.month);
        auto screen = SunInfoViewController::create();
        auto nav = platform::NavigationController::create(screen);
        platform::TestWindow w(platform::DeviceProfile::phonePortrait());
        w.show(nav);
        w.settle();
        auto page = std::dynamic_pointer_cast<SunInfoMainViewController>(screen->currentViewController());
        ASSERT_TRUE(page);
        page->setMjd(localMjd("Europe/Oslo", 2024, c.month, 21, 12, 0));
        EXPECT_EQ(page->sunManager()->mjdSunRise(), c.riseSentinel);
        EXPECT_EQ(page->rowTexts(1).second, c.hours);
        // Both sides are booleans: the transit row must hold a time in June and the "--"
        // placeholder in December.
        EXPECT_EQ(page->rowTexts(7).second != "--", c.transitShown);
        SunInfoTopView* top = page->sunInfoView()->sunTopView();
        const std::string light = top->lightType();
        // Given a sentinel, mjdToString returns the words for the state instead of a clock time,
        // so the test need not spell them out.
        const std::string state = EphemerisUtils::mjdToString(c.riseSentinel);
        // rfind with position 0 can only match at the very start, which makes this a prefix test.
        EXPECT_EQ(light.rfind(state + " - ", 0), 0u) << light;
        // The state reaches the user once, in the light line; the rise-and-set line steps aside.
        const auto showing = w.findViews([&](platform::View& v) {
            auto* label = dynamic_cast<platform::Label*>(&v);
            return label && v.isDescendantOf(top) && w.isVisible(v) && label->text().find(state) != std::string::npos;
        });
        EXPECT_EQ(showing.size(), 1u);
    }
}

TEST_F(SunScreen, TimeToRiseFollowsADayChangeWhileBrowsing) {
    // After stepping to another day with the clock stopped, row 0 counts from the shown instant
    // to that day's events, not the previous day's.
    applyWorkingTimeZone(*platform::TimeZone::timeZoneWithName("Europe/Rome"));
    storePlace(45.07, 7.69);
    auto data = LocationInfoQuboData::create();
    auto m = SunInfoManager::create(data);
    // Fills the manager with the events of 1 March first, so that the jump has old values to
    // replace.
    data->setCurrentMjd(localMjd("Europe/Rome", 2024, 3, 1, 3, 0));
    m->calculateDayData();
    // If the March events survived this jump, both would lie before the June instant, and the
    // result would be type 0 with -1 hours.
    m->jumpToMjdDate(localMjd("Europe/Rome", 2024, 6, 1, 3, 0));
    int type = 0;
    // Computed from the manager's own instant and events, so this checks that the stored type and
    // hours agree with them, not that the events themselves are right.
    const double expected = BodyInfoManager::timeToRiseSetForMjd(m->currentMjdDate(), m->mjdSunRise(), m->mjdSunSet(), &type);
    EXPECT_EQ(m->timeType(), type);
    EXPECT_DOUBLE_EQ(m->timeToRiseSet(), expected);
}

TEST_F(SunScreen, Renders) {
    // The zone is only stored under its key here, not applied by the test, so the screen has to
    // pick it up itself; the check on the default zone in the loop relies on that.
    skyvelaUserDefaults().setObject(platform::PlistValue(std::string("Europe/Rome")), kBodyInfoTimezoneKey);
    storePlace(45.07, 7.69);
    struct Case { const char* name; platform::DeviceProfile profile; platform::UserInterfaceStyle style; };
    const Case cases[] = {
        {"phone_light", platform::DeviceProfile::phonePortrait(), platform::UserInterfaceStyle::Light},
        {"phone_dark", platform::DeviceProfile::phonePortrait(), platform::UserInterfaceStyle::Dark},
        {"tablet_landscape_dark", platform::DeviceProfile::tabletLandscape(), platform::UserInterfaceStyle::Dark},
        {"tablet_light", platform::DeviceProfile::tabletPortrait(), platform::UserInterfaceStyle::Light},
    };
    for (const Case& c : cases) {
        auto screen = SunInfoViewController::create();
        auto nav = platform::NavigationController::create(screen);
        platform::TestWindow w(c.profile);
        // Set before the window shows anything, so the screen is built in the wanted style from
        // the start.
        w.window().setOverrideUserInterfaceStyle(c.style);
        w.show(nav);
        w.settle();
        auto page = std::dynamic_pointer_cast<SunInfoMainViewController>(screen->currentViewController());
        ASSERT_TRUE(page);
        page->setMjd(localMjd("Europe/Rome", 2024, 6, 21, 12, 0));
        w.settle();
        EXPECT_TRUE(w.findViewWithText(page->rowTexts(5).second));
        EXPECT_EQ(platform::TimeZone::defaultTimeZone().name(), "Europe/Rome");  // the stored zone, screen after screen
        // Pictures are written only when the variable is set; the checks above run either way.
        if (const char* dir = std::getenv("SKYVELA_SCREENSHOT_DIR")) w.renderToPng(std::string(dir) + "/sun_" + c.name + ".png");
    }
}

namespace {
// Takes the place of the shared calendar service and keeps the event as iCalendar text for the
// test to read. It returns a file name although it writes no file, and a second event would
// overwrite the first.
class CapturingCalendar : public platform::CalendarService {
public:
    std::optional<std::string> openEvent(const platform::CalendarEvent& event, platform::Error*) override {
        ics = platform::icsFromEvent(event, platform::Date::now());
        return std::string("captured.ics");
    }
    std::string ics;
};
}  // namespace

TEST_F(SunScreen, AddToCalendarWritesThePagesTitleAndInstant) {
    skyvelaUserDefaults().setObject(platform::PlistValue(std::string("Asia/Tokyo")), kBodyInfoTimezoneKey);
    storePlace(35.68, 139.69);
    // The test keeps its own reference, so the captured text can still be read after the shared
    // service is reset.
    auto calendar = std::make_shared<CapturingCalendar>();
    platform::CalendarService::setShared(calendar);
    auto screen = SunInfoViewController::create();
    auto nav = platform::NavigationController::create(screen);
    platform::TestWindow w(platform::DeviceProfile::phonePortrait());
    w.show(nav);
    w.settle();
    auto page = std::dynamic_pointer_cast<SunInfoMainViewController>(screen->currentViewController());
    ASSERT_TRUE(page);
    // 18:02 in Tokyo (UTC+9, no daylight saving) is 09:02 UTC, so an event written in local time
    // would fail the DTSTART check.
    page->setMjd(localMjd("Asia/Tokyo", 2025, 3, 20, 18, 2));
    w.settle();
    ASSERT_TRUE(w.tapText(platform::localizedString("body_info_action", "Ephemeris")));
    w.settle();
    auto sheet = screen->activityController();
    ASSERT_TRUE(sheet);
    std::shared_ptr<platform::Activity> entry;
    // The entry is recognised by its class, not its position or title, so reordering the sheet
    // does not break the test.
    for (const auto& a : sheet->availableActivities())
        if (std::dynamic_pointer_cast<CustomAddToCalendarCoordinate>(a)) entry = a;
    ASSERT_TRUE(entry);
    sheet->chooseActivity(entry);
    w.settle();
    // The shared service is global state; resetting it keeps later tests from sending their events
    // to this object.
    platform::CalendarService::setShared(nullptr);

    // Collects all values for each property name in file order, so comparing with a one-element
    // vector also proves that the property occurs just once.
    std::map<std::string, std::vector<std::string>> ics;
    for (auto& [name, value] : testsupport::parseIcs(calendar->ics)) ics[name].push_back(value);
    EXPECT_EQ(ics["SUMMARY"], std::vector<std::string>{page->titleForCalendarEvent()});
    const platform::Date shown = screen->quboData()->currentDate();
    EXPECT_EQ(ics["DTSTART"], std::vector<std::string>{platform::icsUtcDateTime(shown)});
    EXPECT_EQ(ics["DTEND"], std::vector<std::string>{platform::icsUtcDateTime(shown.dateByAddingTimeInterval(3600))});
    // Two alarms in iCalendar duration form, one day and one hour before the start; the T
    // introduces the time part.
    EXPECT_EQ(ics["TRIGGER"], (std::vector<std::string>{"-P1D", "-PT1H"}));
    // The share item does not stay selected: the information tab shows again.
    EXPECT_EQ(screen->tabBar()->activeItem()->tag(), LocationInfoQuboViewController::kTagInfo);
}

// A local day is not always 24 hours, but the sample count stays fixed and the spacing stretches
// instead: 23 h / 144 is about 9.58 minutes, 25 h / 144 about 10.42.
TEST_F(SunScreen, DaylightSavingDaysKeep145SamplesEndingAtMidnight) {
    applyWorkingTimeZone(*platform::TimeZone::timeZoneWithName("Europe/Berlin"));
    auto data = LocationInfoQuboData::create();
    platform::Location berlin;
    berlin.coordinate = {52.52, 13.40};
    berlin.verticalAccuracy = -1;
    data->setLocation(berlin);
    struct Case { int month, day; double hours; };
    // In 2024 Berlin's clocks go forward on 31 March and back on 27 October; 21 June is the
    // ordinary day for comparison.
    for (const Case& c : {Case{3, 31, 23}, Case{10, 27, 25}, Case{6, 21, 24}}) {
        SCOPED_TRACE(c.month);
        // Noon is clear of the night-time clock change, so the local time exists exactly once on
        // each of these days.
        data->setCurrentMjd(localMjd("Europe/Berlin", 2024, c.month, c.day, 12, 0));
        auto m = SunInfoManager::create(data);
        m->calculateDayData();
        EXPECT_NEAR((m->mjdEnd() - m->mjdStart()) * 24, c.hours, 1e-6);
        ASSERT_EQ(m->elevations().size(), 145u);
        // The last sample must fall on the end of the day itself, whatever the day's length.
        EXPECT_NEAR(m->elevations().back().mjd, m->mjdEnd(), 1e-9);
        EXPECT_NEAR(m->elevations()[1].mjd - m->elevations()[0].mjd, c.hours / 24 / 144, 1e-9);
    }
}
