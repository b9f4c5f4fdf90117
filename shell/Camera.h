#pragma once
// A preset camera of the static store, numbered by `cameraId`. Lengths are millimetres.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"

namespace skyvela {

class CameraBrand;

class Camera : public platform::ManagedObject {
public:
    static std::string entityName() { return "Camera"; }
    static platform::FetchRequest fetchRequest() { return platform::FetchRequest(entityName()); }
    // The camera with that number, or none.
    static std::shared_ptr<Camera> loadCameraWithId(std::int32_t cameraId, platform::ManagedObjectContext& context);
    // The first camera of an unsorted fetch limited to one, or none (the start-up choice).
    static std::shared_ptr<Camera> loadDefaultCameraWhenSettingsNullInManagedObjectContext(platform::ManagedObjectContext& context);

    std::int32_t cameraId() const { return static_cast<std::int32_t>(valueForKey("cameraId").integerValue()); }
    std::shared_ptr<CameraBrand> brand() const;
    std::optional<std::string> model() const { return valueForKey("model").optionalString(); }
    double sensorWidth() const { return valueForKey("sensorWidth").doubleValue(); }
    double sensorHeight() const { return valueForKey("sensorHeight").doubleValue(); }
    std::optional<double> megapixels() const { return valueForKey("megapixels").optionalDouble(); }
    std::optional<double> aperture() const { return valueForKey("aperture").optionalDouble(); }
    std::optional<double> focalLength() const { return valueForKey("focalLength").optionalDouble(); }
    // Present (whatever its value) for a film camera.
    std::optional<double> film() const { return valueForKey("film").optionalDouble(); }

    // Derived values, single precision: the sensor's diagonal, the circle of confusion
    // (diagonal / 1440) and the crop factor against a 36 x 24 mm frame (0 for a zero diagonal).
    float sensorDiagonal() const;
    float CoC() const;
    float cropFactor() const;

    // "brand model".
    std::string modelString() const;
};

}  // namespace skyvela
