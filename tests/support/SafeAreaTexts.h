#pragma once
// The texts a screen shows outside the window's safe area (under the notch or the rounded
// corners in landscape): every visible label whose text, where its alignment puts it in the
// label and clipped by the label's clipping ancestors, reaches past the safe area's left or
// right edge.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/graphics/TextLayout.h"
#include "platform/ui/Label.h"
#include "platform/ui/TestWindow.h"
#include "platform/ui/Window.h"

namespace skyvela::test_support {

inline std::vector<std::string> textsOutsideSafeArea(platform::TestWindow& w) {
    const platform::Rect bounds = w.window().bounds();
    const platform::Rect safe = bounds.inset(w.window().windowSafeAreaInsets());
    std::vector<std::string> out;
    for (platform::View* v : w.findViews([](platform::View& x) { return dynamic_cast<platform::Label*>(&x) != nullptr; })) {
        auto* label = static_cast<platform::Label*>(v);
        if (label->text().empty() || !w.isVisible(*label)) continue;
        const platform::Rect lb = label->bounds();
        const double text = std::min(lb.size.width, platform::measureText(label->text(), label->font(),
                                                                          label->numberOfLines() == 1 ? 0 : lb.size.width).width);
        double x = 0;
        if (label->textAlignment() == platform::TextAlignment::Center) x = (lb.size.width - text) / 2;
        else if (label->textAlignment() == platform::TextAlignment::Right) x = lb.size.width - text;
        platform::Rect r = label->convertRect({lb.origin.x + x, lb.origin.y, text, lb.size.height}, nullptr).intersection(bounds);
        for (const platform::View* a = label->superview(); a && !r.isNull(); a = a->superview()) {
            if (a->clipsToBounds()) r = r.intersection(a->convertRect(a->bounds(), nullptr));
        }
        if (r.isNull() || r.size.width < 1 || r.size.height < 1) continue;
        if (r.minX() < safe.minX() - 0.5 || r.maxX() > safe.maxX() + 0.5)
            out.push_back("\"" + label->text() + "\" at x " + std::to_string(r.minX()) + "–" + std::to_string(r.maxX()));
    }
    return out;
}

}  // namespace skyvela::test_support
