#pragma once
// The frame of the find tools: a split view (full screen, over the planner) with the menu of
// tools on one side and the chosen tool on the other; on a phone one stack. It outlives its
// presentations: after a picked result it is dismissed but kept, so the next find tab shows the
// same tool and results. It relays the tools' chosen date and close to the planner.
#include <memory>

#include "find/frame/FindMenuViewController.h"
#include "planner/screen/PlannerViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SplitViewController.h"
#include "ui/DetailViewController.h"
#include "ui/SVViewControllerDelegate.h"

namespace skyvela {

class FindResultsViewController;

class FindMasterDetailManager : public PlannerFindTools,
                                public SVViewControllerDelegate,
                                public FindMenuViewControllerDelegate,
                                public platform::SplitViewControllerDelegate,
                                public std::enable_shared_from_this<FindMasterDetailManager> {
public:
    static std::shared_ptr<FindMasterDetailManager> create();

    void setDelegate(std::weak_ptr<SVViewControllerDelegate> d) { delegate_ = std::move(d); }
    void setAzimuthManager(std::weak_ptr<AzimuthManager> m) { azimuthManager_ = std::move(m); }
    bool viewsCreated() const { return viewsCreated_; }
    const std::shared_ptr<platform::SplitViewController>& splitViewController() const { return splitViewController_; }
    const std::shared_ptr<platform::NavigationController>& masterNavigationController() const { return masterNav_; }
    const std::shared_ptr<platform::NavigationController>& detailNavigationController() const { return detailNav_; }
    const std::shared_ptr<FindMenuViewController>& findMenuViewController() const { return menu_; }
    const std::shared_ptr<platform::ViewController>& detailViewController() const { return detail_; }
    // The screen on top of the tool's stack (the tool, or its results).
    std::shared_ptr<platform::ViewController> topDetailScreen() const;

    void presentInNavigationController(platform::NavigationController& navigationController,
                                       std::weak_ptr<AzimuthManager> azimuthManager) override;
    void updateMapType(long mapType) override;
    bool ownsScreen(const platform::ViewController& screen) const override;

    void createMasterDetailController();
    void doClose();
    void selectDefaultMenu();
    std::shared_ptr<platform::ViewController> createDetailViewControllerWithDictionary(const platform::PlistValue& row);

    void findMenuViewControllerDidSelectRow(FindMenuViewController& menu, const platform::PlistValue& row) override;
    bool splitViewControllerCollapseSecondaryViewControllerOntoPrimaryViewController(
        platform::SplitViewController& svc, platform::ViewController& secondary, platform::ViewController& primary) override;
    void viewControllerDidSelectDate(platform::ViewController& viewController, platform::Date date) override;
    void viewControllerDidCloseWithDone(platform::ViewController& viewController, bool done) override;

private:
    FindMasterDetailManager() = default;
    const platform::PlistValue* defaultRow() const;

    std::weak_ptr<SVViewControllerDelegate> delegate_;
    bool viewsCreated_ = false;
    std::shared_ptr<platform::SplitViewController> splitViewController_;
    std::shared_ptr<platform::NavigationController> masterNav_;
    std::shared_ptr<FindMenuViewController> menu_;
    std::shared_ptr<platform::NavigationController> detailNav_;
    std::shared_ptr<platform::ViewController> detail_;
    std::shared_ptr<platform::View> splitViewBackground_;
    std::weak_ptr<AzimuthManager> azimuthManager_;
};

}  // namespace skyvela
