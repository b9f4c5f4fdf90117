#pragma once
// The one map of every map screen. It owns the inner map view (the engine), forwards the view
// operations to it, and gives camera, conversion, measurement, marker and KML operations that
// behave as the current map identity does: identity 0 (map types 0–5) reports a region change
// once per change, shows markers after addMarkers and fits map rects to the view; identity 1
// (types 6–9) reports every frame of a move, shows a marker as soon as it is made and returns map
// rects as given. A change of type to the other identity rebuilds the inner view in place,
// keeping centre, zoom and heading. Main thread only.
#include <any>
#include <memory>
#include <optional>
#include <vector>

#include "map/MapMarkerInfo.h"
#include "map/MapType.h"
#include "map/MapViewDelegate.h"
#include "platform/map/MapEngineView.h"
#include "platform/ui/Label.h"

namespace skyvela {

class AppleKMLParser;
class OSMTileOverlay;
class OSMTileOverlayView;

class MapView : public platform::MapEngineDelegate, public std::enable_shared_from_this<MapView> {
public:
    static constexpr long kBadgeTag = 668;

    static std::shared_ptr<MapView> initWithFrame(platform::Rect frame, MapType mapType);
    ~MapView() override;

    // --- Placement ---------------------------------------------------------------------------
    void insertToView(platform::View& view);
    void removeFromSuperview();
    platform::View* superview() const;
    platform::Rect frame() const;
    void setFrame(const platform::Rect& f);
    platform::Rect bounds() const;
    void setBounds(const platform::Rect& b);
    platform::MapEngineView* innerMapView() const { return inner_.get(); }
    std::shared_ptr<platform::MapEngineView> innerMapViewShared() const { return inner_; }
    // The view a selected marker's bubble is shown in, above what the screen lays over the map
    // (kept when the provider changes); none: the map itself.
    void setCalloutHost(const std::shared_ptr<platform::View>& host);
    MapProvider currentMapProvider() const { return mapProvider_; }
    MapType mapType() const { return mapType_; }
    void setMapType(MapType t);
    void addGestureRecognizer(const std::shared_ptr<platform::GestureRecognizer>& g);
    bool showsUserLocation() const;
    void setShowsUserLocation(bool s);
    void cleanMap();
    std::shared_ptr<MapViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<MapViewDelegate> d) { delegate_ = std::move(d); }

    // --- Camera ------------------------------------------------------------------------------
    platform::LocationCoordinate2D centerCoordinate() const;
    void setCenterCoordinate(platform::LocationCoordinate2D c);
    void setCenterCoordinate(platform::LocationCoordinate2D c, bool animated);
    void setCenterCoordinate(platform::LocationCoordinate2D c, double zoomLevel, bool animated);
    platform::CoordinateRegion region() const;
    void setRegion(const platform::CoordinateRegion& r);
    void setRegion(const platform::CoordinateRegion& r, bool animated);
    double zoomLevel() const;
    void setZoomLevel(double z, bool animated);
    // log2(W / 256 / delta · 360), W the inner view's width; a zero or negative delta gives the
    // deepest zoom, never infinity.
    double zoomLevelForLongitudeDelta(double delta) const;
    double heading() const;
    void setHeading(double h, bool animated);
    double viewingAngle() const;
    // Sets the tilt by code (the gestures never tilt).
    void setViewingAngle(double degrees);
    void setCanTiltMap(bool can);
    double getMapRotation() const;
    platform::MapRect visibleMapRect() const;
    void setVisibleMapRect(const platform::MapRect& r);
    void setVisibleMapRect(const platform::MapRect& r, bool animated);
    // Shows `r` as large as it fits within the view less `padding` (either identity).
    void setVisibleMapRect(const platform::MapRect& r, platform::EdgeInsets padding, bool animated);
    platform::MapRect mapRectThatFits(const platform::MapRect& r, platform::EdgeInsets padding) const;
    const std::optional<platform::LocationCoordinate2D>& centerCoordinateAnimated() const { return pendingTarget_; }

    // The region of identity 1 from the bounds that enclose the visible area.
    static platform::CoordinateRegion regionFromBounds(platform::LocationCoordinate2D northEast,
                                                       platform::LocationCoordinate2D southWest);

    // --- Conversions and measurements ------------------------------------------------------
    platform::Point convertCoordinateToPointToView(platform::LocationCoordinate2D c, const platform::View* view) const;
    // Allocation-free; (0, 0) when the given map's inner view is zero wide.
    platform::Point convertCoordinateToPointToMapView(platform::LocationCoordinate2D c, const MapView& mapView) const;
    platform::LocationCoordinate2D convertPointToCoordinateFromView(platform::Point p, const platform::View* view) const;
    platform::LocationCoordinate2D convertPointToCoordinateFromMapView(platform::Point p, const MapView& mapView) const;
    platform::Point convertPointToView(platform::Point p, const platform::View* view) const;
    static platform::Point locationInMapView(const platform::GestureRecognizer& g, const MapView& mapView);
    static platform::LocationCoordinate2D checkCoordinatesBounds(platform::LocationCoordinate2D c);
    double pixelsPerMeter() const;
    platform::Size mapSizeInMetersForRect(const platform::Rect& r) const;
    void adjustRegionToFitWithRect(const platform::Rect& r, float meters);

    // --- Markers and KML -----------------------------------------------------------------------
    std::shared_ptr<MapAnnotation> createMarkerWithCoordinate(platform::LocationCoordinate2D c, const std::string& title,
                                                              const std::optional<std::string>& subtitle);
    void addMarkers(const std::vector<std::shared_ptr<MapAnnotation>>& markers);
    void removeMarkers(const std::vector<std::shared_ptr<MapAnnotation>>& markers);
    platform::LocationCoordinate2D getMarkerCoordinate(const MapAnnotation& marker) const { return marker.coordinate; }
    void selectMarker(const std::shared_ptr<MapAnnotation>& marker);
    bool isMarkerShown(const MapAnnotation& marker) const;
    // Moves a marker; called inside View::animate its view glides to the new place (the pins of
    // the points map move in 0.4 s, linearly).
    void setMarkerCoordinate(MapAnnotation& marker, platform::LocationCoordinate2D c);
    // Shows or hides a marker's view (a marker may be made hidden and shown when it has arrived).
    void setMarkerHidden(const MapAnnotation& marker, bool hidden);
    void addKMLOverlayWithKmlParser(std::shared_ptr<AppleKMLParser> parser);
    void removeKMLOverlay();
    void addEclipseMarkers();
    const std::vector<std::shared_ptr<MapAnnotation>>& eclipseMarkers() const { return eclipseMarkers_; }
    std::shared_ptr<AppleKMLParser> kmlParser() const { return kmlParser_; }

    // --- Tiles and the attribution badge -------------------------------------------------------
    std::shared_ptr<OSMTileOverlayView> tileOverlayView() const { return tileView_; }
    platform::View* overlayBadge() const;
    static void addOverlayBadgeWithText(platform::MapEngineView& map, const std::string& text);
    static void removeOverlayBadge(platform::MapEngineView& map);
    // Keeps the licence notice clear of these rectangles (in `space`'s coordinates: the map's
    // buttons and their bar): it wraps into the room to their left, or stands above them where that
    // room is too narrow.
    void setOverlayBadgeObstacles(const std::vector<platform::Rect>& rects, const platform::View& space);
    // Lays the notice out whole at the map's bottom left, clear of the obstacles.
    void layoutOverlayBadge();
    // Narrower than this, the notice goes above an obstacle rather than beside it.
    static constexpr double kMinimumBadgeWidth = 120;

    // Engine reports.
    void mapEngineRegionWillChange(platform::MapEngineView&, bool animated) override;
    void mapEngineCameraDidChange(platform::MapEngineView&) override;
    void mapEngineRegionDidChange(platform::MapEngineView&, bool animated) override;
    std::shared_ptr<platform::MapAnnotationView> mapEngineViewForAnnotation(
        platform::MapEngineView&, const std::shared_ptr<platform::MapPointAnnotation>&) override;
    void mapEngineDidAddAnnotationViews(platform::MapEngineView&,
                                        const std::vector<std::shared_ptr<platform::MapAnnotationView>>&) override;
    void mapEngineCalloutAccessoryTapped(platform::MapEngineView&, platform::MapAnnotationView&) override;
    void mapEngineDidFinishRendering(platform::MapEngineView&) override;
    void mapEngineDidFailLoading(platform::MapEngineView&, const platform::Error& error) override;
    std::shared_ptr<platform::View> mapEngineCalloutView(platform::MapEngineView&, platform::MapAnnotationView&) override;
    void mapEngineCalloutTapped(platform::MapEngineView&, platform::MapAnnotationView&) override;

private:
    MapView(MapType t) : mapType_(t), mapProvider_(t.provider()) {}
    void buildInnerView(platform::Rect frame);
    void applyMapType();
    void removeEclipseMarkers();
    void removeTiles();
    static void placeBadge(platform::MapEngineView& map, platform::Label& label, const std::vector<platform::Rect>& obstacles);

    MapType mapType_;
    MapProvider mapProvider_;
    std::shared_ptr<platform::MapEngineView> inner_;
    std::weak_ptr<platform::View> calloutHost_;
    std::vector<std::shared_ptr<MapAnnotation>> eclipseMarkers_;
    std::optional<platform::LocationCoordinate2D> pendingTarget_;
    std::weak_ptr<MapViewDelegate> delegate_;
    std::shared_ptr<AppleKMLParser> kmlParser_;
    std::shared_ptr<OSMTileOverlayView> tileView_;
    std::vector<platform::Rect> badgeObstacles_;  // in the window's coordinates
    bool changingProvider_ = false;
};

platform::BaseMapStyle baseMapStyleForMapType(MapType t);

}  // namespace skyvela
