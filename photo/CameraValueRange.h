#pragma once
// The one range check for a camera's values, wherever they come from: the camera editor checks
// what is typed with it, the readers of both stores pass every stored number through it (a value
// outside its range reads as none, so the camera is not usable), and the sync merge leaves out a
// peer's value that fails it. Lengths are millimetres.
#include <cstddef>
#include <optional>
#include <string_view>

namespace skyvela {

enum class CameraValueKind { SensorWidth, SensorHeight, Megapixels, Coc, FocalLength, Aperture };

struct CameraValueRange {
    double minimum;
    double maximum;
};

// The values a camera may hold: a sensor side from 1 to 100 mm, 0.01 to 1,000 megapixels, a
// circle of confusion from 0.001 to 1 mm, a fixed lens of 0.5 to 5,000 mm, an f-number from 0.5
// to 256.
constexpr CameraValueRange cameraValueRange(CameraValueKind kind) {
    switch (kind) {
        case CameraValueKind::SensorWidth:
        case CameraValueKind::SensorHeight: return {1, 100};
        case CameraValueKind::Megapixels: return {0.01, 1000};
        case CameraValueKind::Coc: return {0.001, 1};
        case CameraValueKind::FocalLength: return {0.5, 5000};
        case CameraValueKind::Aperture: return {0.5, 256};
    }
    return {0, 0};
}
// Finite and within the kind's range, both ends included.
bool isCameraValueInRange(CameraValueKind kind, double value);
// The value when it is there and in range, else none.
std::optional<double> cameraValueInRange(CameraValueKind kind, const std::optional<double>& value);

// A camera's name: at most this many characters (code points).
inline constexpr std::size_t kMaxCameraNameCharacters = 100;
// Valid UTF-8 of at most kMaxCameraNameCharacters code points (blank names are the editor's own
// message).
bool isCameraNameInRange(std::string_view name);

}  // namespace skyvela
