#pragma once
// A touch visualizer for demonstrations: while it runs, every finger on the application's
// windows is drawn as a translucent disc over everything else. It watches touches without taking
// part in them: its recognizer never recognises anything and lets every other gesture proceed.
#include <map>
#include <memory>

#include "platform/ui/View.h"

namespace skyvela {

class TouchesOverlay {
public:
    static constexpr double kSpotDiameter = 44;
    // Attaches to every window of the application; starting twice changes nothing.
    static void start();
    static void stop();
    static bool isRunning();
    // The discs shown in a window now (window coordinates by touch), for tests.
    static std::map<int, platform::Point> spotsInWindow(const platform::View& window);
};

}  // namespace skyvela
