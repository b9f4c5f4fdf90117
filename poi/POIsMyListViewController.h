/*
 * Drives one table from a fetched results controller and listens to that controller as its
 * delegate, so changes in the store reach the rows. The mode is fixed at construction and decides
 * the number of sections, so poiAtIndexPath and tablePath translate between table positions and
 * points. The owner sets the contexts, the delegate and the popover controller after creation;
 * POIsViewController does so before it asks for the view. Choices and deletions go out through the
 * weakly held delegate, while the sheet calls come back in through SheetViewControllerDelegate.
 */
#pragma once
// The list of the user's own points, sorted by name, in two modes: browse (a row reports the point
// to the delegate; rows can be deleted) and save (a first row creates a new point at the planner's
// position; a point row offers to move that point to the planner's position). It follows the
// store, so points changed elsewhere show at once.
#include <memory>

#include "platform/store/FetchedResultsController.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopoverPresentationController.h"
#include "ui/SVTableViewController.h"
#include "ui/SheetViewController.h"

namespace skyvela {

class CustomPoi;
class POIsMyListViewController;
class SVManagedObjectContexts;

// Every operation is optional.
class POIsMyListViewControllerDelegate {
public:
    virtual ~POIsMyListViewControllerDelegate() = default;
    // The receiver may release the list during this call: POIsViewController, in its browse mode,
    // removes the list from its parent and resets its own pointer here. The list must not count on
    // that owner once the call returns.
    virtual void poisMyListViewControllerDidSelectPOI(POIsMyListViewController& list, const std::shared_ptr<CustomPoi>& poi) {}
    virtual void poisMyListViewControllerDidDeletePOI(POIsMyListViewController& list, const std::shared_ptr<CustomPoi>& poi) {}
    // Carries no list argument, so a receiver serving several lists could not tell them apart.
    virtual void poisMyListViewControllerDidDismiss() {}
};

class POIsMyListViewController : public SVTableViewController,
                                 public platform::FetchedResultsControllerDelegate,
                                 public SheetViewControllerDelegate {
public:
    static constexpr const char* kClassName = "POIsMyListViewController";
    static constexpr double kEmptyLabelDelay = 0.6;
    // The numbers are part of the interface: POIsViewController passes a plain 1 for saving and 0
    // otherwise, so renumbering would swap its modes.
    enum ViewType : int { Browse = 0, Save = 1 };

    static std::shared_ptr<POIsMyListViewController> create() { return initWithViewType(Browse); }
    static std::shared_ptr<POIsMyListViewController> initWithViewType(int viewType) {
        return platform::makeShared<POIsMyListViewController>(viewType);
    }
    ~POIsMyListViewController() override;

    int viewType() const { return viewType_; }
    const std::shared_ptr<SVManagedObjectContexts>& managedObjectContexts() const { return contexts_; }
    void setManagedObjectContexts(std::shared_ptr<SVManagedObjectContexts> c) { contexts_ = std::move(c); }
    // Locks the weak pointer, so the result is null once the delegate has gone and has to be
    // tested before use.
    std::shared_ptr<POIsMyListViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<POIsMyListViewControllerDelegate> d) { delegate_ = std::move(d); }
    // Stored as a raw pointer and not owned, so the controller has to stay alive for as long as
    // the list may use it.
    void setSavePopoverController(platform::PopoverPresentationController* p) { savePopoverController_ = p; }
    platform::Label* noRowsLabel() const { return noRowsLabel_.get(); }
    platform::FetchedResultsController* fetchedResultsController() const { return frc_.get(); }
    std::shared_ptr<CustomPoi> poiAtIndexPath(const platform::IndexPath& path) const;

    void doCancel();
    void dismissView();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void viewWillTransitionToSize(platform::Size size, platform::TransitionCoordinator& coordinator) override;

    int numberOfSectionsInTableView(platform::TableView&) override { return viewType_ == Save ? 2 : 1; }
    int tableViewNumberOfRowsInSection(platform::TableView& tv, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                           const platform::IndexPath& path) override;
    std::optional<double> tableViewHeightForHeaderInSection(platform::TableView& tv, int section) override;
    std::shared_ptr<platform::View> tableViewViewForHeaderInSection(platform::TableView& tv, int section) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) override;
    // The mode is not tested here: a row can be edited exactly when poiAtIndexPath finds a point
    // for it.
    bool tableViewCanEditRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) override {
        return poiAtIndexPath(path) != nullptr;
    }
    void tableViewCommitDeleteForRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) override;

    void controllerWillChangeContent(platform::FetchedResultsController& c) override;
    // Both positions are optional because an inserted object has no old place and a deleted one
    // has no new place.
    void controllerDidChangeObject(platform::FetchedResultsController& c, const std::shared_ptr<platform::ManagedObject>& object,
                                   std::optional<platform::FetchedIndexPath> indexPath, platform::FetchedResultsChangeType type,
                                   std::optional<platform::FetchedIndexPath> newIndexPath) override;
    void controllerDidChangeContent(platform::FetchedResultsController& c) override;

    bool sheetViewControllerSaveChanges(SheetViewController& sheet) override;
    // The flag is ignored, so the list is dismissed whether the sheet was finished or cancelled.
    void sheetViewDidCloseWithDone(bool) override { dismissView(); }

protected:
    explicit POIsMyListViewController(int viewType) : viewType_(viewType) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    void configureCell(platform::TableViewCell& cell, const platform::IndexPath& path);
    void scheduleEmptyLabel(bool none);
    void layoutEmptyLabel();
    void askToOverwrite(const std::shared_ptr<CustomPoi>& poi);
    void openNewPointSheet();
    // Needed because the table has two sections in Save but one in Browse, so a fetched position
    // is not always a table position.
    platform::IndexPath tablePath(const platform::FetchedIndexPath& p) const;

    int viewType_;
    std::shared_ptr<SVManagedObjectContexts> contexts_;
    // Weak because the delegate can also be the owner: POIsViewController holds the list by shared
    // pointer, and a strong pointer back would keep both alive for good.
    std::weak_ptr<POIsMyListViewControllerDelegate> delegate_;
    std::shared_ptr<platform::FetchedResultsController> frc_;
    std::shared_ptr<platform::Label> noRowsLabel_;
    platform::PopoverPresentationController* savePopoverController_ = nullptr;
    // The new point's own stack, presented over the whole screen on a big screen.
    std::weak_ptr<platform::ViewController> newPointStack_;
};

}  // namespace skyvela
