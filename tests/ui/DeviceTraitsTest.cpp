#include <gtest/gtest.h>

#include <cmath>

#include "platform/graphics/Image.h"
#include "platform/ui/Application.h"
#include "platform/ui/TestWindow.h"
#include "ui/DevicePlatform.h"

using namespace skyvela;

namespace {
double degrees(float radians) { return radians * 180.0 / M_PI; }
}  // namespace

TEST(DeviceTraits, IdentifiersNamesAndTypes) {
    struct Case {
        const char* identifier;
        int type;
        const char* name;
    } cases[] = {
        {"iPhone9,3", 15, "iPhone 7"},         {"iPhone12,8", 14, "iPhone SE 2nd Gen"},
        {"iPad8,9", 0, "iPad Pro 4th Gen (11 inch, WiFi)"}, {"x86_64", 57, "Simulator"},
        {"iPad4,6", 48, "iPad Mini 2nd Gen (Rev)"}, {"Pixel9,1", 0, "Unknown (Pixel9,1)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DevicePlatform::deviceTypeForIdentifier(c.identifier), c.type) << c.identifier;
        EXPECT_EQ(DevicePlatform::deviceNameForIdentifier(c.identifier), c.name) << c.identifier;
    }
    platform::TestWindow window;
    EXPECT_EQ(DevicePlatform::platform(), window.profile().modelIdentifier);
}

TEST(DeviceTraits, AnglesOfViewAndFocalLengths) {
    const AngleOfView g = DevicePlatform::angleOfViewOfDeviceType(15);
    EXPECT_NEAR(degrees(g.horizontal), 48.46, 0.01);
    EXPECT_NEAR(degrees(g.vertical), 61.93, 0.01);
    EXPECT_FLOAT_EQ(g.diagonal, std::sqrt(g.horizontal * g.horizontal + g.vertical * g.vertical));
    EXPECT_FLOAT_EQ(g.aspectRatio, 4032.0f / 3024.0f);
    EXPECT_EQ(DevicePlatform::focalLengthForAngleOfView(g), 28) << "18 / tan(v/2) is 29.999998 in single precision";
    EXPECT_EQ(DevicePlatform::focalLengthForAngleOfView(DevicePlatform::angleOfViewOfDeviceType(9)), 27);
    EXPECT_EQ(DevicePlatform::focalLengthForAngleOfView(DevicePlatform::angleOfViewOfDeviceType(3)), 37);
    // Outside types 3 to 48 the default row applies.
    const AngleOfView unknown = DevicePlatform::angleOfViewOfDeviceType(0);
    EXPECT_FLOAT_EQ(unknown.aspectRatio, 1.3333334f);
    EXPECT_FLOAT_EQ(DevicePlatform::angleOfViewOfDeviceType(50).vertical, unknown.vertical);
    EXPECT_FLOAT_EQ(DevicePlatform::angleOfViewOfDeviceType(9).vertical, unknown.vertical) << "group F is the default";

    const AngleOfView format = DevicePlatform::angleOfViewForDeviceFormat({60, 4000, 3000});
    EXPECT_NEAR(degrees(format.vertical), 60, 1e-4);
    EXPECT_NEAR(format.horizontal, 2 * std::atan(std::tan(M_PI / 6) * 0.75), 1e-6);
    EXPECT_FLOAT_EQ(format.aspectRatio, 4000.0f / 3000.0f);
    platform::TestWindow window;
    const AngleOfView fallback = DevicePlatform::angleOfViewForDeviceFormat({0, 4000, 3000});
    EXPECT_FLOAT_EQ(fallback.vertical, DevicePlatform::angleOfView().vertical);
}

TEST(DeviceTraits, ShapeTestsFollowTheWindow) {
    struct Case {
        platform::DeviceProfile profile;
        bool portrait, bigScreen, landscape, pad, bigAspect;
    } cases[] = {
        {platform::DeviceProfile::phonePortrait(), true, false, false, false, true},  // 390 × 844
        {platform::DeviceProfile::plusPhone(), true, false, true, false, false},      // 414 × 736
        {platform::DeviceProfile::compactPhone(), true, false, false, false, false},  // 375 × 667
        {platform::DeviceProfile::tabletPortrait(), true, true, true, true, false},   // 768 × 1024
        {platform::DeviceProfile::phoneLandscape(), false, false, false, false, true},
    };
    for (const Case& c : cases) {
        platform::TestWindow window(c.profile);
        EXPECT_EQ(DevicePlatform::isPortrait(), c.portrait) << c.profile.name;
        EXPECT_EQ(DevicePlatform::hasBigScreen(), c.bigScreen) << c.profile.name;
        EXPECT_EQ(DevicePlatform::supportsLandscape(), c.landscape) << c.profile.name;
        EXPECT_EQ(DevicePlatform::isiPad(), c.pad) << c.profile.name;
        EXPECT_EQ(DevicePlatform::hasBigAspectRatio(), c.bigAspect) << c.profile.name;
    }
    platform::TestWindow window;
    auto popover = platform::View::create({0, 0, 320, 400});
    EXPECT_TRUE(DevicePlatform::viewInsidePopoverView(*popover));
    EXPECT_FALSE(DevicePlatform::viewInsidePopoverView(*platform::View::create({0, 0, 390, 400})));
    EXPECT_EQ(DevicePlatform::majorVersion("16.4.1"), 16u);
    EXPECT_EQ(DevicePlatform::majorVersion(""), 0u);
    EXPECT_EQ(DevicePlatform::majorVersion("-3.1"), 0u);
    EXPECT_FALSE(DevicePlatform::has3GCapabilites());

    platform::Application::shared().clearOpenedURLs();
    DevicePlatform::openSettings();
    ASSERT_EQ(platform::Application::shared().openedURLs().size(), 1u);
    EXPECT_EQ(platform::Application::shared().openedURLs()[0], platform::Application::kOpenSettingsURLString);
}

TEST(DeviceTraits, ScreenshotShowsTheWindowBelowTheStatusBar) {
    platform::TestWindow window;
    auto band = platform::View::create({0, 47, 390, 10});
    band->setBackgroundColor(platform::Color::redColor());
    window.show(band);
    auto shot = DevicePlatform::screenshot();
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->size(), platform::Size(390, 844 - 47));
    EXPECT_GT(shot->colorAt({100, 5}).red(), 0.9);
    EXPECT_LT(shot->colorAt({100, 20}).red(), 0.5);
}
