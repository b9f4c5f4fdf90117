#pragma once
// Sharing a calculation from a screen's bar: the share sheet of its texts and a screenshot, and the
// sheet as the screen keeps it while it is shown.
#include <memory>

#include "platform/ui/ActivityViewController.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "ui/SVTabBar.h"

namespace skyvela {

// The share sheet of a calculation (its texts and a screenshot); on a big screen a popover from the
// bar's active item over `host`.
std::shared_ptr<platform::ActivityViewController> calculationShareSheet(const std::shared_ptr<platform::View>& host,
                                                                       SVTabBar* bar,
                                                                       const std::shared_ptr<SVTabBarItem>& item);

// The share sheet of a calculation as a screen with a bar keeps it while it is shown: a popover
// from the bar's active item follows that item when the screen turns, and the item is let go when
// the sheet closes.
class CalculationShare {
public:
    // Presents the sheet over `host` from the active item of `bar`.
    void present(platform::ViewController& host, SVTabBar* bar);
    // Inside a size transition: the popover moves with its item.
    void followItem(SVTabBar* bar, platform::View& host) const;
    const std::shared_ptr<platform::ActivityViewController>& sheet() const { return shown_->sheet; }
    // The item a popover hangs from (none for a sheet that is no popover).
    const std::shared_ptr<SVTabBarItem>& item() const { return shown_->item; }

private:
    struct Shown {
        std::shared_ptr<platform::ActivityViewController> sheet;
        std::shared_ptr<SVTabBarItem> item;
    };
    std::shared_ptr<Shown> shown_ = std::make_shared<Shown>();
};

}  // namespace skyvela
