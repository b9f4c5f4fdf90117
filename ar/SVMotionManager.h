#pragma once
// Tells the camera overlays how the device is held: the attitude as a matrix that takes the world
// frame of the overlays (x true north, y up, z east; magnetic here, the view turns it by the
// declination) into the camera's eye frame, turned for the interface orientation; whether a
// sample exists and whether the magnetometer is calibrated. The overlay polls it once a frame.
#include <memory>
#include <mutex>

#include "platform/graphics/Matrix4.h"
#include "platform/sensors/MotionSource.h"

namespace skyvela {

class SVMotionManager {
public:
    explicit SVMotionManager(std::shared_ptr<platform::MotionSource> source = nullptr);

    void start();
    void stop();
    bool isRunning() const { return running_; }
    bool isReady() const;
    bool hasValidHeading() const;
    platform::Matrix4 rotationMMatrix() const;
    void didRotateToInterfaceOrientation(int orientation);
    const platform::Matrix4& interfaceMatrix() const { return interfaceMatrix_; }

    // Heading (0…2π) of the viewing axis of a model-view matrix, or -1.
    static float headingFromMMatrix(const platform::Matrix4& matrix);
    // Degrees from the horizontal components of a magnetic field in the device frame.
    static float headingFromCMMagneticField(double x, double y, double z);
    // The compass heading turned for the device orientation, radians 0…2π, or -1.
    double headingBasedOnDeviceOrientation() const;
    static double check2PI(double angle);

    double headingAccuracy() const { return headingAccuracy_; }
    void setHeadingAccuracy(double a) { headingAccuracy_ = a; }
    std::string sensorState() const;
    const std::shared_ptr<platform::MotionSource>& source() const { return source_; }

private:
    // A of the latest sample (zero rotation without one).
    platform::Matrix4 attitudeMatrix() const;
    std::shared_ptr<platform::MotionSource> source_;
    platform::Matrix4 interfaceMatrix_ = platform::Matrix4::identity();
    double headingAccuracy_ = -1;
    bool running_ = false;
    mutable std::mutex headingMutex_;
};

// An attitude filter from raw magnetometer, accelerometer and gyroscope samples (kept beside the
// motion manager; no screen uses it).
class SensorsFusion {
public:
    struct Vec4 {
        float x = 0, y = 0, z = 0, w = 0;
    };
    explicit SensorsFusion(bool useGyro);

    void addHeading(double x, double y, double z, const Vec4& accl, const Vec4& rotationRate);
    void addGyroData(const Vec4& rotationRate, double timestamp);
    platform::Matrix4 rotationMMatrix();
    bool isReady() const;
    double gyroUpdateInterval() const { return gyroUpdateInterval_; }
    void setGyroUpdateInterval(double s) { gyroUpdateInterval_ = s; }
    static float gyroXYMagintude(const Vec4& rate);

private:
    mutable std::mutex mutex_;
    Vec4 magnData_, magnDataNormalized_, magnCurrent_, acclData_, acclDataNormalized_, acclCurrent_;
    double gyroUpdateInterval_ = 1.0 / 30.0;
    bool isReady_ = false;
    double lastTimestamp_ = -1;
    bool useGyro_;
    bool fastTurn_ = false;
};

}  // namespace skyvela
