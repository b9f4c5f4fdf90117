#pragma once
// The application's own look for bars and controls, set once at start-up. A bar or control
// draws with its own setting when it has one, else with the value here, else with the plain
// default, so the look applies to every instance, also those made before it was set; values are
// read when drawing and laying out. `navigationBarInNavigationController` and
// `barButtonItemInNavigationBar` win over the general values for bars inside a navigation
// controller and items shown in a navigation bar.
#include <memory>
#include <optional>

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"

namespace platform {

enum class BarStyle { Default, Black };
enum class ProgressViewStyle { Default, Bar };

struct NavigationBarAppearance {
    std::optional<Color> barTintColor, tintColor, backgroundColor, titleTextColor, largeTitleTextColor;
    std::optional<BarStyle> barStyle;
    std::optional<bool> translucent;
    std::shared_ptr<Image> backgroundImage;  // stretched over the bar and the area above it
    std::shared_ptr<Image> shadowImage;      // the hairline under the bar; an empty image hides it
};

struct BarButtonItemAppearance {
    std::optional<Color> tintColor;
    std::optional<Color> titleTextColor;  // normal state
};

struct TabBarAppearance {
    std::optional<Color> barTintColor, tintColor;
};

struct TabBarItemAppearance {
    std::optional<Color> titleTextColor;  // normal state
    std::optional<Font> titleFont;
};

struct ToolbarAppearance {
    std::optional<Color> barTintColor;
};

struct SliderAppearance {
    std::shared_ptr<Image> minimumTrackImage, maximumTrackImage, thumbImage, thumbHighlightedImage;
};

struct ProgressViewAppearance {
    std::optional<Color> trackTintColor, progressTintColor;
    std::optional<ProgressViewStyle> style;
};

struct SegmentedControlAppearance {
    std::optional<Color> backgroundColor, selectedSegmentTintColor, titleTextColor, selectedTitleTextColor;
};

class Appearance {
public:
    static NavigationBarAppearance& navigationBar();
    static NavigationBarAppearance& navigationBarInNavigationController();
    static BarButtonItemAppearance& barButtonItem();
    static BarButtonItemAppearance& barButtonItemInNavigationBar();
    static TabBarAppearance& tabBar();
    static TabBarItemAppearance& tabBarItem();
    static ToolbarAppearance& toolbar();
    static SliderAppearance& slider();
    static ProgressViewAppearance& progressView();
    static SegmentedControlAppearance& segmentedControl();
    // Back to the plain look (tests).
    static void reset();

    // The tint and normal title colour of a bar button item without its own tint.
    static Color barButtonItemTintColor(bool inNavigationBar, const Color& fallback);
    static std::optional<Color> barButtonItemTitleTextColor(bool inNavigationBar);

    // The value a navigation bar uses for one field: the contained value when the bar belongs to a
    // navigation controller and it has one, else the general value.
    template <class T>
    static const std::optional<T>& navigationBarValue(bool contained, std::optional<T> NavigationBarAppearance::*field) {
        const auto& inner = navigationBarInNavigationController().*field;
        return contained && inner ? inner : navigationBar().*field;
    }
};

}  // namespace platform
