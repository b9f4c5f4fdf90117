/*
 * Holds an unconfirmed choice, autoupdatePosition_ and location_, while the screen is open, and
 * makes it final in doButtonAction(), which calls validateValues() first. The same object serves
 * as data source and delegate for its own table and for the search results. Search answers pass
 * from localSearch_ to mapItems_, which has a lock of its own, and from there to the results
 * table. Instances come from create(), as the methods take shared and weak pointers to the screen
 * itself.
 */
#pragma once
// The place of the information screens: follow the device, or a fixed place typed as
// coordinates. It stores the choice itself ("body_info_track_location", "body_info_location")
// and tells its delegate when the choice changed.
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/sensors/PlaceSearch.h"
#include "platform/foundation/OperationQueue.h"
#include "ui/SVSearchBar.h"
#include "ui/SVSearchDisplayController.h"

#include "platform/sensors/Location.h"
#include "platform/ui/BarButtonItem.h"
#include "ui/KTSwitch.h"
#include "platform/foundation/NotificationCenter.h"
#include "ui/SVCoordinateInputView.h"
#include "ui/SVTableViewController.h"

namespace skyvela {

class LocationInfoQuboPositionPickerViewController;

// Called from doButtonAction() only when the follow flag or the place changed, after the new
// choice is stored and before the picker closes. Confirming the same choice again closes the
// picker without a call.
class BodyInfoPositionPickerViewControllerDelegate {
public:
    virtual ~BodyInfoPositionPickerViewControllerDelegate() = default;
    // No place with autoUpdate: follow the device.
    virtual void bodyInfoPositionPickerViewControllerDidUpdateLocation(LocationInfoQuboPositionPickerViewController& picker,
                                                                      const std::optional<platform::Location>& location,
                                                                      bool autoUpdate) = 0;
};

class LocationInfoQuboPositionPickerViewController : public SVTableViewController,
                                                     public SVCoordinateInputViewDelegate,
                                                     public SVSearchDisplayControllerDelegate {
public:
    // Also the table's top offset while the search shows, so the bar does not cover the first row.
    static constexpr double kSearchBarHeight = 62;
    static constexpr const char* kClassName = "LocationInfoQuboPositionPickerViewController";
    static constexpr const char* kLatLonFormatKey = "planner_latlon_format";
    static constexpr double kMaxLatitude = 84, kMaxLongitude = 178;

    void ensureCoordinateView();
    static std::shared_ptr<LocationInfoQuboPositionPickerViewController> create() {
        return platform::makeShared<LocationInfoQuboPositionPickerViewController>();
    }

    // Held weakly: the delegate may go before the picker, and is then simply not told.
    void setDelegate(std::weak_ptr<BodyInfoPositionPickerViewControllerDelegate> d) { delegate_ = std::move(d); }
    // The stored place after loading, then the last one validated or picked. Empty when nothing
    // was stored, or once a change to following the device is confirmed.
    const std::optional<platform::Location>& location() const { return location_; }
    // The wish alone; it can be true while location services are unavailable and the device is not
    // followed.
    bool autoupdatePosition() const { return autoupdatePosition_; }
    // Makes the view on demand, so it can be used before the screen has loaded.
    const std::shared_ptr<SVCoordinateInputView>& coordinateView() {
        ensureCoordinateView();
        return coordinateView_;
    }
    const std::shared_ptr<platform::BarButtonItem>& doneButton() const { return doneButton_; }

    // Latitude to ±84°, longitude to ±178°.
    static platform::LocationCoordinate2D checkCoordinatesBounds(platform::LocationCoordinate2D c);
    bool validateValues();
    // Nothing is stored here; the change lasts only if doButtonAction() follows.
    void positionSwitchChanged(bool on);
    void doButtonAction(platform::BarButtonItem* sender);

    // The address search shows unless the screen follows the device.
    void refreshUI(bool animated);
    bool isSearchShown() const { return searchShown_; }
    const std::shared_ptr<SVSearchBar>& searchBar() const { return searchBar_; }
    const std::shared_ptr<SVSearchDisplayController>& searchDisplayController() const { return searchDisplay_; }
    std::vector<platform::MapItem> mapItems() const;
    const std::shared_ptr<platform::OperationQueue>& searchQueue() const { return searchQueue_; }
    void inverseGeocodeString(const std::string& text);
    // Ignores a row that is no longer in the list.
    void didSelectSearchRowAtIndexPath(const platform::IndexPath& path);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    // The keyboard (not in a popover): the table makes room for it below and scrolls the edited
    // coordinate field into view.
    void keyboardDidShow(const platform::Notification& notification);
    void keyboardWillHide(const platform::Notification& notification);
    int numberOfSectionsInTableView(platform::TableView&) override { return 1; }
    int tableViewNumberOfRowsInSection(platform::TableView& tv, int) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                           const platform::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) override;
    // No path refuses the selection: the switch and coordinate rows are worked through their
    // controls, and only search results can be selected.
    std::optional<platform::IndexPath> tableViewWillSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) override {
        return isSearchTable(tv) ? std::optional<platform::IndexPath>(path) : std::nullopt;
    }
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) override;
    void svCoordinateInputViewDidChangeCoordinateFormat(SVCoordinateInputView& view) override;
    bool searchDisplayControllerShouldReloadTableForSearchString(const std::string& text) override;

protected:
    LocationInfoQuboPositionPickerViewController() = default;
    // The constructor is protected, so the helper behind create() needs this to build the object.
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    bool followingDevice() const;
    bool isSearchTable(const platform::TableView& tv) const;
    void searchDidFinish(const std::vector<platform::MapItem>& items, const std::optional<platform::Error>& error);
    std::weak_ptr<BodyInfoPositionPickerViewControllerDelegate> delegate_;
    std::optional<platform::Location> location_;
    // Read through followingDevice() wherever the permission counts too.
    bool autoupdatePosition_ = false;
    bool doneButtonTapped_ = false;
    std::shared_ptr<SVCoordinateInputView> coordinateView_;
    std::shared_ptr<platform::BarButtonItem> doneButton_;
    std::shared_ptr<SVSearchBar> searchBar_;
    std::shared_ptr<SVSearchDisplayController> searchDisplay_;
    // Guards mapItems_ alone; mutable because mapItems() is const and still has to lock.
    mutable std::mutex mapItemsLock_;
    std::vector<platform::MapItem> mapItems_;
    // Also marks the search whose answer counts; empty when none is under way.
    std::shared_ptr<platform::PlaceSearch> localSearch_;  // main loop only
    std::shared_ptr<platform::OperationQueue> searchQueue_;
    // Set by refreshUI() only, so it tells what the last refresh showed.
    bool searchShown_ = false;
};

}  // namespace skyvela
