/*
 * Computes a sky and ground picture by casting one ray per pixel and colouring it by its elevation
 * against the given up vector. Beside it stands a fixed table of three lenses, which two
 * process-wide lists narrow: one for the lenses reported as present, one for those that refuse to
 * open. Neither list is locked, so changes must not run alongside queries.
 */
#include "platform/sensors/VirtualSkyCamera.h"

#include <algorithm>
#include <cmath>

namespace platform {

const std::vector<CameraLens>& VirtualSkyCamera::lenses() {
    static const std::vector<CameraLens> l{{"builtInWideAngleCamera", 66.5f, 4032, 3024},
                                           {"builtInUltraWideCamera", 106.0f, 4032, 3024},
                                           {"builtInTelephotoCamera", 36.0f, 4032, 3024}};
    return l;
}

namespace {
// No value means no restriction, whereas an empty list hides all lenses.
std::optional<std::vector<std::string>>& availableTypes() {
    static std::optional<std::vector<std::string>> t;
    return t;
}
std::vector<std::string>& failingTypes() {
    static std::vector<std::string> t;
    return t;
}
}  // namespace

std::vector<CameraLens> VirtualSkyCamera::availableLenses() {
    std::vector<CameraLens> out;
    for (const char* type : {"builtInUltraWideCamera", "builtInWideAngleCamera", "builtInTelephotoCamera"}) {
        if (availableTypes() && std::find(availableTypes()->begin(), availableTypes()->end(), type) == availableTypes()->end())
            continue;
        if (auto l = lens(type)) out.push_back(*l);
    }
    return out;
}

void VirtualSkyCamera::setAvailableDeviceTypes(std::optional<std::vector<std::string>> types) {
    availableTypes() = std::move(types);
}

// Looks only at the lens table and the failing list, so a lens hidden by setAvailableDeviceTypes
// can still be opened here.
bool VirtualSkyCamera::canOpen(const std::string& deviceType) {
    return lens(deviceType).has_value() &&
           std::find(failingTypes().begin(), failingTypes().end(), deviceType) == failingTypes().end();
}

void VirtualSkyCamera::setFailingDeviceTypes(std::vector<std::string> types) { failingTypes() = std::move(types); }

std::optional<CameraLens> VirtualSkyCamera::lens(const std::string& deviceType) {
    for (const auto& l : lenses())
        if (l.deviceType == deviceType) return l;
    return std::nullopt;
}

std::vector<std::uint32_t> VirtualSkyCamera::renderFrame(const float up[3], float verticalFov, int width, int height) {
    std::vector<std::uint32_t> px(static_cast<std::size_t>(std::max(0, width)) * std::max(0, height));
    if (width <= 0 || height <= 0) return px;
    const float n = std::sqrt(up[0] * up[0] + up[1] * up[1] + up[2] * up[2]);
    // A zero vector has no direction, so it counts as held level, with up at (0, 1, 0).
    const float ux = n > 0 ? up[0] / n : 0, uy = n > 0 ? up[1] / n : 1, uz = n > 0 ? up[2] / n : 0;
    const float t = std::tan(verticalFov / 2), aspect = static_cast<float>(width) / height;
    const auto mix = [](const float a[3], const float b[3], float k) {
        k = std::clamp(k, 0.0f, 1.0f);
        const auto c = [&](int i) { return static_cast<std::uint32_t>((a[i] + (b[i] - a[i]) * k) * 255.0f + 0.5f); };
        return 0xff000000u | (c(0) << 16) | (c(1) << 8) | c(2);
    };
    const float zenith[3] = {0.16f, 0.35f, 0.62f}, horizon[3] = {0.62f, 0.74f, 0.85f};
    const float ground0[3] = {0.36f, 0.33f, 0.27f}, ground1[3] = {0.18f, 0.2f, 0.14f};
    for (int y = 0; y < height; ++y) {
        // Samples at pixel centres: with a height of 2 the rows lie at 0.5 and -0.5 times t.
        const float ry = (1.0f - 2.0f * (y + 0.5f) / height) * t;
        for (int x = 0; x < width; ++x) {
            const float rx = (2.0f * (x + 0.5f) / width - 1.0f) * t * aspect;
            const float len = std::sqrt(rx * rx + ry * ry + 1.0f);
            // The ray is (rx, ry, -1), since the camera looks along negative z; its dot product
            // with the unit up vector, divided by its length, is the sine.
            const float s = (rx * ux + ry * uy - uz) / len;  // sine of the ray's elevation
            std::uint32_t c;
            // The factor makes the ground reach its far colour at s = -4/9, as sqrt(4/9) * 1.5 is
            // 1; mix clamps beyond that.
            if (s >= 0) c = mix(horizon, zenith, std::sqrt(s));
            else c = mix(ground0, ground1, std::sqrt(-s) * 1.5f);
            if (std::fabs(s) < 0.0015f) c = 0xffe8e8e0u;  // the horizon line
            px[static_cast<std::size_t>(y) * width + x] = c;
        }
    }
    return px;
}

}  // namespace platform
