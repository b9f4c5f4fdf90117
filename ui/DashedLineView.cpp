#include "ui/DashedLineView.h"

#include "platform/graphics/GraphicsContext.h"

namespace skyvela {

void DashedLineView::draw(platform::GraphicsContext& ctx, const platform::Rect&) {
    ctx.setStrokeColor(platform::Color::grayColor());
    ctx.setLineWidth(1);
    ctx.setLineDash(0, {4, 6});
    ctx.strokeLine({0, 0}, {frame().size.width, 0});
}

}  // namespace skyvela
