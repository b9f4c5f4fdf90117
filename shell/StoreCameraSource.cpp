#include "shell/StoreCameraSource.h"

#include "photo/CameraValueRange.h"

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

// A stored number outside the range a camera may hold reads as none: a sensor without a usable
// size makes no usable camera, a circle of confusion out of range is calculated, an odd fixed
// lens is no fixed lens.

CameraRecord StoreCameraSource::cameraRecordWithCamera(const Camera& camera) {
    CameraRecord record;
    if (auto brand = camera.brand()) record.brandName = brand->name();
    record.model = camera.model();
    record.sensorWidth = cameraValueInRange(CameraValueKind::SensorWidth, camera.sensorWidth()).value_or(0.0);
    record.sensorHeight = cameraValueInRange(CameraValueKind::SensorHeight, camera.sensorHeight()).value_or(0.0);
    record.megapixels = cameraValueInRange(CameraValueKind::Megapixels, camera.megapixels());
    record.aperture = cameraValueInRange(CameraValueKind::Aperture, camera.aperture());
    record.focalLength = cameraValueInRange(CameraValueKind::FocalLength, camera.focalLength());
    record.film = camera.film().has_value();
    return record;
}

CameraRecord StoreCameraSource::cameraRecordWithCustomCamera(const CustomCamera& camera) {
    CameraRecord record;
    record.model = camera.model();
    record.sensorWidth = cameraValueInRange(CameraValueKind::SensorWidth, camera.sensorWidth()).value_or(0.0);
    record.sensorHeight = cameraValueInRange(CameraValueKind::SensorHeight, camera.sensorHeight()).value_or(0.0);
    record.megapixels = cameraValueInRange(CameraValueKind::Megapixels, camera.megapixels());
    record.coc = cameraValueInRange(CameraValueKind::Coc, camera.coc());
    record.aperture = cameraValueInRange(CameraValueKind::Aperture, camera.aperture());
    record.focalLength = cameraValueInRange(CameraValueKind::FocalLength, camera.focalLength());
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
