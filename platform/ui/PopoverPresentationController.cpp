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

Rect PopoverPresentationController::layout(const Rect& wb, Size content, double ah, EdgeInsets chrome) {
    Rect a = anchorInWindow();
    // An anchor outside the area (a bar item under the status bar) points from the area's edge.
    a = {std::clamp(a.minX(), wb.minX(), wb.maxX()), std::clamp(a.minY(), wb.minY(), wb.maxY()),
         std::max(0.0, std::min(a.maxX(), wb.maxX()) - std::max(a.minX(), wb.minX())),
         std::max(0.0, std::min(a.maxY(), wb.maxY()) - std::max(a.minY(), wb.minY()))};
    const double wantW = content.width + chrome.left + chrome.right;
    const double wantH = content.height + chrome.top + chrome.bottom;
    double w = std::min(wantW, wb.width() - 2 * kMargin);
    double h = std::min(wantH, wb.height() - 2 * kMargin);
    double below = wb.maxY() - a.maxY() - kMargin - ah;
    double above = a.minY() - wb.minY() - kMargin - ah;
    double right = wb.maxX() - a.maxX() - kMargin - ah;
    double left = a.minX() - wb.minX() - kMargin - ah;
    auto clampX = [&](double x) { return std::clamp(x, wb.minX() + kMargin, std::max(wb.minX() + kMargin, wb.maxX() - kMargin - w)); };
    auto clampY = [&](double y) { return std::clamp(y, wb.minY() + kMargin, std::max(wb.minY() + kMargin, wb.maxY() - kMargin - h)); };
    // How much of the popover each side shows: the part of its height (above or below the
    // anchor) or of its width (beside it) that there is room for.
    struct Option { PopoverArrowDirection dir; double shown; };
    auto part = [](double room, double wanted) { return wanted > 0 ? std::clamp(room / wanted, 0.0, 1.0) : 1.0; };
    std::vector<Option> options = {{PopoverArrowDirection::Up, part(below, h)}, {PopoverArrowDirection::Down, part(above, h)},
                                   {PopoverArrowDirection::Left, part(right, w)}, {PopoverArrowDirection::Right, part(left, w)}};
    PopoverArrowDirection chosen = PopoverArrowDirection::Unknown;
    for (auto& o : options)
        if (hasDirection(permitted_, o.dir) && o.shown >= 1) { chosen = o.dir; break; }
    // Where no permitted side has room for it, a side that has is better than a popover cut down.
    if (chosen == PopoverArrowDirection::Unknown)
        for (auto& o : options)
            if (o.shown >= 1) { chosen = o.dir; break; }
    if (chosen == PopoverArrowDirection::Unknown) {
        double best = -1;
        for (auto& o : options)
            if (hasDirection(permitted_, o.dir) && o.shown > best + 1e-9) { best = o.shown; chosen = o.dir; }
        if (chosen == PopoverArrowDirection::Unknown) chosen = PopoverArrowDirection::Up;
    }
    arrow_ = chosen;
    Rect r;
    switch (chosen) {
        case PopoverArrowDirection::Up:
            h = std::min(h, std::max(44.0, below));
            r = {clampX(a.midX() - w / 2), a.maxY(), w, h + ah};
            tip_ = {a.midX(), a.maxY()};
            break;
        case PopoverArrowDirection::Down:
            h = std::min(h, std::max(44.0, above));
            r = {clampX(a.midX() - w / 2), a.minY() - h - ah, w, h + ah};
            tip_ = {a.midX(), a.minY()};
            break;
        case PopoverArrowDirection::Left:
            w = std::min(w, std::max(44.0, right));
            r = {a.maxX(), clampY(a.midY() - h / 2), w + ah, h};
            tip_ = {a.maxX(), a.midY()};
            break;
        default:
            w = std::min(w, std::max(44.0, left));
            r = {a.minX() - w - ah, clampY(a.midY() - h / 2), w + ah, h};
            tip_ = {a.minX(), a.midY()};
            break;
    }
    return r;
}

}  // namespace platform
