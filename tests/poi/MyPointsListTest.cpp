// The list of the user's points: browse and save modes, the late empty label, overwriting with the
// planner's place, deletions and live updates.
#include "core/geo/SVObserver.h"
#include "PoiTestSupport.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "poi/POIsMyListViewController.h"
#include "shell/CustomPoi.h"
#include "ui/SVTableViewCell.h"

using namespace skyvela;
using namespace skyvela::poitest;
using platform::IndexPath;

namespace {

struct Reports : POIsMyListViewControllerDelegate {
    std::vector<std::string> selected, deleted;
    int dismissed = 0;
    void poisMyListViewControllerDidSelectPOI(POIsMyListViewController&, const std::shared_ptr<CustomPoi>& p) override {
        selected.push_back(p->name().value_or(""));
    }
    void poisMyListViewControllerDidDeletePOI(POIsMyListViewController&, const std::shared_ptr<CustomPoi>& p) override {
        deleted.push_back(p->name().value_or(""));
    }
    void poisMyListViewControllerDidDismiss() override { ++dismissed; }
};

struct ListScreen {
    platform::TestWindow w{platform::DeviceProfile::phonePortrait()};
    std::shared_ptr<POIsMyListViewController> list;
    std::shared_ptr<platform::NavigationController> nav;
    std::shared_ptr<Reports> reports = std::make_shared<Reports>();
    ListScreen(Store& s, int type) {
        list = POIsMyListViewController::initWithViewType(type);
        list->setManagedObjectContexts(s.pair());
        list->setDelegate(reports);
        nav = platform::NavigationController::create(list);
        w.show(nav);
        w.settle();
    }
    std::vector<std::string> rows(int section) {
        std::vector<std::string> out;
        auto& t = *list->tableView();
        for (int r = 0; r < list->tableViewNumberOfRowsInSection(t, section); ++r)
            out.push_back(std::dynamic_pointer_cast<SVTableViewCell>(list->tableViewCellForRowAtIndexPath(t, IndexPath::forRow(r, section)))->textLabel()->text());
        return out;
    }
};

}  // namespace

TEST(MyPointsList, EmptyLabelComesLateAndOnlyWhenBrowsing) {
    Store s;
    {
        ListScreen l(s, POIsMyListViewController::Browse);
        EXPECT_TRUE(l.list->noRowsLabel()->isHidden());
        l.w.runFor(0.5);
        EXPECT_TRUE(l.list->noRowsLabel()->isHidden());
        l.w.runFor(0.2);
        EXPECT_FALSE(l.list->noRowsLabel()->isHidden());
        EXPECT_EQ(l.list->noRowsLabel()->text(), common("poi_empty_table"));
        // A point arriving hides it at once.
        s.point("Hut", 46, 8);
        s.save();
        l.w.settle();
        EXPECT_TRUE(l.list->noRowsLabel()->isHidden());
        EXPECT_EQ(l.rows(0), std::vector<std::string>{"Hut"});
    }
    Store empty;
    ListScreen save(empty, POIsMyListViewController::Save);
    save.w.runFor(1);
    EXPECT_TRUE(save.list->noRowsLabel()->isHidden());
    EXPECT_EQ(save.rows(0), std::vector<std::string>{common("poi_add")});
    EXPECT_EQ(save.list->tableViewHeightForHeaderInSection(*save.list->tableView(), 1), 0.0);
    EXPECT_FALSE(save.list->tableViewCanEditRowAtIndexPath(*save.list->tableView(), IndexPath::forRow(0, 0)));
}

TEST(MyPointsList, BrowseReportsAndDeletesSortedRows) {
    Store s;
    s.point("Zeta", 46, 8, 2);
    s.point("Alpha", 46, 8, 0);
    s.save();
    ListScreen l(s, POIsMyListViewController::Browse);
    EXPECT_EQ(l.rows(0), (std::vector<std::string>{"Alpha", "Zeta"}));
    auto cell = std::dynamic_pointer_cast<SVTableViewCell>(
        l.list->tableViewCellForRowAtIndexPath(*l.list->tableView(), IndexPath::forRow(1, 0)));
    EXPECT_TRUE(cell->imageView()->image()) << "the category's image";
    l.list->tableViewDidSelectRowAtIndexPath(*l.list->tableView(), IndexPath::forRow(0, 0));
    EXPECT_EQ(l.reports->selected, std::vector<std::string>{"Alpha"});
    ASSERT_TRUE(l.list->tableViewCanEditRowAtIndexPath(*l.list->tableView(), IndexPath::forRow(0, 0)));
    l.list->tableViewCommitDeleteForRowAtIndexPath(*l.list->tableView(), IndexPath::forRow(0, 0));
    l.w.settle();
    EXPECT_EQ(l.reports->deleted, std::vector<std::string>{"Alpha"});
    EXPECT_EQ(s.stored().size(), 1u) << "saved at once";
    EXPECT_EQ(l.rows(0), std::vector<std::string>{"Zeta"});
    // A rename elsewhere shows through the live updates, still sorted.
    s.point("Mid", 46, 8);
    s.save();
    l.w.settle();
    EXPECT_EQ(l.rows(0), (std::vector<std::string>{"Mid", "Zeta"}));
}

TEST(MyPointsList, OverwriteMovesThePointToThePlannerPlace) {
    const struct { bool observer; double latitude; } cases[] = {{true, 45.9}, {false, 46.0}};
    for (const auto& c : cases) {
        Store s;
        skyvelaUserDefaults().removeObjectForKey(kUserDefaultsPlannerObserver);
        if (c.observer) {
            SVObserver o;
            o.setCoordinate({45.9, 7.6});
            skyvelaUserDefaults().setObject(o.archivedData(), kUserDefaultsPlannerObserver);
        }
        s.point("Hut", 46, 8);
        s.save();
        ListScreen l(s, POIsMyListViewController::Save);
        EXPECT_EQ(l.rows(1), std::vector<std::string>{"Hut"});
        l.list->tableViewDidSelectRowAtIndexPath(*l.list->tableView(), IndexPath::forRow(0, 1));
        l.w.settle();
        auto alert = alertOver(l.nav);
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), common("poi_overwrite_alert_title"));
        choose(l.w, l.nav, common("yes"));
        EXPECT_EQ(l.reports->dismissed, 1) << "the list closes after saving";
        EXPECT_DOUBLE_EQ(s.stored().front()->latitude().value_or(0), c.latitude);
    }
}
