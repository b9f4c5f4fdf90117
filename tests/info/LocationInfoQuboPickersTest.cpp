// The date, time and zone picker and the position picker of the information settings.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/astro/CachedCalendar.h"
#include "core/geo/Formatters.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "info/LocationArchive.h"
#include "ui/PlannerPlaceSearch.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/RunLoop.h"
#include "info/screen/LocationInfoQuboDateTimePicker.h"
#include "platform/ui/Label.h"
#include "platform/ui/Application.h"
#include "ui/TimeZonePickerController.h"
#include "ui/DateTimeRows.h"
#include "info/screen/LocationInfoQuboPositionPickerViewController.h"
#include "info/screen/LocationInfoQuboSettingsViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"
#include "platform/ui/EscapeKey.h"
#include "ui/SVTableViewCell.h"

using namespace skyvela;

namespace {

void clearPickerKeys() {
    auto& d = skyvelaUserDefaults();
    for (const char* key : {kBodyInfoLocationKey, kBodyInfoPlacemarkKey, kBodyInfoTrackLocationKey,
                            kBodyInfoAutoTimezoneKey, kBodyInfoTimezoneKey}) {
        d.removeObjectForKey(key);
    }
}

class Pickers : public ::testing::Test {
protected:
    void SetUp() override {
        clearPickerKeys();
        applyWorkingTimeZone(*platform::TimeZone::timeZoneWithName("Europe/Rome"));
    }
    void TearDown() override {
        clearPickerKeys();
        applyWorkingTimeZone(platform::TimeZone::systemTimeZone());
    }
};

platform::Date romeDate(int y, int mo, int d, int h, int mi, int s = 0) {
    platform::DateComponents c;
    c.year = y; c.month = mo; c.day = d; c.hour = h; c.minute = mi; c.second = s;
    return *CachedCalendar::cachedCalendar().dateFromComponents(c);
}

class CloseRecorder : public SVViewControllerDelegate {
public:
    void viewControllerDidCloseWithDone(platform::ViewController&, bool done) override { closes.push_back(done); }
    std::vector<bool> closes;
};

class PlaceRecorder : public BodyInfoPositionPickerViewControllerDelegate {
public:
    void bodyInfoPositionPickerViewControllerDidUpdateLocation(LocationInfoQuboPositionPickerViewController&,
                                                              const std::optional<platform::Location>& l, bool a) override {
        calls.push_back({l, a});
    }
    std::vector<std::pair<std::optional<platform::Location>, bool>> calls;
};

struct PickerHost {
    std::shared_ptr<platform::ViewController> root = platform::ViewController::create();
    std::shared_ptr<platform::NavigationController> nav = platform::NavigationController::create(root);
    platform::TestWindow w{platform::DeviceProfile::phonePortrait()};
    explicit PickerHost(const std::shared_ptr<platform::ViewController>& pushed) {
        w.show(nav);
        nav->pushViewController(pushed, false);
        w.settle();
    }
};

}  // namespace

TEST_F(Pickers, TimeChangeKeepsTheDayWithZeroSecondsWhateverTheYear) {
    struct Case { platform::Date start; platform::Date picked; int row; platform::Date expected; };
    const Case cases[] = {
        // time row: the day stays, seconds 0
        {romeDate(2024, 6, 21, 12, 0, 37), romeDate(2000, 1, 1, 21, 45, 10), 2, romeDate(2024, 6, 21, 21, 45)},
        // date row: the time stays; a year far from now is not folded into another century
        {romeDate(2024, 6, 21, 12, 5), romeDate(2050, 3, 2, 8, 0), 1, romeDate(2050, 3, 2, 12, 5)},
        {romeDate(2024, 6, 21, 12, 5), romeDate(1949, 12, 31, 8, 0), 1, romeDate(1949, 12, 31, 12, 5)},
    };
    for (const Case& c : cases) {
        auto picker = LocationInfoQuboDateTimePicker::create();
        picker->setDate(c.start);
        PickerHost host(picker);
        host.w.tap(*picker->tableView()->cellForRowAtIndexPath({0, c.row}));
        host.w.settle();
        ASSERT_TRUE(picker->isPickerShown());
        picker->updateDateWithPickedValue(c.picked);
        EXPECT_EQ(picker->date(), c.expected);
    }
}

TEST_F(Pickers, AutomaticDateLocksTheDateRowsAndBackingOutReportsNo) {
    auto recorder = std::make_shared<CloseRecorder>();
    auto picker = LocationInfoQuboDateTimePicker::create();
    picker->setAutoupdateDate(true);
    picker->setDelegate(recorder);
    PickerHost host(picker);
    for (int row : {1, 2}) {
        auto cell = std::dynamic_pointer_cast<SVTableViewCell>(picker->tableView()->cellForRowAtIndexPath({0, row}));
        ASSERT_TRUE(cell);
        EXPECT_TRUE(cell->disabled());
        host.w.tap(*cell);
        host.w.settle();
        EXPECT_FALSE(picker->isPickerShown());
    }
    host.nav->popViewController(false);
    host.w.settle();
    EXPECT_EQ(recorder->closes, std::vector<bool>{false});
}

TEST_F(Pickers, ZoneRowShowsTheOffsetAtTheChosenInstant) {
    auto picker = LocationInfoQuboDateTimePicker::create();
    PickerHost host(picker);
    picker->tableViewDidSelectValue(*picker->tableView(), std::any(*platform::TimeZone::timeZoneWithName("Europe/Berlin")));
    picker->setDate(romeDate(2024, 7, 1, 12, 0));
    EXPECT_EQ(picker->timeZoneText(), "Europe/Berlin (GMT+2)");
    picker->setDate(romeDate(2024, 1, 1, 12, 0));
    EXPECT_EQ(picker->timeZoneText(), "Europe/Berlin (GMT+1)");
    // On the row: 21 June picked on the wheel shows the summer offset.
    picker->tableView()->reloadData();
    host.w.settle();
    const auto shown = [&] {
        auto cell = picker->tableView()->cellForRowAtIndexPath({1, 1});
        auto* label = cell ? dynamic_cast<platform::Label*>(cell->viewWithTag(DateTimeRows::kTimeZoneLabelTag)) : nullptr;
        return label ? label->text() : std::string("<no row>");
    };
    EXPECT_EQ(shown(), "Europe/Berlin (GMT+1)");
    host.w.tap(*picker->tableView()->cellForRowAtIndexPath({0, 1}));
    host.w.settle();
    picker->updateDateWithPickedValue(romeDate(2024, 6, 21, 8, 0));
    EXPECT_EQ(shown(), "Europe/Berlin (GMT+2)");
}

// A memory warning while the zone list is on top lets the picker's rows go: the zone chosen then
// is kept all the same, and shown when the picker is back.
TEST_F(Pickers, AZoneChosenAfterAMemoryWarningIsKept) {
    auto picker = LocationInfoQuboDateTimePicker::create();
    PickerHost host(picker);
    host.w.tap(*picker->tableView()->cellForRowAtIndexPath({1, 1}));
    host.w.settle();
    auto list = std::dynamic_pointer_cast<TimeZonePickerController>(host.nav->topViewController());
    ASSERT_TRUE(list);
    platform::Application::shared().receiveMemoryWarning();
    const auto& zones = list->timeZones();
    const auto tokyo = std::find_if(zones.begin(), zones.end(), [](auto& z) { return z.name() == "Asia/Tokyo"; });
    ASSERT_NE(tokyo, zones.end());
    list->tableViewDidSelectRowAtIndexPath(*list->tableView(), {0, static_cast<int>(tokyo - zones.begin())});
    host.w.settle();
    EXPECT_EQ(host.nav->topViewController(), picker);
    EXPECT_EQ(picker->timeZone().name(), "Asia/Tokyo");
    ASSERT_TRUE(picker->tableView());
    EXPECT_TRUE(picker->tableView()->cellForRowAtIndexPath({1, 1}));
}

TEST_F(Pickers, SettingsOpenThePickerAndDoneWithoutChangesReportsNoDate) {
    struct Page : LocationInfoQuboMainViewControllerProtocol {
        void locationInfoQuboMainInfoViewControllerDidChangeToMjdDate(platform::ViewController&, double m) override { mjds.push_back(m); }
        void locationInfoQuboMainInfoViewControllerDidChangeToLocation(platform::ViewController&, const std::optional<platform::Location>&,
                                                                     bool) override {}
        void locationInfoQuboMainInfoViewControllerDidChangeAutoTimeZone(platform::ViewController&, bool f) override { flags.push_back(f); }
        std::vector<double> mjds;
        std::vector<bool> flags;
    };
    auto page = std::make_shared<Page>();
    auto settings = LocationInfoQuboSettingsViewController::create();
    settings->setCurrentDate(romeDate(2024, 6, 21, 12, 0));
    settings->setDelegate(page);
    auto nav = platform::NavigationController::create(settings);
    platform::TestWindow w(platform::DeviceProfile::phonePortrait());
    w.show(nav);
    w.settle();
    ASSERT_TRUE(w.tapText(settings->dateDetailText()));
    w.settle();
    auto picker = std::dynamic_pointer_cast<LocationInfoQuboDateTimePicker>(nav->topViewController());
    ASSERT_TRUE(picker);
    EXPECT_FALSE(picker->autoupdateDate());  // the page handed a date
    if (const char* dir = std::getenv("SKYVELA_SCREENSHOT_DIR")) w.renderToPng(std::string(dir) + "/info_datetime_picker.png");
    picker->doButtonAction(picker->navigationItem().rightBarButtonItems().front().get());
    w.settle();
    EXPECT_EQ(nav->topViewController(), settings);
    EXPECT_TRUE(page->mjds.empty());
    EXPECT_TRUE(page->flags.empty());

    // Switching the automatic zone on reports it once and keeps the stored zone name.
    skyvelaUserDefaults().setObject(platform::PlistValue(std::string("Europe/Rome")), kBodyInfoTimezoneKey);
    LocationInfoQuboDateTimeChoice automatic{false, *settings->storedDate(), true, platform::TimeZone::defaultTimeZone()};
    settings->dateTimePickerDidClose(true, automatic);
    EXPECT_EQ(page->flags, std::vector<bool>{true});
    EXPECT_EQ(skyvelaUserDefaults().stringForKey(kBodyInfoTimezoneKey).value_or(""), "Europe/Rome");
    if (const char* dir = std::getenv("SKYVELA_SCREENSHOT_DIR")) w.renderToPng(std::string(dir) + "/info_settings.png");
}

TEST_F(Pickers, PositionClampedAndValidated) {
    struct Case { double lat, lng, storedLat, storedLng; };
    const Case cases[] = {{89, 10, 84, 10}, {45, -179.5, 45, -178}, {-90, 180, -84, 178}};
    for (const Case& c : cases) {
        const auto r = LocationInfoQuboPositionPickerViewController::checkCoordinatesBounds({c.lat, c.lng});
        EXPECT_EQ(r.latitude, c.storedLat);
        EXPECT_EQ(r.longitude, c.storedLng);
    }
}

TEST_F(Pickers, PositionDoneStoresReportsOnlyChangesAndZeroZeroCountsWithNothingStored) {
    auto recorder = std::make_shared<PlaceRecorder>();
    auto picker = LocationInfoQuboPositionPickerViewController::create();
    picker->setDelegate(recorder);
    PickerHost host(picker);
    if (const char* dir = std::getenv("SKYVELA_SCREENSHOT_DIR")) host.w.renderToPng(std::string(dir) + "/info_position_picker.png");
    picker->coordinateView()->setCoordinate({0, 0});
    picker->doButtonAction(picker->doneButton().get());
    host.w.settle();
    ASSERT_EQ(recorder->calls.size(), 1u);
    ASSERT_TRUE(recorder->calls[0].first);
    EXPECT_EQ(recorder->calls[0].first->coordinate.latitude, 0);
    EXPECT_FALSE(recorder->calls[0].second);
    const auto stored = skyvelaUserDefaults().dataForKey(kBodyInfoLocationKey);
    ASSERT_TRUE(stored);

    // The same place again: nothing to report.
    auto again = LocationInfoQuboPositionPickerViewController::create();
    again->setDelegate(recorder);
    PickerHost host2(again);
    again->doButtonAction(again->doneButton().get());
    host2.w.settle();
    EXPECT_EQ(recorder->calls.size(), 1u);

    // Typed beyond the poles: only the latitude is reported wrong, nothing stored.
    auto wrong = LocationInfoQuboPositionPickerViewController::create();
    wrong->setDelegate(recorder);
    PickerHost host3(wrong);
    wrong->coordinateView()->setCoordinate({91, 200});
    EXPECT_FALSE(wrong->validateValues());
    host3.w.settle();
    EXPECT_TRUE(host3.w.findViewWithText(platform::localizedString("latitude_error", "Common")));
    EXPECT_FALSE(host3.w.findViewWithText(platform::localizedString("longitude_error", "Common")));
    EXPECT_EQ(recorder->calls.size(), 1u);
}

// --- Address search ------------------------------------------------------------------------

namespace {

// A search that answers a fixed list (the query is checked by the search's own tests), or fails.
class ScriptedSearch : public platform::PlaceSearch {
public:
    explicit ScriptedSearch(std::optional<std::vector<platform::MapItem>> items) : items_(std::move(items)) {}
    void search(const std::string&, Completion completion) override {
        auto items = items_;
        platform::RunLoop::main().post([items, completion] {
            if (items) completion(*items, std::nullopt);
            else completion({}, platform::Error{"test", 1, "offline"});
        });
    }
    void cancel() override {}

private:
    std::optional<std::vector<platform::MapItem>> items_;
};

// Past the typing pause, then the picker's search queue, then its answer on the main loop.
void drainSearch(LocationInfoQuboPositionPickerViewController& picker) {
    platform::RunLoop::main().runFor(1.0);
    picker.searchQueue()->waitUntilAllOperationsAreFinished();
    platform::RunLoop::main().runUntilIdle();
}

}  // namespace

TEST_F(Pickers, AddressSearchPicksAPlaceAndAFailedSearchEndsTheSearchingState) {
    const std::vector<platform::MapItem> places{{"Turin", "Italy", {45.07, 7.69}, std::nullopt},
                                                {"Tursi", "Italy", {40.25, 16.47}, std::nullopt},
                                                {"Saturnia", "Italy", {42.65, 11.51}, std::nullopt}};
    setPlaceSearchFactory([places] { return std::make_shared<ScriptedSearch>(places); });
    auto recorder = std::make_shared<PlaceRecorder>();
    auto picker = LocationInfoQuboPositionPickerViewController::create();
    picker->setDelegate(recorder);
    PickerHost host(picker);
    ASSERT_TRUE(picker->isSearchShown());
    EXPECT_EQ(picker->searchBar()->frame().origin.y, 0);

    host.w.tap(*picker->searchBar()->textField());
    host.w.settle();
    host.w.typeText("tur");
    drainSearch(*picker);
    const auto items = picker->mapItems();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].name, "Turin");
    auto results = picker->searchDisplayController()->searchResultsTableView();
    ASSERT_TRUE(results);
    EXPECT_EQ(results->numberOfRowsInSection(0), 3);
    EXPECT_FALSE(picker->searchDisplayController()->spinner() && !picker->searchDisplayController()->spinner()->isHidden());
    if (const char* dir = std::getenv("SKYVELA_SCREENSHOT_DIR")) host.w.renderToPng(std::string(dir) + "/info_position_search.png");

    // Picking a result closes the picker as Done would, with the result's place.
    picker->didSelectSearchRowAtIndexPath({0, 0});
    host.w.settle();
    ASSERT_EQ(recorder->calls.size(), 1u);
    ASSERT_TRUE(recorder->calls[0].first);
    EXPECT_DOUBLE_EQ(recorder->calls[0].first->coordinate.latitude, 45.07);
    EXPECT_DOUBLE_EQ(recorder->calls[0].first->coordinate.longitude, 7.69);
    EXPECT_EQ(host.nav->topViewController(), host.root);

    // A failing search: the spinner stops and the results table shows no rows.
    setPlaceSearchFactory([] { return std::make_shared<ScriptedSearch>(std::nullopt); });
    auto again = LocationInfoQuboPositionPickerViewController::create();
    PickerHost host2(again);
    host2.w.tap(*again->searchBar()->textField());
    host2.w.settle();
    host2.w.typeText("oslo");
    drainSearch(*again);
    EXPECT_TRUE(again->mapItems().empty());
    auto* spinner = again->searchDisplayController()->spinner();
    EXPECT_TRUE(!spinner || spinner->isHidden() || !spinner->isAnimating());
    setPlaceSearchFactory({});
}

// On a phone in landscape the keyboard covers most of the screen: the table makes room for it
// and the coordinate field being edited is scrolled above it, in either format; once the
// keyboard goes, the room goes too.
TEST_F(Pickers, EditedCoordinateFieldStaysAboveTheKeyboardInLandscape) {
    struct Case { unsigned long format; long tag; };
    for (const Case& c : {Case{SVCoordinateInputView::kFormatDecimal, 5}, Case{SVCoordinateInputView::kFormatDMS, 8},
                          Case{SVCoordinateInputView::kFormatDecimal, 1}}) {
        SCOPED_TRACE(c.tag);
        skyvelaUserDefaults().setInteger(static_cast<long>(c.format), LocationInfoQuboPositionPickerViewController::kLatLonFormatKey);
        auto picker = LocationInfoQuboPositionPickerViewController::create();
        auto root = platform::ViewController::create();
        auto nav = platform::NavigationController::create(root);
        platform::TestWindow w(platform::DeviceProfile::phoneLandscape());
        w.show(nav);
        nav->pushViewController(picker, false);
        w.settle();
        auto field = picker->coordinateView()->fieldWithTag(c.tag);
        ASSERT_TRUE(field);
        field->valueField()->becomeFirstResponder();
        w.settle();
        const double keyboard = w.window().keyboardHeight();
        EXPECT_DOUBLE_EQ(picker->tableView()->contentInset().bottom, keyboard);
        const platform::Rect shown = field->convertRect(field->bounds(), nullptr);
        const double keyboardTop = w.window().bounds().size.height - keyboard;
        EXPECT_LE(shown.maxY(), keyboardTop + 0.5);
        EXPECT_GE(shown.minY(), nav->navigationBar()->frame().maxY() - 0.5);
        field->valueField()->resignFirstResponder();
        w.settle();
        EXPECT_DOUBLE_EQ(picker->tableView()->contentInset().bottom, 0);
    }
    skyvelaUserDefaults().removeObjectForKey(LocationInfoQuboPositionPickerViewController::kLatLonFormatKey);
}

// The address search hides the navigation bar while it is open. When the picker goes with the
// search still open (popped, or covered by another screen pushed on it), the search closes and
// the bar comes back: the screen shown next has its way back, as the picker has when it returns.
TEST_F(Pickers, ASearchLeftOpenClosesWithThePickerAndTheBarComesBack) {
    for (const bool popped : {true, false}) {
        SCOPED_TRACE(popped ? "popped" : "covered");
        auto root = platform::ViewController::create();
        root->setTitle("Settings");
        auto nav = platform::NavigationController::create(root);
        platform::TestWindow w(platform::DeviceProfile::compactPhone().rotated(true));
        w.show(nav);
        auto picker = LocationInfoQuboPositionPickerViewController::create();
        nav->pushViewController(picker, false);
        w.settle();
        w.tap(*picker->searchBar()->textField());
        w.typeText("tur");
        w.settle();
        ASSERT_TRUE(nav->isNavigationBarHidden());
        ASSERT_TRUE(picker->searchBar()->cancelButton());

        auto next = platform::ViewController::create();
        next->setTitle("Date and time");
        if (popped) {
            nav->popViewController(true);
            w.settle();
            nav->pushViewController(next, true);  // the next screen opened from the one below
        } else {
            nav->pushViewController(next, true);
        }
        w.settle();
        EXPECT_FALSE(nav->isNavigationBarHidden());
        EXPECT_EQ(nav->topViewController(), next);
        ASSERT_TRUE(platform::performEscape(w.window())) << "the screen shown next has a way back";
        w.settle();
        if (popped) continue;
        EXPECT_EQ(nav->topViewController(), picker);
        EXPECT_FALSE(nav->isNavigationBarHidden());
        EXPECT_FALSE(picker->searchBar()->cancelButton());
        EXPECT_EQ(picker->searchBar()->textField()->text(), "");
        EXPECT_TRUE(platform::performEscape(w.window()));
        w.settle();
        EXPECT_EQ(nav->topViewController(), root);
    }
}
