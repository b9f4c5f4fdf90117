#pragma once
// A spinning wheel of twelve spokes shown while something runs; hidden when stopped unless
// told otherwise.
#include "platform/ui/View.h"

namespace platform {

enum class ActivityIndicatorStyle { Medium, Large };

class ActivityIndicatorView : public View {
public:
    static std::shared_ptr<ActivityIndicatorView> create(ActivityIndicatorStyle style = ActivityIndicatorStyle::Medium) {
        return makeShared<ActivityIndicatorView>(style);
    }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool h);
    Color color() const { return color_; }
    void setColor(const Color& c) { color_ = c; setNeedsDisplay(); }
    // The spoke drawn brightest (0 … 11), advancing twelve times a second while animating.
    int phase() const { return phase_; }

    void draw(GraphicsContext& ctx, const Rect& rect) override;
    Size sizeThatFits(Size) const override;

protected:
    explicit ActivityIndicatorView(ActivityIndicatorStyle style);
    void setUp() override;

private:
    ActivityIndicatorStyle style_;
    bool animating_ = false, hidesWhenStopped_ = true;
    Color color_ = Color::grayColor();
    int phase_ = 0;
};

}  // namespace platform
