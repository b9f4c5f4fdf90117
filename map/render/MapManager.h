#pragma once
// The map-side model of a planner-like map screen: the observer (red pin), the black pin and,
// while geodesics are on, the geodesic line between them with its samples and the manager that
// sizes them by zoom band. MapWithSecondaryPinManager adds an azimuth tolerance drawn as two
// geodesic side lines from the observer. Main thread only.
#include <memory>
#include <optional>

#include "core/geo/Obstacle.h"
#include "core/geo/SVObserver.h"
#include "map/render/GeodesicCurveMapManager.h"

namespace skyvela {

inline constexpr const char* kUserDefaultsUseGeodesicLines = "global_use_geodesics";

class MapManager : public GeodesicCurveMapManagerListener, public std::enable_shared_from_this<MapManager> {
public:
    static std::shared_ptr<MapManager> create();
    ~MapManager() override = default;

    std::shared_ptr<SVObserver> getObserver() const { return observer_; }
    std::shared_ptr<Obstacle> getObstacle() const { return obstacle_; }
    virtual void setObserver(const SVObserver& o);
    void setObstacle(const Obstacle& o);
    // None while geodesics are off.
    const GeodesicPositions* getBlackPinLinePositions() const {
        return blackPinLinePositions_ ? &*blackPinLinePositions_ : nullptr;
    }
    GeodesicCurveMapManager* getGeodesicCurveMapManager() const { return geodesicCurveMapManager_.get(); }
    const std::optional<GeographicLib::GeodesicLine>& blackPinLine() const { return blackPinLine_; }

    virtual void blackPinDidChangePositionOrVisibility();
    void mapDidMove(const MapView* mapView);
    void recalculatePositionsForGeodesicBlackPinLine();
    void recalculateGeodesicLines() override;
    virtual void initGeodesics();
    virtual void deallocGeodesics();
    virtual void recreateGeodesicModels();
    bool drawGeodesicLines() const { return drawGeodesicLines_; }
    void setDrawGeodesicLines(bool on);

protected:
    MapManager() = default;
    // Reads the settings; runs right after construction.
    virtual void setUp();
    template <class T> static std::shared_ptr<T> make() {
        auto m = std::shared_ptr<T>(new T());
        m->setUp();
        return m;
    }

    std::shared_ptr<SVObserver> observer_;
    std::shared_ptr<Obstacle> obstacle_;
    std::optional<GeographicLib::GeodesicLine> blackPinLine_;
    std::optional<GeodesicPositions> blackPinLinePositions_;
    std::unique_ptr<GeodesicCurveMapManager> geodesicCurveMapManager_;
    bool drawGeodesicLines_ = false;
};

class MapWithSecondaryPinManager : public MapManager {
public:
    static std::shared_ptr<MapWithSecondaryPinManager> create() { return make<MapWithSecondaryPinManager>(); }

    float getAzimuthTolerance() const { return static_cast<float>(azimuthTolerance_); }
    void setAzimuthTolerance(double t);
    void setCurrentAzimuth(double a);
    const GeodesicPositions* getAzimuthToleranceFirstSideLinePositions() const {
        return firstSidePositions_ ? &*firstSidePositions_ : nullptr;
    }
    const GeodesicPositions* getAzimuthToleranceSecondSideLinePositions() const {
        return secondSidePositions_ ? &*secondSidePositions_ : nullptr;
    }
    const std::optional<GeographicLib::GeodesicLine>& firstSideLine() const { return firstSide_; }
    const std::optional<GeographicLib::GeodesicLine>& secondSideLine() const { return secondSide_; }

    void blackPinDidChangePositionOrVisibility() override;
    void recalculateGeodesicLines() override;
    void initGeodesics() override;
    void deallocGeodesics() override;

protected:
    MapWithSecondaryPinManager() = default;
    friend class MapManager;

private:
    double currentAzimuth_ = 0, azimuthTolerance_ = 0;
    std::optional<GeographicLib::GeodesicLine> firstSide_, secondSide_;
    std::optional<GeodesicPositions> firstSidePositions_, secondSidePositions_;
};

}  // namespace skyvela
