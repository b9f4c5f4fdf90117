/*
 * Tests a date, time and time zone screen from opening to closing, together with the zone list it
 * pushes. The fixture presents the screen over a plain one and records how it closes. Section 0 of
 * the table holds the rows for date, time and the present instant, section 1 the automatic zone
 * switch and the zone row. Edits change the picker at once, but the chosen zone reaches the user
 * defaults only on Done. Several tests change the locale or the defaults and restore them at the
 * end.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/astro/CachedCalendar.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/Locale.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"
#include "ui/DateTimePickerController.h"
#include "ui/DateTimeRows.h"
#include "ui/KTSwitch.h"
#include "ui/SVTableViewCell.h"
#include "ui/TimeZonePickerController.h"

using namespace skyvela;

namespace {

// Keeps every close in order with its flag. Comparing the whole list with a single entry therefore
// checks the kind of close and also that it was reported exactly once.
struct PickerOpener : SVViewControllerDelegate {
    std::vector<bool> closes;
    void viewControllerDidCloseWithDone(platform::ViewController&, bool done) override { closes.push_back(done); }
};

// The picker is the root of its own navigation stack, which the planner presents. Closing it
// therefore dismisses the stack, while the zone list is pushed and popped inside it.
struct PickerFixture {
    platform::TestWindow window;
    std::shared_ptr<platform::ViewController> planner = platform::ViewController::create();
    std::shared_ptr<DateTimePickerController> picker = DateTimePickerController::create();
    std::shared_ptr<platform::NavigationController> nav = platform::NavigationController::create(picker);
    std::shared_ptr<PickerOpener> opener = std::make_shared<PickerOpener>();

    explicit PickerFixture(platform::Date date, const platform::DeviceProfile& profile = platform::DeviceProfile::phonePortrait())
        : window(profile) {
        // Starts without a stored zone, so a test can tell whether the picker wrote one. The
        // automatic zone setting is not cleared here: a test that turns it on has to turn it off
        // again.
        skyvelaUserDefaults().removeObjectForKey(kUserDefaultsPlannerTimeZone);
        window.show(planner);
        picker->setDate(date);
        // A zone with summer time, which the test of the offset in the zone row depends on.
        picker->setTimeZone(platform::TimeZone::timeZoneWithName("Europe/Zurich"));
        picker->setDelegate(opener);
        planner->presentViewController(nav, false);
        window.settle();
    }
    platform::Calendar calendar() { return CachedCalendar::cachedCalendar(); }
    // Reads the parts as wall-clock time in the shared calendar as it stands at the moment of the
    // call. Seconds are set to zero, so results can be compared exactly.
    platform::Date at(long y, long mo, long d, long h, long mi) {
        platform::DateComponents c;
        c.year = y, c.month = mo, c.day = d, c.hour = h, c.minute = mi, c.second = 0;
        return *calendar().dateFromComponents(c);
    }
    // Imitates a tap. Selecting in code does not call the delegate, so both steps are needed, and
    // settling lets an opened picker or pushed screen finish.
    void select(int section, int row) {
        picker->tableView()->selectRowAtIndexPath(platform::IndexPath{section, row}, false, platform::TableViewScrollPosition::None);
        picker->tableViewDidSelectRowAtIndexPath(*picker->tableView(), {section, row});
        window.settle();
    }
    // Imitates turning the wheels: setting the date moves them, and the second call makes the
    // screen take the value over.
    void pick(platform::Date d) {
        picker->datePickerWithToolbar()->datePicker()->setDate(d);
        picker->datePickerWithToolbar()->dateDidChange();
    }
};

}  // namespace

TEST(DateTimePicker, EditingKeepsTheOtherPartAndFarYears) {
    // American short dates write the year with two digits, the case in which 2050 could be lost if
    // the date went through text.
    platform::Locale::setCurrentLocale(platform::Locale("en_US"));
    PickerFixture f(platform::Date(0));
    f.picker->setDate(f.at(2050, 6, 1, 10, 15));
    // The screen is already showing the fixture's date, so the rows have to be reloaded after the
    // date is replaced.
    f.picker->tableView()->reloadData();
    f.select(0, 1);  // time
    EXPECT_TRUE(f.picker->isPickerShown());
    EXPECT_EQ(f.picker->datePickerWithToolbar()->datePicker()->datePickerMode(), platform::DatePickerMode::Time);
    f.window.renderToPng(std::string(SKYVELA_TEST_TMP_DIR) + "/datetime_time_wheels.png");
    f.pick(f.at(2050, 6, 1, 14, 30));
    EXPECT_EQ(f.picker->date().timeIntervalSinceReferenceDate(), f.at(2050, 6, 1, 14, 30).timeIntervalSinceReferenceDate())
        << "the year 2050 survives a short date with two digits";

    // Switching to the date row while the time picker shows: the mode changes in place.
    const platform::Rect before = f.picker->datePickerWithToolbar()->view()->frame();
    f.select(0, 0);
    EXPECT_EQ(f.picker->datePickerWithToolbar()->datePicker()->datePickerMode(), platform::DatePickerMode::Date);
    EXPECT_EQ(f.picker->datePickerWithToolbar()->view()->frame(), before);
    // The date wheels deliver midnight, but only the day is taken from them: the result is 3
    // February 2051 with the 14:30 chosen before.
    f.pick(f.at(2051, 2, 3, 0, 0));
    EXPECT_EQ(f.picker->date().timeIntervalSinceReferenceDate(), f.at(2051, 2, 3, 14, 30).timeIntervalSinceReferenceDate());
    f.window.renderToPng(std::string(SKYVELA_TEST_TMP_DIR) + "/datetime_inline_date.png");
    f.picker->hidePicker();
    f.window.settle();
    EXPECT_FALSE(f.picker->isPickerShown());
    platform::Locale::resetCurrentLocale();
}

// The zone row gives the offset in force at the date chosen, not today's: picking 21 June turns
// Zurich's GMT+1 into GMT+2 on the row itself.
TEST(DateTimePicker, ZoneRowFollowsTheChosenDate) {
    platform::Locale::setCurrentLocale(platform::Locale("en_US"));
    PickerFixture f(platform::Date(0));
    f.picker->setDate(f.at(2027, 1, 10, 12, 0));
    f.picker->tableView()->reloadData();
    f.window.settle();
    // Looks the cell up on every call, so it also works after the table has replaced the cell. A
    // missing row or label gives a readable text in the failure message instead of a null
    // dereference.
    const auto shown = [&] {
        auto cell = f.picker->tableView()->cellForRowAtIndexPath({1, 1});
        auto* label = cell ? dynamic_cast<platform::Label*>(cell->viewWithTag(DateTimeRows::kTimeZoneLabelTag)) : nullptr;
        return label ? label->text() : std::string("<no row>");
    };
    EXPECT_EQ(shown(), "Europe/Zurich (GMT+1)");
    f.select(0, 0);
    // The table is not reloaded by the test, so picking the date must itself refresh the zone row
    // in the other section.
    f.pick(f.at(2027, 6, 21, 0, 0));
    EXPECT_EQ(shown(), "Europe/Zurich (GMT+2)");
    platform::Locale::resetCurrentLocale();
}

// The zone's label starts where the other rows' titles start, clear of the notch of a phone held
// sideways, and ends before its disclosure indicator; also once the phone is turned.
TEST(DateTimePicker, ZoneLabelKeepsToTheRowsSafeBand) {
    // Each starting position is also turned once, which covers four layouts: two built directly
    // and two reached by rotation. A layout computed only at creation would pass the first turn
    // and fail the second.
    for (const bool landscape : {true, false}) {
        SCOPED_TRACE(landscape ? "sideways" : "upright");
        PickerFixture f(platform::Date(0), landscape ? platform::DeviceProfile::phoneLandscape() : platform::DeviceProfile::phonePortrait());
        for (int turn = 0; turn < 2; ++turn) {
            if (turn == 1) {
                // Turns to the opposite of the starting position: a phone that began sideways ends
                // upright.
                f.window.rotate(!landscape);
                f.window.settle();
            }
            auto table = f.picker->tableView();
            // A table hands out cells only for visible rows, and on the low sideways screen the
            // zone row may lie below the edge.
            table->scrollToRowAtIndexPath({1, 1}, platform::TableViewScrollPosition::Bottom, false);
            f.window.settle();
            auto zoneCell = std::dynamic_pointer_cast<SVTableViewCell>(table->cellForRowAtIndexPath({1, 1}));
            ASSERT_TRUE(zoneCell);
            auto* label = zoneCell->viewWithTag(DateTimeRows::kTimeZoneLabelTag);
            ASSERT_TRUE(label);
            // Converting to no view gives window coordinates, so the label, the title and the safe
            // area can be compared directly.
            const platform::Rect zone = label->convertRect(label->bounds(), nullptr);
            // Where every row's title starts.
            const platform::Rect title = zoneCell->textLabel()->convertRect(zoneCell->textLabel()->bounds(), nullptr);
            const platform::EdgeInsets safe = f.window.window().windowSafeAreaInsets();
            EXPECT_DOUBLE_EQ(zone.minX(), title.minX());
            const auto& content = *zoneCell->contentView();  // ends before the disclosure indicator
            // At least 17 points stay free between the label and the end of the content area.
            EXPECT_LE(zone.maxX(), content.convertRect(content.bounds(), nullptr).maxX() - 17);
            EXPECT_GE(zone.minX(), safe.left);
            // The right inset is measured from the window's right edge, so it is subtracted from
            // the width.
            EXPECT_LE(zone.maxX(), f.window.window().bounds().width() - safe.right);
        }
    }
}

TEST(DateTimePicker, ZoneIsStoredOnDoneOnly) {
    {
        // Each block builds its own fixture, which clears the stored zone again, so no block sees
        // what another one wrote.
        PickerFixture f(platform::Date::now());
        f.picker->doButtonAction(f.picker->navigationItem().leftBarButtonItems().at(0).get());  // Cancel
        f.window.settle();
        // Cancel is also reported to the delegate, with false, and exactly once.
        EXPECT_EQ(f.opener->closes, std::vector<bool>{false});
        EXPECT_FALSE(skyvelaUserDefaults().stringForKey(kUserDefaultsPlannerTimeZone));
        EXPECT_FALSE(f.planner->presentedViewController());
    }
    {
        PickerFixture f(platform::Date::now());
        f.picker->doDone();
        f.window.settle();
        EXPECT_EQ(f.opener->closes, std::vector<bool>{true});
        // The zone is stored although nobody touched the zone row: Done writes whatever zone the
        // picker holds.
        EXPECT_EQ(skyvelaUserDefaults().stringForKey(kUserDefaultsPlannerTimeZone), "Europe/Zurich");
    }
    {
        // The present-instant row closes as Done even without opening the picker.
        PickerFixture f(platform::Date(0));
        // The fixture starts at a date far in the past, so a result within 5 seconds of now proves
        // that the row replaced it. The 5 seconds allow for the time the test itself takes.
        f.select(0, 2);
        EXPECT_EQ(f.opener->closes, std::vector<bool>{true});
        EXPECT_LT(std::abs(f.picker->date().timeIntervalSinceDate(platform::Date::now())), 5);
    }
}

TEST(DateTimePicker, AutomaticZoneLocksTheZoneRow) {
    PickerFixture f(platform::Date::now());
    f.window.renderToPng(std::string(SKYVELA_TEST_TMP_DIR) + "/datetime_screen.png");
    f.window.window().setOverrideUserInterfaceStyle(platform::UserInterfaceStyle::Dark);
    f.window.renderToPng(std::string(SKYVELA_TEST_TMP_DIR) + "/datetime_screen_dark.png");
    // Returns to the default appearance, so the later picture of the switch is not drawn in dark
    // colours.
    f.window.window().setOverrideUserInterfaceStyle(platform::UserInterfaceStyle::Unspecified);
    auto cell = f.picker->tableView()->cellForRowAtIndexPath({1, 0});
    ASSERT_TRUE(cell);
    auto sw = std::dynamic_pointer_cast<KTSwitch>(cell->accessoryView());
    ASSERT_TRUE(sw);
    sw->setOn(true, false);
    // Setting the switch in code does not trigger its action, so the event is sent by hand.
    sw->sendActionsForControlEvents(platform::ControlEvents::ValueChanged);
    // Unlike the zone itself, this setting is stored as soon as the switch is turned.
    EXPECT_TRUE(skyvelaUserDefaults().boolForKey(kUserDefaultsPlannerAutoTimeZone));
    // An empty answer from the table's delegate means that the row may not be selected, so the
    // zone list cannot be opened while the zone is automatic.
    EXPECT_FALSE(f.picker->tableViewWillSelectRowAtIndexPath(*f.picker->tableView(), {1, 1}));
    f.window.runUntilIdle();
    f.window.renderToPng(std::string(SKYVELA_TEST_TMP_DIR) + "/datetime_switch_on.png");
    f.picker->doDone();
    f.window.settle();
    // With the automatic zone on, Done leaves no fixed zone behind.
    EXPECT_FALSE(skyvelaUserDefaults().stringForKey(kUserDefaultsPlannerTimeZone));
    // The fixture does not clear this key, and later tests need the zone row to be selectable.
    skyvelaUserDefaults().setBool(false, kUserDefaultsPlannerAutoTimeZone);
}

TEST(DateTimePicker, TimeZoneListMarksAndReturnsTheZone) {
    PickerFixture f(platform::Date::now());
    f.select(1, 1);
    auto list = std::dynamic_pointer_cast<TimeZonePickerController>(f.nav->topViewController());
    ASSERT_TRUE(list);
    // Checked first because the row is dereferenced on the next line.
    ASSERT_TRUE(list->selectedRow());
    auto checked = list->tableView()->cellForRowAtIndexPath({0, *list->selectedRow()});
    // A cell exists only for a visible row, so finding it shows that the list scrolled to the
    // current zone on opening.
    ASSERT_TRUE(checked) << "scrolled into view";
    EXPECT_EQ(checked->accessoryType(), platform::TableViewCellAccessoryType::Checkmark);
    f.window.renderToPng(std::string(SKYVELA_TEST_TMP_DIR) + "/timezone_list.png");
    const auto& zones = list->timeZones();
    // Sorted by name.
    EXPECT_TRUE(std::is_sorted(zones.begin(), zones.end(), [](auto& a, auto& b) { return a.name() < b.name(); }));
    // Stays at -1 when the zone is not found, which the assertion after the loop catches before
    // the value is used as a row.
    int tokyo = -1;
    for (std::size_t i = 0; i < zones.size(); ++i)
        if (zones[i].name() == "Asia/Tokyo") tokyo = static_cast<int>(i);
    ASSERT_GE(tokyo, 0);
    // One tap both hands the zone to the picker and pops the list, with no separate confirmation.
    list->tableViewDidSelectRowAtIndexPath(*list->tableView(), {0, tokyo});
    f.window.settle();
    EXPECT_EQ(f.nav->topViewController(), f.picker);
    EXPECT_EQ(f.picker->timeZone()->name(), "Asia/Tokyo");
}

// A memory warning while the zone list is on top lets the picker's rows go: the zone chosen then
// is kept all the same, and shown when the picker is back (found by the monkey).
TEST(DateTimePicker, AZoneChosenAfterAMemoryWarningIsKept) {
    PickerFixture f(platform::Date::now());
    f.select(1, 1);
    auto list = std::dynamic_pointer_cast<TimeZonePickerController>(f.nav->topViewController());
    ASSERT_TRUE(list);
    // Sent while the zone list covers the picker, the situation in which the picker's own views
    // can be released.
    platform::Application::shared().receiveMemoryWarning();
    const auto& zones = list->timeZones();
    const auto tokyo = std::find_if(zones.begin(), zones.end(), [](auto& z) { return z.name() == "Asia/Tokyo"; });
    ASSERT_NE(tokyo, zones.end());
    // The distance from the start of the list is the row number, as the table shows the zones in
    // list order.
    list->tableViewDidSelectRowAtIndexPath(*list->tableView(), {0, static_cast<int>(tokyo - zones.begin())});
    f.window.settle();
    EXPECT_EQ(f.nav->topViewController(), f.picker);
    EXPECT_EQ(f.picker->timeZone()->name(), "Asia/Tokyo");
    // The table must be there again before it is dereferenced, and its zone row must have been
    // rebuilt as well.
    ASSERT_TRUE(f.picker->tableView());
    EXPECT_TRUE(f.picker->tableView()->cellForRowAtIndexPath({1, 1}));
}

TEST(DateTimePicker, TabletHasNoCancelButton) {
    // The tablet shows the screen at a fixed size of 320 by 600 and keeps only the one button on
    // the right, whereas the phone also has Cancel on the left.
    PickerFixture f(platform::Date::now(), platform::DeviceProfile::tabletPortrait());
    EXPECT_TRUE(f.picker->navigationItem().leftBarButtonItems().empty());
    EXPECT_EQ(f.picker->navigationItem().rightBarButtonItems().size(), 1u);
    EXPECT_EQ(f.picker->preferredContentSize(), platform::Size(320, 600));
    // Opens the date wheels first, so that both pictures show the screen with the picker out.
    f.select(0, 0);
    f.window.renderToPng(std::string(SKYVELA_TEST_TMP_DIR) + "/datetime_tablet.png");
    f.window.window().setOverrideUserInterfaceStyle(platform::UserInterfaceStyle::Dark);
    f.window.renderToPng(std::string(SKYVELA_TEST_TMP_DIR) + "/datetime_tablet_dark.png");
}
