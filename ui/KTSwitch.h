#pragma once
// The application's on/off switch: a rounded track (outline colour when off, blue when on) with
// an inner face that shrinks away when the switch is on or pressed, and a round thumb. A tap
// flips it with a light haptic tap; a drag moves the thumb and the switch lands on the side the
// thumb's centre is on. Value-changed is sent whenever the state changes, from code too.
#include <memory>

#include "platform/ui/Control.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "ui/ImpactGenerator.h"

namespace skyvela {

class KTSwitch : public platform::Control {
public:
    // An empty frame becomes 50 × 30; a frame taller than 0.65 × its width gets 0.6 × width.
    static std::shared_ptr<KTSwitch> create(platform::Rect frame = {});

    bool isOn() const { return on_; }
    void setOn(bool on) { setOn(on, false); }
    void setOn(bool on, bool animated);

    void setEnabled(bool enabled) override;
    platform::Color tintColor() const { return tintColor_; }
    void setTintColor(const platform::Color& c);
    platform::Color onTintColor() const { return onTintColor_; }
    void setOnTintColor(const platform::Color& c);
    platform::Color offTintColor() const;
    void setOffTintColor(const platform::Color& c);
    platform::Color thumbTintColor() const;
    void setThumbTintColor(const platform::Color& c);
    bool pressed() const { return pressed_; }
    void setPressed(bool pressed);
    bool dragging() const { return dragging_; }

    // The drawn parts, for layout checks: the track, its inner face and the thumb.
    platform::View* backLayer() const { return backLayer_.get(); }
    platform::View* fillLayer() const { return fillLayer_.get(); }
    platform::View* thumbLayer() const { return thumbLayer_.get(); }
    // Whether the track shows its on colour, and whether the inner face is shown.
    bool backLayerIsOn() const { return backIsOn_; }
    bool fillLayerIsVisible() const { return fillIsVisible_; }
    const ImpactGenerator& generator() const { return generator_; }

    void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesMoved(const platform::TouchSet& touches, const platform::Event& event) override {}
    void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesCancelled(const platform::TouchSet& touches, const platform::Event& event) override;
    void layoutSubviews() override;

protected:
    explicit KTSwitch(platform::Rect frame);
    void setUp() override;

private:
    void tapped(platform::TapGestureRecognizer& recognizer);
    void toggleDragged(platform::PanGestureRecognizer& recognizer);
    void setBackgroundOn(bool on, bool animated);
    void showFillLayer(bool show, bool animated);
    void placeThumb(bool on);
    platform::Rect thumbFrame(bool on) const;

    bool on_ = false;
    bool pressed_ = false;
    bool dragging_ = false;
    bool backIsOn_ = false;
    bool fillIsVisible_ = true;
    platform::Color tintColor_;
    platform::Color onTintColor_;
    std::shared_ptr<platform::View> backLayer_, fillLayer_, thumbLayer_;
    std::shared_ptr<platform::TapGestureRecognizer> tap_;
    std::shared_ptr<platform::PanGestureRecognizer> pan_;
    ImpactGenerator generator_;
};

}  // namespace skyvela
