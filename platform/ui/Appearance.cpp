#include "platform/ui/Appearance.h"

namespace platform {
namespace {

struct All {
    NavigationBarAppearance navigationBar, navigationBarContained;
    BarButtonItemAppearance barButtonItem, barButtonItemInBar;
    TabBarAppearance tabBar;
    TabBarItemAppearance tabBarItem;
    ToolbarAppearance toolbar;
    SliderAppearance slider;
    ProgressViewAppearance progressView;
    SegmentedControlAppearance segmentedControl;
};

All& all() {
    static All a;
    return a;
}

}  // namespace

NavigationBarAppearance& Appearance::navigationBar() { return all().navigationBar; }
NavigationBarAppearance& Appearance::navigationBarInNavigationController() { return all().navigationBarContained; }
BarButtonItemAppearance& Appearance::barButtonItem() { return all().barButtonItem; }
BarButtonItemAppearance& Appearance::barButtonItemInNavigationBar() { return all().barButtonItemInBar; }
TabBarAppearance& Appearance::tabBar() { return all().tabBar; }
TabBarItemAppearance& Appearance::tabBarItem() { return all().tabBarItem; }
ToolbarAppearance& Appearance::toolbar() { return all().toolbar; }
SliderAppearance& Appearance::slider() { return all().slider; }
ProgressViewAppearance& Appearance::progressView() { return all().progressView; }
SegmentedControlAppearance& Appearance::segmentedControl() { return all().segmentedControl; }
void Appearance::reset() { all() = All{}; }

Color Appearance::barButtonItemTintColor(bool inNavigationBar, const Color& fallback) {
    if (inNavigationBar && all().barButtonItemInBar.tintColor) return *all().barButtonItemInBar.tintColor;
    return all().barButtonItem.tintColor.value_or(fallback);
}

std::optional<Color> Appearance::barButtonItemTitleTextColor(bool inNavigationBar) {
    if (inNavigationBar && all().barButtonItemInBar.titleTextColor) return all().barButtonItemInBar.titleTextColor;
    return all().barButtonItem.titleTextColor;
}

}  // namespace platform
