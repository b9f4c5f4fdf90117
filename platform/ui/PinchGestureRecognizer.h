#pragma once
// Recognises two fingers moving apart or together: scale is the distance between them over
// the distance when the pinch began (settable), velocity its change per second.
#include "platform/ui/GestureRecognizer.h"

namespace platform {

class PinchGestureRecognizer : public GestureRecognizer {
public:
    static std::shared_ptr<PinchGestureRecognizer> create(Action action = {}) {
        auto r = std::shared_ptr<PinchGestureRecognizer>(new PinchGestureRecognizer());
        if (action) r->addTarget(std::move(action));
        return r;
    }
    double scale() const { return scale_; }
    void setScale(double s);
    double velocity() const { return velocity_; }

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void reset() override;

protected:
    PinchGestureRecognizer() = default;

private:
    double distance() const;
    double startDistance_ = 0, scale_ = 1, velocity_ = 0, lastTime_ = 0, lastScale_ = 1;
};

}  // namespace platform
