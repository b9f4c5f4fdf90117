#pragma once
// A map screen that shows what the map can do: the chosen map type (settings "global_mapType"),
// markers with callouts, overlays (a line, a polygon with a hole, a circle), the location dot,
// a button that opens the map-type picker and, when the application supplies a planner model,
// the planner overlay for the place and the present moment. It opens by class name.
#include <functional>
#include <memory>

#include "map/MapView.h"
#include "map/MapViewDelegate.h"
#include "map/buttons/MapButtonsController.h"
#include "map/pins/MapPinView.h"
#include "map/planner/MapRendererView.h"
#include "ui/CheckmarkTableViewController.h"
#include "ui/DetailViewController.h"

namespace skyvela {

class MapDemoViewController : public DetailViewController,
                              public MapViewDelegate,
                              public CheckmarkTableViewControllerDelegate,
                              public MapPinViewListener {
public:
    static constexpr const char* kClassName = "MapDemoViewController";
    static std::shared_ptr<MapDemoViewController> create() { return platform::makeShared<MapDemoViewController>(); }

    // Makes the planner model drawn over the map for an observer; none: no overlay.
    using OverlayModelFactory = std::function<std::shared_ptr<MapManager>(platform::LocationCoordinate2D)>;
    static void setOverlayModelFactory(OverlayModelFactory factory) { overlayFactory() = std::move(factory); }
    static constexpr platform::LocationCoordinate2D kObserver{46.2, 7.6};

    MapView* mapView() const { return mapView_.get(); }
    MapRendererView* overlay() const { return overlay_.get(); }
    MapPinView* observerPin() const { return observerPin_.get(); }
    MapPinView* blackPin() const { return blackPin_.get(); }
    MapButtonsController* buttonBar() const { return buttons_.get(); }
    platform::View* calloutLayer() const { return calloutLayer_.get(); }

    void didStartDraggingPin(MapPinView&) override {}
    void didDropPin(MapPinView& pin, platform::LocationCoordinate2D position) override;
    void didTapOnPin(MapPinView&) override {}
    int regionChanges() const { return regionChanges_; }
    int markerTaps() const { return markerTaps_; }

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void didReceiveMemoryWarning() override;

    void regionWillChangeAnimated(MapView&, bool) override {}
    void regionDidChangeAnimated(MapView&, bool) override;
    void mapViewDidFailLoadingMap(MapView&, const platform::Error&) override {}
    void mapViewDidChangeProvider() override;
    std::optional<std::shared_ptr<MapMarkerInfo>> mapMarkerInfo(const std::any& data) override;
    bool didTapOnMarkerWithTag(const std::any& tag) override;
    void tableViewDidSelectValue(platform::TableView& tableView, const std::any& value) override;

    void showMapTypePicker();

protected:
    MapDemoViewController() = default;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    void addContent();
    static OverlayModelFactory& overlayFactory() {
        static OverlayModelFactory f;
        return f;
    }
    std::shared_ptr<MapView> mapView_;
    std::shared_ptr<MapRendererView> overlay_;
    std::shared_ptr<MapPinView> observerPin_, blackPin_;
    std::shared_ptr<MapButtonsController> buttons_;
    std::shared_ptr<platform::View> calloutLayer_;  // the markers' bubble, over the pins
    void refreshPins();
    int regionChanges_ = 0, markerTaps_ = 0;
    bool placed_ = false;
};

}  // namespace skyvela
