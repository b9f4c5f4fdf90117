/*
 * Holds the observer and the black pin and, while geodesic drawing is on, the line between them
 * with its sampled points. MapWithSecondaryPinManager adds two side lines at the current azimuth
 * plus and minus a tolerance. Pin changes build new lines and sample them, whereas a change of
 * zoom band or tilt comes back through recalculateGeodesicLines and only resamples. The sampler
 * and the point lists exist only between initGeodesics and deallocGeodesics.
 */
#include "map/render/MapManager.h"

#include "core/geo/SkyvelaUserDefaults.h"
#include "map/MapView.h"

namespace skyvela {

std::shared_ptr<MapManager> MapManager::create() { return make<MapManager>(); }

void MapManager::setUp() {
    auto& d = skyvelaUserDefaults();
    if (auto data = d.dataForKey(kUserDefaultsPlannerObserver))
        observer_ = SVObserver::unarchive(*data);
    // Covers both no stored data and data that could not be read, so observer_ is never null after
    // this.
    if (!observer_) observer_ = std::make_shared<SVObserver>();
    obstacle_ = std::make_shared<Obstacle>();
    drawGeodesicLines_ = d.boolForKey(kUserDefaultsUseGeodesicLines);
    if (drawGeodesicLines_) initGeodesics();
}

// Copies into the object already held, so pointers to it stay valid. Nothing here rebuilds the
// geodesic lines; that takes a call to blackPinDidChangePositionOrVisibility.
void MapManager::setObserver(const SVObserver& o) {
    observer_->setCoordinate(o.coordinate());
    observer_->setAltitude(o.altitude());
    observer_->setAltitudeOffset(o.altitudeOffset());
    observer_->setAltitudeAccuracy(o.altitudeAccuracy());
    observer_->setAltitudeAtHorizon(o.altitudeAtHorizon());
    observer_->setHorizonPosition(o.horizonPosition());
    observer_->setAltitudeOffset(o.altitudeOffset());
    observer_->setAdjustForHeightAboveHorizon(o.adjustForHeightAboveHorizon());
}

void MapManager::setObstacle(const Obstacle& o) {
    obstacle_->setAltitude(o.altitude());
    obstacle_->setAltitudeOffset(o.altitudeOffset());
    obstacle_->setAltitudeAccuracy(o.altitudeAccuracy());
    obstacle_->setCoordinate(o.coordinate());
    obstacle_->setJustDropped(o.justDropped());
    obstacle_->setIsVisible(o.isVisible());
}

void MapManager::blackPinDidChangePositionOrVisibility() {
    if (!drawGeodesicLines_ || !obstacle_->isVisible() || !platform::locationCoordinate2DIsValid(obstacle_->coordinate()))
        return;
    blackPinLine_ = geodesicCurveMapManager_->geodesicLineFrom(observer_->coordinate(), obstacle_->coordinate());
    recalculatePositionsForGeodesicBlackPinLine();
}

void MapManager::recalculatePositionsForGeodesicBlackPinLine() {
    if (!blackPinLinePositions_ || !geodesicCurveMapManager_) return;
    if (obstacle_->isVisible()) {
        // The list starts at the observer and ends at the pin. The band affects only its spacing,
        // not its length.
        geodesicCurveMapManager_->calculatePositionsForLine(blackPinLine_ ? &*blackPinLine_ : nullptr,
                                                           *blackPinLinePositions_);
    } else {
        blackPinLinePositions_->clear();
    }
}

void MapManager::recalculateGeodesicLines() { recalculatePositionsForGeodesicBlackPinLine(); }

void MapManager::mapDidMove(const MapView* mapView) {
    if (mapView && drawGeodesicLines_ && geodesicCurveMapManager_) geodesicCurveMapManager_->mapDidMove(*mapView);
}

void MapManager::initGeodesics() {
    geodesicCurveMapManager_ = std::make_unique<GeodesicCurveMapManager>();
    // weak_from_this is empty until a shared_ptr owns this object, so this cannot run from a
    // constructor. The weak pointer also avoids an ownership cycle with the sampler.
    geodesicCurveMapManager_->setDelegate(weak_from_this());
    blackPinLinePositions_.emplace();
}

void MapManager::deallocGeodesics() {
    if (geodesicCurveMapManager_) geodesicCurveMapManager_->setDelegate({});
    geodesicCurveMapManager_.reset();
    blackPinLinePositions_.reset();
}

void MapManager::recreateGeodesicModels() { blackPinDidChangePositionOrVisibility(); }

void MapManager::setDrawGeodesicLines(bool on) {
    // Set before the models are rebuilt, since blackPinDidChangePositionOrVisibility returns at
    // once while it is false. The new sampler starts from its default band until the next
    // mapDidMove.
    drawGeodesicLines_ = on;
    if (!on) {
        deallocGeodesics();
    } else {
        initGeodesics();
        recreateGeodesicModels();
    }
}

void MapWithSecondaryPinManager::setAzimuthTolerance(double t) {
    // Kept even while geodesics are off, so the side lines can be built from it once they are
    // turned on.
    azimuthTolerance_ = t;
    if (!drawGeodesicLines_ || !geodesicCurveMapManager_) return;
    if (t != 0) {
        // Azimuth 90 with a tolerance of 5 gives sides at 85 and 95. Near north a side can be
        // negative, such as -3 for 2 and 5, which GeographicLib accepts.
        firstSide_ = geodesicCurveMapManager_->geodesicLineFrom(observer_->coordinate(), currentAzimuth_ - t);
        secondSide_ = geodesicCurveMapManager_->geodesicLineFrom(observer_->coordinate(), currentAzimuth_ + t);
    } else {
        firstSide_.reset();
        secondSide_.reset();
    }
    recalculateGeodesicLines();
}

void MapWithSecondaryPinManager::setCurrentAzimuth(double a) {
    currentAzimuth_ = a;
    blackPinDidChangePositionOrVisibility();
}

void MapWithSecondaryPinManager::blackPinDidChangePositionOrVisibility() {
    MapManager::blackPinDidChangePositionOrVisibility();
    // The side lines start at the observer and depend on the current azimuth, so they are rebuilt
    // with the stored tolerance. This is also how setCurrentAzimuth reaches them.
    if (drawGeodesicLines_) setAzimuthTolerance(azimuthTolerance_);
}

void MapWithSecondaryPinManager::recalculateGeodesicLines() {
    MapManager::recalculateGeodesicLines();
    if (!firstSidePositions_ || !secondSidePositions_ || !geodesicCurveMapManager_) return;
    if (!obstacle_->isVisible()) {
        firstSidePositions_->clear();
        secondSidePositions_->clear();
    } else if (firstSide_) {
        double len = static_cast<double>(geodesicCurveMapManager_->geodesicLineLength());
        // Stretches or shortens the existing lines to the current band, keeping start and azimuth:
        // going from zoom 9 to 10 cuts them from 1000000 m to 500000 m.
        firstSide_->SetDistance(len);
        secondSide_->SetDistance(len);
        geodesicCurveMapManager_->calculatePositionsForLine(&*firstSide_, *firstSidePositions_);
        geodesicCurveMapManager_->calculatePositionsForLine(&*secondSide_, *secondSidePositions_);
    }
}

void MapWithSecondaryPinManager::initGeodesics() {
    MapManager::initGeodesics();
    firstSidePositions_.emplace();
    secondSidePositions_.emplace();
}

void MapWithSecondaryPinManager::deallocGeodesics() {
    firstSidePositions_.reset();
    secondSidePositions_.reset();
    MapManager::deallocGeodesics();
}

}  // namespace skyvela
