#pragma once
// The planner's save menu: keep the planner's state as a plan (the plan list in save mode) or as
// a point of interest at the observer's place.
#include <memory>

#include "platform/ui/PopoverPresentationController.h"
#include "ui/SVTableViewController.h"
#include "ui/SVViewControllerDelegate.h"

namespace skyvela {

class SVManagedObjectContexts;

class PlannerSaveViewController : public SVTableViewController {
public:
    static constexpr const char* kClassName = "PlannerSaveViewController";
    enum Row : int { RowPlan = 0, RowPoi = 1 };
    static std::shared_ptr<PlannerSaveViewController> create() { return platform::makeShared<PlannerSaveViewController>(); }

    const std::shared_ptr<SVManagedObjectContexts>& managedObjectContexts() const { return contexts_; }
    void setManagedObjectContexts(std::shared_ptr<SVManagedObjectContexts> c) { contexts_ = std::move(c); }
    std::shared_ptr<SVViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SVViewControllerDelegate> d) { delegate_ = std::move(d); }
    void setSavePopoverController(platform::PopoverPresentationController* p) { savePopoverController_ = p; }
    // Copies the planner's map region (and the observer's place) into the points map's keys.
    static void copyPlannerRegionForPois();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    platform::StatusBarStyle preferredStatusBarStyle() const override { return platform::StatusBarStyle::LightContent; }
    int tableViewNumberOfRowsInSection(platform::TableView& tv, int section) override { return 2; }
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                           const platform::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) override;

protected:
    PlannerSaveViewController() = default;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::shared_ptr<SVManagedObjectContexts> contexts_;
    std::weak_ptr<SVViewControllerDelegate> delegate_;
    platform::PopoverPresentationController* savePopoverController_ = nullptr;
};

}  // namespace skyvela
