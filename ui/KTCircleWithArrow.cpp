#include "ui/KTCircleWithArrow.h"

#include "platform/graphics/GraphicsContext.h"

namespace skyvela {

std::shared_ptr<KTCircleWithArrow> KTCircleWithArrow::create(platform::Rect frame) {
    return platform::makeShared<KTCircleWithArrow>(frame);
}

void KTCircleWithArrow::setUp() {
    platform::View::setUp();
    setOpaque(false);
    setUserInteractionEnabled(false);
}

std::array<platform::Point, 3> KTCircleWithArrow::arrowCorners(const platform::Rect& b) {
    const double w = b.size.width;
    const double x = static_cast<float>(w / 1.8);
    const double y = static_cast<float>(b.midY());
    const double d = static_cast<float>(w * 7 / 15) / 2;
    const double h = static_cast<float>(w * 8 / 15) / 2;
    return {platform::Point{x - d, y - h}, platform::Point{x + d, y}, platform::Point{x - d, y + h}};
}

void KTCircleWithArrow::draw(platform::GraphicsContext& ctx, const platform::Rect&) {
    const platform::Rect b = bounds();
    ctx.setFillColor(platform::Color::rgb(250, 79, 16));
    ctx.fillEllipse(b);
    const auto corners = arrowCorners(b);
    ctx.setFillColor(platform::Color::rgb(63, 197, 225));
    ctx.beginPath();
    ctx.moveTo(corners[0]);
    ctx.addLineTo(corners[1]);
    ctx.addLineTo(corners[2]);
    ctx.closePath();
    ctx.fillPath();
}

}  // namespace skyvela
