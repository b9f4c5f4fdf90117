// The moon page: its texts and its values against the core.
#include <gtest/gtest.h>

#include "tests/info/InfoTestSupport.h"

#include <cstdlib>

#include "core/astro/DateEphemeris.h"
#include "core/astro/EphemerisUtils.h"
#include "core/geo/DistanceUnitsManager.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "info/LocationArchive.h"
#include "info/screen/LocationInfoQuboSettingsViewController.h"
#include "info/screen/MoonInfoViewController.h"
#include "platform/ui/NavigationController.h"
#include "ui/MoonShadow.h"
#include "platform/ui/TestWindow.h"
#include "platform/foundation/Bundle.h"

using namespace skyvela;
using namespace skyvela::test_support;

namespace {

using MoonScreen = InfoKeysTest;

}  // namespace

TEST_F(MoonScreen, AgeText) {
    struct Case { double days; const char* text; };
    const Case cases[] = {
        {29.99, "29d 23h 46m"},
        {1.0 + (2.0 + 59.6 / 60.0) / 24.0, "1d 3h 0m"},   // 59.6 minutes carry into the hours
        {4.0 + (23.0 + 59.7 / 60.0) / 24.0, "5d 0h 0m"},  // and 24 hours into the days
        {0, "0d 0h 0m"},
    };
    // Minutes are rounded to the nearest, not cut off: 29.99 days leave 0.99 * 24 = 23.76 hours,
    // and 0.76 hours are 45.6 minutes, shown as 46.
    for (const Case& c : cases) EXPECT_EQ(MoonInfoMainViewController::ageString(c.days), c.text);
}

TEST_F(MoonScreen, ShadowRatioOnlyInADarkSkyWithALitMoon) {
    struct Case { double sun, ratio, lit; const char* text; };
    const Case cases[] = {
        {-17, 2.75, 0.5, "--"},     // the sky is not dark
        {-19, 2.7475, 0.5, "2.75x"},
        {-19, -1.2, 0.5, "--"},     // the moon below the horizon
        {-19, 2.75, 0.05, "--"},    // hardly lit
    };
    // The cases with dashes each break a single condition and keep the others good, so a failure
    // points at one rule. The ratio itself is rounded to two decimals, 2.7475 to 2.75.
    for (const Case& c : cases) EXPECT_EQ(MoonInfoMainViewController::shadowRatioText(c.sun, c.ratio, c.lit), c.text);
}

TEST_F(MoonScreen, RiseAndSetInTimeOrderAndDistanceUnits) {
    // A whole modified Julian day, to which the hours are added as fractions. The checks look at
    // the arrows and not at the times, so the zone in force does not matter.
    const double day = 60000;
    // The arguments are the rise and then the set. The moon rises here at 22 h and sets at 9 h, so
    // the set has to take the first slot.
    const auto setFirst = MoonInfoMainViewController::riseSetSlots(day + 22.0 / 24, day + 9.0 / 24);
    // Calling rfind with position 0 tests for a prefix: it can match at the very start and nowhere
    // else.
    EXPECT_EQ(setFirst.first.rfind("↓ ", 0), 0u);
    EXPECT_EQ(setFirst.second.rfind("↑ ", 0), 0u);
    // -2 is a marker for a missing event, not an instant. Sorted as a plain number it would come
    // before the rise; it has to go to the second slot, where mjdToString turns it into the text
    // shown.
    const auto noSet = MoonInfoMainViewController::riseSetSlots(day + 22.0 / 24, -2);
    EXPECT_EQ(noSet.first.rfind("↑ ", 0), 0u);
    EXPECT_EQ(noSet.second, "↓ " + EphemerisUtils::mjdToString(-2));

    auto& units = DistanceUnitsManager::sharedInstance();
    // The units belong to a shared object, so the earlier choice is kept and put back below;
    // otherwise later tests would format their distances in miles.
    const int before = units.currentUnits();
    units.setCurrentUnits(0);
    EXPECT_EQ(MoonInfoManager::formatDistance(384400), "384,400 " + platform::localizedString("unit_abbr_km", "Common"));
    units.setCurrentUnits(1);
    // 384,400 / 1.609344 is 238,855.09, shown without decimals and with grouped thousands.
    EXPECT_EQ(MoonInfoManager::formatDistance(384400), "238,855 " + platform::localizedString("unit_abbr_mi", "Common"));
    units.setCurrentUnits(before);
}

TEST_F(MoonScreen, SydneySupermoonNightAgreesWithTheCore) {
    MoonShadow::installMoonPhaseImageProvider();  // the strip draws the moon as the application does
    // Zone and place are stored before a screen is created in the loop, so that the page starts
    // out with Sydney.
    skyvelaUserDefaults().setObject(platform::PlistValue(std::string("Australia/Sydney")), kBodyInfoTimezoneKey);
    platform::Location sydney;
    sydney.coordinate = {-33.87, 151.21};
    sydney.verticalAccuracy = -1;
    skyvelaUserDefaults().setObject(platform::PlistValue(LocationArchive::archivedDataWithLocation(sydney)), kBodyInfoLocationKey);
    struct Case { const char* name; platform::DeviceProfile profile; platform::UserInterfaceStyle style; };
    const Case cases[] = {
        {"phone_dark", platform::DeviceProfile::phonePortrait(), platform::UserInterfaceStyle::Dark},
        {"phone_light", platform::DeviceProfile::phonePortrait(), platform::UserInterfaceStyle::Light},
        {"tablet_landscape_light", platform::DeviceProfile::tabletLandscape(), platform::UserInterfaceStyle::Light},
        {"tablet_dark", platform::DeviceProfile::tabletPortrait(), platform::UserInterfaceStyle::Dark},
    };
    for (const Case& c : cases) {
        // Adds the case's name to failure messages; the same expectations run for four devices and
        // would otherwise look alike.
        SCOPED_TRACE(c.name);
        auto screen = MoonInfoViewController::create();
        auto nav = platform::NavigationController::create(screen);
        platform::TestWindow w(c.profile);
        w.window().setOverrideUserInterfaceStyle(c.style);
        w.show(nav);
        // The page is taken from the screen after the window has settled, since the screen's
        // children are set up while it is being shown.
        w.settle();
        auto page = std::dynamic_pointer_cast<MoonInfoMainViewController>(screen->currentViewController());
        ASSERT_TRUE(page);
        const double t = localMjd("Australia/Sydney", 2025, 11, 6, 1, 0);  // full moon 00:19 local
        page->setMjd(t);
        w.settle();
        const MoonInfoManager& m = *page->moonManager();
        EXPECT_TRUE(m.isSupermoon());
        // Bodies of the test's own, so the expected values do not come from objects the page has
        // used for its searches.
        ephemeris::EkSun sun(ephemeris::EkPosition(-33.87, 151.21, 0, 0));
        ephemeris::EkMoon moon(ephemeris::EkPosition(-33.87, 151.21, 0, 0));
        // This call also moves sun and moon to the instant t, and the checks below read the moon's
        // distance, shadow ratio and semidiameter from it. It must therefore run before them, and
        // with the page's own deltaT, or the doubles would not agree.
        const MoonPhaseResult expected = EphemerisUtils::moonPhaseDataForMjd(t, m.deltaT(), sun, moon, m.currentDate());
        EXPECT_FLOAT_EQ(m.moonPhaseResult().phaseIllumination(), expected.phaseIllumination());
        EXPECT_DOUBLE_EQ(m.moonPosition().distance, moon.horizontal_.distance_);
        EXPECT_DOUBLE_EQ(m.shadowRatio(), moon.ShadowRatio());  // the shown instant, not the day's searches
        EXPECT_DOUBLE_EQ(m.semiDiameter(), moon.semidiameter_);
        for (int row = 0; row < MoonInfoMainViewController::kMoonRows; ++row) {
            SCOPED_TRACE(row);
            // Under the phase strip on a landscape tablet the last rows are scrolled to.
            page->moonInfoView()->tableView()->scrollToRowAtIndexPath({0, row}, platform::TableViewScrollPosition::None, false);
            w.settle();
            // The second half of the pair is the value of the row. Finding it in the window shows
            // that the table displays what the page computed, not just that the page holds it.
            EXPECT_TRUE(w.findViewWithText(page->moonRowTexts(row).second));
        }
        // The top bar tells the moon's rise and set of the day, in time order.
        const auto [first, second] = MoonInfoMainViewController::riseSetSlots(m.mjdMoonRise(), m.mjdMoonSet());
        const auto& riseSet = page->moonInfoView()->moonTopView()->riseSetLabel();
        EXPECT_EQ(riseSet->text(), first + "    " + second);
        EXPECT_TRUE(w.isVisible(*riseSet));
        if (const char* dir = std::getenv("SKYVELA_SCREENSHOT_DIR")) w.renderToPng(std::string(dir) + "/moon_" + c.name + ".png");
    }
}

TEST_F(MoonScreen, PhaseStripListsTheComingPrincipalPhasesAndJumpsToOne) {
    MoonShadow::installMoonPhaseImageProvider();
    skyvelaUserDefaults().setObject(platform::PlistValue(std::string("Australia/Sydney")), kBodyInfoTimezoneKey);
    platform::Location sydney;
    sydney.coordinate = {-33.87, 151.21};
    sydney.verticalAccuracy = -1;
    skyvelaUserDefaults().setObject(platform::PlistValue(LocationArchive::archivedDataWithLocation(sydney)), kBodyInfoLocationKey);
    auto screen = MoonInfoViewController::create();
    auto nav = platform::NavigationController::create(screen);
    platform::TestWindow w(platform::DeviceProfile::phonePortrait());
    w.show(nav);
    w.settle();
    auto page = std::dynamic_pointer_cast<MoonInfoMainViewController>(screen->currentViewController());
    ASSERT_TRUE(page);
    page->setMjd(localMjd("Australia/Sydney", 2025, 11, 6, 1, 0));
    w.settle();

    // From the start of 6 November (Sydney): the supermoon of 5 November 13:19 UT (00:19 local)
    // opens the list, then two lunations of principal phases in order.
    const auto phases = page->moonInfoView()->moonPhasesView()->internalView()->phases();
    ASSERT_EQ(phases.size(), 8u);
    // Phases are numbered through the lunation: 0 new moon, 1 first quarter, 2 full moon, 3 last
    // quarter. Eight entries starting from a full moon therefore wrap past 3 twice.
    const int order[8] = {2, 3, 0, 1, 2, 3, 0, 1};
    for (std::size_t i = 0; i < phases.size(); ++i) {
        EXPECT_EQ(phases[i].phase, order[i]) << i;
        // The first entry has nothing before it. The comparison is strict, so a phase listed twice
        // would fail as well.
        if (i) { EXPECT_GT(phases[i].date, phases[i - 1].date); }
        // An entry is 15 points of margin, a 50-point symbol and 15 more, 80 together; the third
        // symbol starts at 15 + 160 = 175.
        EXPECT_EQ(phases[i].frame, (platform::Rect{15.0 + 80.0 * static_cast<double>(i), 18, 50, 50})) << i;
    }
    // Turns a day, hour and minute of November 2025 in universal time into a modified Julian day.
    // The inner lambda is called on the spot to fill the components, and the calendar gets an
    // explicit UTC zone because the page is set to Sydney.
    const auto utc = [](int d, int h, int mi) { return DateEphemeris::modifiedJulianDay(*platform::Calendar(*platform::TimeZone::timeZoneWithName("UTC"), platform::Locale::currentLocale()).dateFromComponents([&] {
        platform::DateComponents c;
        c.year = 2025; c.month = 11; c.day = d; c.hour = h; c.minute = mi;
        return c;
    }())); };
    // The reference times are whole minutes. The tolerance is ten minutes, written as a fraction
    // of the 1440 minutes in a day.
    EXPECT_NEAR(DateEphemeris::modifiedJulianDay(phases[0].date), utc(5, 13, 19), 10.0 / 1440);
    EXPECT_TRUE(phases[0].isSupermoon);
    EXPECT_NEAR(DateEphemeris::modifiedJulianDay(phases[2].date), utc(20, 6, 47), 10.0 / 1440);
    EXPECT_FALSE(phases[2].isSupermoon);  // only full moons are

    // The row is 80 points per entry and scrolls inside its 123-point block.
    const auto& strip = *page->moonInfoView()->moonPhasesView();
    EXPECT_EQ(strip.frame().size.height, 123);
    // Eight entries of 80 points; the scroll view's content has to be just as wide, or the last
    // phases could not be reached.
    EXPECT_EQ(strip.internalView()->frame().size.width, 640);
    EXPECT_EQ(strip.scrollView()->contentSize().width, 640);

    // A tap on the new moon moves the page to it; a tap between two symbols does nothing.
    const double before = page->moonManager()->currentMjdDate();
    // x is 160. The second symbol ends at 15 + 80 + 50 = 145 and the third starts at 175, so the
    // tap lands in the middle of the gap.
    strip.internalView()->tapAtPoint({15 + 80 + 65, 40});
    w.settle();
    // Compared exactly, because a tap that misses must not set the date again, not even to nearly
    // the same value.
    EXPECT_EQ(page->moonManager()->currentMjdDate(), before);
    // x is 200, the centre of the third symbol, which spans 175 to 225; y = 40 lies within its 18
    // to 68.
    strip.internalView()->tapAtPoint({15 + 160 + 25, 40});
    w.settle();
    // A minute of slack is left for the way from the phase's date to the page's modified Julian
    // day.
    EXPECT_NEAR(page->moonManager()->currentMjdDate(), DateEphemeris::modifiedJulianDay(phases[2].date), 1.0 / 1440);
    if (const char* dir = std::getenv("SKYVELA_SCREENSHOT_DIR")) {
        // Brings the strip 300 points below the top edge so that it is in the picture; the checks
        // are over by then.
        page->moonInfoView()->scrollView()->setContentOffset({0, strip.frame().origin.y - 300});
        w.renderToPng(std::string(dir) + "/moon_phases_phone.png");
    }
}
