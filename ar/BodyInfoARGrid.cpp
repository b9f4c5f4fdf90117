// Thick-line strips, the sky grid, the cardinal points, the elevation values and the compass of
// the sun and moon view.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ar/BodyInfoARViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/Screen.h"

namespace skyvela {

using platform::Matrix4;
using platform::Vector4;
using Float3 = BodyInfoARViewController::Float3;

namespace {

// Azimuths, elevations and the angular radii of the points and the compass stay in degrees and are
// multiplied by this where a sine, cosine or rotation needs radians.
constexpr float kGridRad = static_cast<float>(M_PI / 180.0);

Float3 sub(const Float3& a, const Float3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Float3 add(const Float3& a, const Float3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Float3 scale(const Float3& a, float k) { return {a[0] * k, a[1] * k, a[2] * k}; }
Float3 cross(const Float3& a, const Float3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
float dot(const Float3& a, const Float3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
float length(const Float3& a) { return std::sqrt(dot(a, a)); }
// v over its length; the zero vector stays zero (no direction to give).
Float3 unit(const Float3& a) {
    const float l = length(a);
    // Written as !(l > 0) so that a NaN length is caught as well as zero. A length that overflowed
    // to infinity also yields the zero vector.
    if (!(l > 0) || !std::isfinite(l)) return {0, 0, 0};
    return scale(a, 1.0f / l);
}
// Zero counts as unusable because unit() returns it when there is no direction; strokeLineSegments
// relies on this to find the offsets it must replace.
bool usable(const Float3& a) {
    return std::isfinite(a[0]) && std::isfinite(a[1]) && std::isfinite(a[2]) && (a[0] != 0 || a[1] != 0 || a[2] != 0);
}
Float3 position(const platform::VertexWithColor& v) { return {v.position[0], v.position[1], v.position[2]}; }
// Starts from a copy of the vertex so that the colour goes along and only the position shifts.
platform::VertexWithColor moved(const platform::VertexWithColor& v, const Float3& o, float sign) {
    platform::VertexWithColor r = v;
    for (int k = 0; k < 3; ++k) r.position[k] = v.position[k] + sign * o[k];
    return r;
}

const float kGrid[4] = {181 / 255.0f, 181 / 255.0f, 181 / 255.0f, 1};

// Puts a point on the sphere of radius 100 around the eye, with y up. Azimuth 0 lies on +x and 90
// on +z, so (90, 0) gives (0, 0, 100). turnOnto must follow the same convention or the discs leave
// their gaps in the lines.
platform::VertexWithColor gridVertex(float azimuth, float elevation) {
    platform::VertexWithColor v;
    const float az = azimuth * kGridRad, el = elevation * kGridRad;
    v.position[0] = 100 * std::cos(el) * std::cos(az);
    v.position[1] = 100 * std::sin(el);
    v.position[2] = 100 * std::cos(el) * std::sin(az);
    for (int k = 0; k < 4; ++k) v.color[k] = kGrid[k];
    return v;
}

}  // namespace

// --- Thick lines ----------------------------------------------------------------------------------

Float3 BodyInfoARViewController::offsetVectorForFirstPoint(const Float3& p, const Float3& q, float w) {
    // The eye is the origin, so -p is the line of sight back to it. The cross product is
    // perpendicular to both sight and segment, which makes the strip face the viewer. From (100,
    // 0, 0) towards (0, 0, 100) it gives (0, w, 0). If p and q are in line with the eye the result
    // is zero.
    return scale(unit(cross(scale(p, -1), sub(q, p))), w);
}

Float3 BodyInfoARViewController::offsetVectorForLastPoint(const Float3& p, const Float3& q, float w) {
    // Here q is the previous point, so the segment runs backwards and the perpendicular flips.
    // Negating w puts the offset back on the same side as at the other points; otherwise the strip
    // would cross over itself.
    return offsetVectorForFirstPoint(p, q, -w);
}

Float3 BodyInfoARViewController::offsetVectorForPoint(const Float3& p, const Float3& a, const Float3& b, float w) {
    const Float3 l = scale(unit(p), -1);
    // The two unit vectors point from the neighbours a and b to p, so their sum bisects the corner
    // and points out of it. On a straight run they cancel and m is zero.
    const Float3 m = unit(add(unit(sub(p, a)), unit(sub(p, b))));
    const float J = std::acos(dot(l, m)) * 180.0f / static_cast<float>(M_PI);
    Float3 Q = cross(l, sub(b, p));
    // A zero m gives a dot product of 0 and J = 90, which passes the angle test, hence the
    // separate usable(m). acos returns NaN when rounding takes the dot product beyond 1. In these
    // cases, and when m points almost straight away from the eye, Q stays the perpendicular of the
    // outgoing segment.
    if (!std::isnan(J) && std::fabs(J) <= 179 && usable(m)) {
        const Float3 k = cross(m, l);
        const Float3 c = cross(Q, k);
        Q = sub(Q, {c[0] * k[0], c[1] * k[1], c[2] * k[2]});
    }
    // Normalising last keeps the offset at length w whatever was done to Q, or at zero if Q has no
    // direction.
    return scale(unit(Q), w);
}

// Appends one line to out as a triangle strip, with two vertices per point at plus and minus its
// offset, so w is half the width drawn. Offsets are worked out first, gaps in them are filled
// next, and only then are vertices written.
void BodyInfoARViewController::strokeLineSegments(ColorVertices points, float w, ColorVertices& out, bool closed) {
    const std::size_t n = points.size();
    if (n < 2) return;
    std::vector<Float3> offsets(n);
    const auto p = [&](std::size_t i) { return position(points[i]); };
    for (std::size_t i = 0; i < n; ++i) {
        // In a closed line of three or more points the ends are joints like the others, with the
        // neighbour taken from the far end, so the seam has no step. Two points have no such
        // corner and get the plain end offsets.
        if (i == 0)
            offsets[i] = closed && n > 2 ? offsetVectorForPoint(p(0), p(n - 1), p(1), w) : offsetVectorForFirstPoint(p(0), p(1), w);
        else if (i == n - 1)
            offsets[i] = closed && n > 2 ? offsetVectorForPoint(p(i), p(i - 1), p(0), w)
                                         : offsetVectorForLastPoint(p(i), p(i - 1), w);
        else
            offsets[i] = offsetVectorForPoint(p(i), p(i - 1), p(i + 1), w);
    }
    // A zero-length segment or a corner with no direction gives no offset: take the next usable
    // one (the outgoing segment's perpendicular), else the previous, else one across the line of sight.
    for (std::size_t i = 0; i < n; ++i) {
        if (usable(offsets[i])) continue;
        Float3 o{0, 0, 0};
        for (std::size_t j = i + 1; j < n && !usable(o); ++j)
            if (usable(offsets[j])) o = offsets[j];
        // j is unsigned: it is tested before being decremented, so the search starts at i - 1 and
        // stops after 0 without wrapping. Earlier entries have already been filled in.
        for (std::size_t j = i; j-- > 0 && !usable(o);)
            if (usable(offsets[j])) o = offsets[j];
        if (!usable(o)) {
            o = scale(unit(cross(scale(p(i), -1), {0, 1, 0})), w);
            // The cross product above vanishes when the point lies on the vertical axis, and z is
            // perpendicular to that axis.
            if (!usable(o)) o = {0, 0, w};
        }
        offsets[i] = o;
    }
    // This repeat, with the one that ends the previous strip, forms triangles of no area, so
    // separate lines can share one buffer without a visible link. An open line of 4 points adds 9
    // vertices and the next begins with 1 repeat, so its first real pair starts at the even index
    // 10 and the winding is kept.
    if (!out.empty()) out.push_back(moved(points[0], offsets[0], 1));
    // Taken after the joining vertex, so that closing the ring repeats the real first pair.
    const std::size_t first = out.size();
    for (std::size_t i = 0; i < n; ++i) {
        out.push_back(moved(points[i], offsets[i], 1));
        out.push_back(moved(points[i], offsets[i], -1));
    }
    if (closed) {
        const auto a = out[first], b = out[first + 1];
        out.push_back(a);
        out.push_back(b);
    }
    out.push_back(out.back());
}

// --- Grid ----------------------------------------------------------------------------------------

int BodyInfoARViewController::divisionsPerElevation(float elevation) {
    // Must come before the next test, since fmod(0, 30) is also 0. The result is the number of
    // arcs: 16 between the horizon's points, 4 between the values at ±30 and ±60, otherwise one
    // whole ring.
    if (elevation == 0) return 16;
    if (std::fmod(elevation, 30.0f) == 0) return 4;
    return 1;
}

int BodyInfoARViewController::divisionsPerAzimuth(float azimuth) { return std::fmod(azimuth, 90.0f) == 0 ? 6 : 2; }

// Adds the parallels to sphere_ without clearing it, so a second call would add them again.
void BodyInfoARViewController::generateLatitudeSegments(bool horizonOnly) {
    std::vector<float> elevations;
    if (horizonOnly) elevations.push_back(0);
    else
        for (int e = -70; e <= 80; e += 10) elevations.push_back(static_cast<float>(e));
    const float cf = correctionFactor;
    for (float e : elevations) {
        const int d = divisionsPerElevation(e);
        // Radius of the parallel itself, which shrinks with elevation: 100 at the horizon, 50 at
        // 60 degrees.
        const float rho = 100 * std::sin((90 - e) * kGridRad);
        const int n = 90 / d;
        float w = 0.2f;
        if (e == 0) w = 0.5f;
        else if (std::fmod(e, 30.0f) == 0) w = 0.3f;
        for (int i = 0; i < d; ++i) {
            float start = i * 360.0f / d, end = start + 360.0f / d;
            // Each horizon arc is cut back at both ends by the radius of the disc there plus one
            // degree. Discs go main at 0, value at 22.5, secondary at 45, value at 67.5, main at
            // 90. The arc from 22.5 has cell 1 and ends at a secondary point; the one from 67.5
            // has cell 3 and ends at a main one.
            if (e == 0) {
                if (std::fmod(start, 90.0f) == 0) {
                    start += mainCardinalPointRadius_ + 1;
                    end -= latitudeValueRadius_ + 1;
                } else if (std::fmod(start, 45.0f) <= 0.05f) {
                    start += secondaryCardinalPointRadius_ + 1;
                    end -= latitudeValueRadius_ + 1;
                } else {
                    const long cell = std::lround(start / 22.5f);  // the original start, an odd multiple of 22.5
                    start += latitudeValueRadius_ + 1;
                    if (cell % 4 == 1)
                        end -= secondaryCardinalPointRadius_ + 1;
                    else
                        end -= mainCardinalPointRadius_ + 1;
                }
            } else if (d == 4) {
                // A disc of fixed size covers more azimuth on a smaller circle. At elevation 60
                // with a radius of 2, sin(3°) * 100 / 50 is about 0.105, a gap of about 6 degrees
                // instead of 3. The ratio must not exceed 1, or asin gives NaN; at 60 that limits
                // the radius plus one to 30 degrees.
                const float gap = std::asin(std::sin((latitudeValueRadius_ + 1) * kGridRad) * 100 / rho) / kGridRad;
                start += gap;
                end -= gap;
            }
            // A ring steps by 4 degrees and stops at 356, because strokeLineSegments closes it; an
            // arc divides by n - 1 so that its last point falls exactly on end.
            const float step = d == 1 ? (end - start) / 90 : (end - start) / (n - 1);
            ColorVertices pts;
            for (int k = 0; k < n; ++k) pts.push_back(gridVertex(start + k * step, e));
            strokeLineSegments(pts, w * cf, sphere_, d == 1);
        }
    }
}

// Draws 16 half meridians from the zenith down to the edge of the compass. A meridian is a great
// circle, so gaps are taken off the elevation directly, without the widening the parallels need.
void BodyInfoARViewController::generateAzimuthSegments() {
    const float cf = correctionFactor;
    const float V = latitudeValueRadius_ + 1, M = mainCardinalPointRadius_ + 1, C = compassRadius_ + 1;
    for (int k = 0; k < 16; ++k) {
        const float phi = k * 22.5f;
        const int d = divisionsPerAzimuth(phi);
        const int n = 22 / d;
        std::vector<std::pair<float, float>> segments;
        float w;
        if (d == 6) {
            w = 0.5f;
            // Only the meridians at multiples of 90 carry elevation values, so only they break at
            // ±30 and ±60 as well as at the horizon.
            segments = {{90, 60 + V}, {60 - V, 30 + V}, {30 - V, 0 + M}, {0 - M, -30 + V}, {-30 - V, -60 + V}, {-60 - V, -90 + C}};
        } else {
            const bool odd45 = k % 2 == 0;
            w = odd45 ? 0.3f : 0.2f;
            const float u = (odd45 ? secondaryCardinalPointRadius_ : latitudeValueRadius_) + 1;
            segments = {{90, 0 + u}, {0 - u, -90 + C}};
        }
        for (const auto& [from, to] : segments) {
            ColorVertices pts;
            // The product is formed in float before the division; i / (n - 1) on its own would be
            // integer division. With V = 2 the first main segment has points at 90, 76 and 62.
            for (int i = 0; i < n; ++i) pts.push_back(gridVertex(phi, from + (to - from) * i / (n - 1)));
            strokeLineSegments(pts, w * cf, sphere_, false);
        }
    }
}

// The square faces the eye from +x, and halfAngle reaches the middle of an edge, not a corner.
// Corners 0, 1, 2 and 1, 2, 3 make its two triangles, and the uv tables below follow this order.
void BodyInfoARViewController::createSquare(std::array<Float4, 4>& out, float radius, float halfAngle) {
    const float c = radius * std::cos(halfAngle * kGridRad), s = radius * std::sin(halfAngle * kGridRad);
    out[0] = {c, -s, -s, 1};
    out[1] = {c, -s, s, 1};
    out[2] = {c, s, -s, 1};
    out[3] = {c, s, s, 1};
}

BodyInfoARViewController::Float4 BodyInfoARViewController::turnOnto(const Float4& p, float azimuth, float elevation) {
    // The rightmost rotation acts first: the point is raised from +x, then swung round to its
    // azimuth. The minus sign makes azimuth grow from +x towards +z, as in gridVertex.
    const Matrix4 m = Matrix4::rotationY(-azimuth * kGridRad) * Matrix4::rotationZ(elevation * kGridRad);
    return m * Vector4{p.x, p.y, p.z, 1};
}

std::string BodyInfoARViewController::cardinalValueText(float value) {
    char buf[32];
    // 90 becomes "90°" and 22.5 becomes "22.5°"; elevations such as 30 are not multiples of 45 and
    // become "30.0°".
    if (std::fmod(value, 45.0f) == 0) std::snprintf(buf, sizeof buf, "%.0f°", value);
    else std::snprintf(buf, sizeof buf, "%.1f°", value);
    return buf;
}

std::shared_ptr<platform::Image> BodyInfoARViewController::cardinalPointWithName(const std::optional<std::string>& name,
                                                                                float value) const {
    const auto background = platform::Image::named("compassARPointBackground");
    const platform::Size size = background ? background->size() : platform::Size{128, 128};
    auto ctx = platform::BitmapContext::create(size, platform::Screen::main().scale());
    if (background) background->draw(ctx->cairo(), {0, 0, size.width, size.height});
    // Glyphs punch transparent holes into the background.
    ctx->setBlendMode(platform::BlendMode::Clear);
    ctx->translate(size.width / 2, size.height / 2);
    const std::string valueText = cardinalValueText(value);
    // In Clear mode the colour has no effect; only the shape of the glyphs counts.
    const platform::Color ink = platform::Color::blackColor();
    if (name) {
        const platform::Font nameFont = platform::Font::boldSystemFont(58), valueFont = platform::Font::systemFont(26);
        const platform::Size ns = platform::measureText(*name, nameFont), vs = platform::measureText(valueText, valueFont);
        platform::drawText(*ctx, *name, {-ns.width / 2, -ns.height / 2 - 8}, nameFont, ink);
        platform::drawText(*ctx, valueText, {-vs.width / 2, vs.height / 2 + 2}, valueFont, ink);
    } else {
        const platform::Size vs = platform::measureText(valueText, platform::Font::systemFont(32));
        platform::drawText(*ctx, valueText, {-vs.width / 2, -vs.height / 2}, platform::Font::boldSystemFont(32), ink);
    }
    return ctx->makeImage();
}

std::shared_ptr<platform::Image> BodyInfoARViewController::compassImage() const {
    const auto rose = platform::Image::named("compassAR");
    const platform::Size size = rose ? rose->size() : platform::Size{600, 600};
    // No finer than a texture keeps (its longest side is capped).
    const double scale = std::min(platform::Screen::main().scale(),
                                  platform::SoftwareRenderer::kImageTextureSide / std::max(size.width, size.height));
    auto ctx = platform::BitmapContext::create(size, scale);
    if (rose) rose->draw(ctx->cairo(), {0, 0, size.width, size.height});
    // Set after the rose is drawn, so only the letters cast a shadow.
    ctx->setShadow({0, 0.5}, 1, platform::Color(0, 0, 0, 0.4));
    for (int k = 0; k < 8; ++k) {
        const bool main = k % 2 == 0;
        const platform::Font font = platform::Font::boldSystemFont(main ? 48 : 30);
        const double radius = main ? 240 : 225;
        const platform::Size ts = platform::measureText(cardinalPointsNames_[k], font);
        // Saved and restored per letter, or the translations and rotations would add up from one
        // to the next.
        ctx->saveGState();
        ctx->translate(size.width / 2, size.height / 2);
        ctx->rotate(k * 45.0 * M_PI / 180.0);
        platform::drawText(*ctx, cardinalPointsNames_[k], {-ts.width / 2, -radius - ts.height / 2}, font,
                           platform::Color::whiteColor());
        ctx->restoreGState();
    }
    return ctx->makeImage();
}

void BodyInfoARViewController::createCompass() {
    createSquare(compass_, 100, compassRadius_);
    static const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    compassInfo_.clear();
    // Turns the square from +x to straight down, at y = -100 * cos(compassRadius_). compass_
    // itself keeps the unturned corners.
    const Matrix4 down = Matrix4::rotationZ(-90 * kGridRad);
    for (int i = 0; i < 4; ++i) {
        const Vector4 p = down * Vector4{compass_[i].x, compass_[i].y, compass_[i].z, 1};
        platform::VertexWithTexture v;
        v.position[0] = p.x, v.position[1] = p.y, v.position[2] = p.z;
        v.texCoord[0] = uv[i][0], v.texCoord[1] = uv[i][1];
        compassInfo_.push_back(v);
    }
    // Buffer sizes here and in the two functions below assume 32 bytes per vertex, so they must
    // change together with the layout of VertexWithTexture.
    compassBuffer_ = newBuffer(compassInfo_.size() * 32, compassInfo_.data(), 1);
}

void BodyInfoARViewController::createCardinalPoints() {
    static const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 16; ++i) {
        const float phi = i * 22.5f;
        // The same choice of radius by azimuth as in the line generators, so that each disc fits
        // the gap left for it. Multiples of 22.5 are exact in float, which makes the comparisons
        // with 0 reliable.
        const float half = std::fmod(phi, 90.0f) == 0   ? mainCardinalPointRadius_
                           : std::fmod(phi, 45.0f) == 0 ? secondaryCardinalPointRadius_
                                                        : latitudeValueRadius_;
        std::array<Float4, 4> sq;
        createSquare(sq, 100, half);
        cardinalsInfo_[i].clear();
        for (int k = 0; k < 4; ++k) {
            const Float4 p = turnOnto(sq[k], phi, 0);
            platform::VertexWithTexture v;
            v.position[0] = p.x, v.position[1] = p.y, v.position[2] = p.z;
            v.texCoord[0] = uv[k][0], v.texCoord[1] = uv[k][1];
            cardinalsInfo_[i].push_back(v);
        }
        cardinalsBuffer_[i] = newBuffer(4 * 32, cardinalsInfo_[i].data(), 1);
        // Only every second point has a name: i = 6 is 135 degrees and takes name 3.
        const std::optional<std::string> name =
            std::fmod(phi, 45.0f) == 0 ? std::optional<std::string>(cardinalPointsNames_[i / 2]) : std::nullopt;
        const auto image = cardinalPointWithName(name, phi);
        const int index = loadTexture("Cardinal points", image.get(), cardinalPointsTextures_[i] >= 0 ? cardinalPointsTextures_[i] : -1);
        if (index < 0) std::fprintf(stderr, "Error loading cardinal points %i textures.\n", i);
        // A failed load is logged and its negative index stored, so the next call passes -1 again.
        cardinalPointsTextures_[i] = index;
    }
}

void BodyInfoARViewController::createElevationPoints() {
    static const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    // These must match the elevations at which the parallels and the main meridians leave gaps.
    static const float values[4] = {-60, -30, 30, 60};
    std::array<Float4, 4> sq;
    createSquare(sq, 100, latitudeValueRadius_);
    for (int j = 0; j < 4; ++j) {
        const auto image = cardinalPointWithName(std::nullopt, values[j]);
        const int index =
            loadTexture("Elevation points", image.get(), elevationPointsTextures_[j] >= 0 ? elevationPointsTextures_[j] : -1);
        if (index < 0) std::fprintf(stderr, "Error loading elevation points %i texures.\n", j);
        elevationPointsTextures_[j] = index;
        // The four azimuths share the one texture of this elevation; only their corners and
        // buffers differ.
        for (int k = 0; k < 4; ++k) {
            elevationsInfo_[j][k].clear();
            for (int c = 0; c < 4; ++c) {
                const Float4 p = turnOnto(sq[c], k * 90.0f, values[j]);
                platform::VertexWithTexture v;
                v.position[0] = p.x, v.position[1] = p.y, v.position[2] = p.z;
                v.texCoord[0] = uv[c][0], v.texCoord[1] = uv[c][1];
                elevationsInfo_[j][k].push_back(v);
            }
            elevationsBuffer_[j][k] = newBuffer(4 * 32, elevationsInfo_[j][k].data(), 1);
        }
    }
}

}  // namespace skyvela
