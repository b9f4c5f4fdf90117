#include "platform/ui/RenderView.h"

#include <cairo.h>

#include <cmath>

#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/Screen.h"

namespace platform {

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

bool RenderView::drawFrame() {
    const Size size = drawableSize();
    if (static_cast<int>(size.width) != renderer_.drawableWidth() ||
        static_cast<int>(size.height) != renderer_.drawableHeight()) {
        if (auto d = delegate_.lock()) d->renderViewDrawableSizeWillChange(*this, size);
        renderer_.setDrawableSize(static_cast<int>(size.width), static_cast<int>(size.height));
    }
    if (auto d = delegate_.lock()) d->drawInRenderView(*this);
    if (renderer_.frameCount() == shownFrame_) return false;
    shownFrame_ = renderer_.frameCount();
    setNeedsDisplay();
    return true;
}

void RenderView::setBackdropSource(SoftwareRenderer::BackdropSource source) {
    renderer_.setBackdropSource(std::move(source), layerOpacity_);
    setNeedsDisplay();
}

void RenderView::backdropDidChange() {
    renderer_.recompose();
    setNeedsDisplay();
}

void RenderView::draw(GraphicsContext& ctx, const Rect&) {
    cairo_surface_t* composed = showsComposedFrame() ? renderer_.createComposedSurface() : nullptr;
    if (!composed) {
        drawOverlay(ctx);
        return;
    }
    cairo_t* cr = ctx.cairo();
    const Rect b = bounds();
    cairo_save(cr);
    // Drawn pixel for pixel where the drawable spans the view's device pixels (the usual case:
    // the screen's scale), placed on whole pixels, so that cairo copies rows instead of scaling.
    double x0 = b.origin.x, y0 = b.origin.y, x1 = b.maxX(), y1 = b.maxY();
    cairo_user_to_device(cr, &x0, &y0);
    cairo_user_to_device(cr, &x1, &y1);
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    const int w = renderer_.drawableWidth(), h = renderer_.drawableHeight();
    if (m.xy == 0 && m.yx == 0 && m.xx > 0 && m.yy > 0 && std::fabs(x1 - x0 - w) <= 1 && std::fabs(y1 - y0 - h) <= 1) {
        const double px = std::round(x0), py = std::round(y0);
        cairo_identity_matrix(cr);
        cairo_rectangle(cr, px, py, w, h);
        cairo_clip(cr);
        cairo_set_source_surface(cr, composed, px, py);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    } else {
        cairo_rectangle(cr, b.origin.x, b.origin.y, b.size.width, b.size.height);
        cairo_clip(cr);
        cairo_translate(cr, b.origin.x, b.origin.y);
        cairo_scale(cr, b.size.width / w, b.size.height / h);
        cairo_set_source_surface(cr, composed, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_FAST);
    }
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(composed);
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
