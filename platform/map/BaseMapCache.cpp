#include "platform/map/BaseMapCache.h"

#include <cairo.h>

#include <cmath>

#include "platform/graphics/GraphicsContext.h"

namespace platform {

namespace {
// Larger pictures are not kept (a huge view or scale): such frames are drawn afresh.
constexpr double kMaxPixels = 48.0 * 1024 * 1024;
}  // namespace

BaseMapCache::~BaseMapCache() { clear(); }

void BaseMapCache::clear() {
    if (surface_) cairo_surface_destroy(surface_);
    surface_ = nullptr;
    map_.reset();
    key_ = {};
}

std::size_t BaseMapCache::memoryBytes() const {
    return surface_ ? static_cast<std::size_t>(cairo_image_surface_get_stride(surface_)) *
                          static_cast<std::size_t>(pixelHeight_)
                    : 0;
}

bool BaseMapCache::canKeep(const GraphicsContext& ctx, const MapViewport& vp) {
    if (vp.camera().heading != 0 || vp.camera().pitch != 0) return false;
    if (ctx.notesPaints() || ctx.alpha() != 1) return false;
    AffineTransform t = ctx.ctm();
    if (t.b != 0 || t.c != 0 || t.a != t.d || !(t.a > 0) || !std::isfinite(t.a)) return false;
    if (!std::isfinite(t.tx) || !std::isfinite(t.ty)) return false;
    Size s = vp.size();
    if (!(s.width > 0) || !(s.height > 0)) return false;
    double pixels = (s.width + 2 * kMargin) * t.a * (s.height + 2 * kMargin) * t.a;
    return pixels <= kMaxPixels;
}

void BaseMapCache::redraw(GraphicsContext& ctx, const std::shared_ptr<const BaseMap>& map, const MapViewport& vp,
                          BaseMapStyle style, bool dark, const Key& key) {
    clear();
    AffineTransform t = ctx.ctm();
    double s = t.a;
    Size size = vp.size();
    Size big{size.width + 2 * kMargin, size.height + 2 * kMargin};
    int w = static_cast<int>(std::ceil(big.width * s)) + 1, h = static_cast<int>(std::ceil(big.height * s)) + 1;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return;
    }
    // The picture's pixel grid is the target's: its first pixel lies on a whole device pixel
    // next to where the enlarged view begins, and the map keeps the target's sub-pixel phase.
    double left = t.tx - s * kMargin, top = t.ty - s * kMargin;
    double ox = std::floor(left + 0.5), oy = std::floor(top + 0.5);
    cairo_t* cr = cairo_create(surface);
    cairo_matrix_t m;
    cairo_matrix_init(&m, s, 0, 0, s, left - ox, top - oy);
    cairo_set_matrix(cr, &m);
    cairo_set_antialias(cr, static_cast<cairo_antialias_t>(key.antialias));
    {
        GraphicsContext pictureContext(cr, dark);
        map->draw(pictureContext, MapViewport(vp.camera(), big), style, dark);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    surface_ = surface;
    map_ = map;
    key_ = key;
    center_ = vp.camera().center;
    originX_ = ox - t.tx;
    originY_ = oy - t.ty;
    pixelWidth_ = w;
    pixelHeight_ = h;
    ++redraws_;
}

void BaseMapCache::draw(GraphicsContext& ctx, const std::shared_ptr<const BaseMap>& map, const MapViewport& vp,
                        BaseMapStyle style, bool dark) {
    if (!map) return;
    if (!canKeep(ctx, vp)) {
        map->draw(ctx, vp, style, dark);
        return;
    }
    cairo_t* cr = ctx.cairo();
    AffineTransform t = ctx.ctm();
    double s = t.a;
    Size size = vp.size();
    Key key{map.get(), vp.camera().zoom, s, size.width, size.height, style, dark, static_cast<int>(cairo_get_antialias(cr))};

    // Where the picture's first pixel goes now: moved by the pan since it was drawn, in device
    // pixels, rounded to whole pixels.
    auto placement = [&](double& px, double& py) {
        double dx = center_.x - vp.camera().center.x;
        if (dx > kMapWorldSize / 2) dx -= kMapWorldSize;
        else if (dx < -kMapWorldSize / 2) dx += kMapWorldSize;
        double dy = center_.y - vp.camera().center.y;
        double k = s * vp.scale();
        px = std::floor(t.tx + originX_ + dx * k + 0.5);
        py = std::floor(t.ty + originY_ + dy * k + 0.5);
    };
    // The view's device pixels must lie inside the picture.
    auto covers = [&](double px, double py) {
        return px <= std::floor(t.tx) && py <= std::floor(t.ty) &&
               px + pixelWidth_ >= std::ceil(t.tx + s * size.width) && py + pixelHeight_ >= std::ceil(t.ty + s * size.height);
    };
    double px = 0, py = 0;
    bool ready = surface_ && key == key_;
    if (ready) {
        placement(px, py);
        ready = covers(px, py);
    }
    if (!ready) {
        redraw(ctx, map, vp, style, dark, key);
        if (!surface_) {
            map->draw(ctx, vp, style, dark);
            return;
        }
        placement(px, py);
    }
    // The picture is opaque: copied as it is into the view's rect.
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, size.width, size.height);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, surface_, px, py);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace platform
