#include "ui/EnergyBarView.h"

#include <cmath>

#include "core/geo/ColorConstants.h"
#include "platform/graphics/GraphicsContext.h"
#include "ui/UIColor.h"

namespace skyvela {

std::shared_ptr<EnergyBarView> EnergyBarView::create(platform::Rect frame) {
    return platform::makeShared<EnergyBarView>(frame);
}

void EnergyBarView::setUp() {
    platform::View::setUp();
    setBackgroundColor(platform::Color::clearColor());
}

void EnergyBarView::setPowerLevel(float level) {
    powerLevel_ = level;
    setNeedsDisplay();
}

int EnergyBarView::litSegments(float powerLevel) { return static_cast<int>(std::lround(10.0f * powerLevel)); }

platform::Rect EnergyBarView::segmentRect(int index, platform::Size size) {
    const double h = size.height;
    const double bar = 2 * h / 38;
    const double gap = (h - 2 - 10 * bar) / 9;
    return {0, h - bar - 1 - index * (bar + gap), size.width, bar};
}

void EnergyBarView::draw(platform::GraphicsContext& ctx, const platform::Rect&) {
    const platform::Size size = frame().size;
    const int lit = litSegments(powerLevel_);
    const platform::Color on = uiColor(ColorConstants::skyvelaBlue());
    const platform::Color off = platform::Color::rgb(31, 31, 31);
    for (int i = 0; i < 10; ++i) {
        ctx.setFillColor(i < lit ? on : off);
        ctx.fill(platform::Path::roundedRect(segmentRect(i, size), 1));
    }
}

}  // namespace skyvela
