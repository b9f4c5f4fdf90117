// The light layer: five translucent regions bounded by the outlines where the sun stands at +6,
// 0, -6, -12 and -18 degrees on a north-up flat map, one colour of the sky at the observer on a
// tilted or zoomed-in rotated map, nothing on a rotated map zoomed out.
#include <array>
#include <cmath>

#include "core/geo/ColorConstants.h"
#include "map/MapView.h"
#include "map/planner/MapRendererView.h"
#include "platform/graphics/GraphicsContext.h"
#include "ui/UIColor.h"

namespace skyvela {

namespace {
using C = ColorConstants;
// Shared by the bands and the one-colour view, so both tint the map equally strongly.
constexpr float kLayerAlpha = 0.4f;

// Index 0 is the golden hour and 4 the night, the order in which the outlines are stored. The
// bands and simpleTwilightColor both pick by this index, so a new layer has to be placed the same
// way in each.
RGBAColor layerColor(int layer) {
    switch (layer) {
        case 0: return C::goldenHourLayerColorWithAlpha(kLayerAlpha);
        case 1: return C::civilTwiligthLayerColorWithAlpha(kLayerAlpha);
        case 2: return C::nauticalTwilightLayerColorWithAlpha(kLayerAlpha);
        case 3: return C::astronomicalTwilightLayerColorWithAlpha(kLayerAlpha);
        default: return C::nightLayerColorWithAlpha(kLayerAlpha);
    }
}

// The outlines lie in one flat array, layer after layer, each point as latitude then longitude.
// With 100 points a layer, point 2 of layer 1 would have its latitude at 204 and its longitude at
// 205.
double lon(const double* t, int layer, int i) { return t[2 * (layer * kTerminatorPointsPerLayer + i) + 1]; }
double lat(const double* t, int layer, int i) { return t[2 * (layer * kTerminatorPointsPerLayer + i)]; }
}  // namespace

void MapRendererView::drawLightLayerInContext(platform::GraphicsContext& ctx) {
    if (!twilightLayerEnabled) return;
    // A turned map gets the single colour only above zoom 8 or when tilted. With heading 0 and no
    // tilt the full bands are drawn at any zoom, since their closing edges run along the sides of
    // a north-up map.
    if (mapZoom > 8 && mapHeading > 0) drawSimpleTwilightLayerInContext(ctx);
    else if (mapViewingAngle > 0) drawSimpleTwilightLayerInContext(ctx);
    else if (mapHeading == 0) drawCompleteLightLayerInContext(ctx);
}

// The bounds are closed on the golden hour's side and open on the others: -0.25 still gives layer
// 0, while exactly -6 gives layer 2 and exactly -18 gives layer 4. At 6 degrees and above there is
// no colour and the map stays bare.
std::optional<RGBAColor> MapRendererView::simpleTwilightColor(float e) {
    if (e >= 6) return std::nullopt;
    if (e >= -0.25f) return layerColor(0);
    if (e > -6) return layerColor(1);
    if (e > -12) return layerColor(2);
    if (e > -18) return layerColor(3);
    return layerColor(4);
}

void MapRendererView::drawSimpleTwilightLayerInContext(platform::GraphicsContext& ctx) {
    const auto color = simpleTwilightColor(sunPositionElevation);
    if (!color) return;
    ctx.setFillColor(uiColor(*color));
    ctx.fillRect(bounds());
}

// Tells whether the step from longitude b to longitude a passes the meridian T. Opposite signs
// more than 180 apart mean the step goes over the antimeridian, so one end is moved by 360 to T's
// side. From 179 to -179 with T = 180, a becomes 181 and the step crosses; with T = 0 it does not,
// though the raw signs change.
bool MapRendererView::hasPassedThreshold(double T, double b, double a) {
    if (((a < 0 && b > 0) || (a > 0 && b < 0)) && std::fabs(a - b) > 180) {
        if (T >= 0) {
            if (a < 0) a += 360;
            if (b < 0) b += 360;
        } else {
            if (a > 0) a -= 360;
            if (b > 0) b -= 360;
        }
    }
    // Half-open on both ways round, so an outline with a point exactly on T is counted once. Going
    // 9, 10, 11 with T = 10, only the second step crosses; going back, only the step from 11 to 10
    // does.
    return (a > T && T >= b) || (a <= T && T < b);
}

// Gives the first point beyond the crossing, from which the outline can be walked without jumping
// across the map. Without a crossing the walk starts at point 0.
int MapRendererView::seekStartingIndexForTerminatorLine(const double* t, int layer, double T) {
    for (int i = 1; i < kTerminatorPointsPerLayer; ++i)
        if (hasPassedThreshold(T, lon(t, layer, i), lon(t, layer, i - 1))) return i;
    return 0;
}

// A single fall in longitude marks the outline as closed. An open outline, one that spans the map
// from side to side, must therefore be stored with longitudes that never decrease.
bool MapRendererView::isEllipse(const double* t, int layer) {
    for (int i = 1; i < kTerminatorPointsPerLayer; ++i)
        if (lon(t, layer, i) < lon(t, layer, i - 1)) return true;
    return false;
}

void MapRendererView::drawCompleteLightLayerInContext(platform::GraphicsContext& ctx) {
    auto map = mapView_.lock();
    const std::size_t needed = 2u * kTerminatorLayerCount * kTerminatorPointsPerLayer;
    // The size is checked before the raw pointer is taken, because lon and lat index without any
    // check of their own.
    if (!map || !terminatorLine_ || terminatorLine_->size() < needed) return;
    const double* t = terminatorLine_->data();
    const double W = static_cast<float>(map->frame().size.width), H = static_cast<float>(map->frame().size.height);
    // On a north-up map this meridian is where the left and right edges meet, so outlines are cut
    // there. A centre at 10 gives 190, folded to -170; a centre at 0 gives 180, which stays.
    double T = map->centerCoordinate().longitude + 180;
    if (T < -180) T += 360;
    if (T > 180) T -= 360;
    // Everything the bands' outlines depend on: the outline points where the map puts them, the
    // map's corner and size, the longitude opposite the centre, the declination and appearance.
    // While it stays the same (a pin moved, a sector changed), the layer drawn last is painted
    // again instead of filling five large regions afresh.
    std::vector<double> key;
    key.reserve(2u * kTerminatorLayerCount * kTerminatorPointsPerLayer + 8);
    std::vector<platform::Point> points(static_cast<std::size_t>(kTerminatorLayerCount) * kTerminatorPointsPerLayer);
    for (int L = 0; L < kTerminatorLayerCount; ++L)
        for (int i = 0; i < kTerminatorPointsPerLayer; ++i) {
            const platform::Point P =
                map->convertCoordinateToPointToView({lat(t, L, i), lon(t, L, i)}, this);
            points[static_cast<std::size_t>(L) * kTerminatorPointsPerLayer + i] = P;
            key.push_back(P.x);
            key.push_back(P.y);
        }
    const platform::Point origin = map->convertPointToView({0, 0}, this);
    // T decides where an outline starts and is split, and the declination to which pole an open
    // one is closed. The comparison is exact, and a NaN among the values never equals itself, so
    // the bands are then drawn anew.
    key.insert(key.end(), {origin.x, origin.y, W, H, T, static_cast<double>(sunDeclination),
                           ctx.isDarkAppearance() ? 1.0 : 0.0});
    const bool reusable = !ctx.notesPaints();
    // A false result from paintLayerPicture is no error: the bands are then drawn below as if no
    // picture had been kept.
    if (reusable && lightLayerPicture_ && key == lightLayerKey_ && ctx.paintLayerPicture(*lightLayerPicture_)) return;
    const auto point = [&](int layer, int i) {
        return points[static_cast<std::size_t>(layer) * kTerminatorPointsPerLayer + i];
    };
    std::array<platform::Color, kTerminatorLayerCount> colors;
    for (int L = 0; L < kTerminatorLayerCount; ++L) colors[static_cast<std::size_t>(L)] = uiColor(layerColor(L));
    const float declination = sunDeclination;
    // The bands replace one another (copy blend) within a layer of their own, which then lies over
    // the map like any other drawing. On a large target the layer is drawn in strips at once, so
    // this reads only what stays fixed while it runs.
    const auto drawBands = [&](platform::GraphicsContext& ctx) {
        // The order matters, as each darker band lies over the one before and replaces it. Blended
        // normally, two layers of alpha 0.4 would add up to 0.64.
        for (int L = 0; L < kTerminatorLayerCount; ++L) {
            const platform::Color& color = colors[static_cast<std::size_t>(L)];
            // Set for each layer again, because a closed first outline leaves the blend mode at
            // Clear.
            ctx.setBlendMode(platform::BlendMode::Copy);
            ctx.setFillColor(color);
            ctx.setLineJoin(platform::LineJoin::Round);
            ctx.beginPath();
            const bool E = isEllipse(t, L);
            const int s = seekStartingIndexForTerminatorLine(t, L, T);
            bool A = false, B = false;
            platform::Point F{}, prev{}, P{};
            for (int j = s; j < s + kTerminatorPointsPerLayer; ++j) {
                const int idx = j % kTerminatorPointsPerLayer;
                P = point(L, idx);
                if (j == s) {
                    if (E) {
                        // A closed +6 outline surrounds the area that keeps no colour, whereas the
                        // later closed ones surround the area to fill. So the whole map is filled
                        // first and the paths of this layer then erase their inside.
                        if (L == 0) {
                            ctx.fillRect({origin.x, origin.y, W, H});
                            ctx.setBlendMode(platform::BlendMode::Clear);
                            ctx.setFillColor(platform::Color::clearColor());
                        }
                        ctx.moveTo(P);
                        F = P;
                    } else {
                        const double x0 = std::min(P.x, 0.0);
                        // An open outline is closed round the dark pole: the top edge for a
                        // negative declination, else the bottom. With P at (-12, 300), H = 800 and
                        // declination 10, the path starts at (-12, 800) and goes up to P. The min
                        // and max keep the corner outside the map when the outline runs beyond it.
                        const double y0 = declination < 0 ? std::min(P.y, 0.0) : std::max(P.y, H);
                        ctx.moveTo({x0, y0});
                        ctx.addLineTo({x0, P.y});
                        ctx.addLineTo(P);
                        F = {x0, y0};
                    }
                } else {
                    const int prevIdx = (j - 1) % kTerminatorPointsPerLayer;
                    const bool crosses = hasPassedThreshold(T, lon(t, L, idx), lon(t, L, prevIdx));
                    if (L != 0 || E) {
                        if (A) {
                            // Once split, the outline is not split a second time; further points
                            // just extend the second part.
                            ctx.addLineTo(P);
                        } else if (crosses) {
                            // A closed outline cut by the map's edge would otherwise draw a line
                            // across the whole map. The part so far is closed and filled on its
                            // own, and a second path starts at P, remembered in F for its closing.
                            ctx.addLineTo(prev);
                            if (E) ctx.addLineTo(F);
                            ctx.closePath();
                            ctx.fillPath();
                            ctx.beginPath();
                            ctx.moveTo(P);
                            A = true;
                            F = P;
                        } else {
                            ctx.addLineTo(P);
                        }
                    } else {
                        if (B) {
                            ctx.addLineTo(P);
                        } else if (crosses) {
                            // The open +6 outline stays one figure when it crosses: it is led
                            // through both lower corners and then goes on from P.
                            ctx.addLineTo({0, H});
                            ctx.addLineTo({W, H});
                            B = true;
                            ctx.addLineTo(P);
                        } else {
                            ctx.addLineTo(P);
                        }
                    }
                }
                prev = P;
            }
            if (E) {
                if (A) {
                    ctx.addLineTo(P);
                    ctx.addLineTo(F);
                }
            } else if (B) {
                ctx.addLineTo({F.x, std::min(F.y, P.y)});
            } else if (declination >= 0) {
                // Mirrors the start of the path: out to the right edge or beyond, then to the
                // bottom, so that closePath runs back below the map.
                const double X = std::max(P.x, W);
                ctx.addLineTo({X, P.y});
                ctx.addLineTo({X, std::max(P.y, H)});
            } else {
                ctx.addLineTo({W, P.y});
                ctx.addLineTo({W, 0});
            }
            ctx.closePath();
            ctx.fillPath();
        }
        ctx.setBlendMode(platform::BlendMode::Normal);
    };
    if (reusable) {
        // Picture and key are replaced together, so a matching key stands for the picture kept
        // with it. The key is moved from here and must not be read afterwards.
        lightLayerPicture_ = ctx.drawTransparencyLayer(drawBands, true);
        lightLayerKey_ = std::move(key);
    } else {
        ctx.drawTransparencyLayer(drawBands, false);
    }
}

}  // namespace skyvela
