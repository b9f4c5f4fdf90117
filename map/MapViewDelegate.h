#pragma once
// The one report channel of a MapView. Optional operations have default bodies; where merely
// implementing one changes behaviour it answers "not implemented" by default.
#include <any>
#include <memory>
#include <optional>
#include <vector>

#include "map/MapMarkerInfo.h"
#include "platform/foundation/Error.h"

namespace skyvela {

class MapView;

class MapViewDelegate {
public:
    virtual ~MapViewDelegate() = default;
    virtual void regionWillChangeAnimated(MapView& mapView, bool animated) = 0;
    virtual void regionDidChangeAnimated(MapView& mapView, bool animated) = 0;
    virtual void mapViewDidFailLoadingMap(MapView& mapView, const platform::Error& error) = 0;
    virtual void mapViewDidChangeProvider() = 0;
    virtual void mapViewDidFinishLoadingMap(MapView& mapView) {}
    virtual void mapViewWillChangeProvider() {}
    // The look of the marker whose user data (or title) is given; none: not implemented.
    virtual std::optional<std::shared_ptr<MapMarkerInfo>> mapMarkerInfo(const std::any& data) { return std::nullopt; }
    // False: not implemented.
    virtual bool didTapOnMarkerWithTag(const std::any& tag) { return false; }
    virtual void mapViewDidAdd(MapView& mapView, const std::vector<std::shared_ptr<MapAnnotation>>& added) {}
};

}  // namespace skyvela
