#pragma once
// The screen of one saved location (a point of interest or a plan): a top bar with its name, a
// content area showing one tab at a time (map, gallery, notes) and a bottom tab bar whose last
// item is the derived sheet's action. The sheet is viewed, created (never saved yet) or edited;
// every save goes through the delegate, which owns the user's store. Derived sheets supply the
// content by overriding the hooks below.
#include <memory>
#include <string>
#include <vector>

#include "platform/sensors/LocationCoordinate2D.h"
#include "platform/ui/ActivityViewController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "ui/GalleryViewController.h"
#include "ui/KTRoundedTextField.h"
#include "ui/SVTabBar.h"
#include "ui/TopBar.h"

namespace skyvela {

class DetailViewController;
class LocationNotesView;
class SheetViewController;
class SVManagedObjectContexts;

class SheetViewControllerDelegate {
public:
    virtual ~SheetViewControllerDelegate() = default;
    // Saves the user's store; false after a failure, which the delegate has shown itself.
    virtual bool sheetViewControllerSaveChanges(SheetViewController& sheet) = 0;
    virtual void sheetViewDidCloseWithDone(bool done) = 0;
};

// What the sheet needs of its map tab beyond a detail screen.
class SheetMapTab {
public:
    virtual ~SheetMapTab() = default;
    virtual void refreshMap() = 0;
};

// A map region: centre and spans in degrees.
struct SheetMapRegion {
    platform::LocationCoordinate2D center;
    double latitudeDelta = 0, longitudeDelta = 0;
};

class SheetViewController : public platform::ViewController,
                            public KTTabBarDelegate,
                            public platform::TextFieldDelegate,
                            public platform::TextViewDelegate,
                            public GalleryViewControllerDelegate {
public:
    enum ViewState : std::int32_t { Viewing = 0, Creating = 1, Editing = 2 };
    enum TabTag : long { TabMap = 0, TabGallery = 1, TabNotes = 2, TabAction = 4 };
    enum EditTag : long { EditSave = 0, EditCancel = 1, EditDelete = 2 };
    static constexpr double kTopBarHeight = 62;
    static constexpr double kAnimationDuration = 0.3;

    ~SheetViewController() override;

    const std::shared_ptr<SVManagedObjectContexts>& managedObjectContexts() const { return managedObjectContexts_; }
    std::int32_t viewState() const { return viewState_; }
    void setViewState(std::int32_t s) { viewState_ = s; }
    std::shared_ptr<SheetViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SheetViewControllerDelegate> d) { delegate_ = std::move(d); }
    bool showSendToPlannerAction() const { return showSendToPlannerAction_; }
    void setShowSendToPlannerAction(bool s) { showSendToPlannerAction_ = s; }
    long lastSelectedItemIndex() const { return lastSelectedItemIndex_; }

    const std::shared_ptr<KTRoundedTextField>& nameTextField() const { return nameTextField_; }
    const std::shared_ptr<platform::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<SVTabBar>& tabBar() const { return tabBar_; }
    const std::shared_ptr<SVTabBar>& editTabBar() const { return editTabBar_; }
    const std::shared_ptr<TopBar>& topBar() const { return topBar_; }
    const std::shared_ptr<platform::View>& contentView() const { return contentView_; }
    const std::shared_ptr<platform::View>& currentView() const { return currentView_; }
    LocationNotesView* notesView() const;
    GalleryViewController* galleryViewController() const;
    // The share sheet while it is shown.
    const std::shared_ptr<platform::ActivityViewController>& activityController() const { return activityController_; }

    // --- Hooks of the derived sheets ------------------------------------------------------------
    virtual std::vector<std::shared_ptr<SVTabBarItem>> tabBarItems() { return {}; }
    // A new map-tab controller on every call (it should adopt SheetMapTab).
    virtual std::shared_ptr<DetailViewController> mapViewController() { return nullptr; }
    virtual std::shared_ptr<GalleryImagesContainer> imageContainer() { return nullptr; }
    virtual std::string imageEntityName() { return {}; }
    virtual std::string notesText() { return {}; }
    virtual void setNotesText(const std::string& text) {}
    virtual void setName(const std::string& name) {}
    virtual bool validateValues() { return true; }
    virtual void saveData();
    virtual void editData() { toggleViewState(); }
    virtual void cancelData() {}
    virtual void deleteData();
    virtual void showActionSheet() {}
    virtual void updateDataCoordinate(platform::LocationCoordinate2D coordinate) {}
    virtual SheetMapRegion mapRegion();
    virtual platform::LocationCoordinate2D pinCoordinate();
    virtual void sheetUnloadView() {}
    virtual void toggleViewState();
    virtual void updateUI();

    // --- Operations for the derived sheets ------------------------------------------------------
    void showDoneButton();
    void doDone();
    void showErrorMessage(const std::string& message);
    void showMapView();
    void showGalleryView();
    void showNotesView();
    void removeCurrentVisibleView();
    void saveNotes();
    void addTabBar();
    std::shared_ptr<SVTabBar> createEditTabBar();
    // What every sheet shares: the texts for the social services, the coordinate for the
    // pasteboard and a screenshot when there is one.
    static std::vector<platform::ActivityItem> shareItems(const std::string& facebookText, const std::string& twitterText,
                                                          platform::LocationCoordinate2D coordinate);
    // Shows the share sheet: on a big screen it hangs from the action item (the last one), and
    // when it closes the tab of the page shown is active again.
    void presentActivityController(std::shared_ptr<platform::ActivityViewController> controller);

    // --- Life cycle -----------------------------------------------------------------------------
    void loadView() override;
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void didReceiveMemoryWarning() override;

    // --- Delegates ------------------------------------------------------------------------------
    void tabBarDidSelectItem(SVTabBar& bar, SVTabBarItem& item) override;
    bool textFieldShouldReturn(platform::TextField& f) override;
    void textFieldDidEndEditing(platform::TextField& f) override;
    void textViewDidBeginEditing(platform::TextView& tv) override;
    bool galleryViewControllerySaveChanges(GalleryViewController& gallery) override;

protected:
    explicit SheetViewController(std::shared_ptr<SVManagedObjectContexts> contexts);
    void setLastSelectedItemIndex(long index) { lastSelectedItemIndex_ = index; }
    void forwardAppearance(platform::ViewController& child);
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    void fitTabBarsToSafeArea();
    void keyboardWasShown(const platform::Notification& n);
    void keyboardWillHide(const platform::Notification& n);
    double contentHeightAboveTabBar() const;

    std::shared_ptr<SVManagedObjectContexts> managedObjectContexts_;
    std::int32_t viewState_ = Viewing;
    std::shared_ptr<platform::Label> nameLabel_;
    std::shared_ptr<KTRoundedTextField> nameTextField_;
    std::shared_ptr<SVTabBar> tabBar_;
    long lastSelectedItemIndex_ = 0;
    std::shared_ptr<TopBar> topBar_;
    std::shared_ptr<platform::View> contentView_;
    std::shared_ptr<platform::View> currentView_;
    std::weak_ptr<SheetViewControllerDelegate> delegate_;
    bool showSendToPlannerAction_ = true;
    std::shared_ptr<SVTabBar> editTabBar_;
    bool observingKeyboard_ = false;
    std::shared_ptr<platform::ActivityViewController> activityController_;
    std::shared_ptr<SVTabBarItem> activityControllerTabBarItem_;
};

}  // namespace skyvela
