/*
 * Turns figure points around the observer into screen offsets for a turned and tilted map. rebuild
 * stores the matrix that modelViewMatrix computes, and project3DPointWithX reads it, so rebuild
 * has to run again when the angle or heading changes. The ring method sends its points through the
 * same projection and adds centerPoint to place them in the context.
 */
#include "map/render/TiltedMapProjection.h"

#include <cmath>

#include "platform/graphics/GraphicsContext.h"

namespace skyvela {

namespace {
using M = TiltedMapProjection::Matrix;
// Column-major product: element (row, c) sits at c * 4 + row. The right-hand factor b acts on a
// point first.
M multiply(const M& a, const M& b) {
    M r{};
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a[k * 4 + row] * b[c * 4 + k];
            r[c * 4 + row] = s;
        }
    return r;
}
}  // namespace

M TiltedMapProjection::modelViewMatrix(double viewingAngle, float mapHeading) {
    double t = viewingAngle * M_PI / 180.0;
    // The sign is flipped because figures turn against the map: at heading 90 the point (0, -10),
    // straight up the screen, lands at (-10, 0).
    float h = static_cast<float>(-static_cast<double>(mapHeading) * M_PI / 180.0);
    M R{std::cos(h), std::sin(h), 0, 0, -std::sin(h), std::cos(h), 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float eye[3] = {0, static_cast<float>(900 * std::sin(t)), static_cast<float>(900 * std::cos(t))};
    float len = std::sqrt(eye[0] * eye[0] + eye[1] * eye[1] + eye[2] * eye[2]);
    float z[3] = {eye[0] / len, eye[1] / len, eye[2] / len};
    float up[3] = {0, 1, 0};
    float x[3] = {up[1] * z[2] - up[2] * z[1], up[2] * z[0] - up[0] * z[2], up[0] * z[1] - up[1] * z[0]};
    float xl = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
    // Guards the division when the eye lies along the up vector and the cross product vanishes.
    if (xl > 0)
        for (float& v : x) v /= xl;
    float y[3] = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
    auto dot = [&](const float* a) { return a[0] * eye[0] + a[1] * eye[1] + a[2] * eye[2]; };
    M V{x[0], y[0], z[0], 0, x[1], y[1], z[1], 0, x[2], y[2], z[2], 0, -dot(x), -dot(y), -dot(z), 1};
    M P{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1.2222222f, -1, 0, 0, -222.22223f, 0};
    return multiply(P, multiply(V, R));
}

platform::Point TiltedMapProjection::project3DPointWithX(float x, float y, float z) const {
    const M& m = matrix_;
    // The translation terms m[12] and m[13] are left out, so the result stays an offset.
    float px = m[0] * x + m[4] * y + m[8] * z;
    float py = m[1] * x + m[5] * y + m[9] * z;
    return {static_cast<double>(px), static_cast<double>(py)};
}

void TiltedMapProjection::add3DCircumferenceInContext(platform::GraphicsContext& ctx, double radius) const {
    const float step = 0.0713998303f;
    float a = 0;
    for (int k = 0; k < 90; ++k) {
        platform::Point p = project3DPointWithX(static_cast<float>(radius * std::sin(a)),
                                                static_cast<float>(radius * std::cos(a)), 0);
        platform::Point q{centerPoint.x + p.x, centerPoint.y + p.y};
        if (k == 0) ctx.moveTo(q);
        else ctx.addLineTo(q);
        a += step;
    }
}

}  // namespace skyvela
