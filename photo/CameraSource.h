#pragma once
// Where cameras come from: preset cameras by number, the user's cameras by name.
#include <cstdint>
#include <optional>
#include <string>

namespace skyvela {

// What a camera record holds. Lengths are millimetres.
struct CameraRecord {
    std::optional<std::string> brandName;  // the brand of a preset camera; absent for the user's cameras
    std::optional<std::string> model;
    double sensorWidth = 0;
    double sensorHeight = 0;
    std::optional<double> megapixels;
    std::optional<double> coc;          // the user's own circle of confusion; absent means calculated
    std::optional<double> aperture;     // a fixed f-number; absent or 0 when the aperture can be set
    std::optional<double> focalLength;  // a fixed focal length; absent or 0 when the lens can be changed
    bool film = false;                  // a film camera: its record holds a film value (whatever the value)

    // Derived values, single precision.
    float sensorDiagonal() const;
    // The user's value when there is one, else the diagonal / 1440.
    float CoC() const;
    // The diagonal / 1440, whatever the record holds.
    float calculateCocValue() const;
    // 43.266617 (the diagonal of 36 x 24 mm) / the diagonal; 0 for a zero diagonal.
    float cropFactor() const;
};

class CameraSource {
public:
    virtual ~CameraSource() = default;
    // The preset camera with that number, or nothing.
    virtual std::optional<CameraRecord> loadCameraWithId(std::int32_t cameraId) const = 0;
    // The user's camera with that name (exact comparison), or nothing.
    virtual std::optional<CameraRecord> loadCameraWithModel(const std::string& model) const = 0;
};

}  // namespace skyvela
