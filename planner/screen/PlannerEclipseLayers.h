#pragma once
// The planner screen's eclipse and meteor-shower layers: the eclipse path on the map with its
// markers, the eclipse list and the meteor-shower choice. The controller forwards the map's
// marker questions, the panel's eclipse and meteor buttons and its life-cycle steps here; until
// the layers are built these answers leave the screen as it is.
#include <any>
#include <memory>
#include <optional>

namespace skyvela {

class InfoPanelButton;
class MapMarkerInfo;
class PlannerViewController;

class PlannerEclipseLayers {
public:
    explicit PlannerEclipseLayers(PlannerViewController& controller) : controller_(controller) {}
    virtual ~PlannerEclipseLayers() = default;

    // The view was loaded: show the layers the settings have on.
    virtual void restoreVisibleLayers() {}
    // The map changed provider: put the eclipse overlay on the new map.
    virtual void mapViewDidChangeProvider() {}
    // The view is being released (memory warning or destruction): stop downloads, drop overlays.
    virtual void unload() {}

    // Map markers of the eclipse path.
    virtual std::optional<std::shared_ptr<MapMarkerInfo>> mapMarkerInfo(const std::any& data) { return std::nullopt; }
    virtual bool didTapOnMarkerWithTag(const std::any& tag) { return false; }

    // Panel answers.
    virtual void didTapEclipseButton(InfoPanelButton& button) {}
    virtual void didTapMeteorShowerButton(InfoPanelButton& button) {}
    virtual void eclipseDrawingClicked() {}

    // The layers screen changed the eclipse or meteor layer (the settings already hold the change).
    virtual void eclipseLayerChanged(bool presentedFromLayersScreen) {}
    virtual void meteorShowerLayerChanged() {}

protected:
    PlannerViewController& controller_;
};

}  // namespace skyvela
