#pragma once
// A camera the user defined (user store), named by its `model`. Lengths are millimetres.
#include <optional>
#include <string>

#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"

namespace skyvela {

class CustomCamera : public platform::ManagedObject {
public:
    static std::string entityName() { return "CustomCamera"; }
    static platform::FetchRequest fetchRequest() { return platform::FetchRequest(entityName()); }
    // The first user camera of that name (exact comparison), or none.
    static std::shared_ptr<CustomCamera> loadCameraWithModel(const std::string& model, platform::ManagedObjectContext& context);
    // True when another user camera has the same name as `camera`.
    static bool existsCameraWithModel(const CustomCamera& camera, platform::ManagedObjectContext& context);

    std::optional<std::string> uniqueIdentifier() const { return valueForKey("uniqueIdentifier").optionalString(); }
    void setUniqueIdentifier(const std::optional<std::string>& v) { setValue(v, "uniqueIdentifier"); }
    std::optional<std::string> model() const { return valueForKey("model").optionalString(); }
    void setModel(const std::optional<std::string>& v) { setValue(v, "model"); }
    std::optional<double> sensorWidth() const { return valueForKey("sensorWidth").optionalDouble(); }
    void setSensorWidth(const std::optional<double>& v) { setValue(v, "sensorWidth"); }
    std::optional<double> sensorHeight() const { return valueForKey("sensorHeight").optionalDouble(); }
    void setSensorHeight(const std::optional<double>& v) { setValue(v, "sensorHeight"); }
    std::optional<double> megapixels() const { return valueForKey("megapixels").optionalDouble(); }
    void setMegapixels(const std::optional<double>& v) { setValue(v, "megapixels"); }
    std::optional<double> coc() const { return valueForKey("coc").optionalDouble(); }
    void setCoc(const std::optional<double>& v) { setValue(v, "coc"); }
    // Present (whatever its value) for a film camera.
    std::optional<bool> isFilm() const;
    void setIsFilm(const std::optional<bool>& v) { setValue(v, "isFilm"); }
    std::optional<double> aperture() const { return valueForKey("aperture").optionalDouble(); }
    void setAperture(const std::optional<double>& v) { setValue(v, "aperture"); }
    std::optional<double> focalLength() const { return valueForKey("focalLength").optionalDouble(); }
    void setFocalLength(const std::optional<double>& v) { setValue(v, "focalLength"); }

    // Derived values, single precision: the sensor's diagonal; the circle of confusion, which is
    // the user's `coc` when set and else the calculated one; the calculated one (diagonal / 1440)
    // whatever `coc` holds, which the camera editor offers as the automatic value; the crop factor
    // against a 36 x 24 mm frame (0 for a zero diagonal).
    float sensorDiagonal() const;
    float CoC() const;
    float calculateCocValue() const;
    float cropFactor() const;

    // A new camera gets a UUID and no fixed aperture, fixed focal length or film mark.
    void awakeFromInsert() override;
};

}  // namespace skyvela
