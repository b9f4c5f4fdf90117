#include "ar/StarFieldView.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/graphics/GraphicsContext.h"

namespace skyvela {

StarFieldView::StarFieldView(platform::Rect frame) : View(frame) {
    setUserInteractionEnabled(false);
    setBackgroundColor(std::nullopt);
    modelView_ = projection_ = platform::Matrix4::identity();
}

StarFieldView::~StarFieldView() {
    for (cairo_surface_t* s : sprites_)
        if (s) cairo_surface_destroy(s);
}

void StarFieldView::setImage(std::shared_ptr<platform::Image> image) {
    image_ = std::move(image);
    spritesAcross_ = 0;
    setNeedsDisplay();
}

bool StarFieldView::prepareSprites(double across) {
    if (!image_) return false;
    across = std::clamp(std::ceil(across), 4.0, 256.0);
    // Made again only when the sprites' size on screen changed by a quarter (a lens, a screen).
    if (sprites_[0] && across <= spritesAcross_ * 1.25 && across >= spritesAcross_ * 0.8) return true;
    const platform::Size s = image_->size();
    const int w = static_cast<int>(across), h = static_cast<int>(std::lround(across * s.height / 2 / std::max(1.0, s.width)));
    for (int k = 0; k < 2; ++k) {
        if (sprites_[k]) cairo_surface_destroy(sprites_[k]);
        sprites_[k] = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* cr = cairo_create(sprites_[k]);
        // The upper half of the picture, or the lower one.
        image_->draw(cr, {0, -k * static_cast<double>(h), static_cast<double>(w), 2.0 * h}, opacity_);
        cairo_destroy(cr);
    }
    spritesAcross_ = across;
    return true;
}

void StarFieldView::setStars(std::vector<Star> stars) {
    const std::vector<Shown> before = shown_;
    stars_ = std::move(stars);
    project();
    askForRedrawOfMoves(before);
}

void StarFieldView::setOpacity(double opacity) {
    if (opacity == opacity_) return;
    opacity_ = opacity;
    spritesAcross_ = 0;
    setNeedsDisplay();
}

void StarFieldView::setMatrices(const platform::Matrix4& modelView, const platform::Matrix4& projection) {
    if (hasMatrices_ && modelView.m == modelView_.m && projection.m == projection_.m) return;
    const std::vector<Shown> before = shown_;
    modelView_ = modelView;
    projection_ = projection;
    hasMatrices_ = true;
    project();
    askForRedrawOfMoves(before);
}

void StarFieldView::setShownPart(const platform::Rect& part) {
    if (shownPart_ && *shownPart_ == part) return;
    shownPart_ = part;
    const std::vector<Shown> before = shown_;
    project();
    askForRedrawOfMoves(before);
}

void StarFieldView::layoutSubviews() {
    View::layoutSubviews();
    project();
}

void StarFieldView::project() {
    shown_.assign(stars_.size(), Shown{});
    if (!hasMatrices_) return;
    const platform::Size size = bounds().size;
    const platform::Rect all = shownPart_ ? shownPart_->intersection({0, 0, size.width, size.height})
                                          : platform::Rect{0, 0, size.width, size.height};
    const platform::Matrix4 m = projection_ * modelView_;
    for (std::size_t i = 0; i < stars_.size(); ++i) {
        Shown& s = shown_[i];
        double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
        bool front = true;
        for (std::size_t k = 0; k < 4 && front; ++k) {
            platform::Vector4 p = stars_[i].corners[k];
            p.w = 1;
            const platform::Vector4 c = m * p;
            // Behind the eye, or so far aside that it is nowhere near the picture (where dividing
            // by a depth near 0 would throw it across the whole of it).
            if (!(c.w > 1e-4f) || !(std::fabs(c.x) < 4 * c.w) || !(std::fabs(c.y) < 4 * c.w)) {
                front = false;
                break;
            }
            const platform::Point at{(c.x / c.w + 1) / 2 * size.width, (1 - c.y / c.w) / 2 * size.height};
            s.at[k] = at;
            x0 = std::min(x0, at.x), x1 = std::max(x1, at.x), y0 = std::min(y0, at.y), y1 = std::max(y1, at.y);
        }
        if (!front) continue;
        // Drawn upright about its centre, as wide as its top edge is long (the glow is round), a
        // pixel more each way for the edge.
        const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
        const double across = std::hypot(s.at[3].x - s.at[2].x, s.at[3].y - s.at[2].y);
        s.box = {std::floor(cx - across / 2) - 1, std::floor(cy - across / 2) - 1, std::ceil(across) + 3, std::ceil(across) + 3};
        s.box = s.box.intersection(all);
        s.onPicture = across > 0 && !s.box.isNull() && !s.box.isEmpty();
    }
}

void StarFieldView::askForRedrawOfMoves(const std::vector<Shown>& before) {
    if (!window()) return;
    for (std::size_t i = 0; i < shown_.size(); ++i) {
        const Shown& now = shown_[i];
        const Shown* was = i < before.size() ? &before[i] : nullptr;
        const bool wasShown = was && was->onPicture;
        if (wasShown && now.onPicture && was->box.intersects(now.box)) {
            setNeedsDisplayOfOwnPixelsIn(was->box.unionWith(now.box));
            continue;
        }
        if (wasShown) setNeedsDisplayOfOwnPixelsIn(was->box);
        if (now.onPicture) setNeedsDisplayOfOwnPixelsIn(now.box);
    }
}

std::size_t StarFieldView::starsShown() const {
    return static_cast<std::size_t>(std::count_if(shown_.begin(), shown_.end(), [](const Shown& s) { return s.onPicture; }));
}

std::vector<platform::Rect> StarFieldView::starBoxes() const {
    std::vector<platform::Rect> out;
    for (const Shown& s : shown_)
        if (s.onPicture) out.push_back(s.box);
    return out;
}

void StarFieldView::draw(platform::GraphicsContext& ctx, const platform::Rect& rect) {
    if (!image_ || opacity_ <= 0) return;
    cairo_t* cr = ctx.cairo();
    // The sprites are made at the pixels one takes on the screen they go to, and laid on whole
    // pixels there (a plain copy with its alpha, the quickest way to draw a picture).
    double dx = 1, dy = 0;
    cairo_user_to_device_distance(cr, &dx, &dy);
    const double deviceScale = std::max(1.0, std::hypot(dx, dy));
    double across = 0;
    for (const Shown& s : shown_)
        if (s.onPicture) across = std::max(across, std::hypot(s.at[3].x - s.at[2].x, s.at[3].y - s.at[2].y));
    if (across <= 0 || !prepareSprites(across * deviceScale)) return;
    const double w = cairo_image_surface_get_width(sprites_[0]), h = cairo_image_surface_get_height(sprites_[0]);
    cairo_save(cr);
    for (std::size_t i = 0; i < shown_.size() && i < stars_.size(); ++i) {
        const Shown& s = shown_[i];
        if (!s.onPicture || !s.box.intersects(rect)) continue;
        double cx = (s.at[0].x + s.at[1].x + s.at[2].x + s.at[3].x) / 4, cy = (s.at[0].y + s.at[1].y + s.at[2].y + s.at[3].y) / 4;
        cairo_user_to_device(cr, &cx, &cy);
        cairo_save(cr);
        cairo_rectangle(cr, s.box.minX(), s.box.minY(), s.box.size.width, s.box.size.height);
        cairo_clip(cr);
        cairo_identity_matrix(cr);
        const double x = std::round(cx - w / 2), y = std::round(cy - h / 2);
        cairo_set_source_surface(cr, sprites_[stars_[i].marksThePole ? 1 : 0], x, y);
        cairo_rectangle(cr, x, y, w, h);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    cairo_restore(cr);
}

}  // namespace skyvela
