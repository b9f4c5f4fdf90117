/*
 * Joins the search, map, list and sharing parts by being the delegate of each, so they never call
 * one another directly. Mode, contexts, place search and popover controller are read while the
 * view loads, so they belong before it. Search results live in three vectors, one for each table
 * section, and just the places need the lock. Two separate delegates are served: poisDelegate
 * hears of chosen locations, and the inherited delegate hears that the screen was closed.
 */
#pragma once
// The frame of the points of interest: a search bar over the top (the user's points, the
// predefined points and, from the main menu, places of the place search), a content area with the
// clustered map or the list of the user's points, and, from the main menu, a tab bar (map, my list,
// share all). The planner's load menu opens it to pick a place (mode 1), its save menu to save the
// planner's place as a point (mode 2).
#include <memory>
#include <mutex>
#include <vector>

#include "platform/sensors/PlaceSearch.h"
#include "platform/ui/ActivityViewController.h"
#include "planner/screen/plans/POIsScreen.h"
#include "poi/POIsMapViewController.h"
#include "poi/POIsMyListViewController.h"
#include "ui/CustomMailActivity.h"
#include "ui/DetailViewController.h"
#include "ui/SVSearchBar.h"
#include "ui/SVSearchDisplayController.h"
#include "ui/SVTabBar.h"

namespace skyvela {

class CustomPoi;
class Poi;

class POIsViewController : public DetailViewController,
                           public POIsScreen,
                           public KTTabBarDelegate,
                           public SVSearchDisplayControllerDelegate,
                           public platform::TableViewDataSource,
                           public platform::TableViewDelegate,
                           public CustomMailActivityDelegate,
                           public POIsMyListViewControllerDelegate {
public:
    static constexpr const char* kClassName = "POIsViewController";
    static constexpr double kSearchBarHeight = 62;
    static constexpr double kZoomLevel = 13;
    // The values are the positions of the items in tabItems_ as well as their tags, so both have
    // to change together.
    enum TabTag : long { TabMap = 0, TabMyList = 1, TabAction = 2 };
    // The values index the table of header titles and match the three sections reported to the
    // table, so a new section needs changes in all of them.
    enum Section : int { SectionUser = 0, SectionPredefined = 1, SectionPlaces = 2 };

    static std::shared_ptr<POIsViewController> create() { return initWithViewControllerType(Browse); }
    static std::shared_ptr<POIsViewController> initWithViewControllerType(int type) {
        return platform::makeShared<POIsViewController>(type);
    }
    ~POIsViewController() override;

    int viewControllerType() const { return viewControllerType_; }
    // Just stores the number. The bars and the first content are chosen in viewDidLoad, so a
    // change after that would not rebuild them.
    void setViewControllerType(int type) override { viewControllerType_ = type; }
    std::shared_ptr<POIsViewControllerDelegate> poisDelegate() const { return poisDelegate_.lock(); }
    void setPoisDelegate(std::weak_ptr<POIsViewControllerDelegate> d) override { poisDelegate_ = std::move(d); }
    // Not owned, and handed to the list when the list is created; a list already on show does not
    // receive a later value.
    void setSavePopoverController(platform::PopoverPresentationController* p) override { savePopoverController_ = p; }
    // The place search of mode 0 (the application's unless given).
    void setPlaceSearch(std::shared_ptr<platform::PlaceSearch> s) { placeSearch_ = std::move(s); }

    std::vector<platform::MapItem> mapItems() const;
    // Null in mode 2, which has no search, and in every mode before the view has loaded. The
    // search display controller follows the same rule, while the tab bar exists just in mode 0.
    SVSearchBar* searchBar() const { return searchBar_.get(); }
    SVSearchDisplayController* searchDisplayController() const { return searchDisplay_.get(); }
    SVTabBar* tabBar() const { return tabBar_.get(); }
    platform::View* contentView() const { return contentView_.get(); }
    const std::shared_ptr<POIsMapViewController>& mapViewController() const { return mapTab_; }
    // Null whenever the list is not on show.
    const std::shared_ptr<POIsMyListViewController>& myListViewController() const { return listTab_; }
    // Refers to the live vector, whose contents the next successful search replaces.
    const std::vector<std::shared_ptr<CustomPoi>>& foundUserPois() const { return userFound_; }
    const std::vector<std::shared_ptr<Poi>>& foundPredefinedPois() const { return predefinedFound_; }
    // Set from the moment the share sheet is opened until its completion handler runs.
    const std::shared_ptr<platform::ActivityViewController>& activityController() const { return activityController_; }
    bool needsInternet() const override { return true; }
    platform::StatusBarStyle preferredStatusBarStyle() const override { return platform::StatusBarStyle::LightContent; }

    void showMyList();
    void hideMyList();
    void sharePoiByEmail(bool addImages);

    void loadView() override;
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void tabBarDidSelectItem(SVTabBar& bar, SVTabBarItem& item) override;
    bool searchDisplayControllerShouldReloadTableForSearchString(const std::string& text) override;
    void searchDisplayControllerDidBeginSearch() override;

    // The count is fixed; a section without results is hidden by a header height of 0 and a null
    // header view.
    int numberOfSectionsInTableView(platform::TableView&) override { return 3; }
    int tableViewNumberOfRowsInSection(platform::TableView& tv, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                           const platform::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return 64; }
    std::optional<double> tableViewHeightForHeaderInSection(platform::TableView& tv, int section) override;
    std::shared_ptr<platform::View> tableViewViewForHeaderInSection(platform::TableView& tv, int section) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) override;

    void performMailActivity(CustomMailActivity& activity) override;
    void poisMyListViewControllerDidSelectPOI(POIsMyListViewController& list, const std::shared_ptr<CustomPoi>& poi) override;
    void poisMyListViewControllerDidDeletePOI(POIsMyListViewController& list, const std::shared_ptr<CustomPoi>& poi) override;
    void poisMyListViewControllerDidDismiss() override;

protected:
    // Protected so that objects are made through makeShared; the code relies on sharedAs, which
    // needs a shared owner.
    explicit POIsViewController(int type) : viewControllerType_(type) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    // Returns false after a failed query, with the error already shown and the earlier results
    // untouched.
    bool fetchPois(const std::string& text);
    void showShareSheet(SVTabBarItem& item);
    void tellLocation(platform::LocationCoordinate2D c);

    int viewControllerType_;
    // Weak, so the screen does not keep the one who opened it alive; tellLocation does nothing
    // once that object is gone.
    std::weak_ptr<POIsViewControllerDelegate> poisDelegate_;
    platform::PopoverPresentationController* savePopoverController_ = nullptr;
    std::shared_ptr<platform::PlaceSearch> placeSearch_;
    // Guards mapItems_ and nothing else. It is mutable so that the const mapItems() can lock it.
    mutable std::mutex mapItemsLock_;
    std::vector<platform::MapItem> mapItems_;
    std::shared_ptr<SVSearchBar> searchBar_;
    std::shared_ptr<SVSearchDisplayController> searchDisplay_;
    // This vector and the next are indexed by table row and replaced together, so the rows of both
    // sections belong to the same search text.
    std::vector<std::shared_ptr<CustomPoi>> userFound_;
    std::vector<std::shared_ptr<Poi>> predefinedFound_;
    std::shared_ptr<SVTabBar> tabBar_;
    std::vector<std::shared_ptr<SVTabBarItem>> tabItems_;
    // The tab to highlight again after sharing; it is the map's or the list's item, never the
    // share item.
    std::shared_ptr<SVTabBarItem> rememberedTab_;
    std::shared_ptr<platform::View> contentView_;
    std::shared_ptr<POIsMapViewController> mapTab_;
    // Doubles as the flag for whether the list is shown, which showMyList and hideMyList test.
    std::shared_ptr<POIsMyListViewController> listTab_;
    std::shared_ptr<platform::ActivityViewController> activityController_;
    // Set just when the sheet hangs from the tab bar as a popover, and cleared together with
    // activityController_.
    std::shared_ptr<SVTabBarItem> activityControllerTabBarItem_;
};

}  // namespace skyvela
