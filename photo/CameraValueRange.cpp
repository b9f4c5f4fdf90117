#include "photo/CameraValueRange.h"

#include <cmath>

#include "platform/foundation/Utf8.h"

namespace skyvela {

bool isCameraValueInRange(CameraValueKind kind, double value) {
    const CameraValueRange r = cameraValueRange(kind);
    return std::isfinite(value) && value >= r.minimum && value <= r.maximum;
}

std::optional<double> cameraValueInRange(CameraValueKind kind, const std::optional<double>& value) {
    if (!value || !isCameraValueInRange(kind, *value)) return std::nullopt;
    return value;
}

bool isCameraNameInRange(std::string_view name) {
    return platform::isValidUtf8(name) && platform::utf8Prefix(name, kMaxCameraNameCharacters).size() == name.size();
}

}  // namespace skyvela
