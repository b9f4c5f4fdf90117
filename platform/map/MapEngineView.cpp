#include "platform/map/MapEngineView.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/Application.h"
#include "platform/ui/DisplayLink.h"
#include "platform/ui/MainClock.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/RotationGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace platform {

namespace {
constexpr double kDecelerationTau = 0.325;
double wrapHeading(double h) {
    h = std::fmod(h, 360.0);
    if (h < 0) h += 360.0;
    return h;
}
MapCamera sanitized(MapCamera c) {
    c.zoom = clampZoom(c.zoom);
    if (!std::isfinite(c.heading)) c.heading = 0;
    c.heading = wrapHeading(c.heading);
    if (!std::isfinite(c.pitch) || c.pitch < 0) c.pitch = 0;
    if (c.pitch > 75) c.pitch = 75;
    if (!std::isfinite(c.center.x)) c.center.x = kMapWorldSize / 2;
    if (!std::isfinite(c.center.y)) c.center.y = kMapWorldSize / 2;
    c.center.x = std::fmod(c.center.x, kMapWorldSize);
    if (c.center.x < 0) c.center.x += kMapWorldSize;
    c.center.y = std::clamp(c.center.y, 0.0, kMapWorldSize);
    return c;
}
double ease(double t) { return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2; }
}  // namespace

// The engine's recognizers work together and alongside those a screen adds.
class MapEngineView::GestureDelegate : public GestureRecognizerDelegate {
public:
    explicit GestureDelegate(MapEngineView* v) : view(v) {}
    bool gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer& a, GestureRecognizer& b) override {
        return true;
    }
    bool gestureRecognizerShouldBegin(GestureRecognizer& r) override {
        if (&r == view->pan_.get()) return view->scrollEnabled_;
        if (&r == view->pinch_.get() || &r == view->doubleTap_.get()) return view->zoomEnabled_;
        if (&r == view->rotation_.get()) return view->rotateEnabled_;
        return true;
    }
    MapEngineView* view;
};

MapEngineView::MapEngineView(Rect frame) : View(frame) {
    setClipsToBounds(true);
    // Water is filled over the whole bounds before anything else: a frame it covers needs no
    // clearing first.
    setOpaque(true);
    setMultipleTouchEnabled(true);
    viewport_ = MapViewport(camera_, frame.size);
}

MapEngineView::~MapEngineView() {
    NotificationCenter::defaultCenter().removeObserver(this);
    if (link_) link_->invalidate();
    if (tileLayer_) tileLayer_->tileDidLand = nullptr;
    // A bubble shown in another view goes with the map.
    if (callout_ && callout_->superview() != this) callout_->removeFromSuperview();
    if (customCallout_ && customCallout_->superview() != this) customCallout_->removeFromSuperview();
}

void MapEngineView::setUp() {
    baseMap_ = BaseMap::shared();
    // The kept base map picture is the largest thing the engine holds: let it go when memory
    // runs short (it is drawn again on the next frame).
    NotificationCenter::defaultCenter().addObserver(this, Application::kDidReceiveMemoryWarningNotification,
                                                    [this](const Notification&) { baseMapCache_.clear(); });
    gestureDelegate_ = std::make_shared<GestureDelegate>(this);
    pan_ = PanGestureRecognizer::create([this](GestureRecognizer& g) { handlePan(g); });
    pinch_ = PinchGestureRecognizer::create([this](GestureRecognizer& g) { handlePinch(g); });
    rotation_ = RotationGestureRecognizer::create([this](GestureRecognizer& g) { handleRotation(g); });
    doubleTap_ = TapGestureRecognizer::create([this](GestureRecognizer& g) { handleDoubleTap(g); });
    doubleTap_->setNumberOfTapsRequired(2);
    tap_ = TapGestureRecognizer::create([this](GestureRecognizer& g) { handleTap(g); });
    tap_->requireGestureRecognizerToFail(doubleTap_);
    for (std::shared_ptr<GestureRecognizer> g :
         std::initializer_list<std::shared_ptr<GestureRecognizer>>{pan_, pinch_, rotation_, doubleTap_, tap_}) {
        g->setDelegate(gestureDelegate_);
        g->setCancelsTouchesInView(false);
        addGestureRecognizer(g);
    }
    pan_->name = "map.pan";
    pinch_->name = "map.pinch";
    rotation_->name = "map.rotate";
    doubleTap_->name = "map.doubleTap";
    tap_->name = "map.tap";
    callout_ = MapCalloutView::create();
    callout_->setHidden(true);
    callout_->onDetail = [this] {
        auto sel = selected_.lock();
        auto v = sel ? viewForAnnotation(sel.get()) : nullptr;
        if (auto d = delegate_.lock(); d && v) d->mapEngineCalloutAccessoryTapped(*this, *v);
    };
    addSubview(callout_);
}

// --- Camera ---------------------------------------------------------------------------------

std::optional<MapEngineView::TileRange> MapEngineView::visibleTileRange() const {
    if (!tileLayer_ || !(bounds().size.width > 0) || !(bounds().size.height > 0)) return std::nullopt;
    TileRange r;
    r.z = std::clamp(static_cast<int>(std::floor(camera_.zoom + 0.5)), tileLayer_->minimumZoomLevel(),
                     tileLayer_->maximumZoomLevel());
    r.n = 1L << r.z;
    r.tileMap = kMapWorldSize / static_cast<double>(r.n);
    const MapRect vis = viewport_.visibleMapRect();
    r.x0 = static_cast<long>(std::floor(vis.minX() / r.tileMap));
    r.x1 = static_cast<long>(std::floor(vis.maxX() / r.tileMap));
    r.y0 = std::max(0L, static_cast<long>(std::floor(vis.minY() / r.tileMap)));
    r.y1 = std::min(r.n - 1, static_cast<long>(std::floor(vis.maxY() / r.tileMap)));
    if (r.x1 - r.x0 > 64 || r.y1 - r.y0 > 64) return std::nullopt;  // never more than a screenful of tiles
    return r;
}

void MapEngineView::requestVisibleTiles() {
    const auto r = visibleTileRange();
    if (!r) return;
    for (long ty = r->y0; ty <= r->y1; ++ty)
        for (long tx = r->x0; tx <= r->x1; ++tx)
            tileLayer_->tileImage(r->z, static_cast<int>(((tx % r->n) + r->n) % r->n), static_cast<int>(ty), true);
}

void MapEngineView::applyCamera(const MapCamera& c) {
    camera_ = sanitized(c);
    viewport_ = MapViewport(camera_, bounds().size);
    requestVisibleTiles();
    placeAnnotationViews();
    setNeedsDisplay();
    if (auto d = delegate_.lock()) d->mapEngineCameraDidChange(*this);
}

void MapEngineView::beginMove(bool animated) {
    if (moving_) return;
    moving_ = true;
    movingAnimated_ = animated;
    if (auto d = delegate_.lock()) d->mapEngineRegionWillChange(*this, animated);
}

void MapEngineView::endMove() {
    if (!moving_ || activeGestures_ > 0 || motion_ != Motion::None) return;
    moving_ = false;
    // Asked again at rest: a tile that could not be had during the move says so now.
    requestVisibleTiles();
    finishLoadingWhenReady();
    setNeedsDisplay();
    if (auto d = delegate_.lock()) d->mapEngineRegionDidChange(*this, movingAnimated_);
}

void MapEngineView::stopMoving() {
    if (motion_ == Motion::None) return;
    motion_ = Motion::None;
    if (link_) link_->setPaused(true);
    endMove();
}

void MapEngineView::setCamera(const MapCamera& camera, bool animated) {
    MapCamera target = sanitized(camera);
    stopMoving();
    if (animated && window()) {
        beginMove(true);
        startAnimation(target);
        return;
    }
    beginMove(animated);
    applyCamera(target);
    endMove();
}

void MapEngineView::startAnimation(const MapCamera& to) {
    from_ = camera_;
    to_ = to;
    // Along the shorter way round the world and round the compass.
    double dx = to_.center.x - from_.center.x;
    if (dx > kMapWorldSize / 2) to_.center.x -= kMapWorldSize;
    else if (dx < -kMapWorldSize / 2) to_.center.x += kMapWorldSize;
    double dh = to_.heading - from_.heading;
    if (dh > 180) to_.heading -= 360;
    else if (dh < -180) to_.heading += 360;
    motion_ = Motion::Animation;
    motionStart_ = main_clock::now();
    if (!link_) {
        std::weak_ptr<View> weak = std::static_pointer_cast<View>(shared_from_this());
        link_ = DisplayLink::create([weak](DisplayLink&) {
            if (auto v = weak.lock()) static_cast<MapEngineView*>(v.get())->onFrame();
        });
    }
    link_->setPaused(false);
}

void MapEngineView::onFrame() {
    double t = main_clock::now() - motionStart_;
    if (motion_ == Motion::Animation) {
        double f = std::min(1.0, t / kAnimationDuration);
        double e = ease(f);
        MapCamera c;
        c.center = {from_.center.x + (to_.center.x - from_.center.x) * e,
                    from_.center.y + (to_.center.y - from_.center.y) * e};
        c.zoom = from_.zoom + (to_.zoom - from_.zoom) * e;
        c.heading = from_.heading + (to_.heading - from_.heading) * e;
        c.pitch = from_.pitch + (to_.pitch - from_.pitch) * e;
        applyCamera(c);
        if (f >= 1) {
            motion_ = Motion::None;
            link_->setPaused(true);
            endMove();
        }
    } else if (motion_ == Motion::Deceleration) {
        // Exponential decay of the release speed: offset(t) = v·τ·(1 − e^(−t/τ)).
        double k = kDecelerationTau * (1 - std::exp(-t / kDecelerationTau));
        Point off{velocity_.x * k, velocity_.y * k};
        MapViewport vp(decelStart_, bounds().size);
        Point c{bounds().width() / 2 - off.x, bounds().height() / 2 - off.y};
        MapCamera cam = decelStart_;
        cam.center = vp.mapPointForPoint(c);
        applyCamera(cam);
        double speed = std::hypot(velocity_.x, velocity_.y) * std::exp(-t / kDecelerationTau);
        if (speed < 8 || t > 2.5) {
            motion_ = Motion::None;
            link_->setPaused(true);
            endMove();
        }
    } else if (link_) {
        link_->setPaused(true);
    }
}

void MapEngineView::setCenterCoordinate(LocationCoordinate2D c, bool animated) {
    MapCamera cam = camera_;
    cam.center = mapPointForCoordinate(c);
    setCamera(cam, animated);
}

void MapEngineView::setCenterCoordinate(LocationCoordinate2D c, double zoom, bool animated) {
    MapCamera cam = camera_;
    cam.center = mapPointForCoordinate(c);
    cam.zoom = zoom;
    setCamera(cam, animated);
}

void MapEngineView::setZoomLevel(double zoom, bool animated) {
    MapCamera cam = camera_;
    cam.zoom = zoom;
    setCamera(cam, animated);
}

void MapEngineView::setHeading(double heading, bool animated) {
    MapCamera cam = camera_;
    cam.heading = heading;
    setCamera(cam, animated);
}

void MapEngineView::setPitch(double pitch, bool animated) {
    MapCamera cam = camera_;
    cam.pitch = pitch;
    setCamera(cam, animated);
}

Size MapEngineView::visibleMapSize() const {
    const Size s = bounds().size;
    const double sc = viewport_.scale();
    const double tilt = std::max(0.05, std::cos(camera_.pitch * M_PI / 180));
    return {s.width / sc, s.height / sc / tilt};
}

CoordinateRegion MapEngineView::region() const {
    const Size visible = visibleMapSize();
    MapPoint c = camera_.center;
    double halfW = visible.width / 2, halfH = visible.height / 2;
    LocationCoordinate2D north = coordinateForMapPoint({c.x, std::max(0.0, c.y - halfH)});
    LocationCoordinate2D south = coordinateForMapPoint({c.x, std::min(kMapWorldSize, c.y + halfH)});
    CoordinateRegion r;
    r.center = coordinateForMapPoint(c);
    r.span.latitudeDelta = north.latitude - south.latitude;
    r.span.longitudeDelta = std::min(360.0, 2 * halfW / kMapWorldSize * 360.0);
    return r;
}

void MapEngineView::setRegion(const CoordinateRegion& region, bool animated) {
    MapCamera cam = camera_;
    cam.center = mapPointForCoordinate(region.center);
    Size s = bounds().size;
    double z = kMapMaxZoom;
    double lonDelta = std::fabs(region.span.longitudeDelta);
    if (lonDelta > 0 && s.width > 0) z = std::min(z, zoomForLongitudeDelta(s.width, lonDelta));
    double latDelta = std::fabs(region.span.latitudeDelta);
    if (latDelta > 0 && s.height > 0) {
        double lat = region.center.latitude;
        MapPoint n = mapPointForCoordinate({std::min(90.0, lat + latDelta / 2), 0});
        MapPoint so = mapPointForCoordinate({std::max(-90.0, lat - latDelta / 2), 0});
        double h = so.y - n.y;
        if (h > 0) z = std::min(z, std::log2(s.height / h) + 20);
    }
    if (!(lonDelta > 0) && !(latDelta > 0)) z = camera_.zoom;
    cam.zoom = clampZoom(z);
    setCamera(cam, animated);
}

MapRect MapEngineView::visibleMapRect() const {
    const Size visible = visibleMapSize();
    return {{camera_.center.x - visible.width / 2, camera_.center.y - visible.height / 2}, {visible.width, visible.height}};
}

MapCamera MapEngineView::cameraThatFits(const MapRect& rect, EdgeInsets padding) const {
    MapCamera cam = camera_;
    cam.center = {rect.midX(), rect.midY()};
    Size s = bounds().size;
    double w = s.width - padding.left - padding.right, h = s.height - padding.top - padding.bottom;
    double z = camera_.zoom;
    if (w > 0 && h > 0 && !rect.isEmpty()) {
        z = std::min(std::log2(w / rect.size.width), std::log2(h / rect.size.height)) + 20;
    } else if (w > 0 && rect.size.width > 0) {
        z = std::log2(w / rect.size.width) + 20;
    } else if (h > 0 && rect.size.height > 0) {  // a rect as thin as a north-south line
        z = std::log2(h / rect.size.height) + 20;
    }
    cam.zoom = clampZoom(z);
    // The padding moves the centre of the fitted area.
    double sc = scaleForZoom(cam.zoom);
    cam.center.x -= (padding.left - padding.right) / 2 / sc;
    cam.center.y -= (padding.top - padding.bottom) / 2 / sc;
    return cam;
}

void MapEngineView::setVisibleMapRect(const MapRect& rect, EdgeInsets padding, bool animated) {
    setCamera(cameraThatFits(rect, padding), animated);
}

// --- Conversions ----------------------------------------------------------------------------

Point MapEngineView::convertCoordinate(LocationCoordinate2D c, const View* toView) const {
    Point p = viewport_.pointForCoordinate(c);
    if (toView == this) return p;
    return convertPoint(p, toView);
}

LocationCoordinate2D MapEngineView::convertPointToCoordinate(Point p, const View* fromView) const {
    Point q = fromView == this ? p : convertPointFrom(p, fromView);
    return viewport_.coordinateForPoint(q);
}

double MapEngineView::pointsPerMeter() const {
    return viewport_.scale() * mapPointsPerMeterAtLatitude(centerCoordinate().latitude);
}

// --- Content --------------------------------------------------------------------------------

void MapEngineView::setBaseMapStyle(BaseMapStyle s) {
    style_ = s;
    setNeedsDisplay();
}

void MapEngineView::setBaseMap(std::shared_ptr<const BaseMap> map) {
    baseMap_ = std::move(map);
    baseMapCache_.clear();
    finishLoadingWhenReady();
    setNeedsDisplay();
}

void MapEngineView::setTileLayer(std::shared_ptr<MapTileLayer> layer) {
    if (tileLayer_) {
        tileLayer_->tileDidLand = nullptr;
        tileLayer_->tileDidFail = nullptr;
    }
    tileLayer_ = std::move(layer);
    if (tileLayer_) {
        std::weak_ptr<View> weak = std::static_pointer_cast<View>(shared_from_this());
        tileLayer_->tileDidLand = [weak] {
            auto v = std::static_pointer_cast<MapEngineView>(weak.lock());
            if (!v) return;
            v->setNeedsDisplay();
            if (v->finishPending_) v->finishLoadingWhenReady();
        };
        tileLayer_->tileDidFail = [weak](int z, int x, int y) {
            if (auto v = std::static_pointer_cast<MapEngineView>(weak.lock())) v->tileFailed(z, x, y);
        };
        requestVisibleTiles();
    }
    finishLoadingWhenReady();
    setNeedsDisplay();
}

bool MapEngineView::visibleTilesAtHand() const {
    const auto r = visibleTileRange();
    if (!r) return true;
    for (long ty = r->y0; ty <= r->y1; ++ty)
        for (long tx = r->x0; tx <= r->x1; ++tx)
            if (!tileLayer_->tileImage(r->z, static_cast<int>(((tx % r->n) + r->n) % r->n), static_cast<int>(ty), false))
                return false;
    return true;
}

void MapEngineView::finishLoadingWhenReady() {
    finishPending_ = true;
    if (finishCheckPosted_) return;
    finishCheckPosted_ = true;
    // On the next turn: the move's other listeners (markers for the new region) come first.
    std::weak_ptr<View> weak = std::static_pointer_cast<View>(shared_from_this());
    main_clock::post([weak] {
        auto v = std::static_pointer_cast<MapEngineView>(weak.lock());
        if (!v) return;
        v->finishCheckPosted_ = false;
        if (!v->finishPending_ || v->moving_ || !v->window() || !v->visibleTilesAtHand()) return;
        v->finishPending_ = false;
        if (auto d = v->delegate_.lock()) d->mapEngineDidFinishRendering(*v);
    });
}

void MapEngineView::tileFailed(int z, int x, int y) {
    if (!finishPending_) return;
    // On the next turn, as a finish is: by then the tile must still be one the camera shows.
    std::weak_ptr<View> weak = std::static_pointer_cast<View>(shared_from_this());
    main_clock::post([weak, z, x, y] {
        auto v = std::static_pointer_cast<MapEngineView>(weak.lock());
        if (!v || !v->finishPending_ || v->moving_ || !v->window()) return;
        const auto r = v->visibleTileRange();
        if (!r || r->z != z || y < r->y0 || y > r->y1) return;
        bool shown = false;
        for (long tx = r->x0; tx <= r->x1 && !shown; ++tx) shown = ((tx % r->n) + r->n) % r->n == x;
        if (!shown || v->tileLayer_->tileImage(z, x, y, false)) return;
        v->finishPending_ = false;
        const Error error{kMapEngineErrorDomain, 1, "Some of the map's tiles could not be loaded."};
        if (auto d = v->delegate_.lock()) d->mapEngineDidFailLoading(*v, error);
    });
}

void MapEngineView::addOverlay(std::shared_ptr<MapOverlay> o) {
    if (!o) return;
    overlays_.push_back(std::move(o));
    setNeedsDisplay();
}

void MapEngineView::insertOverlay(std::shared_ptr<MapOverlay> o, std::size_t index) {
    if (!o) return;
    overlays_.insert(overlays_.begin() + std::min(index, overlays_.size()), std::move(o));
    setNeedsDisplay();
}

void MapEngineView::removeOverlay(const MapOverlay* o) {
    overlays_.erase(std::remove_if(overlays_.begin(), overlays_.end(), [o](auto& x) { return x.get() == o; }),
                    overlays_.end());
    setNeedsDisplay();
}

void MapEngineView::removeAllOverlays() {
    overlays_.clear();
    setNeedsDisplay();
}

std::shared_ptr<MapAnnotationView> MapEngineView::makeView(const std::shared_ptr<MapPointAnnotation>& a) {
    std::shared_ptr<MapAnnotationView> v;
    if (auto d = delegate_.lock()) v = d->mapEngineViewForAnnotation(*this, a);
    if (!v) {
        v = dequeueReusableAnnotationView("map.defaultPin");
        if (!v) v = MapAnnotationView::create(a, "map.defaultPin");
        v->setImage(nullptr);
        v->setBounds({0, 0, 24, 24});
        v->setCanShowCallout(true);
    }
    v->setAnnotation(a);
    return v;
}

void MapEngineView::addAnnotations(const std::vector<std::shared_ptr<MapPointAnnotation>>& list) {
    std::vector<std::shared_ptr<MapAnnotationView>> added;
    for (auto& a : list) {
        if (!a || std::find(annotations_.begin(), annotations_.end(), a) != annotations_.end()) continue;
        auto v = makeView(a);
        annotations_.push_back(a);
        annotationViews_.push_back(v);
        insertSubviewBelow(v, callout_.get());
        added.push_back(v);
    }
    placeAnnotationViews();
    if (!added.empty())
        if (auto d = delegate_.lock()) d->mapEngineDidAddAnnotationViews(*this, added);
}

void MapEngineView::removeAnnotations(const std::vector<std::shared_ptr<MapPointAnnotation>>& list) {
    for (auto& a : list) {
        auto it = std::find(annotations_.begin(), annotations_.end(), a);
        if (it == annotations_.end()) continue;
        std::size_t i = static_cast<std::size_t>(it - annotations_.begin());
        if (selected_.lock() == a) deselectAnnotation();
        auto v = annotationViews_[i];
        v->removeFromSuperview();
        v->setSelectedInternal(false);
        if (reusable_.size() < 32) reusable_.push_back(v);
        annotations_.erase(it);
        annotationViews_.erase(annotationViews_.begin() + static_cast<long>(i));
    }
}

std::shared_ptr<MapAnnotationView> MapEngineView::viewForAnnotation(const MapPointAnnotation* a) const {
    for (std::size_t i = 0; i < annotations_.size(); ++i)
        if (annotations_[i].get() == a) return annotationViews_[i];
    return nullptr;
}

void MapEngineView::moveAnnotation(const MapPointAnnotation* a, LocationCoordinate2D c) {
    for (std::size_t i = 0; i < annotations_.size(); ++i) {
        if (annotations_[i].get() != a) continue;
        annotations_[i]->coordinate = c;
        placeAnnotationView(i);
        return;
    }
}

std::shared_ptr<MapAnnotationView> MapEngineView::dequeueReusableAnnotationView(const std::string& identifier) {
    for (auto it = reusable_.begin(); it != reusable_.end(); ++it) {
        if ((*it)->reuseIdentifier() == identifier) {
            auto v = *it;
            reusable_.erase(it);
            return v;
        }
    }
    return nullptr;
}

View& MapEngineView::calloutParent() {
    auto host = calloutHost_.lock();
    return host ? *host : *this;
}

void MapEngineView::setCalloutHost(const std::shared_ptr<View>& host) {
    calloutHost_ = host;
    View& parent = calloutParent();
    if (callout_->superview() != &parent) parent.addSubview(callout_);
    if (customCallout_ && customCallout_->superview() != &parent) parent.addSubview(customCallout_);
    placeAnnotationViews();
}

void MapEngineView::selectAnnotation(const std::shared_ptr<MapPointAnnotation>& a) {
    auto v = a ? viewForAnnotation(a.get()) : nullptr;
    if (!v) return;
    deselectAnnotation();
    selected_ = a;
    v->setSelectedInternal(true);
    std::shared_ptr<View> custom;
    if (v->canShowCallout())
        if (auto d = delegate_.lock()) custom = d->mapEngineCalloutView(*this, *v);
    if (custom) {
        customCallout_ = custom;
        std::weak_ptr<View> weakSelf = std::static_pointer_cast<View>(shared_from_this());
        auto tap = TapGestureRecognizer::create([weakSelf](GestureRecognizer& g) {
            if (g.state() != GestureState::Ended) return;
            auto self = std::static_pointer_cast<MapEngineView>(weakSelf.lock());
            if (!self) return;
            auto sel = self->selected_.lock();
            auto sv = sel ? self->viewForAnnotation(sel.get()) : nullptr;
            if (auto d = self->delegate_.lock(); d && sv) d->mapEngineCalloutTapped(*self, *sv);
        });
        customCallout_->addGestureRecognizer(tap);
        calloutParent().addSubview(customCallout_);
    } else if (v->canShowCallout() && a->title && !a->title->empty()) {
        callout_->configure(*a->title, a->subtitle.value_or(""), v->hasDetailButton());
        callout_->setHidden(false);
        View& parent = calloutParent();
        if (callout_->superview() != &parent) parent.addSubview(callout_);
        else parent.bringSubviewToFront(callout_.get());
    }
    placeAnnotationViews();
    if (auto d = delegate_.lock()) d->mapEngineDidSelectAnnotationView(*this, *v);
}

void MapEngineView::deselectAnnotation() {
    if (auto a = selected_.lock())
        if (auto v = viewForAnnotation(a.get())) v->setSelectedInternal(false);
    selected_.reset();
    callout_->setHidden(true);
    if (customCallout_) {
        customCallout_->removeFromSuperview();
        customCallout_.reset();
    }
}

void MapEngineView::setShowsUserLocation(bool s) {
    showsUserLocation_ = s;
    setNeedsDisplay();
}

void MapEngineView::setUserLocation(std::optional<LocationCoordinate2D> c) {
    userLocation_ = c;
    setNeedsDisplay();
}

void MapEngineView::placeAnnotationView(std::size_t i) {
    auto& v = annotationViews_[i];
    const Point p = viewport_.pointForCoordinate(annotations_[i]->coordinate);
    const Point o = v->centerOffset();
    v->setCenter({p.x + o.x, p.y + o.y});
}

void MapEngineView::placeAnnotationViews() {
    for (std::size_t i = 0; i < annotations_.size(); ++i) placeAnnotationView(i);
    if (auto a = selected_.lock()) {
        auto v = viewForAnnotation(a.get());
        View* bubble = customCallout_ ? customCallout_.get() : callout_->isHidden() ? nullptr : callout_.get();
        if (v && bubble) {
            Rect f = v->frame();
            if (bubble->superview() && bubble->superview() != this) f = convertRect(f, bubble->superview());
            Rect b = bubble->bounds();
            bubble->setCenter({f.midX(), f.minY() - b.height() / 2 - 2});
        }
    }
}

void MapEngineView::layoutSubviews() { placeAnnotationViews(); }

void MapEngineView::willMoveToWindow(Window* newWindow) {
    View::willMoveToWindow(newWindow);
    if (!newWindow) baseMapCache_.clear();
    else finishLoadingWhenReady();
}

void MapEngineView::setFrame(const Rect& frame) {
    View::setFrame(frame);
    viewport_ = MapViewport(camera_, bounds().size);
    requestVisibleTiles();
    placeAnnotationViews();
}

void MapEngineView::setBounds(const Rect& b) {
    View::setBounds(b);
    viewport_ = MapViewport(camera_, bounds().size);
    placeAnnotationViews();
}

// --- Gestures -------------------------------------------------------------------------------

MapCamera MapEngineView::keepingPoint(MapCamera c, MapPoint m, Point p) const {
    // With the camera centred on m, the point mirrored through the view's centre lies where the
    // new centre must be for m to stay under p.
    c.center = m;
    MapViewport vp(sanitized(c), bounds().size);
    Size s = bounds().size;
    c.center = vp.mapPointForPoint({s.width - p.x, s.height - p.y});
    return c;
}

void MapEngineView::gestureBegan() {
    if (motion_ != Motion::None) {
        motion_ = Motion::None;
        if (link_) link_->setPaused(true);
    }
    ++activeGestures_;
    beginMove(false);
}

void MapEngineView::gestureEnded() {
    if (activeGestures_ > 0) --activeGestures_;
    endMove();
}

void MapEngineView::handlePan(GestureRecognizer& g) {
    auto& pan = static_cast<PanGestureRecognizer&>(g);
    Point t = pan.translationInView(this);
    switch (g.state()) {
    case GestureState::Began:
        gestureBegan();
        panLast_ = {0, 0};  // the translation counts from the touch-down
        break;
    case GestureState::Changed: {
        Point d = t - panLast_;
        panLast_ = t;
        Size s = bounds().size;
        MapCamera cam = camera_;
        cam.center = viewport_.mapPointForPoint({s.width / 2 - d.x, s.height / 2 - d.y});
        applyCamera(cam);
        break;
    }
    case GestureState::Ended: {
        Point v = pan.velocityInView(this);
        --activeGestures_;
        if (std::hypot(v.x, v.y) > 60) {
            velocity_ = v;
            decelStart_ = camera_;
            startAnimation(camera_);
            motion_ = Motion::Deceleration;
        } else {
            endMove();
        }
        break;
    }
    case GestureState::Cancelled: gestureEnded(); break;
    default: break;
    }
}

void MapEngineView::handlePinch(GestureRecognizer& g) {
    auto& pinch = static_cast<PinchGestureRecognizer&>(g);
    switch (g.state()) {
    case GestureState::Began:
        gestureBegan();
        // The scale counts from the touch-down: the first movement is applied too.
        pinchStartZoom_ = camera_.zoom;
        break;
    case GestureState::Changed: {
        Point p = pinch.locationInView(this);
        MapPoint m = viewport_.mapPointForPoint(p);
        MapCamera cam = camera_;
        cam.zoom = clampZoom(pinchStartZoom_ + std::log2(std::max(1e-6, pinch.scale())));
        applyCamera(keepingPoint(cam, m, p));
        break;
    }
    case GestureState::Ended:
    case GestureState::Cancelled: gestureEnded(); break;
    default: break;
    }
}

bool MapEngineView::scrollWheel(Point p, double, double dy) {
    if (!zoomEnabled_) return false;
    if (dy == 0) return true;
    gestureBegan();
    MapCamera cam = camera_;
    const MapPoint m = viewport_.mapPointForPoint(p);
    cam.zoom = clampZoom(camera_.zoom + dy);
    applyCamera(keepingPoint(cam, m, p));
    gestureEnded();
    return true;
}

void MapEngineView::handleRotation(GestureRecognizer& g) {
    auto& rot = static_cast<RotationGestureRecognizer&>(g);
    switch (g.state()) {
    case GestureState::Began:
        gestureBegan();
        rotationStartHeading_ = camera_.heading;
        break;
    case GestureState::Changed: {
        Point p = rot.locationInView(this);
        MapPoint m = viewport_.mapPointForPoint(p);
        MapCamera cam = camera_;
        // Fingers turning clockwise turn the map clockwise: the heading decreases.
        cam.heading = rotationStartHeading_ - rot.rotation() * 180 / M_PI;
        applyCamera(keepingPoint(cam, m, p));
        break;
    }
    case GestureState::Ended:
    case GestureState::Cancelled: gestureEnded(); break;
    default: break;
    }
}

void MapEngineView::handleDoubleTap(GestureRecognizer& g) {
    if (g.state() != GestureState::Ended) return;
    Point p = g.locationInView(this);
    MapPoint m = viewport_.mapPointForPoint(p);
    MapCamera cam = camera_;
    cam.zoom = clampZoom(std::floor(camera_.zoom + 1e-9) + 1);
    setCamera(keepingPoint(cam, m, p), true);
}

void MapEngineView::handleTap(GestureRecognizer& g) {
    if (g.state() != GestureState::Ended) return;
    Point p = g.locationInView(this);
    const auto onBubble = [this, p](const View& bubble) {
        const View* parent = bubble.superview();
        return bubble.frame().contains(parent && parent != this ? convertPoint(p, parent) : p);
    };
    if (!callout_->isHidden() && onBubble(*callout_)) return;
    if (customCallout_ && onBubble(*customCallout_)) return;
    // The annotation views under the finger, front to back: the front-most is chosen; a tap on
    // the one already chosen chooses the next one beneath it (points at one place all open).
    std::vector<std::size_t> under;
    for (std::size_t i = annotationViews_.size(); i-- > 0;) {
        auto& v = annotationViews_[i];
        if (!v->isHidden() && v->frame().insetBy(-6, -6).contains(p)) under.push_back(i);
    }
    if (under.empty()) {
        deselectAnnotation();
        return;
    }
    std::size_t chosen = under.front();
    if (const auto current = selected_.lock())
        for (std::size_t k = 0; k < under.size(); ++k)
            if (annotations_[under[k]] == current) chosen = under[(k + 1) % under.size()];
    selectAnnotation(annotations_[chosen]);
}

// --- Drawing --------------------------------------------------------------------------------

void MapEngineView::drawTiles(GraphicsContext& ctx, bool request, bool& complete) {
    complete = true;
    const auto range = visibleTileRange();
    if (!range) return;
    const int zmin = tileLayer_->minimumZoomLevel();
    const int z = range->z;
    const long n = range->n, x0 = range->x0, x1 = range->x1, y0 = range->y0, y1 = range->y1;
    const double tileMap = range->tileMap;
    const MapPoint c = camera_.center;
    cairo_t* cr = ctx.cairo();
    for (long ty = y0; ty <= y1; ++ty) {
        for (long tx = x0; tx <= x1; ++tx) {
            long wx = ((tx % n) + n) % n;
            std::shared_ptr<Image> img = tileLayer_->tileImage(z, static_cast<int>(wx), static_cast<int>(ty), request);
            int pz = z;
            long px = wx, py = ty;
            if (!img) {
                complete = false;
                // A cached parent, scaled up.
                for (pz = z - 1; pz >= std::max(zmin, z - 8) && !img; --pz) {
                    px >>= 1;
                    py >>= 1;
                    img = tileLayer_->tileImage(pz, static_cast<int>(px), static_cast<int>(py), false);
                    if (img) break;
                }
                if (!img) continue;
            }
            double ptile = kMapWorldSize / static_cast<double>(1L << pz);
            // The drawn tile's map rect, on the world copy of (tx, ty).
            double copy = static_cast<double>(tx - wx) * tileMap;
            double ox = px * ptile + copy, oy = py * ptile;
            Point o = viewport_.pointForOffset(ox - c.x, oy - c.y);
            Point ex = viewport_.pointForOffset(ox + ptile - c.x, oy - c.y);
            Point ey = viewport_.pointForOffset(ox - c.x, oy + ptile - c.y);
            ctx.saveGState();
            // Clip to the wanted tile only (the parent covers more).
            Point q0 = viewport_.pointForOffset(tx * tileMap - c.x, ty * tileMap - c.y);
            Point q1 = viewport_.pointForOffset((tx + 1) * tileMap - c.x, ty * tileMap - c.y);
            Point q2 = viewport_.pointForOffset((tx + 1) * tileMap - c.x, (ty + 1) * tileMap - c.y);
            Point q3 = viewport_.pointForOffset(tx * tileMap - c.x, (ty + 1) * tileMap - c.y);
            cairo_new_path(cr);
            cairo_move_to(cr, q0.x, q0.y);
            cairo_line_to(cr, q1.x, q1.y);
            cairo_line_to(cr, q2.x, q2.y);
            cairo_line_to(cr, q3.x, q3.y);
            cairo_close_path(cr);
            cairo_clip(cr);
            Size is = img->size();
            AffineTransform t{(ex.x - o.x) / is.width, (ex.y - o.y) / is.width, (ey.x - o.x) / is.height,
                              (ey.y - o.y) / is.height, o.x, o.y};
            ctx.concat(t);
            img->draw(cr, {0, 0, is.width, is.height});
            ctx.restoreGState();
        }
    }
}

void MapEngineView::drawMap(GraphicsContext& ctx, bool requestTiles) { drawMapContents(ctx, requestTiles, true); }

void MapEngineView::drawMapContents(GraphicsContext& ctx, bool requestTiles, bool keepBaseMap) {
    viewport_ = MapViewport(camera_, bounds().size);
    bool dark = ctx.isDarkAppearance();
    // Frames of a move are drawn with faster edges; the map is drawn again in full when it stops.
    cairo_antialias_t antialias = cairo_get_antialias(ctx.cairo());
    if (moving_ || fastDrawing_) cairo_set_antialias(ctx.cairo(), CAIRO_ANTIALIAS_FAST);
    if (baseMap_ && keepBaseMap) baseMapCache_.draw(ctx, baseMap_, viewport_, style_, dark);
    else if (baseMap_) baseMap_->draw(ctx, viewport_, style_, dark);
    else {
        ctx.setFillColor(BaseMap::palette(style_, dark).water);
        ctx.fillRect(bounds());
    }
    bool complete = true;
    drawTiles(ctx, requestTiles, complete);
    MapRect vis = viewport_.visibleMapRect();
    for (auto& o : overlays_) {
        MapRect b = o->boundingMapRect();
        // Culling on y only: x may lie on another world copy.
        if (b.maxY() < vis.minY() || b.minY() > vis.maxY()) continue;
        o->draw(ctx, viewport_);
    }
    if (showsUserLocation_ && userLocation_) {
        Point p = viewport_.pointForCoordinate(*userLocation_);
        ctx.setFillColor(Color(0, 0, 0, 0.18));
        ctx.fillEllipse({p.x - 11, p.y - 10.5, 22, 22});
        ctx.setFillColor(Color::whiteColor());
        ctx.fillEllipse({p.x - 10, p.y - 10, 20, 20});
        ctx.setFillColor(Color(0, 0.48, 1));
        ctx.fillEllipse({p.x - 7, p.y - 7, 14, 14});
    }
    cairo_set_antialias(ctx.cairo(), antialias);
    if (complete && requestTiles && finishPending_ && !moving_) {
        finishPending_ = false;
        if (auto d = delegate_.lock()) d->mapEngineDidFinishRendering(*this);
    }
}

void MapEngineView::draw(GraphicsContext& ctx, const Rect&) { drawMap(ctx, true); }

std::shared_ptr<Image> MapEngineView::snapshot(double scale) {
    Size s = bounds().size;
    if (!(s.width > 0) || !(s.height > 0)) return nullptr;
    auto bc = BitmapContext::create(s, scale, true, isDarkAppearance());
    // A picture is kept only for a view on screen, whose next frames can use it.
    drawMapContents(*bc, false, window() != nullptr);
    for (auto& v : annotationViews_) {
        if (v->isHidden()) continue;
        Rect f = v->frame();
        bc->saveGState();
        bc->translate(f.x(), f.y());
        v->draw(*bc, v->bounds());
        bc->restoreGState();
    }
    return bc->takeImage();
}

bool MapEngineView::writeSnapshotPng(const std::string& path, double scale) {
    auto img = snapshot(scale);
    return img && img->writePng(path);
}

}  // namespace platform
