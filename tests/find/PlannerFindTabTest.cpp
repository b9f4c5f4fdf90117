// The planner's find tab: the frame over the planner, a picked date that moves the planner's time
// and hands the pins back, and a close that drops the frame.
#include "core/geo/SkyvelaUserDefaults.h"
#include "find/FindScreenClasses.h"
#include "find/frame/FindMasterDetailManager.h"
#include "find/screens/BodyAtAzViewController.h"
#include "map/render/MapManager.h"
#include "planner/model/PlannerManager.h"
#include "planner/screen/PlannerViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"

using namespace skyvela;

TEST(PlannerFindTab, OpensPicksAndCloses) {
    auto& d = skyvelaUserDefaults();
    for (const auto& [k, v] : d.dictionaryRepresentation()) d.removeObjectForKey(k);
    SVObserver o;
    o.setCoordinate({46.0, 7.7});
    d.setObject(platform::PlistValue(o.archivedData()), kUserDefaultsPlannerObserver);
    registerFindScreenClasses();
    platform::TestWindow window(platform::DeviceProfile::phonePortrait());
    auto planner = PlannerViewController::create();
    auto nav = platform::NavigationController::create(planner);
    window.show(nav);
    window.runFor(0.5);

    auto bar = planner->plannerView()->tabBar();
    std::shared_ptr<SVTabBarItem> find;
    for (auto& item : bar->items())
        if (item->tag() == PlannerView::kTabFind) find = item;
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
