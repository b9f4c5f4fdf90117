#pragma once
// A small picture of a body for lists: the sun as a disc, the moon as the picture "moon" with the
// unlit part painted over it (MoonShadow) for its lit fraction, bright-limb angle, waxing flag
// and the sun's elevation, faded while the moon is below the horizon.
#include <memory>

#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

namespace skyvela {

class UIFindBodyImageIcon : public platform::View {
public:
    // body: 0 the sun, 1 the moon.
    static std::shared_ptr<UIFindBodyImageIcon> create(platform::Rect frame, int body) {
        return platform::makeShared<UIFindBodyImageIcon>(frame, body);
    }
    int body() const { return body_; }
    float phaseIllumination = 1;
    float zenithAngle = 0;   // radians
    float elevation = 0;     // the moon's, degrees
    float sunElevation = 0;  // degrees
    bool waxing = true;

    // The phase kind the shadow is drawn for (crescent or gibbous, waxing or waning).
    int moonPhaseType() const;
    void draw(platform::GraphicsContext& ctx, const platform::Rect& rect) override;

protected:
    UIFindBodyImageIcon(platform::Rect frame, int body) : platform::View(frame), body_(body) {}
    void setUp() override;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    int body_;
};

}  // namespace skyvela
