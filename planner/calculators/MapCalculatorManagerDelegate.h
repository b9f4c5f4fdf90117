#pragma once
// How a map tool reaches the screen that hosts it (the planner screen): presenting its inputs and
// results, showing a message, hiding the red pin with the planner's lines, redrawing the map and
// placing the compass around the tool's bar. Every operation is required.
#include <memory>
#include <string>

namespace platform {
class View;
class ViewController;
}  // namespace platform

namespace skyvela {

class MapCalculatorManagerDelegate {
public:
    virtual ~MapCalculatorManagerDelegate() = default;
    // Presents the controller (a popover anchored at `sender` on a big screen).
    virtual void showCalculatorViewController(const std::shared_ptr<platform::ViewController>& viewController,
                                              const std::shared_ptr<platform::View>& sender) = 0;
    virtual void dismissCalculatorViewController(const std::shared_ptr<platform::ViewController>& viewController) = 0;
    virtual void showCalculatorMessageWithTitle(const std::string& title, const std::string& message) = 0;
    virtual void changePinAndLinesVisibilityWithShowLinesAndPin(bool showLinesAndPin) = 0;
    virtual void mapCalculatorRefreshMap() = 0;
    virtual void updateCompassConstraints() = 0;
};

}  // namespace skyvela
