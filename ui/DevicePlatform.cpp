#include "ui/DevicePlatform.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/foundation/StringFormatter.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Application.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "ui/ScreenSkyvela.h"

namespace skyvela {

namespace {

struct Model {
    const char* identifier;
    const char* name;
    std::int32_t type;
};

const Model kModels[] = {
    {"iPhone1,1", "iPhone (original)", 1},
    {"iPhone1,2", "iPhone 3G", 2},
    {"iPhone2,1", "iPhone 3GS", 3},
    {"iPhone3,1", "iPhone 4", 4},
    {"iPhone3,3", "iPhone 4 (CDMA)", 4},
    {"iPhone4,1", "iPhone 4S", 5},
    {"iPhone5,1", "iPhone 5", 6},
    {"iPhone5,2", "iPhone 5 (GSM+CDMA)", 6},
    {"iPhone5,3", "iPhone 5c (GSM)", 7},
    {"iPhone5,4", "iPhone 5c (Global)", 7},
    {"iPhone6,1", "iPhone 5s (GSM)", 8},
    {"iPhone6,2", "iPhone 5s (Global)", 8},
    {"iPhone7,2", "iPhone 6", 9},
    {"iPhone7,1", "iPhone 6 Plus", 10},
    {"iPhone8,1", "iPhone 6s", 11},
    {"iPhone8,2", "iPhone 6s Plus", 12},
    {"iPhone8,4", "iPhone SE", 13},
    {"iPhone12,8", "iPhone SE 2nd Gen", 14},
    {"iPhone9,1", "iPhone 7", 15},
    {"iPhone9,3", "iPhone 7", 15},
    {"iPhone9,2", "iPhone 7 Plus", 16},
    {"iPhone9,4", "iPhone 7 Plus", 16},
    {"iPhone10,1", "iPhone 8", 17},
    {"iPhone10,4", "iPhone 8", 17},
    {"iPhone10,2", "iPhone 8 Plus", 18},
    {"iPhone10,5", "iPhone 8 Plus", 18},
    {"iPhone10,3", "iPhone X", 19},
    {"iPhone10,6", "iPhone X", 19},
    {"iPhone11,8", "iPhone XR", 20},
    {"iPhone11,2", "iPhone XS", 21},
    {"iPhone11,4", "iPhone XS Max", 22},
    {"iPhone11,6", "iPhone XS Max", 22},
    {"iPhone12,1", "iPhone 11", 23},
    {"iPhone12,3", "iPhone 11 Pro", 24},
    {"iPhone12,5", "iPhone 11 Pro Max", 25},
    {"iPhone13,1", "iPhone 12 Mini", 26},
    {"iPhone13,2", "iPhone 12", 27},
    {"iPhone13,3", "iPhone 12 Pro", 28},
    {"iPhone13,4", "iPhone 12 Pro Max", 29},
    {"iPod1,1", "iPod Touch 1G", 30},
    {"iPod2,1", "iPod Touch 2G", 31},
    {"iPod3,1", "iPod Touch 3G", 32},
    {"iPod4,1", "iPod Touch 4G", 33},
    {"iPod5,1", "iPod Touch 5G", 34},
    {"iPod7,1", "iPod Touch 6G", 35},
    {"iPod9,1", "iPod Touch 7G", 36},
    {"iPad1,1", "iPad", 37},
    {"iPad2,1", "iPad 2 (WiFi)", 38},
    {"iPad2,2", "iPad 2 (GSM)", 38},
    {"iPad2,3", "iPad 2 (CDMA)", 38},
    {"iPad2,4", "iPad 2 (CDMAS)", 38},
    {"iPad3,1", "iPad 3 (WiFi)", 39},
    {"iPad3,2", "iPad 3 (CDMA)", 39},
    {"iPad3,3", "iPad 3 (GSM)", 39},
    {"iPad3,4", "iPad 4 (WiFi)", 40},
    {"iPad3,5", "iPad 4 (GSM)", 40},
    {"iPad3,6", "iPad 4 (GSM+CDMA)", 40},
    {"iPad4,1", "iPad Air (WiFi)", 41},
    {"iPad4,2", "iPad Air (WiFi+Cellular)", 41},
    {"iPad4,3", "iPad Air", 41},
    {"iPad5,3", "iPad Air 2 (WiFi)", 42},
    {"iPad5,4", "iPad Air 2 (WiFi+Cellular)", 42},
    {"iPad11,3", "iPad Air 3 (WiFi)", 43},
    {"iPad11,4", "iPad Air 3 (WiFi+Cellular)", 43},
    {"iPad6,11", "iPad 5th Gen (WiFi)", 44},
    {"iPad6,12", "iPad 5th Gen (WiFi+Cellular)", 44},
    {"iPad7,5", "iPad 6th Gen (WiFi)", 45},
    {"iPad7,6", "iPad 6th Gen (WiFi+Cellular)", 45},
    {"iPad7,11", "iPad 7th Gen (WiFi)", 46},
    {"iPad7,12", "iPad 7th Gen (WiFi+Cellular)", 46},
    {"iPad2,5", "iPad Mini (WiFi)", 47},
    {"iPad2,6", "iPad Mini (GSM)", 47},
    {"iPad2,7", "iPad Mini (GSM+CDMA)", 47},
    {"iPad4,4", "iPad Mini 2nd Gen (WiFi)", 48},
    {"iPad4,5", "iPad Mini 2nd Gen (Cellular)", 48},
    {"iPad4,6", "iPad Mini 2nd Gen (Rev)", 48},
    {"iPad4,7", "iPad Mini 3rd Gen (WiFi)", 49},
    {"iPad4,8", "iPad Mini 3rd Gen (A1600)", 49},
    {"iPad4,9", "iPad Mini 3rd Gen (A1601)", 49},
    {"iPad5,1", "iPad Mini 4th Gen (WiFi)", 50},
    {"iPad5,2", "iPad Mini 4th Gen (Cellular)", 50},
    {"iPad6,7", "iPad Pro (12.9 inch)", 51},
    {"iPad6,8", "iPad Pro (12.9 inch)", 51},
    {"iPad6,3", "iPad Pro (9.7 inch)", 52},
    {"iPad6,4", "iPad Pro (9.7 inch)", 52},
    {"iPad7,1", "iPad Pro (12.9 inch, 2nd generation)", 53},
    {"iPad7,2", "iPad Pro (12.9 inch, 2nd generation)", 53},
    {"iPad7,3", "iPad Pro (10.5 inch)", 54},
    {"iPad7,4", "iPad Pro (10.5 inch)", 54},
    {"iPad8,1", "iPad Pro 3rd Gen (11 inch, WiFi)", 55},
    {"iPad8,2", "iPad Pro 3rd Gen (11 inch, 1TB, WiFi)", 55},
    {"iPad8,3", "iPad Pro 3rd Gen (11 inch, WiFi+Cellular)", 55},
    {"iPad8,4", "iPad Pro 3rd Gen (11 inch, 1TB, WiFi+Cellular)", 55},
    {"iPad8,5", "iPad Pro 3rd Gen (12.9 inch, WiFi)", 56},
    {"iPad8,6", "iPad Pro 3rd Gen (12.9 inch, 1TB, WiFi)", 56},
    {"iPad8,7", "iPad Pro 3rd Gen (12.9 inch, WiFi+Cellular)", 56},
    {"iPad8,8", "iPad Pro 3rd Gen (12.9 inch, 1TB, WiFi+Cellular)", 56},
    {"i386", "Simulator", 57},
    {"x86_64", "Simulator", 57},
    {"iPad11,6", "iPad 8th Gen (WiFi)", 0},
    {"iPad11,7", "iPad 8th Gen (WiFi+Cellular)", 0},
    {"iPad8,9", "iPad Pro 4th Gen (11 inch, WiFi)", 0},
    {"iPad8,10", "iPad Pro 4th Gen (11 inch, WiFi+Cellular)", 0},
    {"iPad8,11", "iPad Pro 4th Gen (12.9 inch, WiFi)", 0},
    {"iPad8,12", "iPad Pro 4th Gen (12.9 inch, WiFi+Cellular)", 0},
    {"iPad11,1", "iPad Mini 5th Gen (WiFi)", 0},
    {"iPad11,2", "iPad Mini 5th Gen", 0},
};

struct CameraGroup {
    float longSide, shortSide, focalLength;  // mm
    float captureWidth, captureHeight;        // pixels; 0 for the default row
};

constexpr CameraGroup kA{3.56f, 2.68f, 7.7f, 2048, 1536};
constexpr CameraGroup kB{4.54f, 3.391f, 7.7f, 2592, 1936};
constexpr CameraGroup kC{4.592f, 3.444f, 8.56f, 3264, 2448};
constexpr CameraGroup kD{4.592f, 3.444f, 8.26f, 3264, 2448};
constexpr CameraGroup kE{4.89f, 3.6675f, 8.3f, 3264, 2448};
constexpr CameraGroup kF{5.152f, 3.864f, 8.3f, 3264, 2448};
constexpr CameraGroup kG{4.8f, 3.6f, 8.0f, 4032, 3024};
constexpr CameraGroup kH{3.11f, 2.3325f, 7.7f, 960, 720};
constexpr CameraGroup kI{4.54f, 3.391f, 8.56f, 2592, 1936};
constexpr CameraGroup kJ{3.7125f, 2.475f, 6.6f, 2592, 1936};
constexpr CameraGroup kDefault{5.152f, 3.864f, 8.3f, 0, 0};
constexpr float kDefaultAspectRatio = 1.3333334f;

// Indexed by device type minus 3, types 3 to 48.
const CameraGroup* const kCameraTable[] = {
    &kA,                                                        // 3
    &kB, &kC, &kD, &kD, &kE,                                    // 4-8
    &kF, &kF, &kF, &kF, &kF, &kF,                               // 9-14
    &kG, &kG, &kG, &kG, &kG, &kG, &kG, &kG,                     // 15-22
    &kF, &kF, &kF, &kF, &kF, &kF, &kF,                          // 23-29
    &kF, &kF, &kF, &kH, &kB, &kF, &kF,                          // 30-36
    &kF, &kB, &kI, &kI, &kJ, &kF, &kF, &kF, &kF, &kF, &kJ, &kJ,  // 37-48
};
static_assert(sizeof(kCameraTable) / sizeof(kCameraTable[0]) == 46);

const Model* findModel(const std::string& identifier) {
    for (const Model& m : kModels) {
        if (identifier == m.identifier) return &m;
    }
    return nullptr;
}

// The window the shape tests look at: the application delegate's main window, else the key window.
platform::Window* mainWindow() {
    platform::Application& app = platform::Application::shared();
    if (auto delegate = app.delegate()) {
        if (auto window = delegate->window()) return window.get();
    }
    return app.keyWindow();
}

}  // namespace

std::string DevicePlatform::platform() { return platform::Screen::main().profile().modelIdentifier; }

std::int32_t DevicePlatform::deviceType() { return deviceTypeForIdentifier(platform()); }

std::string DevicePlatform::deviceName() { return deviceNameForIdentifier(platform()); }

std::int32_t DevicePlatform::deviceTypeForIdentifier(const std::string& identifier) {
    const Model* m = findModel(identifier);
    return m ? m->type : 0;
}

std::string DevicePlatform::deviceNameForIdentifier(const std::string& identifier) {
    if (const Model* m = findModel(identifier)) return m->name;
    return platform::StringFormatter::format("Unknown (%@)", {identifier}).value_or("Unknown (" + identifier + ")");
}

AngleOfView DevicePlatform::angleOfView() { return angleOfViewOfDeviceType(deviceType()); }

AngleOfView DevicePlatform::angleOfViewOfDeviceType(std::int32_t deviceType) {
    const CameraGroup& g = (deviceType >= 3 && deviceType <= 48) ? *kCameraTable[deviceType - 3] : kDefault;
    AngleOfView a;
    a.horizontal = 2.0f * std::atan(g.shortSide / g.focalLength);
    a.vertical = 2.0f * std::atan(g.longSide / g.focalLength);
    a.diagonal = std::sqrt(a.horizontal * a.horizontal + a.vertical * a.vertical);
    a.aspectRatio = g.captureHeight > 0 ? g.captureWidth / g.captureHeight : kDefaultAspectRatio;
    return a;
}

AngleOfView DevicePlatform::angleOfViewForDeviceFormat(const CaptureDeviceFormat& format) {
    if (format.videoFieldOfView == 0 || format.width <= 0 || format.height <= 0) return angleOfView();
    const float fov = format.videoFieldOfView * static_cast<float>(M_PI) / 180.0f;
    const float w = static_cast<float>(format.width), h = static_cast<float>(format.height);
    const float t = std::tan(fov / 2.0f);
    AngleOfView a;
    a.horizontal = 2.0f * std::atan(t * h / w);
    a.vertical = fov;
    a.diagonal = 2.0f * std::atan(t * std::sqrt(1.0f + (h / w) * (h / w)));
    a.aspectRatio = w / h;
    return a;
}

float DevicePlatform::focalLengthForAngleOfView(const AngleOfView& angle) {
    return std::floor(18.0f / std::tan(angle.vertical / 2.0f)) - 1.0f;
}

std::shared_ptr<platform::Image> DevicePlatform::screenshot() {
    const platform::Rect app = ScreenSkyvela::appFrame();
    auto ctx = platform::BitmapContext::create(app.size, platform::Screen::main().scale(), false);
    for (platform::Window* window : platform::Application::shared().windows()) {
        if (!window || window->isHidden()) continue;
        const platform::Rect bounds = window->bounds();
        const platform::Point center = window->center();
        ctx->saveGState();
        ctx->translate(center.x, center.y - app.origin.y);
        ctx->concat(window->transform());
        ctx->translate(-bounds.size.width * 0.5, -bounds.size.height * 0.5);
        platform::Renderer::render(*window, *ctx);
        ctx->restoreGState();
    }
    return ctx->makeImage();
}

unsigned DevicePlatform::majorVersion(const std::string& version) {
    const std::string first = version.substr(0, version.find('.'));
    if (first.empty()) return 0;
    char* end = nullptr;
    const long v = std::strtol(first.c_str(), &end, 10);
    if (end == first.c_str() || v < 0) return 0;
    return static_cast<unsigned>(v);
}

unsigned DevicePlatform::iOSVersion() { return majorVersion(kSystemVersion); }

bool DevicePlatform::isPortrait() {
    platform::Window* w = mainWindow();
    if (!w) return false;
    const platform::Size s = w->bounds().size;
    return s.width < s.height;
}

bool DevicePlatform::isiPad() { return platform::Screen::main().idiom() == platform::UserInterfaceIdiom::Pad; }

bool DevicePlatform::hasBigScreen() {
    platform::Window* w = mainWindow();
    if (!w) return false;
    const platform::Size s = w->bounds().size;
    return std::min(s.width, s.height) > 600;
}

bool DevicePlatform::supportsLandscape() {
    platform::Window* w = mainWindow();
    if (!w) return false;
    if (hasBigScreen()) return true;
    const platform::Size s = w->bounds().size;
    const double shorter = std::min(s.width, s.height), longer = std::max(s.width, s.height);
    return longer < 2 * shorter && shorter > 390;
}

bool DevicePlatform::hasBigAspectRatio() {
    const platform::Size s = platform::Screen::main().bounds().size;
    return std::max(s.width, s.height) > 2 * std::min(s.width, s.height);
}

bool DevicePlatform::viewInsidePopoverView(const platform::View& view) {
    return view.frame().size.width < ScreenSkyvela::appFrame().size.width;
}

void DevicePlatform::openSettings() {
    platform::Application::shared().openURL(platform::Application::kOpenSettingsURLString);
}

bool DevicePlatform::has3GCapabilites() {
    // The desktop has no cellular service providers.
    return false;
}

}  // namespace skyvela
