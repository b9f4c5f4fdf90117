#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "calculators/exposure/ExposureEVTableViewController.h"
#include "calculators/timelapse/TimelapseIntervalsTableViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"
#include "ui/SVTableViewCell.h"

using namespace skyvela;

namespace {

struct Events : ExposureEVTableViewControllerDelegate, TimelapseIntervalsTableViewControllerDelegate {
    std::vector<std::string> log;
    void didDismissController() override { log.push_back("dismiss"); }
    void exposureEVTableViewDidSelectEV(std::int32_t ev) override { log.push_back("ev " + std::to_string(ev)); }
    void timelapseIntervalsTableDidSelectInterval(std::int64_t interval, float hours) override {
        log.push_back("interval " + std::to_string(interval) + " " + std::to_string(hours));
    }
};

std::string writeFile(const std::string& name, const std::string& text) {
    const auto path = std::filesystem::path(SKYVELA_TEST_TMP_DIR) / name;
    std::ofstream(path) << text;
    return path.string();
}

TEST(EVTable, TheEVOfATextIsTheTruncatedAverageOfItsWholeNumbers) {
    struct Case {
        const char* text;
        int ev;
    } cases[] = {
        {"12\u201314", 13},      // en dash
        {"12-14", 13},           // a hyphen between digits is no minus sign
        {"-3 to -2", -2},
        {"\u22123 to \u22122", -2},  // minus sign U+2212
        {"\u221211 to \u22129", -10},
        {"-2 to -1", -1},
        {"-6", -6},
        {"16", 16},
        {"none", 0},
        {"", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ExposureEVTableViewController::evFromText(c.text), c.ev) << c.text;
}

TEST(EVTable, TheShippedTableLoadsAndAPickIsHandedOverBeforeTheDismissal) {
    platform::TestWindow window;
    auto table = ExposureEVTableViewController::create();
    ASSERT_GE(table->evValues().size(), 4u);
    auto events = std::make_shared<Events>();
    table->setDelegate(events);
    auto nav = platform::NavigationController::create(table);
    auto presenter = platform::ViewController::create();
    window.show(presenter);
    presenter->presentViewController(nav, false);
    window.settle();
    auto& tv = *table->tableView();
    // The first row is sun on snow, EV 16; only the very last row draws no separator.
    auto first = std::dynamic_pointer_cast<SVTableViewCell>(table->tableViewCellForRowAtIndexPath(tv, {0, 0}));
    EXPECT_EQ(first->detailTextLabel()->text(), "16");
    EXPECT_FALSE(first->hideSeparatorLine());
    const int lastSection = table->numberOfSectionsInTableView(tv) - 1;
    const int lastRow = table->tableViewNumberOfRowsInSection(tv, lastSection) - 1;
    auto last = std::dynamic_pointer_cast<SVTableViewCell>(table->tableViewCellForRowAtIndexPath(tv, {lastSection, lastRow}));
    EXPECT_TRUE(last->hideSeparatorLine());
    table->tableViewDidSelectRowAtIndexPath(tv, {0, 0});
    window.settle();
    EXPECT_EQ(events->log, (std::vector<std::string>{"ev 16", "dismiss"}));
    EXPECT_FALSE(presenter->presentedViewController());
}

TEST(EVTable, AMissingOrBrokenFileGivesAnEmptyTable) {
    EXPECT_TRUE(ExposureEVTableViewController::createWithContentsOfFile("/nonexistent/file.plist")->evValues().empty());
    EXPECT_TRUE(ExposureEVTableViewController::createWithContentsOfFile(writeFile("broken.plist", "<plist><arr"))
                    ->evValues().empty());
}

TEST(IntervalsTable, RowsWithoutAPositiveIntervalAreLeftOutAndAPickHandsIntervalAndHours) {
    const std::string plist = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><array>
<dict><key>Event</key><string>a</string><key>IntervalValue</key><integer>0</integer><key>EventDurationValue</key><real>1</real></dict>
<dict><key>Event</key><string>b</string><key>IntervalValue</key><integer>-5</integer><key>EventDurationValue</key><real>1</real></dict>
<dict><key>Event</key><string>c</string><key>IntervalValue</key><integer>5</integer><key>EventDurationValue</key><real>2</real></dict>
</array></plist>)";
    platform::TestWindow window;
    auto table = TimelapseIntervalsTableViewController::createWithContentsOfFile(writeFile("intervals.plist", plist));
    ASSERT_EQ(table->intervalsValues().size(), 1u);
    auto events = std::make_shared<Events>();
    table->setDelegate(events);
    auto presenter = platform::ViewController::create();
    window.show(presenter);
    presenter->presentViewController(platform::NavigationController::create(table), false);
    window.settle();
    table->tableViewDidSelectRowAtIndexPath(*table->tableView(), {0, 0});
    window.settle();
    EXPECT_EQ(events->log, (std::vector<std::string>{"interval 5 2.000000", "dismiss"}));
    EXPECT_FALSE(TimelapseIntervalsTableViewController::create()->intervalsValues().empty());
}

}  // namespace
