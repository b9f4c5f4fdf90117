#pragma once
// The map tab of the points-of-interest screen: every predefined point (read straight from the
// static store file, read-only) and every user point on one clustered map. A tap on a point's
// marker opens its sheet, the add button of the navigation bar a sheet for a new point; the map's
// region is kept between visits under the "pois_" keys. Main thread only.
#include <any>
#include <memory>
#include <optional>
#include <string>

#include "map/screens/MapWithPlanViewController.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "poi/KTPinsManager.h"
#include "ui/SheetViewController.h"

namespace skyvela {

class CustomPoi;

inline constexpr const char* kUserDefaultsPoisMapLat = "pois_mapLat";
inline constexpr const char* kUserDefaultsPoisMapLng = "pois_mapLng";
inline constexpr const char* kUserDefaultsPoisMapLatDelta = "pois_mapLatDelta";
inline constexpr const char* kUserDefaultsPoisMapLngDelta = "pois_mapLngDelta";
inline constexpr const char* kUserDefaultsPoisMapHeading = "pois_mapHeading";
inline constexpr const char* kUserDefaultsPoisMapPOILat = "pois_mapPOILat";
inline constexpr const char* kUserDefaultsPoisMapPOILng = "pois_mapPOILng";

class POIsMapViewController : public MapWithPlanViewController,
                              public KTPinsManagerDelegate,
                              public SheetViewControllerDelegate {
public:
    static constexpr const char* kClassName = "POIsMapViewController";
    // The centre when the stored one is not a number: the Alps.
    static constexpr platform::LocationCoordinate2D kDefaultCenter{46.3, 9.6};
    static constexpr double kLoadDelay = 0.1;
    static std::shared_ptr<POIsMapViewController> create() { return platform::makeShared<POIsMapViewController>(); }
    ~POIsMapViewController() override;

    const std::shared_ptr<KTPinsManager>& pinsManager() const { return pinsManager_; }
    platform::ActivityIndicatorView* spinner() const { return spinner_.get(); }
    bool shouldReloadPointsWhenAppears() const { return shouldReloadPointsWhenAppears_; }
    void setShouldReloadPointsWhenAppears(bool s) { shouldReloadPointsWhenAppears_ = s; }
    // The static store file read for the predefined points (the shipped one unless given).
    void setStaticStorePath(std::string path) { staticStorePath_ = std::move(path); }

    void startCenteringAnnotationWithId(const PoiIdentifier& identifier);
    void setCenterCoordinate(platform::LocationCoordinate2D c, double zoomLevel, bool animated);
    // Shows, animated, a region whose north-south and east-west extents are each `radius` metres.
    void setRegion(platform::LocationCoordinate2D center, double radius);
    static platform::CoordinateRegion regionForCircle(platform::LocationCoordinate2D center, double radius);

    void loadData();
    void saveDefaults();
    void addNewPoint();
    void updatePoi(const std::shared_ptr<CustomPoi>& poi);
    void selectSearchedAnnotation();
    void poisMapUnloadView();
    // Opens the sheet of a point: its identifier, a marker's tag or a marker's record.
    void openPoint(const std::any& tag);

    std::shared_ptr<platform::View> mapContainerView() override { return view(); }
    bool arePinsDraggable() override { return false; }
    platform::CoordinateRegion getMapBounds() override;
    double getMapHeading() override;

    void didTapOnMarker(const std::any& tag) override { openPoint(tag); }
    void mapViewDidFinishLoadingMap(MapView& mapView) override;
    void mapViewDidFailLoadingMap(MapView& mapView, const platform::Error& error) override;
    bool sheetViewControllerSaveChanges(SheetViewController& sheet) override;
    void sheetViewDidCloseWithDone(bool) override {}

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void didReceiveMemoryWarning() override;

protected:
    POIsMapViewController() = default;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    void placeSpinner();
    void pushSheet(const std::shared_ptr<SheetViewController>& sheet);

    std::shared_ptr<KTPinsManager> pinsManager_;
    std::shared_ptr<platform::ActivityIndicatorView> spinner_;
    bool shouldReloadPointsWhenAppears_ = false;
    bool centeringSearchedAnnotation_ = false;
    PoiIdentifier searchedAnnotationIdentifier_;
    std::string staticStorePath_;
};

}  // namespace skyvela
