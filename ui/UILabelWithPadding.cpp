#include "ui/UILabelWithPadding.h"

namespace skyvela {

platform::Rect UILabelWithPadding::paddedRect(const platform::Rect& r) const {
    return {r.origin.x + leftInset_, r.origin.y + topInset_, r.size.width - (leftInset_ + rightInset_),
            r.size.height - (topInset_ + bottomInset_)};
}

void UILabelWithPadding::drawTextInRect(platform::GraphicsContext& ctx, const platform::Rect& rect) {
    platform::Label::drawTextInRect(ctx, paddedRect(rect));
}

}  // namespace skyvela
