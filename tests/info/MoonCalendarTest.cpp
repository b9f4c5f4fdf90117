// The moon calendar: day records against the core, the grid's window and cells, taps.
#include <gtest/gtest.h>

#include "tests/info/InfoTestSupport.h"

#include <cstdlib>

#include "core/astro/ApogeePerigee.h"
#include "core/astro/CachedCalendar.h"
#include "core/astro/DateEphemeris.h"
#include "core/astro/EkPhasesOfTheMoon.h"
#include "core/geo/Formatters.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "info/LocationArchive.h"
#include "info/MoonCalendarMonth.h"
#include "info/screen/LocationInfoQuboSettingsViewController.h"
#include "info/screen/MoonCalendarViewController.h"
#include "info/screen/MoonInfoViewController.h"
#include "core/geo/ColorConstants.h"
#include "platform/ui/NavigationController.h"
#include "ui/UIColor.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/TestWindow.h"

using namespace skyvela;
using namespace skyvela::test_support;

namespace {

// Gives local midnight on the first of a month, in the zone the shared cached calendar has at that
// moment, so a test sets its ZoneScope before calling this. The optional is dereferenced
// unchecked: year and month must form a real date.
platform::Date firstOf(int year, int month) {
    platform::DateComponents c;
    c.year = year;
    c.month = month;
    c.day = 1;
    c.hour = 0;
    return *CachedCalendar::cachedCalendar().dateFromComponents(c);
}

}  // namespace

TEST(MoonCalendarCell, Geometry) {
    // The ring is centred across the cell, (46 - 35) / 2 = 5.5, and the moon image takes 65 % of
    // the ring on phones, 35 * 0.65 = 22.75. The third argument is the height of the day number,
    // which is why the drawing test further down measures its text before asking for the geometry.
    const auto g = MoonInfiniteCalendarDayCell::geometryFor(46, 64, 14, false);
    EXPECT_DOUBLE_EQ(g.ringDiameter, 35);
    EXPECT_DOUBLE_EQ(g.imageSide, 22.75);
    EXPECT_DOUBLE_EQ(g.numberY, 41);
    EXPECT_DOUBLE_EQ(g.ringX, 5.5);
    EXPECT_DOUBLE_EQ(MoonInfiniteCalendarDayCell::geometryFor(100, 114, 18, true).imageSide, 81 * 0.78);  // tablets: 78 %

    auto cell = MoonInfiniteCalendarDayCell::create();
    MoonCalendarDay d;
    d.isSupermoon = true;
    cell->moonDayInfo = d;
    cell->today = true;
    EXPECT_EQ(cell->circleColor(), uiColor(ColorConstants::skyvelaYellow()));  // a supermoon today: yellow ring,
    EXPECT_EQ(cell->textColor(), uiColor(ColorConstants::skyvelaBlue()));      // blue number
}

TEST(MoonCalendarCell, QuarterMarkShowsTheLitSide) {
    // Waxing: the right half of a disc centred in the mark's square (round side to the right).
    // Waning: the left half of a disc centred on the square's right edge (round side to the left).
    for (bool waxing : {true, false}) {
        auto cell = MoonInfiniteCalendarDayCell::create();
        MoonCalendarDay d;
        // The phase number stays 1 in both passes and just isWaxing changes, so a difference in
        // the drawing can come from that flag alone.
        d.phase = 1;
        d.phaseIllumination = 0.5f;
        d.isWaxing = waxing;
        cell->moonDayInfo = d;
        cell->dayText = "17";
        platform::TestWindow w(platform::DeviceProfile::phonePortrait());
        auto host = platform::View::create(w.window().bounds());
        host->setBackgroundColor(platform::Color::blackColor());
        host->addSubview(cell);
        cell->setFrame({0, 0, 46, 64});
        w.show(host);
        w.runUntilIdle();
        // The probe points below hang on the real height of the number, so it is measured in the
        // same way instead of being written down as a constant.
        const double th = platform::measureText("17", platform::Font::systemFont(12)).height;
        const auto g = MoonInfiniteCalendarDayCell::geometryFor(46, 64, th, false);
        // The mark is a 7-point square whose right edge is the ring's right edge, here 5.5 + 35 =
        // 40.5; 3.5 is half of its height.
        const double right = g.ringX + g.ringDiameter, midY = g.numberY + (th - 7) / 2 + 1 + 3.5;
        // Both probes lie 2.8 above the middle, where a disc of radius 3.5 is about 2.1 wide to
        // either side of its centre. Waxing, the centre is at 37.0 and the lit strip runs from
        // 37.0 to 39.1: the probe at 37.3 is lit and the one at 39.7 is dark. Waning, the centre
        // is at 40.5 and the strip runs from 38.4 to 40.5, so the two swap. Moving a probe by a
        // point can make the test blind to the side.
        const bool nearEdge = w.colorAt({right - 0.8, midY - 2.8}).red() > 0.5;
        const bool nearCentre = w.colorAt({right - 3.2, midY - 2.8}).red() > 0.5;
        EXPECT_EQ(nearCentre, waxing);
        EXPECT_EQ(nearEdge, !waxing);
    }
}

TEST(MoonCalendarRecords, SydneyNovember2025AgainstTheCore) {
    ZoneScope zone("Australia/Sydney");
    const auto records = moonCalendarDaysForMonth(firstOf(2025, 11), place(-33.87, 151.21), CachedCalendar::cachedCalendar());
    ASSERT_EQ(records.size(), 30u);
    // The core's full moon of the month and its local day.
    std::vector<ephemeris::EkMoonPhaseWithDate> phases;
    ephemeris::EkPhasesOfTheMoon().CalculatePhasesForMonth(DateEphemeris::ekDateTimeForDate(firstOf(2025, 11)), phases);
    // Days count from 1, so 0 can stand for "no full moon found" and is caught by the assertion
    // after the loop.
    int fullDay = 0;
    for (const auto& p : phases) {
        const platform::Date d = DateEphemeris::dateWithEkDateTime(p.date_time_);
        // The month is checked again on the local date, because a phase close to a month's end can
        // belong to the neighbouring month by local time.
        if (p.moon_phase_type_ == ephemeris::MoonPhaseType::FullMoon && DateEphemeris::monthValue(d) == 11) fullDay = DateEphemeris::dayValue(d);
    }
    ASSERT_GT(fullDay, 0);
    // Records are stored by day, with the first at index 0. The full moon falls at 00:19 on 6
    // November in Sydney, so this reads index 5; counted by universal time it would still be the
    // 5th.
    const MoonCalendarDay& full = records[fullDay - 1];
    EXPECT_EQ(full.phase, 2);
    // Compared exactly: the day of the full moon has to hold 1 itself, not a fraction sampled at
    // some other hour of that day, which would fall just short.
    EXPECT_EQ(full.phaseIllumination, 1.0f);
    EXPECT_TRUE(full.isSupermoon);
    int principal = 0;
    // A phase of -1 marks a day without a principal phase; the comparison adds 1 for the other
    // days. Principal phases come about 7.4 days apart, hence at least four in 30 days.
    for (const auto& r : records) principal += r.phase != -1;
    EXPECT_GE(principal, 4);
    // The same day seen from Turin: the lit side mirrored.
    const auto north = moonCalendarDaysForMonth(firstOf(2025, 11), place(45.07, 7.69), CachedCalendar::cachedCalendar());
    // Index fullDay + 3 is the fourth day after the full moon. The moon wanes for both places
    // then, yet the flags differ: isWaxing tells which side looks lit from the place, not whether
    // the lit part grows.
    EXPECT_NE(records[fullDay + 3].isWaxing, north[fullDay + 3].isWaxing);
    // Nearly the same lit fraction (each place takes its own transit, hours apart).
    EXPECT_NEAR(records[fullDay + 3].phaseIllumination, north[fullDay + 3].phaseIllumination, 0.06);
}

TEST(MoonCalendarWeekdays, RotatedToTheFirstWeekday) {
    const std::vector<std::string> names{"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};
    // The first weekday is numbered from 1 for Sunday, so 1 leaves the names as they are and 2
    // moves one name from the front to the end.
    EXPECT_EQ(MoonInfiniteCalendarDaysOfWeekView::reorderedWeekdaySymbols(names, 1), names);
    EXPECT_EQ(MoonInfiniteCalendarDaysOfWeekView::reorderedWeekdaySymbols(names, 2),
              (std::vector<std::string>{"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"}));
}

namespace {
// The information screen on its calendar tab.
class MoonCalendarScreen : public InfoScreenTest {
protected:
    // Hides the base class's open, hence the qualified call inside. The tab is selected after the
    // screen is up, since the calendar is a child of that screen.
    Host open(platform::DeviceProfile profile = platform::DeviceProfile::phonePortrait()) {
        Host h = InfoScreenTest::open(MoonInfoViewController::create(), profile);
        h.selectTab(LocationInfoQuboViewController::kTagCalendar);
        return h;
    }
    static std::shared_ptr<MoonCalendarViewController> calendarOf(const Host& h) { return h.child<MoonCalendarViewController>(); }
};
}  // namespace

TEST_F(MoonCalendarScreen, WindowCellsAndSliding) {
    Host h = open();
    auto page = calendarOf(h);
    ASSERT_TRUE(page);
    MoonInfiniteCalendarView& cal = *page->infiniteCalendar();
    auto& grid = *cal.collectionView();
    ASSERT_EQ(cal.numberOfMonths(), 6);
    // This month is section 3, its header at the top of the grid (or today's row in view).
    const platform::Date today = cal.today();
    EXPECT_EQ(cal.sectionForDate(today), 3);
    const auto todayPath = cal.indexPathForDate(today);
    ASSERT_TRUE(todayPath);
    // A section begins with cells for the tail of the month before, and offsetForSection counts
    // them. With an offset of 2, the 10th is at row 2 + 10 - 1 = 11.
    EXPECT_EQ(todayPath->row, cal.offsetForSection(3) + DateEphemeris::dayValue(today) - 1);
    // Items are whole weeks.
    for (int s = 0; s < 6; ++s) {
        const int items = grid.dataSource()->collectionViewNumberOfItemsInSection(grid, s);
        EXPECT_EQ(items % 7, 0);
        // Leading and trailing cells pad the month to full weeks: 30 days behind an offset of 6
        // need 36 cells, which makes 6 weeks and 42 items.
        EXPECT_EQ(items, 7 * cal.numberOfWeeksForMonthOfDate(cal.dateForFirstDayInSection(s)));
        // Records exist for the real days of the month and not for the padding cells, so a row has
        // to be reduced by the offset before it can index them.
        EXPECT_EQ(cal.recordsForSection(s)->size(), DateEphemeris::numberOfDaysInMonth(cal.dateForFirstDayInSection(s)));
    }
    // The cell of today carries its record; a day of the neighbouring month is empty and not tappable.
    auto cell = std::dynamic_pointer_cast<MoonInfiniteCalendarDayCell>(cal.collectionViewCellForItemAtIndexPath(grid, *todayPath));
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->today);
    EXPECT_TRUE(cell->moonDayInfo);
    const int offset = cal.offsetForSection(3);
    // A month that begins on the first weekday has no leading cells, and item 0 would then be its
    // own first day. The check is left out in such months.
    if (offset > 0) {
        auto before = std::dynamic_pointer_cast<MoonInfiniteCalendarDayCell>(cal.collectionViewCellForItemAtIndexPath(grid, {3, 0}));
        EXPECT_TRUE(before->notThisMonth);
        EXPECT_FALSE(before->moonDayInfo);
    }

    // Pulled above its first month, the window slides three months back and the month in view stays put.
    const auto fromBefore = cal.fromDate();
    // A negative offset is what a pull beyond the top looks like. The window slides during layout,
    // so layout is forced here instead of waiting for the loop.
    grid.setContentOffset({0, -30});
    grid.setNeedsLayout();
    grid.layoutIfNeeded();
    const auto fromAfter = cal.fromDate();
    // Counting in months keeps the difference right across a year's end: from February 2025 back
    // to November 2024 is 12 + (2 - 11) = 3.
    EXPECT_EQ((fromBefore.year - fromAfter.year) * 12 + (fromBefore.month - fromAfter.month), 3);
    EXPECT_EQ(cal.numberOfMonths(), 6);
    // The offset must have grown by the height of the months put in front. Left at -30, the next
    // layout would slide the window again.
    EXPECT_GT(grid.contentOffset().y, 0);

    // While the page turns, pulling does not slide the window.
    cal.setViewIsRotating(true);
    // The same pull as before, so the rotation flag is what makes the difference.
    grid.setContentOffset({0, -30});
    grid.setNeedsLayout();
    grid.layoutIfNeeded();
    EXPECT_EQ(cal.fromDate(), fromAfter);
    cal.setViewIsRotating(false);

    // "Today" recentres the window on this month.
    page->goToday();
    EXPECT_EQ(cal.sectionForDate(today), 3);
}

TEST_F(MoonCalendarScreen, ATappedDayOpensTheMainPage) {
    Host h = open();
    auto page = calendarOf(h);
    ASSERT_TRUE(page);
    MoonInfiniteCalendarView& cal = *page->infiniteCalendar();
    auto& grid = *cal.collectionView();
    const auto path = *cal.indexPathForDate(cal.today());
    ASSERT_TRUE(grid.cellForItemAtIndexPath(path));
    // The delegate's two methods are called directly, in the order of a tap: first whether the day
    // may be selected, then the selection. No touch is sent through the window.
    EXPECT_TRUE(cal.collectionViewShouldSelectItemAtIndexPath(grid, path));
    cal.collectionViewDidSelectItemAtIndexPath(grid, path);
    h.w->settle();
    auto main = std::dynamic_pointer_cast<MoonInfoMainViewController>(h.screen->currentViewController());
    ASSERT_TRUE(main);
    // Compared by day, not by instant, because the time of day on the opened page is not part of
    // what the tap promises.
    EXPECT_TRUE(DateEphemeris::isDateSameDayAsDate(main->infoManager()->currentDate(), cal.today()));
}

TEST_F(MoonCalendarScreen, Renders) {
    struct Case { const char* name; platform::DeviceProfile profile; platform::UserInterfaceStyle style; };
    const Case cases[] = {
        {"phone_dark", platform::DeviceProfile::phonePortrait(), platform::UserInterfaceStyle::Dark},
        {"phone_light", platform::DeviceProfile::phonePortrait(), platform::UserInterfaceStyle::Light},
        {"tablet_landscape_dark", platform::DeviceProfile::tabletLandscape(), platform::UserInterfaceStyle::Dark},
        {"tablet_light", platform::DeviceProfile::tabletPortrait(), platform::UserInterfaceStyle::Light},
    };
    for (const Case& c : cases) {
        Host h = open(c.profile);
        // The style is set after the screen has opened, so views already built have to take up the
        // new colours.
        h.w->window().setOverrideUserInterfaceStyle(c.style);
        h.w->settle();
        ASSERT_TRUE(calendarOf(h));
        // Without the variable the test still builds and lays out the tab on the four profiles;
        // with it, files such as moon_calendar_phone_dark.png are written.
        if (const char* dir = std::getenv("SKYVELA_SCREENSHOT_DIR")) h.w->renderToPng(std::string(dir) + "/moon_calendar_" + c.name + ".png");
    }
}
