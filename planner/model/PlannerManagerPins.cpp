// Red and black pin, the height above the black pin, and the eclipse and meteor layers.
#include <cmath>

#include "core/astro/DateEphemeris.h"
#include "core/astro/EkMath.h"
#include "core/astro/SearchEvent.h"
#include "core/geo/LocationUtils.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "planner/model/PlannerManager.h"
#include "planner/model/PlannerMeteorShowerAdapter.h"
#include "platform/foundation/UserDefaults.h"
#include "shell/Eclipse.h"
#include "shell/EclipseRecords.h"

namespace skyvela {

namespace {
// Moves the red pin and recomputes what depends on it, picks the sky object that the height above
// the black pin refers to, and keeps the eclipse and meteor layers in step with pin and date.
// setCurrentPosition is the hub: it stores the coordinate, then refreshes positions, rise and set
// data, the meteor manager, night data and eclipse times in that order. The position step,
// calculatePositionsForDate, calls recalculateAltitudeAboveBlackPin itself. Which eclipse result
// holder is non-null tells the other methods whether solar or lunar data is wanted.
constexpr double kPi = 3.14159265358979323846;
// The function-local static is built on first use and returned by reference, so the setter can
// replace it. All planner managers share it, and a replacement affects only meteor managers
// created afterwards.
PlannerMeteorShowerManagerFactory& meteorFactory() {
    static PlannerMeteorShowerManagerFactory factory = PlannerManager::defaultMeteorShowerManagerFactory();
    return factory;
}
}  // namespace

PlannerMeteorShowerManagerFactory PlannerManager::defaultMeteorShowerManagerFactory() {
    return meteorShowerPlannerFactory();
}

void PlannerManager::setMeteorShowerManagerFactory(PlannerMeteorShowerManagerFactory factory) {
    meteorFactory() = std::move(factory);
}

// An unchanged coordinate still runs the whole refresh below, and recreateGeodesicModels relies on
// that to rebuild its lines. Larger moves discard more: d = 0.5 clears altitude accuracy and
// offset, d = 5 also resets the find views and, if requested, the horizon, and d = 25 also asks
// for a time zone reload.
void PlannerManager::setCurrentPosition(platform::LocationCoordinate2D c, bool updateAltitude,
                                        bool resetHorizonIfNecessary) {
    const auto old = observer_->coordinate();
    if (c.latitude != old.latitude || c.longitude != old.longitude) {
        const float d = static_cast<float>(LocationUtils::greatCircleDistanceWithSource(old, c));
        if (d > 0.03f) {
            observer_->setAltitudeAccuracy(0);
            observer_->setAltitudeOffset(0);
            if (d > 1.0f) {
                if (resetHorizonIfNecessary) observer_->resetHorizon();
                resetFindViews();
            }
        }
        // This only raises the flag, so a later short move does not cancel a pending reload.
        if (d > 20.0f) shouldReloadTimeZone_ = true;
        // The coordinate must be stored before the steps below, because the obstacle, the
        // direction lines and the eclipse times all read it back from observer_.
        observer_->setCoordinate(c);
        placeBodies();
        if (updateAltitude) {
            obstacle_->recalculateDataWithObserver(*observer_);
            report([](auto& dl) { dl.refreshObstacleData(); });
        }
        azimuthManager_.updateMagneticDeclinationValueForDate(currentDate_, c);
    } else {
        placeBodies();
    }
    resetEventArrays();
    recalculateRiseSetValuesNewDate(DateEphemeris::dateWithStartDateTime(currentDate_), std::nullopt);
    calculatePositionsForDate(currentDate_);
    if (meteorShowerManager_) {
        meteorShowerManager_->updateLocation(c);
        // A zero realPeakMjd in the current year's period triggers calculation of that year's
        // activities. Other periods are left as they are.
        if (const auto period = currentMeteorShowerActivityPeriod(); period && period->realPeakMjd == 0)
            meteorShowerManager_->calculateMeteorShowerActivitesForYear(period->year);
    }
    updateMilkyWayThreshold();
    recalculateNightData();
    // Sorting works on both event arrays, so it has to follow the rise and set recalculation and
    // come before the delegates are told.
    eventSorter_.sortEventIntervalsSunEvents(&sunEvents_, &moonEvents_);
    report([](auto& dl) { dl.refreshRiseSetData(); });
    updateEclipseData();
}

void PlannerManager::setObserver(const SVObserver& o) {
    MapManager::setObserver(o);
    placeBodies();
}

// The stored flag is written only while the black pin is hidden, but delegates are notified in
// both cases.
void PlannerManager::resetFindViews() {
    if (!obstacle_->isVisible()) {
        auto& d = skyvelaUserDefaults();
        d.setBool(true, "find_reset_find_pin_position");
        d.synchronize();
    }
    report([](auto& dl) { dl.didResetFindViews(); });
}

bool PlannerManager::shouldReloadAltitude() const { return observer_->altitude() == PinLocation::kAltitudeLookingUp; }

// Call this before the obstacle receives its new coordinate: the distance is measured from the
// stored one, and c is not saved here.
void PlannerManager::willChangeObstaclePosition(platform::LocationCoordinate2D c) {
    const float d = static_cast<float>(LocationUtils::greatCircleDistanceWithSource(obstacle_->coordinate(), c));
    if (d > 0.03f) {
        obstacle_->setAltitudeAccuracy(0);
        obstacle_->setAltitudeOffset(0);
    }
}

// Chooses the visible object whose azimuth is closest to the black pin's bearing and uses its
// elevation for the height. With the pin hidden it returns early, leaving the previous height,
// type and distance in place.
void PlannerManager::recalculateAltitudeAboveBlackPin() {
    if (!obstacle_ || !obstacle_->isVisible() || !mapSettings_) return;
    const double b = obstacle_->bearing();
    const bool sunVisible = mapSettings_->isSunVisible(), moonVisible = mapSettings_->isMoonVisible();
    const bool mwVisible = mapSettings_->isMilkyWayVisible();
    // With no layer shown, everything competes as if it were visible.
    const bool none = !sunVisible && !moonVisible && !mwVisible;
    const bool noBodies = !sunVisible && !moonVisible;
    const auto dist = [&](double azimuth) { return std::fabs(ephemeris::AngleDifference(azimuth, b)); };
    // 360 takes an object out of the contest, since it exceeds a real angular separation.
    const double dSun = sunVisible || none ? dist(sunPosition_.azimuth_) : 360.0;
    const double dMoon = moonVisible || none ? dist(moonPosition_.azimuth_) : 360.0;
    double dBand = 360.0, dCentre = 360.0;
    if (mwVisible || none) {
        // Beside a visible sun or moon layer, the Milky Way competes only when the sun is below
        // -12 degrees and the band or centre passes its own horizon test. Without those layers the
        // tests are skipped.
        const bool dark = sunPosition_.elevation_ < -12.0;
        if (noBodies || (dark && std::fabs(milkyWayPosition_.gc_max_angle_) <= kPi / 2))
            dBand = dist(milkyWayPosition_.gc_max_angle_azimuth_ * 180.0 / kPi);
        if (noBodies || (dark && milkyWayPosition_.elevation_ >= 0)) dCentre = dist(milkyWayPosition_.azimuth_);
    }
    // When the sun's and moon's distances differ by at most one degree, the sun wins: with dSun =
    // 10 and dMoon = 9.5, m becomes 360 and t is 10.
    const double m = std::fabs(dSun - dMoon) > 1.0 ? dMoon : 360.0;
    const double t = std::min({dSun, m, dCentre, dBand});
    double elevation = sunPosition_.elevation_;
    int type = 0;
    // Exact comparison works because t is a copy of one of the four values. The order of the tests
    // settles ties.
    if (dSun == t) {
        type = 0;
    } else if (m == t) {
        type = 1;
        elevation = moonPosition_.elevation_;
    } else if (dBand == t) {
        type = 3;
        // The angle is in radians and is turned into an elevation: 0 gives 90 degrees, and pi/6
        // gives 60.
        elevation = 90.0 - std::fabs(milkyWayPosition_.gc_max_angle_) * 180.0 / kPi;
    } else {
        type = 2;
        elevation = milkyWayPosition_.elevation_;
    }
    apparentAltitudeObject_ = type;
    // distanceToObject_ is handed over as an output, and getSunSizeInM and getMoonSizeInM read it
    // later.
    altitudeAboveBlackPin_ = static_cast<float>(
        obstacle_->calculateHeightAboveTerrainWithSunMoonElevation(elevation, observer_->totalAltitude(), &distanceToObject_));
}

// ---- Eclipse ------------------------------------------------------------------------------------

void PlannerManager::setEclipseLayerEnabled(bool enabled) {
    if (mapSettings_) mapSettings_->setEclipseVisibility(enabled);
    // Without a result holder updateEclipseData computes no times, even if an eclipse is still
    // selected. Enabling does not create one; setCurrentEclipse does.
    if (!enabled) {
        sunEclipseInfo_.reset();
        moonEclipseInfo_.reset();
    }
}

void PlannerManager::setCurrentEclipse(std::shared_ptr<Eclipse> eclipse) {
    currentEclipse_ = std::move(eclipse);
    auto& d = skyvelaUserDefaults();
    if (!currentEclipse_) {
        if (mapSettings_ && mapSettings_->eclipseLayer()) mapSettings_->eclipseLayer()->setSelectedEclipse(std::nullopt);
        d.removeObjectForKey(kUserDefaultsPlannerEclipseName);
        d.synchronize();
        return;
    }
    const auto name = currentEclipse_->name();
    if (mapSettings_ && mapSettings_->eclipseLayer()) mapSettings_->eclipseLayer()->setSelectedEclipse(name);
    if (name)
        d.setObject(*name, kUserDefaultsPlannerEclipseName);
    else
        d.removeObjectForKey(kUserDefaultsPlannerEclipseName);
    d.synchronize();
    // Only the holder matching the eclipse kind is kept. Nothing is calculated here, so a reused
    // holder keeps its old numbers until updateEclipseData runs.
    if (currentEclipse_->isSolarEclipse()) {
        moonEclipseInfo_.reset();
        if (!sunEclipseInfo_) sunEclipseInfo_ = std::make_unique<ephemeris::SunEclipseTimesResult>();
    } else {
        sunEclipseInfo_.reset();
        if (!moonEclipseInfo_) moonEclipseInfo_ = std::make_unique<ephemeris::MoonEclipseTimesResult>();
    }
}

void PlannerManager::updateEclipseData() {
    if (!mapSettings_ || !mapSettings_->isEclipseVisible()) return;
    if (currentEclipse_) {
        const auto c = observer_->coordinate();
        const ephemeris::EkPosition place(c.latitude, c.longitude, 0, 0);
        if (currentEclipse_->isSolarEclipse()) {
            if (sunEclipseInfo_) {
                // If no elements are found, the previous results stay unchanged.
                if (const auto e = EclipseRecords::sunEclipseElements(*currentEclipse_))
                    ephemeris::SunEclipseCalculator().CalculateTimes(place, *e, sunEclipseInfo_.get());
            }
        } else if (moonEclipseInfo_) {
            if (const auto e = EclipseRecords::moonEclipseElements(*currentEclipse_))
                ephemeris::MoonEclipseCalculator().CalculateTimes(place, *e, moonEclipseInfo_.get());
        }
    }
    // Positions follow the times because placing the Earth's shadow writes into the same
    // moonEclipseInfo_.
    calculatePositionsForDate(currentDate_);
    report([](auto& dl) { dl.refreshEclipseInfoData(); });
}

// ---- Meteor layer ---------------------------------------------------------------------------------

void PlannerManager::createMeteorShowerManagerIfNeededForMeteorShower(long meteorId, long year) {
    // An existing manager is only redirected to the new shower and place. The year is not used on
    // this path, so enableMeteorShower requests that year's activities itself.
    if (meteorShowerManager_) {
        meteorShowerManager_->setMeteorShowerIdToCalculate(meteorId);
        meteorShowerManager_->updateLocation(observer_->coordinate());
        return;
    }
    if (!meteorFactory()) return;
    meteorShowerManager_ =
        meteorFactory()(observer_->coordinate(), DateEphemeris::firstDayOfYear(static_cast<std::uint64_t>(std::max(year, 1L))),
                        meteorId, false, "planner");
    if (!meteorShowerManager_) return;
    meteorShowerManager_->calculateDayData();
    meteorShowerManager_->calculateMeteorShowerDayData();
}

std::optional<PlannerMeteorShowerActivityPeriod> PlannerManager::enableMeteorShower(long meteorId, const std::string& name,
                                                                                   long year) {
    if (mapSettings_) {
        mapSettings_->setMeteorShowerVisibility(true);
        if (const auto& layer = mapSettings_->meteorShowerLayer()) {
            layer->setSelectedMeteorShowerId(meteorId);
            layer->setSelectedMeteorShowerName(name);
        }
    }
    createMeteorShowerManagerIfNeededForMeteorShower(meteorId, year);
    if (!meteorShowerManager_) return std::nullopt;
    // Activities are calculated before the shower and its period are read. An unknown shower gives
    // an empty period.
    meteorShowerManager_->calculateMeteorShowerActivitesForYear(year);
    meteorShower_ = meteorShowerManager_->meteorShowerWithId(meteorId);
    std::optional<PlannerMeteorShowerActivityPeriod> period;
    if (meteorShower_) period = meteorShower_->activityPeriodForYear(year);
    updateMeteorShowerInfo();
    updateMeteorShowerPositionsPerHour();
    return period;
}

void PlannerManager::disableMeteorShower() {
    if (mapSettings_) {
        if (const auto& layer = mapSettings_->meteorShowerLayer()) layer->setSelectedMeteorShowerId(-1);
        mapSettings_->setMeteorShowerVisibility(false);
    }
    // Manager and shower are dropped together, after which currentMeteorShowerActivityPeriod
    // returns nothing.
    meteorShowerManager_.reset();
    meteorShower_.reset();
}

std::optional<PlannerMeteorShowerActivityPeriod> PlannerManager::currentMeteorShowerActivityPeriod() const {
    if (!meteorShower_) return std::nullopt;
    // The year comes from the planner's current date, so it can differ from the one passed to
    // enableMeteorShower.
    return meteorShower_->activityPeriodForYear(DateEphemeris::yearValue(currentDate_));
}

void PlannerManager::updateMeteorShowerInfo() {
    if (meteorShowerManager_) meteorShowerManager_->jumpToMjdDate(DateEphemeris::modifiedJulianDay(currentDate_));
}

}  // namespace skyvela
