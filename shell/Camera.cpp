#include "shell/Camera.h"

#include "photo/CameraSource.h"
#include "shell/CameraBrand.h"

namespace skyvela {

std::shared_ptr<Camera> Camera::loadCameraWithId(std::int32_t cameraId, platform::ManagedObjectContext& context) {
    auto request = fetchRequest();
    request.setPredicate(platform::Predicate::comparison("cameraId", platform::ComparisonOperator::Equal, cameraId));
    request.setFetchLimit(1);
    auto found = context.fetch<Camera>(request);
    return found.empty() ? nullptr : found.front();
}

std::shared_ptr<Camera> Camera::loadDefaultCameraWhenSettingsNullInManagedObjectContext(platform::ManagedObjectContext& context) {
    auto request = fetchRequest();
    request.setFetchLimit(1);
    auto found = context.fetch<Camera>(request);
    return found.empty() ? nullptr : found.front();
}

std::shared_ptr<CameraBrand> Camera::brand() const { return relatedObject<CameraBrand>("brand"); }

namespace {

// One set of formulas for every camera: those of the record a calculation is built from.
CameraRecord sensorRecord(const Camera& camera) {
    CameraRecord record;
    record.sensorWidth = camera.sensorWidth();
    record.sensorHeight = camera.sensorHeight();
    return record;
}

}  // namespace

float Camera::sensorDiagonal() const { return sensorRecord(*this).sensorDiagonal(); }
float Camera::CoC() const { return sensorRecord(*this).CoC(); }
float Camera::cropFactor() const { return sensorRecord(*this).cropFactor(); }

std::string Camera::modelString() const {
    auto b = brand();
    return (b ? b->name().value_or("") : std::string()) + " " + model().value_or("");
}

}  // namespace skyvela
