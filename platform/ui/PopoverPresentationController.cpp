#include "platform/ui/PopoverPresentationController.h"

#include <algorithm>

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/View.h"

namespace platform {

Rect PopoverPresentationController::anchorInWindow() const {
    if (auto item = barButtonItem_.lock()) {
        if (auto v = item->barView.lock()) return v->convertRect(v->bounds(), nullptr);
    }
    if (auto v = sourceView_.lock()) return v->convertRect(sourceRect_, nullptr);
    return {};
}

Rect PopoverPresentationController::layout(const Rect& wb, Size content) {
    Rect a = anchorInWindow();
    double w = std::min(content.width, wb.width() - 2 * kMargin);
    double h = std::min(content.height, wb.height() - 2 * kMargin);
    double below = wb.maxY() - a.maxY() - kMargin - kArrowHeight;
    double above = a.minY() - wb.minY() - kMargin - kArrowHeight;
    double right = wb.maxX() - a.maxX() - kMargin - kArrowHeight;
    double left = a.minX() - wb.minX() - kMargin - kArrowHeight;
    auto clampX = [&](double x) { return std::clamp(x, wb.minX() + kMargin, wb.maxX() - kMargin - w); };
    auto clampY = [&](double y) { return std::clamp(y, wb.minY() + kMargin, wb.maxY() - kMargin - h); };
    struct Option { PopoverArrowDirection dir; double room; };
    std::vector<Option> options = {{PopoverArrowDirection::Up, below - h}, {PopoverArrowDirection::Down, above - h},
                                   {PopoverArrowDirection::Left, right - w}, {PopoverArrowDirection::Right, left - w}};
    PopoverArrowDirection chosen = PopoverArrowDirection::Unknown;
    for (auto& o : options)
        if (hasDirection(permitted_, o.dir) && o.room >= 0) { chosen = o.dir; break; }
    if (chosen == PopoverArrowDirection::Unknown) {
        double best = -1e18;
        for (auto& o : options)
            if (hasDirection(permitted_, o.dir) && o.room > best) { best = o.room; chosen = o.dir; }
        if (chosen == PopoverArrowDirection::Unknown) chosen = PopoverArrowDirection::Up;
    }
    arrow_ = chosen;
    Rect r;
    switch (chosen) {
        case PopoverArrowDirection::Up:
            h = std::min(h, std::max(44.0, below));
            r = {clampX(a.midX() - w / 2), a.maxY(), w, h + kArrowHeight};
            tip_ = {a.midX(), a.maxY()};
            break;
        case PopoverArrowDirection::Down:
            h = std::min(h, std::max(44.0, above));
            r = {clampX(a.midX() - w / 2), a.minY() - h - kArrowHeight, w, h + kArrowHeight};
            tip_ = {a.midX(), a.minY()};
            break;
        case PopoverArrowDirection::Left:
            w = std::min(w, std::max(44.0, right));
            r = {a.maxX(), clampY(a.midY() - h / 2), w + kArrowHeight, h};
            tip_ = {a.maxX(), a.midY()};
            break;
        default:
            w = std::min(w, std::max(44.0, left));
            r = {a.minX() - w - kArrowHeight, clampY(a.midY() - h / 2), w + kArrowHeight, h};
            tip_ = {a.minX(), a.midY()};
            break;
    }
    return r;
}

}  // namespace platform
