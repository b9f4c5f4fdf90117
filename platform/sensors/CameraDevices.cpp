#include "platform/sensors/CameraDevices.h"

#include "platform/sensors/WebcamCamera.h"

namespace platform {

bool CameraDevices::usesWebcam() { return WebcamCamera::shared() != nullptr; }

std::vector<CameraLens> CameraDevices::availableLenses() {
    if (const auto webcam = WebcamCamera::shared()) return {webcam->lens()};
    return VirtualSkyCamera::availableLenses();
}

std::optional<CameraLens> CameraDevices::lens(const std::string& deviceType) {
    if (const auto webcam = WebcamCamera::shared()) {
        CameraLens l = webcam->lens();
        if (l.deviceType == deviceType) return l;
        return std::nullopt;
    }
    return VirtualSkyCamera::lens(deviceType);
}

bool CameraDevices::canOpen(const std::string& deviceType) {
    if (const auto webcam = WebcamCamera::shared()) return webcam->isUsable() && webcam->lens().deviceType == deviceType;
    return VirtualSkyCamera::canOpen(deviceType);
}

bool CameraDevices::isAuthorizationDenied() {
    const auto webcam = WebcamCamera::shared();
    return webcam && webcam->isAuthorizationDenied();
}

}  // namespace platform
