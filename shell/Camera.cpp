#include "shell/Camera.h"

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

std::string Camera::modelString() const {
    auto b = brand();
    return (b ? b->name().value_or("") : std::string()) + " " + model().value_or("");
}

}  // namespace skyvela
