#include "planner/calculators/MapCalculatorView.h"

#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace skyvela {

std::shared_ptr<MapCalculatorView> MapCalculatorView::create(platform::Rect frame) {
    return platform::makeShared<MapCalculatorView>(frame);
}

void MapCalculatorView::setUp() {
    View::setUp();
    setUpView();
}

void MapCalculatorView::setUpView() {
    setBackgroundColor(platform::Color::clearColor());
    setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth | platform::AutoresizingMask::FlexibleHeight);
}

void MapCalculatorView::setIsMapExpanded(bool expanded) {
    isMapExpanded_ = expanded;
    updateTopSafeArea();
}

void MapCalculatorView::updateTopSafeArea() {
    if (!isMapExpanded_) {
        topSafeArea_ = 0;
        return;
    }
    const auto* window = platform::Application::shared().keyWindow();
    topSafeArea_ = window ? window->safeAreaInsets().top : 0;
    if (topSafeArea_ == 0) topSafeArea_ = 10;
}

bool MapCalculatorView::pointInside(platform::Point p, const platform::Event* event) const {
    for (const auto& sub : subviews()) {
        if (sub->isHidden()) continue;
        if (sub->pointInside(convertPoint(p, sub.get()), event)) return true;
    }
    return false;
}

}  // namespace skyvela
