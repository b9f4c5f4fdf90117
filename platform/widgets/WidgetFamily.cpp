/*
 * Gives each widget family its size in points and its short name, and finds a family by comparing
 * a given text with those same names, so both directions agree.
 */
#include "platform/widgets/WidgetFamily.h"

namespace platform {

Size sizeForWidgetFamily(WidgetFamily family) {
    switch (family) {
        case WidgetFamily::systemSmall: return {170, 170};
        case WidgetFamily::systemMedium: return {364, 170};
        case WidgetFamily::systemLarge: return {364, 382};
        case WidgetFamily::accessoryCorner: return {22, 22};
    }
    // Reached only by a value outside the enum, which is treated as small.
    return {170, 170};
}

const char* widgetFamilyName(WidgetFamily family) {
    switch (family) {
        case WidgetFamily::systemSmall: return "small";
        case WidgetFamily::systemMedium: return "medium";
        case WidgetFamily::systemLarge: return "large";
        case WidgetFamily::accessoryCorner: return "corner";
    }
    return "small";
}

std::optional<WidgetFamily> widgetFamilyNamed(const std::string& name) {
    // A new family has to join this list too, or its name gives nullopt.
    for (WidgetFamily f : {WidgetFamily::systemSmall, WidgetFamily::systemMedium, WidgetFamily::systemLarge,
                           WidgetFamily::accessoryCorner})
        if (name == widgetFamilyName(f)) return f;
    return std::nullopt;
}

}  // namespace platform
