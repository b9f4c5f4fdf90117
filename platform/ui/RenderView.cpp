#include "platform/ui/RenderView.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/Screen.h"

namespace platform {

namespace {

// Lays the renderer's frame over its picture straight into the pixels of the image surface cairo
// draws into, within its clip, the drawable's pixel (0, 0) at device pixel (px, py); false
// (nothing done) where the target or the clip is not plain pixels of the surface, or the frame
// has no picture, and cairo is left to draw it.
bool composeIntoTarget(cairo_t* cr, SoftwareRenderer& renderer, int px, int py) {
    cairo_surface_t* target = cairo_get_target(cr);
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return false;
    const cairo_format_t format = cairo_image_surface_get_format(target);
    if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32) return false;
    double ox = 0, oy = 0, sx = 1, sy = 1;
    cairo_surface_get_device_offset(target, &ox, &oy);
    cairo_surface_get_device_scale(target, &sx, &sy);
    if (ox != 0 || oy != 0 || sx != 1 || sy != 1) return false;
    const int stride = cairo_image_surface_get_stride(target);
    if (stride % 4 != 0) return false;
    struct Box {
        int x0, y0, x1, y1;
    };
    std::vector<Box> boxes;
    cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(cr);  // device pixels: the matrix is the identity
    bool plain = clip->status == CAIRO_STATUS_SUCCESS;
    const int tw = cairo_image_surface_get_width(target), th = cairo_image_surface_get_height(target);
    const int w = renderer.drawableWidth(), h = renderer.drawableHeight();
    for (int i = 0; plain && i < clip->num_rectangles; ++i) {
        const cairo_rectangle_t& r = clip->rectangles[i];
        if (r.x != std::floor(r.x) || r.y != std::floor(r.y) || r.width != std::floor(r.width) ||
            r.height != std::floor(r.height)) {
            plain = false;
            break;
        }
        const Box b{std::max({0, px, static_cast<int>(r.x)}), std::max({0, py, static_cast<int>(r.y)}),
                    std::min({tw, px + w, static_cast<int>(r.x + r.width)}),
                    std::min({th, py + h, static_cast<int>(r.y + r.height)})};
        if (b.x1 > b.x0 && b.y1 > b.y0) boxes.push_back(b);
    }
    cairo_rectangle_list_destroy(clip);
    if (!plain) return false;
    cairo_surface_flush(target);
    auto* data = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(target));
    if (!data) return false;
    for (const Box& b : boxes) {
        if (!renderer.composeInto(data, stride / 4, px, py, b.x0 - px, b.y0 - py, b.x1 - px, b.y1 - py)) return false;
        cairo_surface_mark_dirty_rectangle(target, b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
    }
    return true;
}

}  // namespace

RenderView::RenderView(Rect frame) : View(frame) { setUserInteractionEnabled(false); }

RenderView::~RenderView() {
    if (link_) link_->invalidate();
}

double RenderView::contentScale() const { return contentScale_ > 0 ? contentScale_ : Screen::main().scale(); }

Size RenderView::drawableSize() const {
    const double s = contentScale();
    return {std::round(bounds().size.width * s), std::round(bounds().size.height * s)};
}

void RenderView::setPaused(bool paused) {
    if (paused) {
        if (link_) link_->invalidate();
        link_.reset();
        return;
    }
    if (link_) return;
    std::weak_ptr<RenderView> weak = sharedAs<RenderView>();
    link_ = DisplayLink::create([weak](DisplayLink&) {
        if (auto v = weak.lock()) v->drawFrame();
    });
}

RenderView::PixelBox RenderView::visiblePixels() const {
    const Size size = drawableSize();
    const PixelBox whole{0, 0, static_cast<int>(size.width), static_cast<int>(size.height)};
    if (!window()) return whole;
    Rect shown = bounds();
    const auto cut = [&shown](const Rect& r) {
        const double x0 = std::max(shown.origin.x, r.origin.x), y0 = std::max(shown.origin.y, r.origin.y);
        const double x1 = std::min(shown.maxX(), r.maxX()), y1 = std::min(shown.maxY(), r.maxY());
        shown = {x0, y0, std::max(0.0, x1 - x0), std::max(0.0, y1 - y0)};
    };
    const View* top = this;
    for (const View* a = superview(); a; a = a->superview()) {
        top = a;
        if (a->clipsToBounds()) cut(convertRectFrom(a->bounds(), a));
    }
    cut(convertRectFrom(top->bounds(), top));  // the window's root view spans the window
    if (shown.size.width <= 0 || shown.size.height <= 0) return {};
    const double k = contentScale();
    const auto lo = [](double v, int limit) { return std::clamp(static_cast<int>(std::floor(v)) - 1, 0, limit); };
    const auto hi = [](double v, int limit) { return std::clamp(static_cast<int>(std::ceil(v)) + 1, 0, limit); };
    return {lo(shown.origin.x * k, whole.x1), lo(shown.origin.y * k, whole.y1), hi(shown.maxX() * k, whole.x1),
            hi(shown.maxY() * k, whole.y1)};
}

bool RenderView::drawFrame() {
    const Size size = drawableSize();
    if (static_cast<int>(size.width) != renderer_.drawableWidth() ||
        static_cast<int>(size.height) != renderer_.drawableHeight()) {
        if (auto d = delegate_.lock()) d->renderViewDrawableSizeWillChange(*this, size);
        renderer_.setDrawableSize(static_cast<int>(size.width), static_cast<int>(size.height));
    }
    // Frames draw only what the screen can show of them; a change of that part asks for a frame.
    const PixelBox shown = visiblePixels();
    if (!renderer_.scissorIs(shown.x0, shown.y0, shown.x1, shown.y1)) {
        renderer_.setScissor(shown.x0, shown.y0, shown.x1, shown.y1);
        if (auto d = delegate_.lock()) d->renderViewVisiblePartDidChange(*this);
    }
    if (auto d = delegate_.lock()) d->drawInRenderView(*this);
    if (renderer_.frameCount() == shownFrame_) return false;
    shownFrame_ = renderer_.frameCount();
    setNeedsDisplayOfOwnPixels();
    return true;
}

void RenderView::setBackdropSource(SoftwareRenderer::BackdropSource source) {
    renderer_.setBackdropSource(std::move(source), layerOpacity_);
    setNeedsDisplayOfOwnPixels();
}

void RenderView::backdropDidChange() {
    renderer_.recompose();
    setNeedsDisplayOfOwnPixels();
}

void RenderView::draw(GraphicsContext& ctx, const Rect&) {
    if (!showsComposedFrame()) {
        drawOverlay(ctx);
        return;
    }
    cairo_t* cr = ctx.cairo();
    const Rect b = bounds();
    cairo_save(cr);
    // Drawn pixel for pixel where the drawable spans the view's device pixels (the usual case:
    // the screen's scale), placed on whole pixels: laid over its picture straight into the
    // screen's pixels where cairo draws into plain pixels, else copied row for row by cairo.
    double x0 = b.origin.x, y0 = b.origin.y, x1 = b.maxX(), y1 = b.maxY();
    cairo_user_to_device(cr, &x0, &y0);
    cairo_user_to_device(cr, &x1, &y1);
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    const int w = renderer_.drawableWidth(), h = renderer_.drawableHeight();
    cairo_surface_t* composed = nullptr;
    if (m.xy == 0 && m.yx == 0 && m.xx > 0 && m.yy > 0 && std::fabs(x1 - x0 - w) <= 1 && std::fabs(y1 - y0 - h) <= 1) {
        const double px = std::round(x0), py = std::round(y0);
        cairo_identity_matrix(cr);
        cairo_rectangle(cr, px, py, w, h);
        cairo_clip(cr);
        if (composeIntoTarget(cr, renderer_, static_cast<int>(px), static_cast<int>(py))) {
            cairo_restore(cr);
            return;
        }
        composed = renderer_.createComposedSurface();
        if (composed) {
            cairo_set_source_surface(cr, composed, px, py);
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        }
    } else {
        composed = renderer_.createComposedSurface();
        cairo_rectangle(cr, b.origin.x, b.origin.y, b.size.width, b.size.height);
        cairo_clip(cr);
        cairo_translate(cr, b.origin.x, b.origin.y);
        cairo_scale(cr, b.size.width / w, b.size.height / h);
        if (composed) {
            cairo_set_source_surface(cr, composed, 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_FAST);
        }
    }
    if (composed) cairo_paint(cr);
    cairo_restore(cr);
    if (composed) cairo_surface_destroy(composed);
    else drawOverlay(ctx);  // the picture went away since the frame
}

void RenderView::drawOverlay(GraphicsContext& ctx) {
    cairo_t* cr = ctx.cairo();
    const Rect b = bounds();
    if (opaqueBlack_) {
        cairo_save(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_rectangle(cr, b.origin.x, b.origin.y, b.size.width, b.size.height);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    if (renderer_.frameCount() == 0) return;
    cairo_surface_t* surface = renderer_.createSurface();
    if (!surface) return;
    cairo_save(cr);
    cairo_rectangle(cr, b.origin.x, b.origin.y, b.size.width, b.size.height);
    cairo_clip(cr);
    cairo_translate(cr, b.origin.x, b.origin.y);
    const double sx = b.size.width / renderer_.drawableWidth(), sy = b.size.height / renderer_.drawableHeight();
    cairo_scale(cr, sx, sy);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_FAST);
    cairo_paint_with_alpha(cr, layerOpacity_);
    cairo_restore(cr);
    cairo_surface_destroy(surface);
}

}  // namespace platform
