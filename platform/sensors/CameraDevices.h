#pragma once
// The cameras the camera views choose from: the process's webcam (WebcamCamera::shared()) when
// one is in use, with its one lens, else the lenses of the virtual sky camera.
#include <optional>
#include <string>
#include <vector>

#include "platform/sensors/VirtualSkyCamera.h"

namespace platform {

struct CameraDevices {
    static bool usesWebcam();
    static std::vector<CameraLens> availableLenses();
    static std::optional<CameraLens> lens(const std::string& deviceType);
    // Whether an input can be made for the lens now.
    static bool canOpen(const std::string& deviceType);
    // The camera in use may not be opened by this user.
    static bool isAuthorizationDenied();
};

}  // namespace platform
