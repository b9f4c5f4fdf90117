// Current positions, light outlines, direction lines and shadows of the planner model.
#include <cmath>

#include "core/astro/DateEphemeris.h"
#include "core/astro/EkDateTime.h"
#include "core/astro/SearchEvent.h"
#include "core/astro/Vector3D.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "planner/model/PlannerManager.h"
#include "platform/foundation/UserDefaults.h"

namespace skyvela {

namespace {
// Computes where the sun, moon and Milky Way stand at one moment and derives twilight outlines,
// moon phase, the Earth's shadow, direction lines and shadow lengths from that.
// calculatePositionsForDate fills the shared position members that nearly everything else reads,
// so it has to run first. Direction lines take two stages: geodesicLine builds a line from the red
// pin, then linePositions or bodyLinePositions turns it into map points. Layer changes redo the
// second stage, while a moved pin needs both.
constexpr double kPositionsPi = 3.14159265358979323846;
// Multiplying by this turns degrees into radians; calculateEarthShadow divides by it to go back.
constexpr double kDeg = kPositionsPi / 180.0;
constexpr const char* kPlannerExpandLines = "planner_expandLines";
}  // namespace

// The order matters: the moon's phase needs the sun's coordinates, the Earth's shadow needs both
// bodies, and the black pin height needs all three positions.
void PlannerManager::calculatePositionsForDate(platform::Date date) {
    const auto dt = DateEphemeris::ekDateTimeForDate(date);
    const double mjd = DateEphemeris::modifiedJulianDay(date);
    const double deltaT = dt.DeltaT();
    const auto* settings = mapSettings_.get();

    sun_->CalculateEclipticEquatorialAndHorizontalPositions(mjd, deltaT, true);
    sunPosition_ = sun_->horizontal_;
    sunAngularDiameter_ = 2.0 * sun_->semidiameter_;
    if (settings && settings->isTwilightsVisible() && terminatorLine_) {
        for (int i = 0; i < kTerminatorLines; ++i) {
            // Each outline lies six degrees below the one before: i = 0 gives 6, i = 1 gives 0 and
            // i = 2 gives -6.
            const float altitude = static_cast<float>(-6 * (i - 1));
            // Every outline takes kTerminatorPoints pairs of floats, hence the factor 2 in the
            // offset. The buffer must hold kTerminatorLines such blocks.
            sun_->CalculateTerminator(terminatorLine_->data() + i * kTerminatorPoints * 2, kTerminatorPoints, altitude);
        }
    }
    sunDeclination_ = sun_->equatorial_[ephemeris::theta];
    // Run this only after the body's own position member is set, because
    // recreateAngularDiameterLinesForSun reads the azimuth from there and not from pos.
    const auto bodyLines = [&](const ephemeris::EkPolar& pos, double diameter, bool sun) {
        if (!drawGeodesicLines_ || !geodesicCurveMapManager_) return;
        geodesicLine(sun ? sunLine_ : moonLine_, pos.azimuth_);
        // The opposite direction is not normalised: azimuth 90 gives -90, which is the same
        // heading as 270.
        if (expandLines_) geodesicLine(sun ? expandedSunLine_ : expandedMoonLine_, pos.azimuth_ - 180.0);
        const auto* layer = settings ? (sun ? settings->sunLayer() : settings->moonLayer()).get() : nullptr;
        if (layer && layer->showAngularDiameter()) {
            recreateAngularDiameterLinesForSun(sun, diameter);
        } else {
            (sun ? sunSizeFirstSideLine_ : moonSizeFirstSideLine_).reset();
            (sun ? sunSizeSecondSideLine_ : moonSizeSecondSideLine_).reset();
        }
    };
    bodyLines(sunPosition_, sunAngularDiameter_, true);

    moon_->CalculateEclipticEquatorialAndHorizontalPositions(mjd, deltaT, true);
    moonPosition_ = moon_->horizontal_;
    moonAngularDiameter_ = 2.0 * moon_->semidiameter_;
    bodyLines(moonPosition_, moonAngularDiameter_, false);

    moon_->CalculatePhase(&moon_->ecliptic_, &moon_->equatorial_, &sun_->ecliptic_, &sun_->equatorial_, moon_->hour_angle_,
                          &moonPhase_);
    // The angle is replaced in place, so this must run exactly once after each CalculatePhase. For
    // 0.3 rad, a waxing moon gives about -1.87 and a waning one about 1.27.
    moonPhase_.zenith_angle_ = (moonPhase_.waxing_ ? -kPositionsPi / 2 : kPositionsPi / 2) - moonPhase_.zenith_angle_;

    // The three entries are the previous, current and next day, so index 1 is the current one.
    // With any other size there is no day to update.
    if (moonEvents_.size() == 3) {
        MoonEvent& today = moonEvents_[1];
        double illumination = moonPhase_.phase_;
        // Within 150 s of the day's principal phase the shown illumination is the phase's own.
        if (ephemeris::IsEventInstant(today.mjdPhase()) && today.phase() >= 0 &&
            std::fabs(secondsForMjd(today.mjdPhase()) - date.timeIntervalSinceReferenceDate()) < 150.0) {
            // Phase 0 is new moon, 1 and 3 are the quarters and 2 is full moon.
            switch (today.phase()) {
            case 0: illumination = 0.0; break;
            case 1:
            case 3: illumination = 0.5; break;
            case 2: illumination = 1.0; break;
            default: break;
            }
        }
        today.setPhaseIllumination(illumination);
        // -1 means no phase is set for the day, so the calculated type fills the gap. This comes
        // after the switch, which must see the original value.
        if (today.phase() == -1) today.setPhase(static_cast<std::int32_t>(moonPhase_.moon_phase_type_));
    }

    ephemeris::EkMilkyWayPosition mw;
    milkyWay_->CalculateMilkyWayPosition(mjd, deltaT, &mw.gc_, &mw.east_, &mw.gc_max_angle_, &mw.gc_max_angle_azimuth_,
                                         &mw.gc_angle_);
    // The horizontal coordinates are read from milkyWay_ after the calculation above, then the
    // finished struct replaces the member in one step.
    mw.azimuth_ = milkyWay_->horizontal_.azimuth_;
    mw.elevation_ = milkyWay_->horizontal_.elevation_;
    milkyWayPosition_ = mw;

    // Only lunar eclipses have moonEclipseInfo_, so a solar one skips the shadow.
    if (settings && settings->isEclipseVisible() && currentEclipse_ && moonEclipseInfo_) calculateEarthShadow(mjd);
    recalculateAltitudeAboveBlackPin();
    if (drawGeodesicLines_) recalculatePositionsForGeodesicCurrentTimeLines();
    report([](auto& d) { d.refreshCurrentPositionData(); });
}

void PlannerManager::calculateEarthShadow(double mjd) {
    // The antisolar point at the moon's distance.
    double ra = sun_->equatorial_[ephemeris::phi] - kPositionsPi;
    // Keeps right ascension from going negative: 1.0 - pi is about -2.14 and becomes 4.14.
    if (ra < 0) ra += 2 * kPositionsPi;
    const double dec = -sun_->equatorial_[ephemeris::theta];
    const double moonDistance = moon_->equatorial_[ephemeris::r];
    ephemeris::Vector3D shadow(ephemeris::EkPolar(ra, dec, moonDistance));
    const double ast = moon_->CalculateApparentSiderealTime(mjd);
    double hourAngle = 0, declination = 0, semidiameter = 0;
    // The coordinate conversions run on a copy, so moon_ keeps the values calculated for the moon
    // itself.
    ephemeris::EkMoon scratch(*moon_);
    scratch.EquatorialToTopocentricCoordinates(ast, &shadow, &hourAngle, &declination, &semidiameter);
    const auto horizontal = scratch.TopocentricToHorizontalCoordinates(hourAngle, declination, moonDistance);
    // An invalid altitude counts as sea level, and the height above the horizon enters only when
    // the observer asks for that adjustment.
    const float altitude = observer_->isAltitudeValid() ? observer_->totalAltitude() : 0.0f;
    const double height = observer_->adjustForHeightAboveHorizon() ? observer_->heightAboveHorizon() : 0.0;
    moonEclipseInfo_->shadowAzimuth = horizontal.azimuth_;
    moonEclipseInfo_->shadowElevation = scratch.TrueToApparentElevation(horizontal.elevation_, altitude, height);
    // Both parallaxes are converted to degrees to match the sun's angular radius s.
    const double pMoon = std::asin(moon_->CalculateSinPi(moon_->horizontal_.distance_)) / kDeg;
    const double pSun = std::asin(sun_->CalculateSinPi(sun_->horizontal_.distance_)) / kDeg;
    const double s = sunAngularDiameter_ / 2.0;
    // Subtracting the sun's radius gives the full shadow, adding it the partial one. With pSun =
    // 0.0024, pMoon = 0.95 and s = 0.267, the radii are about 0.70 and 1.24 degrees.
    moonEclipseInfo_->umbraRadius = 1.02 * (pSun + 0.99834 * pMoon - s);
    moonEclipseInfo_->penumbraRadius = 1.02 * (pSun + 0.99834 * pMoon + s);
}

// ---- Lines ----------------------------------------------------------------------------------------

void PlannerManager::geodesicLine(std::optional<GeographicLib::GeodesicLine>& line, double azimuth) {
    // Without a curve manager the line is emptied, so callers see no line instead of an outdated
    // one.
    if (!geodesicCurveMapManager_) {
        line.reset();
        return;
    }
    line = geodesicCurveMapManager_->geodesicLineFrom(observer_->coordinate(), azimuth);
}

void PlannerManager::linePositions(const std::optional<GeographicLib::GeodesicLine>& line, Positions& out) {
    // An empty optional means the list is not in use, and it is not created here. initGeodesics or
    // setExpandLines must have done that.
    if (!out) return;
    out->clear();
    if (!line || !geodesicCurveMapManager_) return;
    // The source line is const, and SetDistance changes the object, so the length is set on a
    // copy.
    GeographicLib::GeodesicLine l = *line;
    l.SetDistance(static_cast<double>(geodesicCurveMapManager_->geodesicLineLength()));
    geodesicCurveMapManager_->calculatePositionsForLine(&l, *out);
}

void PlannerManager::bodyLinePositions(std::optional<std::vector<BodyLines::LinePosition>>& out,
                                       const std::optional<GeographicLib::GeodesicLine>& line) {
    // Unlike linePositions, this creates a missing list. A missing line still leaves an empty list
    // behind.
    if (!out) out.emplace();
    out->clear();
    if (!line || !geodesicCurveMapManager_) return;
    GeodesicPositions points;
    GeographicLib::GeodesicLine l = *line;
    l.SetDistance(static_cast<double>(geodesicCurveMapManager_->geodesicLineLength()));
    geodesicCurveMapManager_->calculatePositionsForLine(&l, points);
    out->reserve(points.size());
    for (const auto& p : points) out->push_back({p.latitude, p.longitude});
}

void PlannerManager::recreateAngularDiameterLinesForSun(bool sun, double angularDiameter) {
    const double azimuth = sun ? sunPosition_.azimuth_ : moonPosition_.azimuth_;
    // The two edges lie half a diameter either side of the centre: azimuth 120 and diameter 0.53
    // give 119.735 and 120.265.
    geodesicLine(sun ? sunSizeFirstSideLine_ : moonSizeFirstSideLine_, azimuth - angularDiameter * 0.5);
    geodesicLine(sun ? sunSizeSecondSideLine_ : moonSizeSecondSideLine_, azimuth + angularDiameter * 0.5);
}

void PlannerManager::recalculatePositionsForGeodesicCurrentTimeLines() {
    const auto one = [&](bool sun) {
        const auto* layer = mapSettings_ ? (sun ? mapSettings_->sunLayer() : mapSettings_->moonLayer()).get() : nullptr;
        auto& line = sun ? sunLine_ : moonLine_;
        auto& expanded = sun ? expandedSunLine_ : expandedMoonLine_;
        auto& first = sun ? sunSizeFirstSideLine_ : moonSizeFirstSideLine_;
        auto& second = sun ? sunSizeSecondSideLine_ : moonSizeSecondSideLine_;
        auto& lineList = sun ? sunLinePositions_ : moonLinePositions_;
        auto& expandedList = sun ? expandedSunLinePositions_ : expandedMoonLinePositions_;
        auto& firstList = sun ? sunSizeFirstSideLinePositions_ : moonSizeFirstSideLinePositions_;
        auto& secondList = sun ? sunSizeSecondSideLinePositions_ : moonSizeSecondSideLinePositions_;
        if (layer && layer->isVisible()) {
            linePositions(line, lineList);
            if (expanded) linePositions(expanded, expandedList);
            if (layer->showAngularDiameter()) {
                // The edge lines may have been dropped while the diameter was hidden, so missing
                // ones are built before their points are calculated.
                if (!first || !second) recreateAngularDiameterLinesForSun(sun, sun ? sunAngularDiameter_ : moonAngularDiameter_);
                linePositions(first, firstList);
                linePositions(second, secondList);
            } else {
                if (firstList) firstList->clear();
                if (secondList) secondList->clear();
            }
        } else {
            // A hidden body's lists are emptied but stay allocated, so they can be refilled when
            // the layer returns.
            for (auto* l : {&lineList, &expandedList, &firstList, &secondList})
                if (*l) (*l)->clear();
        }
    };
    one(true);
    one(false);
}

void PlannerManager::recalculatePositionsForGeodesicRiseSetLines(SunEvent& sunEvent, MoonEvent& moonEvent) {
    const auto one = [&](BodyLines& lines, bool visible) {
        if (visible) {
            bodyLinePositions(lines.riseLinePositions(), lines.riseLine());
            bodyLinePositions(lines.setLinePositions(), lines.setLine());
        } else {
            // Clearing removes points left from when the body was visible; the rise and set lines
            // themselves are kept.
            if (lines.riseLinePositions()) lines.riseLinePositions()->clear();
            if (lines.setLinePositions()) lines.setLinePositions()->clear();
        }
    };
    one(sunEvent, mapSettings_ && mapSettings_->isSunVisible());
    one(moonEvent, mapSettings_ && mapSettings_->isMoonVisible());
}

void PlannerManager::recalculateGeodesicLinesWithUpdateAllDays(bool allDays) {
    if (sunEvents_.size() == 3 && moonEvents_.size() == 3) {
        recalculatePositionsForGeodesicRiseSetLines(sunEvents_[1], moonEvents_[1]);
        // The neighbouring days are refreshed only on request. A layer visibility change asks for
        // them because it affects all three days.
        if (allDays) {
            recalculatePositionsForGeodesicRiseSetLines(sunEvents_[0], moonEvents_[0]);
            recalculatePositionsForGeodesicRiseSetLines(sunEvents_[2], moonEvents_[2]);
        }
    }
    recalculatePositionsForGeodesicCurrentTimeLines();
}

void PlannerManager::recalculateGeodesicLines() {
    MapManager::recalculateGeodesicLines();
    recalculateGeodesicLinesWithUpdateAllDays(false);
}

void PlannerManager::plannerDidChangeLayersVisiblity() {
    if (drawGeodesicLines_) recalculateGeodesicLinesWithUpdateAllDays(true);
    // Visible layers decide which objects compete for the black pin height, so this is needed even
    // when no geodesic lines are drawn.
    recalculateAltitudeAboveBlackPin();
}

void PlannerManager::twilightLayerChanged() {
    // Outlines are calculated only while the layer is visible, so switching it on needs a fresh
    // run and switching it off needs none.
    if (mapSettings_ && mapSettings_->isTwilightsVisible()) calculatePositionsForDate(currentDate_);
}

void PlannerManager::setExpandLines(bool v) {
    if (v == expandLines_) return;
    expandLines_ = v;
    auto& d = skyvelaUserDefaults();
    d.setBool(v, kPlannerExpandLines);
    d.synchronize();
    if (v && drawGeodesicLines_ && geodesicCurveMapManager_) {
        geodesicLine(expandedSunLine_, sunPosition_.azimuth_ - 180.0);
        geodesicLine(expandedMoonLine_, moonPosition_.azimuth_ - 180.0);
        // The lists must exist before linePositions is called, since it ignores an empty optional.
        expandedSunLinePositions_.emplace();
        expandedMoonLinePositions_.emplace();
        linePositions(expandedSunLine_, expandedSunLinePositions_);
        linePositions(expandedMoonLine_, expandedMoonLinePositions_);
    } else {
        // This branch also runs when v is true but geodesic lines are not being drawn; the setting
        // is then saved without building any lines.
        expandedSunLine_.reset();
        expandedMoonLine_.reset();
        expandedSunLinePositions_.reset();
        expandedMoonLinePositions_.reset();
    }
}

void PlannerManager::initGeodesics() {
    MapManager::initGeodesics();
    for (auto* l : {&sunLinePositions_, &sunSizeFirstSideLinePositions_, &sunSizeSecondSideLinePositions_, &moonLinePositions_,
                    &moonSizeFirstSideLinePositions_, &moonSizeSecondSideLinePositions_})
        l->emplace();
    // The saved setting is assigned directly, since setExpandLines would write it back and build
    // lines at once. Expanded lists exist only when it is on.
    expandLines_ = skyvelaUserDefaults().boolForKey(kPlannerExpandLines);
    if (expandLines_) {
        expandedSunLinePositions_.emplace();
        expandedMoonLinePositions_.emplace();
    }
}

void PlannerManager::deallocGeodesics() {
    for (auto* l : {&sunLinePositions_, &expandedSunLinePositions_, &sunSizeFirstSideLinePositions_,
                    &sunSizeSecondSideLinePositions_, &moonLinePositions_, &expandedMoonLinePositions_,
                    &moonSizeFirstSideLinePositions_, &moonSizeSecondSideLinePositions_})
        l->reset();
    // Teardown mirrors initGeodesics: the planner's lists go first, the base class last.
    MapManager::deallocGeodesics();
}

void PlannerManager::recreateGeodesicModels() {
    MapManager::recreateGeodesicModels();
    // Passing the unchanged coordinate keeps the altitude offset and horizon while still
    // rebuilding every current line from the red pin.
    setCurrentPosition(observer_->coordinate(), false);
}

// ---- Shadows and sizes ------------------------------------------------------------------------------

double PlannerManager::getSunShadowRatio() const {
    // Shadow length per unit of height: 45 degrees gives 1 and 30 degrees about 1.73. Below
    // roughly 0.11 degrees the ratio passes 500 and becomes -1. A sun under the horizon gives
    // other negative values, so callers must treat any negative result as no shadow.
    const double r = 1.0 / std::tan(sunPosition_.elevation_ * kDeg);
    return r > 500 ? -1 : r;
}

double PlannerManager::getMoonShadowRatio() const {
    const double r = 1.0 / std::tan(moonPosition_.elevation_ * kDeg);
    if (r > 500) return -1;
    // A moon shadow needs at least 5 percent illumination, the sun below -18 degrees and the moon
    // above the horizon.
    return moonPhase_.phase_ >= 0.05 && sunPosition_.elevation_ < -18.0 && r >= 0 ? r : -1;
}

static double shadowLength(double ratio, double height) {
    // Zero height is tested first, so it yields 0 even when there is no shadow. Otherwise -1 means
    // none, and a height of 2 at ratio 1.73 gives 3.46.
    if (height == 0) return 0;
    return ratio < 0 ? -1 : ratio * height;
}

double PlannerManager::getSunShadowLength() const { return shadowLength(getSunShadowRatio(), getObjectHeight()); }
double PlannerManager::getMoonShadowLength() const { return shadowLength(getMoonShadowRatio(), getObjectHeight()); }

float PlannerManager::getObjectHeight() const {
    // Without a shadow layer the height is 0, which makes both shadow lengths 0.
    return mapSettings_ && mapSettings_->shadowLayer() ? mapSettings_->shadowLayer()->objectHeight() : 0.0f;
}

void PlannerManager::setObjectHeight(float h) {
    if (mapSettings_) mapSettings_->updateObjectHeight(h);
}

double PlannerManager::getSunSizeInM() const { return distanceToObject_ * 2.0 * std::tan(sunAngularDiameter_ * kDeg / 2.0); }
double PlannerManager::getMoonSizeInM() const {
    return distanceToObject_ * 2.0 * std::tan(moonAngularDiameter_ * kDeg / 2.0);
}

}  // namespace skyvela
