#pragma once
// Keeps a view (a table whose rows hold fields, a row of headings) between the sides of its
// superview's safe area, so that what its rows show stays clear of the notch of a phone turned
// sideways; its height and top stay as they are.
#include <algorithm>

#include "platform/ui/View.h"

namespace skyvela {

inline void keepClearOfTheNotch(platform::View& view) {
    platform::View* parent = view.superview();
    if (!parent) return;
    const platform::EdgeInsets safe = parent->safeAreaInsets();
    platform::Rect f = view.frame();
    f.origin.x = safe.left;
    f.size.width = std::max(0.0, parent->bounds().width() - safe.left - safe.right);
    if (f != view.frame()) view.setFrame(f);
}

}  // namespace skyvela
