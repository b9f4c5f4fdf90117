#pragma once
// A small square picture of a body for result lists: the sun or the moon as a disc on a background
// whose colour tells the light of the moment (the sun's elevation); the moon with its unlit part
// drawn over the disc in the background colour, turned so that the lit side faces where it does
// in the sky. Drawn at 40 % while the body is below the horizon.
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
    float elevation = 0;     // the body's, degrees
    float sunElevation = 0;  // degrees
    bool waxing = true;

    // The phase kind (crescent or gibbous, waxing or waning).
    int moonPhaseType() const;
    // The background and disc colours for the sun's elevation.
    static platform::Color backgroundColorFor(int body, float sunElevation);
    static platform::Color discColorFor(int body, float sunElevation);
    void draw(platform::GraphicsContext& ctx, const platform::Rect& rect) override;

protected:
    UIFindBodyImageIcon(platform::Rect frame, int body) : platform::View(frame), body_(body) {}
    void setUp() override;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    int body_;
};

}  // namespace skyvela
