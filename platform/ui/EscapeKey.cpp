#include "platform/ui/EscapeKey.h"

#include <memory>
#include <optional>

#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace platform {
namespace {

// The one touch Escape makes; no finger or mouse uses it.
constexpr int kEscapeTouchId = 0x7E5C;

int escapeRank(BackControlRole role) {
    switch (role) {
        case BackControlRole::Back: return 3;
        case BackControlRole::Cancel: return 2;
        case BackControlRole::Done: return 1;
        case BackControlRole::None: break;
    }
    return 0;
}

bool shownWithItsAncestors(const View& v) {
    for (const View* p = &v; p; p = p->superview())
        if (p->isHidden() || p->alpha() < 0.01) return false;
    return true;
}

// The middle of the part of the view that shows (inside the window and every clipping view
// around it), when a tap there reaches the view: the view itself, a view inside it, or a view
// around it that takes its touches (nothing over it catches the tap).
std::optional<Point> escapeTapPoint(Window& window, View& v) {
    Rect r = v.convertRect(v.bounds(), nullptr);
    for (const View* p = v.superview(); p; p = p->superview())
        if (p->clipsToBounds()) r = r.intersection(p->convertRect(p->bounds(), nullptr));
    r = r.intersection(window.bounds());
    if (r.isEmpty()) return std::nullopt;
    const Point at{r.midX(), r.midY()};
    Event probe;
    auto hit = window.hitTest(window.convertPointFrom(at, nullptr), &probe);
    if (!hit) return std::nullopt;
    if (hit.get() != &v && !hit->isDescendantOf(&v) && !v.isDescendantOf(hit.get())) return std::nullopt;
    return at;
}

void searchEscapeControls(Window& window, View& v, View*& best, int& bestRank, Point& bestAt) {
    if (v.isHidden() || v.alpha() < 0.01) return;
    const int r = escapeRank(v.backControlRole());
    if (r > bestRank && shownWithItsAncestors(v)) {
        if (auto at = escapeTapPoint(window, v)) {
            best = &v;
            bestRank = r;
            bestAt = *at;
        }
    }
    // Front-most first: a later subview lies over an earlier one.
    const auto& subs = v.subviews();
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) searchEscapeControls(window, **it, best, bestRank, bestAt);
}

std::shared_ptr<ViewController> escapeTopScreen(Window& window) {
    const auto& stack = window.presentedStack();
    return stack.empty() ? window.rootViewController() : stack.back();
}

// A window above this one that takes touches (a sheet over its dimming) is in front of every
// screen: Escape belongs to it.
Window* frontWindow(const Window& window) {
    const auto above = window.windowsAboveTakingTouches();
    return above.empty() ? nullptr : above.front();
}

}  // namespace

View* escapeControl(Window& window, Point* at) {
    Window* searched = frontWindow(window);
    std::shared_ptr<View> root = searched ? searched->sharedAs<View>() : nullptr;
    if (!searched) {
        auto top = escapeTopScreen(window);
        if (!top || !top->isViewLoaded()) return nullptr;
        searched = &window;
        root = top->view();
    }
    View* best = nullptr;
    int bestRank = 0;
    Point bestAt;
    searchEscapeControls(*searched, *root, best, bestRank, bestAt);
    if (best && at) *at = bestAt;
    return best;
}

bool performEscape(Window& window) {
    auto keep = window.sharedAs<Window>();
    Point at;
    View* control = escapeControl(window, &at);
    // A popover without a back or cancel control goes as a tap outside it takes it (its Done
    // would keep what it shows).
    auto top = escapeTopScreen(window);
    // (A window in front takes the tap on its way in: Window::sendTouches hands it there.)
    const bool popover = !frontWindow(window) && top && top->presentingViewController() &&
                         top->effectivePresentationStyle() == ModalPresentationStyle::Popover;
    if (popover && (!control || control->backControlRole() == BackControlRole::Done))
        return top->dismissPopoverByTapOutside();
    if (!control) return false;
    window.sendTouch(kEscapeTouchId, TouchPhase::Began, at);
    window.sendTouch(kEscapeTouchId, TouchPhase::Ended, at);
    return true;
}

}  // namespace platform
