#pragma once
// First-responder searches and a walk over a view tree.
#include <functional>

#include "platform/ui/View.h"

namespace skyvela {

struct ViewSkyvela {
    // Resigns the first responder found in the tree (the view itself first, then its subviews
    // depth first); false when none was.
    static bool findAndResignFirstResponder(platform::View& view);
    // Looks at the direct subviews only: the first text field becomes first responder, the first
    // box with units focuses its value field; false when there is neither.
    static bool findAndBecomeFirstResponder(platform::View& view);
    // Calls `block` for every view below `view`, depth first, parents before children.
    static void iterateViewHierarchyWithBlock(platform::View& view, const std::function<void(platform::View&)>& block);
};

}  // namespace skyvela
