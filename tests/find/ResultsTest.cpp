// The results screens and the result icon: a scripted search (one canned report per day) drives
// the screens on the virtual clock; the icon is probed by its pixels.
#include "core/geo/AzimuthManager.h"
#include "core/geo/ColorConstants.h"
#include "core/geo/DistanceUnitsManager.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "find/results/BodyAtAzFindResultViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"
#include "ui/CommonText.h"
#include "ui/SVTableView.h"
#include "ui/UIColor.h"

using namespace skyvela;

namespace {

using Script = std::vector<std::shared_ptr<SVFindResultBodyAtAzimuth>>;

// A search whose days report what the script says.
class ScriptedSearch : public FindOperation {
public:
    ScriptedSearch(Script script, const SVObserver& o, platform::Date start, platform::Date end)
        : FindOperation(0, o, start, end), script_(std::move(script)) {}
    std::shared_ptr<SVFindResultBodyAtAzimuth> searchDay(ephemeris::EkPlanet&, double, double) override {
        return next_ < script_.size() ? script_[next_++] : nullptr;
    }

private:
    Script script_;
    std::size_t next_ = 0;
};

class ScriptedResults : public BodyAtAzFindResultViewController {
public:
    static std::shared_ptr<ScriptedResults> create(Script s) {
        auto r = platform::makeShared<ScriptedResults>();
        r->script = std::move(s);
        return r;
    }
    std::shared_ptr<FindOperation> findOperation() override {
        ++searches;
        return std::make_shared<ScriptedSearch>(script, *observer(), startDate(), endDate());
    }
    Script script;
    int searches = 0;

protected:
    ScriptedResults() = default;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
};

std::shared_ptr<SVFindResultBodyAtAzimuth> hit(double day, float elevation, float phase = 0) {
    auto r = std::make_shared<SVFindResultBodyAtAzimuth>();
    r->date = platform::Date(900000000.0 + day * 86400.0);  // 2029
    r->elevation = elevation;
    r->phase = phase;
    r->azimuth = 250;
    return r;
}

class FindResultsScreen : public ::testing::Test {
protected:
    void TearDown() override { DistanceUnitsManager::sharedInstance().setCurrentUnits(0); }

    // Opens the results over a root screen and runs the whole scripted search.
    std::shared_ptr<ScriptedResults> open(Script script, int body = 0) {
        const int days = static_cast<int>(script.size());
        auto results = ScriptedResults::create(std::move(script));
        auto o = std::make_shared<SVObserver>();
        o->setCoordinate({46, 7.7});
        results->setObserver(o);
        results->setBody(body);
        results->setAzimuth(250);
        results->setPinsDistance(100);
        results->setStartDate(platform::Date(900000000.0));
        results->setEndDate(platform::Date(900000000.0 + days * 86400.0 - 1));
        root = platform::ViewController::create();
        nav = platform::NavigationController::create(root);
        window.show(nav);
        nav->pushViewController(results, false);
        window.settle();
        platform::RunLoop::main().runUntil([&] { return results->currentStep() == results->count(); });
        window.settle();
        return results;
    }
    std::string alertMessage() {
        auto alert = std::dynamic_pointer_cast<platform::AlertController>(nav->presentedViewController());
        return alert && alert->message() ? *alert->message() : std::string();
    }

    platform::TestWindow window{platform::DeviceProfile::phonePortrait()};
    std::shared_ptr<platform::ViewController> root;
    std::shared_ptr<platform::NavigationController> nav;
};

}  // namespace

// Rows for the body up only (sun from -1 degree, moon from 0); when nothing is up the list shows
// the days below the horizon after the alert, and OK keeps the screen; with no day at all OK
// goes back.
TEST_F(FindResultsScreen, PositiveRowsAndNoDataAlerts) {
    auto sun = open({hit(0, -0.5f), nullptr, hit(2, -3), hit(3, 20)});
    EXPECT_EQ(sun->count(), 4);
    EXPECT_EQ(sun->resultsArray().size(), 2u);
    EXPECT_EQ(sun->findResultsView()->tableView()->numberOfRowsInSection(0), 2);
    EXPECT_EQ(alertMessage(), "");

    auto moon = open({hit(0, -0.5f, 0.5f), hit(1, -3, 0.5f)}, 1);
    EXPECT_EQ(alertMessage(), eph("body_at_azimuth_no_positive_result_moon"));
    EXPECT_EQ(moon->resultsArray().size(), 2u) << "the days below the horizon are listed";
    moon->alert()->actions()[0]->performHandler();
    window.settle();
    EXPECT_EQ(nav->topViewController(), moon);

    auto none = open({nullptr, nullptr});
    EXPECT_EQ(alertMessage(), eph("body_at_azimuth_no_result_sun"));
    none->alert()->actions()[0]->performHandler();
    window.settle();
    EXPECT_EQ(nav->topViewController(), root);
}

// The height column: 45 degrees over 100 m, in metres and feet; beyond 9999; below the horizon.
TEST_F(FindResultsScreen, HeightColumn) {
    const std::string m = platform::localizedString("unit_abbr_m", "Common");
    const std::string ft = platform::localizedString("unit_abbr_ft", "Common");
    EXPECT_EQ(BodyAtAzFindResultViewController::heightText(45, 100), "100" + m);
    EXPECT_EQ(BodyAtAzFindResultViewController::heightText(89.9f, 100000), ">9999" + m);
    EXPECT_EQ(BodyAtAzFindResultViewController::heightText(-0.1f, 100), "--");
    DistanceUnitsManager::sharedInstance().setCurrentUnits(1);
    EXPECT_EQ(BodyAtAzFindResultViewController::heightText(45, 100), "328" + ft);
}

// Rows: every weekday stands clear of the date at its full size, and sideways the time clear of
// the date, upright and sideways, on a phone and a tablet; the height column's header says what the height is measured from, and the two
// value titles fit apart from each other, also in the narrow pane beside the find tools' menu.
TEST(FindResultsRows, WeekdayClearOfTheDateAndTheHeightHeader) {
    struct Case {
        const char* name;
        platform::DeviceProfile device;
        double width;  // 0: the whole screen
    };
    const Case cases[] = {
        {"phone", platform::DeviceProfile::phonePortrait(), 0},
        {"phone sideways", platform::DeviceProfile::phoneLandscape(), 0},
        {"small phone", platform::DeviceProfile::compactPhone(), 0},
        {"tablet", platform::DeviceProfile::tabletPortrait(), 0},
        {"tablet sideways", platform::DeviceProfile::tabletLandscape(), 0},
        {"tablet, beside the menu", platform::DeviceProfile::tabletPortrait(), 448},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::TestWindow window(c.device);
        auto root = platform::ViewController::create();
        window.show(root);
        window.settle();
        const double width = c.width > 0 ? c.width : root->view()->bounds().size.width;
        for (const char* day : {"week_day_abbr_mo", "week_day_abbr_tu", "week_day_abbr_we", "week_day_abbr_th",
                                "week_day_abbr_fr", "week_day_abbr_sa", "week_day_abbr_su"}) {
            auto cell = BodyAtAzViewCell::create(0, width, false);
            cell->setFrame({0, 0, width, 64});
            cell->weekNameLabel()->setText(platform::localizedString(day, "Common"));
            cell->dateLabel()->setText("12/21/26");
            cell->timeLabel()->setText("12:46 PM");
            cell->layoutSubviews();
            const auto* week = cell->weekNameLabel();
            const double drawn = std::min(week->intrinsicContentSize().width, week->frame().width());
            EXPECT_GE(cell->dateLabel()->frame().minX() - (week->frame().minX() + drawn), 4.0) << day;
            // Sideways the time stands on the date's line, after it.
            const auto* date = cell->dateLabel();
            const auto time = cell->timeLabel()->frame();
            if (time.minY() < date->frame().maxY() && date->frame().minY() < time.maxY()) {
                const double dateEnd = date->frame().minX() + std::min(date->intrinsicContentSize().width, date->frame().width());
                EXPECT_GE(time.minX() - dateEnd, 4.0) << "the time clear of the date";
            }
            EXPECT_LE(week->intrinsicContentSize().width, week->frame().width()) << day << ": at its full size, as the others";
        }
        for (bool azEl : {false, true}) {
            auto header = BodyAtAzTableHeaderView::initWithFrame({0, 0, width, 64}, "Sun at 250°", 101, true, 0, azEl);
            header->layoutSubviews();
            const auto& first = header->firstValueHeader();
            const auto& second = header->secondValueHeader();
            if (!azEl) {
                EXPECT_EQ(second->titleLabel()->text(), eph("find_result_height_above_target"));
            }
            for (auto* column : {first.get(), second.get()}) {
                column->layoutSubviews();
                const auto* title = column->titleLabel();
                EXPECT_LE(title->intrinsicContentSize().width * title->minimumScaleFactor(), title->frame().width())
                    << title->text() << ": shrunk, never cut";
            }
            EXPECT_GE(second->frame().minX() - first->frame().maxX(), 4.0);
        }
    }
}

// Sorting: the same column twice flips the order; another column sorts ascending, ties by date.
TEST_F(FindResultsScreen, SortingByColumns) {
    auto r = open({hit(0, 30), hit(1, 10), hit(2, 30), hit(3, 20)});
    r->titleTapped(101);
    EXPECT_FALSE(r->ascending());
    EXPECT_EQ(r->resultsArray().front()->date, hit(3, 0)->date);
    r->titleTapped(103);
    EXPECT_TRUE(r->ascending());
    std::vector<float> order;
    for (auto& x : r->resultsArray()) order.push_back(x->elevation);
    EXPECT_EQ(order, (std::vector<float>{10, 20, 30, 30}));
    EXPECT_LT(r->resultsArray()[2]->date, r->resultsArray()[3]->date);
}

// A picked row hands its date on and leaves the search alone: coming back shows the same list
// without a new search; a memory warning while hidden empties it and the next visit searches again.
TEST_F(FindResultsScreen, PickingComingBackAndMemoryWarnings) {
    struct Dates : SVViewControllerDelegate {
        std::vector<platform::Date> dates;
        void viewControllerDidSelectDate(platform::ViewController&, platform::Date d) override { dates.push_back(d); }
    };
    auto r = open({hit(0, 10), hit(1, 20)});
    auto dates = std::make_shared<Dates>();
    r->setDelegate(dates);
    r->tableViewDidSelectRowAtIndexPath(*r->findResultsView()->tableView(), {0, 1});
    ASSERT_EQ(dates->dates.size(), 1u);
    EXPECT_EQ(dates->dates[0], hit(1, 0)->date);
    EXPECT_FALSE(r->cancelOperation());
    auto other = platform::ViewController::create();
    nav->pushViewController(other, false);
    window.settle();
    nav->popViewController(false);
    window.settle();
    EXPECT_EQ(r->searches, 1);
    EXPECT_EQ(r->resultsArray().size(), 2u);

    nav->pushViewController(other, false);
    window.settle();
    r->didReceiveMemoryWarning();
    EXPECT_FALSE(r->hasResults());
    nav->popViewController(false);
    window.settle();
    platform::RunLoop::main().runUntil([&] { return r->currentStep() == r->count(); });
    EXPECT_EQ(r->searches, 2);
}

// The order chosen by a column's title outlives a memory warning that let the hidden list go:
// the search made again on the next visit comes back sorted the same way.
TEST_F(FindResultsScreen, TheChosenOrderIsKeptThroughAMemoryWarning) {
    auto r = open({hit(0, 10), hit(1, 30), hit(2, 20)});
    r->titleTapped(103);  // by elevation
    auto elevations = [&] {
        std::vector<float> e;
        for (const auto& row : r->resultsArray()) e.push_back(row->elevation);
        return e;
    };
    ASSERT_EQ(elevations(), (std::vector<float>{10, 20, 30}));
    nav->pushViewController(platform::ViewController::create(), false);
    window.settle();
    r->didReceiveMemoryWarning();
    ASSERT_FALSE(r->hasResults());
    nav->popViewController(false);
    window.settle();
    platform::RunLoop::main().runUntil([&] { return r->currentStep() == r->count(); });
    window.settle();
    EXPECT_EQ(r->searches, 2);
    EXPECT_EQ(r->currentColumnSorted(), 103);
    EXPECT_EQ(elevations(), (std::vector<float>{10, 20, 30}));
}

// Magnetic north: the header shows the magnetic azimuth while the search used the true one.
TEST_F(FindResultsScreen, MagneticAzimuthInTheHeader) {
    skyvelaUserDefaults().setInteger(1, "global_azimuths_north");
    auto azimuths = std::make_shared<AzimuthManager>();
    azimuths->updateMagneticDeclinationValueForDate(platform::Date(900000000.0), {46, 7.7});
    skyvelaUserDefaults().removeObjectForKey("global_azimuths_north");
    ASSERT_FALSE(azimuths->isUsingTrueNorth());
    auto r = open({hit(0, 10)});
    r->setAzimuthManager(azimuths);
    r->findResultsView()->tableView()->reloadData();
    window.settle();
    const double shown = azimuths->azimuthForAzimuthWithTrueNorth(250);
    ASSERT_NE(r->tableHeaderView(), nullptr);
    const std::string title = r->tableHeaderView()->azimuthTitleLabel()->text();
    EXPECT_NE(title.find(FindResultsViewController::formatted(shown)), std::string::npos) << title;
    EXPECT_EQ(title.find("250"), std::string::npos) << title;
}

// The icon: the moon's background by the sun's elevation, and its drawn phases.
TEST(FindIcon, ColoursAndPhases) {
    const auto civil = uiColor(ColorConstants::civilTwiligthLayerColor());
    const auto golden = uiColor(ColorConstants::goldenHourLayerColor());
    EXPECT_EQ(UIFindBodyImageIcon::backgroundColorFor(1, -5), civil);
    EXPECT_EQ(UIFindBodyImageIcon::backgroundColorFor(1, -4), civil);
    EXPECT_EQ(UIFindBodyImageIcon::backgroundColorFor(1, -3.9f), golden);
    EXPECT_EQ(UIFindBodyImageIcon::discColorFor(0, -4), platform::Color::blackColor());

    platform::TestWindow w(platform::DeviceProfile::phonePortrait());
    auto probe = [&](float phase, bool waxing, float elevation, platform::Point p) {
        auto icon = UIFindBodyImageIcon::create({0, 0, 63, 63}, 1);
        icon->phaseIllumination = phase;
        icon->waxing = waxing;
        icon->elevation = elevation;
        icon->sunElevation = 10;
        w.show(icon);
        w.runUntilIdle();
        return w.colorAt(p);
    };
    // Colours compared to a step of the 8-bit pixels.
    auto close = [](const platform::Color& a, const platform::Color& b) {
        return std::fabs(a.red() - b.red()) < 0.01 && std::fabs(a.green() - b.green()) < 0.01 &&
               std::fabs(a.blue() - b.blue()) < 0.01;
    };
    const auto white = platform::Color::whiteColor();
    const auto dark = UIFindBodyImageIcon::backgroundColorFor(1, 10);
    EXPECT_TRUE(close(probe(1, true, 10, {31.5, 31.5}), white)) << "full moon";
    EXPECT_TRUE(close(probe(0, true, 10, {31.5, 31.5}), dark)) << "new moon";
    // A half moon: a straight terminator, the lit side by waxing.
    const auto waxLeft = probe(0.5f, true, 10, {24.5, 31.5}), waxRight = probe(0.5f, true, 10, {38.5, 31.5});
    const auto waneLeft = probe(0.5f, false, 10, {24.5, 31.5}), waneRight = probe(0.5f, false, 10, {38.5, 31.5});
    EXPECT_FALSE(close(waxLeft, waxRight));
    EXPECT_TRUE(close(waxLeft, waneRight));
    EXPECT_TRUE(close(waxRight, waneLeft));
    // Below the horizon the icon is drawn at 40 %.
    const auto faded = probe(1, true, -1, {31.5, 31.5});
    EXPECT_LT(faded.red() + faded.green() + faded.blue(), 2.9);
}
