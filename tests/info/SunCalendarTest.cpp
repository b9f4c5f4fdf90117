// The sun calendar: its months agree with the core, sort and hand over days as they should, and
// its neighbour months arrive from the worker without the main loop waiting.
#include <gtest/gtest.h>

#include "tests/info/InfoTestSupport.h"

#include <cstdlib>
#include <future>

#include "core/astro/CachedCalendar.h"
#include "core/astro/DateEphemeris.h"
#include "core/astro/EkSun.h"
#include "core/astro/EphemerisUtils.h"
#include "core/astro/SearchEvent.h"
#include "core/geo/Formatters.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "info/InfoTableLoader.h"
#include "info/LocationArchive.h"
#include "info/SunCalendarMonth.h"
#include "info/screen/LocationInfoQuboSettingsViewController.h"
#include "info/screen/SunCalendarViewController.h"
#include "info/screen/SunInfoViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/TextLayout.h"
#include "platform/sensors/LocationSource.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"

using namespace skyvela;
using namespace skyvela::test_support;

namespace {

// The constructor just notes the month, place and azimuth settings; the days appear with
// recalculateMonthDays, which runs here on the calling thread. Day limits follow the zone in
// force, so the ZoneScope comes first.
SunCalendarMonth computed(int month, int year, double lat, double lng) {
    SunCalendarMonth m(month, year, place(lat, lng), AzimuthManager());
    m.recalculateMonthDays();
    return m;
}

}  // namespace

TEST(SunCalendarMonthModel, DaysAgreeWithTheCore) {
    ZoneScope zone("Europe/Rome");
    const SunCalendarMonth m = computed(6, 2024, 45.07, 7.69);
    ASSERT_EQ(m.monthDays().size(), 30u);
    // Rows stand in day order until they are sorted, so index 20 is the 21st.
    const SunCalendarDay& d = m.monthDays()[20];  // 21 June
    EXPECT_EQ(d.day, 21);
    const ephemeris::EkDateTime start = DateEphemeris::ekDateTimeForDate(m.firstDayOfMonth());
    ephemeris::EkSun sun(ephemeris::EkPosition(45.07, 7.69, 0, 0));
    double rise = 0, set = 0;
    // The values are compared almost to the last bit, so the core gets the inputs of the month's
    // calculation: local midnight of the first plus 20 whole days, and the DeltaT of the first
    // day. Adding whole days works because the clocks do not change in Rome in June.
    sun.FindEvents(ephemeris::kRiseSet, start.ModifiedJulianDay() + 20, start.DeltaT(), &rise, &set);
    EXPECT_DOUBLE_EQ(d.mjdRise, rise);
    EXPECT_DOUBLE_EQ(d.mjdSet, set);
    // The sun has to be placed at the sunrise before its azimuth is read; horizontal_ holds the
    // position of whichever instant was calculated last.
    sun.CalculateEclipticEquatorialAndHorizontalPositions(rise, start.DeltaT(), true);
    EXPECT_DOUBLE_EQ(d.riseAzimuth, sun.horizontal_.azimuth_);
    // The row's time of day is the local one of the sunrise; the day it hands over is the sunrise's.
    EXPECT_NEAR(d.timeRise, DateEphemeris::timeAsFractionOfDay(DateEphemeris::dateFromModifiedJulianDay(rise, true)), 1.0 / 86400);
    // The day is compared in local time, as a sunrise's universal date can differ from the local
    // one in other zones.
    EXPECT_TRUE(DateEphemeris::isDateSameDayAsDate(d.date, DateEphemeris::dateFromModifiedJulianDay(rise)));
    // The space before AM is the narrow no-break space U+202F, which an ordinary space does not
    // match. 5:43 is Rome's summer time.
    EXPECT_EQ(EphemerisUtils::mjdToString(d.mjdRise), "5:43\u202fAM");
}

TEST(SunCalendarMonthModel, MonthsAndYearEnds) {
    ZoneScope zone("Europe/Rome");
    struct Case { int month, year, days; int nextMonth, nextYear, previousMonth, previousYear; };
    // February is taken in a leap year and in a common one, and December and January check that
    // the year moves along with the month.
    const Case cases[] = {
        {2, 2024, 29, 3, 2024, 1, 2024},
        {2, 2025, 28, 3, 2025, 1, 2025},
        {12, 2024, 31, 1, 2025, 11, 2024},
        {1, 2025, 31, 2, 2025, 12, 2024},
    };
    for (const Case& c : cases) {
        const SunCalendarMonth m = computed(c.month, c.year, 45.07, 7.69);
        EXPECT_EQ(m.monthDays().size(), static_cast<size_t>(c.days));
        EXPECT_EQ(m.nextMonth().month(), c.nextMonth);
        EXPECT_EQ(m.nextMonth().year(), c.nextYear);
        EXPECT_EQ(m.previousMonth().month(), c.previousMonth);
        EXPECT_EQ(m.previousMonth().year(), c.previousYear);
    }
    // Not calculated on purpose: the titles depend on the month and year alone, so the page header
    // can show them while the days are still being worked out.
    const SunCalendarMonth m(3, 2025, place(45, 7), AzimuthManager());
    EXPECT_EQ(m.stringShortValue(), "03/25");
    EXPECT_EQ(m.stringValue(), "March 2025");
    // Without a place the calculation has to end with no rows instead of failing.
    SunCalendarMonth none(3, 2025, std::nullopt, AzimuthManager());
    none.recalculateMonthDays();
    EXPECT_TRUE(none.monthDays().empty());
}

TEST(SunCalendarMonthModel, PolarRowsHandOverTheirOwnDayAndSortLast) {
    ZoneScope zone("Europe/Oslo");
    // Tromsø in May: the midnight sun begins partway through the month.
    SunCalendarMonth m = computed(5, 2024, 69.65, 18.96);
    // Counts the days on which the sun stays up; the checks after the loop need the number.
    int polar = 0;
    for (const SunCalendarDay& d : m.monthDays()) {
        // mjdRise holds a marker instead of an instant on such days. Converted to a date it would
        // give a meaningless day, so the row must take its date from its own place in the month,
        // and its azimuth is 0.
        if (d.mjdRise != ephemeris::kAlwaysAbove) continue;
        ++polar;
        EXPECT_EQ(d.riseAzimuth, 0);
        EXPECT_EQ(DateEphemeris::dayValue(d.date, CachedCalendar::cachedCalendar()), d.day);
        EXPECT_EQ(DateEphemeris::monthValue(d.date, CachedCalendar::cachedCalendar()), 5);
    }
    // The month must contain both kinds of rows. With just one of them the sorting checks below
    // would pass without testing anything.
    ASSERT_GT(polar, 0);
    ASSERT_LT(polar, 31);
    // Both directions are needed: a sort that treated the marker as a number, or simply reversed
    // the rows, would put the days without a sunrise first in one of them.
    for (bool ascending : {true, false}) {
        m.sortByColumn(SunCalendarMonth::kRise, ascending);
        const auto& days = m.monthDays();
        bool seenPolar = false;
        for (size_t i = 0; i < days.size(); ++i) {
            // IsEventInstant separates real times from markers, so the check does not depend on
            // which marker a row holds.
            const bool isPolar = !ephemeris::IsEventInstant(days[i].mjdRise);
            if (seenPolar) { EXPECT_TRUE(isPolar) << "a real sunrise after a row without one"; }
            seenPolar = seenPolar || isPolar;
            // When row i has a real sunrise, the check above has made sure that the row before has
            // one too, so both times can be compared.
            if (i > 0 && !isPolar) {
                if (ascending) EXPECT_LE(days[i - 1].timeRise, days[i].timeRise);
                else EXPECT_GE(days[i - 1].timeRise, days[i].timeRise);
            }
        }
    }
    // By day the markers play no part: the 31st, a day of midnight sun in Tromsø, comes first in
    // descending order.
    m.sortByColumn(SunCalendarMonth::kDay, false);
    EXPECT_EQ(m.monthDays().front().day, 31);
}

TEST(InfoTableLoaderTest, WorkerResultsLandOnTheMainLoopAndStaleOnesAreDropped) {
    InfoTableLoader loader;
    std::promise<void> release;
    // The worker blocks on this gate until the test opens it, which makes a slow calculation
    // without relying on real time. It is a shared_future because the closure takes a copy, and a
    // plain future cannot be copied.
    std::shared_future<void> gate = release.get_future().share();
    std::vector<std::string> applied;
    // Work comes in two halves: the outer function runs on the worker, and the function it returns
    // is applied on the main loop. The vector is changed in the second half alone, so it needs no
    // lock.
    loader.load([gate, &applied]() -> InfoTableLoader::Apply {
        gate.wait();  // a slow month
        return [&applied] { applied.push_back("first"); };
    });
    EXPECT_TRUE(loader.isLoading());
    // The main loop goes on meanwhile: timers fire.
    int ticks = 0;
    auto timer = platform::RunLoop::main().scheduleTimer(0.1, true, [&ticks](platform::Timer&) { ++ticks; });
    platform::RunLoop::main().runFor(1.0);
    // The timer repeats and its closure refers to the local counter, so it must stop before the
    // test returns.
    timer->invalidate();
    // One second at 0.1 second steps gives about ten ticks; nine leaves room for the last one
    // falling just past the end. A main loop held up by the worker would give none.
    EXPECT_GE(ticks, 9);
    EXPECT_TRUE(applied.empty());
    // Newer work for the same page: the slow result, when it lands, is dropped.
    loader.load([&applied]() -> InfoTableLoader::Apply { return [&applied] { applied.push_back("second"); }; });
    // Opened after the second load, so the first result is certain to be outstanding when it is
    // replaced. It has to be opened before the drain, which could otherwise be left waiting for a
    // blocked worker.
    release.set_value();
    drainWorkers();
    // One comparison covers both halves of the rule: the newer result was applied, and the older
    // one neither before nor after it.
    EXPECT_EQ(applied, std::vector<std::string>{"second"});
    EXPECT_FALSE(loader.isLoading());

    // A loader that goes away drops what is still on its way.
    auto gone = std::make_unique<InfoTableLoader>();
    std::promise<void> release2;
    std::shared_future<void> gate2 = release2.get_future().share();
    gone->load([gate2, &applied]() -> InfoTableLoader::Apply {
        gate2.wait();
        return [&applied] { applied.push_back("late"); };
    });
    // The loader is destroyed while its work still waits at the gate. The vector it refers to
    // lives on in the test, so a result applied by mistake would show up as a second entry.
    gone.reset();
    release2.set_value();
    drainWorkers();
    EXPECT_EQ(applied.size(), 1u);
}

namespace {

// The information screen on its calendar tab.
class SunCalendarScreen : public InfoScreenTest {
protected:
    // Hides the base class's open, hence the qualified call. No default device here, so each test
    // names the one it needs.
    Host open(platform::DeviceProfile profile) {
        Host h = InfoScreenTest::open(SunInfoViewController::create(), profile);
        h.selectTab(LocationInfoQuboViewController::kTagCalendar);
        return h;
    }
    static std::shared_ptr<SunCalendarViewController> calendarOf(const Host& h) { return h.child<SunCalendarViewController>(); }
};

}  // namespace

TEST_F(SunCalendarScreen, ThisMonthAtOnceNeighboursFromTheWorker) {
    Host h = open(platform::DeviceProfile::phonePortrait());
    auto calendar = calendarOf(h);
    ASSERT_TRUE(calendar);
    SunCalendarMonthView* middle = calendar->middlePage();
    // Checked before the workers are drained: the month in the middle has its rows as soon as the
    // screen is open.
    ASSERT_TRUE(middle && middle->month());
    EXPECT_FALSE(middle->isLoading());
    const auto now = CachedCalendar::cachedCalendar().components(platform::CalendarUnit::Year | platform::CalendarUnit::Month |
                                                                     platform::CalendarUnit::Day,
                                                                 platform::Date::now());
    // value_or(0) keeps a missing component from passing, as neither a month nor a day can be 0.
    EXPECT_EQ(middle->month()->month(), now.month.value_or(0));
    EXPECT_TRUE(middle->isCurrentMonth());
    EXPECT_EQ(middle->currentDay(), now.day.value_or(0));
    EXPECT_EQ(calendar->headerView()->currentDataLabel()->text(), middle->month()->stringValue());
    // The neighbour's calculation may still be running here. requestedMonth is set as soon as a
    // page is given a month, whereas month() stays empty until the rows arrive, so titles are
    // taken from the former.
    EXPECT_EQ(calendar->headerView()->nextDataLabel()->text(), calendar->pageAt(2)->requestedMonth()->stringShortValue());
    drainWorkers();
    // Positions 0 and 2 are the months before and after; the middle one was checked above without
    // waiting.
    for (int i : {0, 2}) {
        ASSERT_TRUE(calendar->pageAt(i)->month());
        EXPECT_FALSE(calendar->pageAt(i)->isLoading());
        EXPECT_EQ(calendar->pageAt(i)->tableView()->numberOfRowsInSection(0), calendar->pageAt(i)->month()->numberOfDays());
    }
    // Paging forward: the page that comes round gets the month after, computed off the loop.
    calendar->locationInfoQuboTabularDataHeaderViewAdvanceOnePage();
    h.w->settle();
    // pageAt goes by position and the page views change places when the calendar moves on, so the
    // page is fetched again rather than kept from before.
    SunCalendarMonthView* after = calendar->pageAt(2);
    ASSERT_TRUE(after->requestedMonth());
    EXPECT_EQ(after->requestedMonth()->month(), calendar->middlePage()->requestedMonth()->nextMonth().month());
    drainWorkers();
    EXPECT_TRUE(after->month());
    // The title has to follow the paging, and the middle month is asked for afresh for the same
    // reason.
    EXPECT_EQ(calendar->headerView()->currentDataLabel()->text(), calendar->middlePage()->requestedMonth()->stringValue());
}

TEST_F(SunCalendarScreen, QuickPagingKeepsOnlyTheLastMonthOfEachPage) {
    Host h = open(platform::DeviceProfile::phonePortrait());
    auto calendar = calendarOf(h);
    ASSERT_TRUE(calendar);
    SunCalendarMonthView* page = calendar->pageAt(2);
    // Months years away from the ones on show, so that neither can already be on the page.
    const SunCalendarMonth a = calendar->createMonth(1, 2030), b = calendar->createMonth(7, 2031);
    page->setMonth(a);
    // Set with no turn of the loop in between: the first result cannot have landed when the second
    // request replaces it.
    page->setMonth(b);
    EXPECT_TRUE(page->isLoading());
    EXPECT_FALSE(page->month());  // no rows of an older month meanwhile
    EXPECT_FALSE(page->spinner()->isHidden());
    drainWorkers();
    ASSERT_TRUE(page->month());
    // The workers have finished both months by now or dropped the first, and July 2031 is the one
    // that may stay, whatever order they ended in.
    EXPECT_EQ(page->month()->month(), 7);
    EXPECT_EQ(page->month()->year(), 2031);
    EXPECT_TRUE(page->spinner()->isHidden());
}

TEST_F(SunCalendarScreen, SortingAndTappingADay) {
    Host h = open(platform::DeviceProfile::phonePortrait());
    auto calendar = calendarOf(h);
    ASSERT_TRUE(calendar);
    SunCalendarMonthView* middle = calendar->middlePage();
    struct Step { int tag; int column; bool ascending; };
    // The steps build on each other. A tap on another column sorts it ascending, and a second tap
    // on the same column turns it round, as tags 1 and 0 show; their order cannot be changed
    // freely.
    const Step steps[] = {{1, 1, true}, {1, 1, false}, {2, 2, true}, {0, 0, true}, {0, 0, false}};
    for (const Step& s : steps) {
        h.w->tap(*calendar->tableTitlesView()->headerForTag(s.tag));
        h.w->runFor(0.3);
        EXPECT_EQ(middle->currentColumnSorted(), s.column);
        EXPECT_EQ(middle->ascending(), s.ascending);
        EXPECT_EQ(calendar->tableTitlesView()->headerForTag(s.tag)->ordering(),
                  s.ascending ? UITableViewColumnHeader::OrderingAscending : UITableViewColumnHeader::OrderingDescending);
        // The other headers must have lost their arrow, so that at most one column claims to be
        // sorted.
        for (int other = 0; other < 3; ++other) {
            if (other != s.tag) { EXPECT_EQ(calendar->tableTitlesView()->headerForTag(other)->ordering(), UITableViewColumnHeader::OrderingNone); }
        }
    }
    // This relies on the last step above, the day column descending: a 30-day month then begins
    // with 30.
    EXPECT_EQ(middle->month()->monthDays().front().day, middle->month()->numberOfDays());  // day, descending

    // A tap on a day opens the information page on that day.
    calendar->goToday();
    h.w->settle();
    // Asked for again after goToday, since the pages may have changed places.
    middle = calendar->middlePage();
    // Read from the sorted list, as the table still may be in another order than by day: row 9
    // need not be the 10th. It is copied because the tap leaves the calendar, and the row is
    // needed afterwards.
    const SunCalendarDay day = middle->month()->monthDays()[9];
    // Row 9 of the table is the same index as in monthDays, which is how a row finds its day.
    middle->tableViewDidSelectRowAtIndexPath(*middle->tableView(), {0, 9});
    h.w->settle();
    auto page = std::dynamic_pointer_cast<SunInfoMainViewController>(h.screen->currentViewController());
    ASSERT_TRUE(page);
    EXPECT_TRUE(DateEphemeris::isDateSameDayAsDate(page->infoManager()->currentDate(), day.date));
}

TEST_F(SunCalendarScreen, ColumnTitlesStandApartOverTheirColumns) {
    // The narrowest phone, a phone turned with its notch at the side, the widest tablet.
    for (const char* name : {"phone", "phone-landscape", "largetablet-landscape"}) {
        SCOPED_TRACE(name);
        Host h = open(platform::DeviceProfile::named(name));
        drainWorkers();
        h.w->settle();
        auto calendar = calendarOf(h);
        ASSERT_TRUE(calendar);
        const auto cells = calendar->middlePage()->tableView()->visibleCells();
        ASSERT_FALSE(cells.empty());
        auto cell = std::dynamic_pointer_cast<SVSunCalendarTableViewCell>(cells.front());
        ASSERT_TRUE(cell);
        // In the order of the header tags 0, 1 and 2, so that a tag can index the columns. The raw
        // pointers stay valid as long as cell is held.
        const platform::Label* columns[] = {cell->dayLabel().get(), cell->riseLabel().get(), cell->setLabel().get()};
        // Far to the left of the screen, so the first title has nothing to collide with.
        double previousEnd = -1e9;
        for (int tag = 0; tag < 3; ++tag) {
            const UITableViewColumnHeader* header = calendar->tableTitlesView()->headerForTag(tag);
            // Converted to window coordinates, because titles and cells sit in different parent
            // views and their own frames cannot be compared.
            const platform::Rect title = header->convertRect(header->bounds(), nullptr);
            const platform::Rect column = columns[tag]->convertRect(columns[tag]->bounds(), nullptr);
            EXPECT_GE(title.size.width, 24) << tag;
            EXPECT_GE(title.size.height, 24) << tag;
            EXPECT_GE(title.minX(), previousEnd) << tag;  // no title over the one before it
            previousEnd = title.maxX();
            // Left edge and width together also fix the right edge, to within a point.
            EXPECT_NEAR(title.minX(), column.minX(), 0.5) << tag;
            EXPECT_NEAR(title.size.width, column.size.width, 0.5) << tag;
        }
    }
}

TEST_F(SunCalendarScreen, Renders) {
    struct Case { const char* name; platform::DeviceProfile profile; platform::UserInterfaceStyle style; };
    const Case cases[] = {
        {"phone_dark", platform::DeviceProfile::phonePortrait(), platform::UserInterfaceStyle::Dark},
        {"phone_light", platform::DeviceProfile::phonePortrait(), platform::UserInterfaceStyle::Light},
        {"tablet_landscape_light", platform::DeviceProfile::tabletLandscape(), platform::UserInterfaceStyle::Light},
        {"tablet_dark", platform::DeviceProfile::tabletPortrait(), platform::UserInterfaceStyle::Dark},
    };
    for (const Case& c : cases) {
        Host h = open(c.profile);
        h.w->window().setOverrideUserInterfaceStyle(c.style);
        // The neighbours' results are brought in first, so they do not arrive in the middle of the
        // drawing.
        drainWorkers();
        h.w->settle();
        ASSERT_TRUE(calendarOf(h));
        // The month's title has to be found in the window in each of the cases, whether or not a
        // picture is written.
        EXPECT_TRUE(h.w->findViewWithText(calendarOf(h)->middlePage()->month()->stringValue()));
        if (const char* dir = std::getenv("SKYVELA_SCREENSHOT_DIR")) h.w->renderToPng(std::string(dir) + "/sun_calendar_" + c.name + ".png");
    }
}

TEST_F(SunCalendarScreen, WithoutAPlaceTheDevicesOrAMessage) {
    // First start: no place chosen. The calendar computes the months where the device is, and
    // says why it cannot while the device's position is unknown, instead of an empty page.
    skyvelaUserDefaults().removeObjectForKey(kBodyInfoLocationKey);
    // The location source is shared by the whole process; the earlier one is kept to be put back
    // at the end.
    auto previous = platform::LocationSource::current();
    struct Case { bool servicesOn; bool fix; const char* message; };
    // No message means that a position is known and the months have to appear without further
    // help.
    for (const Case& c : {Case{false, false, "body_info_location_services_disabled_no_location"},
                          Case{true, false, "ar_waiting_gps_position"}, Case{true, true, nullptr}}) {
        SCOPED_TRACE(std::string(c.servicesOn ? "on" : "off") + (c.fix ? ", a fix" : ""));
        auto source = platform::SimulatedLocationSource::create(
            c.servicesOn ? platform::AuthorizationStatus::AuthorizedWhenInUse : platform::AuthorizationStatus::NotDetermined,
            c.servicesOn);
        // The position is sent before the source is made current and before the calendar exists,
        // so the calendar finds it at the start instead of receiving it later.
        if (c.fix) source->sendLocations({place(45.07, 7.69)});
        platform::LocationSource::setCurrent(source);
        auto calendar = SunCalendarViewController::create();
        auto nav = platform::NavigationController::create(calendar);
        platform::TestWindow w(platform::DeviceProfile::phoneLandscape());
        w.show(nav);
        w.settle();
        SunCalendarMonthView* middle = calendar->middlePage();
        // The month asked for is known even without a place; what is missing is its rows.
        ASSERT_TRUE(middle && middle->requestedMonth());
        const auto& label = calendar->noPlaceLabel();
        ASSERT_TRUE(label);
        if (c.message) {
            EXPECT_TRUE(w.isVisible(*label));
            EXPECT_FALSE(w.isVisible(*calendar->infiniteScroll()));
            // The start of the key decides which table its text is looked up in: "body_" keys are
            // in Common, the waiting message is in Ephemeris.
            const std::string expected = std::string(c.message).rfind("body_", 0) == 0 ? platform::localizedString(c.message, "Common")
                                                                                      : platform::localizedString(c.message, "Ephemeris");
            EXPECT_EQ(label->text(), expected);
            // The phone lies on its side here, so the safe area also takes space from the left and
            // right, and a label as wide as the window would run under the notch.
            const platform::Rect safe = w.window().bounds().inset(w.window().windowSafeAreaInsets());
            const platform::Rect r = label->convertRect(label->bounds(), nullptr);
            EXPECT_GE(r.minX(), safe.minX());
            EXPECT_LE(r.maxX(), safe.maxX());
            // The text, wrapped to the label's width, must fit its height, with half a point for
            // rounding. The lower limit matters as well: an empty text would fit into anything.
            EXPECT_GE(platform::measureText(label->text(), label->font(), r.size.width).height, 1.0);
            EXPECT_LE(platform::measureText(label->text(), label->font(), r.size.width).height, r.size.height + 0.5);
            // The place arrives (a fix, a place picked): the months follow it.
            calendar->quboData()->setLocation(place(45.07, 7.69));
            // The place is stored first and then the calendar is told to look at it again.
            calendar->refreshPlace();
            w.settle();
        }
        // The three cases meet here: with a fix from the start, or after the place was set above,
        // the message must be gone.
        EXPECT_FALSE(w.isVisible(*label));
        ASSERT_TRUE(calendar->middlePage()->month());
        EXPECT_EQ(calendar->middlePage()->tableView()->numberOfRowsInSection(0), calendar->middlePage()->month()->numberOfDays());
        // A month without rows would pass the comparison above as 0 = 0; no month has fewer than
        // 28 days.
        EXPECT_GE(calendar->middlePage()->month()->numberOfDays(), 28);
        // Lets the neighbours' work finish while this pass's calendar and window still exist, so
        // nothing carries over into the next case.
        drainWorkers();
    }
    platform::LocationSource::setCurrent(previous);
}
