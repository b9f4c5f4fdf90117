#include "photo/Exposure.h"

#include <cmath>

#include "photo/ApertureManager.h"

namespace skyvela {

namespace {
bool positive(double v) { return v > 0 && std::isfinite(v); }
}  // namespace

Exposure::Exposure(float shutterSpeed, float iso, const Aperture& aperture, float filter, float filterFraction)
    : shutterSpeed_(shutterSpeed), iso_(iso), aperture_(aperture), filter_(filter), filterFraction_(filterFraction) {}

bool Exposure::calculateEV() {
    const double n = aperture_.value();
    if (!positive(n) || !positive(shutterSpeed_) || !positive(iso_)) return false;
    const float ratio = static_cast<float>((n * n) / shutterSpeed_);
    const float ev = std::log2(ratio) - std::log2(iso_ / 100.0f);
    if (!std::isfinite(ev)) return false;
    ev_ = ev;
    return true;
}

bool Exposure::calculateAperture() {
    if (!positive(shutterSpeed_) || !positive(iso_) || !std::isfinite(ev_ - filterValue())) return false;
    const float exact = std::sqrt(shutterSpeed_ * std::exp2((ev_ - filterValue()) + std::log2(iso_ / 100.0f)));
    if (!positive(exact)) return false;
    aperture_ = ApertureManager::sharedInstance().apertureForStop(exact);
    return true;
}

bool Exposure::calculateShutterSpeed() {
    const double n = aperture_.value();
    if (!positive(n) || !positive(iso_) || !std::isfinite(ev_ - filterValue())) return false;
    const float exponent = (ev_ - filterValue()) + std::log2(iso_ / 100.0f);
    const float speed = static_cast<float>((n * n) / std::exp2(static_cast<double>(exponent)));
    if (!positive(speed)) return false;
    shutterSpeed_ = speed;
    return true;
}

bool Exposure::calculateISO() {
    const double n = aperture_.value();
    if (!positive(n) || !positive(shutterSpeed_) || !std::isfinite(ev_ - filterValue())) return false;
    const float ratio = static_cast<float>((n * n) / shutterSpeed_);
    const float iso = std::exp2(std::log2(ratio) - (ev_ - filterValue())) * 100.0f;
    if (!positive(iso)) return false;
    iso_ = iso;
    return true;
}

}  // namespace skyvela
