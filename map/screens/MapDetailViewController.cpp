/*
 * Runs the shared behaviour of the map screens: it stacks the map, the drawing and the pins, and
 * keeps them in step while the map moves, turns or follows the device's heading. Subclasses supply
 * the container, the region and whether pins can be dragged, and call addMapView before adding
 * pins. Most changes end in refreshMap, which updates the manager first and then the pins and the
 * drawing. During a map movement a display link repeats that call; it is paused between movements.
 * The flag isUpdatingHeading_ marks heading mode and changes how region and location events are
 * handled.
 */
#include "map/screens/MapDetailViewController.h"

#include <cmath>
#include <iostream>
#include <limits>
#include <stdexcept>

#include "core/geo/ColorConstants.h"
#include "core/geo/LocationUtils.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "map/layers/MapTypeKey.h"
#include "map/tiles/OSMTileOverlayView.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/StringFormatter.h"
#include "platform/sensors/LocationManager.h"
#include "platform/ui/DisplayLink.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/MainClock.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SplitViewController.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "ui/DevicePlatform.h"
#include "ui/MessageView.h"
#include "ui/PassthroughView.h"
#include "ui/SVPopoverBackgroundView.h"
#include "ui/UIColor.h"

namespace skyvela {

using platform::Point;
using platform::Rect;

namespace {

// Throws std::logic_error, so a subclass that forgets an operation fails at its first use. If the
// message cannot be formatted, the bare operation name serves as the text.
[[noreturn]] void mustOverride(const char* operation) {
    throw std::logic_error(
        platform::StringFormatter::format("You must override %@ in a subclass", {operation}).value_or(operation));
}

std::string commonText(const char* key) {
    return platform::Bundle::mainBundle().localizedStringForKey(key, "", "Common");
}

constexpr double kCompassHideDuration = 0.2;

}  // namespace

MapDetailViewController::MapDetailViewController() : userDefaults_(skyvelaUserDefaults()) {}

// Pending delayed work is cancelled first, then the display link and the sensors stop, and the
// delegates are cleared so that neither the position manager nor the map calls into an object
// being destroyed.
MapDetailViewController::~MapDetailViewController() {
    platform::main_clock::cancel(this);
    if (displayLink_) displayLink_->invalidate();
    if (positionManager_) {
        positionManager_->stopUpdatingHeading();
        positionManager_->stopUpdatingLocation();
        positionManager_->setDelegate({});
    }
    if (mapView_) {
        mapView_->cleanMap();
        mapView_->setDelegate({});
    }
}

// Runs work on the main clock after the delay. The job is registered under this object, which is
// what lets the destructor cancel it, and it holds a weak pointer, so waiting work does not
// prolong the controller's life.
void MapDetailViewController::performAfter(double delay, std::function<void(MapDetailViewController&)> work) {
    std::weak_ptr<platform::Responder> weak = shared_from_this();
    platform::main_clock::after(this, delay, [weak, work = std::move(work)] {
        if (auto self = std::dynamic_pointer_cast<MapDetailViewController>(weak.lock())) work(*self);
    });
}

// --- Supplied by subclasses --------------------------------------------------------------------------------

std::shared_ptr<platform::View> MapDetailViewController::mapContainerView() { mustOverride("mapContainerView"); }
bool MapDetailViewController::arePinsDraggable() { mustOverride("arePinsDraggable"); }
platform::CoordinateRegion MapDetailViewController::getMapBounds() { mustOverride("getMapBounds"); }

MapType MapDetailViewController::mapType() {
    // A missing setting is told apart from a stored one: missing asks for raw type 9, while a
    // stored number that is no map type gives the standard Apple map.
    if (!userDefaults_.objectForKey(kUserDefaultsMapType)) return MapType::fromRaw(9).value_or(MapType::appleStandard);
    return MapType::fromRaw(userDefaults_.integerForKey(kUserDefaultsMapType)).value_or(MapType::appleStandard);
}

// May be called before or after addMapView: an existing renderer gets the manager at once, and a
// later one receives it when it is built.
void MapDetailViewController::setMapManager(std::shared_ptr<MapManager> m) {
    mapManager_ = std::move(m);
    if (mapRendererView_) mapRendererView_->setMapManager(mapManager_);
}

// --- Life cycle --------------------------------------------------------------------------------------------------

void MapDetailViewController::loadView() {
    // Starts from the whole screen and takes away what the bar and the split column cover. A 1024
    // × 768 screen with a 44-point bar and a 320-point column gives a view of 704 × 724.
    Rect frame = platform::Screen::main().bounds();
    if (auto* nav = navigationController()) {
        frame.size.height -= nav->navigationBar()->frame().size.height;
        // Beside the split view's primary column, when it shows one: a phone shows one pane at a
        // time, the full width (the first layout's region and target are taken at this size).
        if (auto* split = dynamic_cast<platform::SplitViewController*>(nav->parentViewController()); split && !split->isCollapsed())
            frame.size.width -= split->primaryColumnWidth();
    }
    auto v = platform::View::create(frame);
    v->setBackgroundColor(uiColor(ColorConstants::menuBackgroundColor()));
    setView(v);
}

void MapDetailViewController::viewDidLoad() {
    DetailViewController::viewDidLoad();
    // Made anew with each loaded view, because mapDetailUnloadView lets the previous one go.
    positionManager_ = PositionManager::create();
    positionManager_->setDelegate(std::dynamic_pointer_cast<PositionManagerDelegate>(shared_from_this()));
    // addMapView attaches no gestures itself, so a map that is to receive them here must exist
    // before this method runs.
    if (mapView_) configureGesturesInMap(*mapView_);
}

void MapDetailViewController::viewWillAppear(bool animated) {
    DetailViewController::viewWillAppear(animated);
    // Ends a link left from an earlier appearance, so that two links never refresh the map side by
    // side.
    if (displayLink_) displayLink_->invalidate();
    std::weak_ptr<platform::Responder> weak = shared_from_this();
    displayLink_ = platform::DisplayLink::create([weak](platform::DisplayLink&) {
        if (auto self = std::dynamic_pointer_cast<MapDetailViewController>(weak.lock())) self->refreshMap();
    });
    // The link starts paused; regionWillChangeAnimated lets it run and regionDidChangeAnimated
    // pauses it again, so frames are spent only while the map moves.
    displayLink_->setPaused(true);
    updateCompassHeadingAnimated(false);
}

void MapDetailViewController::viewDidAppear(bool animated) {
    DetailViewController::viewDidAppear(animated);
    refreshMap();
}

void MapDetailViewController::viewWillDisappear(bool animated) {
    DetailViewController::viewWillDisappear(animated);
    if (displayLink_) displayLink_->invalidate();
    // With the link gone the region callbacks still refresh the map, only not on each frame, which
    // is why they test the pointer.
    displayLink_.reset();
}

void MapDetailViewController::viewDidLayoutSubviews() {
    DetailViewController::viewDidLayoutSubviews();
    if (compassImageView_) updateCompassConstraints();
    // Set by addMapView only when it made a new map. A map that was reused keeps its region and
    // skips this first-layout step.
    if (setRegion_) {
        mapDidFinishLayoutForFirstTime();
        setRegion_ = false;
    }
}

void MapDetailViewController::viewWillTransitionToSize(platform::Size size,
                                                        platform::TransitionCoordinator& coordinator) {
    DetailViewController::viewWillTransitionToSize(size, coordinator);
    // Remembered before stopping, because the stop clears the flag and the completion step needs
    // to know whether to start again.
    const bool wasHeading = isUpdatingHeading_;
    // The heading correction depends on the device orientation, so heading mode pauses during the
    // turn and resumes when the new orientation is in place.
    if (wasHeading) stopUpdatingHeadingIfRunningAnimated(false);
    std::weak_ptr<platform::Responder> weak = shared_from_this();
    coordinator.animateAlongsideTransition(
        [weak] {
            if (auto self = std::dynamic_pointer_cast<MapDetailViewController>(weak.lock()))
                self->updateCompassConstraints();
        },
        [weak, wasHeading] {
            auto self = std::dynamic_pointer_cast<MapDetailViewController>(weak.lock());
            if (!self) return;
            if (wasHeading) {
                self->isUpdatingHeading_ = true;
                self->startUpdatingHeadingAnimated(false);
            }
            self->refreshMap();
        });
}

void MapDetailViewController::didReceiveMemoryWarning() {
    DetailViewController::didReceiveMemoryWarning();
    // A view that is on screen is kept. isViewLoaded() is tested first, so view() is not asked for
    // when there is none.
    if (!isViewLoaded() || !view()->window()) {
        // Heading mode ends with the view, its wedge with it: the next view comes back north up,
        // with a heading button that is off.
        if (isUpdatingHeading_) {
            isUpdatingHeading_ = false;
            if (positionManager_) positionManager_->stopUpdatingHeading();
            if (mapView_) mapView_->setHeading(0, false);
        }
        removeHeadingAngleViewAnimated(false);
        // Comes after the heading reset above, which still needs the map and the position manager,
        // and before the view itself is dropped.
        mapDetailUnloadView();
        setView(nullptr);
    }
}

void MapDetailViewController::mapDetailUnloadView() {
    if (positionManager_) positionManager_->setDelegate({});
    positionManager_.reset();
    // Goes through the addresses of the two members, so that reset() empties the members
    // themselves and not copies of the pointers.
    for (auto* pin : {&pinView_, &obstaclePinView_}) {
        if (*pin) (*pin)->removeFromSuperview();
        pin->reset();
    }
    if (mapView_) {
        mapView_->removeFromSuperview();
        mapView_->setDelegate({});
    }
    mapView_.reset();
}

// --- Map and pins ------------------------------------------------------------------------------------------------

void MapDetailViewController::addMapView() {
    // Builds the stack from the bottom up: the map, a clipped overlay holding the renderer and
    // then the pins, and the compass on top in the container. The order matters, since the
    // renderer must lie under the pins and the compass must stay tappable.
    auto container = mapContainerView();
    // Assumes a reused map; the branch that creates one turns the flag on, and the next layout
    // pass then asks for the first region.
    setRegion_ = false;
    if (mapView_) {
        mapView_->setFrame(container->bounds());
        mapView_->removeFromSuperview();
    } else {
        mapView_ = MapView::initWithFrame(container->bounds(), mapType());
        setRegion_ = true;
    }
    mapView_->setShowsUserLocation(userDefaults_.boolForKey(kUserDefaultsShowUserLocationOnMap));
    // Set again for a reused map as well, because cleanMap clears the delegate but keeps the map
    // object.
    mapView_->setDelegate(std::dynamic_pointer_cast<MapViewDelegate>(shared_from_this()));
    mapView_->insertToView(*container);

    auto overlay = PassthroughView::create(container->bounds());
    overlay->setClipsToBounds(true);
    overlay->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    container->insertSubviewAbove(overlay, mapView_->innerMapView());
    mapOverlayContainer_ = overlay;

    mapRendererView_ = MapRendererView::initWithFrame(overlay->bounds(), mapView_);
    mapRendererView_->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    mapRendererView_->setMapManager(mapManager_);
    overlay->addSubview(mapRendererView_);
    // Pins that survived an unloaded view go back above the drawing.
    for (const auto& pin : {pinView_, obstaclePinView_})
        if (pin) overlay->addSubview(pin);

    if (compassImageView_) compassImageView_->removeFromSuperview();
    compassImageView_ = platform::ImageView::create(platform::Image::named("mapCompass"));
    compassImageView_->setUserInteractionEnabled(true);
    // Starts invisible. updateCompassHeadingAnimated takes an alpha of 0 as the sign that it must
    // fade the compass in.
    compassImageView_->setAlpha(0);
    std::weak_ptr<platform::Responder> weak = shared_from_this();
    compassImageView_->addGestureRecognizer(platform::TapGestureRecognizer::create([weak](platform::GestureRecognizer&) {
        if (auto self = std::dynamic_pointer_cast<MapDetailViewController>(weak.lock())) self->didTapOnCompass();
    }));
    container->addSubview(compassImageView_);
    // The image view is new, so its bounds and resizing mask have to be set once more.
    compassPlaced_ = false;
    updateCompassConstraints();
}

// Makes the observer's red pin and places it on screen. The label text is read from the manager's
// observer and not from the coordinate passed in, so the observer must already hold the new place.
void MapDetailViewController::addPinView(platform::LocationCoordinate2D coordinate) {
    pinView_ = MapPinView::initWithLocation(coordinate, mapView_, MapPinView::PinColor::red, arePinsDraggable());
    pinView_->setDelegate(std::dynamic_pointer_cast<MapPinViewListener>(shared_from_this()));
    if (mapOverlayContainer_) mapOverlayContainer_->addSubview(pinView_);
    pinView_->refreshScreenPosition();
    updateLatLonAltLabel();
}

void MapDetailViewController::removePinView() {
    if (!pinView_) return;
    pinView_->setDelegate({});
    pinView_->removeFromSuperview();
    pinView_.reset();
}

void MapDetailViewController::dropObstaclePinWithAddActionToUndoManager(bool, bool) {
    if (!mapManager_) return;
    auto obstacle = mapManager_->getObstacle();
    // Must come before refreshObstacleData: updateObstaclePinLabel returns early for an invisible
    // obstacle, and the pin would get no text.
    obstacle->setIsVisible(true);
    obstaclePinView_ =
        MapPinView::initWithLocation(obstacle->coordinate(), mapView_, MapPinView::PinColor::gray, arePinsDraggable());
    obstaclePinView_->setDelegate(std::dynamic_pointer_cast<MapPinViewListener>(shared_from_this()));
    if (mapOverlayContainer_) mapOverlayContainer_->addSubview(obstaclePinView_);
    obstaclePinView_->refreshScreenPosition();
    if (mapRendererView_) {
        mapRendererView_->setObstaclePinLocation(obstacle->coordinate());
        mapRendererView_->setObstaclePinVisible(true);
    }
    refreshObstacleData();
    if (mapRendererView_) {
        mapRendererView_->setObstaclePinLocation(obstacle->coordinate());
        mapRendererView_->setObstaclePinVisible(true);
    }
    refreshMap();
}

void MapDetailViewController::updateLatLonAltLabel() {
    // Needs both the pin and the manager; with either missing the label is left alone.
    if (!pinView_ || !mapManager_) return;
    auto observer = mapManager_->getObserver();
    pinView_->setTitle(LocationUtils::latLonStringWithCoordinate(observer->coordinate()));
    pinView_->setSubtitle(observer->pinSubtitle());
}

void MapDetailViewController::updateObstaclePinLabel() {
    if (!mapManager_) return;
    auto obstacle = mapManager_->getObstacle();
    if (!obstacle->isVisible()) return;
    if (obstaclePinView_) {
        obstaclePinView_->setTitle(LocationUtils::latLonStringWithCoordinate(obstacle->coordinate()));
        obstaclePinView_->setSubtitle(obstacle->pinSubtitle());
    }
    // Reached even without a pin view, because the manager's geodesic line follows the obstacle
    // and not the view that shows it.
    mapManager_->blackPinDidChangePositionOrVisibility();
}

// Passes bearing and elevation to the renderer first and then renews the pin's text, which in turn
// tells the manager about the change.
void MapDetailViewController::refreshObstacleData() {
    if (mapManager_ && mapRendererView_) {
        auto obstacle = mapManager_->getObstacle();
        mapRendererView_->setObstacleBearing(obstacle->bearing());
        mapRendererView_->setObstacleElevation(obstacle->elevation());
    }
    updateObstaclePinLabel();
}

void MapDetailViewController::refreshMap() {
    // The manager comes first, so that what it computes for the new map position is ready when the
    // renderer draws.
    if (mapManager_ && mapView_) mapManager_->mapDidMove(mapView_.get());
    if (pinView_) pinView_->refreshScreenPosition();
    if (obstaclePinView_) obstaclePinView_->refreshScreenPosition();
    if (mapRendererView_) mapRendererView_->setNeedsDisplay();
    // Only for the Apple provider is the compass updated on each refresh; for the others it
    // follows at the end of a region change.
    if (mapView_ && mapView_->currentMapProvider() == MapProvider::apple) updateCompassHeadingAnimated(true);
}

void MapDetailViewController::updateMapRegion() {
    if (!mapView_) return;
    const platform::CoordinateRegion r = getMapBounds();
    // A centre that is not a number means there is no region to show; the map then stays where it
    // is, and the heading is not applied either.
    if (std::isnan(r.center.latitude) || std::isnan(r.center.longitude)) return;
    mapView_->setRegion(r, false);
    // The heading is applied after the region, matching saveMapState, which stores the region as
    // measured with the map north up.
    const double h = getMapHeading();
    if (h > 0) {
        mapView_->setHeading(h, false);
        updateCompassHeadingAnimated(false);
    }
}

void MapDetailViewController::saveMapState() {
    if (!mapView_) return;
    const double heading = mapView_->heading();
    // Turned north up for the measurement, since the region around a turned map spans more than
    // the same map does facing north. The heading is stored separately and put back below.
    mapView_->setHeading(0, false);
    const platform::CoordinateRegion r = mapView_->region();
    userDefaults_.setDouble(r.center.latitude, kUserDefaultsPlannerMapLat);
    userDefaults_.setDouble(r.center.longitude, kUserDefaultsPlannerMapLng);
    userDefaults_.setDouble(r.span.latitudeDelta, kUserDefaultsPlannerMapLatDelta);
    userDefaults_.setDouble(r.span.longitudeDelta, kUserDefaultsPlannerMapLngDelta);
    userDefaults_.setDouble(heading, kUserDefaultsPlannerMapHeading);
    userDefaults_.synchronize();
    mapView_->setHeading(heading, false);
    refreshMap();
}

// Takes the map off screen but keeps the object, so a later addMapView reuses it, sets its
// delegate again and leaves its region alone.
void MapDetailViewController::cleanMap() {
    if (!mapView_) return;
    mapView_->cleanMap();
    mapView_->setDelegate({});
    mapView_->removeFromSuperview();
}

void MapDetailViewController::zoomToPins() {
    if (!mapView_ || !pinView_) return;
    platform::MapRect rect{};
    bool any = false;
    // Grows the rectangle to take in one more point. The first point sets it with zero size;
    // without the any flag, the initial rectangle at (0, 0) would stretch the result to the corner
    // of the world map.
    auto unite = [&](platform::LocationCoordinate2D c) {
        const platform::MapPoint p = platform::mapPointForCoordinate(c);
        if (!any) {
            rect = {p, {0, 0}};
            any = true;
            return;
        }
        const double x0 = std::min(rect.minX(), p.x), y0 = std::min(rect.minY(), p.y);
        const double x1 = std::max(rect.maxX(), p.x), y1 = std::max(rect.maxY(), p.y);
        rect = {{x0, y0}, {x1 - x0, y1 - y0}};
    };
    unite(pinView_->getLocation());
    if (obstaclePinView_) unite(obstaclePinView_->getLocation());
    // Room round the pins for their heads and bubbles, kept within the safe area; on a small map
    // (a phone on its side) the margins shrink with it so the pins still show whole.
    const platform::Rect b = mapView_->bounds();
    auto container = mapContainerView();
    const platform::EdgeInsets safe = container ? container->safeAreaInsets() : platform::EdgeInsets{};
    // Height left between the safe insets, never below zero even when the insets are larger than
    // the map.
    const double room = std::max(0.0, b.height() - safe.top - safe.bottom);
    // At most a quarter of the width on each side: a map 320 points wide gets 80, one of 400 or
    // more gets 100.
    const double across = std::min(100.0, b.width() / 4);
    // A pin stands above its point: at least its height above, whatever is left below.
    const double up = std::min(100.0, std::max(room / 2, std::min(MapPinView::kPinHeight + 4, room * 0.8)));
    // With 800 points of room, both up and down come to 100. With 120, down starts at 30.
    double down = std::min(100.0, room / 4);
    // Keeps at least 8 points between the margins where it can. In a room of 120 with up at 96,
    // the sum 96 + 30 exceeds 112, so down falls to 16.
    if (up + down > room - 8) down = std::max(0.0, room - up - 8);
    mapView_->setVisibleMapRect(rect, {safe.top + up, safe.left + across, safe.bottom + down, safe.right + across}, false);
}

// Moves the map just far enough that the pin and its callout fit inside the container. It works
// out a new centre as a point in the container, then converts that point back to a coordinate.
void MapDetailViewController::checkPinBoundsForCallout(MapPinView& pin) {
    auto container = mapContainerView();
    if (!mapView_ || !container) return;
    const Rect f = pin.frame();
    const platform::Size size = container->bounds().size;
    // Stays at (0, 0) while no edge is too close; ensure() replaces it with the map's centre the
    // first time a shift is needed, and later edges add to the same point.
    Point t{0, 0};
    auto ensure = [&] {
        if (t.x == 0 && t.y == 0) t = mapView_->convertCoordinateToPointToView(mapView_->centerCoordinate(), container.get());
    };
    if (f.origin.x < 20) {
        ensure();
        // Moving the centre left makes the content move right: a pin whose left edge is at 5
        // shifts the centre by 15 and ends up at 20.
        t.x -= std::trunc(20 - f.origin.x);
    }
    if (f.maxX() > size.width - 20) {
        ensure();
        // In a container 320 wide, a right edge at 310 gives 310 - 320 + 20, so the centre moves
        // 10 points to the right.
        t.x += std::trunc(f.maxX() - size.width + 20);
    }
    if (f.maxY() > size.height - 10) {
        ensure();
        t.y += std::trunc(f.maxY() - size.height + 10);
    }
    // The top edge needs more room than the others, because the callout opens above the pin.
    const double h = std::trunc(MapPinView::getCalloutHeight() + 10);
    if (f.origin.y < h) {
        ensure();
        t.y -= std::trunc(h - f.origin.y);
    }
    if (t.x == 0 && t.y == 0) return;
    mapView_->setCenterCoordinate(mapView_->convertPointToCoordinateFromView(t, container.get()), true);
    // Closed and opened again so that the callout is laid out for the pin's new place.
    pin.hideCallout();
    pin.showCallout();
}

// --- Compass, heading and location ---------------------------------------------------------------------------------

void MapDetailViewController::updateCompassConstraints() {
    if (!compassImageView_) return;
    auto container = compassImageView_->superview();
    if (!container) return;
    const platform::Size m = compassMargins();
    const double top = std::trunc(m.height), right = std::trunc(m.width);
    // Without an image the compass is treated as 40 × 40. In a container 375 wide with a right
    // margin of 10, its centre then lies at 375 - 10 - 20 = 345.
    const platform::Size s = compassImageView_->image() ? compassImageView_->image()->size() : platform::Size{40, 40};
    // Placed by its centre so a turned compass keeps its place.
    compassImageView_->setCenter({container->bounds().size.width - right - s.width / 2, top + s.height / 2});
    // Bounds and resizing mask are set once for each compass view; later calls only move the
    // centre, and the mask keeps it near the top right corner.
    if (!compassPlaced_) {
        compassImageView_->setBounds({0, 0, s.width, s.height});
        compassImageView_->setCenter({container->bounds().size.width - right - s.width / 2, top + s.height / 2});
        compassImageView_->setAutoresizingMask(platform::AutoresizingMask::FlexibleLeftMargin |
                                               platform::AutoresizingMask::FlexibleBottomMargin);
        compassPlaced_ = true;
    }
}

// A compass that is just appearing turns longer the further it has to go: 100 or -100 degrees
// takes 0.4 seconds, while exactly 45 still takes 0.2. One already turned takes 0.2 for any angle,
// and without animation the result is 0.
double MapDetailViewController::compassAnimationDuration(double r, bool animated, bool appearing) {
    if (!animated) return 0;
    if (!appearing) return 0.2;
    const double a = std::fabs(r);
    if (a > 135) return 0.5;
    if (a > 90) return 0.4;
    if (a > 45) return 0.3;
    return 0.2;
}

void MapDetailViewController::updateCompassHeadingAnimated(bool animated) {
    if (!compassImageView_ || !mapView_) return;
    const double r = mapView_->getMapRotation();
    // With the map north up there is nothing to point out, so the compass fades away.
    if (r <= 0) {
        hideCompass();
        return;
    }
    // An untouched transform means the compass has not been turned yet, either because it is new
    // or because hideCompass reset it, and this counts as appearing.
    const double duration =
        compassAnimationDuration(r, animated, compassImageView_->transform().isIdentity());
    lastCompassDuration_ = duration;
    compassImageView_->setHidden(false);
    // The closure holds its own reference, so the view outlives the animation even if addMapView
    // replaces the member meanwhile.
    auto compass = compassImageView_;
    // Read before the changes run. A compass that is already visible keeps its alpha, and only its
    // angle changes.
    const bool show = compass->alpha() == 0;
    auto changes = [compass, r, show] {
        // Turns opposite to the map so that the needle keeps pointing north: a map rotation of 90
        // degrees gives -π/2.
        compass->setTransform(platform::AffineTransform::rotation(r * -M_PI / 180.0));
        if (show) compass->setAlpha(1);
    };
    // A duration of zero applies the changes directly and starts no animation.
    if (duration > 0)
        platform::View::animate(duration, changes);
    else
        changes();
}

void MapDetailViewController::hideCompass() {
    if (!compassImageView_) return;
    auto compass = compassImageView_;
    lastCompassDuration_ = kCompassHideDuration;
    platform::View::animate(kCompassHideDuration, [compass] {
        // Returning to the identity transform also prepares the next appearance, whose duration
        // depends on it.
        compass->setTransform(platform::AffineTransform());
        compass->setAlpha(0);
    });
}

void MapDetailViewController::didTapOnCompass() {
    // In heading mode the tap ends the mode, which also turns the map north. Otherwise the map is
    // simply turned north with an animation.
    if (isUpdatingHeading_) {
        stopUpdatingHeadingIfRunningAnimated(true);
    } else if (mapView_) {
        mapView_->setHeading(0, true);
        if (mapView_->currentMapProvider() == MapProvider::apple) hideCompass();
    }
    // The map is still turning when the tap returns, so the drawing is renewed twice more to catch
    // up with it.
    for (double d : {0.2, 0.4})
        performAfter(d, [](MapDetailViewController& s) {
            if (s.mapRendererView_) s.mapRendererView_->setNeedsDisplay();
        });
}

void MapDetailViewController::startUpdatingHeadingAnimated(bool) {
    isUpdatingHeading_ = true;
    // Zooms in to the minimum for heading mode but never out: a map that is already closer keeps
    // its zoom.
    if (mapView_) mapView_->setZoomLevel(std::max(mapView_->zoomLevel(), kMinimumHeadingZoom), false);
    addHeadingAngleViewAnimated(true);
    if (positionManager_) positionManager_->startUpdatingHeading();
}

void MapDetailViewController::stopUpdatingHeadingIfRunningAnimated(bool animated) {
    // Does nothing unless heading updates are really running, so callers may use it freely. In
    // that case isUpdatingHeading_ keeps its value too.
    if (!platform::LocationManager::headingAvailable() || !positionManager_ || !positionManager_->isUpdatingHeading())
        return;
    // Cleared before the map is turned, because regionWillChangeAnimated ignores movements while
    // the flag is set.
    isUpdatingHeading_ = false;
    positionManager_->stopUpdatingHeading();
    if (mapView_) mapView_->setHeading(0, false);
    updateCompassHeadingAnimated(true);
    removeHeadingAngleViewAnimated(animated);
    refreshMap();
    // Refreshes twice more, so the pins and the drawing match the map after the turn has settled.
    for (double d : {0.2, 0.5}) performAfter(d, [](MapDetailViewController& s) { s.refreshMap(); });
}

void MapDetailViewController::addHeadingAngleViewAnimated(bool) {
    // Calling this again while the wedge is shown creates no second one and merely repositions it.
    if (!headingAngleView_) {
        auto container = mapContainerView();
        if (!container) return;  // no view to show it in (one let go on a memory warning)
        headingAngleView_ = platform::ImageView::create(platform::Image::named("mapHeading"));
        if (headingAngleView_->image()) {
            const platform::Size s = headingAngleView_->image()->size();
            headingAngleView_->setBounds({0, 0, s.width, s.height});
        }
        // Touches pass through the wedge to the map below it.
        headingAngleView_->setUserInteractionEnabled(false);
        container->addSubview(headingAngleView_);
    }
    repositionAngleView();
}

void MapDetailViewController::repositionAngleView() {
    if (!headingAngleView_ || !mapView_) return;
    auto container = mapContainerView();
    const Point p = mapView_->convertCoordinateToPointToView(mapView_->centerCoordinate(), container.get());
    const double h = headingAngleView_->bounds().size.height;
    // Puts the lower edge of the image 12 points below the map's centre. For a height of 100 the
    // image centre lies 38 points above that centre, and the lower edge is at 38 - 50 = -12, so 12
    // below.
    headingAngleView_->setCenter({p.x, p.y - (h * 0.5 - 12)});
}

void MapDetailViewController::removeHeadingAngleViewAnimated(bool) {
    if (headingAngleView_) headingAngleView_->removeFromSuperview();
    headingAngleView_.reset();
}

void MapDetailViewController::removeHeadingAngleViewIfStillAnimating() {
    // The wedge itself is the test here, not the heading flag, so a drag that goes on after
    // heading mode has ended does not turn the map again.
    if (!headingAngleView_) return;
    if (mapView_) mapView_->setHeading(0, false);
    removeHeadingAngleViewAnimated(false);
}

void MapDetailViewController::stopUpdatingLocationIfRunning() {
    if (positionManager_ && positionManager_->isUpdatingLocation()) positionManager_->stopUpdatingLocation();
}

void MapDetailViewController::toggleShowCurrentLocation() {
    if (!mapView_) return;
    const bool on = !mapView_->showsUserLocation();
    mapView_->setShowsUserLocation(on);
    // Stored at once, because addMapView reads this setting when it next prepares a map.
    userDefaults_.setBool(on, kUserDefaultsShowUserLocationOnMap);
    userDefaults_.synchronize();
}

// --- Gestures ------------------------------------------------------------------------------------------------------

void MapDetailViewController::configureGesturesInMap(MapView& map) {
    std::weak_ptr<platform::Responder> weak = shared_from_this();
    // The recognizers live in the map, which this controller owns, so their handlers look the
    // controller up through a weak pointer and do nothing once it is gone.
    auto self = [weak] { return std::dynamic_pointer_cast<MapDetailViewController>(weak.lock()); };
    map.addGestureRecognizer(platform::TapGestureRecognizer::create([self](platform::GestureRecognizer&) {
        if (auto s = self()) s->didTapOnMap();
    }));
    auto pan = platform::PanGestureRecognizer::create([self](platform::GestureRecognizer& g) {
        if (auto s = self()) s->didPanOnMap(g);
    });
    pan->setDelegate(std::dynamic_pointer_cast<platform::GestureRecognizerDelegate>(shared_from_this()));
    map.addGestureRecognizer(pan);
    auto press = platform::LongPressGestureRecognizer::create([self](platform::GestureRecognizer& g) {
        if (auto s = self()) s->mapViewDidLongPress(g);
    });
    press->setMinimumPressDuration(kLongPressDuration);
    map.addGestureRecognizer(press);
}

void MapDetailViewController::didTapOnMap() {
    if (pinView_) pinView_->deselect();
    if (obstaclePinView_) obstaclePinView_->deselect();
}

void MapDetailViewController::didPanOnMap(platform::GestureRecognizer& recognizer) {
    // The start of a drag ends heading mode. The later states of the same drag clear away a wedge
    // that is still showing.
    if (recognizer.state() == platform::GestureState::Began)
        mapViewBeginTouch();
    else
        removeHeadingAngleViewIfStillAnimating();
}

void MapDetailViewController::mapViewBeginTouch() {
    // Cleared here as well, because the call below returns early when the sensor is not running
    // and would leave the flag set.
    isUpdatingHeading_ = false;
    stopUpdatingHeadingIfRunningAnimated(true);
}

// --- Popovers ------------------------------------------------------------------------------------------------------

void MapDetailViewController::configPopoverPresentationController(platform::ViewController& controller,
                                                                  Rect sourceRect,
                                                                  const std::shared_ptr<platform::View>& sourceView,
                                                                  platform::PopoverArrowDirection directions) {
    // Remembered so that popoverRepositionRect can work out the rectangle again after the layout
    // has changed.
    popoverControllerSourceView_ = sourceView;
    controller.setModalPresentationStyle(platform::ModalPresentationStyle::Popover);
    auto* p = controller.popoverPresentationController();
    p->setSourceRect(sourceRect);
    // The source rectangle is taken in the coordinates of the controller's own view, so callers
    // must convert it from sourceView first.
    p->setSourceView(view());
    p->setBackgroundColor(uiColor(ColorConstants::panelColor()));
    p->setBackgroundViewFactory([] { return SVPopoverBackgroundView::create(); });
    p->setPermittedArrowDirections(directions);
    p->setDelegate(std::dynamic_pointer_cast<platform::PopoverPresentationControllerDelegate>(shared_from_this()));
}

void MapDetailViewController::popoverPresentationControllerDidDismissPopover(platform::PopoverPresentationController& p) {
    p.setDelegate({});
}

std::optional<Rect> MapDetailViewController::popoverRepositionRect() {
    auto source = popoverControllerSourceView_.lock();
    // Gives no rectangle when the source view has gone or this controller has no view; otherwise
    // the source's bounds are converted to the main view.
    if (!source || !view()) return std::nullopt;
    return source->convertRect(source->bounds(), view().get());
}

// --- MapViewDelegate -------------------------------------------------------------------------------------------------

void MapDetailViewController::regionWillChangeAnimated(MapView&, bool) {
    // In heading mode the compass sensor moves the map again and again. Those movements are
    // skipped here, and the refresh at the end of each change is enough.
    if (isUpdatingHeading_) return;
    refreshMap();
    // From here on the link calls refreshMap on each frame until the movement ends, which keeps
    // the pins attached to the moving map.
    if (displayLink_) displayLink_->setPaused(false);
}

void MapDetailViewController::regionDidChangeAnimated(MapView&, bool) {
    refreshMap();
    if (displayLink_ && !displayLink_->isPaused()) displayLink_->setPaused(true);
    updateCompassHeadingAnimated(true);
}

void MapDetailViewController::mapViewDidFailLoadingMap(MapView&, const platform::Error& error) {
    // The log describes the latest failure alone. It is emptied before the offline check, so a
    // failure that is let pass leaves it empty.
    failureLog_.clear();
    if (mapRendererView_) mapRendererView_->setNeedsDisplay();
    // Offline, tiles that cannot be had are no failure: the shipped base map shows in their place,
    // and they load once the network is back. A refused tile source, or downloads failing while
    // online, are.
    if (error.domain == platform::kMapEngineErrorDomain && !OSMTileOverlayView::isNetworkAvailable()) return;
    failureLog_.push_back("mapViewDidFailLoadingMap:");
    failureLog_.push_back("  " + error.localizedDescription);
    for (const auto& line : failureLog_) std::cerr << line << '\n';
}

void MapDetailViewController::mapViewDidChangeProvider() {
    // The new provider needs the gestures attached again.
    if (mapView_) configureGesturesInMap(*mapView_);
    refreshMap();
    // Repeats the refresh shortly afterwards, when the new map has had time to take up its
    // position and heading.
    performAfter(0.2, [](MapDetailViewController& s) {
        s.updateCompassHeadingAnimated(false);
        s.refreshMap();
    });
}

// --- MapPinViewListener -----------------------------------------------------------------------------------------------

void MapDetailViewController::didStartDraggingPin(MapPinView& pin) {
    // At most one pin stays selected, so dragging one closes the other's callout. The dragged pin
    // then goes to the front so that it is not covered.
    if (&pin == pinView_.get()) {
        if (obstaclePinView_) obstaclePinView_->deselect();
    } else if (&pin == obstaclePinView_.get()) {
        if (pinView_) pinView_->deselect();
    }
    if (auto* parent = pin.superview()) parent->bringSubviewToFront(&pin);
}

void MapDetailViewController::didTapOnPin(MapPinView& pin) {
    if (&pin == obstaclePinView_.get()) {
        if (pinView_) pinView_->deselect();
    } else if (obstaclePinView_) {
        obstaclePinView_->deselect();
    }
    if (auto* parent = pin.superview()) parent->bringSubviewToFront(&pin);
    // Done last, since it may move the map and reopen the callout of the tapped pin.
    checkPinBoundsForCallout(pin);
}

// --- PositionManagerDelegate ------------------------------------------------------------------------------------------

void MapDetailViewController::positionManagerDidUpdateToLocationGoodAccuracy(PositionManager& manager,
                                                                              const platform::Location& location,
                                                                              bool goodAccuracy) {
    if (mapView_) mapView_->setCenterCoordinate(location.coordinate, true);
    // One good fix is enough to centre the map, and updates then stop to save power. In heading
    // mode they go on, so the map keeps following the device.
    if (goodAccuracy && !isUpdatingHeading_) manager.stopUpdatingLocation();
}

void MapDetailViewController::positionManagerDidUpdateHeading(PositionManager&, const platform::Heading& heading) {
    if (!mapView_) return;
    double h = heading.trueHeading;
    // The sensor's heading is corrected by a quarter turn when the device is not upright: a
    // reading of 10 becomes 100.
    if (!DevicePlatform::isPortrait()) h += 90;
    mapView_->setHeading(h, true);
}

void MapDetailViewController::showLocationDeniedAlert() {
    MessageView::showMessageWithTitle(commonText("location_denied_error_title"),
                                      commonText("location_denied_error_message_ios"), navigationController());
}

void MapDetailViewController::positionManagerDidDeniedLocatingPosition(PositionManager& manager) {
    // Updates are stopped before the message appears, so that no further result arrives for a
    // request that has been refused.
    manager.stopUpdatingLocation();
    showLocationDeniedAlert();
}

void MapDetailViewController::positionManagerDidTimeoutUpdatingLocation(PositionManager& manager) {
    // A timeout ends the search altogether; it does not start again by itself.
    manager.stopUpdatingLocation();
    MessageView::showMessageWithTitle("", commonText("location_timeout"), navigationController());
}

}  // namespace skyvela
