// The meteor calendar driven the way a finger would: years, sections, rows, paging, selection.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "MeteorTestSupport.h"
#include "core/astro/DateEphemeris.h"
#include "core/geo/SVObserver.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "meteors/screen/MeteorScreenClasses.h"
#include "meteors/screen/MeteorShowerCalendarViewController.h"
#include "meteors/screen/MeteorShowerInfoViewController.h"
#include "ui/DetailViewController.h"
#include "map/layers/MapSettings.h"
#include "ui/CustomAddToCalendarCoordinate.h"
#include "ui/CustomMailActivity.h"
#include "ui/CustomSendToPlannerActivity.h"
#include "meteors/screen/MeteorShowerTableCell.h"
#include "meteors/screen/MeteorShowerViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/TextLayout.h"
#include "platform/sensors/LocationSource.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"

using namespace skyvela;
using namespace meteortest;

namespace {

// Stands in for the screen that asked for a shower and keeps the last report it gets. Until one
// arrives the shower is null and the year 0, so a test can tell "nothing chosen" from a real
// choice.
class Chooser : public MeteorShowerCalendarViewControllerDelegate {
public:
    void viewControllerDidSelectMeteorShower(MeteorShowerCalendarViewController&, const MeteorShowerPtr& shower,
                                             std::int64_t y) override {
        chosen = shower;
        year = y;
    }
    MeteorShowerPtr chosen;
    std::int64_t year = 0;
};

// Each test starts from stored planner settings: a place at 45° N, 7° E and a date in June 2025,
// with the time zone fixed. The zone is a member, so it is in force before SetUp runs and is
// restored after TearDown.
class CalendarScreen : public ::testing::Test {
protected:
    void SetUp() override {
        // Peaks saved under the planner's cache name by an earlier run would be read back instead
        // of searched, so the file goes first. Removing a file that does not exist is no error.
        std::filesystem::remove(MeteorShowerCache::create(std::nullopt, "planner")->localCacheFilePath());
        SVObserver observer;
        observer.setCoordinate({45.0, 7.0});
        // The observer is stored in its archived form, the planner's own key being the one the
        // calendar reads when nothing else gives it a place.
        skyvelaUserDefaults().setObject(observer.archivedData(), kUserDefaultsPlannerObserver);
        skyvelaUserDefaults().setObject(platform::PlistValue(DateEphemeris::dateFromModifiedJulianDay(mjdOf(2025, 6, 10, 12))),
                                        "planner_date");
    }
    void TearDown() override {
        skyvelaUserDefaults().removeObjectForKey(kUserDefaultsPlannerObserver);
        skyvelaUserDefaults().removeObjectForKey("planner_date");
    }
    // Drives the main run loop until no manager has a peak pass running. Call it after the window
    // has settled, so that the calendar has had the chance to set up its managers and start their
    // passes.
    static void waitForPeaks(const MeteorShowerCalendarViewController& calendar) {
        platform::RunLoop::main().runUntil([&] {
            for (const auto& m : calendar.managers()) {
                // A slot may hold no manager, as slot 1 does when no place is known, so null
                // entries count as finished.
                if (m && m->runningPeakPasses() > 0) return false;
            }
            return true;
        });
        // The counters can reach zero while reloads queued by the last peaks are still waiting;
        // this drain lets them run before the test looks at the tables.
        platform::RunLoop::main().runUntilIdle();
    }
    ScopedZone zone{"Europe/Rome"};
};

}  // namespace

// Follows one calendar from opening through paging to a selection. The steps build on each other:
// the paging check needs the 2025 layout of the managers, and the selection is made on the 2024
// page that the paging leaves in the middle.
TEST_F(CalendarScreen, StandaloneFromThePlannerSettings) {
    auto calendar = MeteorShowerCalendarViewController::create();
    auto chooser = std::make_shared<Chooser>();
    calendar->setCalendarDelegate(chooser);
    // The calendar is pushed on top of a plain root, so that closing it leaves a stack of one
    // controller to check at the end.
    auto root = platform::ViewController::create();
    auto nav = platform::NavigationController::create(root);
    platform::TestWindow window(platform::DeviceProfile::phonePortrait());
    window.show(nav);
    nav->pushViewController(calendar, false);
    window.settle();
    waitForPeaks(*calendar);
    window.runUntilIdle();

    // Nobody handed the calendar a place or a date, so both come from the stored planner settings;
    // 2025 is the year of the stored date, not of today.
    EXPECT_TRUE(calendar->openedFromPlanner());
    EXPECT_EQ(calendar->currentYear(), 2025);
    EXPECT_EQ(calendar->headerView()->previousLabel()->text(), "2024");
    EXPECT_EQ(calendar->headerView()->currentLabel()->text(), "2025");
    EXPECT_EQ(calendar->headerView()->nextLabel()->text(), "2026");
    EXPECT_EQ(calendar->navigationItem().title(), "Meteor Showers");
    ASSERT_TRUE(calendar->navigationItem().rightBarButtonItem());
    EXPECT_EQ(calendar->navigationItem().rightBarButtonItem()->title(), "This year");
    auto* page = calendar->middlePage();
    ASSERT_TRUE(page);
    // A page's tag is the year it shows, which is how the test tells which year the middle table
    // belongs to.
    EXPECT_EQ(page->tag(), 2025);
    EXPECT_EQ(page->numberOfRowsInSection(0), 7);  // the major showers
    EXPECT_TRUE(window.findViewWithText("Major showers"));
    // Every major shower of the shown year has its peak at the place by now.
    for (const auto& shower : calendar->managers()[1]->majorShowers()) {
        const auto period = shower->activityPeriodForYear(2025);
        ASSERT_TRUE(period);
        // A realPeakMjd of 0 means not computed yet. The value -4, computed but without a usable
        // night, is a valid result and passes this check too.
        EXPECT_NE(period->realPeakMjd, 0.0) << shower->name;
    }
    // Each section lists its showers by their peak at the place (the catalogue's peak where no
    // night serves), earliest first, not in the catalogue's order.
    {
        const auto& manager = *calendar->managers()[1];
        // The periods below are looked up from the manager's own date, so the order is judged from
        // the same starting point for all four sections.
        const platform::Date first = manager.currentDate();
        for (int section = 0; section < 4; ++section) {
            SCOPED_TRACE(section);
            // Lower than any key that can come up, so the first shower of a section always passes.
            // It starts afresh for each section because the order holds within a section, not
            // across them.
            double previous = -1e9;
            for (const auto& shower : MeteorShowerCalendarViewController::showerListForSection(section, manager)) {
                const auto period = shower->currentOrNextPeakActivityPeriodFromDate(first);
                // A shower without a period from that date on has no peak to compare; it is passed
                // over and leaves the previous key as it was.
                if (!period) continue;
                // For a shower with realPeakMjd -4 the nominal peakMjd is the key; using -4 itself
                // would put it before all the others. With a computed peak of 60900.9 and a
                // nominal one of 60900.25, the key is 60900.9.
                const double key = period->realPeakMjd == -4.0 ? period->peakMjd : period->realPeakMjd;
                EXPECT_GE(key, previous) << shower->name;
                previous = key;
            }
        }
        const auto majors = manager.majorShowers();
        ASSERT_FALSE(majors.empty());
        // QUA is the code of the Quadrantids, which peak in the first days of January, so they
        // lead a list ordered by peak within the year.
        EXPECT_EQ(majors.front()->imoCode, "QUA");
    }
    // Pictures are written only when the variable is set; getenv returns null otherwise and the
    // test runs without touching the disk for them.
    const char* dir = std::getenv("SKYVELA_SCREENSHOT_DIR");
    if (dir) window.renderToPng(std::string(dir) + "/meteor_calendar_phone.png");

    // Paging back once shows 2024 in the middle; the manager that served 2026 now serves 2023.
    auto served2026 = calendar->managers()[2];
    // The three slots hold 2024, 2025 and 2026 before the step and 2023, 2024 and 2025 after it.
    // One manager is reused for the year that comes in, so the pointer taken from slot 2 has to
    // turn up again in slot 0.
    calendar->infiniteScroll()->goBackOnePage();
    window.settle();
    EXPECT_EQ(calendar->currentYear(), 2024);
    EXPECT_EQ(calendar->headerView()->currentLabel()->text(), "2024");
    EXPECT_EQ(calendar->headerView()->previousLabel()->text(), "2023");
    EXPECT_EQ(calendar->managers()[0], served2026);
    EXPECT_EQ(DateEphemeris::yearValue(served2026->currentDate()), 2023);
    EXPECT_EQ(calendar->middlePage()->tag(), 2024);
    // Lets any pass begun by the paging finish before rows are matched to showers, so that no late
    // reload falls between the lookup and the tap.
    waitForPeaks(*calendar);

    // A tap on the Perseids reports them with the year of their period and closes the calendar.
    const auto majors = calendar->managers()[1]->majorShowers();
    // Row numbers of section 0 are taken to match the positions in majorShowers(). The bound in
    // the loop and the assertion after it turn a missing PER into a failure instead of a read past
    // the end.
    int row = 0;
    while (row < static_cast<int>(majors.size()) && majors[row]->imoCode != "PER") ++row;
    ASSERT_LT(row, static_cast<int>(majors.size()));
    // The row is chosen by calling the table's delegate method directly, with the middle page as
    // the table, so the test does not depend on where the row is on the screen.
    calendar->tableViewDidSelectRowAtIndexPath(*calendar->middlePage(), platform::IndexPath::forRow(row, 0));
    window.settle();
    ASSERT_TRUE(chooser->chosen);
    EXPECT_EQ(chooser->chosen->imoCode, "PER");
    // The year reported is that of the page shown after paging, 2024, not the 2025 of the stored
    // planner date.
    EXPECT_EQ(chooser->year, 2024);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

// Renders the calendar in the shapes and appearances people use, to look at
// (SKYVELA_SCREENSHOT_DIR=folder); a coarse probe checks the dark rows are drawn.
// The peaks of a pass come back one by one; the ones that arrive together lay the year's page out
// once, after the last of them.
TEST_F(CalendarScreen, PeaksArrivingTogetherReloadTheirPageOnce) {
    // Stands in front of the calendar as the page's data source and counts its reloads.
    struct Counting : platform::TableViewDataSource {
        // The page's real data source. Every question is passed on to it, so the table shows the
        // same content while its reloads are counted, and the test puts it back at the end.
        std::shared_ptr<platform::TableViewDataSource> inner;
        int reloads = 0;
        int numberOfSectionsInTableView(platform::TableView& tv) override {
            // The number of sections is what a table asks for when it reloads. One reload may ask
            // more than once, which is why the test measures a single reload first instead of
            // expecting exactly 1.
            ++reloads;
            return inner->numberOfSectionsInTableView(tv);
        }
        int tableViewNumberOfRowsInSection(platform::TableView& tv, int section) override {
            return inner->tableViewNumberOfRowsInSection(tv, section);
        }
        std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                                const platform::IndexPath& path) override {
            return inner->tableViewCellForRowAtIndexPath(tv, path);
        }
        std::optional<std::string> tableViewTitleForHeaderInSection(platform::TableView& tv, int section) override {
            return inner->tableViewTitleForHeaderInSection(tv, section);
        }
    };
    auto calendar = MeteorShowerCalendarViewController::create();
    auto nav = platform::NavigationController::create(platform::ViewController::create());
    platform::TestWindow window(platform::DeviceProfile::phonePortrait());
    window.show(nav);
    nav->pushViewController(calendar, false);
    window.settle();
    // Peaks of the calendar's own passes must be in before the counting source is installed, or
    // their reloads would be added to the ones the test causes.
    waitForPeaks(*calendar);
    window.runUntilIdle();
    auto* page = calendar->middlePage();
    ASSERT_TRUE(page);
    auto counting = std::make_shared<Counting>();
    // The old source has to be taken before the new one is set, since the counting source answers
    // through it from the first question on.
    counting->inner = page->dataSource();
    page->setDataSource(counting);
    std::vector<MeteorShowerActivityPeriodPtr> peaks;
    for (const auto& shower : calendar->managers()[1]->majorShowers())
        if (auto p = shower->activityPeriodForYear(2025); p && p->realPeakDate) peaks.push_back(p);
    // The test says something only with several peaks: with a single one, a reload per peak and a
    // reload per batch would give the same count.
    ASSERT_GE(peaks.size(), 5u);
    // One reload gives the baseline. If it asks for the sections once, five peaks that each
    // reloaded the page would count 5 against a limit of 1.
    calendar->reloadTableAtYear(2025);  // what one reload asks of the data source
    window.runUntilIdle();
    const int once = counting->reloads;
    counting->reloads = 0;
    // Each peak is a task of its own, and all of them are queued before the loop runs again, which
    // is what makes them arrive together. The lambdas hold the calendar and the period by shared
    // pointer, so both live until the task has run.
    for (const auto& p : peaks) platform::RunLoop::main().post([calendar, p] { calendar->meteorShowerManagerDelegateDidCalculateNewPeak(p); });
    // The end of the pass is queued last, so it is handled after every peak, as in a real pass.
    platform::RunLoop::main().post([calendar] { calendar->meteorShowerManagerDelegateDidEndCalculatingPeaks(2025); });
    window.runUntilIdle();
    // At most one reload's worth of questions is allowed for the whole batch, the end of the pass
    // included.
    EXPECT_LE(counting->reloads, once);
    EXPECT_EQ(page->numberOfRowsInSection(0), 7);
    page->setDataSource(counting->inner);
}

TEST_F(CalendarScreen, Renders) {
    struct Case { const char* name; platform::DeviceProfile profile; platform::UserInterfaceStyle style; };
    const Case cases[] = {
        {"phone_light", platform::DeviceProfile::phonePortrait(), platform::UserInterfaceStyle::Light},
        {"phone_landscape_dark", platform::DeviceProfile::phoneLandscape(), platform::UserInterfaceStyle::Dark},
        {"tablet_dark", platform::DeviceProfile::tabletPortrait(), platform::UserInterfaceStyle::Dark},
        {"tablet_landscape_light", platform::DeviceProfile::tabletLandscape(), platform::UserInterfaceStyle::Light},
    };
    const char* dir = std::getenv("SKYVELA_SCREENSHOT_DIR");
    for (const Case& c : cases) {
        // A new calendar, navigation stack and window for each case, so that no layout or colour
        // carries over from the previous shape. Here the calendar is the root, not pushed.
        auto calendar = MeteorShowerCalendarViewController::create();
        auto nav = platform::NavigationController::create(calendar);
        platform::TestWindow window(c.profile);
        // The style is set before the window is shown, so the first layout already uses it.
        window.window().setOverrideUserInterfaceStyle(c.style);
        window.show(nav);
        window.settle();
        waitForPeaks(*calendar);
        window.runUntilIdle();
        EXPECT_TRUE(window.findViewWithText("Major showers")) << c.name;
        // The header's bounds are turned into window coordinates, the ones colorAt is asked in.
        // The probe lies 30 points below the header's lower edge at mid width, among the rows, and
        // has to be dark in the light style as well.
        const platform::Rect header = calendar->headerView()->convertRect(calendar->headerView()->bounds(), nullptr);
        EXPECT_LT(window.colorAt({header.midX(), header.maxY() + 30}).red(), 0.5) << c.name;
        if (dir) window.renderToPng(std::string(dir) + "/meteor_calendar_" + c.name + ".png");
    }
}

TEST_F(CalendarScreen, WithoutAStoredObserverTheInformationPlaceServes) {
    // SetUp has stored a planner observer; with it gone the calendar must fall back to the place
    // of the information screens.
    skyvelaUserDefaults().removeObjectForKey(kUserDefaultsPlannerObserver);
    auto info = LocationInfoQuboData::create();
    info->setLocation(place(-33.9, 18.4));
    // The place counts only once it is saved, and it must be saved before the calendar is created.
    info->saveUserDefaults();
    auto calendar = MeteorShowerCalendarViewController::create();
    platform::TestWindow window(platform::DeviceProfile::phonePortrait());
    window.show(platform::NavigationController::create(calendar));
    window.settle();
    waitForPeaks(*calendar);
    ASSERT_TRUE(calendar->managers()[1]);
    EXPECT_EQ(calendar->managers()[1]->location()->coordinate.latitude, -33.9);
    // The planner's date in June 2025 is still stored here but is not used: with the place from
    // the information screens the calendar opens at the current year.
    EXPECT_EQ(calendar->currentYear(), DateEphemeris::yearValue(platform::Date::now()));
    EXPECT_EQ(calendar->middlePage()->numberOfRowsInSection(0), 7);
    // TearDown does not clear this key, and a place left behind would be found by later tests that
    // expect none.
    skyvelaUserDefaults().removeObjectForKey(kBodyInfoLocationKey);
}

TEST_F(CalendarScreen, WithoutAnyStoredPlaceTheDevicesOrAMessage) {
    // No place chosen in the planner nor the information screens (first start): the showers at
    // the device's position, or, while that is unknown, why there are none instead of four empty
    // sections.
    skyvelaUserDefaults().removeObjectForKey(kUserDefaultsPlannerObserver);
    skyvelaUserDefaults().removeObjectForKey(kBodyInfoLocationKey);
    // The location source is shared by the whole process, so the one in force is kept and put back
    // after the loop.
    auto previous = platform::LocationSource::current();
    for (const bool fix : {false, true}) {
        SCOPED_TRACE(fix);
        // Without a fix the permission is still undetermined and no position is ever sent; with
        // one, a position is sent before the source is put in place, so it is already there when
        // the calendar asks.
        auto source = fix ? platform::SimulatedLocationSource::create()
                          : platform::SimulatedLocationSource::create(platform::AuthorizationStatus::NotDetermined, false);
        if (fix) source->sendLocations({place(-33.9, 18.4)});
        // The source must be current before the calendar is created, since that is when the
        // calendar looks for a place.
        platform::LocationSource::setCurrent(source);
        auto calendar = MeteorShowerCalendarViewController::create();
        platform::TestWindow window(platform::DeviceProfile::phoneLandscape());
        window.show(platform::NavigationController::create(calendar));
        window.settle();
        if (!fix) {
            // No place means no manager at all, so there is no pass to wait for, and this case
            // leaves the loop body early.
            EXPECT_FALSE(calendar->managers()[1]);
            const auto& label = calendar->noPlaceLabel();
            ASSERT_TRUE(label);
            EXPECT_TRUE(window.isVisible(*label));
            EXPECT_FALSE(window.isVisible(*calendar->middlePage()));
            EXPECT_EQ(label->text(), platform::localizedString("meteors_no_location", "Ephemeris"));
            // The safe area is the window's bounds less its insets. The label's rectangle is
            // converted to the same window coordinates first, or the two could not be compared.
            const platform::Rect safe = window.window().bounds().inset(window.window().windowSafeAreaInsets());
            const platform::Rect r = label->convertRect(label->bounds(), nullptr);
            EXPECT_TRUE(safe.contains(r)) << r.minX() << " " << r.maxX();
            // The text is measured at the width the label really has; a height above the label's
            // would mean the message is cut off. The half point allows for rounding.
            EXPECT_LE(platform::measureText(label->text(), label->font(), r.size.width).height, r.size.height + 0.5);
            continue;
        }
        waitForPeaks(*calendar);
        ASSERT_TRUE(calendar->managers()[1]);
        EXPECT_EQ(calendar->managers()[1]->location()->coordinate.latitude, -33.9);
        // With a position known the message is not merely hidden: the label does not exist.
        EXPECT_FALSE(calendar->noPlaceLabel());
        EXPECT_EQ(calendar->middlePage()->numberOfRowsInSection(0), 7);
    }
    platform::LocationSource::setCurrent(previous);
}

// Checks how the cell arranges its lines for the two special values of realPeakMjd: 0, not
// computed yet, and -4, no night to see the shower.
TEST(MeteorShowerTableCell, LinesFollowThePeak) {
    ScopedZone zone("GMT");
    auto data = LocationInfoQuboData::create();
    data->setLocation(place(45, 7));
    data->setCurrentMjd(mjdOf(2025, 8, 1, 12));
    auto manager = MeteorShowerManager::create(data, -1, true, nullptr, smallCatalog());
    auto shower = manager->meteorShowerWithId(7);
    auto period = shower->activityPeriodForYear(2025);
    platform::DateFormatter df, dtf;
    platform::NumberFormatter nf;
    auto cell = MeteorShowerTableCell::create(4, "Cell");
    cell->setFrame({0, 0, 390, 64});
    struct Case { double realPeak; bool moonShown; const char* moonText; };
    // While the peak is not computed the moon line stays, with "--" as its text; when there is no
    // peak to give a moon for, the line is hidden and takes no room.
    for (const Case c : {Case{0, true, "--"}, Case{-4, false, nullptr}}) {
        // The period is shared with the shower, so a change made here is what the cell finds when
        // it is updated. The date is cleared along with it, for neither value goes with a peak
        // date.
        period->realPeakMjd = c.realPeak;
        period->realPeakDate.reset();
        cell->updateWithMeteorShower(shower, *manager, df, dtf, nf);
        EXPECT_EQ(!cell->moonPhaseLabel()->isHidden(), c.moonShown);
        if (c.moonText) {
            EXPECT_EQ(cell->moonPhaseLabel()->text(), c.moonText);
        }
        const int lines = c.moonShown ? 3 : 2;
        // The block of lines is centred in the 64 points of the cell, with 16 per line and 2
        // between lines. Three lines take 52, so the name starts at 6; two lines take 34, so it
        // starts at 15.
        EXPECT_DOUBLE_EQ(cell->nameLabel()->frame().minY(), (64 - 16.0 * lines - 2.0 * (lines - 1)) / 2);
        EXPECT_DOUBLE_EQ(cell->peakMjd(), c.realPeak);
    }
    // The cell still shows the last case of the loop, the one with -4.
    EXPECT_EQ(cell->peakLabel()->text(), "No activity from your location");
    // Only the beginning is compared: rfind from position 0 gives 0 exactly when the text starts
    // with these words.
    EXPECT_EQ(cell->nameLabel()->attributedText()->string().rfind("Perseids (", 0), 0u);
}

TEST(MeteorShowerDetail, ValueTexts) {
    struct RaCase { double radians; const char* text; };
    // Radians become hours at 15° an hour, with rounded minutes. 4 rad is 229.18°, or 15.279 h,
    // giving 15h 17m. At 5.999 h the minutes are 59.94, which round to 60 and must carry to 6h 0m.
    // 48° is 3.2 h, so 3h 12m.
    for (const RaCase c : {RaCase{4.0, "15h 17m"}, RaCase{5.999 * 15 / 57.29577951308232, "6h 0m"},
                           RaCase{0.0, "0h 0m"}, RaCase{48.0 / 57.29577951308232, "3h 12m"}}) {
        EXPECT_EQ(MeteorShowerViewController::rightAscensionText(c.radians), c.text) << c.radians;
    }
    platform::NumberFormatter f;
    f.setLocale(platform::Locale("en_US"));
    struct DecCase { double degrees; const char* text; };
    // Positive values carry a plus sign and zero carries none. The -16.04 case shows the rounding
    // to one decimal. The English locale fixes the decimal point, and the divisor turns degrees
    // into radians.
    for (const DecCase c : {DecCase{0.0, "0.0°"}, DecCase{58.0, "+58.0°"}, DecCase{-16.04, "-16.0°"}}) {
        EXPECT_EQ(MeteorShowerViewController::declinationText(c.degrees / 57.29577951308232, f), c.text);
    }
    // Class 5 is named as a weak shower, not refused.
    EXPECT_EQ(MeteorShowerViewController::meteorShowerClass(5), "Weak shower");
    EXPECT_EQ(MeteorShowerViewController::meteorShowerClass(1), "Major shower");
}

// Without a calendar delegate a tap opens the shower's own page instead of reporting the choice.
// The test goes through that page, its share sheet and the hand-over to the planner, then back to
// the calendar.
TEST_F(CalendarScreen, PerseidDetailFromTheMenu) {
    auto calendar = MeteorShowerCalendarViewController::create();
    auto nav = platform::NavigationController::create(platform::ViewController::create());
    platform::TestWindow window(platform::DeviceProfile::phonePortrait());
    window.show(nav);
    nav->pushViewController(calendar, false);
    window.settle();
    waitForPeaks(*calendar);
    const auto majors = calendar->managers()[1]->majorShowers();
    int row = 0;
    while (majors[row]->imoCode != "PER") ++row;
    calendar->tableViewDidSelectRowAtIndexPath(*calendar->middlePage(), platform::IndexPath::forRow(row, 0));
    window.settle();
    // Root, calendar and detail: the calendar stays on the stack beneath the page it opened.
    ASSERT_EQ(nav->viewControllers().size(), 3u);
    auto detail = std::dynamic_pointer_cast<MeteorShowerViewController>(nav->viewControllers().back());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->title(), "Perseids");
    EXPECT_EQ(detail->headerView()->classLabel()->text(), "Major shower");
    EXPECT_EQ(detail->activityPeriod()->year, 2025);
    // The page's manager moved to the local peak.
    EXPECT_NEAR(calendar->managers()[1]->currentMjdDate(), detail->activityPeriod()->realPeakMjd, 1.0 / 1440);
    // Row 1 joins the shower's code and its id. Row 4 is its right ascension, the text that 48°
    // gives in the ValueTexts test.
    EXPECT_EQ(detail->dataRow(1).second, "PER/7");
    EXPECT_EQ(detail->dataRow(4).second, "3h 12m");
    EXPECT_EQ(detail->dataRow(9).second, "Perseus");
    EXPECT_EQ(detail->dataRow(10).second, "109P/Swift-Tuttle");
    EXPECT_TRUE(window.findViewWithText("Peak at your location"));
    // The action bar: the share sheet only (no compass here), with mail, planner and calendar.
    ASSERT_EQ(detail->tabBar()->items().size(), 1u);
    detail->tabBarDidSelectItem(*detail->tabBar(), *detail->tabBar()->items()[0]);
    window.settle();
    ASSERT_TRUE(detail->activityController());
    int own = 0;
    for (const auto& a : detail->activityController()->availableActivities()) {
        // The || makes each activity add 0 or 1 to the sum, and activities of other types in the
        // sheet add nothing.
        own += std::dynamic_pointer_cast<CustomMailActivity>(a) || std::dynamic_pointer_cast<CustomSendToPlannerActivity>(a) ||
               std::dynamic_pointer_cast<CustomAddToCalendarCoordinate>(a);
    }
    EXPECT_EQ(own, 3);
    // The sheet is closed without animation, so the detail page is in front again for the steps
    // that follow.
    detail->dismissViewController(false);
    window.settle();
    // Send to planner: the local peak as the planner's date, the layer under the catalogue name.
    CustomSendToPlannerActivity send;
    // The hand-over is called directly on the page; the activity object only has to exist for the
    // call.
    detail->performSendToPlannerActivity(send);
    auto& defaults = skyvelaUserDefaults();
    const auto handed = defaults.objectForKey("planner_date");
    // Both the stored value and its date are tested before use, as either may be missing. The
    // comparison after it allows one second of difference.
    ASSERT_TRUE(handed && handed->dateValue());
    EXPECT_NEAR(handed->dateValue()->timeIntervalSince1970(), detail->activityPeriod()->realPeakDate->timeIntervalSince1970(), 1);
    EXPECT_TRUE(defaults.boolForKey(kUserDefaultsPlannerMeteorShowerToggle));
    // Created after the hand-over, so that it reads the settings just stored and not an earlier
    // state.
    MapSettings stored;
    EXPECT_EQ(stored.meteorShowerLayer()->selectedMeteorShowerName().value_or(""), "Perseids");
    EXPECT_EQ(stored.meteorShowerLayer()->selectedMeteorShowerId(), 7);
    // The layer switch is not cleared by TearDown and would reach later tests. With the planner's
    // date gone as well, the 2025 expected after going back has to come from the calendar itself.
    defaults.removeObjectForKey("planner_date");
    defaults.removeObjectForKey(kUserDefaultsPlannerMeteorShowerToggle);
    if (const char* dir = std::getenv("SKYVELA_SCREENSHOT_DIR")) {
        window.renderToPng(std::string(dir) + "/meteor_detail_perseids_phone.png");
        for (const bool landscape : {false, true}) {
            platform::TestWindow tablet(landscape ? platform::DeviceProfile::tabletLandscape()
                                                  : platform::DeviceProfile::tabletPortrait());
            tablet.window().setOverrideUserInterfaceStyle(landscape ? platform::UserInterfaceStyle::Light
                                                                    : platform::UserInterfaceStyle::Dark);
            // The tablet pages are built afresh around the same middle manager, with shower 7
            // looked up in it again.
            auto again = MeteorShowerViewController::create(detail->activityPeriod() ? calendar->managers()[1]->meteorShowerWithId(7) : nullptr,
                                                            calendar->managers()[1]);
            tablet.show(platform::NavigationController::create(again));
            tablet.settle();
            tablet.renderToPng(std::string(dir) + "/meteor_detail_perseids_tablet" + (landscape ? "_landscape" : "") + ".png");
        }
    }
    // Back in the calendar, the shown year is computed again.
    nav->popViewController(false);
    window.settle();
    EXPECT_EQ(DateEphemeris::yearValue(calendar->managers()[1]->currentDate()), 2025);
    // The table has to be filled again after the detail page has used the same manager for its own
    // date.
    EXPECT_EQ(calendar->middlePage()->numberOfRowsInSection(0), 7);
}

// The main menu's meteor tile names a registered screen.
TEST(MeteorScreens, TheMenuTileOpensTheInformationPage) {
    // Controllers are created by name further down, which works only for names that have been
    // registered.
    registerMeteorScreenClasses();
    std::ifstream in(SKYVELA_RESOURCE_DIR "/navigation.plist");
    const std::string layout((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto tile = layout.find("<string>menu_qubos_meteor_showers</string>");
    ASSERT_NE(tile, std::string::npos);
    // The search starts at the tile's own name, so it finds the first Controller key after it and
    // not that of an earlier tile.
    const auto controller = layout.find("<key>Controller</key>", tile);
    // The 8 is the length of "<string>", which moves the start to the first character of the
    // value; the text up to the next closing tag is the class name.
    const auto start = layout.find("<string>", controller) + 8;
    EXPECT_EQ(layout.substr(start, layout.find("</string>", start) - start), MeteorShowerInfoViewController::kClassName);
    // A name that matches is not enough: the object made from it must also be of the right class,
    // which the cast shows by not being null.
    EXPECT_TRUE(std::dynamic_pointer_cast<MeteorShowerInfoViewController>(
        DetailViewController::controllerWithClassName(MeteorShowerInfoViewController::kClassName)));
    EXPECT_TRUE(std::dynamic_pointer_cast<MeteorShowerCalendarViewController>(
        DetailViewController::controllerWithClassName(MeteorShowerCalendarViewController::kClassName)));
}
