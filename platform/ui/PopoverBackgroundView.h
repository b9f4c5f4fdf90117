#pragma once
// The base of application-drawn popover backgrounds (see PopoverPresentationController::
// setBackgroundViewFactory). The presentation sizes it to the popover's frame and tells it the
// arrow's side (PopoverArrowDirection's values) and its offset from the middle of that side.
#include "platform/ui/PopoverPresentationController.h"
#include "platform/ui/View.h"

namespace platform {

class PopoverBackgroundView : public View {
public:
    virtual double arrowHeightOfBackground() const = 0;
    virtual EdgeInsets contentInsetsOfBackground() const = 0;
    virtual void setArrowOffset(double offset) = 0;
    virtual void setArrowDirection(unsigned direction) = 0;

protected:
    explicit PopoverBackgroundView(Rect frame) : View(frame) {}
};

}  // namespace platform
