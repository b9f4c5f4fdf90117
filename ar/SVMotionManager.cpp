#include "ar/SVMotionManager.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace skyvela {

using platform::Matrix4;
using platform::Vector4;

SVMotionManager::SVMotionManager(std::shared_ptr<platform::MotionSource> source)
    : source_(source ? std::move(source) : platform::MotionSource::shared()) {}

void SVMotionManager::start() {
    headingAccuracy_ = -1;
    running_ = true;
    if (!source_->isHeadingAvailable()) return;
    if (source_->isGyroAvailable() && source_->isDeviceMotionAvailable()) source_->startDeviceMotionUpdates();
    source_->startHeadingUpdates();
}

void SVMotionManager::stop() {
    source_->stopHeadingUpdates();
    source_->stopDeviceMotionUpdates();
    running_ = false;
}

bool SVMotionManager::isReady() const { return running_ && source_->deviceMotion().has_value(); }

bool SVMotionManager::hasValidHeading() const {
    if (!running_) return false;
    const auto sample = source_->deviceMotion();
    return sample && sample->magneticFieldAccuracy != -1;
}

Matrix4 SVMotionManager::attitudeMatrix() const {
    double m[3][3] = {};
    if (running_)
        if (const auto sample = source_->deviceMotion())
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) m[r][c] = sample->rotation[r][c];
    const auto f = [](double v) { return static_cast<float>(v); };
    return Matrix4::fromColumns({f(m[0][0]), f(m[1][0]), f(m[2][0]), 0}, {f(m[0][2]), f(m[1][2]), f(m[2][2]), 0},
                                {f(-m[0][1]), f(-m[1][1]), f(-m[2][1]), 0}, {0, 0, 0, 1});
}

Matrix4 SVMotionManager::rotationMMatrix() const { return interfaceMatrix_ * attitudeMatrix(); }

void SVMotionManager::didRotateToInterfaceOrientation(int orientation) {
    double phi = 0;
    switch (orientation) {
        case 2: phi = M_PI; break;
        case 3: phi = M_PI / 2; break;
        case 4: phi = -M_PI / 2; break;
        default: phi = 0;
    }
    interfaceMatrix_ = Matrix4::rotationZ(static_cast<float>(phi));
    if (phi == 0) interfaceMatrix_ = Matrix4::identity();
}

double SVMotionManager::check2PI(double angle) {
    if (angle < 0) angle += 2 * M_PI;
    if (angle >= 2 * M_PI) angle -= 2 * M_PI;
    return angle;
}

float SVMotionManager::headingFromMMatrix(const Matrix4& matrix) {
    Matrix4 v;
    if (!matrix.invert(v)) return -1;
    const Vector4 c2 = v.column(2), c1 = v.column(1);
    double h;
    if (std::fabs(c2.y) < 0.8) h = std::atan2(-c2.z, -c2.x);
    else h = std::atan2(-c1.z, -c1.x) + M_PI;
    if (std::isnan(h)) return -1;
    return static_cast<float>(check2PI(h));
}

float SVMotionManager::headingFromCMMagneticField(double x, double y, double) {
    const double deg = 180.0 / M_PI;
    if (y > 0) return static_cast<float>(-std::atan(x / y) * deg);
    if (y < 0) return static_cast<float>(180.0 - std::atan(x / y) * deg);
    if (x < 0) return 90.0f;
    return -90.0f;
}

double SVMotionManager::headingBasedOnDeviceOrientation() const {
    const int o = source_->deviceOrientation();
    double heading;
    {
        std::lock_guard lock(headingMutex_);
        const auto sample = source_->heading();
        if (o < 1 || o > 6 || !sample) return -1;
        heading = sample->magneticHeading * M_PI / 180.0;
    }
    if (o == 2) heading += M_PI;
    else if (o == 3) heading += M_PI / 2;
    else if (o == 4) heading -= M_PI / 2;
    return check2PI(heading);
}

std::string SVMotionManager::sensorState() const {
    std::string s;
    if (!source_->isHeadingAvailable()) s += "CLLocationManager.headingAvailable returns false\n";
    if (!source_->isGyroAvailable() || !source_->isDeviceMotionAvailable()) s += "No gyro or not motion available\n";
    char line[160];
    if (running_ && source_->deviceMotion()) {
        const Matrix4 a = attitudeMatrix();
        s += "Rotation matrix:\n";
        for (int c = 0; c < 3; ++c) {
            const Vector4 col = a.column(c);
            std::snprintf(line, sizeof line, "[%.3f, %.3f, %3f, 0.000]\n", col.x, col.y, col.z);
            s += line;
        }
        s += "[0.000, 0.000, 0.000, 1.000]\n";
    } else {
        s += source_->isDeviceMotionActive() ? "Device motion is nil, but it's active\n"
                                             : "Device motion is nil, but it's not active\n";
    }
    std::snprintf(line, sizeof line, "Heading accuracy: %.2f\n", headingAccuracy_);
    s += line;
    if (const auto h = source_->heading()) {
        std::snprintf(line, sizeof line, "Heading: %.2f\n", h->magneticHeading);
        s += line;
    } else {
        s += "Heading is null\n";
    }
    return s;
}

// --- SensorsFusion -------------------------------------------------------------------------

namespace {
using Vec4 = SensorsFusion::Vec4;
Vec4 normalized(const Vec4& v) {
    const float n = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (n == 0) return v;
    return {v.x / n, v.y / n, v.z / n, 0};
}
Vec4 cross(const Vec4& a, const Vec4& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0};
}
bool isZero(const Vec4& v) { return v.x == 0 && v.y == 0 && v.z == 0; }
Vec4 mix(const Vec4& old, const Vec4& now, float w) {
    return {(1 - w) * old.x + w * now.x, (1 - w) * old.y + w * now.y, (1 - w) * old.z + w * now.z, 0};
}
}  // namespace

SensorsFusion::SensorsFusion(bool useGyro) : useGyro_(useGyro) {}

float SensorsFusion::gyroXYMagintude(const Vec4& rate) { return std::sqrt(rate.x * rate.x + rate.y * rate.y); }

void SensorsFusion::addHeading(double x, double y, double z, const Vec4& accl, const Vec4& rate) {
    std::lock_guard lock(mutex_);
    float wm = 0.05f, wa = 0.05f;
    fastTurn_ = false;
    if (!(rate.x == 0 && rate.y == 0 && rate.z == 0)) {
        const float m = gyroXYMagintude(rate);
        if (m < 1 && std::fabs(rate.z) > 0.5f) {
            wm = 1;
            wa = 0.5f;
            fastTurn_ = true;
        } else if (m < 0.2f) {
            wm = wa = 0.05f;
        } else {
            wm = 0.5f;
            wa = 0.2f;
        }
    }
    magnData_ = mix(magnData_, {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), 0}, wm);
    magnDataNormalized_ = normalized(magnData_);
    acclData_ = mix(acclData_, accl, wa);
    acclDataNormalized_ = normalized(acclData_);
    if (!isReady_ && !isZero(magnData_) && !isZero(acclData_)) {
        magnCurrent_ = magnDataNormalized_;
        acclCurrent_ = acclDataNormalized_;
        isReady_ = true;
    }
}

void SensorsFusion::addGyroData(const Vec4& rate, double timestamp) {
    std::lock_guard lock(mutex_);
    if (!isReady_ || !useGyro_) return;
    if (lastTimestamp_ < 0) {
        lastTimestamp_ = timestamp;
        return;
    }
    const float dt = static_cast<float>(timestamp - lastTimestamp_);
    lastTimestamp_ = timestamp;
    const float w = fastTurn_ ? 0.0f : 0.04f;
    const auto step = [&](Vec4& c, const Vec4& d) {
        const Vec4 cd = cross(c, d);
        const Vec4 omega{(-rate.x * dt + w * cd.x) / (1 + w), (-rate.y * dt + w * cd.y) / (1 + w),
                         (-rate.z * dt + w * cd.z) / (1 + w), 0};
        const Vec4 oc = cross(omega, c);
        c = normalized({c.x + oc.x, c.y + oc.y, c.z + oc.z, 0});
    };
    step(magnCurrent_, magnDataNormalized_);
    step(acclCurrent_, acclDataNormalized_);
}

bool SensorsFusion::isReady() const {
    std::lock_guard lock(mutex_);
    return isReady_;
}

Matrix4 SensorsFusion::rotationMMatrix() {
    std::lock_guard lock(mutex_);
    if (!useGyro_) {
        magnCurrent_ = magnDataNormalized_;
        acclCurrent_ = acclDataNormalized_;
    }
    const Vec4 a = acclCurrent_, g = magnCurrent_;
    const Vec4 east = normalized(cross(a, g));
    const Vec4 north = normalized(cross(east, a));
    const Vec4 up{-a.x, -a.y, -a.z, 0};
    return Matrix4::fromColumns({north.x, north.y, north.z, 0}, {up.x, up.y, up.z, 0}, {east.x, east.y, east.z, 0},
                                {0, 0, 0, 1});
}

}  // namespace skyvela
