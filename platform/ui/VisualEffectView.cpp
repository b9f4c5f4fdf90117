#include "platform/ui/VisualEffectView.h"

#include "platform/graphics/GraphicsContext.h"

namespace platform {

void VisualEffectView::setUp() {
    View::setUp();
    content_ = View::create(bounds());
    addSubview(content_);
}

void VisualEffectView::draw(GraphicsContext& ctx, const Rect&) {
    Color tint;
    switch (style_) {
        case BlurEffectStyle::ExtraLight: tint = Color::white(0.97, 0.85); break;
        case BlurEffectStyle::Light: tint = Color::white(0.97, 0.75); break;
        case BlurEffectStyle::Dark: tint = Color::white(0.11, 0.75); break;
        case BlurEffectStyle::Regular:
        case BlurEffectStyle::Prominent:
            tint = Color::dynamic(Color::white(0.97, 0.8), Color::white(0.11, 0.8));
            break;
    }
    ctx.setFillColor(tint);
    ctx.fillRect(bounds());
}

}  // namespace platform
