#pragma once
// The list of saved plans, oldest first, on three roads: browse (a tap opens the plan's sheet),
// pick (a tap hands the plan to the load menu) and save (a first row makes a new plan from the
// planner's state; the other rows overwrite a plan after a confirmation). It follows the store,
// so a plan deleted elsewhere leaves the list while it is shown.
#include <memory>
#include <string>

#include "platform/store/FetchedResultsController.h"
#include "platform/ui/ActivityViewController.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopoverPresentationController.h"
#include "ui/CustomMailActivity.h"
#include "ui/DetailViewController.h"
#include "ui/SVTabBar.h"
#include "ui/SVTableView.h"
#include "ui/SVTableViewCell.h"
#include "ui/SheetViewController.h"

namespace skyvela {

class Planning;
class ProjectPlanningsViewController;

class ProjectPlanningsViewControllerDelegate {
public:
    virtual ~ProjectPlanningsViewControllerDelegate() = default;
    virtual void projectPlanningsViewControllerDidSelectPlanning(ProjectPlanningsViewController& list,
                                                                 const std::shared_ptr<Planning>& planning) = 0;
};

class PlanningTableViewCell : public SVTableViewCell {
public:
    static std::shared_ptr<PlanningTableViewCell> create(const std::string& reuseIdentifier) {
        return platform::makeShared<PlanningTableViewCell>(reuseIdentifier);
    }
    platform::Label* timeLabel() const { return timeLabel_.get(); }
    void layoutSubviews() override;

protected:
    explicit PlanningTableViewCell(const std::string& reuseIdentifier)
        : SVTableViewCell(platform::TableViewCellStyle::Value1, reuseIdentifier) {}
    void setUp() override;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::shared_ptr<platform::Label> timeLabel_;
};

class ProjectPlanningsViewController : public DetailViewController,
                                       public platform::TableViewDataSource,
                                       public platform::TableViewDelegate,
                                       public platform::FetchedResultsControllerDelegate,
                                       public SheetViewControllerDelegate,
                                       public KTTabBarDelegate,
                                       public CustomMailActivityDelegate {
public:
    static constexpr const char* kClassName = "ProjectPlanningsViewController";
    static constexpr double kRowHeight = 64;
    static constexpr double kEmptyLabelDelay = 0.6;
    enum ViewType : int { Browse = 0, Save = 1 };

    static std::shared_ptr<ProjectPlanningsViewController> create() { return createWithViewType(Browse); }
    static std::shared_ptr<ProjectPlanningsViewController> createWithViewType(int viewType) {
        return platform::makeShared<ProjectPlanningsViewController>(viewType);
    }
    ~ProjectPlanningsViewController() override;

    int viewType() const { return viewType_; }
    std::shared_ptr<ProjectPlanningsViewControllerDelegate> planningsDelegate() const { return planningsDelegate_.lock(); }
    void setPlanningsDelegate(std::weak_ptr<ProjectPlanningsViewControllerDelegate> d) { planningsDelegate_ = std::move(d); }
    void setSavePopoverController(platform::PopoverPresentationController* p) { savePopoverController_ = p; }
    bool needsInternet() const override { return true; }

    SVTableView* tableView() const { return table_.get(); }
    SVTabBar* tabBar() const { return tabBar_.get(); }
    platform::Label* emptyLabel() const { return emptyLabel_.get(); }
    platform::FetchedResultsController* fetchedResultsController() const { return frc_.get(); }
    std::shared_ptr<Planning> planAtIndexPath(const platform::IndexPath& path) const;
    // Deletes the plan of a row (not the new-plan row) and saves the store.
    void deletePlanAtIndexPath(const platform::IndexPath& path);
    void dismissView();

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void viewWillTransitionToSize(platform::Size size, platform::TransitionCoordinator& coordinator) override;

    int numberOfSectionsInTableView(platform::TableView& tv) override { return viewType_ == Save ? 2 : 1; }
    int tableViewNumberOfRowsInSection(platform::TableView& tv, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                           const platform::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) override {
        return kRowHeight;
    }
    std::optional<double> tableViewHeightForHeaderInSection(platform::TableView& tv, int section) override;
    std::shared_ptr<platform::View> tableViewViewForHeaderInSection(platform::TableView& tv, int section) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) override;
    // Plan rows are deleted by a swipe; the new-plan row is not.
    bool tableViewCanEditRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) override {
        return planAtIndexPath(path) != nullptr;
    }
    void tableViewCommitDeleteForRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) override {
        deletePlanAtIndexPath(path);
    }

    void controllerWillChangeContent(platform::FetchedResultsController& c) override;
    void controllerDidChangeObject(platform::FetchedResultsController& c, const std::shared_ptr<platform::ManagedObject>& object,
                                   std::optional<platform::FetchedIndexPath> indexPath, platform::FetchedResultsChangeType type,
                                   std::optional<platform::FetchedIndexPath> newIndexPath) override;
    void controllerDidChangeContent(platform::FetchedResultsController& c) override;

    bool sheetViewControllerSaveChanges(SheetViewController& sheet) override;
    void sheetViewDidCloseWithDone(bool done) override { dismissView(); }
    void tabBarDidSelectItem(SVTabBar& bar, SVTabBarItem& item) override;
    void performMailActivity(CustomMailActivity& activity) override;

protected:
    explicit ProjectPlanningsViewController(int viewType);
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    void performFetch();
    void configureCell(PlanningTableViewCell& cell, const platform::IndexPath& path);
    void scheduleEmptyLabel();
    void layoutEmptyLabel();
    void askToOverwrite(const std::shared_ptr<Planning>& plan, const platform::IndexPath& path);
    void openSheet(const std::shared_ptr<Planning>& plan);
    void showShareSheet();
    void shareAllByMail(bool withImages);
    platform::IndexPath tablePath(const platform::FetchedIndexPath& p) const;

    int viewType_;
    std::weak_ptr<ProjectPlanningsViewControllerDelegate> planningsDelegate_;
    std::shared_ptr<SVTableView> table_;
    std::shared_ptr<platform::FetchedResultsController> frc_;
    std::shared_ptr<platform::Label> emptyLabel_;
    std::shared_ptr<SVTabBar> tabBar_;
    std::shared_ptr<platform::ActivityViewController> activityController_;
    std::shared_ptr<SVTabBarItem> activityControllerTabBarItem_;
    platform::PopoverPresentationController* savePopoverController_ = nullptr;
    // The new plan's own stack, presented over the whole screen on a big screen.
    std::weak_ptr<platform::ViewController> newPlanStack_;
};

}  // namespace skyvela
