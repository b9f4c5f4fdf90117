#pragma once
// The desktop's camera: a picture of a plain sky over a plain ground for the way the device is
// held, through one of three lenses. A frame is computed from the up direction in the camera's
// eye frame (x right, y up, z towards the viewer) and the lens's angle across the frame's height.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct CameraLens {
    std::string deviceType;  // "builtInWideAngleCamera", "builtInUltraWideCamera", "builtInTelephotoCamera"
    float fieldOfView = 0;   // degrees across the long side
    int width = 0, height = 0;  // capture pixels, long side first
};

class VirtualSkyCamera {
public:
    // The three lenses of the virtual device, wide first.
    static const std::vector<CameraLens>& lenses();
    // The lenses present, ultra-wide, wide, telephoto (all three unless a test says otherwise).
    static std::vector<CameraLens> availableLenses();
    static void setAvailableDeviceTypes(std::optional<std::vector<std::string>> types);
    // Whether an input can be made for the lens (tests make some fail).
    static bool canOpen(const std::string& deviceType);
    static void setFailingDeviceTypes(std::vector<std::string> types);
    // The lens of a device type, nothing when there is none.
    static std::optional<CameraLens> lens(const std::string& deviceType);
    // Premultiplied ARGB32 pixels, row 0 at the top. `up` is the world's up in eye coordinates;
    // `verticalFov` the angle across the height in radians.
    static std::vector<std::uint32_t> renderFrame(const float up[3], float verticalFov, int width, int height);
};

}  // namespace platform
