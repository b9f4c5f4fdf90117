#pragma once
// An instant at which a light period of the sun begins (isBegin) or ends.

namespace skyvela {

class LightTypeEvent {
public:
    LightTypeEvent() = default;
    LightTypeEvent(bool isBegin, double mjd) : isBegin_(isBegin), mjd_(mjd) {}

    bool isBegin() const { return isBegin_; }
    double mjd() const { return mjd_; }
    void setIsBegin(bool v) { isBegin_ = v; }
    void setMjd(double v) { mjd_ = v; }

private:
    bool isBegin_ = false;
    double mjd_ = 0.0;
};

}  // namespace skyvela
