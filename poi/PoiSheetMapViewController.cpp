#include "poi/PoiSheetMapViewController.h"

#include <cmath>

#include "core/geo/LocationUtils.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/Bundle.h"
#include "poi/POIsMapViewController.h"
#include "shell/CustomPoi.h"
#include "shell/PoiCategory.h"

namespace skyvela {

using platform::LocationCoordinate2D;

void PoiSheetMapViewController::loadView() {
    if (!mapManager_) setMapManager(MapManager::create());
    SheetMapViewController::loadView();
}

void PoiSheetMapViewController::viewDidLoad() {
    SheetMapViewController::viewDidLoad();
    if (mapRendererView_) mapRendererView_->setHideLines(true);
    const bool editing = isEditing_;
    isEditing_ = !editing;  // so the switch below always builds the pin or the marker
    setIsEditing(editing);
}

platform::CoordinateRegion PoiSheetMapViewController::getMapBounds() {
    auto& d = userDefaults_;
    return {{d.doubleForKey(kUserDefaultsPoisMapLat), d.doubleForKey(kUserDefaultsPoisMapLng)},
            {d.doubleForKey(kUserDefaultsPoisMapLatDelta), d.doubleForKey(kUserDefaultsPoisMapLngDelta)}};
}

void PoiSheetMapViewController::saveMapState() {
    if (!mapView_) return;
    auto& d = userDefaults_;
    const auto r = mapView_->region();
    d.setDouble(r.center.latitude, kUserDefaultsPoisMapLat);
    d.setDouble(r.center.longitude, kUserDefaultsPoisMapLng);
    d.setDouble(r.span.latitudeDelta, kUserDefaultsPoisMapLatDelta);
    d.setDouble(r.span.longitudeDelta, kUserDefaultsPoisMapLngDelta);
    d.synchronize();
}

LocationCoordinate2D PoiSheetMapViewController::pinCoordinate() const {
    const LocationCoordinate2D c{poi_ ? poi_->latitude() : -180, poi_ ? poi_->longitude() : -180};
    if (platform::locationCoordinate2DIsValid(c)) return c;
    return {userDefaults_.doubleForKey(kUserDefaultsPoisMapLat), userDefaults_.doubleForKey(kUserDefaultsPoisMapLng)};
}

std::string PoiSheetMapViewController::pinTitle() {
    const std::string name = poi_ ? poi_->name().value_or("") : std::string();
    return name.empty() ? platform::localizedString("poi", "Common") : name;
}

std::string PoiSheetMapViewController::pinSubtitle() { return LocationUtils::latLonStringWithCoordinate(pinCoordinate()); }

std::shared_ptr<platform::Image> PoiSheetMapViewController::pinImage() const {
    auto category = poi_ ? poi_->category() : nullptr;
    return category ? platform::Image::named("poi_" + category->name()) : nullptr;
}

void PoiSheetMapViewController::setIsEditing(bool editing) {
    if (editing == isEditing_ && (editing ? pinView_ != nullptr : marker_ != nullptr)) return;
    isEditing_ = editing;
    if (!mapView_) return;
    if (editing) {
        if (!pinView_) addPinView(pinCoordinate());
        if (marker_) {
            mapView_->removeMarkers({marker_});
            marker_.reset();
        }
        return;
    }
    if (!marker_) {
        marker_ = mapView_->createMarkerWithCoordinate(pinCoordinate(), pinTitle(), pinSubtitle());
        marker_->userData = std::string("poiSheetMarker");
        marker_->icon = pinImage();
        mapView_->addMarkers({marker_});
        removePinView();
    }
}

void PoiSheetMapViewController::doSave() {
    if (pinView_ && poi_)
        if (auto custom = poi_->customPoi()) {
            const auto at = pinView_->getLocation();
            custom->setLatitude(at.latitude);
            custom->setLongitude(at.longitude);
        }
    setIsEditing(false);
}

void PoiSheetMapViewController::updateLatLonAltLabel() {
    if (!pinView_) return;
    pinView_->setTitle(pinTitle());
    pinView_->setSubtitle(LocationUtils::latLonStringWithCoordinate(pinView_->getLocation()));
}

void PoiSheetMapViewController::didDropPin(MapPinView& pin, LocationCoordinate2D position) {
    pin.setSubtitle(LocationUtils::latLonStringWithCoordinate(position));
}

std::optional<std::shared_ptr<MapMarkerInfo>> PoiSheetMapViewController::mapMarkerInfo(const std::any& data) {
    const auto* tag = std::any_cast<std::string>(&data);
    if (!tag || *tag != "poiSheetMarker") return SheetMapViewController::mapMarkerInfo(data);
    auto info = MapMarkerInfo::create("Pin", pinTitle(), pinSubtitle(), pinImage(), {});
    info->addCalloutButton = false;
    return info;
}

}  // namespace skyvela
