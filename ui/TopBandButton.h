#pragma once
// Lays a button of a screen's top band (a calculator's camera or field to calculate, a top
// configuration button) between the sides of its superview's safe area, so that what it takes
// taps on stays clear of the notch of a phone turned sideways. A backdrop of the button's colour
// fills the part of the band the button leaves to the window's edges, so the band looks as wide
// as it always was.
#include <algorithm>
#include <memory>

#include "platform/ui/View.h"

namespace skyvela {

inline void placeTopBandButton(platform::View& button, std::shared_ptr<platform::View>& backdrop, platform::Rect band) {
    platform::View* parent = button.superview();
    if (!parent) {
        button.setFrame(band);
        return;
    }
    const platform::EdgeInsets safe = parent->safeAreaInsets();
    const double left = std::max(band.minX(), safe.left);
    const double right = std::min(band.maxX(), parent->bounds().width() - safe.right);
    button.setFrame({left, band.minY(), std::max(0.0, right - left), band.height()});
    const bool inset = left > band.minX() || right < band.maxX();
    if (inset && !backdrop) {
        backdrop = platform::View::create();
        backdrop->setUserInteractionEnabled(false);
        parent->insertSubviewBelow(backdrop, &button);
    }
    if (!backdrop) return;
    backdrop->setHidden(!inset);
    backdrop->setBackgroundColor(button.backgroundColor());
    // The button draws its bottom line itself: the backdrop stops above it.
    backdrop->setFrame({band.minX(), band.minY(), band.width(), std::max(0.0, band.height() - 1)});
}

}  // namespace skyvela
