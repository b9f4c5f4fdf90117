/*
 * Declares the menu and the interface through which its owner hears the choice. The menu is data
 * source and delegate for both tables and also delegate of the screens it opens, so their
 * different answers meet in one object and are turned into calls on
 * PlannerLoadViewControllerDelegate. The owner obtains it from create(), then sets the delegate,
 * the contexts and, if wanted, its own place search before the view loads. The delegate is held
 * weakly, so somebody else has to keep it alive.
 */
#pragma once
// The planner's load menu: where the planner goes next — a saved plan, a point of interest,
// typed coordinates, the place a photo of the pictures folder was taken, or a place found by
// a free-text search. It only hands the choice to its delegate (the planner) and closes.
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/sensors/PlaceSearch.h"
#include "planner/screen/plans/LoadLatLonViewController.h"
#include "planner/screen/plans/POIsScreen.h"
#include "planner/screen/plans/ProjectPlanningsViewController.h"
#include "ui/PicturesPickerController.h"
#include "ui/SVSearchBar.h"
#include "ui/SVSearchDisplayController.h"
#include "ui/SVTableViewController.h"

namespace skyvela {

class Planning;
class PlannerLoadViewController;
class SVManagedObjectContexts;

// Every operation is optional.
class PlannerLoadViewControllerDelegate {
public:
    virtual ~PlannerLoadViewControllerDelegate() = default;
    // Sent by cancel() before the menu starts to close, so the menu is still in place during the
    // call.
    virtual void plannerLoadViewControllerDidCancel(PlannerLoadViewController& menu) {}
    // Sent for a row of the search results. The menu does not close itself after this call, unlike
    // after the other choices.
    virtual void plannerLoadViewControllerDidSelectMapItem(PlannerLoadViewController& menu, const platform::MapItem& item) {}
    // Serves both typed coordinates and a place from the points screen; the receiver cannot tell
    // which of them was used.
    virtual void plannerLoadViewControllerDidSelectCoordinate(PlannerLoadViewController& menu,
                                                              platform::LocationCoordinate2D coordinate) {}
    virtual void plannerLoadViewControllerDidSelectPlan(PlannerLoadViewController& menu, const std::shared_ptr<Planning>& plan) {}
    // Sent for a photo that carries a place. The date is the photo's creation date, or the current
    // time when it has none.
    virtual void plannerLoadViewControllerDidSelectCoordinateAndDate(PlannerLoadViewController& menu,
                                                                     platform::LocationCoordinate2D coordinate,
                                                                     platform::Date date) {}
};

class PlannerLoadViewController : public SVTableViewController,
                                  public SVSearchDisplayControllerDelegate,
                                  public ProjectPlanningsViewControllerDelegate,
                                  public LoadLatLonViewControllerDelegate,
                                  public PicturesPickerDelegate,
                                  public POIsViewControllerDelegate {
public:
    static constexpr const char* kClassName = "PlannerLoadViewController";
    static constexpr double kSearchBarHeight = 62;
    // The values are the table's row indices. RowPhoto has to stay last, because that row is
    // missing when there is no photo library.
    enum Row : int { RowPlan = 0, RowPoi = 1, RowLatLon = 2, RowPhoto = 3 };

    static std::shared_ptr<PlannerLoadViewController> create() { return platform::makeShared<PlannerLoadViewController>(); }
    ~PlannerLoadViewController() override;

    // Null when no delegate was set or it is gone. Callers test this, and a choice made then is
    // dropped without an error.
    std::shared_ptr<PlannerLoadViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PlannerLoadViewControllerDelegate> d) { delegate_ = std::move(d); }
    const std::shared_ptr<SVManagedObjectContexts>& managedObjectContexts() const { return contexts_; }
    void setManagedObjectContexts(std::shared_ptr<SVManagedObjectContexts> c) { contexts_ = std::move(c); }
    // The place search (the planner's own unless given).
    void setPlaceSearch(std::shared_ptr<platform::PlaceSearch> s) { placeSearch_ = std::move(s); }
    // The pictures folder and whether a photo library exists at all (the desktop's unless given).
    void setPicturesFolder(std::string folder) { picturesFolder_ = std::move(folder); }
    // Three states: true and false override the check, and an empty optional goes back to asking
    // the photo library. The table reads the result when it counts its rows, so set it before the
    // table loads.
    void setPhotoLibraryAvailable(std::optional<bool> available) { photoLibraryAvailable_ = available; }
    bool photoLibraryAvailable() const;

    // Null until viewDidLoad has run, and again after a memory warning has dropped the search
    // parts; the search display controller below follows the same rule.
    SVSearchBar* searchBar() const { return searchBar_.get(); }
    SVSearchDisplayController* searchDisplayController() const { return searchDisplay_.get(); }
    std::vector<platform::MapItem> foundPlaces() const;
    void cancel();
    void startPhotoLocation();
    // Where and when the photo file was taken, or the no-location alert.
    void handlePickedPhoto(const std::vector<std::uint8_t>& bytes);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void didReceiveMemoryWarning() override;
    platform::StatusBarStyle preferredStatusBarStyle() const override { return platform::StatusBarStyle::LightContent; }

    int tableViewNumberOfRowsInSection(platform::TableView& tv, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                           const platform::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) override;

    bool searchDisplayControllerShouldReloadTableForSearchString(const std::string& text) override;
    void projectPlanningsViewControllerDidSelectPlanning(ProjectPlanningsViewController& list,
                                                         const std::shared_ptr<Planning>& planning) override;
    void loadLatLonViewControllerDidSelectLocation(LoadLatLonViewController& screen,
                                                   platform::LocationCoordinate2D coordinate) override;
    void picturesPickerDidPick(PicturesPickerController& picker, std::shared_ptr<platform::Image> image,
                               const std::string& path) override;
    void picturesPickerDidCancel(PicturesPickerController& picker) override;
    // A point (or a searched place) chosen on the points screen: the planner goes there.
    void poisViewControllerDidSelectLocation(platform::ViewController& screen, platform::LocationCoordinate2D location) override;

protected:
    // Protected so that instances come from create(). The menu hands out shared pointers to itself
    // through sharedAs, which needs an object already owned by one.
    PlannerLoadViewController() = default;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    bool isResultsTable(const platform::TableView& tv) const;
    void deselect();
    void close();

    std::weak_ptr<PlannerLoadViewControllerDelegate> delegate_;
    std::shared_ptr<SVManagedObjectContexts> contexts_;
    std::shared_ptr<SVSearchBar> searchBar_;
    std::shared_ptr<SVSearchDisplayController> searchDisplay_;
    // Empty until it is set from outside or viewDidLoad makes the default. A memory warning
    // cancels it but keeps the object.
    std::shared_ptr<platform::PlaceSearch> placeSearch_;
    // Guards places_ and nothing else. It is mutable so that the const foundPlaces() can lock it.
    // Release it before calling the delegate or reloading a table, as either may come back for it.
    mutable std::mutex placesLock_;
    std::vector<platform::MapItem> places_;
    // Empty means the photo library's own pictures directory.
    std::string picturesFolder_;
    std::optional<bool> photoLibraryAvailable_;
};

}  // namespace skyvela
