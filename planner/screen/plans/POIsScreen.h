#pragma once
// What the planner's load and save menus set on the points-of-interest screen. They open it by its
// class name through the screen registry (the points screens sit above the planner's), then tell
// it its mode, who hears the chosen place, and the popover it is shown in.
#include <memory>

#include "platform/sensors/LocationCoordinate2D.h"
#include "platform/ui/PopoverPresentationController.h"
#include "platform/ui/ViewController.h"

namespace skyvela {

class POIsViewControllerDelegate {
public:
    virtual ~POIsViewControllerDelegate() = default;
    // The user chose a point or a search result.
    virtual void poisViewControllerDidSelectLocation(platform::ViewController& screen, platform::LocationCoordinate2D location) = 0;
};

class POIsScreen {
public:
    static constexpr const char* kClassName = "POIsViewController";
    // 0 browse (the main menu), 1 pick a place for the planner, 2 save the planner's place as a point.
    enum ViewControllerType : int { Browse = 0, PickLocation = 1, SavePosition = 2 };
    virtual ~POIsScreen() = default;
    // Before the screen's view loads.
    virtual void setViewControllerType(int type) = 0;
    virtual void setPoisDelegate(std::weak_ptr<POIsViewControllerDelegate> delegate) = 0;
    virtual void setSavePopoverController(platform::PopoverPresentationController* popover) = 0;
};

}  // namespace skyvela
