#pragma once
// Recognises a drag: begins once the touches moved 10 points, reports the translation since
// it began (settable, e.g. reset to zero on each step) and the velocity in points per second.
#include "platform/ui/GestureRecognizer.h"

namespace platform {

class PanGestureRecognizer : public GestureRecognizer {
public:
    static std::shared_ptr<PanGestureRecognizer> create(Action action = {}) {
        auto r = std::shared_ptr<PanGestureRecognizer>(new PanGestureRecognizer());
        if (action) r->addTarget(std::move(action));
        return r;
    }
    int minimumNumberOfTouches() const { return minTouches_; }
    void setMinimumNumberOfTouches(int n) { minTouches_ = n; }
    int maximumNumberOfTouches() const { return maxTouches_; }
    void setMaximumNumberOfTouches(int n) { maxTouches_ = n; }
    // Movement only along one axis starts the pan (scroll views locked to an axis).
    enum class Axis { Both, Horizontal, Vertical };
    void setAxis(Axis a) { axis_ = a; }
    Axis axis() const { return axis_; }

    Point translationInView(const View* view) const;
    void setTranslation(Point t, const View* view);
    Point velocityInView(const View* view) const;

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void reset() override;

    static constexpr double kHysteresis = 10;

protected:
    PanGestureRecognizer() = default;

private:
    struct Sample { double t; Point p; };
    int minTouches_ = 1, maxTouches_ = 1000;
    Axis axis_ = Axis::Both;
    Point start_;         // window coordinates, where translation is zero
    Point last_;          // window coordinates
    std::vector<Sample> samples_;
};

}  // namespace platform
