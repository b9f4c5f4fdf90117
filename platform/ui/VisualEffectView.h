#pragma once
// A frosted panel: what lies behind shows through a translucent tint of the style, under a
// content view for the panel's own subviews.
#include "platform/ui/View.h"

namespace platform {

enum class BlurEffectStyle { ExtraLight, Light, Dark, Regular, Prominent };

class VisualEffectView : public View {
public:
    static std::shared_ptr<VisualEffectView> create(BlurEffectStyle style, Rect frame = {}) {
        return makeShared<VisualEffectView>(style, frame);
    }
    BlurEffectStyle style() const { return style_; }
    View* contentView() const { return content_.get(); }
    void draw(GraphicsContext& ctx, const Rect& rect) override;
    void layoutSubviews() override { content_->setFrame(bounds()); }

protected:
    VisualEffectView(BlurEffectStyle style, Rect frame) : View(frame), style_(style) {}
    void setUp() override;

private:
    BlurEffectStyle style_;
    std::shared_ptr<View> content_;
};

}  // namespace platform
