#pragma once
// The camera picture under the overlay: the frames of the active lens shown aspect-fit. On the
// desktop the lens is the virtual sky camera, whose frame follows the device attitude.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Matrix4.h"
#include "platform/ui/View.h"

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

protected:
    explicit ARCameraPreviewView(platform::Rect frame);

private:
    void renderIfNeeded();
    std::vector<std::uint32_t> pixels_;
    int width_ = 0, height_ = 0;
    float up_[3] = {0, 1, 0};
    float fov_ = 1;
    bool dirty_ = true, running_ = false;
    std::uint64_t frames_ = 0;
};

}  // namespace skyvela
