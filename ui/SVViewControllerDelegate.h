#pragma once
// The report channel of detail screens and pickers to the screen that opened them.
#include "platform/foundation/Date.h"
#include "platform/ui/ViewController.h"

namespace skyvela {

class SVViewControllerDelegate {
public:
    virtual ~SVViewControllerDelegate() = default;
    // The screen closed; done is true when it closed with Done.
    virtual void viewControllerDidCloseWithDone(platform::ViewController& viewController, bool done) {}
    // The screen chose a date.
    virtual void viewControllerDidSelectDate(platform::ViewController& viewController, platform::Date date) {}
};

}  // namespace skyvela
