#include "ui/TopBar.h"

#include "core/geo/ColorConstants.h"
#include "platform/graphics/GraphicsContext.h"
#include "ui/UIColor.h"

namespace skyvela {

void TopBar::draw(platform::GraphicsContext& ctx, const platform::Rect& rect) {
    const platform::Size size = frame().size;
    ctx.setFillColor(uiColor(ColorConstants::panelColor()));
    ctx.fillRect(rect);
    ctx.setFillColor(uiColor(ColorConstants::menuButtonColor()));
    ctx.fillRect({0, size.height - 1, size.width, 1});
}

}  // namespace skyvela
