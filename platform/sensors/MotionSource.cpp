/*
 * Keeps the process's motion source behind a mutex and turns camera angles into the sample that
 * readers poll. The simulated device stores what its setters are given and raises a change count,
 * so a reader can compare counts before it asks for a sample. Angles and matrix live side by side:
 * setAttitude() writes both, setRotation() the matrix alone, while heading and orientation are
 * answered from the angles. The mutex covers the shared pointer, not the device's own state.
 */
#include "platform/sensors/MotionSource.h"

#include <cmath>
#include <mutex>

namespace platform {

namespace {
std::mutex& sharedMutex() {
    static std::mutex m;
    return m;
}
// Callers hold sharedMutex() while they use the reference, because setShared() assigns through it.
std::shared_ptr<MotionSource>& sharedSource() {
    static std::shared_ptr<MotionSource> s = SimulatedMotionSource::create();
    return s;
}
constexpr double kDegrees = M_PI / 180.0;
}  // namespace

// Hands out a copy of the pointer, so a source stays alive for its user after setShared() has
// replaced it.
std::shared_ptr<MotionSource> MotionSource::shared() {
    std::lock_guard lock(sharedMutex());
    return sharedSource();
}

void MotionSource::setShared(std::shared_ptr<MotionSource> source) {
    std::lock_guard lock(sharedMutex());
    sharedSource() = source ? std::move(source) : SimulatedMotionSource::create();
}

void SimulatedMotionSource::rotationForAttitude(double azimuth, double elevation, double roll, double out[3][3]) {
    const double az = azimuth * kDegrees, el = elevation * kDegrees, ro = roll * kDegrees;
    // In (north, west, up): the camera looks along -z.
    const double look[3] = {std::cos(el) * std::cos(az), -std::cos(el) * std::sin(az), std::sin(el)};
    // With all angles 0, look is north (1, 0, 0), z is (-1, 0, 0), y0 is up (0, 0, 1) and x0 = y0
    // × z is (0, -1, 0), east.
    const double z[3] = {-look[0], -look[1], -look[2]};
    const double y0[3] = {-std::sin(el) * std::cos(az), std::sin(el) * std::sin(az), std::cos(el)};
    const double x0[3] = {y0[1] * z[2] - y0[2] * z[1], y0[2] * z[0] - y0[0] * z[2], y0[0] * z[1] - y0[1] * z[0]};
    const double c = std::cos(ro), s = std::sin(ro);
    // Roll mixes x0 and y0 and leaves z alone: at 90 the y row becomes x0, so the top points
    // right.
    for (int k = 0; k < 3; ++k) {
        out[0][k] = c * x0[k] - s * y0[k];
        out[1][k] = s * x0[k] + c * y0[k];
        out[2][k] = z[k];
    }
}

void SimulatedMotionSource::setAvailability(bool heading, bool gyro, bool deviceMotion, bool accelerometer) {
    heading_ = heading;
    gyro_ = gyro;
    deviceMotion_ = deviceMotion;
    accelerometer_ = accelerometer;
    ++changes_;
}

void SimulatedMotionSource::setAttitude(double azimuth, double elevation, double roll) {
    // fmod keeps the sign of its input, hence the second pass: -90 gives 270.
    azimuth_ = std::fmod(std::fmod(azimuth, 360.0) + 360.0, 360.0);
    elevation_ = std::fmax(-90.0, std::fmin(90.0, elevation));
    // The range -180…180 lets deviceOrientation() tell the sides apart by sign: 270 becomes -90.
    roll_ = std::remainder(roll, 360.0);
    rotationForAttitude(azimuth_, elevation_, roll_, sample_.rotation);
    ++changes_;
}

void SimulatedMotionSource::look(double dAzimuth, double dElevation, double dRoll) {
    setAttitude(azimuth_ + dAzimuth, elevation_ + dElevation, roll_ + dRoll);
}

void SimulatedMotionSource::setRotation(const double rotation[3][3]) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) sample_.rotation[r][c] = rotation[r][c];
    ++changes_;
}

void SimulatedMotionSource::setCalibrationAccuracy(int accuracy) {
    sample_.magneticFieldAccuracy = accuracy;
    ++changes_;
}

void SimulatedMotionSource::setHeadingAccuracy(double degrees) {
    headingAccuracy_ = degrees;
    ++changes_;
}

void SimulatedMotionSource::setHasSample(bool has) {
    hasSample_ = has;
    ++changes_;
}

void SimulatedMotionSource::startDeviceMotionUpdates() {
    // Checked at the start alone; running updates go on if availability is withdrawn later.
    if (!deviceMotion_ || !gyro_) return;
    motionActive_ = true;
    ++changes_;
}

void SimulatedMotionSource::stopDeviceMotionUpdates() {
    motionActive_ = false;
    ++changes_;
}

std::optional<MotionSample> SimulatedMotionSource::deviceMotion() const {
    if (!motionActive_ || !hasSample_) return std::nullopt;
    return sample_;
}

void SimulatedMotionSource::startHeadingUpdates() {
    if (heading_) headingActive_ = true;
}

void SimulatedMotionSource::stopHeadingUpdates() { headingActive_ = false; }

std::optional<HeadingSample> SimulatedMotionSource::heading() const {
    if (!headingActive_) return std::nullopt;
    return HeadingSample{azimuth_, headingAccuracy_};
}

int SimulatedMotionSource::deviceOrientation() const {
    // Steep elevations are decided first, whatever the roll; below them a roll of 90 gives 4 and
    // -90 gives 3.
    if (elevation_ <= -75) return 5;  // face up: the camera looks at the ground
    if (elevation_ >= 75) return 6;
    const double r = roll_;
    if (std::fabs(r) <= 45) return 1;
    if (std::fabs(r) >= 135) return 2;
    return r > 0 ? 4 : 3;
}

}  // namespace platform
