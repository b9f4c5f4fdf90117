#pragma once
// The arithmetic of the drone footprint: the sensor's proportion as a small fraction for the area
// label, and where the hole (the camera's view) stands in the tool's view.
#include "platform/graphics/Geometry.h"

namespace skyvela {

struct AspectRatio {
    int num = 0;
    int den = 1;
    bool operator==(const AspectRatio&) const = default;
};

// Continued-fraction approximation of x: stops once x − ⌊x⌋ ≤ precision × den² (single precision,
// at most 16 terms). A value that is not finite or not positive gives 0:1.
AspectRatio rationalApproximation(float x, float precision);
// The proportion of a sensor as held: the long side over the short side approximated with
// precision 0.1, swapped when the sensor stands in portrait (width below height as held). So a
// sensor reads the same fraction, turned, in both orientations.
AspectRatio sensorAspectRatio(float heldWidth, float heldHeight);

struct DroneHoleLayout {
    double topMargin = 80;   // free above and below the hole
    double sideMargin = 14;  // free on each side
};

// The hole of proportion r (width ÷ height) in a view of `size`, with the window's left safe-area
// inset `left`, the view's top band `top` and bottom band `bottom`. Before the view has a size
// the width comes out negative.
platform::Rect droneHoleRect(platform::Size size, double left, double top, double bottom, double r,
                             DroneHoleLayout layout = {});

}  // namespace skyvela
