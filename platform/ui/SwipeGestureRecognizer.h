#pragma once
// Recognises a quick stroke in one of the permitted directions (at least 50 points, mostly
// along that direction, within 0.5 s).
#include "platform/ui/GestureRecognizer.h"

namespace platform {

enum class SwipeDirection : unsigned { Right = 1, Left = 2, Up = 4, Down = 8 };
inline SwipeDirection operator|(SwipeDirection a, SwipeDirection b) {
    return static_cast<SwipeDirection>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

class SwipeGestureRecognizer : public GestureRecognizer {
public:
    static std::shared_ptr<SwipeGestureRecognizer> create(Action action = {}) {
        auto r = std::shared_ptr<SwipeGestureRecognizer>(new SwipeGestureRecognizer());
        if (action) r->addTarget(std::move(action));
        return r;
    }
    SwipeDirection direction() const { return direction_; }
    void setDirection(SwipeDirection d) { direction_ = d; }
    bool isDiscrete() const override { return true; }

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;

protected:
    SwipeGestureRecognizer() = default;

private:
    void check(bool ending);
    SwipeDirection direction_ = SwipeDirection::Right;
    Point start_;
    double startTime_ = 0;
};

}  // namespace platform
