#include "shell/StoreCameraSource.h"

#include "shell/Camera.h"
#include "shell/CameraBrand.h"
#include "shell/CustomCamera.h"

namespace skyvela {

StoreCameraSource::StoreCameraSource(std::shared_ptr<const SVManagedObjectContexts> contexts)
    : contexts_(std::move(contexts)) {}

std::optional<CameraRecord> StoreCameraSource::loadCameraWithId(std::int32_t cameraId) const {
    if (!contexts_ || !contexts_->staticContext()) return std::nullopt;
    auto camera = Camera::loadCameraWithId(cameraId, *contexts_->staticContext());
    if (!camera) return std::nullopt;
    return cameraRecordWithCamera(*camera);
}

std::optional<CameraRecord> StoreCameraSource::loadCameraWithModel(const std::string& model) const {
    if (!contexts_ || !contexts_->userContext()) return std::nullopt;
    auto camera = CustomCamera::loadCameraWithModel(model, *contexts_->userContext());
    if (!camera) return std::nullopt;
    return cameraRecordWithCustomCamera(*camera);
}

CameraRecord StoreCameraSource::cameraRecordWithCamera(const Camera& camera) {
    CameraRecord record;
    if (auto brand = camera.brand()) record.brandName = brand->name();
    record.model = camera.model();
    record.sensorWidth = camera.sensorWidth();
    record.sensorHeight = camera.sensorHeight();
    record.megapixels = camera.megapixels();
    record.aperture = camera.aperture();
    record.focalLength = camera.focalLength();
    record.film = camera.film().has_value();
    return record;
}

CameraRecord StoreCameraSource::cameraRecordWithCustomCamera(const CustomCamera& camera) {
    CameraRecord record;
    record.model = camera.model();
    record.sensorWidth = camera.sensorWidth().value_or(0.0);
    record.sensorHeight = camera.sensorHeight().value_or(0.0);
    record.megapixels = camera.megapixels();
    record.coc = camera.coc();
    record.aperture = camera.aperture();
    record.focalLength = camera.focalLength();
    record.film = camera.isFilm().has_value();
    return record;
}

std::optional<AbstractCamera> StoreCameraSource::currentCameraWithManagedObjectContexts(
    std::shared_ptr<const SVManagedObjectContexts> contexts) {
    return AbstractCamera::currentCameraWithManagedObjectContexts(StoreCameraSource(std::move(contexts)));
}

std::optional<AbstractCamera> StoreCameraSource::cameraWithId(const platform::PlistValue& cameraId,
                                                              std::shared_ptr<const SVManagedObjectContexts> contexts) {
    return AbstractCamera::cameraWithId(cameraId, StoreCameraSource(std::move(contexts)));
}

}  // namespace skyvela
