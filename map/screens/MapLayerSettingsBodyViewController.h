#pragma once
// The options of the sun layer or the moon layer, pushed from the map-layers screen: the layer's
// mode (standard, path, light direction), whether the body's angular diameter is drawn, and
// whether azimuth lines follow real geodesics (an application setting, stored at once). Changes
// land directly in the layer object it was given (the map-layers screen's copy). Done reports
// to the delegate and closes the map-layers screen as a whole. Main thread only.
#include <memory>

#include "map/layers/PlannerBodyLayerState.h"
#include "ui/SVTableViewController.h"

namespace skyvela {

class KTSwitch;

class MapLayerSettingsBodyViewControllerDelegate {
public:
    virtual ~MapLayerSettingsBodyViewControllerDelegate() = default;
    virtual void didTapDone() = 0;
};

class MapLayerSettingsBodyViewController : public SVTableViewController {
public:
    static constexpr const char* kClassName = "MapLayerSettingsBodyViewController";
    static std::shared_ptr<MapLayerSettingsBodyViewController> initWithLayer(std::shared_ptr<PlannerBodyLayerState> layer,
                                                                             bool isSun = true);
    const std::shared_ptr<PlannerBodyLayerState>& layer() const { return layer_; }
    bool isSun() const { return isSun_; }
    void setDelegate(std::weak_ptr<MapLayerSettingsBodyViewControllerDelegate> d) { delegate_ = std::move(d); }

    void doDone();
    void angularDiameterSwitchChanged(KTSwitch& sender);
    void geodesicSwitchChanged(KTSwitch& sender);

    void viewDidLoad() override;
    int numberOfSectionsInTableView(platform::TableView&) override { return 2; }
    int tableViewNumberOfRowsInSection(platform::TableView&, int section) override { return section == 0 ? 3 : 2; }
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                           const platform::IndexPath& path) override;
    std::optional<double> tableViewHeightForHeaderInSection(platform::TableView&, int) override { return 42; }
    std::shared_ptr<platform::View> tableViewViewForHeaderInSection(platform::TableView& tv, int section) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override {
        return 64;
    }
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) override;

protected:
    MapLayerSettingsBodyViewController(std::shared_ptr<PlannerBodyLayerState> layer, bool isSun)
        : layer_(std::move(layer)), isSun_(isSun) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::shared_ptr<PlannerBodyLayerState> layer_;
    bool isSun_;
    std::weak_ptr<MapLayerSettingsBodyViewControllerDelegate> delegate_;
};

}  // namespace skyvela
