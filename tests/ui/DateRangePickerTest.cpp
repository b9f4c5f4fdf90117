/*
 * Tests a screen that picks a start and an end date, either by hand or with a wheel of preset
 * lengths. The fixture pushes the screen onto a navigation stack above a plain one, so a
 * successful Done shows as a return to the lower screen and a refusal as an alert with the picker
 * still on top. The preset last confirmed is kept in the user defaults as its row number. The end
 * date always covers its whole day, so expected ends carry the time 23:59:59.
 */
#include <gtest/gtest.h>

#include "core/astro/CachedCalendar.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"
#include "ui/RangeDateTimePickerController.h"

using namespace skyvela;

namespace {

// Builds the date with the same shared calendar the program uses, so expected and actual values
// agree on the time zone. The result is dereferenced unchecked: the parts must form a date.
platform::Date day(long y, long m, long d, long h = 0, long mi = 0, long s = 0) {
    platform::DateComponents c;
    c.year = y, c.month = m, c.day = d, c.hour = h, c.minute = mi, c.second = s;
    return *CachedCalendar::cachedCalendar().dateFromComponents(c);
}

bool same(platform::Date a, platform::Date b) { return a.timeIntervalSinceReferenceDate() == b.timeIntervalSinceReferenceDate(); }

// Adds the flag itself, so a close without Done leaves the count at 0.
struct Opener : SVViewControllerDelegate {
    int dones = 0;
    void viewControllerDidCloseWithDone(platform::ViewController&, bool done) override { dones += done; }
};

struct Fixture {
    platform::TestWindow window;
    std::shared_ptr<platform::ViewController> search = platform::ViewController::create();
    std::shared_ptr<platform::NavigationController> nav = platform::NavigationController::create(search);
    std::shared_ptr<RangeDateTimePickerController> picker = RangeDateTimePickerController::create();
    std::shared_ptr<Opener> opener = std::make_shared<Opener>();
    Fixture(platform::Date start, platform::Date end) {
        // Members are initialised before this body runs, so the picker already exists. What
        // matters is that the stored preset is gone before the picker is pushed.
        skyvelaUserDefaults().removeObjectForKey(kUserDefaultsDateRangeDefaultRange);
        window.show(nav);
        picker->setStartDate(start);
        picker->setEndDate(end);
        picker->setDelegate(opener);
        nav->pushViewController(picker, false);
        window.settle();
    }
    // Gives no value when nothing is presented and also when the presented screen is not an alert.
    std::optional<std::string> alertMessage() {
        auto alert = std::dynamic_pointer_cast<platform::AlertController>(nav->presentedViewController());
        return alert ? alert->message() : std::nullopt;
    }
};

}  // namespace

TEST(DateRangePicker, PresetsAddCountsIncludingTheStartDay) {
    auto picker = RangeDateTimePickerController::create();
    const auto& r = picker->dateRanges();
    // Has to stop the test on failure, since the cases below index rows up to 9.
    ASSERT_EQ(r.size(), 10u);
    // The start day counts as the first day, so one week from 10 March ends on the 16th and one
    // day ends on the 10th itself. Months and years roll over instead of stopping at the month's
    // end: 31 January plus a month is 31 February, which in 2026 means 3 March, and one day less
    // is 2 March. Likewise 29 February 2024 plus a year is 1 March 2025, less one day 28 February.
    struct Case {
        platform::Date start;
        int row;
        platform::Date lastDay;
    } cases[] = {{day(2026, 1, 31), 4, day(2026, 3, 2)},  {day(2026, 3, 10), 1, day(2026, 3, 10)},
                 {day(2026, 3, 10), 3, day(2026, 3, 23)}, {day(2026, 3, 10), 2, day(2026, 3, 16)},
                 {day(2020, 1, 1), 9, day(2024, 12, 31)}, {day(2024, 2, 29), 7, day(2025, 2, 28)}};
    for (const Case& c : cases)
        EXPECT_TRUE(same(r[c.row].addToDate(c.start), c.lastDay)) << c.row;
    EXPECT_EQ(r[0].stringValue(), "Custom");
    EXPECT_EQ(r[2].stringValue(), "1 week");
    EXPECT_EQ(r[6].stringValue(), "6 months");

    skyvelaUserDefaults().removeObjectForKey(kUserDefaultsDateRangeDefaultRange);
    EXPECT_TRUE(same(picker->endDateFromStartDate(day(2026, 1, 31)), day(2026, 3, 2))) << "one month when none is stored";
    // The stored number is a row, not a length. Row 1 is a single day, so the end equals the
    // start.
    skyvelaUserDefaults().setInteger(1, kUserDefaultsDateRangeDefaultRange);
    EXPECT_TRUE(same(picker->endDateFromStartDate(day(2026, 1, 31)), day(2026, 1, 31)));
    skyvelaUserDefaults().removeObjectForKey(kUserDefaultsDateRangeDefaultRange);
}

TEST(DateRangePicker, DoneRefusesBackwardsAndTooLongSpans) {
    Fixture f(day(2020, 1, 1), day(2020, 1, 1));
    f.window.renderToPng(std::string(SKYVELA_TEST_TMP_DIR) + "/range_picker.png");
    // Row 9 is five years, the longest span allowed: 1 January 2020 to the end of 31 December
    // 2024. Done must accept exactly this.
    f.picker->selectPresetRow(9);
    EXPECT_TRUE(same(f.picker->endDate(), day(2024, 12, 31, 23, 59, 59)));
    f.picker->doneButton();
    f.window.settle();
    EXPECT_EQ(f.opener->dones, 1);
    // Done stores the chosen row, which later serves as the default length.
    EXPECT_EQ(skyvelaUserDefaults().integerForKey(kUserDefaultsDateRangeDefaultRange), 9);
    EXPECT_EQ(f.nav->topViewController(), f.search);

    // One day longer than the preset above, so just over the limit. Building this fixture also
    // clears the row stored by the first one.
    Fixture g(day(2020, 1, 1), day(2025, 1, 1));
    // The end was given as midnight and has been moved to the last second of that day.
    EXPECT_TRUE(same(g.picker->endDate(), day(2025, 1, 1, 23, 59, 59)));
    g.picker->doneButton();
    g.window.settle();
    EXPECT_EQ(g.alertMessage(), "A range may last at most 5 years.");
    EXPECT_EQ(g.nav->topViewController(), g.picker);
    // The first alert has to go, so that the message read further down can only belong to the
    // second refusal.
    g.nav->dismissViewController(false);

    g.picker->setEndDate(day(2019, 12, 31));
    g.picker->doneButton();
    g.window.settle();
    EXPECT_EQ(g.alertMessage(), "The end date must not be before the start date.");
    // Neither refused attempt was reported to the delegate.
    EXPECT_EQ(g.opener->dones, 0);
}

TEST(DateRangePicker, EditingADateReturnsTheWheelToCustom) {
    Fixture f(day(2026, 3, 10), day(2026, 3, 10));
    // Two weeks counted from 10 March, that day included, end on the 23rd.
    f.picker->selectPresetRow(3);
    EXPECT_TRUE(same(f.picker->endDate(), day(2026, 3, 23, 23, 59, 59)));
    f.picker->tableView()->selectRowAtIndexPath(platform::IndexPath{0, 1}, false, platform::TableViewScrollPosition::None);
    // Selecting a row in code does not notify the table's delegate, so the tap is completed by
    // calling the delegate method directly. Row 1 is the one that edits the end date.
    f.picker->tableViewDidSelectRowAtIndexPath(*f.picker->tableView(), {0, 1});
    f.window.settle();
    EXPECT_TRUE(f.picker->isPickerShown());
    f.window.renderToPng(std::string(SKYVELA_TEST_TMP_DIR) + "/range_picker_date.png");
    // The time of 15:00 is dropped: only the day counts for the end, which again becomes 23:59:59.
    f.picker->datePickerWithToolbar()->datePicker()->setDate(day(2026, 4, 2, 15, 0));
    f.picker->datePickerWithToolbar()->dateDidChange();
    EXPECT_TRUE(same(f.picker->endDate(), day(2026, 4, 2, 23, 59, 59)));
    // The hand-picked end no longer matches the two week preset, so the wheel goes back to row 0,
    // the custom one.
    EXPECT_EQ(f.picker->dateRangePickerView()->selectedRowInComponent(0), 0);
    // The custom row leaves a hand-set end alone.
    f.picker->selectPresetRow(0);
    EXPECT_TRUE(same(f.picker->endDate(), day(2026, 4, 2, 23, 59, 59)));
    f.picker->hidePicker();
    f.window.settle();
    EXPECT_FALSE(f.picker->isPickerShown());
}
