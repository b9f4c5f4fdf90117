#pragma once
// The projection of figures drawn around the observer on a tilted map: a 4 × 4 single-precision
// model-view matrix (columns) built from the map's viewing angle and heading, applied to points
// with w = 0, so the projection is orthographic:
//   x' = x cos h + y sin h,  y' = (−x sin h + y cos h) cos t − z sin t
// Figure coordinates: x right, y down (toward the screen's bottom), z up from the ground, in
// points, relative to `centerPoint`.
#include <array>

#include "platform/graphics/Geometry.h"

namespace platform { class GraphicsContext; }

namespace skyvela {

class TiltedMapProjection {
public:
    using Matrix = std::array<float, 16>;  // column-major

    static Matrix modelViewMatrix(double viewingAngle, float mapHeading);
    void rebuild(double viewingAngle, float mapHeading) { matrix_ = modelViewMatrix(viewingAngle, mapHeading); }
    const Matrix& matrix() const { return matrix_; }

    platform::Point centerPoint;
    // An offset from centerPoint.
    platform::Point project3DPointWithX(float x, float y, float z) const;
    // A ring of 90 projected points (angle step 2π/88, single precision; not closed) appended to
    // the context's path.
    void add3DCircumferenceInContext(platform::GraphicsContext& context, double radius) const;

private:
    Matrix matrix_{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

}  // namespace skyvela
