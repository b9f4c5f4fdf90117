#pragma once
// The widgets' colours: six named colours with a light and a dark value, six fixed colours and
// the four light-type colours that are the same values under other names.
#include <array>
#include <string>

#include "platform/graphics/Color.h"

namespace skyvela {

class WidgetPalette {
public:
    // "WidgetBackground", "backgroundPrimary", "backgroundSecondary", "contentPrimary",
    // "contentTertiary", "borderPrimary"; an unknown name gives clear.
    static platform::Color named(const std::string& name);
    static platform::Color widgetBackground() { return named("WidgetBackground"); }
    static platform::Color backgroundPrimary() { return named("backgroundPrimary"); }
    static platform::Color backgroundSecondary() { return named("backgroundSecondary"); }
    static platform::Color contentPrimary() { return named("contentPrimary"); }
    static platform::Color contentTertiary() { return named("contentTertiary"); }
    static platform::Color borderPrimary() { return named("borderPrimary"); }

    static platform::Color widgetYellowColor() { return platform::Color::rgb(254, 217, 37); }
    static platform::Color widgetLightBlueColor() { return platform::Color::rgb(74, 193, 224); }
    static platform::Color widgetBlueColor() { return platform::Color::rgb(38, 137, 248); }
    static platform::Color widgetMediumBlueColor() { return platform::Color::rgb(33, 79, 216); }
    static platform::Color widgetDarkBlueColor() { return platform::Color::rgb(30, 52, 152); }
    static platform::Color widgetOrangeColor() { return platform::Color::rgb(255, 77, 0); }
    static platform::Color goldenHourColor() { return widgetOrangeColor(); }
    static platform::Color blueHourColor() { return widgetBlueColor(); }
    static platform::Color nauticalTwilightColor() { return widgetMediumBlueColor(); }
    static platform::Color astronomicalTwilightColor() { return widgetDarkBlueColor(); }

    // Hue, saturation, brightness and alpha in 0…1; all 0 for a colour that has no such form
    // (components that are not numbers or lie outside 0…1).
    static std::array<double, 4> hsbaComponents(const platform::Color& color);
};

}  // namespace skyvela
