#include "photo/Timelapse.h"

#include <cmath>
#include <limits>

namespace skyvela {

namespace {
bool positive(double v) { return v > 0 && std::isfinite(v); }
}  // namespace

// A frame count is whole: rounded up, after rounding to 1/100 of a frame where the count comes from a
// product, so that noise such as 250.0000001 frames adds no frame.

bool Timelapse::calculateShootingInterval() {
    if (fps_ <= 0 || !positive(clipLength_) || !positive(eventDuration_)) return false;
    const double hundredths = std::round(clipLength_ * fps_ * 100.0);
    const float frames = std::ceil(static_cast<float>(hundredths / 100.0));
    const double interval = eventDuration_ / frames;
    if (!positive(interval)) return false;
    shootingInterval_ = interval;
    return true;
}

bool Timelapse::calculateClipLength() {
    if (fps_ <= 0 || !positive(shootingInterval_) || !positive(eventDuration_)) return false;
    const float frames = std::ceil(static_cast<float>(eventDuration_ / shootingInterval_));
    const double clip = frames / static_cast<float>(fps_);
    if (!positive(clip)) return false;
    clipLength_ = clip;
    return true;
}

bool Timelapse::calculateEventDuration() {
    if (fps_ <= 0 || !positive(clipLength_) || !positive(shootingInterval_)) return false;
    const float frames = std::ceil(static_cast<float>(std::round(clipLength_ * 100.0) * fps_ / 100.0));
    const double duration = shootingInterval_ * frames;
    if (!positive(duration)) return false;
    eventDuration_ = duration;
    return true;
}

std::optional<int> Timelapse::numberOfPhotos() const {
    if (!positive(shootingInterval_) || !std::isfinite(eventDuration_)) return std::nullopt;
    const float photos = std::floor(static_cast<float>(eventDuration_ / shootingInterval_));
    if (!(photos >= static_cast<float>(std::numeric_limits<int>::min()) && photos < 2147483648.0f)) return std::nullopt;
    return static_cast<int>(photos);
}

std::optional<float> Timelapse::totalMemoryUsage() const {
    const auto photos = numberOfPhotos();
    if (!photos) return std::nullopt;
    const float total = static_cast<float>(imageSize_ * *photos);
    if (!std::isfinite(total)) return std::nullopt;
    return total;
}

}  // namespace skyvela
