#pragma once
// An on/off switch: a tap flips it (animated) and sends value-changed; setOn from code sends
// nothing. Subclasses draw their own look and keep the behaviour.
#include "platform/ui/Control.h"

namespace platform {

class Switch : public Control {
public:
    static std::shared_ptr<Switch> create(Rect frame = {}) { return makeShared<Switch>(frame); }

    bool isOn() const { return on_; }
    void setOn(bool on) { setOn(on, false); }
    virtual void setOn(bool on, bool animated);
    std::optional<Color> onTintColor() const { return onTint_; }
    void setOnTintColor(std::optional<Color> c) { onTint_ = c; setNeedsDisplay(); }
    std::optional<Color> thumbTintColor() const { return thumbTint_; }
    void setThumbTintColor(std::optional<Color> c) { thumbTint_ = c; setNeedsDisplay(); }
    // 0 (off) … 1 (on): where the thumb is drawn now.
    double thumbPosition() const { return thumb_; }

    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void draw(GraphicsContext& ctx, const Rect& rect) override;
    Size sizeThatFits(Size) const override { return {51, 31}; }

protected:
    explicit Switch(Rect frame);

private:
    bool on_ = false;
    double thumb_ = 0;
    std::optional<Color> onTint_, thumbTint_;
};

}  // namespace platform
