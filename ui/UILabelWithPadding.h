#pragma once
// A label that draws its text inside inner margins; the margins do not change its measured size.
#include "platform/ui/Label.h"

namespace skyvela {

class UILabelWithPadding : public platform::Label {
public:
    static std::shared_ptr<UILabelWithPadding> create(platform::Rect frame = {}) {
        return platform::makeShared<UILabelWithPadding>(frame);
    }

    double topInset() const { return topInset_; }
    void setTopInset(double v) { topInset_ = v; setNeedsDisplay(); }
    double rightInset() const { return rightInset_; }
    void setRightInset(double v) { rightInset_ = v; setNeedsDisplay(); }
    double bottomInset() const { return bottomInset_; }
    void setBottomInset(double v) { bottomInset_ = v; setNeedsDisplay(); }
    double leftInset() const { return leftInset_; }
    void setLeftInset(double v) { leftInset_ = v; setNeedsDisplay(); }

    // The rectangle the text is drawn in for a rectangle `r`.
    platform::Rect paddedRect(const platform::Rect& r) const;
    void drawTextInRect(platform::GraphicsContext& ctx, const platform::Rect& rect) override;

protected:
    explicit UILabelWithPadding(platform::Rect frame) : platform::Label(frame) {}

private:
    double topInset_ = 0, rightInset_ = 0, bottomInset_ = 0, leftInset_ = 0;
};

}  // namespace skyvela
