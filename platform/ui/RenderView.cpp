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

void RenderView::draw(GraphicsContext& ctx, const Rect&) {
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
