#pragma once
// Recognises taps: the required number of touches down and up without moving more than 10
// points, the required number of times, each within 0.35 s of the last.
#include "platform/ui/GestureRecognizer.h"

namespace platform {

class TapGestureRecognizer : public GestureRecognizer {
public:
    static std::shared_ptr<TapGestureRecognizer> create(Action action = {}) {
        auto r = std::shared_ptr<TapGestureRecognizer>(new TapGestureRecognizer());
        if (action) r->addTarget(std::move(action));
        return r;
    }
    int numberOfTapsRequired() const { return taps_; }
    void setNumberOfTapsRequired(int n) { taps_ = n < 1 ? 1 : n; }
    int numberOfTouchesRequired() const { return touchesRequired_; }
    void setNumberOfTouchesRequired(int n) { touchesRequired_ = n < 1 ? 1 : n; }
    bool isDiscrete() const override { return true; }

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void reset() override;

    static constexpr double kMaxInterval = 0.35;
    static constexpr double kAllowableMovement = 10;

protected:
    TapGestureRecognizer() = default;

private:
    void armTimeout();
    int taps_ = 1, touchesRequired_ = 1;
    int count_ = 0;
    int maxTouches_ = 0;
    Point start_;
};

}  // namespace platform
