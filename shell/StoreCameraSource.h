#pragma once
// Cameras of the two stores for the photo models: preset cameras from the static context of a
// context pair, the user's cameras from its user context. A pair without the context a look-up
// needs answers nothing, as does a failed fetch.
#include <memory>

#include "photo/AbstractCamera.h"
#include "photo/CameraSource.h"
#include "ui/SVManagedObjectContexts.h"

namespace skyvela {

class Camera;
class CustomCamera;

class StoreCameraSource : public CameraSource {
public:
    explicit StoreCameraSource(std::shared_ptr<const SVManagedObjectContexts> contexts);

    std::optional<CameraRecord> loadCameraWithId(std::int32_t cameraId) const override;
    std::optional<CameraRecord> loadCameraWithModel(const std::string& model) const override;

    // The record of a store camera, as the photo models read it.
    static CameraRecord cameraRecordWithCamera(const Camera& camera);
    static CameraRecord cameraRecordWithCustomCamera(const CustomCamera& camera);

    // AbstractCamera's look-ups against a context pair.
    static std::optional<AbstractCamera> currentCameraWithManagedObjectContexts(
        std::shared_ptr<const SVManagedObjectContexts> contexts);
    static std::optional<AbstractCamera> cameraWithId(const platform::PlistValue& cameraId,
                                                      std::shared_ptr<const SVManagedObjectContexts> contexts);

private:
    std::shared_ptr<const SVManagedObjectContexts> contexts_;
};

}  // namespace skyvela
