#pragma once
// The sizes a desktop widget comes in, the two ways it can be drawn, and the platform version
// whose widget behaviour this layer follows.
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Geometry.h"

namespace platform {

// The widget behaviour of this platform version: containers are clear, accented drawing exists.
inline constexpr int kWidgetPlatformVersion = 18;

enum class WidgetFamily { systemSmall, systemMedium, systemLarge, accessoryCorner };

// fullColor: the widget's own colours; accented: content is drawn white and the accent group in
// the accent tint, over a clear background.
enum class WidgetRenderingMode { fullColor, accented };

// Points: small 170 x 170, medium 364 x 170, large 364 x 382, corner 22 x 22.
Size sizeForWidgetFamily(WidgetFamily family);
// "small", "medium", "large", "corner".
const char* widgetFamilyName(WidgetFamily family);
std::optional<WidgetFamily> widgetFamilyNamed(const std::string& name);

// Default padding of a widget's content and default spacing of its stacks, in points.
inline constexpr double kWidgetDefaultPadding = 16.0;
inline constexpr double kWidgetDefaultSpacing = 8.0;

}  // namespace platform
