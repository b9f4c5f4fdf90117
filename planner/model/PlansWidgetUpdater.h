#pragma once
// Asks the home-screen plans widget to read the saved plans again.
namespace skyvela {

inline constexpr const char* kPlansWidgetTimelineKind = "PlansWidget";

class PlansWidgetUpdater {
public:
    static void updatePlansWidget();
};

}  // namespace skyvela
