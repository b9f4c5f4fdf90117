// The eclipse list: its rows from the static store, the four sortable columns, the highlighted
// planner eclipse and the choice handed to the delegate.
#include <filesystem>

#include "core/geo/ColorConstants.h"
#include "core/geo/SVObserver.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "planner/screen/eclipse/EclipseSelectorViewController.h"
#include "planner/screen/eclipse/EclipseTableHeaderView.h"
#include "planner/screen/eclipse/EclipseTableViewCell.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/sensors/LocationSource.h"
#include "shell/EclipseUtil.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"
#include "shell/Database.h"
#include "shell/Eclipse.h"
#include "tests/planner/model/PlannerTestSupport.h"
#include "ui/UIColor.h"
#include "tests/support/SafeAreaTexts.h"

using namespace skyvela;

namespace {

struct Chooser : CheckmarkTableViewControllerDelegate {
    std::vector<std::shared_ptr<Eclipse>> chosen;
    void tableViewDidSelectValue(platform::TableView&, const std::any& value) override {
        chosen.push_back(std::any_cast<std::shared_ptr<Eclipse>>(value));
    }
};

class EclipseListTest : public ::testing::Test {
protected:
    void SetUp() override {
        plannertest::clearSettings();
        const auto dir = std::filesystem::path(SKYVELA_TEST_TMP_DIR) / "eclipse-list";
        std::filesystem::create_directories(dir);
        db = std::make_unique<Database>((dir / "Skyvela.sqlite").string(),
                                        std::string(SKYVELA_GENERATED_DIR) + "/SkyvelaStatic.sqlite");
    }
    void placeRedPin(double lat, double lon) {
        SVObserver o;
        o.setCoordinate({lat, lon});
        skyvelaUserDefaults().setObject(platform::PlistValue(o.archivedData()), kUserDefaultsPlannerObserver);
    }
    std::shared_ptr<EclipseSelectorViewController> open(platform::TestWindow& w) {
        list = EclipseSelectorViewController::initWithMoc(db->staticManagedObjectContext());
        chooser = std::make_shared<Chooser>();
        list->setDelegate(chooser);
        nav = platform::NavigationController::create(list);
        w.show(nav);
        w.settle();
        return list;
    }
    std::vector<std::string> names(std::size_t n) const {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < n && i < list->eclipses().size(); ++i) out.push_back(*list->eclipses()[i]->name());
        return out;
    }
    std::unique_ptr<Database> db;
    std::shared_ptr<EclipseSelectorViewController> list;
    std::shared_ptr<platform::NavigationController> nav;
    std::shared_ptr<Chooser> chooser;
};

TEST_F(EclipseListTest, OpensByDateWithThePlannersEclipseHighlightedInTheMiddle) {
    placeRedPin(37.0, -89.0);
    skyvelaUserDefaults().setObject(platform::PlistValue(std::string("SE2024Apr08T")), "planner_eclipseName");
    platform::TestWindow w(platform::DeviceProfile::phonePortrait());
    open(w);
    ASSERT_GT(list->eclipses().size(), 1000u) << "solar and lunar eclipses of the static store";
    for (std::size_t i = 1; i < list->eclipses().size(); ++i)
        ASSERT_LE(list->eclipses()[i - 1]->mjd(), list->eclipses()[i]->mjd());
    EXPECT_EQ(list->title(), platform::localizedString("eclipse_select_eclipse", "Ephemeris"));
    ASSERT_TRUE(list->headerView());
    EXPECT_EQ(list->headerView()->dateHeader()->ordering(), UITableViewColumnHeader::OrderingAscending);
    EXPECT_EQ(list->headerView()->bodyHeader()->ordering(), UITableViewColumnHeader::OrderingNone);

    const int selected = list->indexForSelectedCell();
    EXPECT_EQ(*list->eclipses()[selected]->name(), "SE2024Apr08T");
    auto cell = std::dynamic_pointer_cast<EclipseTableViewCell>(list->tableView()->cellForRowAtIndexPath({0, selected}));
    ASSERT_TRUE(cell) << "the chosen row is scrolled into view";
    EXPECT_TRUE(cell->cellSelected());
    EXPECT_EQ(cell->dateLabel()->textColor(), uiColor(ColorConstants::skyvelaYellow()));
    EXPECT_EQ(cell->bodyLabel()->text(), platform::localizedString("body_sun", "Ephemeris"));
    EXPECT_EQ(cell->eclipseTypeLabel()->text(), platform::localizedString("eclipse_total", "Ephemeris"));
    EXPECT_EQ(cell->eclipseTypeForRedPinLabel()->text(), platform::localizedString("eclipse_total", "Ephemeris"))
        << "southern Illinois lies in the path of totality";
    auto neighbour = std::dynamic_pointer_cast<EclipseTableViewCell>(list->tableView()->cellForRowAtIndexPath({0, selected + 1}));
    ASSERT_TRUE(neighbour);
    EXPECT_FALSE(neighbour->cellSelected());
    EXPECT_EQ(neighbour->dateLabel()->textColor(), platform::Color::whiteColor());
    // In the middle: rows both above and below the chosen one are on screen.
    const auto frame = list->tableView()->rectForRowAtIndexPath({0, selected});
    const double offset = list->tableView()->contentOffset().y;
    EXPECT_GT(frame.origin.y - offset, 100);
    EXPECT_LT(frame.origin.y - offset, list->tableView()->bounds().size.height - 100);
}

TEST_F(EclipseListTest, HeaderTapsSortByEachColumn) {
    placeRedPin(37.0, -89.0);
    platform::TestWindow w(platform::DeviceProfile::phonePortrait());
    open(w);
    const auto& e = list->eclipses();
    const std::size_t n = e.size();

    list->titleTapped(*list->headerView()->dateHeader());
    EXPECT_FALSE(list->ascending());
    for (std::size_t i = 1; i < n; ++i) ASSERT_GE(e[i - 1]->mjd(), e[i]->mjd());
    EXPECT_EQ(list->headerView()->dateHeader()->ordering(), UITableViewColumnHeader::OrderingDescending)
        << "the header is rebuilt with the arrow of the new order";

    list->titleTapped(*list->headerView()->bodyHeader());
    EXPECT_TRUE(list->ascending()) << "a new column starts ascending";
    std::size_t firstLunar = 0;
    while (firstLunar < n && e[firstLunar]->isSolarEclipse()) ++firstLunar;
    ASSERT_GT(firstLunar, 0u);
    for (std::size_t i = firstLunar; i < n; ++i) ASSERT_FALSE(e[i]->isSolarEclipse());
    for (std::size_t i = 1; i < n; ++i)
        if (e[i - 1]->eclipseType() == e[i]->eclipseType()) { ASSERT_LE(e[i - 1]->mjd(), e[i]->mjd()) << i; }

    // By the type at the red pin: total first, then hybrid, annular, partial, penumbral, then
    // unseen solar and unseen lunar ones; each rank by date in either direction.
    list->titleTapped(*list->headerView()->eclipseTypeForRedPinHeader());
    for (std::size_t i = 1; i < n; ++i) {
        const int ra = EclipseSelectorViewController::valueForEclipseType(*e[i - 1], true);
        const int rb = EclipseSelectorViewController::valueForEclipseType(*e[i], true);
        ASSERT_LE(ra, rb) << i;
        if (ra == rb) { ASSERT_LE(e[i - 1]->mjd(), e[i]->mjd()) << i; }
    }
    EXPECT_EQ(EclipseSelectorViewController::valueForEclipseType(*e.front(), true), 1);
    EXPECT_FALSE(e.back()->isSolarEclipse());
    EXPECT_EQ(e.back()->eclipseTypeAtRedPosition(), 0);
    list->titleTapped(*list->headerView()->eclipseTypeForRedPinHeader());
    EXPECT_EQ(EclipseSelectorViewController::valueForEclipseType(*e.front(), true), 9);
    for (std::size_t i = 1; i < n; ++i)
        if (EclipseSelectorViewController::valueForEclipseType(*e[i - 1], true) ==
            EclipseSelectorViewController::valueForEclipseType(*e[i], true)) {
            ASSERT_LE(e[i - 1]->mjd(), e[i]->mjd()) << "equal ranks stay by date when descending"; }

    list->titleTapped(*list->headerView()->eclipseTypeHeader());
    for (std::size_t i = 1; i < n; ++i)
        ASSERT_LE(EclipseSelectorViewController::valueForEclipseType(*e[i - 1], false),
                  EclipseSelectorViewController::valueForEclipseType(*e[i], false));
}

TEST_F(EclipseListTest, TypeRanks) {
    struct Case { bool solar; int code; int rank; };
    for (const Case c : {Case{true, 3, 1}, Case{true, 4, 2}, Case{true, 2, 3}, Case{true, 1, 4}, Case{true, 0, 8},
                         Case{false, 3, 1}, Case{false, 2, 4}, Case{false, 1, 5}, Case{false, 0, 9}, Case{false, 4, 9}})
        EXPECT_EQ(EclipseSelectorViewController::rankForType(c.solar, c.code), c.rank) << c.solar << " " << c.code;
}

TEST_F(EclipseListTest, ColumnsShareTheWidth) {
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(EclipseTableViewCell::columnFrame(375, i, 64).size.width, 77.75);
    const double xs[] = {17, 104.75, 192.5, 280.25};
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(EclipseTableViewCell::columnFrame(375, i, 64).origin.x, xs[i]);

    placeRedPin(0, 0);
    platform::TestWindow w(platform::DeviceProfile::compactPhone());
    open(w);
    auto cell = std::dynamic_pointer_cast<EclipseTableViewCell>(list->tableView()->visibleCells().front());
    ASSERT_TRUE(cell);
    const double width = cell->contentView()->bounds().size.width;
    EXPECT_DOUBLE_EQ(cell->bodyLabel()->frame().origin.x, EclipseTableViewCell::columnFrame(width, 1, 64).origin.x);
    EXPECT_DOUBLE_EQ(cell->eclipseTypeForRedPinLabel()->frame().size.width, (width - 64) / 4);
    EXPECT_DOUBLE_EQ(list->headerView()->eclipseTypeHeader()->frame().origin.x,
                     EclipseTableViewCell::columnFrame(list->headerView()->bounds().size.width, 2, 32).origin.x);
}

TEST_F(EclipseListTest, ARowHandsItsEclipseToTheDelegate) {
    placeRedPin(0, 0);
    skyvelaUserDefaults().setObject(platform::PlistValue(std::string("no such eclipse")), "planner_eclipseName");
    platform::TestWindow w(platform::DeviceProfile::phonePortrait());
    open(w);
    const int next = list->indexForSelectedCell();
    ASSERT_GT(next, 0) << "an unknown name scrolls to the next eclipse from now";
    ASSERT_GE(*EclipseUtil::getEclipseDate(*list->eclipses()[next]), platform::Date::now());
    ASSERT_LT(*EclipseUtil::getEclipseDate(*list->eclipses()[next - 1]), platform::Date::now());
    auto shown = list->tableView()->cellForRowAtIndexPath({0, next});
    ASSERT_TRUE(shown);
    w.tap(*shown);
    w.settle();
    ASSERT_EQ(chooser->chosen.size(), 1u);
    EXPECT_EQ(chooser->chosen.front(), list->eclipses()[next]);
}

TEST_F(EclipseListTest, WithoutARedPinRowsShowTheirEclipse) {
    // The planner never opened and the device has no place: each row still shows its eclipse's
    // date (the year in full), body and type, in three columns: there is no red pin to show the
    // type at. It opens on the next eclipse from now. On a phone on its side, clear of the notch.
    platform::LocationSource::setCurrent(platform::SimulatedLocationSource::create());
    platform::TestWindow w(platform::DeviceProfile::phoneLandscape());
    open(w);
    ASSERT_TRUE(list->headerView());
    EXPECT_TRUE(list->headerView()->eclipseTypeForRedPinHeader()->isHidden());
    EXPECT_GT(list->indexForSelectedCell(), 0);
    ASSERT_FALSE(list->eclipses().empty());
    const auto cells = list->tableView()->visibleCells();
    ASSERT_GE(cells.size(), 3u);
    for (const auto& visible : cells) {
        auto cell = std::dynamic_pointer_cast<EclipseTableViewCell>(visible);
        ASSERT_TRUE(cell);
        EXPECT_FALSE(cell->dateLabel()->text().empty());
        EXPECT_TRUE(cell->bodyLabel()->text() == platform::localizedString("body_sun", "Ephemeris") ||
                    cell->bodyLabel()->text() == platform::localizedString("body_moon", "Ephemeris"))
            << cell->bodyLabel()->text();
        EXPECT_FALSE(cell->eclipseTypeLabel()->text().empty());
        EXPECT_FALSE(cell->showsRedPinColumn());
        EXPECT_TRUE(cell->eclipseTypeForRedPinLabel()->isHidden());
        EXPECT_NE(cell->eclipseTypeLabel()->text(), "\u2013");
        // "5/28/2000", not "5/28/00": four digits after the last slash.
        const std::string date = cell->dateLabel()->text();
        EXPECT_EQ(date.size() - date.rfind('/') - 1, 4u) << date;
    }
    EXPECT_EQ(test_support::textsOutsideSafeArea(w), std::vector<std::string>{});
    platform::LocationSource::setCurrent(nullptr);
}

TEST_F(EclipseListTest, BeforeThePlannerOpenedTheRedPinIsTheDevicesPlace) {
    // Where the planner would open: southern Illinois, in the path of the 2024 totality.
    auto source = platform::SimulatedLocationSource::create();
    platform::Location here;
    here.coordinate = {37.0, -89.0};
    here.horizontalAccuracy = 10;
    source->sendLocations({here});
    platform::LocationSource::setCurrent(source);
    platform::RunLoop::main().runUntilIdle();
    skyvelaUserDefaults().setObject(platform::PlistValue(std::string("SE2024Apr08T")), "planner_eclipseName");
    platform::TestWindow w(platform::DeviceProfile::phonePortrait());
    open(w);
    EXPECT_FALSE(list->headerView()->eclipseTypeForRedPinHeader()->isHidden());
    auto cell = std::dynamic_pointer_cast<EclipseTableViewCell>(list->tableView()->cellForRowAtIndexPath({0, list->indexForSelectedCell()}));
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->showsRedPinColumn());
    EXPECT_EQ(cell->eclipseTypeForRedPinLabel()->text(), platform::localizedString("eclipse_total", "Ephemeris"));
    platform::LocationSource::setCurrent(nullptr);
}

}  // namespace
