#pragma once
// How the device is held: its attitude as a rotation matrix against the reference frame
// "x magnetic north, z vertical" (rows are the device's x, y and z axes written in that frame's
// north, west and up), the calibration of the magnetometer, the compass heading and the
// device orientation. Samples are read on demand. The desktop has no sensors, so the shared
// source is a simulated device that the window host turns with the mouse and keys; tests script
// it directly.
#include <cstdint>
#include <memory>
#include <optional>

namespace platform {

struct MotionSample {
    double rotation[3][3] = {};    // row r: device axis r in (north, west, up)
    int magneticFieldAccuracy = 2;  // -1 uncalibrated, 0 low, 1 medium, 2 high
};

struct HeadingSample {
    double magneticHeading = 0;  // degrees from magnetic north
    double headingAccuracy = 5;  // degrees; negative: invalid
};

class MotionSource {
public:
    virtual ~MotionSource() = default;

    virtual bool isHeadingAvailable() const = 0;
    virtual bool isGyroAvailable() const = 0;
    virtual bool isDeviceMotionAvailable() const = 0;
    virtual bool isAccelerometerAvailable() const = 0;

    virtual void startDeviceMotionUpdates() = 0;
    virtual void stopDeviceMotionUpdates() = 0;
    virtual bool isDeviceMotionActive() const = 0;
    // The latest sample while updates run; nothing before the first one.
    virtual std::optional<MotionSample> deviceMotion() const = 0;

    virtual void startHeadingUpdates() = 0;
    virtual void stopHeadingUpdates() = 0;
    virtual std::optional<HeadingSample> heading() const = 0;

    // 0 unknown, 1 portrait, 2 upside down, 3 landscape left, 4 landscape right, 5 face up, 6 face down.
    virtual int deviceOrientation() const = 0;
    // Grows whenever the attitude, the calibration or the availability changes.
    virtual std::uint64_t changeCount() const = 0;

    // The process's source (a SimulatedMotionSource unless replaced).
    static std::shared_ptr<MotionSource> shared();
    static void setShared(std::shared_ptr<MotionSource> source);
};

// A device turned by hand or by a script: azimuth (magnetic, degrees from north towards east),
// elevation of the camera's axis and roll about it (degrees; positive turns the top of the device
// to the right), or a raw matrix. Heading, gyroscope and device motion are available unless a
// test says otherwise.
class SimulatedMotionSource : public MotionSource {
public:
    static std::shared_ptr<SimulatedMotionSource> create() { return std::make_shared<SimulatedMotionSource>(); }

    void setAvailability(bool heading, bool gyro, bool deviceMotion, bool accelerometer);
    void setAttitude(double azimuth, double elevation, double roll);
    // Turns by the given degrees; the elevation stays within ±90 and the azimuth within 0…360.
    void look(double dAzimuth, double dElevation, double dRoll = 0);
    double azimuth() const { return azimuth_; }
    double elevation() const { return elevation_; }
    double roll() const { return roll_; }
    // A raw attitude (tests); the angles no longer describe it.
    void setRotation(const double rotation[3][3]);
    void setCalibrationAccuracy(int accuracy);
    void setHeadingAccuracy(double degrees);
    // Without a sample deviceMotion() answers nothing even while updates run.
    void setHasSample(bool has);

    // The matrix of an attitude given by angles.
    static void rotationForAttitude(double azimuth, double elevation, double roll, double out[3][3]);

    bool isHeadingAvailable() const override { return heading_; }
    bool isGyroAvailable() const override { return gyro_; }
    bool isDeviceMotionAvailable() const override { return deviceMotion_; }
    bool isAccelerometerAvailable() const override { return accelerometer_; }
    void startDeviceMotionUpdates() override;
    void stopDeviceMotionUpdates() override;
    bool isDeviceMotionActive() const override { return motionActive_; }
    std::optional<MotionSample> deviceMotion() const override;
    void startHeadingUpdates() override;
    void stopHeadingUpdates() override;
    std::optional<HeadingSample> heading() const override;
    int deviceOrientation() const override;
    std::uint64_t changeCount() const override { return changes_; }

private:
    bool heading_ = true, gyro_ = true, deviceMotion_ = true, accelerometer_ = true;
    bool motionActive_ = false, headingActive_ = false, hasSample_ = true;
    double azimuth_ = 0, elevation_ = 0, roll_ = 0, headingAccuracy_ = 5;
    MotionSample sample_;
    std::uint64_t changes_ = 0;
};

}  // namespace platform
