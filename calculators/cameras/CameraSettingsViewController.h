#pragma once
// The camera picker: recently chosen cameras, the user's own cameras and the preset cameras by
// brand, with a search bar, a side index of brand initials, swipe-to-delete and a button that opens
// the editor for a new camera. The choice is written under two settings keys (by default
// "global_camera" and "global_camera_model"), recorded in the recent list and reported to the
// delegate as the camera's identifier: a platform::PlistValue holding the preset's number or the
// user camera's name.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "calculators/cameras/NewCameraViewController.h"
#include "platform/foundation/PropertyList.h"
#include "platform/store/FetchedResultsController.h"
#include "shell/Camera.h"
#include "shell/CustomCamera.h"
#include "ui/SVManagedObjectContexts.h"
#include "ui/CheckmarkTableViewController.h"
#include "photo/SensorSize.h"
#include "ui/SVSearchBar.h"
#include "ui/SVSearchDisplayController.h"

namespace skyvela {

class CameraSettingsViewController : public CheckmarkTableViewController,
                                     public SVSearchDisplayControllerDelegate,
                                     public platform::FetchedResultsControllerDelegate,
                                     public NewCameraViewControllerProtocol {
public:
    static constexpr const char* kClassName = "CameraSettingsViewController";
    static constexpr std::size_t kMaximumRecentCameras = 5;
    static constexpr const char* kRecentsKey = "global_camera_recents";

    static std::shared_ptr<CameraSettingsViewController> create();
    // Nil keys take the defaults.
    static std::shared_ptr<CameraSettingsViewController> create(std::optional<std::string> userCameraIdKey,
                                                                std::optional<std::string> modelKey);

    const std::string& userCameraIdKey() const { return userCameraIdKey_; }
    void setUserCameraIdKey(std::string key) { userCameraIdKey_ = std::move(key); }
    const std::string& userCameraModelKey() const { return userCameraModelKey_; }
    const std::shared_ptr<SVManagedObjectContexts>& managedObjectContexts() const { return contexts_; }
    void setManagedObjectContexts(std::shared_ptr<SVManagedObjectContexts> contexts);
    const std::shared_ptr<platform::FetchedResultsController>& customCamerasFetchedResultsController() const {
        return customFrc_;
    }
    const std::shared_ptr<platform::FetchedResultsController>& presetCamerasFetchedResultsController() const {
        return presetFrc_;
    }

    // --- What the list holds ----------------------------------------------------------------------
    const std::shared_ptr<platform::ManagedObject>& selectedCamera() const { return selectedCamera_; }
    const std::vector<std::shared_ptr<platform::ManagedObject>>& recentCameras() const { return recentCameras_; }
    std::size_t numberOfBrands() const { return brands_.size(); }
    // The camera of a row of the table (none for a row that no longer exists).
    std::shared_ptr<platform::ManagedObject> cameraAtIndexPath(const platform::IndexPath& path) const;
    std::string titleForCamera(const platform::ManagedObject& camera, int section) const;
    std::string detailForCamera(const platform::ManagedObject& camera) const;
    SVSearchBar* searchBar() const { return searchBar_.get(); }
    SVSearchDisplayController* searchController() const { return searchDisplayController_.get(); }

    // A camera's identifier as stored: the preset's number or the user camera's name.
    static std::optional<platform::PlistValue> identifierOfCamera(const platform::ManagedObject& camera);
    static std::string displayNameOfCamera(const platform::ManagedObject& camera);

    // --- Actions --------------------------------------------------------------------------------------
    void setSelectedCamera(const std::shared_ptr<platform::ManagedObject>& camera);
    void loadRecentCameras();
    void saveRecentCameras();
    void removeRecentCameraIfExists(const platform::ManagedObject& camera);
    void changeDefaultCameraIfDeleted(const platform::ManagedObject& deleted);
    void reloadData();
    void addCustomCamera();
    // The editor on a new camera of the user's own that starts as a copy of this name and sensor.
    void addCustomCamera(const std::string& model, const SensorSize& sensor);
    // Swipe-to-delete of a recent (section 0) or user camera (section 1).
    void commitDeleteAtIndexPath(const platform::IndexPath& path);
    bool canEditRowAtIndexPath(const platform::IndexPath& path) const { return path.section == 0 || path.section == 1; }
    // Runs the search the search bar runs after a pause in typing.
    bool searchDisplayControllerShouldReloadTableForSearchString(const std::string& text) override;
    void searchDisplayControllerDidBeginSearch() override;
    void searchDisplayControllerWillHideSearchResultsTableView(platform::TableView& table) override;

    bool newCameraViewControllerDidFinishWithAction(NewCameraViewController& editor, int action) override;

    // --- View controller and table ------------------------------------------------------------------
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void didReceiveMemoryWarning() override;
    std::vector<std::string> sectionIndexTitles() override;
    int tableViewSectionForSectionIndexTitleAtIndex(platform::TableView& tv, const std::string& title, int index) override;
    int numberOfSectionsInTableView(platform::TableView&) override;
    int tableViewNumberOfRowsInSection(platform::TableView& tv, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                           const platform::IndexPath& path) override;
    std::optional<double> tableViewHeightForHeaderInSection(platform::TableView& tv, int section) override;
    std::shared_ptr<platform::View> tableViewViewForHeaderInSection(platform::TableView& tv, int section) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) override;

    void controllerWillChangeContent(platform::FetchedResultsController& controller) override;
    void controllerDidChangeContent(platform::FetchedResultsController& controller) override;

protected:
    CameraSettingsViewController(std::string idKey, std::string modelKey);
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    struct Brand {
        std::string name;
        std::vector<std::shared_ptr<platform::ManagedObject>> cameras;
    };
    void createFetchedResultsControllers();
    bool fetch(const char* errorLog);
    void groupPresets();
    void showDatabaseError(const char* key, const platform::Error& error);
    std::shared_ptr<platform::ManagedObject> loadCameraWithIdentifier(const platform::PlistValue& id) const;
    std::shared_ptr<platform::ManagedObject> firstRemainingCamera() const;
    bool saveChangesInManagedObjectContext(platform::ManagedObjectContext& child);
    void openEditor(std::shared_ptr<CustomCamera> camera, std::shared_ptr<platform::ManagedObjectContext> child);
    std::shared_ptr<platform::ManagedObjectContext> makeChildContext() const;
    // Other settings keys that name cameras follow a renamed user camera, or fall back when it is deleted.
    void renameCameraInOtherKeys(const std::string& oldName, const std::string& newName);
    void replaceDeletedCameraInOtherKeys(const std::string& name);
    bool isSearching() const { return searching_; }
    std::shared_ptr<platform::TableView> activeTable() const;

    std::string userCameraIdKey_;
    std::string userCameraModelKey_;
    std::shared_ptr<platform::ManagedObject> selectedCamera_;
    std::vector<std::shared_ptr<platform::ManagedObject>> recentCameras_;
    std::shared_ptr<platform::FetchedResultsController> customFrc_, presetFrc_;
    std::vector<Brand> brands_;
    std::shared_ptr<SVSearchBar> searchBar_;
    std::shared_ptr<SVSearchDisplayController> searchDisplayController_;
    platform::NumberFormatter formatter_;
    std::shared_ptr<SVManagedObjectContexts> contexts_;
    bool searching_ = false;
};

}  // namespace skyvela
