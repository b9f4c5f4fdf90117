#pragma once
// The camera a calculation works with: an immutable value built from a preset or a user's camera.
#include <optional>
#include <string>

#include "photo/CameraSource.h"
#include "photo/SensorSize.h"
#include "platform/foundation/PropertyList.h"

namespace skyvela {

extern const char* const kUserDefaultsCamera;       // "global_camera": a number (preset) or a string (user's)
extern const char* const kUserDefaultsCameraModel;  // "global_camera_model": the current camera's display name

class AbstractCamera {
public:
    AbstractCamera(platform::PlistValue cameraId, std::optional<std::string> brand, std::optional<std::string> model,
                   SensorSize sensorSize, float coc, float megapixels, float cropFactor, bool isDigital,
                   float fixedFocalLength, float fixedAperture);

    // The camera stored under "global_camera", or nothing when none is stored or its record is gone.
    static std::optional<AbstractCamera> currentCameraWithManagedObjectContexts(const CameraSource& contexts);
    // A number looks up a preset camera (outside the 32-bit range: none), a string a user's camera.
    static std::optional<AbstractCamera> cameraWithId(const platform::PlistValue& cameraId, const CameraSource& contexts);
    // The name stored under "global_camera_model", or nothing.
    static std::optional<std::string> currentCameraModel();

    const platform::PlistValue& cameraId() const { return cameraId_; }
    const std::optional<std::string>& brand() const { return brand_; }
    const std::optional<std::string>& model() const { return model_; }
    const SensorSize& sensorSize() const { return sensorSize_; }
    float coc() const { return coc_; }  // mm
    float megapixels() const { return megapixels_; }
    float cropFactor() const { return cropFactor_; }
    bool isDigital() const { return isDigital_; }
    float fixedFocalLength() const { return fixedFocalLength_; }  // mm, 0 when none
    float fixedAperture() const { return fixedAperture_; }        // 0 when none

    // "brand model", the model alone without a brand, "" without a model.
    std::string modelString() const;
    std::string shortModelString() const;

private:
    platform::PlistValue cameraId_;
    std::optional<std::string> brand_;
    std::optional<std::string> model_;
    SensorSize sensorSize_;
    float coc_;
    float megapixels_;
    float cropFactor_;
    bool isDigital_;
    float fixedFocalLength_;
    float fixedAperture_;
};

}  // namespace skyvela
