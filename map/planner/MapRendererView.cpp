/*
 * Draws the planner overlay on top of a map: body lines, paths, shadows, sectors and the link to
 * the obstacle pin. State arrives through the setters or in bulk through takeValuesFromPlanner,
 * and stays in fields until a redraw. A redraw first copies the map's size, heading, zoom and tilt
 * into fields, then picks either the full planner drawing or the obstacle pin drawing by the kind
 * of map manager. The drawing helpers read those cached fields, so they give correct results only
 * after that step. Most shapes have a geodesic form that follows precomputed positions, and a
 * straight form built from azimuths.
 */
#include "map/planner/MapRendererView.h"

#include <cmath>

#include "core/astro/SearchEvent.h"
#include "core/geo/ColorConstants.h"
#include "core/geo/LocationUtils.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "map/MapView.h"
#include "map/planner/DrawingUtils.h"
#include "map/render/GeodesicCurveDrawer.h"
#include "platform/graphics/GraphicsContext.h"
#include "ui/UIColor.h"

namespace skyvela {

namespace {
constexpr double kViewPi = 3.14159265358979323846;
using C = ColorConstants;

RGBAColor withAlpha(const RGBAColor& c, double a) { return C::colorByChangingAlphaTo(c, a); }

// Copies the positions into the form the geodesic drawer takes. An absent list, or one that is not
// needed, gives nullopt, which ptr turns into a null pointer and drawLineInContext then reads as a
// request for a straight line.
std::optional<GeodesicPositions> boxed(const std::optional<std::vector<BodyLines::LinePosition>>& list,
                                       bool needed) {
    if (!list || !needed) return std::nullopt;
    GeodesicPositions out;
    out.reserve(list->size());
    for (const auto& p : *list) out.push_back({p.latitude, p.longitude});
    return out;
}

// The result points into the optional that was passed in, so it is valid only while that optional
// lives. This is why the rise and set copies are held in locals until their lines are drawn.
const GeodesicPositions* ptr(const std::optional<GeodesicPositions>& p) { return p ? &*p : nullptr; }
}  // namespace

// The map is kept as a weak reference, so the overlay does not keep it alive and the drawing code
// has to lock it before use. The geodesic preference is read once here; a later change has to come
// through setDrawGeodesicLines.
std::shared_ptr<MapRendererView> MapRendererView::initWithFrame(platform::Rect frame,
                                                                const std::shared_ptr<MapView>& mapView) {
    auto v = platform::makeShared<MapRendererView>(frame);
    v->mapView_ = mapView;
    v->drawGeodesicLines = skyvelaUserDefaults().boolForKey(kUserDefaultsUseGeodesicLines);
    v->radiantImage_ = platform::Image::named("radiantInfoPathPlanner");
    // The overlay covers the map, so it must not take the touches meant for it, and it needs an
    // empty background for the map to show through.
    v->setUserInteractionEnabled(false);
    v->setBackgroundColor(std::nullopt);
    return v;
}

// ---- Setters ---------------------------------------------------------------------------------------

void MapRendererView::setDrawGeodesicLines(bool on) {
    drawGeodesicLines = on;
    setNeedsDisplay();
}
// Stores the geographic position only. The matching screen point, centerPoint, is worked out again
// in draw, because it also changes when the map moves.
void MapRendererView::setCenterLocation(platform::LocationCoordinate2D c) {
    observerPosition = c;
    setNeedsDisplay();
}
void MapRendererView::setObstaclePinVisible(bool on) {
    obstaclePinVisible = on;
    setNeedsDisplay();
}
void MapRendererView::setObstaclePinLocation(platform::LocationCoordinate2D c) {
    obstaclePinLocation = c;
    setNeedsDisplay();
}
// An azimuth of -1 means there is no such event, and the matching line is skipped. The value
// survives the narrowing to float exactly, so the later comparisons with -1 hold. No redraw is
// requested here: the caller must do that, as takeValuesFromPlanner does at its end.
void MapRendererView::setSunRiseAzimuth(double sunRise, double sunSet, double moonRise, double moonSet) {
    sunRiseAzimuth = static_cast<float>(sunRise);
    sunSetAzimuth = static_cast<float>(sunSet);
    moonRiseAzimuth = static_cast<float>(moonRise);
    moonSetAzimuth = static_cast<float>(moonSet);
}
// Like the rise and set azimuths, these values are stored without requesting a redraw.
void MapRendererView::setSunPositionAzimuth(float sunAzimuth, float sunElevation, float moonAzimuth,
                                            float moonElevation) {
    sunPositionAzimuth = sunAzimuth;
    sunPositionElevation = sunElevation;
    moonPositionAzimuth = moonAzimuth;
    moonPositionElevation = moonElevation;
}
void MapRendererView::setShowShadows(bool on) {
    showShadows = on;
    setNeedsDisplay();
}
void MapRendererView::setSunShadowLength(float sun, float moon) {
    sunShadowLength = sun;
    moonShadowLength = moon;
    setNeedsDisplay();
}
void MapRendererView::setObstacleBearing(float bearing) {
    obstacleBearing = bearing;
    setNeedsDisplay();
}
void MapRendererView::setExpandLines(bool on) {
    expandLines = on;
    setNeedsDisplay();
}
void MapRendererView::setAzimuthVisibilitySector(std::optional<SVSector> sector) {
    azimuthInvisibilitySector = sector;
    setNeedsDisplay();
}
void MapRendererView::setGalacticCenterVisibilityFromAzimuth(double from, double to) {
    galacticCenterFromVisibilityAzimuth = static_cast<float>(from);
    galacticCenterToVisibilityAzimuth = static_cast<float>(to);
    setNeedsDisplay();
}
// Stores the position without a redraw request, unlike the setter for the visibility azimuths just
// above.
void MapRendererView::setGalacticCenterPosition(const std::array<float, 3>& gc, const std::array<float, 3>& east,
                                                double azimuth, double elevation) {
    galacticCenterPosition = gc;
    eastPosition = east;
    galacticCenterAzimuth = static_cast<float>(azimuth);
    galacticCenterElevation = static_cast<float>(elevation);
}
void MapRendererView::setTwilightLayerEnabled(bool on) {
    twilightLayerEnabled = on;
    setNeedsDisplay();
}

// Pulls a whole snapshot from the planner and requests one redraw at the end. Several fields are
// assigned directly because that final request covers them all.
void MapRendererView::takeValuesFromPlanner(const PlannerMapSource& p) {
    const auto instant = [](double mjd) { return ephemeris::IsEventInstant(mjd); };
    const SunEvent* sun = p.getCurrentSunEvent();
    const MoonEvent* moon = p.getCurrentMoonEvent();
    // A missing event, or one whose rise or set time is not a real instant, becomes -1. Rise and
    // set are tested separately, so a day with a moonrise but no moonset still keeps its rise
    // line.
    setSunRiseAzimuth(sun && instant(sun->mjdRise()) ? sun->riseAzimuth() : -1,
                      sun && instant(sun->mjdSet()) ? sun->setAzimuth() : -1,
                      moon && instant(moon->mjdRise()) ? moon->riseAzimuth() : -1,
                      moon && instant(moon->mjdSet()) ? moon->setAzimuth() : -1);
    setSunPositionAzimuth(static_cast<float>(p.getSunPosition().azimuth_), static_cast<float>(p.getSunPosition().elevation_),
                          static_cast<float>(p.getMoonPosition().azimuth_),
                          static_cast<float>(p.getMoonPosition().elevation_));
    const auto& settings = p.mapSettings();
    // Without settings, shadows are off, and so is the twilight layer below.
    showShadows = settings && settings->isShadowVisible();
    sunShadowLength = static_cast<float>(p.getSunShadowLength());
    moonShadowLength = static_cast<float>(p.getMoonShadowLength());
    const auto& mw = p.getCurrentMilkyWayEvent();
    galacticCenterFromVisibilityAzimuth = ephemeris::IsEventInstant(mw.mjdVisibilityFrom()) ? static_cast<float>(mw.visibilityFromAzimuth()) : -1;
    galacticCenterToVisibilityAzimuth = ephemeris::IsEventInstant(mw.mjdVisibilityTo()) ? static_cast<float>(mw.visibilityToAzimuth()) : -1;
    const auto& pos = p.getMilkyWayPosition();
    setGalacticCenterPosition({static_cast<float>(pos.gc_[ephemeris::x]), static_cast<float>(pos.gc_[ephemeris::y]), static_cast<float>(pos.gc_[ephemeris::z])},
                              {static_cast<float>(pos.east_[ephemeris::x]), static_cast<float>(pos.east_[ephemeris::y]),
                               static_cast<float>(pos.east_[ephemeris::z])},
                              pos.azimuth_, pos.elevation_);
    sunDeclination = static_cast<float>(p.getSunDeclination());
    setTerminatorLine(p.terminatorLineBuffer());
    // Must follow setTerminatorLine, because the layer is enabled only when a terminator line is
    // present; tested earlier, it would reflect the previous line.
    twilightLayerEnabled = settings && settings->isTwilightsVisible() && terminatorLine_;
    setNeedsDisplay();
}

// ---- Redraw ----------------------------------------------------------------------------------------

void MapRendererView::draw(platform::GraphicsContext& ctx, const platform::Rect&) {
    auto map = mapView_.lock();
    // With the map gone there is nothing to project onto, so the whole frame is skipped, including
    // the endFrame calls on the two caches.
    if (!map) return;
    centerPoint = map->convertCoordinateToPointToView(observerPosition, this);
    // The visible size comes from the map's container when it has one, since the map's own frame
    // can differ from it.
    platform::Rect container = map->superview() ? map->superview()->frame() : map->frame();
    mapWidth = static_cast<float>(container.size.width);
    mapHeight = static_cast<float>(container.size.height);
    mapHeading = static_cast<float>(map->heading());
    mapZoom = static_cast<float>(map->zoomLevel());
    mapViewingAngle = static_cast<float>(map->viewingAngle());
    // The matrix is rebuilt only for a tilted map. It takes in the heading, which is why the 3D
    // line helper is given a plain azimuth while the flat one is given mapHeading as well.
    if (mapViewingAngle > 0) projection_.rebuild(mapViewingAngle, mapHeading);
    projection_.centerPoint = centerPoint;
    // The cast yields null for a null manager too, so a view without a manager draws the complete
    // map.
    if (std::dynamic_pointer_cast<MapWithSecondaryPinManager>(mapManager_)) {
        drawObstaclePinAndToleranceSector(ctx);
    } else {
        drawCompleteMap(ctx);
    }
    labelLayouts_.endFrame();
    markerStamps_.endFrame();
}

// Paints back to front: twilight, grid, Milky Way, rise and set lines, paths, current position
// lines, then the obstacle link. Layer mode 0 shows lines only, mode 1 adds the daily path, and
// mode 2 replaces the lines with light direction lines and arrows.
void MapRendererView::drawCompleteMap(platform::GraphicsContext& ctx) {
    auto map = mapView_.lock();
    const PlannerMapSource* src = source();
    // With hideLines set, the events are dropped here, and the large block below is skipped as
    // well.
    const SunEvent* sunEvent = !hideLines && src ? src->getCurrentSunEvent() : nullptr;
    const MoonEvent* moonEvent = !hideLines && src ? src->getCurrentMoonEvent() : nullptr;
    const MapSettings* settings = src && src->mapSettings() ? src->mapSettings().get() : nullptr;
    const PlannerBodyLayerState* sunLayer = settings ? settings->sunLayer().get() : nullptr;
    const PlannerBodyLayerState* moonLayer = settings ? settings->moonLayer().get() : nullptr;
    const MapLayerState* milkyWayLayer = settings ? settings->milkyWayLayer().get() : nullptr;
    const MapLayerState* meteorLayer = settings ? settings->meteorShowerLayer().get() : nullptr;
    // Visibility implies a non-null layer. The group lambda relies on this when it dereferences
    // its layer without a check.
    const bool sunVisible = sunLayer && sunLayer->isVisible();
    const bool moonVisible = moonLayer && moonLayer->isVisible();
    const int sunMode = sunLayer ? static_cast<int>(sunLayer->mode()) : 0;
    const int moonMode = moonLayer ? static_cast<int>(moonLayer->mode()) : 0;

    // The grid's diameter is 65% of the shorter side: a 400 by 800 map gives a radius of 400 *
    // 0.65 * 0.5 = 130.
    gridRadius = static_cast<float>(std::min(mapWidth, mapHeight) * 0.65 * 0.5);
    const float R = gridRadius;

    // Stands outside the hideLines test, so the twilight shading stays when the lines are hidden,
    // and comes first so that everything else lies over it.
    if (twilightLayerEnabled) drawLightLayerInContext(ctx);

    if (!hideLines) {
        if (drawGrid()) drawGridInConext(ctx, R);
        const bool milkyWayVisible = milkyWayLayer && milkyWayLayer->isVisible();
        if (milkyWayVisible) {
            // In geodesic mode the radius is 5,000,000 metres converted to pixels at the current
            // scale; otherwise 0 is passed.
            const float radius = drawGeodesicLines && map ? static_cast<float>(map->pixelsPerMeter() * 5000000.0) : 0;
            drawMilkyWayRiseSetLinesInContext(ctx, radius);
        }
        // Rise and set lines.
        if (sunVisible && sunMode != 2 && sunEvent) {
            // The point lists are drawn only as geodesic lines: straight lines need no copy of them.
            auto rise = boxed(sunEvent->riseLinePositions(), drawGeodesicLines),
                 set = boxed(sunEvent->setLinePositions(), drawGeodesicLines);
            if (sunRiseAzimuth != -1)
                drawLineInContext(ctx, ptr(rise), sunRiseAzimuth, 0, 8, 0, C::sunRiseLineColorWithAlpha(0.5), 0);
            if (sunSetAzimuth != -1)
                drawLineInContext(ctx, ptr(set), sunSetAzimuth, 0, 8, 0, C::sunSetLineColorWithAlpha(0.5), 0);
        }
        // The moon follows the sun's rules: no rise or set lines in mode 2, and -1 suppresses one
        // line without affecting the other.
        if (moonVisible && moonMode != 2 && moonEvent) {
            auto rise = boxed(moonEvent->riseLinePositions(), drawGeodesicLines),
                 set = boxed(moonEvent->setLinePositions(), drawGeodesicLines);
            if (moonRiseAzimuth != -1)
                drawLineInContext(ctx, ptr(rise), moonRiseAzimuth, 0, 8, 0, C::moonRiseLineColorWithAlpha(0.5), 0);
            if (moonSetAzimuth != -1)
                drawLineInContext(ctx, ptr(set), moonSetAzimuth, 0, 8, 0, C::moonSetLineColorWithAlpha(0.5), 0);
        }
        // Current colours.
        const float es = sunPositionElevation, em = moonPositionElevation;
        // The line opacity is 0.5 while the sun is up and fades linearly to 0 at 18 degrees below
        // the horizon: at -9 it is 9 * 0.5 / 18 = 0.25. The moon fades over 6 degrees instead, so
        // at -3 it is also 0.25.
        const float aSun = es >= 0 ? 0.5f : (es + 18) * 0.5f / 18;
        const float aMoon = em >= 0 ? 0.5f : (em + 6) * 0.5f / 6;
        // This plain colour remains when rise or set is missing, since blending between the two
        // needs both azimuths.
        RGBAColor sunColor = withAlpha(C::sunSetLineColor(), aSun);
        if (sunVisible && sunRiseAzimuth != -1 && sunSetAzimuth != -1)
            sunColor = interpolateStartColor(C::sunRiseLineColor(), C::sunSetLineColor(), sunPositionAzimuth,
                                             sunRiseAzimuth, sunSetAzimuth, aSun);
        RGBAColor moonColor = withAlpha(C::moonRiseLineColor(), aMoon);
        if (moonVisible && moonRiseAzimuth != -1 && moonSetAzimuth != -1)
            moonColor = interpolateStartColor(C::moonRiseLineColor(), C::moonSetLineColor(), moonPositionAzimuth,
                                              moonRiseAzimuth, moonSetAzimuth, aMoon);
        // Markers fade over the same ranges as the lines but start from full opacity, so the sun's
        // marker at -9 degrees has alpha 0.5.
        const float sunMarkerAlpha = es >= 0 ? 1.0f : (es + 18) / 18;
        const float moonMarkerAlpha = em >= 0 ? 1.0f : (em + 6) / 6;
        // Light-direction lines and markers (mode 2).
        if (sunVisible && sunMode == 2 && drawCurrentSunPositionLine())
            drawLightDirectionLinesInContext(ctx, sunPositionAzimuth, C::sunRiseLineColorWithAlpha(aSun), centerPoint);
        // The moon's light direction line also needs a positive shadow length, and its alpha is
        // fixed at 0.5 rather than following the fade used for the sun.
        if (moonVisible && moonMode == 2 && drawCurrentMoonPositionLine() && moonShadowLength > 0)
            drawLightDirectionLinesInContext(ctx, moonPositionAzimuth, C::moonRiseLineColorWithAlpha(0.5),
                                             centerPoint);
        if (src && sunVisible && sunMode == 2 && drawCurrentSunPositionLine())
            drawBodyCurrentPositionOnPath(ctx, sunColor, nullptr, sunMarkerAlpha, src->getSunPosition(), centerPoint,
                                          false);
        if (src && moonVisible && moonMode == 2 && drawCurrentMoonPositionLine())
            drawBodyCurrentPositionOnPath(ctx, moonColor, nullptr, moonMarkerAlpha, src->getMoonPosition(),
                                          centerPoint, false);
        // Paths or arrows.
        if (src) {
            // Mode 0 draws no path. An empty list of hourly positions is skipped, so the path and
            // arrow helpers are called with at least one entry.
            if (sunVisible && sunMode != 0 && sunEvent && !sunEvent->positionsPerHour().empty()) {
                if (sunMode == 1) drawPath(ctx, sunEvent->positionsPerHour(), C::sunPathColor(), centerPoint, true);
                else drawLightDirectionArrows(ctx, sunEvent->positionsPerHour(), true, centerPoint);
            }
            if (moonVisible && moonMode != 0 && moonEvent && !moonEvent->positionsPerHour().empty()) {
                if (moonMode == 1) drawPath(ctx, moonEvent->positionsPerHour(), C::moonPathColor(), centerPoint, true);
                else drawLightDirectionArrows(ctx, moonEvent->positionsPerHour(), false, centerPoint);
            }
        }
        // Current-line groups.
        const auto group = [&](bool sun) {
            const PlannerBodyLayerState* layer = sun ? sunLayer : moonLayer;
            const int mode = sun ? sunMode : moonMode;
            const float az = sun ? sunPositionAzimuth : moonPositionAzimuth;
            const float el = sun ? sunPositionElevation : moonPositionElevation;
            const RGBAColor& color = sun ? sunColor : moonColor;
            if (mode != 2) {
                // The wedge is drawn only on an untilted map. Its azimuth has the heading
                // subtracted because the flat sector helper measures from the top of the screen:
                // azimuth 120 at heading 30 is drawn at 90.
                if (layer->showAngularDiameter() && mapViewingAngle == 0 && src)
                    drawSectorInContext(ctx, ptr(sun ? src->getSunSizeFirstSideLinePositions()
                                                     : src->getMoonSizeFirstSideLinePositions()),
                                        ptr(sun ? src->getSunSizeSecondSideLinePositions()
                                                : src->getMoonSizeSecondSideLinePositions()),
                                        az - mapHeading,
                                        static_cast<float>(sun ? src->getSunAngularDiameter()
                                                               : src->getMoonAngularDiameter()),
                                        color);
                const GeodesicPositions* line =
                    src ? ptr(sun ? src->getSunLinePositions() : src->getMoonLinePositions()) : nullptr;
                // The elevation is passed only in mode 1. On a tilted map a non-zero elevation
                // makes drawLineInContext leave the geodesic form and use the 3D one, while 0
                // keeps the line on the ground. The dash length uses the true elevation in either
                // mode.
                drawLineInContext(ctx, line, az, mode == 1 ? el : 0, 4,
                                  dashLengthForObstacleWithBearing(obstacleBearing, obstacleElevation, az, el), color,
                                  0);
                if (expandLines) {
                    const GeodesicPositions* back =
                        src ? ptr(sun ? src->getExpandedSunLinePositions() : src->getExpandedMoonLinePositions())
                            : nullptr;
                    // The extension runs the opposite way, az - 180, which may be negative:
                    // azimuth 90 gives -90, the same direction as 270. It lies on the ground and
                    // is dashed with length 1 to set it apart from the main line.
                    drawLineInContext(ctx, back, az - 180, 0, 4, 1, color, 0);
                }
            }
            const float shadow = sun ? sunShadowLength : moonShadowLength;
            // A shadow falls away from the body, hence the same reversed azimuth. A length of 0 or
            // less means there is none to draw.
            if (showShadows && shadow > 0) drawShadowLineWithAzimuthInContext(ctx, az - 180, C::shadowColor(), 4, shadow);
            if (mode == 1 && src)
                drawBodyCurrentPositionOnPath(ctx, color, nullptr, sun ? sunMarkerAlpha : 1.0f,
                                              sun ? src->getSunPosition() : src->getMoonPosition(), centerPoint, true);
        };
        // The sun goes first, so the moon's lines and marker end up on top where the two overlap.
        if (sunVisible && drawCurrentSunPositionLine()) group(true);
        if (moonVisible && drawCurrentMoonPositionLine()) group(false);
        if (meteorLayer && meteorLayer->isVisible()) drawMeteorShowerInContext(ctx, centerPoint);
        // The circle appears only once the sun is more than 6 degrees below the horizon, while the
        // Milky Way rise and set lines above have no such limit.
        if (milkyWayVisible && sunPositionElevation < -6) drawMilkyWayCircleInContext(ctx, R);
    }

    // Also outside the hideLines test, so the link to the obstacle pin stays visible when the
    // other lines are hidden.
    if (obstaclePinVisible) {
        // Drone mode uses the straight link even when geodesic lines are on. Otherwise geodesic
        // mode needs the manager's precomputed positions, and without them no link is drawn.
        if (!drawGeodesicLines || (src && src->inDroneMode())) {
            drawPinsLinkLineInContext(ctx, centerPoint);
        } else if (mapManager_ && mapManager_->getBlackPinLinePositions() && map) {
            GeodesicCurveDrawer::drawLineWithGeodeticCurveWithContext(ctx, *mapManager_->getBlackPinLinePositions(),
                                                                      *map, platform::Color::whiteColor(), 2, 1, 4,
                                                                      false, mapWidth, mapHeight, false);
        }
    }
}

// The reduced drawing used with a secondary pin manager: an optional visibility sector, a
// tolerance wedge around the direction to the pin, and the link itself.
void MapRendererView::drawObstaclePinAndToleranceSector(platform::GraphicsContext& ctx) {
    auto map = mapView_.lock();
    auto manager = std::dynamic_pointer_cast<MapWithSecondaryPinManager>(mapManager_);
    if (!map || !manager) return;
    if (azimuthInvisibilitySector) drawAzimuthVisibilitySectorInContext(ctx, centerPoint);
    const float t = manager->getAzimuthTolerance();
    // The geodesic form relies on the manager's precomputed side lines and link, and returns
    // before the screen-based form below so that nothing is drawn twice.
    if (drawGeodesicLines) {
        const auto* first = manager->getAzimuthToleranceFirstSideLinePositions();
        const auto* second = manager->getAzimuthToleranceSecondSideLinePositions();
        if (t > 0 && first && second)
            GeodesicCurveDrawer::drawSectorWithContext(ctx, *first, *second, *map, uiColor(errorSectorColor));
        if (const auto* pin = manager->getBlackPinLinePositions())
            GeodesicCurveDrawer::drawLineWithGeodeticCurveWithContext(ctx, *pin, *map, platform::Color::whiteColor(), 2,
                                                                      1, 4, false, mapWidth, mapHeight, false);
        return;
    }
    if (t > 0) {
        platform::Point p = map->convertCoordinateToPointToView(obstaclePinLocation, this);
        if (tilted()) {
            // The projection works on offsets from the centre, so the centre is subtracted before
            // projecting and added back afterwards. The height is 0 because the pin lies on the
            // ground.
            platform::Point q = projection_.project3DPointWithX(static_cast<float>(p.x - centerPoint.x),
                                                                static_cast<float>(p.y - centerPoint.y), 0);
            p = {centerPoint.x + q.x, centerPoint.y + q.y};
        }
        // Turns the screen offset into a bearing clockwise from the top. Screen y grows downwards,
        // hence the minus sign: an offset of (10, 0) gives 90, and (-10, -10) gives -45, which
        // becomes 315 below. It is measured on screen, so mapHeading must not be subtracted again.
        double s = std::atan2(p.x - centerPoint.x, -(p.y - centerPoint.y)) * 180.0 / kViewPi;
        if (s < 0) s += 360.0;
        // The tolerance applies to both sides, so the full angle is twice its value: a tolerance
        // of 3 around 90 covers 87 to 93.
        drawSectorInContext(ctx, static_cast<float>(s), 2 * t, errorSectorColor);
    }
    drawPinsLinkLineInContext(ctx, centerPoint);
}

// ---- Lines -----------------------------------------------------------------------------------------

void MapRendererView::drawLineInContext(platform::GraphicsContext& ctx, const GeodesicPositions* positions,
                                        float azimuth, float elevation, float lineWidth, float dashLength,
                                        const RGBAColor& color, float radius) {
    auto map = mapView_.lock();
    if (!map) return;
    const platform::Color c = uiColor(color);
    if (positions && drawGeodesicLines && (!tilted() || elevation == 0)) {
        GeodesicCurveDrawer::drawLineWithGeodeticCurveWithContext(ctx, *positions, *map, c, lineWidth, dashLength,
                                                                  mapWidth, mapHeight);
    } else if (tilted()) {
        OverlayDrawingUtils::draw3DLineWithAzimuthInContext(ctx, azimuth, elevation, projection_.matrix(), c, lineWidth,
                                                     dashLength, centerPoint, bounds(), radius);
    } else {
        OverlayDrawingUtils::drawLineWithAzimuthInContext(ctx, azimuth, mapHeading, c, lineWidth, dashLength, centerPoint,
                                                   bounds(), radius);
    }
}

// Has no geodesic form: the line is straight whatever drawGeodesicLines says, and the dash length
// is 0.
void MapRendererView::drawSolidlineInContext(platform::GraphicsContext& ctx, float azimuth, float elevation,
                                             const RGBAColor& color, float lineWidth) {
    const platform::Color c = uiColor(color);
    if (tilted())
        OverlayDrawingUtils::draw3DLineWithAzimuthInContext(ctx, azimuth, elevation, projection_.matrix(), c, lineWidth, 0,
                                                     centerPoint, bounds(), 0, false);
    else
        OverlayDrawingUtils::drawLineWithAzimuthInContext(ctx, azimuth, mapHeading, c, lineWidth, 0, centerPoint, bounds(), 0,
                                                   false);
}

void MapRendererView::drawShadowLineWithAzimuthInContext(platform::GraphicsContext& ctx, float azimuth,
                                                         const RGBAColor& color, float lineWidth, float shadowLength) {
    auto map = mapView_.lock();
    if (!map) return;
    // The end of the shadow is computed as a place on the map and then converted, so its length on
    // screen follows the map's zoom and heading without further correction.
    const auto end = LocationUtils::calculateDerivedPositionFromSource(observerPosition, shadowLength, azimuth);
    const platform::Point p = map->convertCoordinateToPointToView(end, this);
    ctx.setStrokeColor(uiColor(color));
    ctx.setLineWidth(lineWidth);
    ctx.setLineCap(platform::LineCap::Round);
    ctx.beginPath();
    ctx.moveTo(centerPoint);
    ctx.addLineTo(p);
    ctx.strokePath();
}

// In geodesic mode both side lines are required, and if one is missing nothing is drawn; there is
// no fallback to the flat wedge. Outside that mode a tilted map gets no wedge either, because the
// arc below is a flat screen shape.
void MapRendererView::drawSectorInContext(platform::GraphicsContext& ctx, const GeodesicPositions* leftSide,
                                          const GeodesicPositions* rightSide, float azimuth, float angularDiamater,
                                          const RGBAColor& color) {
    auto map = mapView_.lock();
    if (!map) return;
    if (drawGeodesicLines) {
        if (leftSide && rightSide) GeodesicCurveDrawer::drawSectorWithContext(ctx, *leftSide, *rightSide, *map, uiColor(color));
    } else if (!tilted()) {
        drawSectorInContext(ctx, azimuth, angularDiamater, color);
    }
}

// Fills a flat wedge around centerPoint. The azimuth is measured from the top of the screen, so
// callers must already have taken the map heading into account.
void MapRendererView::drawSectorInContext(platform::GraphicsContext& ctx, float azimuth, float angle,
                                          const RGBAColor& color) {
    const float r = radiusStartingAtCoordinate(observerPosition, centerPoint);
    ctx.setFillColor(uiColor(color));
    ctx.beginPath();
    ctx.moveTo(centerPoint);
    // Arc angles start at the x axis while azimuths start at the top, so a quarter turn is
    // subtracted. Azimuth 90 with angle 10 runs from 85 to 95 degrees, which becomes -5 to 5,
    // centred on the right-hand side.
    const double a0 = (azimuth - angle / 2.0) * kViewPi / 180.0 - kViewPi / 2, a1 = (azimuth + angle / 2.0) * kViewPi / 180.0 - kViewPi / 2;
    ctx.addArc(centerPoint, r, a0, a1, true);
    ctx.closePath();
    ctx.fillPath();
}

// The sector must be set before the call, as it is dereferenced unchecked;
// drawObstaclePinAndToleranceSector tests it first. What gets filled is the inverse of the stored
// sector, and an inverse with angle 0 leaves nothing to draw.
void MapRendererView::drawAzimuthVisibilitySectorInContext(platform::GraphicsContext& ctx, platform::Point center) {
    const SVSector inv = azimuthInvisibilitySector->inverse();
    if (inv.angle() == 0) return;
    // Subtracting the heading turns the start into a screen angle. The end is wrapped at 360: a
    // start of 300 with an angle of 100 ends at 40.
    const double start = std::fmod(inv.startAngle() - mapHeading, 360.0);
    const double end = std::fmod(start + inv.angle(), 360.0);
    const float r = radiusStartingAtCoordinate(observerPosition, center);
    ctx.setFillColor(uiColor(C::shadowSectorColorWithAlpha(0.6f)));
    ctx.beginPath();
    ctx.moveTo(center);
    ctx.addArc(center, r, start * kViewPi / 180.0 - kViewPi / 2, end * kViewPi / 180.0 - kViewPi / 2, true);
    ctx.closePath();
    ctx.fillPath();
}

void MapRendererView::drawPinsLinkLineInContext(platform::GraphicsContext& ctx, platform::Point center) {
    auto map = mapView_.lock();
    if (!map) return;
    const platform::Point p = map->convertCoordinateToPointToView(obstaclePinLocation, this);
    ctx.setStrokeColor(platform::Color::whiteColor());
    ctx.setLineWidth(2);
    ctx.setLineCap(platform::LineCap::Round);
    // Short dashes of 1 with gaps of 4, together with the round cap, make the link look dotted.
    ctx.setLineDash(0, {1, 4});
    // The line is clipped to the view's bounds, since the pin may lie far off screen when the map
    // is zoomed in.
    OverlayDrawingUtils::drawClippendLine(ctx, center.x, center.y, p.x, p.y, 0, bounds().size.width, 0, bounds().size.height);
}

// Measures how far a point 500,000 units of distance due north of the coordinate lies from p on
// screen, and uses that as a wedge radius. The wedge therefore scales with the zoom. It returns 0
// when the map is gone.
float MapRendererView::radiusStartingAtCoordinate(platform::LocationCoordinate2D c, platform::Point p) const {
    auto map = mapView_.lock();
    if (!map) return 0;
    const auto north = LocationUtils::calculateDerivedPositionFromSource(c, 500000.0f, 0.0f);
    const platform::Point q = map->convertCoordinateToPointToMapView(north, *map);
    return static_cast<float>(std::hypot(q.x - p.x, q.y - p.y));
}

// Returns a dash length for a body's line when the obstacle hides the body, or 0 for a solid line.
// A negative bearing or elevation, or a hidden pin, counts as no obstacle.
float MapRendererView::dashLengthForObstacleWithBearing(float bearing, float elevation, float bodyAzimuth,
                                                        float bodyElevation) const {
    if (bearing < 0 || elevation < 0 || !obstaclePinVisible) return 0;
    // The angle between the two directions, 0…180: 359 and 1 are 2 degrees apart.
    float d = std::fmod(std::fabs(bearing - bodyAzimuth), 360.0f);
    if (d > 180) d = 360 - d;
    // The body must be within 5 degrees of the obstacle's bearing and lower than its top. Dashes
    // lengthen with the angle: bearing 359 and body azimuth 1 give d = 2 and a length of 2 * 1.2 +
    // 2 = 4.4, while exact alignment gives 2.
    return d < 5 && bodyElevation < elevation ? d * 1.2f + 2 : 0;
}

// Blends from the rise colour to the set colour by where azimuth A lies between rise R and set S,
// then back again over the rest of the circle. Callers must not pass -1 for either, which is why
// they test both first.
RGBAColor MapRendererView::interpolateStartColor(const RGBAColor& start, const RGBAColor& end, double A, double R,
                                                 double S, double alpha) {
    double f;
    // With R = 90 and S = 270, A = 135 gives 45 / 180 = 0.25. Equal rise and set azimuths would
    // divide by zero, so they yield 0, the rise colour.
    if (R <= A && A <= S) f = S == R ? 0 : (A - R) / (S - R);
    else if (A > 180) f = (R - A + 360) / (360 - (S - R));
    else f = (R - A) / (360 - (S - R));
    return C::interpolateStartColor(start, end, f, alpha);
}

}  // namespace skyvela
