#include "ui/PassthroughView.h"

namespace skyvela {

bool PassthroughView::pointInside(platform::Point p, const platform::Event* event) const {
    for (const auto& sub : subviews()) {
        if (sub->isHidden()) continue;
        if (sub->pointInside(sub->convertPointFrom(p, this), event)) return true;
    }
    return false;
}

}  // namespace skyvela
