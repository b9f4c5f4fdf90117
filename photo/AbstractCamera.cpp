#include "photo/AbstractCamera.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "photo/PhotoSettings.h"

namespace skyvela {

const char* const kUserDefaultsCamera = "global_camera";
const char* const kUserDefaultsCameraModel = "global_camera_model";

float CameraRecord::sensorDiagonal() const {
    const float w = static_cast<float>(sensorWidth);
    const float h = static_cast<float>(sensorHeight);
    return std::sqrt(w * w + h * h);
}

float CameraRecord::calculateCocValue() const { return sensorDiagonal() / 1440.0f; }

float CameraRecord::CoC() const { return coc ? static_cast<float>(*coc) : calculateCocValue(); }

float CameraRecord::cropFactor() const {
    const float diagonal = sensorDiagonal();
    return diagonal == 0.0f ? 0.0f : 43.266617f / diagonal;
}

AbstractCamera::AbstractCamera(platform::PlistValue cameraId, std::optional<std::string> brand,
                               std::optional<std::string> model, SensorSize sensorSize, float coc, float megapixels,
                               float cropFactor, bool isDigital, float fixedFocalLength, float fixedAperture)
    : cameraId_(std::move(cameraId)),
      brand_(std::move(brand)),
      model_(std::move(model)),
      sensorSize_(sensorSize),
      coc_(coc),
      megapixels_(megapixels),
      cropFactor_(cropFactor),
      isDigital_(isDigital),
      fixedFocalLength_(fixedFocalLength),
      fixedAperture_(fixedAperture) {}

namespace {

// The 32-bit preset number an identifier names, or nothing.
std::optional<std::int32_t> presetNumber(const platform::PlistValue& id) {
    using Type = platform::PlistValue::Type;
    double number = 0;
    switch (id.type()) {
        case Type::Integer:
        case Type::Bool: {
            const std::int64_t n = id.integerValue();
            if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
                return std::nullopt;
            return static_cast<std::int32_t>(n);
        }
        case Type::Real:
            number = std::trunc(id.doubleValue());
            if (!(number >= std::numeric_limits<std::int32_t>::min() && number <= std::numeric_limits<std::int32_t>::max()))
                return std::nullopt;
            return static_cast<std::int32_t>(number);
        default:
            return std::nullopt;
    }
}

float valueOrZero(const std::optional<double>& v) { return v ? static_cast<float>(*v) : 0.0f; }

}  // namespace

std::optional<AbstractCamera> AbstractCamera::cameraWithId(const platform::PlistValue& cameraId,
                                                           const CameraSource& contexts) {
    std::optional<CameraRecord> record;
    bool preset = false;
    if (cameraId.type() == platform::PlistValue::Type::String) {
        if (const std::string* model = cameraId.stringValue()) record = contexts.loadCameraWithModel(*model);
    } else if (auto number = presetNumber(cameraId)) {
        record = contexts.loadCameraWithId(*number);
        preset = true;
    }
    if (!record) return std::nullopt;
    return AbstractCamera(cameraId, preset ? record->brandName : std::nullopt, record->model,
                          SensorSize(static_cast<float>(record->sensorWidth), static_cast<float>(record->sensorHeight)),
                          record->CoC(), valueOrZero(record->megapixels), record->cropFactor(), !record->film,
                          valueOrZero(record->focalLength), valueOrZero(record->aperture));
}

std::optional<AbstractCamera> AbstractCamera::currentCameraWithManagedObjectContexts(const CameraSource& contexts) {
    const auto id = photoUserDefaults().objectForKey(kUserDefaultsCamera);
    if (!id) return std::nullopt;
    return cameraWithId(*id, contexts);
}

std::optional<std::string> AbstractCamera::currentCameraModel() {
    return photoUserDefaults().stringForKey(kUserDefaultsCameraModel);
}

std::string AbstractCamera::modelString() const {
    if (!model_) return "";
    if (!brand_) return *model_;
    return *brand_ + " " + *model_;
}

std::string AbstractCamera::shortModelString() const { return model_.value_or(""); }

}  // namespace skyvela
