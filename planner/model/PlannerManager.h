#pragma once
// The planner's computing model: the date and working time zone, the red pin (observer) and the
// black pin of its base, the sun, moon and galactic-centre bodies, a three-day window of sun and
// moon events (slot 0 the day before, 1 the day of, 2 the day after the current date), the
// current positions, light outlines, direction lines and shadows, the hourly paths, the Milky Way
// night window, the eclipse and meteor layers and the time jumps. One per planning map screen;
// main thread only; computes synchronously and reports through PlannerManagerDelegate. It starts
// no queue, timer or observer.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/astro/EkMilkyWay.h"
#include "core/astro/EkMilkyWayPosition.h"
#include "core/astro/EkMoon.h"
#include "core/astro/EkMoonPhaseWithDate.h"
#include "core/astro/EkPolar.h"
#include "core/astro/EkSun.h"
#include "core/astro/MilkyWayEvent.h"
#include "core/astro/MoonEclipseCalculator.h"
#include "core/astro/MoonEvent.h"
#include "core/astro/MoonPhase.h"
#include "core/astro/SunEclipseCalculator.h"
#include "core/astro/SunEvent.h"
#include "core/astro/TimeIntervalEventSorter.h"
#include "core/geo/AzimuthManager.h"
#include "map/layers/MapSettings.h"
#include "map/planner/PlannerMapSource.h"
#include "map/render/MapManager.h"
#include "planner/model/PlannerManagerDelegate.h"
#include "planner/model/PlannerMeteorShowers.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/TimeZone.h"
#include "ui/SVManagedObjectContexts.h"

namespace skyvela {

class Eclipse;

class PlannerManager : public MapManager, public PlannerMapSource {
public:
    static constexpr int kTerminatorLines = 5;
    static constexpr int kTerminatorPoints = 180;
    // Dark new-moon searches give up after this many new moons (and restore the date).
    static constexpr int kMaxNewMoonTries = 26;

    static std::shared_ptr<PlannerManager> create();
    ~PlannerManager() override;

    // ---- State, date and window ---------------------------------------------------------------
    void createResources();
    void freeResources();
    platform::Date currentDate() const override { return currentDate_; }
    void setCurrentDate(platform::Date date) { setCurrentDate(date, false); }
    void setCurrentDate(platform::Date date, bool refreshOnlyDate);
    const SunEvent* getCurrentSunEvent() const override { return sunEvents_.size() == 3 ? &sunEvents_[1] : nullptr; }
    const MoonEvent* getCurrentMoonEvent() const override { return moonEvents_.size() == 3 ? &moonEvents_[1] : nullptr; }
    const std::vector<SunEvent>& sunEvents() const { return sunEvents_; }
    const std::vector<MoonEvent>& moonEvents() const { return moonEvents_; }
    const TimeIntervalEventSorter& getEventSorter() const { return eventSorter_; }
    AzimuthManager& getAzimuthManager() { return azimuthManager_; }
    const std::optional<platform::TimeZone>& currentTimeZone() const { return currentTimeZone_; }
    void setCurrentTimeZone(const platform::TimeZone& zone);
    void restoreTimeZone();
    // The working zone the planner stored for its place, when it names a zone this system knows.
    static std::optional<platform::TimeZone> storedTimeZone();
    bool autoDetectTimeZone() const { return autoDetectTimeZone_; }
    void setAutoDetectTimeZone(bool v) { autoDetectTimeZone_ = v; }
    bool shouldReloadTimeZone() const { return shouldReloadTimeZone_; }
    void setShouldReloadTimeZone(bool v) { shouldReloadTimeZone_ = v; }
    bool isFirstLaunch() const { return isFirstLaunch_; }
    void saveSate();
    const std::shared_ptr<MapSettings>& mapSettings() const override { return mapSettings_; }
    void setMapSettings(std::shared_ptr<MapSettings> s) { mapSettings_ = std::move(s); }
    bool inDroneMode() const override { return mapSettings_ && mapSettings_->plannerMode() == PlannerMode::Drone; }
    std::shared_ptr<PlannerManagerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PlannerManagerDelegate> d) { delegate_ = std::move(d); }
    const std::shared_ptr<SVManagedObjectContexts>& managedObjectContexts() const { return managedObjectContexts_; }
    void setManagedObjectContexts(std::shared_ptr<SVManagedObjectContexts> c) { managedObjectContexts_ = std::move(c); }
    bool isLoadingPlan() const { return isLoadingPlan_; }
    void setIsLoadingPlan(bool v) { isLoadingPlan_ = v; }

    void recalculateRiseSetValuesNewDate(std::optional<platform::Date> newDayStart,
                                         std::optional<platform::Date> oldDayStart);
    void calculateRiseSetForDate(std::optional<platform::Date> dayStart, int slot);
    void initEventArrays();
    void resetEventArrays();
    void recalculateMonthPhases();
    void freeMoonPhaseObjects() { moonMonthPhases_.clear(); }
    const ephemeris::EkMoonPhaseWithDate* getPhaseForDay(int day, int month) const;
    const std::vector<ephemeris::EkMoonPhaseWithDate>& moonMonthPhases() const { return moonMonthPhases_; }
    void timeZoneChanged();
    // Days computed since construction (one per slot filled); for tests and benchmarks.
    long dayComputationCount() const { return dayComputations_; }

    // ---- Current positions, outlines, lines and shadows -----------------------------------------
    void calculatePositionsForDate(platform::Date date);
    const ephemeris::EkPolar& getSunPosition() const override { return sunPosition_; }
    const ephemeris::EkPolar& getMoonPosition() const override { return moonPosition_; }
    double getSunAngularDiameter() const override { return sunAngularDiameter_; }
    double getMoonAngularDiameter() const override { return moonAngularDiameter_; }
    double getSunDeclination() const override { return sunDeclination_; }
    const ephemeris::MoonPhase& getMoonPhase() const { return moonPhase_; }
    const ephemeris::EkMilkyWayPosition& getMilkyWayPosition() const override { return milkyWayPosition_; }
    // Five outlines of 180 (latitude, longitude) pairs, the sun at +6, 0 (-0.8), -6, -12, -18
    // degrees; none between freeResources and createResources.
    const double* getTerminatorLine() const { return terminatorLine_ ? terminatorLine_->data() : nullptr; }
    // The same buffer, shared: a holder keeps it readable after freeResources.
    std::shared_ptr<const TerminatorBuffer> terminatorLineBuffer() const override { return terminatorLine_; }
    std::optional<MeteorRadiantPosition> selectedMeteorShowerRadiant() const override;

    const Positions& getSunLinePositions() const override { return sunLinePositions_; }
    const Positions& getExpandedSunLinePositions() const override { return expandedSunLinePositions_; }
    const Positions& getSunSizeFirstSideLinePositions() const override { return sunSizeFirstSideLinePositions_; }
    const Positions& getSunSizeSecondSideLinePositions() const override { return sunSizeSecondSideLinePositions_; }
    const Positions& getMoonLinePositions() const override { return moonLinePositions_; }
    const Positions& getExpandedMoonLinePositions() const override { return expandedMoonLinePositions_; }
    const Positions& getMoonSizeFirstSideLinePositions() const override { return moonSizeFirstSideLinePositions_; }
    const Positions& getMoonSizeSecondSideLinePositions() const override { return moonSizeSecondSideLinePositions_; }
    bool expandLines() const { return expandLines_; }
    void setExpandLines(bool v);
    void recreateAngularDiameterLinesForSun(bool sun, double angularDiameter);
    void recalculatePositionsForGeodesicCurrentTimeLines();
    void recalculatePositionsForGeodesicRiseSetLines(SunEvent& sunEvent, MoonEvent& moonEvent);
    void recalculateGeodesicLinesWithUpdateAllDays(bool allDays);
    void recalculateGeodesicLines() override;
    void plannerDidChangeLayersVisiblity();
    void twilightLayerChanged();
    void initGeodesics() override;
    void deallocGeodesics() override;
    void recreateGeodesicModels() override;
    double getSunShadowRatio() const;
    double getMoonShadowRatio() const;
    double getSunShadowLength() const override;
    double getMoonShadowLength() const override;
    float getObjectHeight() const;
    void setObjectHeight(float h);
    double getSunSizeInM() const;
    double getMoonSizeInM() const;

    // ---- Pins, eclipse and meteor layers --------------------------------------------------------
    void setCurrentPosition(platform::LocationCoordinate2D c, bool updateAltitude, bool resetHorizonIfNecessary = true);
    void setObserver(const SVObserver& o) override;
    void resetFindViews();
    bool shouldReloadAltitude() const;
    void willChangeObstaclePosition(platform::LocationCoordinate2D c);
    void recalculateAltitudeAboveBlackPin();
    int apparentAltitudeObjectType() const { return apparentAltitudeObject_; }
    float altitudeAboveBlackPin() const { return altitudeAboveBlackPin_; }
    double distanceToObject() const { return distanceToObject_; }
    void setEclipseLayerEnabled(bool enabled);
    void setCurrentEclipse(std::shared_ptr<Eclipse> eclipse);
    const std::shared_ptr<Eclipse>& currentEclipse() const { return currentEclipse_; }
    const ephemeris::SunEclipseTimesResult* getSunEclipseInfo() const { return sunEclipseInfo_.get(); }
    const ephemeris::MoonEclipseTimesResult* getMoonEclipseInfo() const { return moonEclipseInfo_.get(); }
    void updateEclipseData();
    void resetMjdEclipseEvent() { currentMjdEclipseEvent_ = -2; }
    void setCurrentMjdEclipseEvent(double mjd) { currentMjdEclipseEvent_ = mjd; }
    double currentMjdEclipseEvent() const { return currentMjdEclipseEvent_; }
    std::optional<PlannerMeteorShowerActivityPeriod> enableMeteorShower(long meteorId, const std::string& name, long year);
    void disableMeteorShower();
    void createMeteorShowerManagerIfNeededForMeteorShower(long meteorId, long year);
    const std::shared_ptr<PlannerMeteorShowerManager>& meteorShowerManager() const { return meteorShowerManager_; }
    const std::shared_ptr<PlannerMeteorShower>& selectedMeteorShower() const { return meteorShower_; }
    const std::optional<std::vector<BodyPathItem>>& meteorShowerPositionsPerHour() const override {
        return meteorShowerPositionsPerHour_;
    }
    std::optional<PlannerMeteorShowerActivityPeriod> currentMeteorShowerActivityPeriod() const;
    void updateMeteorShowerInfo();
    // The meteor model the layer uses; by default the catalogue's MeteorShowerManager. None turns
    // the meteor layer off (it stays empty).
    static void setMeteorShowerManagerFactory(PlannerMeteorShowerManagerFactory factory);
    static PlannerMeteorShowerManagerFactory defaultMeteorShowerManagerFactory();

    // ---- Hourly paths -------------------------------------------------------------------------
    std::optional<std::vector<BodyPathItem>> positionPerHourForBody(ephemeris::EkPlanet& body, platform::Date dayStart,
                                                                    double mjdAt0, double deltaT, double mjdRise,
                                                                    double mjdSet, double azimuthAtRise,
                                                                    double azimuthAtSet);
    std::vector<BodyPathItem> positionPerHourForMeterShower(const PlannerMeteorShower& shower, double deltaT,
                                                            double mjdStart, double mjdEnd);
    void updateMeteorShowerPositionsPerHour();
    void removePathForBody(int body);
    void refreshBodyPaths();

    // ---- Milky Way night window ----------------------------------------------------------------
    void updateMilkyWayThreshold();
    bool shouldUpdateNightDataWithOldDate(std::optional<platform::Date> oldDate, platform::Date newDate) const;
    void recalculateMilkyWayDataIfNeededWithOldDate(std::optional<platform::Date> oldDate, platform::Date newDate);
    void recalculateNightData();
    const MilkyWayEvent& getCurrentMilkyWayEvent() const override { return mwEvent_; }
    platform::Date mwDateThreshold() const { return mwDateThreshold_; }

    // ---- Time jumps -----------------------------------------------------------------------------
    std::optional<ephemeris::EkMoonPhaseWithDate> getPhaseNextOrPrevious(bool next, int phase);
    void jumpToNextMoonPhase();
    void jumpToPreviousMoonPhase();
    void jumpToNextPreviousNewMoonAtTheEndOfAstronomicalTwilight(bool next);
    void jumpToNextNewMoonAtTheEndOfAstronomicalTwilight() { jumpToNextPreviousNewMoonAtTheEndOfAstronomicalTwilight(true); }
    void jumpToPreviousNewMoonAtTheEndOfAstronomicalTwilight() {
        jumpToNextPreviousNewMoonAtTheEndOfAstronomicalTwilight(false);
    }
    void jumpToNextEclipseEvent();

    // Seconds since 2001-01-01 00:00 UTC of an MJD, unrounded.
    static double secondsForMjd(double mjd);

protected:
    PlannerManager() = default;
    void setUp() override;
    friend class MapManager;

private:
    template <class F> void report(F&& f) {
        if (auto d = delegate_.lock()) f(*d);
    }
    ephemeris::EkPosition observerPosition() const;
    void placeBodies();
    void fillBodyEvent(ephemeris::EkPlanet& body, CelestialBodyEvent& event, BodyLines& lines,
                       const PlannerBodyLayerState* layer, platform::Date dayStart, double mjd0, double deltaT);
    void geodesicLine(std::optional<GeographicLib::GeodesicLine>& line, double azimuth);
    void linePositions(const std::optional<GeographicLib::GeodesicLine>& line, Positions& out);
    void bodyLinePositions(std::optional<std::vector<BodyLines::LinePosition>>& out,
                           const std::optional<GeographicLib::GeodesicLine>& line);
    void calculateEarthShadow(double mjd);
    void jumpTo(double mjd);

    platform::Date currentDate_;
    std::optional<platform::TimeZone> currentTimeZone_;
    bool autoDetectTimeZone_ = false;
    bool shouldReloadTimeZone_ = false;
    std::shared_ptr<MapSettings> mapSettings_;
    std::unique_ptr<ephemeris::EkSun> sun_;
    std::unique_ptr<ephemeris::EkMoon> moon_;
    std::unique_ptr<ephemeris::EkMilkyWay> milkyWay_;
    std::vector<SunEvent> sunEvents_;
    std::vector<MoonEvent> moonEvents_;
    MilkyWayEvent mwEvent_;
    TimeIntervalEventSorter eventSorter_;
    platform::Date mwDateThreshold_;
    ephemeris::EkPolar sunPosition_, moonPosition_;
    std::optional<GeographicLib::GeodesicLine> sunLine_, expandedSunLine_, moonLine_, expandedMoonLine_;
    std::optional<GeographicLib::GeodesicLine> sunSizeFirstSideLine_, sunSizeSecondSideLine_;
    std::optional<GeographicLib::GeodesicLine> moonSizeFirstSideLine_, moonSizeSecondSideLine_;
    Positions sunLinePositions_, expandedSunLinePositions_, moonLinePositions_, expandedMoonLinePositions_;
    Positions sunSizeFirstSideLinePositions_, sunSizeSecondSideLinePositions_;
    Positions moonSizeFirstSideLinePositions_, moonSizeSecondSideLinePositions_;
    bool expandLines_ = false;
    double sunAngularDiameter_ = 0, moonAngularDiameter_ = 0, sunDeclination_ = 0;
    ephemeris::MoonPhase moonPhase_;
    ephemeris::EkMilkyWayPosition milkyWayPosition_;
    std::shared_ptr<TerminatorBuffer> terminatorLine_;
    std::vector<ephemeris::EkMoonPhaseWithDate> moonMonthPhases_;
    bool isFirstLaunch_ = false;
    AzimuthManager azimuthManager_;
    int apparentAltitudeObject_ = 0;
    float altitudeAboveBlackPin_ = -32768.0f;
    double distanceToObject_ = 0;
    double currentMjdEclipseEvent_ = -2;
    std::unique_ptr<ephemeris::SunEclipseTimesResult> sunEclipseInfo_;
    std::unique_ptr<ephemeris::MoonEclipseTimesResult> moonEclipseInfo_;
    std::shared_ptr<Eclipse> currentEclipse_;
    std::shared_ptr<PlannerMeteorShowerManager> meteorShowerManager_;
    std::shared_ptr<PlannerMeteorShower> meteorShower_;
    std::optional<std::vector<BodyPathItem>> meteorShowerPositionsPerHour_;
    std::shared_ptr<SVManagedObjectContexts> managedObjectContexts_;
    bool isLoadingPlan_ = false;
    std::weak_ptr<PlannerManagerDelegate> delegate_;
    long dayComputations_ = 0;
};

}  // namespace skyvela
