#include "ar/ARCameraPreviewView.h"

#include <cairo.h>

#include <cmath>

#include "platform/graphics/GraphicsContext.h"
#include "platform/sensors/VirtualSkyCamera.h"

namespace skyvela {

ARCameraPreviewView::ARCameraPreviewView(platform::Rect frame) : View(frame) {
    setUserInteractionEnabled(false);
    setBackgroundColor(platform::Color::blackColor());
}

void ARCameraPreviewView::setRunning(bool running) {
    running_ = running;
    dirty_ = true;
    setNeedsDisplay();
}

void ARCameraPreviewView::setAttitude(const platform::Matrix4& worldToEye, float verticalFov) {
    const platform::Vector4 up = worldToEye.column(1);
    if (std::fabs(up.x - up_[0]) < 1e-5f && std::fabs(up.y - up_[1]) < 1e-5f && std::fabs(up.z - up_[2]) < 1e-5f &&
        std::fabs(verticalFov - fov_) < 1e-6f)
        return;
    up_[0] = up.x;
    up_[1] = up.y;
    up_[2] = up.z;
    fov_ = verticalFov;
    dirty_ = true;
    setNeedsDisplay();
}

void ARCameraPreviewView::renderIfNeeded() {
    const platform::Size size = bounds().size;
    if (size.width <= 0 || size.height <= 0) return;
    // A modest capture size, scaled up when shown: a camera preview is soft anyway.
    const double k = 320.0 / std::max(size.width, size.height);
    const int w = std::max(1, static_cast<int>(std::lround(size.width * k)));
    const int h = std::max(1, static_cast<int>(std::lround(size.height * k)));
    if (!dirty_ && w == width_ && h == height_) return;
    width_ = w;
    height_ = h;
    pixels_ = platform::VirtualSkyCamera::renderFrame(up_, fov_, w, h);
    dirty_ = false;
    ++frames_;
}

void ARCameraPreviewView::draw(platform::GraphicsContext& ctx, const platform::Rect&) {
    if (!running_) return;
    renderIfNeeded();
    if (pixels_.empty()) return;
    cairo_surface_t* s = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels_.data()),
                                                             CAIRO_FORMAT_ARGB32, width_, height_, width_ * 4);
    cairo_t* cr = ctx.cairo();
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, bounds().size.width, bounds().size.height);
    cairo_clip(cr);
    cairo_scale(cr, bounds().size.width / width_, bounds().size.height / height_);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(s);
}

}  // namespace skyvela
