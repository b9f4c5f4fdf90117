#pragma once
// The base of the tools that work with a camera (field of view, depth of field, drone footprint).
#include <memory>
#include <optional>
#include <string>

#include "planner/calculators/MapCalculator.h"
#include "photo/AbstractCamera.h"
#include "photo/Fov.h"

namespace skyvela {

class SVManagedObjectContexts;

// The dictionary of "userDefaults.plist" that holds the shipped cameras by their settings keys
// ("global_camera"/"global_camera_model", "drone_camera"/"drone_camera_model").
extern const char* const kShippedCamerasKey;

class CameraMapCalculator : public MapCalculator {
public:
    // The camera named by the settings key `idKey`; when it is gone (a deleted user camera) the
    // shipped defaults of both keys are written back and their camera is returned. None when even
    // that cannot be found, or when the stored camera has no usable sensor.
    static std::optional<AbstractCamera> cameraFromSettings(const std::string& idKey, const std::string& modelKey,
                                                            const std::shared_ptr<const SVManagedObjectContexts>& contexts);
    // Whether a camera can be calculated with (a sensor with a positive width and height).
    static bool isUsableCamera(const std::optional<AbstractCamera>& camera);

protected:
    CameraMapCalculator() = default;
    // Takes the camera's sensor; a fixed lens also sets the focal length, without teleconverters.
    static void applyCamera(Fov& fov, const AbstractCamera& camera);
    // With a fixed lens the focal length cannot change: tells the user so and answers true.
    bool explainFixedFocalLength(const std::optional<AbstractCamera>& camera);
};

}  // namespace skyvela
