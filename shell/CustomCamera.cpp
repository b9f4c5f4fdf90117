#include "shell/CustomCamera.h"

#include "photo/CameraSource.h"

#include "shell/UniqueIdentifier.h"

namespace skyvela {

using platform::Predicate;

std::shared_ptr<CustomCamera> CustomCamera::loadCameraWithModel(const std::string& model,
                                                                 platform::ManagedObjectContext& context) {
    auto request = fetchRequest();
    request.setPredicate(Predicate::predicateWithFormat("model = %@", {model}));
    request.setFetchLimit(1);
    auto found = context.fetch<CustomCamera>(request);
    return found.empty() ? nullptr : found.front();
}

bool CustomCamera::existsCameraWithModel(const CustomCamera& camera, platform::ManagedObjectContext& context) {
    auto model = camera.model();
    auto request = fetchRequest();
    request.setPredicate(Predicate::predicateWithFormat("model = %@", {platform::AttributeValue(model)}));
    for (auto& other : context.fetch<CustomCamera>(request))
        if (other.get() != &camera && other->model() == model) return true;
    return false;
}

std::optional<bool> CustomCamera::isFilm() const {
    auto v = valueForKey("isFilm");
    if (v.isNull()) return std::nullopt;
    return v.boolValue();
}

namespace {

// One set of formulas for every camera: those of the record a calculation is built from.
CameraRecord sensorRecord(const CustomCamera& camera) {
    CameraRecord record;
    record.sensorWidth = camera.sensorWidth().value_or(0.0);
    record.sensorHeight = camera.sensorHeight().value_or(0.0);
    record.coc = camera.coc();
    return record;
}

}  // namespace

float CustomCamera::sensorDiagonal() const { return sensorRecord(*this).sensorDiagonal(); }
float CustomCamera::CoC() const { return sensorRecord(*this).CoC(); }
float CustomCamera::calculateCocValue() const { return sensorRecord(*this).calculateCocValue(); }
float CustomCamera::cropFactor() const { return sensorRecord(*this).cropFactor(); }

void CustomCamera::awakeFromInsert() {
    if (!uniqueIdentifier() || uniqueIdentifier()->empty()) {
        assignUniqueIdentifierIfMissing(*this);
        setAperture(std::nullopt);
        setFocalLength(std::nullopt);
        setIsFilm(std::nullopt);
    }
}

}  // namespace skyvela
