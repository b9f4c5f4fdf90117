#include "platform/ui/Renderer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/MainClock.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {

// Narrows the clip to leave out `hole` (in user coordinates), taken in to whole device pixels so
// that the clip stays a set of pixel rectangles, and gives the part left out (user coordinates);
// nothing (the clip untouched) when the drawing is turned or sheared, or no whole pixel is left
// out.
std::optional<Rect> excludeFromClip(GraphicsContext& ctx, const Rect& hole) {
    cairo_t* cr = ctx.cairo();
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xy != 0 || m.yx != 0) return std::nullopt;
    double x0 = hole.x(), y0 = hole.y(), x1 = hole.maxX(), y1 = hole.maxY();
    cairo_user_to_device(cr, &x0, &y0);
    cairo_user_to_device(cr, &x1, &y1);
    const double hx0 = std::ceil(std::min(x0, x1) - 1e-6), hy0 = std::ceil(std::min(y0, y1) - 1e-6);
    const double hx1 = std::floor(std::max(x0, x1) + 1e-6), hy1 = std::floor(std::max(y0, y1) + 1e-6);
    if (hx1 <= hx0 || hy1 <= hy0) return std::nullopt;
    cairo_identity_matrix(cr);
    double cx0, cy0, cx1, cy1;
    cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
    cairo_new_path(cr);
    cairo_rectangle(cr, std::floor(cx0) - 1, std::floor(cy0) - 1, std::ceil(cx1) - std::floor(cx0) + 2,
                    std::ceil(cy1) - std::floor(cy0) + 2);
    cairo_rectangle(cr, hx0, hy0, hx1 - hx0, hy1 - hy0);
    const cairo_fill_rule_t rule = cairo_get_fill_rule(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(cr);
    cairo_set_fill_rule(cr, rule);
    cairo_set_matrix(cr, &m);
    double ux0 = hx0, uy0 = hy0, ux1 = hx1, uy1 = hy1;
    cairo_device_to_user(cr, &ux0, &uy0);
    cairo_device_to_user(cr, &ux1, &uy1);
    return Rect{std::min(ux0, ux1), std::min(uy0, uy1), std::fabs(ux1 - ux0), std::fabs(uy1 - uy0)};
}

}  // namespace

// How deep below a subview a view that hides what is behind it is looked for.
constexpr int kHidingDepth = 4;

std::optional<Rect> Renderer::hiddenArea(const View& s, double now, int depth) {
    if (s.hidden_) return std::nullopt;
    const View::Presentation sp = s.presentation(now);
    if (sp.alpha < 0.999 || !sp.transform.isIdentity()) return std::nullopt;
    const Rect frame{sp.center.x - sp.bounds.width() / 2, sp.center.y - sp.bounds.height() / 2, sp.bounds.width(),
                     sp.bounds.height()};
    if (s.hidesWhatIsBehind()) return frame;
    if (depth <= 0) return std::nullopt;
    // A subview (at any depth) that hides what is behind it hides this view's drawing too.
    for (std::size_t i = s.subviews_.size(); i-- > 0;) {
        std::optional<Rect> inner = hiddenArea(*s.subviews_[i], now, depth - 1);
        if (!inner) continue;
        Rect r = inner->offsetBy(frame.x() - sp.bounds.x(), frame.y() - sp.bounds.y());
        if (s.clipsToBounds_) r = r.intersection(frame);
        if (r.isNull() || r.isEmpty()) continue;
        return r;
    }
    return std::nullopt;
}

void Renderer::render(View& view, GraphicsContext& ctx) {
    double now = main_clock::now();
    View::Presentation p = view.presentation(now);
    ctx.saveGState();
    ctx.translate(-p.bounds.x(), -p.bounds.y());
    // Draw the view itself without its own position in the superview.
    bool dark = view.isDarkAppearance();
    renderTree(view, p, ctx, now, dark);
    ctx.restoreGState();
    // A window is shown with the windows stacked above it.
    if (auto* window = dynamic_cast<Window*>(&view)) {
        std::vector<Window*> above;
        for (Window* w : Application::shared().windows())
            if (w != window && w->windowLevel() > window->windowLevel()) above.push_back(w);
        std::stable_sort(above.begin(), above.end(),
                         [](const Window* a, const Window* b) { return a->windowLevel() < b->windowLevel(); });
        for (Window* w : above) {
            View::Presentation q = w->presentation(now);
            ctx.saveGState();
            ctx.translate(q.center.x - q.bounds.width() / 2 - q.bounds.x(), q.center.y - q.bounds.height() / 2 - q.bounds.y());
            renderTree(*w, q, ctx, now, w->isDarkAppearance());
            ctx.restoreGState();
        }
    }
}

void Renderer::renderTree(View& v, const View::Presentation& p, GraphicsContext& ctx, double now, bool parentDark) {
    if (v.hidden_ || p.alpha <= 0.001) return;
    bool dark = parentDark;
    if (v.overrideStyle_ != UserInterfaceStyle::Unspecified) dark = v.overrideStyle_ == UserInterfaceStyle::Dark;
    if (!v.viewController_.expired()) dark = v.isDarkAppearance();
    cairo_t* cr = ctx.cairo();
    Rect b = p.bounds;
    bool group = p.alpha < 0.999;
    ctx.saveGState();
    ctx.setDarkAppearance(dark);
    if (group) cairo_push_group(cr);

    Rect local{b.x(), b.y(), b.width(), b.height()};
    // The view's outline, made only for a view that fills, shadows or clips to it.
    std::optional<Path> outline;
    const auto shape = [&]() -> const Path& {
        if (!outline) outline = v.cornerRadius_ > 0 ? Path::roundedRect(local, v.cornerRadius_) : Path::rect(local);
        return *outline;
    };

    if (v.shadowOpacity_ > 0 && v.backgroundColor_) {
        ctx.saveGState();
        ctx.setShadow(v.shadowOffset_, v.shadowRadius_ * 2, v.shadowColor_.withAlpha(v.shadowColor_.alpha() * v.shadowOpacity_));
        ctx.setFillColor(*p.backgroundColor);
        ctx.fill(shape());
        ctx.restoreGState();
    }
    bool clip = v.clipsToBounds_;
    ctx.saveGState();
    if (clip) ctx.clipToPath(shape());
    auto subs = v.subviews_;
    // What lies under a subview that hides what is behind it is not drawn: the view's own
    // background and drawing and the subviews before it are left out where it covers them
    // (altogether when it covers all there is to draw).
    const Rect clipBox = ctx.clipBoundingBox();
    std::size_t firstOnTop = 0;
    bool ownHidden = false, underExcluded = false;
    Rect hole;
    for (std::size_t i = subs.size(); i-- > 0;) {
        const std::optional<Rect> hidden = hiddenArea(*subs[i], now, kHidingDepth);
        if (!hidden) continue;
        const Rect covered = hidden->intersection(clipBox);
        if (covered.isNull() || covered.isEmpty()) continue;
        if (covered.contains(clipBox)) {
            ownHidden = true;
            firstOnTop = i;
        } else {
            ctx.saveGState();
            const std::optional<Rect> left = excludeFromClip(ctx, covered);
            underExcluded = left.has_value();
            if (underExcluded) firstOnTop = i, hole = *left;
            else ctx.restoreGState();
        }
        break;
    }
    if (!ownHidden && p.backgroundColor && p.backgroundColor->alpha() > 0) {
        ctx.setFillColor(*p.backgroundColor);
        ctx.fill(shape());
    }
    Rect dirty = clipBox.intersection(local);
    if (!ownHidden && !dirty.isNull() && !dirty.isEmpty()) {
        ctx.saveGState();
        const void* drawing = ctx.drawingOwner();
        ctx.setDrawingOwner(&v);
        v.draw(ctx, dirty);
        ctx.setDrawingOwner(drawing);
        ctx.restoreGState();
    }
    v.needsDisplay_ = false;
    for (std::size_t i = ownHidden ? firstOnTop : 0; i < subs.size(); ++i) {
        if (underExcluded && i == firstOnTop) ctx.restoreGState();  // the covering view and those above it
        auto& s = subs[i];
        if (s->hidden_) continue;
        View::Presentation sp = s->presentation(now);
        // Wholly under the view that hides what is behind it.
        if (underExcluded && i < firstOnTop && sp.transform.isIdentity() &&
            hole.contains({sp.center.x - sp.bounds.width() / 2, sp.center.y - sp.bounds.height() / 2, sp.bounds.width(),
                           sp.bounds.height()}))
            continue;
        // A view flattened to a line or a point (a zero scale, a shear onto a line) covers
        // nothing; cairo would refuse the matrix and stop drawing altogether.
        if (!sp.transform.isIdentity()) {
            cairo_matrix_t m{sp.transform.a, sp.transform.b, sp.transform.c, sp.transform.d, sp.transform.tx, sp.transform.ty};
            if (cairo_matrix_invert(&m) != CAIRO_STATUS_SUCCESS) continue;
        }
        ctx.saveGState();
        ctx.translate(sp.center.x, sp.center.y);
        if (!sp.transform.isIdentity()) ctx.concat(sp.transform);
        ctx.translate(-sp.bounds.width() / 2 - sp.bounds.x(), -sp.bounds.height() / 2 - sp.bounds.y());
        // Skip subviews wholly outside the visible area.
        Rect visible = ctx.clipBoundingBox();
        if (visible.intersects(sp.bounds) || !sp.transform.isIdentity()) renderTree(*s, sp, ctx, now, dark);
        ctx.restoreGState();
    }
    ctx.restoreGState();
    if (v.borderWidth_ > 0) {
        ctx.setStrokeColor(v.borderColor_);
        ctx.setLineWidth(v.borderWidth_);
        double h = v.borderWidth_ / 2;
        Rect inner = local.insetBy(h, h);
        ctx.stroke([&] {
            Path bp = v.cornerRadius_ > 0 ? Path::roundedRect(inner, std::max(0.0, v.cornerRadius_ - h)) : Path::rect(inner);
            bp.lineWidth = v.borderWidth_;
            return bp;
        }());
    }
    if (group) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, p.alpha);
    }
    ctx.restoreGState();
}

namespace {
// A view made as a plain View or Window, whose draw paints nothing. makeShared gives each made
// class its own type, named after the class it makes (Itanium names; anything else counts as
// drawing).
bool drawsNothingOfItsOwn(const View& v) {
    const std::string_view name = typeid(v).name();
    if (name == typeid(View).name() || name == typeid(Window).name()) return true;
    for (std::string_view made : {"N8platform10makeSharedINS_4ViewEJ", "N8platform10makeSharedINS_6WindowEJ"})
        if (name.substr(0, made.size()) == made || name.substr(1, made.size()) == made) return true;
    return false;
}
}  // namespace

Renderer::FramePixels Renderer::drawWindowFrame(Window& window, cairo_surface_t* frame, double scale, bool kept,
                                                const std::function<void(GraphicsContext&)>& over,
                                                std::vector<FramePixels>* boxes) {
    window.displayPass();
    const int w = cairo_image_surface_get_width(frame), h = cairo_image_surface_get_height(frame);
    const bool fits = w == static_cast<int>(std::lround(window.bounds().size.width * scale)) &&
                      h == static_cast<int>(std::lround(window.bounds().size.height * scale));
    // Only a box, where nothing else may have changed: no animation running, and no window shown
    // over this one (drawn with it, below).
    std::optional<Rect> box = kept && fits ? window.redrawBox() : std::nullopt;
    if (box && Animator::shared().isAnimatingViews()) box.reset();
    for (const Window* other : Application::shared().windows())
        if (box && other != &window && other->windowLevel() > window.windowLevel() && !other->isHidden()) box.reset();
    FramePixels drawn{0, 0, w, h};
    std::vector<FramePixels> parts;
    const auto pixels = [&](const Rect& r) {
        return FramePixels{std::clamp(static_cast<int>(std::floor(r.minX() * scale)), 0, w),
                           std::clamp(static_cast<int>(std::floor(r.minY() * scale)), 0, h),
                           std::clamp(static_cast<int>(std::ceil(r.maxX() * scale)), 0, w),
                           std::clamp(static_cast<int>(std::ceil(r.maxY() * scale)), 0, h)};
    };
    if (box) {
        drawn = pixels(*box);
        for (const Rect& r : window.redrawBoxes())
            if (const FramePixels p = pixels(r); !p.empty()) parts.push_back(p);
        if (parts.empty() && !drawn.empty()) parts.push_back(drawn);
    } else {
        parts.push_back(drawn);
    }
    if (boxes) *boxes = drawn.empty() ? std::vector<FramePixels>{} : parts;
    if (!drawn.empty()) {
        cairo_t* cr = cairo_create(frame);
        if (box) {
            for (const FramePixels& p : parts) cairo_rectangle(cr, p.x0, p.y0, p.x1 - p.x0, p.y1 - p.y0);
            cairo_clip(cr);
        }
        // Black behind the window, unless a view of it paints every pixel anyway.
        if (!fits || !paintsWholeFrame(window, scale)) {
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_paint(cr);
        }
        cairo_scale(cr, scale, scale);
        {
            GraphicsContext ctx(cr, window.isDarkAppearance());
            render(window, ctx);
            if (over) over(ctx);
        }
        cairo_destroy(cr);
        cairo_surface_flush(frame);
    }
    window.clearNeedsRedraw();
    return drawn;
}

bool Renderer::paintsWholeFrame(View& root, double scale) {
    const double now = main_clock::now();
    const Rect frame = root.presentation(now).bounds;
    const auto whole = [](double v) { return std::fabs(v - std::round(v)) < 1e-9; };
    if (!(scale > 0) || !whole(frame.width() * scale) || !whole(frame.height() * scale)) return false;
    const auto opaqueIn = [](const std::optional<Color>& c, bool both) {
        if (!c) return false;
        const double light = c->resolved(false).alpha(), dark = c->resolved(true).alpha();
        return both ? light >= 1 && dark >= 1 : light > 0 || dark > 0;
    };
    View* v = &root;
    Rect need = frame;  // the frame in v's bounds coordinates
    for (int depth = 0; depth < 64; ++depth) {
        const View::Presentation p = v->presentation(now);
        if (v->hidden_ || p.alpha < 0.999 || v->cornerRadius_ > 0) return false;
        if ((v->opaque_ || opaqueIn(p.backgroundColor, true)) && p.bounds.contains(need)) return true;
        // Only a view that paints nothing of its own before its subviews lets them decide.
        if (opaqueIn(p.backgroundColor, false)) return false;
        if (!drawsNothingOfItsOwn(*v)) return false;
        View* first = nullptr;
        View::Presentation sp;
        for (const auto& s : v->subviews_) {
            if (s->hidden_) continue;
            sp = s->presentation(now);
            if (sp.alpha <= 0.001) continue;
            first = s.get();
            break;
        }
        if (!first || !sp.transform.isIdentity()) return false;
        need = need.offsetBy(-(sp.center.x - sp.bounds.width() / 2) + sp.bounds.x(),
                             -(sp.center.y - sp.bounds.height() / 2) + sp.bounds.y());
        v = first;
    }
    return false;
}

std::shared_ptr<Image> Renderer::renderToImage(View& view, double scale) {
    if (scale <= 0) scale = Screen::main().scale();
    Size size = view.bounds().size;
    auto ctx = BitmapContext::createForFrame(size, scale, view.isDarkAppearance(), !paintsWholeFrame(view, scale));
    render(view, *ctx);
    return ctx->takeImage();
}

std::shared_ptr<View> View::snapshotView() {
    auto img = Renderer::renderToImage(*this);
    auto v = ImageView::create(img);
    v->setFrame(frame());
    return v;
}

bool renderToPng(View& view, const std::string& path, double scale) {
    auto img = Renderer::renderToImage(view, scale);
    return img && img->writePng(path);
}

}  // namespace platform
