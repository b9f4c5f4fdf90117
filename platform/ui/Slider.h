#pragma once
// A value between a minimum and a maximum chosen by dragging a thumb along a track (or
// tapping the track); sends value-changed while dragging when continuous, else on release.
#include "platform/graphics/Image.h"
#include "platform/ui/Control.h"

namespace platform {

class Slider : public Control {
public:
    static std::shared_ptr<Slider> create(Rect frame = {}) { return makeShared<Slider>(frame); }

    float value() const { return value_; }
    void setValue(float v, bool animated = false);
    float minimumValue() const { return min_; }
    void setMinimumValue(float v);
    float maximumValue() const { return max_; }
    void setMaximumValue(float v);
    bool isContinuous() const { return continuous_; }
    void setContinuous(bool c) { continuous_ = c; }
    std::optional<Color> minimumTrackTintColor() const { return minTint_; }
    void setMinimumTrackTintColor(std::optional<Color> c) { minTint_ = c; setNeedsDisplay(); }
    std::optional<Color> maximumTrackTintColor() const { return maxTint_; }
    void setMaximumTrackTintColor(std::optional<Color> c) { maxTint_ = c; setNeedsDisplay(); }
    std::optional<Color> thumbTintColor() const { return thumbTint_; }
    void setThumbTintColor(std::optional<Color> c) { thumbTint_ = c; setNeedsDisplay(); }
    // Pictures of the track either side of the thumb (drawn stretched, usually resizable images)
    // and of the thumb, normal and while held. Each is the slider's own, else the application's
    // appearance; without pictures the slider draws its plain track and round thumb.
    std::shared_ptr<Image> minimumTrackImage() const;
    void setMinimumTrackImage(std::shared_ptr<Image> image) { minImage_ = std::move(image); setNeedsDisplay(); }
    std::shared_ptr<Image> maximumTrackImage() const;
    void setMaximumTrackImage(std::shared_ptr<Image> image) { maxImage_ = std::move(image); setNeedsDisplay(); }
    std::shared_ptr<Image> thumbImage(bool highlighted = false) const;
    void setThumbImage(std::shared_ptr<Image> image, bool highlighted = false) {
        (highlighted ? thumbHighlightedImage_ : thumbImage_) = std::move(image);
        setNeedsDisplay();
    }
    // Where the thumb's centre is for a value (bounds coordinates).
    double xForValue(float v) const;

    bool beginTracking(const Touch& touch, const Event& event) override;
    bool continueTracking(const Touch& touch, const Event& event) override;
    void endTracking(const Touch* touch, const Event* event) override;
    void draw(GraphicsContext& ctx, const Rect& rect) override;
    Size sizeThatFits(Size size) const override { return {bounds().width(), 31}; }

    static constexpr double kThumb = 28;

protected:
    explicit Slider(Rect frame) : Control(frame) {}

private:
    float valueForX(double x) const;
    float value_ = 0, min_ = 0, max_ = 1;
    bool continuous_ = true, changed_ = false;
    std::optional<Color> minTint_, maxTint_, thumbTint_;
    std::shared_ptr<Image> minImage_, maxImage_, thumbImage_, thumbHighlightedImage_;
};

}  // namespace platform
