#include "planner/calculators/SunMoonSizeModel.h"

#include <cmath>
#include <numbers>

#include "core/geo/SkyvelaUserDefaults.h"
#include "planner/model/PlannerManagerSwiftStub.h"

namespace skyvela {

namespace {

double halfAngleTangent(double degrees) { return std::tan(degrees * std::numbers::pi / 180.0 / 2.0); }

// A finite, non-negative value for the settings and the display: a diameter of 0 (no planner
// position yet) would otherwise make the distance infinite.
float finiteOrZero(double v) { return std::isfinite(v) && v >= 0 ? static_cast<float>(v) : 0.0f; }

}  // namespace

double SunMoonSizeModel::shootingDistanceForSize(double size, double d) { return size / (2.0 * halfAngleTangent(d)); }

double SunMoonSizeModel::sizeForShootingDistance(double distance, double d) { return halfAngleTangent(d) * 2.0 * distance; }

double SunMoonSizeModel::angularDiameter() const {
    if (!plannerManager_) return 0;
    return isSun_ ? plannerManager_->getSunAngularDiameter() : plannerManager_->getMoonAngularDiameter();
}

void SunMoonSizeModel::calculateShootingDistance() {
    if (!plannerManager_) return;
    shootingDistance_ = finiteOrZero(shootingDistanceForSize(size_, angularDiameter()));
}

void SunMoonSizeModel::calculateSize() {
    if (!plannerManager_) return;
    size_ = finiteOrZero(sizeForShootingDistance(shootingDistance_, angularDiameter()));
}

void SunMoonSizeModel::setSize(float metres) {
    size_ = metres;
    saveDefaults();
    calculateShootingDistance();
}

void SunMoonSizeModel::setShootingDistance(float metres) {
    shootingDistance_ = metres;
    calculateSize();
    saveDefaults();
}

void SunMoonSizeModel::toggleBody() {
    isSun_ = !isSun_;
    saveDefaults();
    calculateShootingDistance();
}

void SunMoonSizeModel::loadFromDefaults() {
    auto& d = skyvelaUserDefaults();
    isSun_ = d.boolForKey(kUserDefaultsPlannerCalcIsSun);
    const float size = d.floatForKey(kUserDefaultsPlannerCalcSunMoonSize);
    size_ = size == 0 || !std::isfinite(size) ? 10.0f : size;
}

void SunMoonSizeModel::saveDefaults() const {
    auto& d = skyvelaUserDefaults();
    d.setBool(isSun_, kUserDefaultsPlannerCalcIsSun);
    d.setFloat(size_, kUserDefaultsPlannerCalcSunMoonSize);
    d.synchronize();
}

}  // namespace skyvela
