#include "platform/graphics/RecordingGraphicsContext.h"

#include <cairo.h>

#include <cmath>

namespace platform {

std::unique_ptr<RecordingGraphicsContext> RecordingGraphicsContext::create(Size size, bool dark) {
    int w = std::max(1, static_cast<int>(std::ceil(size.width)));
    int h = std::max(1, static_cast<int>(std::ceil(size.height)));
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_surface_destroy(s);
    return std::unique_ptr<RecordingGraphicsContext>(new RecordingGraphicsContext(cr, dark));
}

RecordingGraphicsContext::RecordingGraphicsContext(cairo_t* cr, bool dark) : GraphicsContext(cr, dark) {}

RecordingGraphicsContext::~RecordingGraphicsContext() { cairo_destroy(cr_); }

namespace {
BlendMode blendOf(cairo_operator_t op) {
    switch (op) {
        case CAIRO_OPERATOR_MULTIPLY: return BlendMode::Multiply;
        case CAIRO_OPERATOR_SCREEN: return BlendMode::Screen;
        case CAIRO_OPERATOR_OVERLAY: return BlendMode::Overlay;
        case CAIRO_OPERATOR_CLEAR: return BlendMode::Clear;
        case CAIRO_OPERATOR_SOURCE: return BlendMode::Copy;
        case CAIRO_OPERATOR_ATOP: return BlendMode::SourceIn;
        case CAIRO_OPERATOR_DEST_OUT: return BlendMode::DestinationOut;
        case CAIRO_OPERATOR_DIFFERENCE: return BlendMode::Difference;
        default: return BlendMode::Normal;
    }
}
}  // namespace

RecordedPaint RecordingGraphicsContext::note(RecordedPaint::Kind kind) const {
    RecordedPaint p;
    p.kind = kind;
    p.color = kind == RecordedPaint::Kind::Fill || kind == RecordedPaint::Kind::FillAndStroke ? fillColor() : strokeColor();
    p.alpha = alpha();
    p.lineWidth = cairo_get_line_width(cr_);
    int n = cairo_get_dash_count(cr_);
    if (n > 0) {
        p.dash.resize(static_cast<std::size_t>(n));
        cairo_get_dash(cr_, p.dash.data(), nullptr);
    }
    p.blendMode = blendOf(cairo_get_operator(cr_));
    double x0, y0, x1, y1;
    cairo_path_extents(cr_, &x0, &y0, &x1, &y1);
    p.bounds = Rect{x0, y0, x1 - x0, y1 - y0};
    cairo_path_t* path = cairo_copy_path(cr_);
    bool any = false;
    for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
        const cairo_path_data_t& d = path->data[i];
        if (d.header.type == CAIRO_PATH_MOVE_TO) ++p.subpaths;
        if (d.header.type == CAIRO_PATH_CLOSE_PATH || d.header.length < 2) continue;
        const auto& pt = path->data[i + d.header.length - 1].point;
        Point q{pt.x, pt.y};
        if (!any) p.first = q;
        p.last = q;
        any = true;
    }
    cairo_path_destroy(path);
    return p;
}

void RecordingGraphicsContext::fillPath(bool evenOdd) {
    paints_.push_back(note(RecordedPaint::Kind::Fill));
    GraphicsContext::fillPath(evenOdd);
}

void RecordingGraphicsContext::strokePath() {
    paints_.push_back(note(RecordedPaint::Kind::Stroke));
    GraphicsContext::strokePath();
}

void RecordingGraphicsContext::fillAndStrokePath() {
    paints_.push_back(note(RecordedPaint::Kind::FillAndStroke));
    GraphicsContext::fillAndStrokePath();
}

void RecordingGraphicsContext::drawImage(const Image& image, const Rect& rect, std::optional<Color> tint) {
    RecordedPaint p = note(RecordedPaint::Kind::Image);
    p.bounds = rect;
    paints_.push_back(p);
    GraphicsContext::drawImage(image, rect, tint);
}

void RecordingGraphicsContext::drawTiledImage(const Image& image, const Rect& rect) {
    RecordedPaint p = note(RecordedPaint::Kind::Image);
    p.bounds = rect;
    paints_.push_back(p);
    GraphicsContext::drawTiledImage(image, rect);
}

}  // namespace platform
