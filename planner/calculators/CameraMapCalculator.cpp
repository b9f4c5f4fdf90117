#include "planner/calculators/CameraMapCalculator.h"

#include <cmath>

#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/PropertyListSerialization.h"
#include "shell/StoreCameraSource.h"

namespace skyvela {

const char* const kShippedCamerasKey = "shipped_cameras";

std::optional<AbstractCamera> CameraMapCalculator::cameraFromSettings(
    const std::string& idKey, const std::string& modelKey, const std::shared_ptr<const SVManagedObjectContexts>& contexts) {
    if (!contexts) return std::nullopt;
    auto& defaults = skyvelaUserDefaults();
    if (const auto stored = defaults.objectForKey(idKey)) {
        if (auto camera = StoreCameraSource::cameraWithId(*stored, contexts)) return camera;
    }
    // The stored camera is gone (typically a deleted user camera): back to the shipped one.
    const auto path = platform::Bundle::mainBundle().pathForResource("userDefaults", "plist");
    if (!path) return std::nullopt;
    const auto plist = platform::PropertyListSerialization::propertyListWithContentsOfFile(*path, nullptr);
    if (!plist) return std::nullopt;
    // The shipped cameras sit in their own dictionary, so that registering the shipped defaults
    // does not make a camera look chosen; keys at the top level are read too.
    const platform::PlistValue* shipped = plist->valueForKey(kShippedCamerasKey);
    if (!shipped || !shipped->dictValue()) shipped = &*plist;
    const auto* shippedId = shipped->valueForKey(idKey);
    const auto* shippedModel = shipped->valueForKey(modelKey);
    if (!shippedId || !shippedModel || shippedId->isNone()) return std::nullopt;
    defaults.setObject(*shippedId, idKey);
    defaults.setObject(*shippedModel, modelKey);
    defaults.synchronize();
    return StoreCameraSource::cameraWithId(*shippedId, contexts);
}

bool CameraMapCalculator::isUsableCamera(const std::optional<AbstractCamera>& camera) {
    if (!camera) return false;
    const auto& s = camera->sensorSize();
    return std::isfinite(s.width()) && std::isfinite(s.height()) && s.width() > 0 && s.height() > 0;
}

void CameraMapCalculator::applyCamera(Fov& fov, const AbstractCamera& camera) {
    fov.setSensorWidth(camera.sensorSize().width());
    fov.setSensorHeight(camera.sensorSize().height());
    if (camera.fixedFocalLength() > 0) {
        fov.setFocalLength(camera.fixedFocalLength() / 1000.0f);
        fov.setTeleconverter1(1);
        fov.setTeleconverter2(1);
    }
}

bool CameraMapCalculator::explainFixedFocalLength(const std::optional<AbstractCamera>& camera) {
    if (!camera || camera->fixedFocalLength() <= 0) return false;
    if (auto host = delegate())
        host->showCalculatorMessageWithTitle(platform::localizedString("calculator_cant_change_value", "Calculators"),
                                             platform::localizedString("calculator_cant_change_focal_length", "Calculators"));
    return true;
}

}  // namespace skyvela
