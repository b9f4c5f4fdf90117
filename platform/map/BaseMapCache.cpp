#include "platform/map/BaseMapCache.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/graphics/GraphicsContext.h"

namespace platform {

namespace {
// Larger pictures are not kept (a huge view or scale): such frames are drawn afresh.
constexpr double kMaxPixels = 48.0 * 1024 * 1024;
double roundHalfUp(double v) { return std::floor(v + 0.5); }
}  // namespace

BaseMapCache::~BaseMapCache() { clear(); }

void BaseMapCache::clear() {
    if (surface_) cairo_surface_destroy(surface_);
    surface_ = nullptr;
    map_.reset();
    key_ = {};
    lastKey_ = {};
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
    // (Below a quarter pixel per point the margin would hold too few pixels to be worth it.)
    if (t.b != 0 || t.c != 0 || t.a != t.d || !(t.a >= 0.25) || !std::isfinite(t.a)) return false;
    if (!std::isfinite(t.tx) || !std::isfinite(t.ty)) return false;
    Size s = vp.size();
    if (!(s.width > 0) || !(s.height > 0)) return false;
    double pixels = (s.width + 2 * kMargin) * t.a * (s.height + 2 * kMargin) * t.a;
    return pixels <= kMaxPixels;
}

void BaseMapCache::drawArea(const BaseMap& map, int x0, int y0, int x1, int y1) {
    // The area is drawn as a view of its own whose points fall on the picture's pixels: its
    // first point on pixel (x0, y0), its centre where the map's point of that pixel is.
    double s = key_.scale, k = s * scaleForZoom(key_.zoom);
    Size size{(x1 - x0) / s, (y1 - y0) / s};
    MapCamera cam{{center_.x + ((x0 + x1) / 2.0 - anchorX_) / k, center_.y + ((y0 + y1) / 2.0 - anchorY_) / k},
                  key_.zoom, 0, 0};
    cairo_t* cr = cairo_create(surface_);
    cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    cairo_clip(cr);
    cairo_matrix_t m;
    cairo_matrix_init(&m, s, 0, 0, s, x0, y0);
    cairo_set_matrix(cr, &m);
    cairo_set_antialias(cr, static_cast<cairo_antialias_t>(key_.antialias));
    {
        GraphicsContext areaContext(cr, key_.dark);
        map.draw(areaContext, MapViewport(cam, size), key_.style, key_.dark);
    }
    cairo_destroy(cr);
}

void BaseMapCache::redraw(const GraphicsContext& ctx, const std::shared_ptr<const BaseMap>& map,
                          const MapViewport& vp, const Key& key) {
    clear();
    lastKey_ = key;
    AffineTransform t = ctx.ctm();
    double s = t.a;
    Size size = vp.size();
    int w = static_cast<int>(std::ceil((size.width + 2 * kMargin) * s));
    int h = static_cast<int>(std::ceil((size.height + 2 * kMargin) * s));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return;
    }
    surface_ = surface;
    map_ = map;
    key_ = key;
    pixelWidth_ = w;
    pixelHeight_ = h;
    // The picture's pixel grid is the target's: its first pixel lies on the whole device pixel
    // nearest to where the enlarged view begins, and the map keeps the target's sub-pixel phase.
    center_ = vp.camera().center;
    double ox = roundHalfUp(t.tx - s * kMargin), oy = roundHalfUp(t.ty - s * kMargin);
    anchorX_ = t.tx + s * size.width / 2 - ox;
    anchorY_ = t.ty + s * size.height / 2 - oy;
    drawArea(*map, 0, 0, w, h);
    cairo_surface_mark_dirty(surface_);
    ++redraws_;
}

bool BaseMapCache::recentre(const std::shared_ptr<const BaseMap>& map, int shiftX, int shiftY) {
    // Pixel q of the moved picture is pixel q + shift of the kept one: the rows and columns both
    // hold are moved in place, the rest is drawn.
    if (std::abs(shiftX) >= pixelWidth_ / 2 || std::abs(shiftY) >= pixelHeight_ / 2) return false;
    cairo_surface_flush(surface_);
    unsigned char* data = cairo_image_surface_get_data(surface_);
    int stride = cairo_image_surface_get_stride(surface_);
    int w = pixelWidth_, h = pixelHeight_;
    int colFrom = std::max(0, -shiftX), colTo = std::min(w, w - shiftX);
    int rowFrom = std::max(0, -shiftY), rowTo = std::min(h, h - shiftY);
    std::size_t bytes = static_cast<std::size_t>(colTo - colFrom) * 4;
    auto moveRow = [&](int q) {
        std::memmove(data + static_cast<std::ptrdiff_t>(q) * stride + colFrom * 4,
                     data + static_cast<std::ptrdiff_t>(q + shiftY) * stride + (colFrom + shiftX) * 4, bytes);
    };
    // Rows are read before they are written over.
    if (shiftY >= 0)
        for (int q = rowFrom; q < rowTo; ++q) moveRow(q);
    else
        for (int q = rowTo - 1; q >= rowFrom; --q) moveRow(q);
    cairo_surface_mark_dirty(surface_);
    anchorX_ -= shiftX;
    anchorY_ -= shiftY;
    // Anchored again at the picture's centre, so that a long pan never takes the camera far
    // from the anchor's map point.
    double k = key_.scale * scaleForZoom(key_.zoom);
    center_.x += (pixelWidth_ / 2.0 - anchorX_) / k;
    center_.y += (pixelHeight_ / 2.0 - anchorY_) / k;
    anchorX_ = pixelWidth_ / 2.0;
    anchorY_ = pixelHeight_ / 2.0;
    // What came into view: whole-height columns on one side, the rows between them on the other.
    if (colFrom > 0) drawArea(*map, 0, 0, colFrom, h);
    if (colTo < w) drawArea(*map, colTo, 0, w, h);
    if (rowFrom > 0) drawArea(*map, colFrom, 0, colTo, rowFrom);
    if (rowTo < h) drawArea(*map, colFrom, rowTo, colTo, h);
    cairo_surface_mark_dirty(surface_);
    ++recentres_;
    return true;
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
    // pixels, rounded to whole pixels. False when the map moved too far round the world for the
    // picture to follow.
    auto placement = [&](double& px, double& py) {
        double dx = center_.x - vp.camera().center.x;
        if (dx > kMapWorldSize / 2) dx -= kMapWorldSize;
        else if (dx < -kMapWorldSize / 2) dx += kMapWorldSize;
        double dy = center_.y - vp.camera().center.y;
        double k = s * vp.scale();
        px = roundHalfUp(t.tx + s * size.width / 2 + dx * k - anchorX_);
        py = roundHalfUp(t.ty + s * size.height / 2 + dy * k - anchorY_);
        return std::fabs(dx) < kMapWorldSize / 4;
    };
    // The view's device pixels must lie inside the picture.
    auto covers = [&](double px, double py) {
        return px <= std::floor(t.tx) && py <= std::floor(t.ty) && px + pixelWidth_ >= std::ceil(t.tx + s * size.width) &&
               py + pixelHeight_ >= std::ceil(t.ty + s * size.height);
    };
    double px = 0, py = 0;
    bool same = surface_ && key == key_;
    bool follows = same && placement(px, py);
    bool ready = follows && covers(px, py);
    // A picture is drawn only for what the previous frame showed too: frames that change
    // anything else each time (a zoom animation, a pinch) are drawn afresh rather than into a
    // picture that no later frame uses, and a frame of another kind in between (a snapshot at
    // another scale) leaves the kept picture as it is.
    bool steady = key == lastKey_;
    lastKey_ = key;
    if (!ready && !same && !steady) {
        map->draw(ctx, vp, style, dark);
        return;
    }
    if (!ready) {
        // The view is leaving the picture: move it to centre the view again, keeping what both
        // show, or draw it whole.
        bool moved = false;
        if (follows) {
            double ox = roundHalfUp(t.tx - s * kMargin), oy = roundHalfUp(t.ty - s * kMargin);
            moved = recentre(map, static_cast<int>(ox - px), static_cast<int>(oy - py));
        }
        if (!moved) redraw(ctx, map, vp, key);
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
