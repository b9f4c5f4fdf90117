// The planner's find tab: the frame over the planner, a picked date that moves the planner's time
// and hands the pins back, and a close that drops the frame.
#include "core/geo/LocationUtils.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "find/FindScreenClasses.h"
#include "find/frame/FindMasterDetailManager.h"
#include "find/results/BodyAtAzFindResultViewController.h"
#include "find/screens/BodyAtAzViewController.h"
#include "map/render/MapManager.h"
#include "planner/model/PlannerManager.h"
#include "planner/screen/PlannerViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"

using namespace skyvela;

namespace {

// The settings of a fresh start whose planner stands in the Alps.
void freshPlannerInTheAlps() {
    auto& d = skyvelaUserDefaults();
    for (const auto& [k, v] : d.dictionaryRepresentation()) d.removeObjectForKey(k);
    SVObserver o;
    o.setCoordinate({46.0, 7.7});
    d.setObject(platform::PlistValue(o.archivedData()), kUserDefaultsPlannerObserver);
}

// The planner's find tab, or null.
std::shared_ptr<SVTabBarItem> findTabItem(PlannerViewController& planner) {
    for (auto& item : planner.plannerView()->tabBar()->items())
        if (item->tag() == PlannerView::kTabFind) return item;
    return nullptr;
}

}  // namespace

TEST(PlannerFindTab, OpensPicksAndCloses) {
    freshPlannerInTheAlps();
    registerFindScreenClasses();
    platform::TestWindow window(platform::DeviceProfile::phonePortrait());
    auto planner = PlannerViewController::create();
    auto nav = platform::NavigationController::create(planner);
    window.show(nav);
    window.runFor(0.5);

    auto bar = planner->plannerView()->tabBar();
    const auto find = findTabItem(*planner);
    ASSERT_TRUE(find);
    planner->tabBarDidSelectItem(*bar, *find);
    window.runFor(0.5);
    auto frame = std::dynamic_pointer_cast<FindMasterDetailManager>(planner->findTools());
    ASSERT_TRUE(frame);
    EXPECT_EQ(nav->presentedViewController(), frame->splitViewController());
    auto* tool = dynamic_cast<BodyAtAzViewController*>(frame->detailViewController().get());
    ASSERT_NE(tool, nullptr);
    (void)tool->view();
    window.runFor(0.5);
    tool->saveUserDefaults();

    // A picked date: the planner's time moves there and the target becomes its second pin.
    const platform::Date picked = planner->plannerModel()->currentDate().dateByAddingTimeInterval(10 * 86400.0);
    frame->viewControllerDidSelectDate(*tool, picked);
    frame->splitViewController()->dismissViewController(false);
    window.runFor(1.0);
    EXPECT_NEAR(planner->plannerModel()->currentDate().timeIntervalSinceDate(picked), 0, 60);
    auto obstacle = planner->plannerModel()->getObstacle();
    EXPECT_TRUE(obstacle->isVisible());
    EXPECT_NEAR(obstacle->coordinate().latitude, tool->secondaryPinManager()->getObstacle()->coordinate().latitude, 1e-9);

    // The same frame comes back; Cancel drops it.
    planner->tabBarDidSelectItem(*bar, *find);
    window.runFor(0.5);
    EXPECT_EQ(planner->findTools(), frame);
    frame->doClose();
    window.runFor(0.5);
    EXPECT_FALSE(planner->findTools());
}

// The first search from the find tab measures the pins as the second does: the target placed
// afresh when the map had its region, not where the first placement put it. On a phone the tool
// is chosen in the menu (a new screen), on a tablet the frame shows the last one beside it.
TEST(PlannerFindTab, TheFirstSearchMeasuresThePinsAsTheSecond) {
    struct Case {
        const char* name;
        platform::DeviceProfile device;
        bool choose;
    };
    const Case cases[] = {
        {"phone", platform::DeviceProfile::phonePortrait(), true},
        {"tablet", platform::DeviceProfile::tabletPortrait(), false},
        {"tablet, chosen again", platform::DeviceProfile::tabletPortrait(), true},
    };
    registerFindScreenClasses();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshPlannerInTheAlps();
        skyvelaUserDefaults().setBool(true, BodyAtAzViewController::kResetPinKey);
        platform::TestWindow window(c.device);
        auto planner = PlannerViewController::create();
        auto nav = platform::NavigationController::create(planner);
        window.show(nav);
        window.runFor(0.5);
        auto bar = planner->plannerView()->tabBar();
        const auto find = findTabItem(*planner);
        ASSERT_TRUE(find);
        planner->tabBarDidSelectItem(*bar, *find);
        window.runFor(0.5);
        auto frame = std::dynamic_pointer_cast<FindMasterDetailManager>(planner->findTools());
        ASSERT_TRUE(frame);
        if (c.choose) {
            auto& menu = *frame->findMenuViewController();
            if (auto* master = menu.navigationController()) master->popToRootViewController(false);
            menu.tableViewDidSelectRowAtIndexPath(*menu.tableView(), {0, 0});
        }
        window.runFor(0.5);
        auto* tool = dynamic_cast<BodyAtAzViewController*>(frame->detailViewController().get());
        ASSERT_NE(tool, nullptr);

        // What the pins on the map are apart when the first search starts.
        const double km = LocationUtils::greatCircleDistanceWithSource(tool->secondaryPinManager()->getObserver()->coordinate(),
                                                                      tool->secondaryPinManager()->getObstacle()->coordinate());
        auto first = std::dynamic_pointer_cast<BodyAtAzFindResultViewController>(tool->doSearch());
        ASSERT_TRUE(first);
        EXPECT_NEAR(first->pinsDistance(), km * 1000.0, 0.01 * km * 1000.0 + 1.0) << "the heights measured to the pin shown";
        window.runFor(0.5);
        first->navigationController()->popViewController(false);
        window.runFor(0.5);
        auto second = std::dynamic_pointer_cast<BodyAtAzFindResultViewController>(tool->doSearch());
        ASSERT_TRUE(second);
        EXPECT_FLOAT_EQ(first->pinsDistance(), second->pinsDistance());
        EXPECT_GT(first->pinsDistance(), 10.0f);
        EXPECT_LT(first->pinsDistance(), 1000000.0f) << "a target on the planner's map, not thousands of kilometres off";
        window.runFor(0.5);
        frame->doClose();
        window.runFor(0.5);
    }
}
