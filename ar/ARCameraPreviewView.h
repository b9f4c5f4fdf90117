#pragma once
// The camera picture under the overlay. On the desktop it is the virtual sky camera, whose frame
// follows the device attitude, or the process's webcam: its latest frame, shown at the angular
// scale of the overlay (its long side spans the webcam's field of view), centred, so that what
// the overlay marks lies on what the webcam sees. A webcam the user may not open shows nothing;
// one whose stream broke gives way to the virtual sky.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Matrix4.h"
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
    // Where the webcam's frame goes in the view (empty without one).
    platform::Rect webcamFrameRect() const;
    ~ARCameraPreviewView() override;

protected:
    explicit ARCameraPreviewView(platform::Rect frame);

private:
    void renderIfNeeded();
    bool webcamFailed() const;
    void drawPixels(platform::GraphicsContext& ctx, const std::uint32_t* pixels, int width, int height,
                    const platform::Rect& into);
    std::shared_ptr<platform::WebcamCamera> webcam_;
    bool webcamStarted_ = false, failureReported_ = false;
    std::uint64_t shownSerial_ = 0;
    std::vector<std::uint32_t> pixels_;
    int width_ = 0, height_ = 0;
    float up_[3] = {0, 1, 0};
    float fov_ = 1;
    bool dirty_ = true, running_ = false;
    std::uint64_t frames_ = 0;
};

}  // namespace skyvela
