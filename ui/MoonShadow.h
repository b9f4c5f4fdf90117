#pragma once
// The moon's picture with the unlit part painted over it: turned by the zenith angle of the
// bright limb, black at night and sky-blue by day, with a yellow ring on a supermoon. Stateless;
// safe from any thread.
//
// The canvas has its origin at the top left. The picture is drawn into it upside down (as an
// image drawn with its first row at the bottom), so a view that shows the composed image draws
// it flipped again: the face is then upright and the shadow mirrored top to bottom. For a zenith
// angle of 0 the shadow of a waxing phase lies on the left of the composed image, that of a
// waning phase (3, 6, 7) on the right.
#include <memory>

#include "core/astro/MoonPhase.h"
#include "platform/graphics/Geometry.h"

namespace platform {
class Image;
}

namespace skyvela {

class MoonShadow {
public:
    // The full composition. The canvas is the picture's size when there is a picture, else
    // `size`; a shadow radius of 0 or less means half the canvas height + 0.5. `scale` is the
    // pixels per point (0: the main screen's). None for an empty canvas.
    static std::shared_ptr<platform::Image> drawShadowOnMoonImage(
        const std::shared_ptr<platform::Image>& moonImage, platform::Size size, float zenithAngle,
        ephemeris::MoonPhaseType moonPhase, float sunElevation, float phaseIllumination, float shadowRadius,
        bool isSupermoon, double scale = 0);

    // With the picture, no size and a shadow radius of -1.
    static std::shared_ptr<platform::Image> drawShadowOnMoonImage(const std::shared_ptr<platform::Image>& moonImage,
                                                                  float zenithAngle, ephemeris::MoonPhaseType moonPhase,
                                                                  float sunElevation, float phaseIllumination,
                                                                  bool isSupermoon, double scale = 0);

    // The shadow (and ring) alone on a transparent canvas of `size`.
    static std::shared_ptr<platform::Image> moonShadowImageOfSize(platform::Size size, float zenithAngle,
                                                                  ephemeris::MoonPhaseType moonPhase,
                                                                  float sunElevation, float phaseIllumination,
                                                                  float shadowRadius, bool isSupermoon,
                                                                  double scale = 0);

    // Gives the information screens' moon events (BodyInfoMoonEvent) their picture: the image
    // "moon" with the shadow of the event's phase data, no supermoon ring. The application calls
    // it once at start-up.
    static void installMoonPhaseImageProvider();

    // Brightness factor of the shadow colour for a sun elevation: 0 below -4 degrees, 1 above +4,
    // linear between.
    static float shadowColorFactor(float sunElevation);
};

}  // namespace skyvela
