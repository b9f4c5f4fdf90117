#pragma once
// The sheet of one point of interest. A predefined point shows its notes (or its web page when it
// has a link) and its share entries; a user point has a map, photos and notes, and can be created,
// edited, moved, deleted, mailed as a KMZ file and sent to the planner. The sheet saves nothing
// itself: it changes the point in the child context it was given and asks its delegate to save.
#include <memory>
#include <string>

#include "platform/ui/ActivityViewController.h"
#include "platform/web/WebView.h"
#include "shell/AbstractPoi.h"
#include "poi/PoiSheetCategorySelector.h"
#include "ui/CustomMailActivity.h"
#include "ui/CustomSendToPlannerActivity.h"
#include "ui/SheetViewController.h"

namespace skyvela {

class PoiSheetViewController : public SheetViewController,
                               public PoiSheetCategorySelectorDelegate,
                               public CustomMailActivityDelegate,
                               public CustomSendToPlannerActivityDelegate {
public:
    static constexpr const char* kClassName = "PoiSheetViewController";
    static constexpr long kCategoryControlTag = 555;
    static constexpr double kCategoryControlWidth = 90;

    static std::shared_ptr<PoiSheetViewController> initWithPoi(std::shared_ptr<AbstractPoi> poi,
                                                               std::shared_ptr<SVManagedObjectContexts> contexts) {
        return platform::makeShared<PoiSheetViewController>(std::move(poi), std::move(contexts));
    }
    // Opened by name: the first shipped point (a new user point with "PoiSheetViewController.new").
    static std::shared_ptr<PoiSheetViewController> create();
    static std::shared_ptr<PoiSheetViewController> createForNewPoint();

    const std::shared_ptr<AbstractPoi>& poi() const { return poi_; }
    platform::WebView* webView() const { return webView_.get(); }
    platform::TextView* predefinedNotesView() const { return predefinedNotes_.get(); }
    platform::View* categoryControl() const;
    // The titles of the share entries last offered, in order (besides the platform's own).
    std::vector<std::string> customActivityTitles() const;

    std::vector<std::shared_ptr<SVTabBarItem>> tabBarItems() override;
    void updateUI() override;
    std::shared_ptr<DetailViewController> mapViewController() override;
    std::shared_ptr<GalleryImagesContainer> imageContainer() override;
    std::string imageEntityName() override { return "CustomPoiImage"; }
    std::string notesText() override;
    void setNotesText(const std::string& text) override;
    void setName(const std::string& name) override;
    bool validateValues() override;
    void saveData() override;
    void cancelData() override;
    void deleteData() override;
    void toggleViewState() override;
    void showActionSheet() override;
    SheetMapRegion mapRegion() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillLayoutSubviews() override;
    void viewDidLayoutSubviews() override;
    void viewWillDisappear(bool animated) override;
    void tabBarDidSelectItem(SVTabBar& bar, SVTabBarItem& item) override;

    void poiSheetCategorySelectorDidSelectCategory(PoiSheetCategorySelector& selector,
                                                   const std::shared_ptr<PoiCategory>& category) override;
    void performMailActivity(CustomMailActivity& activity) override;
    void performSendToPlannerActivity(CustomSendToPlannerActivity& activity) override;

protected:
    PoiSheetViewController(std::shared_ptr<AbstractPoi> poi, std::shared_ptr<SVManagedObjectContexts> contexts);
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    void showWebView();
    void placeCategoryControl();
    void sendMail(bool withImages);
    std::vector<std::shared_ptr<platform::Activity>> makeActivities();

    std::shared_ptr<AbstractPoi> poi_;
    std::shared_ptr<platform::WebView> webView_;
    std::shared_ptr<platform::TextView> predefinedNotes_;
    void insetNotesFromTheEdges();
    std::shared_ptr<platform::Image> screenshot_;
    std::vector<std::shared_ptr<platform::Activity>> activities_;
};

}  // namespace skyvela
