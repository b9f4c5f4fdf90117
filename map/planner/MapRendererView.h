#pragma once
// The transparent overlay laid over a map screen's map. On each redraw it draws, for one
// observer, the planner's figures that are neither pins nor map overlays: the light layer, the
// elevation grid, the Milky Way lines and band, rise/set and current lines of the sun and moon
// with shadows and angular-diameter sectors, hourly paths or light-direction arrows, the meteor
// radiant and the line to the black pin. With a MapWithSecondaryPinManager it draws the tolerance
// figures instead. Screens push values through the setters and ask for a redraw; point lists and
// layer states are pulled from the manager at draw time. Never takes touches. Main thread only.
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "core/astro/BodyPathItem.h"
#include "core/astro/EkPolar.h"
#include "core/geo/RGBAColor.h"
#include "core/geo/SVSector.h"
#include "map/planner/DrawingUtils.h"
#include "map/planner/PlannerMapSource.h"
#include "map/render/MapManager.h"
#include "map/render/TiltedMapProjection.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/View.h"

namespace platform {
class LayerPicture;
}

namespace skyvela {

class MapView;

class MapRendererView : public platform::View {
public:
    static std::shared_ptr<MapRendererView> initWithFrame(platform::Rect frame, const std::shared_ptr<MapView>& mapView);

    bool pointInside(platform::Point, const platform::Event*) const override { return false; }
    void draw(platform::GraphicsContext& context, const platform::Rect& rect) override;

    // ---- Setters (those that redraw say so) ---------------------------------------------------------
    void setMapManager(std::shared_ptr<MapManager> manager) { mapManager_ = std::move(manager); }
    const std::shared_ptr<MapManager>& mapManager() const { return mapManager_; }
    void setDrawGeodesicLines(bool on);                                        // redraws
    void setCenterLocation(platform::LocationCoordinate2D c);                  // redraws
    void setObstaclePinVisible(bool on);                                       // redraws
    void setObstaclePinLocation(platform::LocationCoordinate2D c);             // redraws
    void setSunRiseAzimuth(double sunRise, double sunSet, double moonRise, double moonSet);
    void setSunPositionAzimuth(float sunAzimuth, float sunElevation, float moonAzimuth, float moonElevation);
    void setShowShadows(bool on);                                              // redraws
    void setSunShadowLength(float sun, float moon);                            // redraws
    void setObstacleBearing(float bearing);                                    // redraws
    void setObstacleElevation(float elevation) { obstacleElevation = elevation; }
    void setHideLines(bool on) { hideLines = on; }
    void setExpandLines(bool on);                                              // redraws
    void setErrorSectorColor(const RGBAColor& c) { errorSectorColor = c; }
    void setAzimuthVisibilitySector(std::optional<SVSector> sector);           // redraws
    void setGalacticCenterVisibilityFromAzimuth(double from, double to);       // redraws
    void setGalacticCenterPosition(const std::array<float, 3>& gc, const std::array<float, 3>& east, double azimuth,
                                   double elevation);
    // The renderer keeps a share of the buffer; without one (or a short one) no light layer.
    void setTerminatorLine(std::shared_ptr<const TerminatorBuffer> buffer) { terminatorLine_ = std::move(buffer); }
    void setTwilightLayerEnabled(bool on);                                     // redraws
    void setSunDeclination(float d) { sunDeclination = d; }
    // Pushes everything the planner computed (events, positions, shadows, galactic centre,
    // outlines and the twilight switch) the way a plan screen does after a model refresh.
    void takeValuesFromPlanner(const PlannerMapSource& planner);

    // ---- Values (read by tests and the screens) -------------------------------------------------
    platform::LocationCoordinate2D observerPosition{};
    bool obstaclePinVisible = false;
    platform::LocationCoordinate2D obstaclePinLocation{};
    float sunRiseAzimuth = -1, sunSetAzimuth = -1, moonRiseAzimuth = -1, moonSetAzimuth = -1;
    float sunPositionAzimuth = -1, sunPositionElevation = 0, moonPositionAzimuth = -1, moonPositionElevation = 0;
    bool showShadows = false;
    float sunShadowLength = 0, moonShadowLength = 0;
    float obstacleBearing = -1, obstacleElevation = -1;
    bool hideLines = false, expandLines = false;
    RGBAColor errorSectorColor = RGBAColor::rgb255(255, 0, 0, 0.3);
    std::optional<SVSector> azimuthInvisibilitySector;
    bool drawGeodesicLines = false;
    bool twilightLayerEnabled = false;
    float gridRadius = 0;
    float galacticCenterFromVisibilityAzimuth = -1, galacticCenterToVisibilityAzimuth = -1;
    float galacticCenterAzimuth = 0, galacticCenterElevation = -90;
    std::array<float, 3> galacticCenterPosition{0, 0, -1}, eastPosition{0, 1, 0};
    float sunDeclination = 0;
    float mapHeading = 0, mapZoom = 0, mapViewingAngle = 0;
    double mapWidth = 0, mapHeight = 0;
    platform::Point centerPoint{};
    const std::shared_ptr<const TerminatorBuffer>& terminatorLine() const { return terminatorLine_; }

    // ---- Drawing operations -------------------------------------------------------------------------
    void drawCompleteMap(platform::GraphicsContext& ctx);
    void drawObstaclePinAndToleranceSector(platform::GraphicsContext& ctx);
    void drawLineInContext(platform::GraphicsContext& ctx, const GeodesicPositions* positions, float azimuth,
                           float elevation, float lineWidth, float dashLength, const RGBAColor& color, float radius);
    void drawSolidlineInContext(platform::GraphicsContext& ctx, float azimuth, float elevation, const RGBAColor& color,
                                float lineWidth);
    void drawShadowLineWithAzimuthInContext(platform::GraphicsContext& ctx, float azimuth, const RGBAColor& color,
                                            float lineWidth, float shadowLength);
    void drawSectorInContext(platform::GraphicsContext& ctx, const GeodesicPositions* leftSide,
                             const GeodesicPositions* rightSide, float azimuth, float angularDiamater,
                             const RGBAColor& color);
    void drawSectorInContext(platform::GraphicsContext& ctx, float azimuth, float angle, const RGBAColor& color);
    void drawAzimuthVisibilitySectorInContext(platform::GraphicsContext& ctx, platform::Point center);
    void drawPinsLinkLineInContext(platform::GraphicsContext& ctx, platform::Point center);
    float radiusStartingAtCoordinate(platform::LocationCoordinate2D c, platform::Point p) const;
    // Dash of a body's line behind the black pin: 0 (solid) unless the body is within 5 degrees
    // of the pin's bearing (angular difference, across north too) and lower than its top.
    float dashLengthForObstacleWithBearing(float bearing, float elevation, float bodyAzimuth, float bodyElevation) const;
    static RGBAColor interpolateStartColor(const RGBAColor& start, const RGBAColor& end, double azimuth,
                                           double riseAzimuth, double setAzimuth, double alpha);
    bool drawCurrentSunPositionLine() const { return sunPositionAzimuth != -1 && sunPositionElevation >= -18; }
    bool drawCurrentMoonPositionLine() const { return moonPositionAzimuth != -1 && moonPositionElevation >= -6; }

    // Light layer.
    void drawLightLayerInContext(platform::GraphicsContext& ctx);
    void drawSimpleTwilightLayerInContext(platform::GraphicsContext& ctx);
    void drawCompleteLightLayerInContext(platform::GraphicsContext& ctx);
    static std::optional<RGBAColor> simpleTwilightColor(float sunElevation);
    static bool isEllipse(const double* terminator, int layer);
    static int seekStartingIndexForTerminatorLine(const double* terminator, int layer, double thresholdLongitude);
    static bool hasPassedThreshold(double threshold, double coord, double lastCoord);

    // Sky figures.
    bool drawGrid() const;
    void drawGridInConext(platform::GraphicsContext& ctx, float radius);
    void drawPath(platform::GraphicsContext& ctx, const std::vector<BodyPathItem>& positions, const RGBAColor& color,
                  platform::Point center, bool alignTextsAroundCenterPoint);
    void addText(platform::GraphicsContext& ctx, const std::string& text, platform::Point p, double angle,
                 double fontSize, const RGBAColor& color);
    void drawLightDirectionArrows(platform::GraphicsContext& ctx, const std::vector<BodyPathItem>& positions,
                                  bool isSun, platform::Point center);
    static void drawSimpleArrow(platform::GraphicsContext& ctx);
    void drawLightDirectionLinesInContext(platform::GraphicsContext& ctx, float azimuth, const RGBAColor& color,
                                          platform::Point center);
    void drawBodyCurrentPositionOnPath(platform::GraphicsContext& ctx, const RGBAColor& color,
                                       const platform::Image* image, float alpha, const ephemeris::EkPolar& position,
                                       platform::Point center, bool adjustRadiusForAltitude);
    float milkyWayAlpha() const;
    void drawMilkyWayRiseSetLinesInContext(platform::GraphicsContext& ctx, float radius);
    void drawMilkyWayCircleInContext(platform::GraphicsContext& ctx, float radius);
    void drawMeteorShowerInContext(platform::GraphicsContext& ctx, platform::Point center);

    // Light-direction line spacing: 46 points on big screens, else 26.
    static float lightDirectionSpacing();
    // Test hook: the spacing choice without a device.
    static void setBigScreenOverride(std::optional<bool> big) { bigScreenOverride_ = big; }

protected:
    explicit MapRendererView(platform::Rect frame) : platform::View(frame) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    const PlannerMapSource* source() const { return dynamic_cast<const PlannerMapSource*>(mapManager_.get()); }
    // Offset of a figure point at distance d in the screen direction of azimuth (radians), raised by z.
    platform::Point figurePoint(platform::Point center, double d, double azimuthRad, double z) const;
    bool tilted() const { return mapViewingAngle > 0; }

    std::weak_ptr<MapView> mapView_;
    std::shared_ptr<MapManager> mapManager_;
    std::shared_ptr<const TerminatorBuffer> terminatorLine_;
    // The light layer drawn last and what it was drawn from.
    std::shared_ptr<platform::LayerPicture> lightLayerPicture_;
    std::vector<double> lightLayerKey_;
    std::shared_ptr<platform::Image> radiantImage_;
    // Path labels laid out in earlier frames.
    platform::TextLayoutCache labelLayouts_;
    // Hour marks, Milky Way dots and body markers drawn in earlier frames.
    MarkerStamps markerStamps_;
    RingStamp gridRings_;
    TiltedMapProjection projection_;
    static inline std::optional<bool> bigScreenOverride_;
};

}  // namespace skyvela
