// The points screen in its three modes, its search, and the planner's load and save menus that
// open it by name; sharing every point by mail.
#include "core/geo/SVObserver.h"
#include "PoiTestSupport.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "planner/screen/plans/PlannerLoadViewController.h"
#include "planner/screen/plans/PlannerSaveViewController.h"
#include "poi/POIsViewController.h"
#include "poi/PoiScreenClasses.h"
#include "poi/PoiSheetViewController.h"
#include "planner/screen/plans/ProjectPlanningsViewController.h"
#include "shell/Planning.h"
#include "shell/Poi.h"
#include "shell/PoiCategory.h"
#include "platform/foundation/RunLoop.h"
#include "platform/map/MapTileLayer.h"
#include "platform/ui/ActivityViewController.h"
#include "platform/ui/Application.h"
#include "tests/support/MailAndCalendarReaders.h"
#include "tests/support/RecordingLauncher.h"
#include "ui/SVTableViewCell.h"

using namespace skyvela;
using namespace skyvela::poitest;
using platform::IndexPath;

namespace {

struct Picked : POIsViewControllerDelegate, PlannerLoadViewControllerDelegate, SVViewControllerDelegate {
    std::vector<platform::LocationCoordinate2D> places;
    int closed = 0;
    void poisViewControllerDidSelectLocation(platform::ViewController&, platform::LocationCoordinate2D c) override {
        places.push_back(c);
    }
    void plannerLoadViewControllerDidSelectCoordinate(PlannerLoadViewController&, platform::LocationCoordinate2D c) override {
        places.push_back(c);
    }
    void viewControllerDidCloseWithDone(platform::ViewController&, bool) override { ++closed; }
};

struct Screen {
    platform::TestWindow w{platform::DeviceProfile::phonePortrait()};
    std::shared_ptr<POIsViewController> pois;
    std::shared_ptr<platform::NavigationController> nav;
    std::shared_ptr<Picked> picked = std::make_shared<Picked>();
    std::shared_ptr<SVTableView> results = SVTableView::create({0, 0, 390, 600});  // stands for the results table
    Screen(Store& s, int mode) {
        pois = POIsViewController::initWithViewControllerType(mode);
        pois->setManagedObjectContexts(s.pair());
        pois->setPoisDelegate(picked);
        pois->setDelegate(picked);
        nav = platform::NavigationController::create(pois);
        w.show(nav);
        w.settle();
    }
    std::vector<std::string> names(int section) {
        std::vector<std::string> out;
        auto& table = *results;
        for (int r = 0; r < pois->tableViewNumberOfRowsInSection(table, section); ++r)
            out.push_back(std::dynamic_pointer_cast<SVTableViewCell>(pois->tableViewCellForRowAtIndexPath(table, IndexPath::forRow(r, section)))->textLabel()->text());
        return out;
    }
};

void observerAt(double lat, double lon) {
    SVObserver o;
    o.setCoordinate({lat, lon});
    skyvelaUserDefaults().setObject(o.archivedData(), kUserDefaultsPlannerObserver);
}

}  // namespace

TEST(PointsScreen, TheModesBuildTheirParts) {
    Store s;
    const struct { int mode; bool searchBar, tabBar, list; const char* title; } cases[] = {
        {POIsScreen::Browse, true, true, false, ""},
        {POIsScreen::PickLocation, true, false, true, "poi"},
        {POIsScreen::SavePosition, false, false, true, "poi"},
    };
    for (const auto& c : cases) {
        Screen sc(s, c.mode);
        EXPECT_EQ(sc.pois->searchBar() != nullptr, c.searchBar) << c.mode;
        EXPECT_EQ(sc.pois->tabBar() != nullptr, c.tabBar) << c.mode;
        EXPECT_EQ(sc.pois->myListViewController() != nullptr, c.list) << c.mode;
        if (*c.title) {
            EXPECT_EQ(sc.pois->title(), common(c.title));
        }
        if (c.list) {
            EXPECT_EQ(sc.pois->myListViewController()->viewType(), c.mode == POIsScreen::SavePosition ? 1 : 0);
        }
        if (c.mode == POIsScreen::SavePosition) {
            EXPECT_DOUBLE_EQ(sc.pois->contentView()->frame().y(), -1);
        }
        if (c.tabBar) {
            EXPECT_EQ(sc.pois->tabBar()->items().size(), 3u);
        }
    }
}

TEST(PointsScreen, SearchTakesPrefixesThenContainedText) {
    Store s;
    s.point("Alpha hut", 46.1, 7.1);
    s.point("Beta alp", 46.2, 7.2);
    s.point("Gamma", 46.3, 7.3);
    s.save();
    Screen sc(s, POIsScreen::PickLocation);
    const struct { const char* text; std::vector<std::string> user; } cases[] = {
        {"alp", {"Alpha hut"}},          // a prefix wins over a contained text
        {"ÁLPHA", {"Alpha hut"}},        // any case, any accent
        {"eta", {"Beta alp"}},           // no prefix: contained text
        {"", {"Alpha hut", "Beta alp", "Gamma"}},
        {"zzz", {}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(sc.pois->searchDisplayControllerShouldReloadTableForSearchString(c.text));
        EXPECT_EQ(sc.names(POIsViewController::SectionUser), c.user) << c.text;
    }
    sc.pois->searchDisplayControllerShouldReloadTableForSearchString("matterh");
    EXPECT_EQ(sc.names(POIsViewController::SectionPredefined), std::vector<std::string>{"Matterhorn"});
    EXPECT_TRUE(sc.names(POIsViewController::SectionPlaces).empty()) << "no place search outside the main menu's mode";

    // Choosing a row hands its place to the planner's side.
    sc.pois->tableViewDidSelectRowAtIndexPath(*sc.results,
                                              IndexPath::forRow(0, POIsViewController::SectionPredefined));
    ASSERT_EQ(sc.picked->places.size(), 1u);
    EXPECT_NEAR(sc.picked->places[0].latitude, 45.97639, 1e-6) << "the summit, not the Klein Matterhorn";
}

TEST(PointsScreen, ChoosingAUserPointFromTheListReturnsToTheMap) {
    Store s;
    s.point("Alpha hut", 46.1, 7.1);
    s.save();
    Screen sc(s, POIsScreen::Browse);
    sc.pois->tabBarDidSelectItem(*sc.pois->tabBar(), *sc.pois->tabBar()->items()[1]);
    ASSERT_TRUE(sc.pois->myListViewController());
    auto list = sc.pois->myListViewController();
    list->tableViewDidSelectRowAtIndexPath(*list->tableView(), IndexPath::forRow(0, 0));
    sc.w.settle();
    EXPECT_FALSE(sc.pois->myListViewController());
    EXPECT_EQ(sc.pois->tabBar()->activeItem(), sc.pois->tabBar()->items()[0]);
    ASSERT_EQ(sc.picked->places.size(), 1u);
    EXPECT_DOUBLE_EQ(sc.picked->places[0].latitude, 46.1);
}

// A point picked in "My points" or in the search opens its callout on the offline map (the base
// map alone, no tiles), and the callout of the point picked before closes.
TEST(PointsScreen, APickedPointOpensItsCalloutOnTheOfflineMap) {
    Store s;
    auto alpha = s.point("Alpha hut", 46.1, 7.1);
    auto beta = s.point("Beta camp", 35.68, 139.76);
    s.save();
    Screen sc(s, POIsScreen::Browse);
    sc.w.runFor(0.5);
    auto map = sc.pois->mapViewController();
    ASSERT_TRUE(map && map->mapView() && map->pinsManager());
    auto* engine = map->mapView()->innerMapView();
    ASSERT_FALSE(engine->tileLayer()) << "the offline map";
    struct Pick {
        const char* how;
        std::shared_ptr<CustomPoi> point;
    };
    for (const Pick& pick : {Pick{"list", beta}, Pick{"search", alpha}, Pick{"list", alpha}}) {
        SCOPED_TRACE(std::string(pick.how) + " " + *pick.point->name());
        if (std::string(pick.how) == "list") {
            sc.pois->tabBarDidSelectItem(*sc.pois->tabBar(), *sc.pois->tabBar()->items()[1]);
            sc.w.settle();
            auto list = sc.pois->myListViewController();
            ASSERT_TRUE(list);
            list->tableViewDidSelectRowAtIndexPath(*list->tableView(), IndexPath::forRow(pick.point == alpha ? 0 : 1, 0));
        } else {
            ASSERT_TRUE(sc.pois->searchDisplayControllerShouldReloadTableForSearchString("alpha"));
            sc.pois->tableViewDidSelectRowAtIndexPath(*sc.results, IndexPath::forRow(0, POIsViewController::SectionUser));
        }
        sc.w.settle();
        sc.w.runFor(1.0);
        auto marker = map->pinsManager()->annotationWithIdentifier(PoiIdentifier(pick.point->objectID()));
        ASSERT_TRUE(marker);
        EXPECT_EQ(engine->selectedAnnotation(), marker);
        EXPECT_TRUE(!engine->calloutView()->isHidden() || engine->customCalloutView()) << "its bubble is open";
        EXPECT_TRUE(sc.w.findViewWithText(*pick.point->name()));
    }
}

namespace {

// A tile source whose tiles cannot be had (offline): each tile asked for fails on the next turn.
class UnreachableTiles : public platform::MapTileLayer, public std::enable_shared_from_this<UnreachableTiles> {
public:
    std::shared_ptr<platform::Image> tileImage(int z, int x, int y, bool request) override {
        if (!request) return nullptr;
        std::weak_ptr<UnreachableTiles> weak = shared_from_this();
        platform::RunLoop::main().post([weak, z, x, y] {
            if (auto self = weak.lock(); self && self->tileDidFail) self->tileDidFail(z, x, y);
        });
        return nullptr;
    }
};

}  // namespace

// On a map whose tiles cannot be had (a tiled map type, offline) a point picked in "My points"
// still opens its callout: the map says it failed to load instead of finishing.
TEST(PointsScreen, APickedPointOpensItsCalloutWhenTheTilesCannotBeHad) {
    Store s;
    auto alpha = s.point("Alpha hut", 46.1, 7.1);
    auto beta = s.point("Beta camp", 35.68, 139.76);
    s.save();
    Screen sc(s, POIsScreen::Browse);
    sc.w.runFor(0.5);
    auto map = sc.pois->mapViewController();
    ASSERT_TRUE(map && map->mapView() && map->pinsManager());
    auto* engine = map->mapView()->innerMapView();
    auto tiles = std::make_shared<UnreachableTiles>();
    engine->setTileLayer(tiles);
    sc.w.runFor(0.5);
    for (const auto& point : {beta, alpha}) {
        SCOPED_TRACE(*point->name());
        sc.pois->tabBarDidSelectItem(*sc.pois->tabBar(), *sc.pois->tabBar()->items()[1]);
        sc.w.settle();
        auto list = sc.pois->myListViewController();
        ASSERT_TRUE(list);
        list->tableViewDidSelectRowAtIndexPath(*list->tableView(), IndexPath::forRow(point == alpha ? 0 : 1, 0));
        sc.w.settle();
        sc.w.runFor(1.0);
        auto marker = map->pinsManager()->annotationWithIdentifier(PoiIdentifier(point->objectID()));
        ASSERT_TRUE(marker);
        EXPECT_EQ(engine->selectedAnnotation(), marker);
        EXPECT_TRUE(sc.w.findViewWithText(*point->name()));
    }
    engine->setTileLayer(nullptr);
}

// Two of the user's points at one place, on the browsing map: a tap on the spot opens the upper
// one's callout, the next tap the lower one's, so both can be opened.
TEST(PointsScreen, TwoPointsAtOnePlaceBothOpen) {
    Store s;
    auto lower = s.point("Lower hut", 46.1, 7.1);
    auto upper = s.point("Upper hut", 46.1, 7.1);
    s.save();
    Screen sc(s, POIsScreen::Browse);
    sc.w.runFor(0.5);
    auto map = sc.pois->mapViewController();
    ASSERT_TRUE(map && map->mapView() && map->pinsManager());
    auto* engine = map->mapView()->innerMapView();
    // Brought into view as a point picked in the list is.
    sc.pois->tabBarDidSelectItem(*sc.pois->tabBar(), *sc.pois->tabBar()->items()[1]);
    sc.w.settle();
    auto list = sc.pois->myListViewController();
    ASSERT_TRUE(list);
    list->tableViewDidSelectRowAtIndexPath(*list->tableView(), IndexPath::forRow(0, 0));
    sc.w.settle();
    sc.w.runFor(1.0);
    const auto first = map->pinsManager()->annotationWithIdentifier(PoiIdentifier(lower->objectID()));
    const auto second = map->pinsManager()->annotationWithIdentifier(PoiIdentifier(upper->objectID()));
    ASSERT_TRUE(first && second) << "each point has a marker of its own";
    engine->deselectAnnotation();
    sc.w.runFor(0.5);
    const auto pin = engine->viewForAnnotation(first.get());
    ASSERT_TRUE(pin);
    const auto f = pin->frame();
    const platform::Point spot = engine->convertPoint({f.midX(), f.midY()}, nullptr);
    std::set<const void*> opened;
    for (int tap = 0; tap < 2; ++tap) {
        SCOPED_TRACE(tap);
        sc.w.tap(spot);
        sc.w.runFor(0.5);
        const auto chosen = engine->selectedAnnotation();
        ASSERT_TRUE(chosen);
        EXPECT_TRUE(chosen == first || chosen == second);
        // Its callout (or info window) names it, and the other one's is closed.
        const auto& other = chosen == first ? second : first;
        EXPECT_TRUE(sc.w.findViewWithText(chosen->title.value_or("")));
        EXPECT_FALSE(sc.w.findViewWithText(other->title.value_or("?")));
        opened.insert(chosen.get());
    }
    EXPECT_EQ(opened.size(), 2u) << "the second tap opens the other point";
}

TEST(PointsScreen, PlannerLoadMenuPicksAPoint) {
    Store s;
    s.point("Alpha hut", 46.1, 7.1);
    s.save();
    registerPoiScreenClasses();
    platform::TestWindow w;
    auto menu = PlannerLoadViewController::create();
    auto picked = std::make_shared<Picked>();
    menu->setDelegate(picked);
    menu->setManagedObjectContexts(s.pair());
    auto nav = platform::NavigationController::create(menu);
    w.show(nav);
    w.settle();
    menu->tableViewDidSelectRowAtIndexPath(*menu->tableView(), IndexPath::forRow(PlannerLoadViewController::RowPoi, 0));
    w.settle();
    auto pois = std::dynamic_pointer_cast<POIsViewController>(nav->topViewController());
    ASSERT_TRUE(pois) << "opened by its class name";
    EXPECT_EQ(pois->viewControllerType(), POIsScreen::PickLocation);
    auto list = pois->myListViewController();
    list->tableViewDidSelectRowAtIndexPath(*list->tableView(), IndexPath::forRow(0, 0));
    w.settle();
    ASSERT_EQ(picked->places.size(), 1u) << "the planner's red pin goes there";
    EXPECT_DOUBLE_EQ(picked->places[0].longitude, 7.1);
}

TEST(PointsScreen, PlannerSaveMenuSavesThePlannerPlaceAsAPoint) {
    Store s;
    registerPoiScreenClasses();
    observerAt(45.8326, 6.8652);
    platform::TestWindow w;
    auto menu = PlannerSaveViewController::create();
    auto closes = std::make_shared<Picked>();
    menu->setDelegate(closes);
    menu->setManagedObjectContexts(s.pair());
    auto nav = platform::NavigationController::create(menu);
    w.show(nav);
    w.settle();
    menu->tableViewDidSelectRowAtIndexPath(*menu->tableView(), IndexPath::forRow(PlannerSaveViewController::RowPoi, 0));
    w.settle();
    auto pois = std::dynamic_pointer_cast<POIsViewController>(nav->topViewController());
    ASSERT_TRUE(pois);
    EXPECT_EQ(pois->viewControllerType(), POIsScreen::SavePosition);
    auto list = pois->myListViewController();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->tableViewNumberOfRowsInSection(*list->tableView(), 0), 1);
    list->tableViewDidSelectRowAtIndexPath(*list->tableView(), IndexPath::forRow(0, 0));
    w.settle();
    auto sheet = std::dynamic_pointer_cast<PoiSheetViewController>(nav->topViewController());
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(sheet->showSendToPlannerAction());
    auto point = sheet->poi()->customPoi();
    EXPECT_DOUBLE_EQ(point->latitude().value_or(0), 45.8326);
    point->setName("Col");
    point->setCategory(PoiCategory::poiCategoryWithCid(0, *s.shipped));
    sheet->nameTextField()->textField()->setText("Col");
    sheet->saveData();
    w.settle();
    auto stored = s.stored();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]->name().value_or(""), "Col");
    EXPECT_NEAR(stored[0]->latitude().value_or(0), 45.8326, 1e-9);
    EXPECT_NEAR(stored[0]->longitude().value_or(0), 6.8652, 1e-9);
    EXPECT_EQ(sheet->viewState(), SheetViewController::Viewing);
}

TEST(PointsScreen, SharingEveryPointMailsOneKmzAfterThePhotoQuestion) {
    Store s;
    s.point("Alpha hut", 46.1, 7.1);
    s.save();
    testsupport::RecordingLauncher::Installed launcher;
    launcher->answers["xdg-mime"] = "mail.desktop";
    Screen sc(s, POIsScreen::Browse);
    auto* bar = sc.pois->tabBar();
    sc.pois->tabBarDidSelectItem(*bar, *bar->items().back());
    sc.w.settle();
    auto sheet = std::dynamic_pointer_cast<platform::ActivityViewController>(topPresented(sc.nav));
    ASSERT_TRUE(sheet);
    const auto entries = sheet->availableActivities();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front()->activityTitle(), common("action_share_all_pois_by_email_kml"));
    sheet->chooseActivity(entries.front());
    sc.w.settle();
    EXPECT_FALSE(sc.pois->activityController());
    ASSERT_TRUE(alertOver(sc.nav));
    EXPECT_EQ(alertOver(sc.nav)->message(), common("pois_attach_images_share_all_kml_message"));
    choose(sc.w, sc.nav, common("no"));

    const auto mail = testsupport::parseMimeFile(launcher->lastSpawnedFile());
    EXPECT_EQ(mail.top.header("subject"), common("share_poi_mail_subject"));
    ASSERT_EQ(mail.parts.size(), 2u) << "the text and the KMZ file, no picture";
    EXPECT_EQ(mail.parts[1].header("content-type"), "application/vnd.google-earth.kmz+xml; name=\"Skyvela.kmz\"");
    EXPECT_EQ(mail.parts[1].body.substr(0, 2), "PK");
}

// The planner's save menu with its new point or new plan opened (its first row), the menu presented
// by the planner or opened by its class name on the menu's stack.
struct SaveMenuNewItem {
    Store s;
    platform::TestWindow w;
    std::shared_ptr<Picked> closes = std::make_shared<Picked>();
    std::shared_ptr<platform::ViewController> host = platform::ViewController::create();
    std::shared_ptr<platform::NavigationController> nav;
    // The menu's row the new item was opened from: the points or the plans.
    std::shared_ptr<platform::ViewController> shown;

    SaveMenuNewItem(const platform::DeviceProfile& profile, int row, bool presented) : w(profile) {
        auto menu = PlannerSaveViewController::create();
        menu->setDelegate(closes);
        menu->setManagedObjectContexts(s.pair());
        if (presented) {
            nav = platform::NavigationController::create(menu);
            w.show(host);
            host->presentViewController(nav, false);
        } else {
            nav = platform::NavigationController::create(host);
            w.show(nav);
            nav->pushViewController(menu, false);
        }
        w.settle();
        menu->tableViewDidSelectRowAtIndexPath(*menu->tableView(), IndexPath::forRow(row, 0));
        w.settle();
        shown = nav->topViewController();
        if (auto pois = std::dynamic_pointer_cast<POIsViewController>(shown)) {
            auto l = pois->myListViewController();
            l->tableViewDidSelectRowAtIndexPath(*l->tableView(), IndexPath::forRow(0, 0));
        } else if (auto plans = std::dynamic_pointer_cast<ProjectPlanningsViewController>(shown)) {
            plans->tableViewDidSelectRowAtIndexPath(*plans->tableView(), IndexPath::forRow(0, 0));
        }
        w.settle();
    }
};

struct SaveMenuCase {
    int row;
    bool presented;
};
constexpr SaveMenuCase kSaveMenuCases[] = {
    {PlannerSaveViewController::RowPoi, true},
    {PlannerSaveViewController::RowPoi, false},
    {PlannerSaveViewController::RowPlan, true},
    {PlannerSaveViewController::RowPlan, false},
};

// On a big screen the save menu's new point and new plan open over the whole screen with a Cancel
// of their own. Cancel takes that sheet away and nothing is stored, whether the menu was presented
// by the planner or opened by its class name on the menu's stack.
TEST(PointsScreen, CancelOnANewPointOrPlanOfTheSaveMenuTakesItsSheetAway) {
    registerPoiScreenClasses();
    observerAt(45.8326, 6.8652);
    for (const auto& c : kSaveMenuCases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << (c.presented ? ", presented" : ", on the stack"));
        SaveMenuNewItem m(platform::DeviceProfile::tabletLandscape(), c.row, c.presented);
        const auto& stack = m.w.window().presentedStack();
        ASSERT_FALSE(stack.empty());
        auto sheetNav = std::dynamic_pointer_cast<platform::NavigationController>(stack.back());
        ASSERT_TRUE(sheetNav) << "the new item's sheet is presented in a stack of its own";
        auto sheet = std::dynamic_pointer_cast<SheetViewController>(sheetNav->topViewController());
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->viewState(), SheetViewController::Creating);
        auto cancel = sheet->navigationItem().leftBarButtonItem();
        ASSERT_TRUE(cancel);
        sheet->nameTextField()->textField()->setText(std::string(300, 'x'));
        cancel->performAction();
        m.w.settle();
        for (const auto& vc : m.w.window().presentedStack()) EXPECT_NE(vc, sheetNav) << "the sheet is still up";
        if (c.presented) EXPECT_FALSE(m.host->presentedViewController()) << "cancel ends the saving";
        else EXPECT_EQ(m.nav->topViewController(), m.shown) << "back where the sheet was opened";
        EXPECT_TRUE(m.s.stored().empty());
        EXPECT_TRUE(m.s.user->fetch<Planning>(platform::FetchRequest(Planning::entityName())).empty());
    }
}

// On a phone the save menu's new point and new plan are pushed on the menu's stack; once saved,
// Done takes the sheet away: with the menu presented by the planner the saving ends, with the menu
// opened by its class name the sheet goes back to where it was opened.
TEST(PointsScreen, DoneOnASavedNewPointOrPlanOfTheSaveMenuTakesItsSheetAway) {
    registerPoiScreenClasses();
    observerAt(45.8326, 6.8652);
    for (const auto& c : kSaveMenuCases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << (c.presented ? ", presented" : ", on the stack"));
        SaveMenuNewItem m(platform::DeviceProfile::compactPhone(), c.row, c.presented);
        auto sheet = std::dynamic_pointer_cast<SheetViewController>(m.nav->topViewController());
        ASSERT_TRUE(sheet) << "the new item's sheet is pushed on the menu's stack";
        EXPECT_EQ(sheet->viewState(), SheetViewController::Creating);
        if (auto poi = std::dynamic_pointer_cast<PoiSheetViewController>(sheet))
            poi->poi()->customPoi()->setCategory(PoiCategory::poiCategoryWithCid(0, *m.s.shipped));
        sheet->nameTextField()->textField()->setText("%@ %s {z}/{x}/{y} < > &");
        sheet->saveData();
        m.w.settle();
        ASSERT_EQ(sheet->viewState(), SheetViewController::Viewing) << "saved";
        auto done = sheet->navigationItem().leftBarButtonItem();
        ASSERT_TRUE(done);
        done->performAction();
        m.w.settle();
        if (c.presented) EXPECT_FALSE(m.host->presentedViewController()) << "done ends the saving";
        else EXPECT_EQ(m.nav->topViewController(), m.shown) << "back where the sheet was opened";
    }
}

// A point's sheet, new or stored, takes its views (and the map's tile workers in them) with it
// when it goes, whichever tab it showed.
TEST(PointsScreen, ASheetLeftTakesItsViewsWithIt) {
    registerPoiScreenClasses();
    observerAt(45.8326, 6.8652);
    Store s;
    auto stored = s.point("Alpha hut", 46.1, 7.1);
    s.save();
    for (const bool isNew : {true, false}) {
        SCOPED_TRACE(isNew ? "a new point" : "a stored point");
        std::weak_ptr<platform::View> root, mapRoot;
        {
            platform::TestWindow w{platform::DeviceProfile::compactPhone()};
            auto host = platform::ViewController::create();
            auto nav = platform::NavigationController::create(host);
            w.show(nav);
            w.settle();
            std::shared_ptr<PoiSheetViewController> sheet;
            if (isNew) {
                auto child = platform::ManagedObjectContext::create();
                child->setParentContext(s.user);
                auto point = child->insertNewObject<CustomPoi>();
                point->updatePoiDataWithUserDefaults();
                sheet = PoiSheetViewController::initWithPoi(AbstractPoi::initWithPoi(point),
                                                            SVManagedObjectContexts::managedObjectContextsWithUser(child, s.shipped));
            } else {
                sheet = PoiSheetViewController::initWithPoi(AbstractPoi::initWithPoi(stored), s.pair());
            }
            nav->pushViewController(sheet, false);
            w.settle();
            if (!isNew) sheet->editData();
            sheet->tabBarDidSelectItem(*sheet->tabBar(), *sheet->tabBar()->items().front());
            w.settle();
            ASSERT_FALSE(sheet->childViewControllers().empty());
            root = sheet->view();
            mapRoot = sheet->childViewControllers().front()->view();
            nav->popViewController(false);
            w.settle();
        }
        EXPECT_TRUE(root.expired()) << "the sheet's view is kept alive";
        EXPECT_TRUE(mapRoot.expired()) << "the map tab's view is kept alive";
    }
}
