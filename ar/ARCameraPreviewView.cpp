#include "ar/ARCameraPreviewView.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/graphics/GraphicsContext.h"
#include "platform/sensors/VirtualSkyCamera.h"
#include "platform/sensors/WebcamCamera.h"
#include "platform/ui/MainClock.h"
#include "platform/ui/Screen.h"

namespace skyvela {

ARCameraPreviewView::ARCameraPreviewView(platform::Rect frame) : View(frame), webcam_(platform::WebcamCamera::shared()) {
    setUserInteractionEnabled(false);
    setBackgroundColor(platform::Color::blackColor());
}

ARCameraPreviewView::~ARCameraPreviewView() {
    if (webcamStarted_) webcam_->stop();
}

void ARCameraPreviewView::setRunning(bool running) {
    running_ = running;
    dirty_ = true;
    if (webcam_ && running && !webcamStarted_) {
        webcamStarted_ = webcam_->start();
    } else if (webcam_ && !running && webcamStarted_) {
        webcam_->stop();
        webcamStarted_ = false;
    }
    setNeedsDisplay();
}

bool ARCameraPreviewView::webcamFailed() const {
    if (!webcam_) return false;
    const platform::WebcamState s = webcam_->state();
    // A stream this view holds that is not running (broken, or waiting for its next try).
    if (webcamStarted_ && s != platform::WebcamState::Streaming) return true;
    return s == platform::WebcamState::Failed || s == platform::WebcamState::NoDevice;
}

bool ARCameraPreviewView::updateFromCamera() {
    if (!webcam_ || !running_) return false;
    if (webcamFailed()) {
        bool changed = false;
        if (!failureReported_) {
            failureReported_ = true;
            std::fprintf(stderr, "skyvela: the webcam stopped (%s); the camera views show the virtual sky until it is back.\n",
                         webcam_->problem().c_str());
            changed = true;
        }
        // The held stream is started again now and then; the virtual sky shows meanwhile.
        if (webcamStarted_ && webcam_->retryIfBroken(platform::main_clock::now()) && webcam_->isStreaming()) {
            std::fprintf(stderr, "skyvela: the webcam is back.\n");
            failureReported_ = false;
            shownSerial_ = webcam_->frameSerial();
            changed = true;
        }
        if (!changed) return false;
        dirty_ = true;
        setNeedsDisplay();
        return true;
    }
    if (webcam_->frameSerial() == shownSerial_) return false;
    setNeedsDisplay();
    return true;
}

platform::Rect ARCameraPreviewView::webcamFrameRect() const {
    if (!webcam_) return {};
    const platform::Size b = bounds().size;
    const platform::CameraLens lens = webcam_->lens();
    const double longFov = lens.fieldOfView * M_PI / 180.0;
    if (b.width <= 0 || b.height <= 0 || !(fov_ > 0) || !(longFov > 0) || lens.width <= 0) return {};
    // Points per webcam pixel that give the picture the overlay's focal length.
    const double overlayFocal = b.height / 2 / std::tan(fov_ / 2.0);
    const double webcamFocal = lens.width / 2.0 / std::tan(longFov / 2);
    const double k = overlayFocal / webcamFocal;
    const double w = webcam_->width() > 0 ? webcam_->width() : lens.width;
    const double h = webcam_->height() > 0 ? webcam_->height() : lens.height;
    return {(b.width - w * k) / 2, (b.height - h * k) / 2, w * k, h * k};
}

void ARCameraPreviewView::setAttitude(const platform::Matrix4& worldToEye, float verticalFov) {
    const platform::Vector4 up = worldToEye.column(1);
    if (std::fabs(up.x - up_[0]) < 1e-5f && std::fabs(up.y - up_[1]) < 1e-5f && std::fabs(up.z - up_[2]) < 1e-5f &&
        std::fabs(verticalFov - fov_) < 1e-6f)
        return;
    up_[0] = up.x;
    up_[1] = up.y;
    up_[2] = up.z;
    // The up direction on screen is (x, -y) in view coordinates (y down); the webcam's own up,
    // (0, -1), turned clockwise by atan2(x, y) points there.
    if (std::hypot(up.x, up.y) > 1e-3f) turn_ = std::atan2(static_cast<double>(up.x), static_cast<double>(up.y));
    fov_ = verticalFov;
    dirty_ = true;
    setNeedsDisplay();
}

void ARCameraPreviewView::setSkyLight(double light, platform::Color tint) {
    light = std::clamp(std::isfinite(light) ? light : 1.0, 0.0, 1.0);
    if (light == light_ && tint == tint_) return;
    light_ = light;
    tint_ = tint;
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
    const double ta = std::clamp(tint_.alpha(), 0.0, 1.0);
    if (light_ < 1 || ta > 0) {
        // Opaque pixels: each channel scaled by the light, then the tint laid over it.
        const auto k = static_cast<std::uint32_t>(std::lround(light_ * (1 - ta) * 65536));
        const std::uint32_t tr = static_cast<std::uint32_t>(std::lround(tint_.red() * ta * 255 * 65536));
        const std::uint32_t tg = static_cast<std::uint32_t>(std::lround(tint_.green() * ta * 255 * 65536));
        const std::uint32_t tb = static_cast<std::uint32_t>(std::lround(tint_.blue() * ta * 255 * 65536));
        for (std::uint32_t& p : pixels_) {
            const std::uint32_t r = ((p >> 16 & 255) * k + tr + 32768) >> 16, g = ((p >> 8 & 255) * k + tg + 32768) >> 16,
                                b = ((p & 255) * k + tb + 32768) >> 16;
            p = 0xff000000u | std::min(r, 255u) << 16 | std::min(g, 255u) << 8 | std::min(b, 255u);
        }
    }
    dirty_ = false;
    ++frames_;
}

namespace {

// Clipped to the view, turned by `turn` about the middle of `into` (balanced by cairo_restore).
void beginTurned(cairo_t* cr, const platform::Size& view, const platform::Rect& into, double turn) {
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, view.width, view.height);
    cairo_clip(cr);
    if (turn == 0) return;
    const double cx = into.origin.x + into.size.width / 2, cy = into.origin.y + into.size.height / 2;
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, turn);
    cairo_translate(cr, -cx, -cy);
}

}  // namespace

void ARCameraPreviewView::drawPhoto(platform::GraphicsContext& ctx, const platform::Image& photo) {
    const platform::Size b = bounds().size;
    cairo_t* cr = ctx.cairo();
    cairo_save(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_rectangle(cr, 0, 0, b.width, b.height);
    cairo_fill(cr);
    cairo_restore(cr);
    const platform::Rect into = webcamFrameRect();
    if (into.size.width <= 0 || into.size.height <= 0) return;
    beginTurned(cr, b, into, turn_);
    photo.draw(cr, into);
    cairo_restore(cr);
}

void ARCameraPreviewView::drawPixels(platform::GraphicsContext& ctx, const std::uint32_t* pixels, int width,
                                     int height, const platform::Rect& into, double turn) {
    cairo_surface_t* s = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(pixels)), CAIRO_FORMAT_ARGB32, width, height, width * 4);
    cairo_t* cr = ctx.cairo();
    beginTurned(cr, bounds().size, into, turn);
    cairo_rectangle(cr, into.origin.x, into.origin.y, into.size.width, into.size.height);
    cairo_clip(cr);
    cairo_translate(cr, into.origin.x, into.origin.y);
    cairo_scale(cr, into.size.width / width, into.size.height / height);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(s);
}

std::optional<platform::SoftwareRenderer::Backdrop> ARCameraPreviewView::overlayBackdrop(double scale) {
    drawnByOverlay_ = false;
    // The webcam's frames (turned with the device's roll) keep being drawn by this view.
    if (!running_ || showsWebcam() || !(scale > 0)) return std::nullopt;
    renderIfNeeded();
    if (pixels_.empty()) return std::nullopt;
    platform::SoftwareRenderer::Backdrop b;
    b.pixels = pixels_.data();
    b.width = b.stride = width_;
    b.height = height_;
    b.w = bounds().size.width * scale;
    b.h = bounds().size.height * scale;
    drawnByOverlay_ = true;
    return b;
}

void ARCameraPreviewView::draw(platform::GraphicsContext& ctx, const platform::Rect&) {
    if (!running_ || drawnByOverlay_) return;
    if (showsWebcam()) {
        const platform::Rect into = webcamFrameRect();
        if (into.size.width <= 0 || into.size.height <= 0) return;
        // The capture thread scales to what is shown, in pixels, the part past the view included.
        const double scale = platform::Screen::main().scale() > 0 ? platform::Screen::main().scale() : 1;
        webcam_->setOutputSize(static_cast<int>(std::ceil(into.size.width * scale)),
                               static_cast<int>(std::ceil(into.size.height * scale)));
        const auto frame = webcam_->latestFrame();
        if (!frame || frame->pixels.empty()) return;  // black until the first frame; none when refused
        shownSerial_ = frame->serial;
        drawPixels(ctx, frame->pixels.data(), frame->width, frame->height, into, turn_);
        return;
    }
    renderIfNeeded();
    if (pixels_.empty()) return;
    drawPixels(ctx, pixels_.data(), width_, height_, {0, 0, bounds().size.width, bounds().size.height}, 0);
}

}  // namespace skyvela
