#pragma once
// The progress overlay: a dark rounded box of at least 120 × 120 points in the middle of a view,
// with a spinner, a progress ring or a custom view (the check mark) above a label. Once shown it
// stays at least the minimum show time, so a quick job does not flash it; it can hide at once or
// after a delay, and removes itself from its view when hidden.
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace skyvela {

class ProgressHUD : public platform::View {
public:
    enum class Mode { Indeterminate, Determinate, CustomView, Text };
    static constexpr double kMinSize = 120;
    static constexpr double kDefaultMinShowTime = 1.0;

    // An overlay covering `view` (not yet shown).
    static std::shared_ptr<ProgressHUD> create(const std::shared_ptr<platform::View>& view);

    Mode mode() const { return mode_; }
    void setMode(Mode m);
    const std::string& labelText() const { return label_->text(); }
    void setLabelText(const std::string& text);
    double progress() const { return progress_; }
    void setProgress(double p);
    void setCustomView(std::shared_ptr<platform::View> view);
    const std::shared_ptr<platform::View>& customView() const { return customView_; }
    platform::Size minSize() const { return minSize_; }
    void setMinSize(platform::Size s) { minSize_ = s; setNeedsLayout(); }
    double minShowTime() const { return minShowTime_; }
    void setMinShowTime(double t) { minShowTime_ = t; }

    void show(bool animated);
    // Hides now, or when the minimum show time has passed since it was shown.
    void hide(bool animated);
    void hide(bool animated, double afterDelay);
    bool isShowing() const { return showing_; }
    // The box in the middle (this view's coordinates).
    platform::Rect boxRect() const;

    void layoutSubviews() override;
    void draw(platform::GraphicsContext& ctx, const platform::Rect& rect) override;
    ~ProgressHUD() override;

protected:
    explicit ProgressHUD(platform::Rect frame) : platform::View(frame) {}
    void setUp() override;

private:
    void finishHide(bool animated);
    Mode mode_ = Mode::Indeterminate;
    double progress_ = 0;
    std::shared_ptr<platform::ActivityIndicatorView> spinner_;
    std::shared_ptr<platform::Label> label_;
    std::shared_ptr<platform::View> customView_;
    platform::Size minSize_{kMinSize, kMinSize};
    double minShowTime_ = kDefaultMinShowTime;
    double shownAt_ = 0;
    bool showing_ = false;
};

}  // namespace skyvela
