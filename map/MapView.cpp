/*
 * Puts one engine view behind two map identities and turns camera, marker, tile and badge calls
 * into what each identity needs. Calls end at inner_, which applyMapType replaces when the new
 * type belongs to the other provider, so a pointer to it must not be kept across a type change.
 * Engine events come back through the mapEngine methods and go on to the delegate, which is held
 * weakly and skipped once gone. The badge is a sibling of the engine view, so it can exist only
 * while the map has a superview.
 */
#include "map/MapView.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>

#include "map/kml/AppleKMLParser.h"
#include "map/tiles/OSMTileOverlayView.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"

namespace skyvela {

using platform::LocationCoordinate2D;
using platform::MapPoint;
using platform::MapRect;
using platform::Point;
using platform::Rect;

// The base style lies under the tile layer. Types 3 and 4 fall through to Standard, while the
// landscape type gets Terrain.
platform::BaseMapStyle baseMapStyleForMapType(MapType t) {
    switch (t) {
    case MapType::appleSatellite: case MapType::googleSatellite: return platform::BaseMapStyle::Satellite;
    case MapType::appleHybrid: case MapType::googleHybrid: return platform::BaseMapStyle::Hybrid;
    case MapType::googleTerrain: case MapType::openCycleMapLandscape: return platform::BaseMapStyle::Terrain;
    default: return platform::BaseMapStyle::Standard;
    }
}

std::shared_ptr<MapView> MapView::initWithFrame(Rect frame, MapType mapType) {
    auto m = std::shared_ptr<MapView>(new MapView(mapType));
    // Called after the shared pointer exists, because weak_from_this gives an empty pointer inside
    // a constructor. The base style and tiles are not set yet; that happens in insertToView or
    // setMapType.
    m->buildInnerView(frame);
    return m;
}

MapView::~MapView() {
    // The superview shares ownership of the engine view, which can therefore outlive this object,
    // so the link back is cut here.
    if (inner_) inner_->setEngineDelegate({});
}

void MapView::buildInnerView(Rect frame) {
    // The bubble of the map being replaced goes back into it.
    if (inner_) inner_->setCalloutHost(nullptr);
    inner_ = platform::MapEngineView::create(frame);
    // The host is remembered in calloutHost_, apart from the engine view, so that a rebuilt view
    // gets it again.
    if (auto host = calloutHost_.lock()) inner_->setCalloutHost(host);
    inner_->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    inner_->setEngineDelegate(weak_from_this());
    // During a provider change this start is short-lived, as applyMapType then sets the former
    // centre and zoom.
    if (mapProvider_ == MapProvider::google) {
        // The second identity starts over the western Mediterranean at zoom 7.
        inner_->setCenterCoordinate({static_cast<double>(39.954105377197301f), static_cast<double>(4.0687413215637198f)}, 7,
                                    false);
    }
    inner_->setRotateEnabled(true);
}

// --- Placement ------------------------------------------------------------------------------

void MapView::insertToView(platform::View& view) {
    view.insertSubview(inner_, 0);
    // Comes after the insertion, because the badge is added to the superview and would be left out
    // without one.
    applyMapType();
}

void MapView::setCalloutHost(const std::shared_ptr<platform::View>& host) {
    calloutHost_ = host;
    inner_->setCalloutHost(host);
}

void MapView::removeFromSuperview() { inner_->removeFromSuperview(); }
platform::View* MapView::superview() const { return inner_->superview(); }
Rect MapView::frame() const { return inner_->frame(); }
void MapView::setFrame(const Rect& f) { inner_->setFrame(f); }
Rect MapView::bounds() const { return inner_->bounds(); }
void MapView::setBounds(const Rect& b) { inner_->setBounds(b); }
void MapView::addGestureRecognizer(const std::shared_ptr<platform::GestureRecognizer>& g) { inner_->addGestureRecognizer(g); }
bool MapView::showsUserLocation() const { return inner_->showsUserLocation(); }
void MapView::setShowsUserLocation(bool s) { inner_->setShowsUserLocation(s); }

// Acts on the identity still stored in mapProvider_: identity 0 loses overlays, tiles and
// annotations, identity 1 just its gesture recognizers.
void MapView::cleanMap() {
    if (mapProvider_ == MapProvider::apple) {
        inner_->removeAllOverlays();
        inner_->setTileLayer(nullptr);
        inner_->removeAnnotations(inner_->annotations());
    }
    // Works on a copy, since removal changes the view's own list. A name must begin with "map." to
    // stay: "map.pan" is kept, "my.map.pan" is removed.
    auto recognizers = inner_->gestureRecognizers();
    for (auto& g : recognizers)
        if (g->name.rfind("map.", 0) != 0) inner_->removeGestureRecognizer(g.get());
}

void MapView::removeTiles() {
    tileView_.reset();
    inner_->setTileLayer(nullptr);
    // Needs the engine view still in its superview, where the badge is looked up; call this before
    // taking the view out.
    removeOverlayBadge(*inner_);
}

void MapView::setMapType(MapType t) {
    mapType_ = t;
    applyMapType();
}

// Brings the engine view in line with mapType_. With the same provider just the tiles, badge and
// base style change. With another provider the view is rebuilt, and frame, superview, centre, zoom
// and heading are carried over; gesture recognizers, markers and the user location setting are
// not, and the delegate is told before and after.
void MapView::applyMapType() {
    MapType t = mapType_;
    bool replaced = false;
    if (t.provider() != mapProvider_) {
        replaced = true;
        changingProvider_ = true;
        auto d = delegate_.lock();
        if (d) d->mapViewWillChangeProvider();
        removeEclipseMarkers();
        // Both identities may show tiles here: the badge goes while the view is still in place.
        removeTiles();
        // Read while the old view and the old mapProvider_ are both in place, because zoomLevel
        // and region compute differently for each identity.
        Rect frame = inner_->frame();
        std::shared_ptr<platform::View> super = inner_->superviewShared();
        double h = heading(), z = zoomLevel();
        LocationCoordinate2D c = centerCoordinate();
        inner_->removeFromSuperview();
        cleanMap();
        removeTiles();
        inner_->setEngineDelegate({});
        inner_.reset();
        mapProvider_ = t.provider();
        buildInnerView(frame);
        // Without a superview the map was never inserted; the new view then waits for
        // insertToView.
        if (super) super->insertSubview(inner_, 0);
        // Centre and zoom go before the heading. On identity 0 the zoom is fitted to the extent of
        // the view at its current heading, so turning first would give another zoom.
        setCenterCoordinate(c, z, false);
        setHeading(h, false);
        changingProvider_ = false;
    }
    // Also needed when the provider stays the same: addOverlayBadgeWithText leaves an existing
    // badge alone, so the former legal text would remain.
    removeTiles();
    inner_->setBaseMapStyle(baseMapStyleForMapType(t));
    platform::Error error;
    auto overlay = OSMTileOverlay::forMapType(t, &error);
    if (overlay) {
        tileView_ = OSMTileOverlayView::initWithOverlay(overlay);
        inner_->setTileLayer(tileView_);
        if (!overlay->legalText().empty()) {
            addOverlayBadgeWithText(*inner_, overlay->legalText());
            layoutOverlayBadge();
        }
    } else if (error.code != 0) {
        // An empty overlay without an error code passes silently and leaves the base style alone.
        // With a code the failure is logged, and on identity 0 the delegate hears of it too.
        std::cerr << "map: tile source of map type " << t.rawValue() << " refused: " << error.localizedDescription << "\n";
        if (mapProvider_ == MapProvider::apple)
            if (auto d = delegate_.lock()) d->mapViewDidFailLoadingMap(*this, error);
    }
    if (replaced)
        if (auto d = delegate_.lock()) d->mapViewDidChangeProvider();
}

// --- Camera ---------------------------------------------------------------------------------

LocationCoordinate2D MapView::centerCoordinate() const { return inner_->centerCoordinate(); }

void MapView::setCenterCoordinate(LocationCoordinate2D c) {
    // Remembers where the camera is heading, so that setHeading on identity 1 can turn around the
    // target instead of a point on the way. The overloads with a flag do this just for animated
    // moves.
    pendingTarget_ = c;
    inner_->setCenterCoordinate(c, false);
}

void MapView::setCenterCoordinate(LocationCoordinate2D c, bool animated) {
    if (animated) pendingTarget_ = c;
    inner_->setCenterCoordinate(c, animated);
}

void MapView::setCenterCoordinate(LocationCoordinate2D c, double zoomLevel, bool animated) {
    if (animated) pendingTarget_ = c;
    if (mapProvider_ == MapProvider::apple) {
        double w = inner_->frame().size.width;
        double z = platform::clampZoom(zoomLevel);
        // Identity 0 states zoom as a longitude span: a view 512 points wide at zoom 3 shows 512 ×
        // 360 / (8 × 256) = 90 degrees. The latitude span can be 0 because setRegion does not read
        // it.
        setRegion({c, {0, w * 360.0 / (std::exp2(z) * 256.0)}}, animated);
    } else {
        // The zoom goes through a float and keeps just its precision: 7.1 arrives as about
        // 7.0999999.
        inner_->setCenterCoordinate(c, static_cast<double>(static_cast<float>(zoomLevel)), animated);
    }
}

// Builds a region from two corners, also across the 180th meridian. With sw at 170 and ne at -160,
// e becomes 200, the span 30 and the centre 185, which is brought back to -175.
platform::CoordinateRegion MapView::regionFromBounds(LocationCoordinate2D ne, LocationCoordinate2D sw) {
    double e = ne.longitude;
    if (ne.longitude < 0 && sw.longitude > 0) e += 360;
    platform::CoordinateRegion r;
    r.span.longitudeDelta = e - sw.longitude;
    r.span.latitudeDelta = ne.latitude - sw.latitude;
    r.center.latitude = sw.latitude + r.span.latitudeDelta / 2;
    r.center.longitude = sw.longitude + r.span.longitudeDelta / 2;
    if (r.center.longitude > 180) r.center.longitude -= 360;
    return r;
}

namespace {
// Maps a longitude into the range from -180 up to but not including 180: 190 becomes -170, -190
// becomes 170, and 180 becomes -180.
double normalizedLongitude(double lon) {
    lon = std::fmod(lon + 180.0, 360.0);
    if (lon < 0) lon += 360;
    return lon - 180.0;
}
}  // namespace

platform::CoordinateRegion MapView::region() const {
    platform::MapViewport vp = inner_->viewport();
    MapRect box = vp.visibleMapRect();
    // A map zoomed far out can show space beyond the world's edges, which has no latitude, so y is
    // cut to the world. y grows southward: y0 is the northern edge.
    double y0 = std::max(0.0, box.minY()), y1 = std::min(platform::kMapWorldSize, box.maxY());
    if (mapProvider_ == MapProvider::apple) {
        platform::CoordinateRegion r;
        r.center = inner_->centerCoordinate();
        // The width of the box around the possibly rotated view, so a turned map reports a larger
        // span than its own width covers; zoomLevel undoes this.
        r.span.longitudeDelta = std::min(360.0, box.size.width / platform::kMapWorldSize * 360.0);
        r.span.latitudeDelta = platform::coordinateForMapPoint({0, y0}).latitude -
                               platform::coordinateForMapPoint({0, y1}).latitude;
        return r;
    }
    LocationCoordinate2D sw = platform::coordinateForMapPoint({box.minX(), y1});
    LocationCoordinate2D ne = platform::coordinateForMapPoint({box.maxX(), y0});
    sw.longitude = normalizedLongitude(sw.longitude);
    ne.longitude = normalizedLongitude(ne.longitude);
    return regionFromBounds(ne, sw);
}

void MapView::setRegion(const platform::CoordinateRegion& r) {
    pendingTarget_ = r.center;
    setRegion(r, false);
}

void MapView::setRegion(const platform::CoordinateRegion& r, bool animated) {
    LocationCoordinate2D c{std::clamp(r.center.latitude, -90.0, 90.0), std::clamp(r.center.longitude, -180.0, 180.0)};
    // std::clamp lets NaN through, because comparisons with it are false, so it is replaced by 0
    // here.
    if (std::isnan(r.center.latitude)) c.latitude = 0;
    if (std::isnan(r.center.longitude)) c.longitude = 0;
    double delta = std::fabs(r.span.longitudeDelta);
    Rect f = inner_->frame();
    // Starting from the current camera keeps its heading and pitch; centre and zoom are replaced.
    platform::MapCamera cam = inner_->camera();
    if (mapProvider_ == MapProvider::apple) {
        // The rotated view's bounding box spans the longitude delta.
        double h = inner_->heading() * M_PI / 180;
        // A 300 × 400 view needs 300 points at heading 0, 400 at heading 90 and about 460 at
        // heading 30.
        double extent = f.size.width * std::fabs(std::cos(h)) + f.size.height * std::fabs(std::sin(h));
        cam.center = platform::mapPointForCoordinate(c);
        cam.zoom = platform::clampZoom(platform::zoomForLongitudeDelta(extent, delta));
    } else {
        double half = delta / 2;
        // Identity 1 goes through the two edges and wraps them. Centre 175 with delta 20 gives
        // east 185, wrapped to -175, and west 165; the span of -340 is raised to 20, and the
        // middle is 175 again.
        double east = c.longitude + half, west = c.longitude - half;
        if (east < -180) east += 360;
        if (east > 180) east -= 360;
        if (west < -180) west += 360;
        if (west > 180) west -= 360;
        double span = east - west;
        if (span < 0) span += 360;
        // Wrapped edges cannot express a full turn: centre 10 with delta 360 puts both at -170, a
        // span of 0.
        if (delta >= 360) span = 360;
        double mid = normalizedLongitude(west + span / 2);
        cam.center = platform::mapPointForCoordinate({c.latitude, mid});
        cam.zoom = platform::clampZoom(platform::zoomForLongitudeDelta(f.size.width, span));
    }
    inner_->setCamera(cam, animated);
}

double MapView::zoomLevelForLongitudeDelta(double delta) const {
    return platform::clampZoom(platform::zoomForLongitudeDelta(inner_->frame().size.width, delta));
}

double MapView::zoomLevel() const {
    Rect f = inner_->frame();
    double w = f.size.width, h = f.size.height;
    // A view without size has no usable scale and reports zoom 1. Written with a negation, the
    // test also catches NaN.
    if (!(w > 0) || !(h > 0)) return 1;
    if (mapProvider_ == MapProvider::google) return inner_->zoomLevel();
    double r = getMapRotation();
    // Folds the rotation into 0 to 90 so that sine and cosine are not negative: 200 becomes 20,
    // 100 becomes 80, 300 becomes 60.
    if (r > 90 && r <= 270) r = std::fabs(r - 180);
    else if (r > 270) r = 360 - r;
    double rad = r * M_PI / 180;
    double d = region().span.longitudeDelta;
    // Scales the rotated box's span back to the view's own width, the reverse of the extent in
    // setRegion. A 300 × 400 view turned by 90 degrees with a span of 40 gives 300 × 40 / 400 =
    // 30.
    double corrected = w * d / (w * std::cos(rad) + h * std::sin(rad));
    return zoomLevelForLongitudeDelta(corrected);
}

void MapView::setZoomLevel(double z, bool animated) {
    if (mapProvider_ == MapProvider::apple) {
        double w = inner_->frame().size.width;
        z = platform::clampZoom(z);
        setRegion({centerCoordinate(), {0, w * 360.0 / (std::exp2(z) * 256.0)}}, animated);
    } else {
        inner_->setZoomLevel(static_cast<double>(static_cast<float>(z)), animated);
    }
}

double MapView::heading() const { return inner_->heading(); }

void MapView::setHeading(double h, bool animated) {
    platform::MapCamera cam = inner_->camera();
    // While a move is under way the camera's centre is a point along the path; using it would stop
    // the move short of its target.
    if (mapProvider_ == MapProvider::google && pendingTarget_) cam.center = platform::mapPointForCoordinate(*pendingTarget_);
    cam.heading = h;
    inner_->setCamera(cam, animated);
}

double MapView::viewingAngle() const { return inner_->pitch(); }
void MapView::setViewingAngle(double degrees) { inner_->setPitch(degrees, false); }

void MapView::setCanTiltMap(bool) {
    // Gestures never tilt; the second identity also levels the camera.
    if (mapProvider_ == MapProvider::google) {
        Rect b = inner_->bounds();
        if (b.size.width > 0 && b.size.height > 0) inner_->setPitch(0, false);
    }
}

// Gives the heading as a non-negative angle, so -90 reads as 270; the folding in zoomLevel relies
// on that.
double MapView::getMapRotation() const {
    double r = std::fmod(inner_->heading(), 360.0);
    return r < 0 ? r + 360 : r;
}

MapRect MapView::visibleMapRect() const {
    if (mapProvider_ == MapProvider::apple) return inner_->viewport().visibleMapRect();
    // Identity 1 rebuilds the rect from the region's corners: centre plus and minus half a span.
    // Taking minima and absolute differences makes the order of the corners irrelevant.
    platform::CoordinateRegion r = region();
    MapPoint a = platform::mapPointForCoordinate(
        {r.center.latitude + r.span.latitudeDelta / 2, r.center.longitude - r.span.longitudeDelta / 2});
    MapPoint b = platform::mapPointForCoordinate(
        {r.center.latitude - r.span.latitudeDelta / 2, r.center.longitude + r.span.longitudeDelta / 2});
    return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::fabs(b.x - a.x), std::fabs(b.y - a.y)}};
}

void MapView::setVisibleMapRect(const MapRect& r) { setVisibleMapRect(r, false); }

void MapView::setVisibleMapRect(const MapRect& r, bool animated) { inner_->setVisibleMapRect(r, {}, animated); }

void MapView::setVisibleMapRect(const MapRect& r, platform::EdgeInsets padding, bool animated) {
    inner_->setVisibleMapRect(r, padding, animated);
}

MapRect MapView::mapRectThatFits(const MapRect& r, platform::EdgeInsets padding) const {
    if (mapProvider_ == MapProvider::google) return r;
    // The rect grown to the view's shape (less the padding), then grown by the padding.
    // A rect as thin as a line (two points due east or due north of each other) is fitted by its
    // length alone; a single point keeps the zoom.
    Rect b = inner_->bounds();
    double w = b.size.width - padding.left - padding.right, h = b.size.height - padding.top - padding.bottom;
    if (!(w > 0) || !(h > 0) || !(r.size.width > 0 || r.size.height > 0)) return r;
    const double inf = std::numeric_limits<double>::infinity();
    // Scale is view points per map unit, and the smaller one lets both sides fit. A 400 × 300 view
    // with 50 padding all round leaves 300 × 200; a 100 × 100 rect gets min(3, 2) = 2 and a result
    // of 200 × 150. A side of zero counts as infinite, so it never decides.
    double scale = std::min(r.size.width > 0 ? w / r.size.width : inf, r.size.height > 0 ? h / r.size.height : inf);
    double mw = b.size.width / scale, mh = b.size.height / scale;
    // Uneven padding moves the rect's centre: more padding on the left shifts it left, which
    // places the content further right in the view. Equal padding cancels out.
    double cx = r.midX() + (padding.right - padding.left) / 2 / scale;
    double cy = r.midY() + (padding.bottom - padding.top) / 2 / scale;
    return {{cx - mw / 2, cy - mh / 2}, {mw, mh}};
}

// --- Conversions ----------------------------------------------------------------------------

Point MapView::convertCoordinateToPointToView(LocationCoordinate2D c, const platform::View* view) const {
    return inner_->convertCoordinate(c, view);
}

Point MapView::convertCoordinateToPointToMapView(LocationCoordinate2D c, const MapView& mapView) const {
    const platform::MapEngineView* target = mapView.inner_.get();
    // A target that has not been laid out yet gives the origin instead of a conversion.
    if (!(target->bounds().size.width > 0)) return {0, 0};
    if (target == inner_.get()) return inner_->pointForCoordinate(c);
    return inner_->convertCoordinate(c, target);
}

LocationCoordinate2D MapView::convertPointToCoordinateFromView(Point p, const platform::View* view) const {
    return inner_->convertPointToCoordinate(p, view);
}

LocationCoordinate2D MapView::convertPointToCoordinateFromMapView(Point p, const MapView& mapView) const {
    return inner_->convertPointToCoordinate(p, mapView.inner_.get());
}

Point MapView::convertPointToView(Point p, const platform::View* view) const { return inner_->convertPoint(p, view); }

Point MapView::locationInMapView(const platform::GestureRecognizer& g, const MapView& mapView) {
    return g.locationInView(mapView.inner_.get());
}

LocationCoordinate2D MapView::checkCoordinatesBounds(LocationCoordinate2D c) {
    // Latitude 89 becomes 84; the longitude passes through unchanged.
    c.latitude = std::clamp(c.latitude, -84.0, 84.0);
    return c;
}

// The result is above zero, with 1 as the fallback, so mapSizeInMetersForRect can divide by it.
// Identity 0 measures across the middle of the view, since the scale changes with latitude.
double MapView::pixelsPerMeter() const {
    if (mapProvider_ == MapProvider::google) {
        double p = inner_->pointsPerMeter();
        return std::isfinite(p) && p > 0 ? p : 1;
    }
    Rect b = inner_->bounds();
    double w = b.size.width, h = b.size.height;
    double d = platform::metersBetweenCoordinates(inner_->coordinateForPoint({0, h / 2}), inner_->coordinateForPoint({w, h / 2}));
    return d > 0 ? w / d : 1;
}

platform::Size MapView::mapSizeInMetersForRect(const Rect& r) const {
    if (mapProvider_ == MapProvider::google) {
        double ppm = pixelsPerMeter();
        return {r.size.width / ppm, r.size.height / ppm};
    }
    auto at = [this](double x, double y) { return inner_->coordinateForPoint({x, y}); };
    // Identity 0 measures the top edge and the left edge, so the width in metres holds for the top
    // of the rect.
    return {platform::metersBetweenCoordinates(at(r.minX(), r.minY()), at(r.maxX(), r.minY())),
            platform::metersBetweenCoordinates(at(r.minX(), r.minY()), at(r.minX(), r.maxY()))};
}

// Zooms so that the given distance spans the width of the rect, using the scale of the present
// camera as its yardstick.
void MapView::adjustRegionToFitWithRect(const Rect& r, float meters) {
    if (!inner_) return;
    double W = inner_->bounds().size.width, w = r.size.width;
    // A rect without width or a distance that is not positive leaves the map as it is.
    if (!(w > 0) || !(meters > 0) || !(W > 0)) return;
    double k;
    if (mapProvider_ == MapProvider::google) {
        k = inner_->pointsPerMeter();
    } else {
        double d = platform::metersBetweenCoordinates(inner_->coordinateForPoint({0, r.midY()}),
                                                      inner_->coordinateForPoint({W, r.midY()}));
        k = d > 0 ? W / d : 1;
    }
    LocationCoordinate2D c = centerCoordinate();
    // S is how many points of the present map the whole view should cover afterwards. With W 400,
    // w 100, 500 metres and k 0.1 the view must hold 2000 metres, now 200 points, so the places
    // 100 points either side of the centre become the new edges.
    double S = W * meters / w * k;
    Point p = convertCoordinateToPointToMapView(c, *this);
    LocationCoordinate2D L = convertPointToCoordinateFromMapView({p.x - S / 2, p.y}, *this);
    LocationCoordinate2D R = convertPointToCoordinateFromMapView({p.x + S / 2, p.y}, *this);
    double span = std::fabs(R.longitude - L.longitude);
    platform::MapCamera cam = inner_->camera();
    cam.zoom = platform::clampZoom(platform::zoomForLongitudeDelta(W, span));
    if (mapProvider_ == MapProvider::google)
        cam.center = platform::mapPointForCoordinate({(L.latitude + R.latitude) / 2, normalizedLongitude((L.longitude + R.longitude) / 2)});
    inner_->setCamera(cam, false);
}

// --- Markers --------------------------------------------------------------------------------

std::shared_ptr<MapAnnotation> MapView::createMarkerWithCoordinate(LocationCoordinate2D c, const std::string& title,
                                                                   const std::optional<std::string>& subtitle) {
    auto m = MapAnnotation::initWithCoordinate(c);
    m->title = title;
    m->subtitle = subtitle;
    // On identity 1 the look is asked for now, with the title as key, and the marker goes onto the
    // map. On identity 0 the marker is just returned: the caller sets userData and passes it to
    // addMarkers, and the look is asked for when the engine wants a view.
    if (mapProvider_ == MapProvider::google) {
        if (auto d = delegate_.lock()) {
            if (auto info = d->mapMarkerInfo(std::any(title))) {
                if (*info) {
                    m->icon = (*info)->image;
                    m->userData = (*info)->tag();
                    m->hideInfoImage = !(*info)->addCalloutButton;
                    m->tappable = (*info)->isTappable;
                }
            }
        }
        // Added after the look is filled in, because mapEngineViewForAnnotation reads icon,
        // tappable and hideInfoImage.
        inner_->addAnnotations({m});
    }
    return m;
}

void MapView::addMarkers(const std::vector<std::shared_ptr<MapAnnotation>>& markers) {
    std::vector<std::shared_ptr<platform::MapPointAnnotation>> list(markers.begin(), markers.end());
    inner_->addAnnotations(list);
    // Identity 0 reports from mapEngineDidAddAnnotationViews instead, so the delegate hears of
    // these markers by one route.
    if (mapProvider_ == MapProvider::google)
        if (auto d = delegate_.lock()) d->mapViewDidAdd(*this, markers);
}

void MapView::removeMarkers(const std::vector<std::shared_ptr<MapAnnotation>>& markers) {
    std::vector<std::shared_ptr<platform::MapPointAnnotation>> list(markers.begin(), markers.end());
    inner_->removeAnnotations(list);
}

bool MapView::isMarkerShown(const MapAnnotation& marker) const {
    // A marker for which the engine has no view counts as not shown.
    auto v = inner_->viewForAnnotation(&marker);
    return v && !v->isHidden();
}

void MapView::setMarkerCoordinate(MapAnnotation& marker, platform::LocationCoordinate2D c) {
    // A marker with a view is moved through the engine; without one, storing the coordinate is
    // enough.
    if (inner_->viewForAnnotation(&marker)) inner_->moveAnnotation(&marker, c);
    else marker.coordinate = c;
}

void MapView::setMarkerHidden(const MapAnnotation& marker, bool hidden) {
    // Has no effect without a view and is not remembered: a view made later takes its hidden state
    // from mapEngineViewForAnnotation.
    if (auto v = inner_->viewForAnnotation(&marker)) v->setHidden(hidden);
}

void MapView::selectMarker(const std::shared_ptr<MapAnnotation>& marker) { inner_->selectAnnotation(marker); }

void MapView::addKMLOverlayWithKmlParser(std::shared_ptr<AppleKMLParser> parser) {
    if (!parser) return;
    // The parser is kept because its overlays are needed again for removal and its points for
    // addEclipseMarkers. Take out an earlier overlay with removeKMLOverlay first, as the reference
    // to its parser is replaced here.
    kmlParser_ = std::move(parser);
    if (mapProvider_ == MapProvider::apple) {
        for (auto& o : kmlParser_->overlays()) inner_->addOverlay(o);
    } else {
        kmlParser_->addOverlay(*inner_);
    }
}

void MapView::removeKMLOverlay() {
    if (!kmlParser_) return;
    if (mapProvider_ == MapProvider::apple) {
        for (auto& o : kmlParser_->overlays()) inner_->removeOverlay(o.get());
    } else {
        kmlParser_->removeGoogleMapOverlay();
    }
    removeEclipseMarkers();
    // Released last, since the overlays above are reached through it.
    kmlParser_.reset();
}

// Makes a marker for each point of the KML data, so it does nothing before
// addKMLOverlayWithKmlParser.
void MapView::addEclipseMarkers() {
    if (!kmlParser_) return;
    eclipseMarkers_.clear();
    auto d = delegate_.lock();
    for (auto& p : kmlParser_->points()) {
        auto m = MapAnnotation::initWithCoordinate(p->coordinate);
        m->isEclipsePoint = true;
        if (mapProvider_ == MapProvider::apple) {
            // Identity 0 leaves the texts blank and stores the point's title as userData, the key
            // with which mapEngineViewForAnnotation later asks for the look.
            m->title = "";
            m->subtitle = "";
            if (p->title) m->userData = *p->title;
        } else {
            std::optional<std::optional<std::shared_ptr<MapMarkerInfo>>> info;
            if (d) info = d->mapMarkerInfo(std::any(p->title.value_or("")));
            // Three conditions: there was a delegate, it gave an answer, and the answer is not a
            // null pointer. Failing one, the marker keeps the point's own title and default look.
            if (info && *info && **info) {
                auto& i = **info;
                m->title = i->title();
                m->icon = i->image;
                m->userData = i->tag();
                m->hideInfoImage = !i->addCalloutButton;
                m->tappable = i->isTappable;
            } else {
                m->title = p->title;
            }
        }
        eclipseMarkers_.push_back(m);
    }
    std::vector<std::shared_ptr<platform::MapPointAnnotation>> list(eclipseMarkers_.begin(), eclipseMarkers_.end());
    inner_->addAnnotations(list);
}

void MapView::removeEclipseMarkers() {
    std::vector<std::shared_ptr<platform::MapPointAnnotation>> list(eclipseMarkers_.begin(), eclipseMarkers_.end());
    // The list is emptied even when there is no engine view to take the markers from.
    if (inner_) inner_->removeAnnotations(list);
    eclipseMarkers_.clear();
}

// --- Badge ----------------------------------------------------------------------------------

platform::View* MapView::overlayBadge() const {
    // The badge is not held in a member but found by its tag among the map's siblings; without a
    // superview there is none.
    auto* s = inner_->superview();
    if (!s) return nullptr;
    for (auto& v : s->subviews())
        if (v->tag() == kBadgeTag) return v.get();
    return nullptr;
}

void MapView::addOverlayBadgeWithText(platform::MapEngineView& map, const std::string& text) {
    platform::View* s = map.superview();
    if (!s) return;
    // One badge per superview: an existing one keeps its text, so it has to be removed before a
    // new text can show.
    for (auto& v : s->subviews())
        if (v->tag() == kBadgeTag) return;
    auto label = platform::Label::create(text, {0, 0, 240, 25});
    label->setTextAlignment(platform::TextAlignment::Left);
    label->setBackgroundColor(platform::Color::clearColor());
    label->setFont(platform::Font::systemFont(8));
    label->setTextColor(platform::Color(0, 0, 0, 0.6));
    label->setShadowColor(platform::Color(1, 1, 1, 0.6));
    label->setShadowOffset({0.5, 0});
    label->setNumberOfLines(0);
    label->setAutoresizingMask(platform::AutoresizingMask::FlexibleTopMargin);
    label->setTag(kBadgeTag);
    label->setUserInteractionEnabled(false);
    // Index 1 puts the badge directly above the engine view, which sits at index 0, and below the
    // other siblings.
    s->insertSubview(label, 1);
    placeBadge(map, *label, {});
}

void MapView::placeBadge(platform::MapEngineView& map, platform::Label& label, const std::vector<platform::Rect>& obstacles) {
    platform::View* s = map.superview();
    if (!s) return;
    // A licence notice shows whole: the badge is 240 points wide, wider when the text needs it and
    // the map has room, and wraps onto more lines above its bottom edge when it still does not fit.
    // Beside a button it ends before the button; where the room beside is too narrow it stands
    // above the button (or the bar) instead.
    const Point p = map.convertPoint({40, map.bounds().size.height}, s);
    const double mapRight = map.convertPoint({map.bounds().size.width, 0}, s).x;
    // The width of the text on one line, rounded up, with 2 points to spare; 1e6 stands for
    // unlimited width.
    const double fit = std::ceil(label.sizeThatFits({1e6, 25}).width) + 2;
    // With p.x 40 and the map's right edge at 320, right is max(280, 312) = 312. A text that needs
    // 300 then gets 272 and wraps.
    double right = std::max(p.x + 240.0, mapRight - 8), bottom = p.y - 1;
    Rect frame;
    // An obstacle can shorten the badge or lift it, and a lift may lead into another obstacle. The
    // bounded count makes the loop end in any case; with nothing in the way it stops in the first
    // pass.
    for (std::size_t pass = 0; pass <= obstacles.size() * 2 + 1; ++pass) {
        const double width = std::max(1.0, std::min(right - p.x, std::max(240.0, fit)));
        const double height = std::max(25.0, std::ceil(label.sizeThatFits({width, 1e6}).height));
        // The bottom edge is fixed, so extra lines grow upward.
        frame = {p.x, bottom - height, width, height};
        const auto hit = std::find_if(obstacles.begin(), obstacles.end(), [&](const Rect& o) {
            return o.size.width > 0 && o.size.height > 0 && frame.intersects(o);
        });
        if (hit == obstacles.end()) break;
        if (hit->origin.x - 4 - p.x >= kMinimumBadgeWidth) {
            // A button at x 300 sets the right edge to 296, provided the room from p.x is at least
            // kMinimumBadgeWidth.
            right = hit->origin.x - 4;
        } else {
            bottom = std::min(bottom, hit->origin.y - 1);
            // Above the obstacle the full width may be free again, so an earlier shortening is
            // undone.
            right = std::max(p.x + 240.0, mapRight - 8);
        }
    }
    label.setFrame(frame);
}

void MapView::setOverlayBadgeObstacles(const std::vector<platform::Rect>& rects, const platform::View& space) {
    badgeObstacles_.clear();
    // Stored in the space that a null view stands for, not in the caller's, so layoutOverlayBadge
    // can convert the rects into whichever superview the map has by then.
    for (const auto& r : rects) badgeObstacles_.push_back(space.convertRect(r, nullptr));
    layoutOverlayBadge();
}

void MapView::layoutOverlayBadge() {
    auto* badge = dynamic_cast<platform::Label*>(overlayBadge());
    // Without a badge nothing is placed; the obstacles stay stored for the next one.
    if (!badge || !inner_->superview()) return;
    std::vector<Rect> local;
    for (const auto& r : badgeObstacles_) local.push_back(inner_->superview()->convertRectFrom(r, nullptr));
    placeBadge(*inner_, *badge, local);
}

void MapView::removeOverlayBadge(platform::MapEngineView& map) {
    platform::View* s = map.superview();
    if (!s) return;
    for (auto& v : s->subviews()) {
        if (v->tag() == kBadgeTag) {
            v->removeFromSuperview();
            // Stops at once, because the removal may change the list being walked.
            return;
        }
    }
}

// --- Engine reports -------------------------------------------------------------------------

void MapView::mapEngineRegionWillChange(platform::MapEngineView&, bool animated) {
    // Identity 1 reports its moves as animated, whatever the engine says.
    if (auto d = delegate_.lock()) d->regionWillChangeAnimated(*this, mapProvider_ == MapProvider::google ? true : animated);
}

void MapView::mapEngineCameraDidChange(platform::MapEngineView& e) {
    // Identity 1 reports the region again and again while the camera moves; identity 0 reports
    // once, from mapEngineRegionDidChange.
    if (mapProvider_ == MapProvider::google && e.isMoving())
        if (auto d = delegate_.lock()) d->regionDidChangeAnimated(*this, true);
}

void MapView::mapEngineRegionDidChange(platform::MapEngineView&, bool animated) {
    if (mapProvider_ == MapProvider::google) {
        // The camera is idle.
        pendingTarget_.reset();
        return;
    }
    if (auto d = delegate_.lock()) d->regionDidChangeAnimated(*this, animated);
}

// Gives the engine the view for a marker. Identity 1 uses the look stored in the marker, identity
// 0 asks the delegate with userData; annotations of another class, or without an answer, get null.
std::shared_ptr<platform::MapAnnotationView> MapView::mapEngineViewForAnnotation(
    platform::MapEngineView& e, const std::shared_ptr<platform::MapPointAnnotation>& a) {
    auto m = std::dynamic_pointer_cast<MapAnnotation>(a);
    if (!m) return nullptr;
    if (mapProvider_ == MapProvider::google) {
        auto v = e.dequeueReusableAnnotationView("marker");
        if (!v) v = platform::MapAnnotationView::create(a, "marker");
        // A reused view still has the settings of its former marker, so image, callout, button and
        // hidden state are all set again.
        v->setImage(m->icon);
        if (!m->icon) v->setBounds({0, 0, 24, 24});
        v->setCanShowCallout(m->tappable);
        v->setDetailButton(!m->hideInfoImage, m->userData);
        v->setHidden(false);
        return v;
    }
    auto d = delegate_.lock();
    std::optional<std::shared_ptr<MapMarkerInfo>> answer;
    if (d) answer = d->mapMarkerInfo(m->userData);
    if (!answer || !*answer) return nullptr;
    auto& info = **answer;
    // An empty title in the answer leaves the marker's own title, whereas the subtitle is
    // overwritten in any case.
    if (!info.title().empty()) m->title = info.title();
    m->subtitle = info.subtitle();
    // Views are pooled by the identifier in the answer, so markers with the same identifier share
    // them.
    auto v = e.dequeueReusableAnnotationView(info.identifier());
    if (!v) v = platform::MapAnnotationView::create(a, info.identifier());
    if (info.addCalloutButton) v->setDetailButton(true, info.tag());
    else v->setDetailButton(false);
    v->setImage(info.image);
    if (!info.image) v->setBounds({0, 0, 24, 24});
    v->setCanShowCallout(info.isTappable);
    v->setHidden(info.hidden);
    return v;
}

void MapView::mapEngineDidAddAnnotationViews(platform::MapEngineView&,
                                             const std::vector<std::shared_ptr<platform::MapAnnotationView>>& views) {
    if (mapProvider_ != MapProvider::apple) return;
    std::vector<std::shared_ptr<MapAnnotation>> added;
    // Annotations of another class are left out; the delegate is called even if the list ends up
    // empty.
    for (auto& v : views)
        if (auto m = std::dynamic_pointer_cast<MapAnnotation>(v->annotation())) added.push_back(m);
    if (auto d = delegate_.lock()) d->mapViewDidAdd(*this, added);
}

void MapView::mapEngineCalloutAccessoryTapped(platform::MapEngineView&, platform::MapAnnotationView& v) {
    // The tag was put into the view by setDetailButton when mapEngineViewForAnnotation prepared
    // it.
    if (auto d = delegate_.lock()) d->didTapOnMarkerWithTag(v.detailTag());
}

void MapView::mapEngineDidFinishRendering(platform::MapEngineView&) {
    if (auto d = delegate_.lock()) d->mapViewDidFinishLoadingMap(*this);
}

void MapView::mapEngineDidFailLoading(platform::MapEngineView&, const platform::Error& error) {
    if (auto d = delegate_.lock()) d->mapViewDidFailLoadingMap(*this, error);
}

}  // namespace skyvela

namespace skyvela {

// The second identity shows a marker's info window (title, snippet, info image); a tap on it
// reports the marker's user data.
std::shared_ptr<platform::View> MapView::mapEngineCalloutView(platform::MapEngineView&, platform::MapAnnotationView& v) {
    if (mapProvider_ != MapProvider::google) return nullptr;
    auto m = std::dynamic_pointer_cast<MapAnnotation>(v.annotation());
    if (!m) return nullptr;
    auto w = MarkerInfoWindow::create({0, 0, 300, 50});
    w->titleLabel()->setText(m->title.value_or(""));
    w->snippetLabel()->setText(m->subtitle.value_or(""));
    w->infoImageView()->setHidden(m->hideInfoImage);
    // Comes last, because the size depends on both texts and on whether the info image is hidden.
    w->fitToContent();
    return w;
}

void MapView::mapEngineCalloutTapped(platform::MapEngineView&, platform::MapAnnotationView& v) {
    auto m = std::dynamic_pointer_cast<MapAnnotation>(v.annotation());
    if (!m) return;
    // Reports the marker's userData, whereas a tap on the detail button reports the tag held by
    // the view.
    if (auto d = delegate_.lock()) d->didTapOnMarkerWithTag(m->userData);
}

}  // namespace skyvela
