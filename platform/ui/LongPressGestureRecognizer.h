#pragma once
// Recognises a finger held still (within 10 points) for a minimum time (0.5 s); reports
// changes while it moves afterwards and ends when it lifts.
#include "platform/ui/GestureRecognizer.h"

namespace platform {

class LongPressGestureRecognizer : public GestureRecognizer {
public:
    static std::shared_ptr<LongPressGestureRecognizer> create(Action action = {}) {
        auto r = std::shared_ptr<LongPressGestureRecognizer>(new LongPressGestureRecognizer());
        if (action) r->addTarget(std::move(action));
        return r;
    }
    double minimumPressDuration() const { return duration_; }
    void setMinimumPressDuration(double d) { duration_ = d; }
    double allowableMovement() const { return movement_; }
    void setAllowableMovement(double m) { movement_ = m; }

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void reset() override;

protected:
    LongPressGestureRecognizer() = default;

private:
    double duration_ = 0.5, movement_ = 10;
    Point start_;
};

}  // namespace platform
