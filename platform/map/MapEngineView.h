#pragma once
// The map engine: a view that shows a Web Mercator map under a camera (centre, zoom 0–22,
// heading, pitch) — the vector base map, one raster tile layer, overlays, annotation views with
// callouts and the user-location dot — and moves it with gestures (pan with deceleration, pinch
// zoom, two-finger rotation, double-tap zoom) or by code, at once or animated. Conversions between
// coordinates and view points are allocation-free. It reports moves and taps to its delegate.
#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/map/BaseMap.h"
#include "platform/map/BaseMapCache.h"
#include "platform/map/MapAnnotationView.h"
#include "platform/map/MapCamera.h"
#include "platform/map/MapOverlay.h"
#include "platform/map/MapTileLayer.h"
#include "platform/ui/View.h"

namespace platform {

// The domain of the errors the engine reports (tiles that could not be had).
inline constexpr const char* kMapEngineErrorDomain = "MapEngine";

class MapEngineView;
class DisplayLink;
class PanGestureRecognizer;
class PinchGestureRecognizer;
class RotationGestureRecognizer;
class TapGestureRecognizer;

class MapEngineDelegate {
public:
    virtual ~MapEngineDelegate() = default;
    // A move begins (a gesture, or a camera change by code; `animated` for animated changes).
    virtual void mapEngineRegionWillChange(MapEngineView&, bool animated) {}
    // The camera changed (every frame of a gesture or animation).
    virtual void mapEngineCameraDidChange(MapEngineView&) {}
    // The move ended: the camera is idle.
    virtual void mapEngineRegionDidChange(MapEngineView&, bool animated) {}
    // The view for an annotation; none gives the default pin.
    virtual std::shared_ptr<MapAnnotationView> mapEngineViewForAnnotation(MapEngineView&,
                                                                          const std::shared_ptr<MapPointAnnotation>&) {
        return nullptr;
    }
    virtual void mapEngineDidAddAnnotationViews(MapEngineView&, const std::vector<std::shared_ptr<MapAnnotationView>>&) {}
    virtual void mapEngineDidSelectAnnotationView(MapEngineView&, MapAnnotationView&) {}
    virtual void mapEngineCalloutAccessoryTapped(MapEngineView&, MapAnnotationView&) {}
    // Contents of the bubble over a selected annotation view in place of the standard callout
    // (title, subtitle, detail button); none keeps the standard one.
    virtual std::shared_ptr<View> mapEngineCalloutView(MapEngineView&, MapAnnotationView&) { return nullptr; }
    // A tap on such a bubble.
    virtual void mapEngineCalloutTapped(MapEngineView&, MapAnnotationView&) {}
    // The map finished loading: once the camera is idle after a move (or the view came on
    // screen, or its content changed), when the base map and every visible tile are at hand.
    // Sent for the offline base map alone too (it is always at hand). Once per such change.
    virtual void mapEngineDidFinishRendering(MapEngineView&) {}
    // Instead of that: a tile the camera shows cannot be had (offline, or its download failed);
    // the map shows the base map and what tiles it has. Once per such change.
    virtual void mapEngineDidFailLoading(MapEngineView&, const Error&) {}
};

class MapEngineView : public View {
public:
    static std::shared_ptr<MapEngineView> create(Rect frame = {}) { return makeShared<MapEngineView>(frame); }
    ~MapEngineView() override;

    static constexpr double kAnimationDuration = 0.35;

    void setEngineDelegate(std::weak_ptr<MapEngineDelegate> d) { delegate_ = std::move(d); }

    // --- Camera ------------------------------------------------------------------------------
    const MapCamera& camera() const { return camera_; }
    void setCamera(const MapCamera& camera, bool animated = false);
    LocationCoordinate2D centerCoordinate() const { return coordinateForMapPoint(camera_.center); }
    void setCenterCoordinate(LocationCoordinate2D c, bool animated = false);
    double zoomLevel() const { return camera_.zoom; }
    void setZoomLevel(double zoom, bool animated = false);
    void setCenterCoordinate(LocationCoordinate2D c, double zoom, bool animated);
    double heading() const { return camera_.heading; }
    void setHeading(double heading, bool animated = false);
    double pitch() const { return camera_.pitch; }
    void setPitch(double pitch, bool animated = false);
    // The region the view shows (spans of the unrotated view).
    CoordinateRegion region() const;
    // Centres on the region and zooms so that both spans fit (a zero span is not fitted).
    void setRegion(const CoordinateRegion& region, bool animated = false);
    MapRect visibleMapRect() const;
    void setVisibleMapRect(const MapRect& rect, EdgeInsets padding = {}, bool animated = false);
    // The camera that shows `rect` inside the view less `padding` (heading and pitch kept).
    MapCamera cameraThatFits(const MapRect& rect, EdgeInsets padding = {}) const;
    bool isMoving() const { return moving_; }
    // Draws with faster (coarser) edges as during a move (for measuring move frames).
    void setFastDrawing(bool fast) { fastDrawing_ = fast; setNeedsDisplay(); }
    // Ends a running animation or deceleration where it is.
    void stopMoving();

    // --- Conversions (allocation-free) -------------------------------------------------------
    MapViewport viewport() const { return MapViewport(camera_, bounds().size); }
    Point pointForCoordinate(LocationCoordinate2D c) const { return viewport_.pointForCoordinate(c); }
    LocationCoordinate2D coordinateForPoint(Point p) const { return viewport_.coordinateForPoint(p); }
    Point convertCoordinate(LocationCoordinate2D c, const View* toView) const;
    LocationCoordinate2D convertPointToCoordinate(Point p, const View* fromView) const;
    // View points per metre at the centre.
    double pointsPerMeter() const;

    // --- Content -----------------------------------------------------------------------------
    BaseMapStyle baseMapStyle() const { return style_; }
    void setBaseMapStyle(BaseMapStyle s);
    void setBaseMap(std::shared_ptr<const BaseMap> map);
    std::shared_ptr<MapTileLayer> tileLayer() const { return tileLayer_; }
    void setTileLayer(std::shared_ptr<MapTileLayer> layer);

    const std::vector<std::shared_ptr<MapOverlay>>& overlays() const { return overlays_; }
    void addOverlay(std::shared_ptr<MapOverlay> o);
    void insertOverlay(std::shared_ptr<MapOverlay> o, std::size_t index);
    void removeOverlay(const MapOverlay* o);
    void removeAllOverlays();

    const std::vector<std::shared_ptr<MapPointAnnotation>>& annotations() const { return annotations_; }
    void addAnnotations(const std::vector<std::shared_ptr<MapPointAnnotation>>& a);
    void removeAnnotations(const std::vector<std::shared_ptr<MapPointAnnotation>>& a);
    std::shared_ptr<MapAnnotationView> viewForAnnotation(const MapPointAnnotation* a) const;
    // Moves an annotation and places its view there; inside View::animate the view glides there.
    void moveAnnotation(const MapPointAnnotation* a, LocationCoordinate2D c);
    std::shared_ptr<MapAnnotationView> dequeueReusableAnnotationView(const std::string& identifier);
    void selectAnnotation(const std::shared_ptr<MapPointAnnotation>& a);
    void deselectAnnotation();
    std::shared_ptr<MapPointAnnotation> selectedAnnotation() const { return selected_.lock(); }
    MapCalloutView* calloutView() const { return callout_.get(); }
    // The view the bubble of the selected annotation is shown in (on top of its subviews), for a
    // screen that lays its own views (pins, drawings) over the map: the bubble stays above them.
    // None (or gone): the map itself.
    void setCalloutHost(const std::shared_ptr<View>& host);
    // The delegate's bubble of the selected annotation, if it gave one.
    View* customCalloutView() const { return customCallout_.get(); }

    bool showsUserLocation() const { return showsUserLocation_; }
    void setShowsUserLocation(bool s);
    std::optional<LocationCoordinate2D> userLocation() const { return userLocation_; }
    void setUserLocation(std::optional<LocationCoordinate2D> c);

    // --- Gestures ----------------------------------------------------------------------------
    void setScrollEnabled(bool e) { scrollEnabled_ = e; }
    void setZoomEnabled(bool e) { zoomEnabled_ = e; }
    void setRotateEnabled(bool e) { rotateEnabled_ = e; }
    bool isRotateEnabled() const { return rotateEnabled_; }

    // --- Drawing -----------------------------------------------------------------------------
    // Base map, tiles, overlays and the location dot for the current camera. `requestTiles`
    // false draws only what the tile layer has at hand.
    void drawMap(GraphicsContext& context, bool requestTiles);
    // The kept base map picture reused while the map only pans (tests and measurements).
    const BaseMapCache& baseMapCache() const { return baseMapCache_; }
    // What the map shows now (annotation views included), from what is cached.
    std::shared_ptr<Image> snapshot(double scale = 2) ;
    bool writeSnapshotPng(const std::string& path, double scale = 2);

    void draw(GraphicsContext& context, const Rect& rect) override;
    // The mouse wheel zooms about the pointer, a zoom level a notch (turned away: in).
    bool scrollWheel(Point p, double dx, double dy) override;
    void layoutSubviews() override;
    void willMoveToWindow(Window* newWindow) override;
    void setFrame(const Rect& frame) override;
    void setBounds(const Rect& bounds) override;

protected:
    explicit MapEngineView(Rect frame);
    void setUp() override;
    template <class T, class... Args> friend std::shared_ptr<T> makeShared(Args&&...);

private:
    class GestureDelegate;
    void applyCamera(const MapCamera& c);
    void beginMove(bool animated);
    void endMove();
    void startAnimation(const MapCamera& to);
    void onFrame();
    void handlePan(GestureRecognizer& g);
    void handlePinch(GestureRecognizer& g);
    void handleRotation(GestureRecognizer& g);
    void handleDoubleTap(GestureRecognizer& g);
    void handleTap(GestureRecognizer& g);
    MapCamera keepingPoint(MapCamera c, MapPoint m, Point p) const;
    void gestureBegan();
    void gestureEnded();
    void placeAnnotationViews();
    // The tiles the camera shows at the tile layer's zoom nearest to the camera's; none when there
    // is no tile layer, no size, or more than a screenful of tiles.
    struct TileRange {
        int z = 0;
        long n = 0;
        double tileMap = 0;  // a tile's side in map points
        long x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    };
    std::optional<TileRange> visibleTileRange() const;
    // The view of annotation i at its coordinate (with its centre offset).
    void placeAnnotationView(std::size_t i);
    // The unrotated extents the view shows around the camera's centre, in map points.
    Size visibleMapSize() const;
    void drawTiles(GraphicsContext& ctx, bool request, bool& complete);
    // Every tile the camera shows is cached (true without a tile layer).
    bool visibleTilesAtHand() const;
    // Reports the map finished loading on a later turn, once it is idle with every tile at hand.
    void finishLoadingWhenReady();
    // A tile could not be had: when the camera shows it and the map is still loading, reports on
    // a later turn that loading failed (instead of finishing).
    void tileFailed(int z, int x, int y);
    // `keepBaseMap`: draw the base map through the kept picture (kept for later frames).
    void drawMapContents(GraphicsContext& ctx, bool requestTiles, bool keepBaseMap);
    // Asks the tile layer for every tile the camera shows (loading starts for missing ones).
    void requestVisibleTiles();
    std::shared_ptr<MapAnnotationView> makeView(const std::shared_ptr<MapPointAnnotation>& a);

    std::weak_ptr<MapEngineDelegate> delegate_;
    MapCamera camera_;
    MapViewport viewport_;
    BaseMapStyle style_ = BaseMapStyle::Standard;
    std::shared_ptr<const BaseMap> baseMap_;
    BaseMapCache baseMapCache_;
    std::shared_ptr<MapTileLayer> tileLayer_;
    std::vector<std::shared_ptr<MapOverlay>> overlays_;
    std::vector<std::shared_ptr<MapPointAnnotation>> annotations_;
    std::vector<std::shared_ptr<MapAnnotationView>> annotationViews_;  // parallel to annotations_
    std::vector<std::shared_ptr<MapAnnotationView>> reusable_;
    std::weak_ptr<MapPointAnnotation> selected_;
    std::shared_ptr<MapCalloutView> callout_;
    std::shared_ptr<View> customCallout_;
    std::weak_ptr<View> calloutHost_;
    // Where the bubble is shown: the host while it lives, else the map.
    View& calloutParent();
    bool showsUserLocation_ = false;
    std::optional<LocationCoordinate2D> userLocation_;
    bool scrollEnabled_ = true, zoomEnabled_ = true, rotateEnabled_ = true;

    // Moves
    bool moving_ = false, movingAnimated_ = false, fastDrawing_ = false;
    // A frame drawn in full is still to be reported as the map having finished loading.
    bool finishPending_ = true, finishCheckPosted_ = false;
    int activeGestures_ = 0;
    enum class Motion { None, Animation, Deceleration } motion_ = Motion::None;
    MapCamera from_, to_;
    double motionStart_ = 0;
    Point velocity_;
    MapCamera decelStart_;
    std::shared_ptr<DisplayLink> link_;
    std::shared_ptr<GestureDelegate> gestureDelegate_;
    std::shared_ptr<PanGestureRecognizer> pan_;
    std::shared_ptr<PinchGestureRecognizer> pinch_;
    std::shared_ptr<RotationGestureRecognizer> rotation_;
    std::shared_ptr<TapGestureRecognizer> doubleTap_, tap_;
    MapCamera gestureStartCamera_;
    Point panLast_;
    double pinchStartZoom_ = 0, rotationStartHeading_ = 0;
};

}  // namespace platform
