#pragma once
// The base of every map screen. It owns the one MapView inside a container that the subclass
// supplies, lays a transparent overlay over it with the planner drawing (MapRendererView) and the
// observer and black pins, and shows a compass while the map is rotated. It keeps the pins and
// the drawing in step with every camera move (a display link runs only while the camera moves),
// follows the device compass in heading mode, centres the map on the device's location, installs
// the map gestures, styles the screen's popovers and saves the north-up region under the
// planner's keys. The subclass creates the map manager (the pins' model). Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "core/geo/PositionManager.h"
#include "map/MapView.h"
#include "map/MapViewDelegate.h"
#include "map/pins/MapPinView.h"
#include "map/planner/MapRendererView.h"
#include "map/render/MapManager.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PopoverPresentationController.h"
#include "ui/DetailViewController.h"

namespace platform {
class DisplayLink;
class UserDefaults;
}  // namespace platform

namespace skyvela {

inline constexpr const char* kUserDefaultsPlannerMapLat = "planner_mapLat";
inline constexpr const char* kUserDefaultsPlannerMapLng = "planner_mapLng";
inline constexpr const char* kUserDefaultsPlannerMapLatDelta = "planner_mapLatDelta";
inline constexpr const char* kUserDefaultsPlannerMapLngDelta = "planner_mapLngDelta";
inline constexpr const char* kUserDefaultsPlannerMapHeading = "planner_mapHeading";
inline constexpr const char* kUserDefaultsShowUserLocationOnMap = "global_show_user_location_on_map";

class MapDetailViewController : public DetailViewController,
                                public MapViewDelegate,
                                public PositionManagerDelegate,
                                public MapPinViewListener,
                                public platform::GestureRecognizerDelegate,
                                public platform::PopoverPresentationControllerDelegate {
public:
    static constexpr double kLongPressDuration = 1.2000000476837158;
    static constexpr double kMinimumHeadingZoom = 8;
    ~MapDetailViewController() override;

    // --- Supplied by every subclass (the base throws "You must override %@ in a subclass") -----
    virtual std::shared_ptr<platform::View> mapContainerView();
    virtual bool arePinsDraggable();
    // The region shown when a new map is first laid out; a NaN centre leaves the map as it is.
    virtual platform::CoordinateRegion getMapBounds();

    // --- May be overridden ----------------------------------------------------------------------
    virtual double getMapHeading() { return 0; }
    virtual void mapDidFinishLayoutForFirstTime() { updateMapRegion(); }
    virtual void didChangeMapType() {}
    virtual void mapViewDidLongPress(platform::GestureRecognizer&) {}
    void didDropPin(MapPinView&, platform::LocationCoordinate2D) override {}
    // Distance of the compass from the container's top and right edges.
    virtual platform::Size compassMargins() { return {14, 14}; }
    // The integer under "global_mapType"; 9 when the key holds no value.
    virtual MapType mapType();

    // --- Map and pins ---------------------------------------------------------------------------
    virtual void addMapView();
    virtual void addPinView(platform::LocationCoordinate2D coordinate);
    void removePinView();
    void dropObstaclePin() { dropObstaclePinWithAddActionToUndoManager(true, true); }
    virtual void dropObstaclePinWithAddActionToUndoManager(bool addToUndo, bool insideVisibleArea);
    virtual void updateLatLonAltLabel();
    void updateObstaclePinLabel();
    virtual void refreshObstacleData();
    virtual void refreshMap();
    virtual void updateMapRegion();
    virtual void saveMapState();
    void cleanMap();
    void zoomToPins();
    void checkPinBoundsForCallout(MapPinView& pin);

    const std::shared_ptr<MapView>& mapView() const { return mapView_; }
    void setMapView(std::shared_ptr<MapView> m) { mapView_ = std::move(m); }
    const std::shared_ptr<MapManager>& mapManager() const { return mapManager_; }
    void setMapManager(std::shared_ptr<MapManager> m);
    const std::shared_ptr<MapRendererView>& mapRendererView() const { return mapRendererView_; }
    const std::shared_ptr<platform::View>& mapOverlayContainer() const { return mapOverlayContainer_; }
    const std::shared_ptr<MapPinView>& pinView() const { return pinView_; }
    const std::shared_ptr<MapPinView>& obstaclePinView() const { return obstaclePinView_; }
    const std::shared_ptr<platform::ImageView>& compassImageView() const { return compassImageView_; }
    const std::shared_ptr<platform::ImageView>& headingAngleView() const { return headingAngleView_; }
    const std::shared_ptr<PositionManager>& positionManager() const { return positionManager_; }
    const std::shared_ptr<platform::DisplayLink>& refreshMapViewsDisplayLink() const { return displayLink_; }
    bool isUpdatingHeading() const { return isUpdatingHeading_; }
    void setIsUpdatingHeading(bool on) { isUpdatingHeading_ = on; }

    // --- Compass, heading and location ------------------------------------------------------------
    void updateCompassConstraints();
    void updateCompassHeadingAnimated(bool animated);
    void hideCompass();
    void didTapOnCompass();
    // How long the compass turns to a map rotation r: none unanimated; 0.5/0.4/0.3/0.2 s by |r|
    // while it still points north (appearing), 0.2 s once it is turned.
    static double compassAnimationDuration(double rotation, bool animated, bool compassAppearing);
    // The duration of the last compass update (for the screens' tests and the demo).
    double lastCompassAnimationDuration() const { return lastCompassDuration_; }
    virtual void startUpdatingHeadingAnimated(bool animated);
    virtual void stopUpdatingHeadingIfRunningAnimated(bool animated);
    void addHeadingAngleViewAnimated(bool animated);
    void repositionAngleView();
    void removeHeadingAngleViewAnimated(bool animated);
    void removeHeadingAngleViewIfStillAnimating();
    void stopUpdatingLocationIfRunning();
    virtual void toggleShowCurrentLocation();

    // --- Gestures ---------------------------------------------------------------------------------
    void configureGesturesInMap(MapView& map);
    virtual void didTapOnMap();
    void didPanOnMap(platform::GestureRecognizer& recognizer);
    void mapViewBeginTouch();
    bool gestureRecognizerShouldRecognizeSimultaneously(platform::GestureRecognizer&,
                                                        platform::GestureRecognizer&) override {
        return true;
    }

    // --- Popovers -----------------------------------------------------------------------------------
    void configPopoverPresentationController(platform::ViewController& controller, platform::Rect sourceRect,
                                             const std::shared_ptr<platform::View>& sourceView,
                                             platform::PopoverArrowDirection directions);
    bool popoverPresentationControllerShouldDismissPopover(platform::PopoverPresentationController&) override {
        return true;
    }
    void popoverPresentationControllerDidDismissPopover(platform::PopoverPresentationController& p) override;
    // The rect a popover follows: the stored source view's bounds in this screen's view.
    std::optional<platform::Rect> popoverRepositionRect();

    // --- MapViewDelegate ------------------------------------------------------------------------------
    void regionWillChangeAnimated(MapView& mapView, bool animated) override;
    void regionDidChangeAnimated(MapView& mapView, bool animated) override;
    void mapViewDidFailLoadingMap(MapView& mapView, const platform::Error& error) override;
    void mapViewDidChangeProvider() override;

    // --- MapPinViewListener -----------------------------------------------------------------------------
    void didStartDraggingPin(MapPinView& pin) override;
    void didTapOnPin(MapPinView& pin) override;

    // --- PositionManagerDelegate ----------------------------------------------------------------------
    void positionManagerDidUpdateToLocationGoodAccuracy(PositionManager& manager, const platform::Location& location,
                                                       bool goodAccuracy) override;
    void positionManagerDidUpdateHeading(PositionManager& manager, const platform::Heading& heading) override;
    void positionManagerDidDeniedLocatingPosition(PositionManager& manager) override;
    void positionManagerDidTimeoutUpdatingLocation(PositionManager& manager) override;

    // --- Life cycle -----------------------------------------------------------------------------------------
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void viewWillTransitionToSize(platform::Size size, platform::TransitionCoordinator& coordinator) override;
    void didReceiveMemoryWarning() override;
    virtual void mapDetailUnloadView();
    // The diagnostic lines of the last map-loading failure.
    const std::vector<std::string>& mapFailureLog() const { return failureLog_; }

protected:
    MapDetailViewController();
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
    // The shown refused-permission alert, shared with the plan screens.
    void showLocationDeniedAlert();
    // Delayed work of this screen, cancelled when it goes away.
    void performAfter(double delay, std::function<void(MapDetailViewController&)> work);

    platform::UserDefaults& userDefaults_;
    std::shared_ptr<PositionManager> positionManager_;
    std::shared_ptr<MapView> mapView_;
    std::shared_ptr<platform::View> mapOverlayContainer_;
    std::shared_ptr<MapRendererView> mapRendererView_;
    std::shared_ptr<platform::ImageView> compassImageView_;
    bool isUpdatingHeading_ = false;
    std::shared_ptr<MapManager> mapManager_;
    std::shared_ptr<MapPinView> pinView_;
    std::shared_ptr<MapPinView> obstaclePinView_;
    std::weak_ptr<platform::View> popoverControllerSourceView_;
    std::shared_ptr<platform::DisplayLink> displayLink_;
    std::shared_ptr<platform::ImageView> headingAngleView_;
    bool compassPlaced_ = false;
    bool setRegion_ = false;
    double lastCompassDuration_ = 0;
    std::vector<std::string> failureLog_;
};

}  // namespace skyvela
