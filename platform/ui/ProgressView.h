#pragma once
// A thin bar that fills from left to right as work progresses (0 … 1).
#include "platform/ui/Appearance.h"
#include "platform/ui/View.h"

namespace platform {

class ProgressView : public View {
public:
    static std::shared_ptr<ProgressView> create(Rect frame = {}) { return makeShared<ProgressView>(frame); }
    float progress() const { return progress_; }
    void setProgress(float p, bool animated = false);
    std::optional<Color> progressTintColor() const { return progressTint_; }
    void setProgressTintColor(std::optional<Color> c) { progressTint_ = c; setNeedsDisplay(); }
    std::optional<Color> trackTintColor() const {
        return trackTint_ ? trackTint_ : Appearance::progressView().trackTintColor;
    }
    // Bar: square ends, as in toolbars; default: rounded.
    ProgressViewStyle progressViewStyle() const {
        return style_.value_or(Appearance::progressView().style.value_or(ProgressViewStyle::Default));
    }
    void setProgressViewStyle(std::optional<ProgressViewStyle> s) { style_ = s; setNeedsDisplay(); }
    void setTrackTintColor(std::optional<Color> c) { trackTint_ = c; setNeedsDisplay(); }
    void draw(GraphicsContext& ctx, const Rect& rect) override;

protected:
    explicit ProgressView(Rect frame) : View(frame.isEmpty() ? Rect{frame.x(), frame.y(), frame.width(), 4} : frame) {}

private:
    float progress_ = 0;
    double shown_ = 0;
    std::optional<Color> progressTint_, trackTint_;
    std::optional<ProgressViewStyle> style_;
};

}  // namespace platform
