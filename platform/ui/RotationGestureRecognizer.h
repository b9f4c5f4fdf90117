#pragma once
// Recognises two fingers turning around each other: rotation is the angle (radians, clockwise
// positive on screen) of the line between them since the gesture began (settable), velocity its
// change per second.
#include "platform/ui/GestureRecognizer.h"

namespace platform {

class RotationGestureRecognizer : public GestureRecognizer {
public:
    static std::shared_ptr<RotationGestureRecognizer> create(Action action = {}) {
        auto r = std::shared_ptr<RotationGestureRecognizer>(new RotationGestureRecognizer());
        if (action) r->addTarget(std::move(action));
        return r;
    }
    // Turning needed before the gesture begins (radians).
    static constexpr double kThreshold = 0.08;

    double rotation() const { return rotation_; }
    void setRotation(double r);
    double velocity() const { return velocity_; }

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void reset() override;

protected:
    RotationGestureRecognizer() = default;

private:
    double angle() const;
    double startAngle_ = 0, rotation_ = 0, velocity_ = 0, lastTime_ = 0;
    bool tracking_ = false;
};

// Sends a two-finger twist to a window: fingers `radius` points from `center`, turning from
// `fromDegrees` to `toDegrees` (clockwise on screen) in `steps` moves over `duration` seconds.
class Window;
void sendTwist(Window& window, Point center, double radius, double fromDegrees, double toDegrees, int steps = 8,
               double duration = 0.3);

}  // namespace platform
