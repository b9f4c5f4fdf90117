#pragma once
// The camera picture under the overlay. On the desktop it is the virtual sky camera, whose frame
// follows the device attitude, or the process's webcam: its latest frame, shown at the angular
// scale of the overlay (its long side spans the webcam's field of view), centred, so that what
// the overlay marks lies on what the webcam sees. The webcam is taken as fixed to the (simulated)
// device and level when the device is: its picture turns with the device's roll, so that its
// horizon lies on the overlay's horizon, as a phone's camera picture turns with the phone. A
// webcam the user may not open shows nothing; one whose stream broke gives way to the virtual sky.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Image.h"
#include "platform/graphics/Matrix4.h"
#include "platform/graphics/SoftwareRenderer.h"
#include "platform/ui/View.h"

namespace platform {
class WebcamCamera;
struct WebcamFrame;
}  // namespace platform

namespace skyvela {

class ARCameraPreviewView : public platform::View {
public:
    static std::shared_ptr<ARCameraPreviewView> create(platform::Rect frame) {
        return platform::makeShared<ARCameraPreviewView>(frame);
    }
    // The eye-frame attitude (world to eye) and the vertical angle of view of the frame shown.
    void setAttitude(const platform::Matrix4& worldToEye, float verticalFov);
    // How the virtual sky is lit: its colours scaled by `light` (1 by day, down to the night's
    // darkness), then `tint` laid over them at its alpha. The webcam's picture is left as it is.
    void setSkyLight(double light, platform::Color tint);
    double skyLight() const { return light_; }
    // Frames produced so far.
    std::uint64_t frameCount() const { return frames_; }
    bool isRunning() const { return running_; }
    void setRunning(bool running);
    void draw(platform::GraphicsContext& ctx, const platform::Rect& rect) override;
    // Once a display frame: with the webcam, asks to be drawn again when it has a new frame (or
    // stopped, or came back: a held stream that broke is started again from here, with longer
    // waits between tries). True when it did.
    bool updateFromCamera();
    bool showsWebcam() const { return webcam_ != nullptr && !webcamFailed(); }
    // Where the webcam's frame goes in the view before it is turned (empty without one).
    platform::Rect webcamFrameRect() const;
    // The angle (radians, clockwise on screen) the webcam's picture is turned by about the
    // middle of webcamFrameRect: the tilt of the drawn horizon (kept while the camera looks
    // straight up or down, where the horizon has no direction on screen).
    double pictureTurn() const { return turn_; }
    // Draws a still photo of the webcam where and as its frames are drawn, over black.
    void drawPhoto(platform::GraphicsContext& ctx, const platform::Image& photo);
    // The virtual sky as the picture the overlay lays its frames over itself, at `scale` pixels
    // a point of this view (the overlay has this view's frame); from then on this view draws
    // nothing of its own until it is asked again and answers nothing (a webcam, or stopped).
    std::optional<platform::SoftwareRenderer::Backdrop> overlayBackdrop(double scale);
    bool isDrawnByOverlay() const { return drawnByOverlay_; }
    ~ARCameraPreviewView() override;

protected:
    explicit ARCameraPreviewView(platform::Rect frame);

private:
    void renderIfNeeded();
    bool webcamFailed() const;
    void drawPixels(platform::GraphicsContext& ctx, const std::uint32_t* pixels, int width, int height,
                    const platform::Rect& into, double turn);
    std::shared_ptr<platform::WebcamCamera> webcam_;
    bool webcamStarted_ = false, failureReported_ = false;
    std::uint64_t shownSerial_ = 0;
    std::vector<std::uint32_t> pixels_;
    int width_ = 0, height_ = 0;
    float up_[3] = {0, 1, 0};
    float fov_ = 1;
    double turn_ = 0;
    double light_ = 1;
    platform::Color tint_{0, 0, 0, 0};
    bool dirty_ = true, running_ = false, drawnByOverlay_ = false;
    std::uint64_t frames_ = 0;
};

}  // namespace skyvela
