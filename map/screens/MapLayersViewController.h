#pragma once
// The screen on which the user chooses what the planner's map shows: the map type, the planner
// mode (camera or drone), the map tool and the seven planner layers with their options. It edits
// a copy of the planner's MapSettings and hands the copy back through its delegate on Done; the
// receiver applies the differences and dismisses it. Nothing of the copy reaches the settings
// store before Done (the map-type picker and the geodesic switch store their application
// settings themselves). Sub-screens of other parts of the application (object height, eclipse
// list, meteor calendar) come from makers installed at start-up; without one the screen of that
// class name opens (the not-built screen while nobody registered it). Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "map/layers/MapSettings.h"
#include "map/screens/MapLayerBar.h"
#include "map/screens/MapLayerSettingsBodyViewController.h"
#include "map/screens/MapLayerTableViewCell.h"
#include "platform/ui/ViewController.h"
#include "ui/CheckmarkTableViewController.h"
#include "ui/SVTableView.h"

namespace skyvela {

class MapLayersViewController;

class MapLayersViewControllerDelegate {
public:
    virtual ~MapLayersViewControllerDelegate() = default;
    virtual void didChangeWithMapSettings(const std::shared_ptr<MapSettings>& settings,
                                          MapLayersViewController& viewController) = 0;
};

// Makers of the sub-screens that live in other parts of the application. Each returns the screen
// to push and something to keep alive while it is shown (its delegate), and reports the choice
// through the callback it is given.
struct MapLayersSubScreens {
    struct Made {
        std::shared_ptr<platform::ViewController> screen;
        std::shared_ptr<void> keepAlive;
    };
    std::function<Made(float metres, std::function<void(float)> onHeight)> objectHeight;
    std::function<Made(std::function<void(const std::string& eclipseName)> onEclipse)> eclipseList;
    std::function<Made(std::function<void(long meteorId, const std::string& name, std::int32_t year)> onShower)>
        meteorCalendar;
    // The eclipse row's text for a selected eclipse name (type and date); none: the name itself.
    std::function<std::string(const std::string& eclipseName)> eclipseDescription;
};

class MapLayersViewController : public platform::ViewController,
                                public platform::TableViewDataSource,
                                public platform::TableViewDelegate,
                                public MapLayerBarDelegate,
                                public MapLayerTableViewCellDelegate,
                                public CheckmarkTableViewControllerDelegate,
                                public MapLayerSettingsBodyViewControllerDelegate {
public:
    static constexpr const char* kClassName = "MapLayersViewController";
    static constexpr const char* kObjectHeightClassName = "ObjectHeightViewController";
    static constexpr const char* kEclipseListClassName = "EclipseSelectorViewController";
    static constexpr const char* kMeteorCalendarClassName = "MeteorShowerCalendarViewController";
    static constexpr long kToolsBarTag = 999;
    static constexpr double kPopoverWidth = 420, kPopoverHeight = 600;
    enum Section { mapTypeSection = 0, toolsSection = 1, layersSection = 2, resetSection = 3 };
    enum LayerRow { sunRow = 0, moonRow, milkyWayRow, meteorShowerRow, eclipseRow, twilightsRow, shadowRow };

    static std::shared_ptr<MapLayersViewController> initWithMapSettings(std::shared_ptr<MapSettings> settings);
    static void setSubScreens(MapLayersSubScreens makers) { subScreens() = std::move(makers); }

    const std::shared_ptr<MapSettings>& mapSettings() const { return mapSettings_; }
    void setDelegate(std::weak_ptr<MapLayersViewControllerDelegate> d) { delegate_ = std::move(d); }
    std::shared_ptr<MapLayersViewControllerDelegate> delegate() const { return delegate_.lock(); }
    MapLayerModeBar* mapLayerModeBar() const { return modeBar_.get(); }
    MapLayerToolsBar* mapLayerToolsBar() const { return toolsBar_.get(); }
    SVTableView* optionsTableView() const { return table_.get(); }

    void doDone();
    void didTapDone() override { doDone(); }
    void showPlannerMode(PlannerMode mode);
    // The shadow row's text: "Object height: 100m" (feet in imperial units, one decimal at most).
    static std::string objectHeightText(float metres, bool imperial);

    // Results of the sub-screens.
    void didChangeObjectHeight(float metres);
    void didSelectEclipseName(const std::string& name);
    void didSelectMeteorShower(long meteorId, const std::string& name, std::int32_t year);
    // The map-type picker (a number) or the eclipse list (the eclipse's name as text).
    void tableViewDidSelectValue(platform::TableView& tableView, const std::any& value) override;

    void mapLayerBarDidTapOnButton(MapLayerBar& bar, MapLayerButton& button) override;
    void mapLayerTableViewCellDidTapVisibility(MapLayerTableViewCell& cell) override;

    // Table.
    int numberOfSectionsInTableView(platform::TableView&) override { return 4; }
    int tableViewNumberOfRowsInSection(platform::TableView&, int section) override { return section == 2 ? 7 : 1; }
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                           const platform::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) override {
        return path.section == toolsSection ? 80 : 64;
    }
    std::optional<double> tableViewHeightForHeaderInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::View> tableViewViewForHeaderInSection(platform::TableView& tv, int section) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillLayoutSubviews() override;

protected:
    explicit MapLayersViewController(std::shared_ptr<MapSettings> settings) : mapSettings_(std::move(settings)) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    static MapLayersSubScreens& subScreens() {
        static MapLayersSubScreens s;
        return s;
    }
    void selectTool(MapCalculatorType tool);
    void pushSubScreen(const char* className, const std::function<MapLayersSubScreens::Made()>& maker);
    void openObjectHeight();
    void openEclipseList();
    void openMeteorCalendar();
    bool shadowRowDisabled() const;
    std::shared_ptr<platform::ViewController> selfShared();
    static double modeBarHeight();
    void reloadLayerRow(LayerRow row, platform::TableViewRowAnimation animation);

    std::shared_ptr<MapLayerModeBar> modeBar_;
    std::shared_ptr<SVTableView> table_;
    std::shared_ptr<MapLayerToolsBar> toolsBar_;
    std::shared_ptr<MapSettings> mapSettings_;
    std::weak_ptr<MapLayersViewControllerDelegate> delegate_;
    std::shared_ptr<void> subScreenKeepAlive_;
};

}  // namespace skyvela
