#pragma once
// The overlay the sync screen shows while one of its actions runs: a dark rounded box of at least
// 120 × 120 points in the middle of a view, with a spinner or a progress bar above a label. Once
// shown it stays at least a second, so a quick job does not flash it.
#include <memory>
#include <string>

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/View.h"

namespace skyvela {

class SyncProgressOverlay : public platform::View {
public:
    enum class Mode { Indeterminate, Determinate };
    static constexpr double kMinSize = 120;
    static constexpr double kMinShowTime = 1.0;

    static std::shared_ptr<SyncProgressOverlay> create(const std::shared_ptr<platform::View>& over);
    ~SyncProgressOverlay() override;

    Mode mode() const { return mode_; }
    void setMode(Mode m);
    std::string labelText() const { return label_->text(); }
    void setLabelText(const std::string& text);
    float progress() const { return progress_->progress(); }
    void setProgress(float p) { progress_->setProgress(p); }
    void show();
    // Hides once the minimum show time has passed, then leaves its view.
    void hide();
    bool isShowing() const { return showing_; }
    platform::Rect boxRect() const;

    void layoutSubviews() override;
    void draw(platform::GraphicsContext& ctx, const platform::Rect& rect) override;

protected:
    explicit SyncProgressOverlay(platform::Rect frame) : platform::View(frame) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
    void setUp() override;

private:
    Mode mode_ = Mode::Indeterminate;
    std::shared_ptr<platform::ActivityIndicatorView> spinner_;
    std::shared_ptr<platform::ProgressView> progress_;
    std::shared_ptr<platform::Label> label_;
    double shownAt_ = 0;
    bool showing_ = false;
};

}  // namespace skyvela
