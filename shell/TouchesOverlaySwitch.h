#pragma once
// Switches the touch visualizer by the setting "global_show_touches".
namespace skyvela {

inline constexpr const char* kUserDefaultsShowTouches = "global_show_touches";  // bool

class TouchesOverlaySwitch {
public:
    // Starts the visualizer when the setting is on; otherwise does nothing.
    static void start();
    static void stop();
};

}  // namespace skyvela
