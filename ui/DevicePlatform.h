#pragma once
// What kind of device the application runs on: the model identifier with its device type and
// display name, the built-in camera's angles of view and their 35 mm focal length, a screenshot
// of the application, the system's major version, and the screen-shape tests by which screens
// choose their layouts.
#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class Image;
class View;
}

namespace skyvela {

// Angles in radians.
struct AngleOfView {
    float horizontal = 0;   // across the sensor's short side (horizontal with the device upright)
    float vertical = 0;     // across the sensor's long side
    float diagonal = 0;     // √(horizontal² + vertical²)
    float aspectRatio = 0;  // capture width / capture height
};

// What a camera's capture format reports: its field of view across the long side in degrees
// (0 when unknown) and its video dimensions in pixels.
struct CaptureDeviceFormat {
    float videoFieldOfView = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

struct DevicePlatform {
    // The version of the interface platform the application runs on; its major number is
    // what iOSVersion() answers.
    static constexpr const char* kSystemVersion = "17.0";

    // --- The current device ------------------------------------------------------------------
    // The model identifier (the device profile's, as the system reports it).
    static std::string platform();
    static std::int32_t deviceType();
    static std::string deviceName();
    static AngleOfView angleOfView();
    // A screenshot of the application's windows within appFrame().
    static std::shared_ptr<platform::Image> screenshot();

    // --- By identifier and type --------------------------------------------------------------
    static std::int32_t deviceTypeForIdentifier(const std::string& identifier);
    static std::string deviceNameForIdentifier(const std::string& identifier);
    static AngleOfView angleOfViewOfDeviceType(std::int32_t deviceType);
    static AngleOfView angleOfViewForDeviceFormat(const CaptureDeviceFormat& format);
    // floor(18 / tan(vertical / 2)) - 1 in single precision, millimetres.
    static float focalLengthForAngleOfView(const AngleOfView& angle);

    // --- Shape tests ---------------------------------------------------------------------------
    static unsigned iOSVersion();
    // Major number of a dotted version text; 0 when missing or negative.
    static unsigned majorVersion(const std::string& version);
    static bool isPortrait();
    static bool isiPad();
    static bool hasBigScreen();
    static bool supportsLandscape();
    static bool hasBigAspectRatio();
    static bool viewInsidePopoverView(const platform::View& view);
    // Opens the application's page of the system settings.
    static void openSettings();
    static bool has3GCapabilites();
};

}  // namespace skyvela
