#include "platform/graphics/SoftwareRenderer.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <tuple>

#include "platform/graphics/Image.h"
#include "platform/graphics/ParallelStrips.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define SKYVELA_COMPOSE_AVX2 1
#endif

namespace platform {

namespace {

// The split bits of a row start on a word of their own: a word holds pixels of one row, which
// one strip draws, so words change without atomic operations. rowBits: the row's words; x: the
// pixel's column.
inline bool isSplit(const std::uint64_t* rowBits, int x) { return (rowBits[x >> 6] >> (x & 63)) & 1; }
inline void setSplit(std::uint64_t* rowBits, int x) { rowBits[x >> 6] |= std::uint64_t{1} << (x & 63); }
inline void clearSplit(std::uint64_t* rowBits, int x) { rowBits[x >> 6] &= ~(std::uint64_t{1} << (x & 63)); }

constexpr int kRecordSize = 32;
constexpr int kStripRows = 16;
// A box of fewer pixels is laid over its picture on the calling thread: handing it to the strip
// threads costs more than the work (a few stars moved, say).
constexpr long kSmallComposeBox = 64 * 1024;
// Rows drawn together in a strip: a band of the frame at 3x on a tablet stays within the cache.
constexpr int kBandRows = 24;

struct SamplePattern {
    int count;
    float x[4];
    float y[4];
};
// The usual rotated-grid pattern of four samples, and the pixel centre for one.
constexpr SamplePattern kFourSamples{4, {0.375f, 0.875f, 0.125f, 0.625f}, {0.125f, 0.375f, 0.625f, 0.875f}};
constexpr SamplePattern kOneSample{1, {0.5f, 0, 0, 0}, {0.5f, 0, 0, 0}};

inline float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
// std::lround for values well within int range, without the library call (halves away from 0).
inline std::int32_t roundToInt(double v) { return static_cast<std::int32_t>(v + (v >= 0 ? 0.5 : -0.5)); }
inline std::uint32_t channel(float v) { return static_cast<std::uint32_t>(clamp01(v) * 255.0f + 0.5f); }
inline std::uint32_t pack(float r, float g, float b, float a) {
    return (channel(a) << 24) | (channel(r) << 16) | (channel(g) << 8) | channel(b);
}

}  // namespace

SoftwareRenderer::SoftwareRenderer() = default;
SoftwareRenderer::~SoftwareRenderer() = default;

void SoftwareRenderer::log(const std::string& line) const {
    if (logger_) logger_(line);
    else std::fprintf(stderr, "%s\n", line.c_str());
}

void SoftwareRenderer::setDrawableSize(int width, int height) {
    width = std::clamp(width, 0, 16384);
    height = std::clamp(height, 0, 16384);
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    const std::size_t pixels = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    if (output_.size() < pixels) output_.resize(pixels);
    split_.assign(samples_ > 1 ? pixels : 0, 0u);
    splitWordsPerRow_ = (width_ + 63) / 64;
    splitBits_.assign(samples_ > 1 ? static_cast<std::size_t>(height_) * splitWordsPerRow_ : 0, 0u);
    std::fill(output_.begin(), output_.begin() + static_cast<std::ptrdiff_t>(pixels), 0u);
    spanNow_.assign(static_cast<std::size_t>(height_) * 2, 0);
    spanBefore_.assign(static_cast<std::size_t>(height_) * 2, 0);
    for (int y = 0; y < height_; ++y) spanNow_[y * 2] = spanBefore_[y * 2] = width_;
    wholeTargetDirty_ = true;
    composedValid_ = false;
}

void SoftwareRenderer::setSampleCount(int samples) {
    const int n = samples <= 1 ? 1 : 4;
    if (n == samples_) return;
    samples_ = n;
    const int w = width_, h = height_;
    width_ = height_ = -1;  // forces the buffers to be laid out again
    setDrawableSize(w, h);
}

void SoftwareRenderer::loadAssets() {
    slots_.assign(kUniformSlots, UniformSlot{});
    canRender_ = true;
}

void SoftwareRenderer::tearDown() {
    canRender_ = false;
    inFrame_ = false;
    composedValid_ = false;
    deleteTextures();
    deleteBuffers();
}

bool SoftwareRenderer::beginRender() {
    if (!canRender_) return false;
    inFrame_ = true;
    draws_.clear();
    triangles_.clear();
    triangleRows_.clear();
    softTriangles_.clear();
    softOpen_ = softDivisor_ > 1;
    return true;
}

void SoftwareRenderer::prepareRender(int slot, const Matrix4& modelView, const Matrix4& projection) {
    if (slot < 0 || slot >= static_cast<int>(slots_.size())) return;
    slots_[slot].modelView = modelView;
    slots_[slot].projection = projection;
}

int SoftwareRenderer::newBuffer(std::size_t size, const void* data, int type) {
    if (size < 1) {
        log("Error: Cannot create a buffer with smaller size than 1.");
        return -1;
    }
    if (type != 1 && type != 2) {
        log("Error: Receiving an empty buffer.");
        return -1;
    }
    buffers_.emplace_back((size / kRecordSize) * kRecordSize, std::uint8_t{0});
    bufferTypes_.push_back(type);
    const int index = static_cast<int>(buffers_.size()) - 1;
    updateBuffer(index, size, data, type);
    return index;
}

void SoftwareRenderer::updateBuffer(int index, std::size_t size, const void* data, int type, std::size_t start) {
    if (index < 0 || index >= static_cast<int>(buffers_.size())) {
        log("Error: Wrong index to update from buffers.");
        return;
    }
    if ((type != 1 && type != 2) || !data) return;
    const std::size_t bytes = (size / kRecordSize) * kRecordSize;
    auto& buffer = buffers_[index];
    const std::size_t offset = (start / kRecordSize) * kRecordSize;
    if (buffer.size() < offset + bytes) buffer.resize(offset + bytes);
    if (bytes) std::memcpy(buffer.data() + offset, data, bytes);
    bufferTypes_[index] = type;
}

void SoftwareRenderer::deleteBuffers() {
    buffers_.clear();
    bufferTypes_.clear();
    slots_.clear();
}

int SoftwareRenderer::bufferRecordCount(int index) const {
    if (index < 0 || index >= static_cast<int>(buffers_.size())) return 0;
    return static_cast<int>(buffers_[index].size() / kRecordSize);
}

namespace {
std::atomic<bool> texelStretchesEnabled{true};
}  // namespace

void SoftwareRenderer::setTexelStretchesEnabled(bool on) { texelStretchesEnabled.store(on, std::memory_order_relaxed); }

// Each texel's count of equal texels from it rightwards (sameAhead), and each row's shown
// columns. First the bits of which texels equal the next (four at a time); the counts are kept
// only where at least half do, since elsewhere (a picture) runs of pixels seldom find a
// stretch and looking would only cost. Then the counts stretch by stretch: the last 255 of a
// stretch count down to 1, those before stay at 255.
void SoftwareRenderer::findSameTexels(Texture& texture) {
    texture.sameAhead = nullptr;
    texture.shownColumns.clear();
    if (!texelStretchesEnabled.load(std::memory_order_relaxed)) return;
    const int w = texture.width, h = texture.height, words = (w + 63) / 64;
    std::vector<std::uint64_t> equalNext(static_cast<std::size_t>(words) * h, 0);
    std::size_t equal = 0;
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* row = texture.texels.data() + static_cast<std::size_t>(y) * w;
        std::uint64_t* bits = equalNext.data() + static_cast<std::size_t>(y) * words;
        int x = 0;
#if defined(__SSE2__)
        for (; x + 4 < w; x += 4) {  // 64 is a multiple of four: the four bits stay in one word
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x + 1));
            bits[x >> 6] |= static_cast<std::uint64_t>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(a, b)))) << (x & 63);
        }
#endif
        for (; x + 1 < w; ++x)
            if (row[x] == row[x + 1]) bits[x >> 6] |= std::uint64_t{1} << (x & 63);
        for (int k = 0; k < words; ++k) equal += static_cast<std::size_t>(__builtin_popcountll(bits[k]));
    }
    if (equal * 2 < texture.texels.size()) return;
    static const std::array<std::uint8_t, 255> countDown = [] {
        std::array<std::uint8_t, 255> d{};
        for (int k = 0; k < 255; ++k) d[k] = static_cast<std::uint8_t>(255 - k);
        return d;
    }();
    texture.sameAhead.reset(new std::uint8_t[texture.texels.size()]);  // every count written below
    texture.shownColumns.resize(static_cast<std::size_t>(h) * 2);
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* row = texture.texels.data() + static_cast<std::size_t>(y) * w;
        const std::uint64_t* bits = equalNext.data() + static_cast<std::size_t>(y) * words;
        std::uint8_t* same = texture.sameAhead.get() + static_cast<std::size_t>(y) * w;
        int first = w, last = -1;
        for (int x = 0; x < w;) {
            // The stretch's last texel: the first at or after x not equal to the next (the row's
            // last texel's bit is clear).
            int end = x;
            for (;;) {
                const std::uint64_t open = ~bits[end >> 6] >> (end & 63);
                if (open) {
                    end += __builtin_ctzll(open);
                    break;
                }
                end = (end | 63) + 1;
            }
            const int length = end - x + 1, counted = std::min(length, 255);
            if (length == 1) {
                same[x] = 1;
            } else {
                std::memset(same + x, 255, static_cast<std::size_t>(length - counted));
                std::memcpy(same + end + 1 - counted, countDown.data() + (255 - counted), static_cast<std::size_t>(counted));
            }
            if (row[x] != 0) {
                first = std::min(first, x);
                last = end;
            }
            x = end + 1;
        }
        texture.shownColumns[y * 2] = first;
        texture.shownColumns[y * 2 + 1] = last;
    }
}

int SoftwareRenderer::storeTexture(Texture&& texture, int atIndex) {
    findSameTexels(texture);
    if (atIndex == -1) {
        textures_.push_back(std::move(texture));
        return static_cast<int>(textures_.size()) - 1;
    }
    if (atIndex < 0 || atIndex >= static_cast<int>(textures_.size())) return -1;
    textures_[atIndex] = std::move(texture);
    return atIndex;
}

int SoftwareRenderer::loadTexture(const std::string& name, int width, int height, const std::uint32_t* pixels,
                                  int strideBytes, int atIndex) {
    if (atIndex != -1 && (atIndex < 0 || atIndex >= static_cast<int>(textures_.size()))) return -1;
    if (!pixels || width < 1 || height < 1 || width > kMaxTextureSide || height > kMaxTextureSide ||
        strideBytes < width * 4) {
        log("Error loading texture " + name + " : Log -> no usable pixels");
        return -1;
    }
    Texture t;
    t.name = name;
    t.width = width;
    t.height = height;
    t.texels.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const std::uint8_t*>(pixels) +
                                                                 static_cast<std::size_t>(y) * strideBytes);
        std::copy(row, row + width, t.texels.data() + static_cast<std::size_t>(height - 1 - y) * width);  // v from the bottom
    }
    return storeTexture(std::move(t), atIndex);
}

int SoftwareRenderer::loadTexture(const std::string& name, const Image* image, int atIndex) {
    if (atIndex != -1 && (atIndex < 0 || atIndex >= static_cast<int>(textures_.size()))) return -1;
    if (!image || image->pixelWidth() < 1 || image->pixelHeight() < 1) {
        log("Error loading texture " + name + " : Log -> the image could not be read");
        return -1;
    }
    int w = image->pixelWidth(), h = image->pixelHeight();
    if (w > kImageTextureSide || h > kImageTextureSide) {
        const double k = static_cast<double>(kImageTextureSide) / std::max(w, h);
        w = std::max(1, static_cast<int>(w * k));
        h = std::max(1, static_cast<int>(h * k));
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    image->draw(cr, {0, 0, static_cast<double>(w), static_cast<double>(h)});
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const int index = loadTexture(name, w, h, reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface)),
                                  cairo_image_surface_get_stride(surface), atIndex);
    cairo_surface_destroy(surface);
    return index;
}

void SoftwareRenderer::deleteTextures() { textures_.clear(); }

void SoftwareRenderer::renderFrame(int pipeline, int dataIndex, int frameIndex, int textureIndex, int samplerIndex,
                                   PrimitiveType primitiveType, int vertexStart, int vertexCount, const std::string& name) {
    RenderDrawRecord record{name,          pipeline,    dataIndex, frameIndex, textureIndex, samplerIndex,
                            primitiveType, vertexStart, vertexCount};
    const auto refuse = [&] { draws_.push_back(record); };
    if (!inFrame_) return;
    if (dataIndex == -1) {
        log("Error: Wrong data index, avoiding crash.");
        return refuse();
    }
    if (frameIndex == -1) {
        log("Error: Wrong frame index, avoiding crash.");
        return refuse();
    }
    if (dataIndex < 0 || dataIndex >= static_cast<int>(buffers_.size()) || frameIndex < 0 ||
        frameIndex >= static_cast<int>(slots_.size()) || pipeline < 0 || pipeline >= kPipelines)
        return refuse();
    const int type = bufferTypes_[dataIndex];
    const bool textured = pipeline != 2;
    if (textured != (type == 1)) return refuse();  // the record kind does not fit the pipeline
    if (textured && (textureIndex < 0 || textureIndex >= static_cast<int>(textures_.size()))) return refuse();
    if (primitiveType != PrimitiveType::Triangle && primitiveType != PrimitiveType::TriangleStrip) return refuse();
    const int records = bufferRecordCount(dataIndex);
    if (vertexStart < 0 || vertexCount < 0 || vertexStart > records) return refuse();
    const int end = std::min(records, vertexStart + vertexCount);

    const UniformSlot& slot = slots_[frameIndex];
    const Matrix4 mvp = slot.projection * slot.modelView;
    const std::uint8_t* base = buffers_[dataIndex].data();
    clipScratch_.resize(static_cast<std::size_t>(std::max(0, end - vertexStart)));
    for (int i = vertexStart; i < end; ++i) {
        const float* rec = reinterpret_cast<const float*>(base + static_cast<std::size_t>(i) * kRecordSize);
        const Vector4 p = mvp * Vector4{rec[0], rec[1], rec[2], 1.0f};
        ClipVertex& cv = clipScratch_[i - vertexStart];
        cv.p[0] = p.x;
        cv.p[1] = p.y;
        cv.p[2] = p.z;
        cv.p[3] = p.w;
        for (int k = 0; k < 4; ++k) cv.attr[k] = textured ? (k < 2 ? rec[4 + k] : 0.0f) : rec[4 + k];
    }
    record.drawn = true;
    // Band draws go to the soft layer while nothing else has been drawn in the frame.
    if (pipeline != 3) softOpen_ = false;
    const bool soft = softOpen_;
    const int n = end - vertexStart;
    // Triangles of this draw alone are joined into quads (the draws before stay as they are).
    joinFrom_ = triangles_.size();
    softJoinFrom_ = softTriangles_.size();
    if (primitiveType == PrimitiveType::Triangle) {
        for (int i = 0; i + 2 < n; i += 3)
            emitTriangle(clipScratch_[i], clipScratch_[i + 1], clipScratch_[i + 2], pipeline, textureIndex, record.triangles,
                         soft);
    } else {
        for (int i = 0; i + 2 < n; ++i) {
            // Every other strip triangle swaps two corners to keep one winding (it is not culled either way).
            if (i % 2 == 0)
                emitTriangle(clipScratch_[i], clipScratch_[i + 1], clipScratch_[i + 2], pipeline, textureIndex,
                             record.triangles, soft);
            else
                emitTriangle(clipScratch_[i + 1], clipScratch_[i], clipScratch_[i + 2], pipeline, textureIndex,
                             record.triangles, soft);
        }
    }
    draws_.push_back(std::move(record));
}

void SoftwareRenderer::emitTriangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c, int pipeline,
                                    int texture, int& count, bool soft) {
    // Clip against the near plane (z >= 0, the depth range of the target), a guard on w and the
    // far plane (z <= w); each plane is a linear function of the clip position that must be >= 0.
    ClipVertex polyA[9], polyB[9];
    int n = 3;
    polyA[0] = a;
    polyA[1] = b;
    polyA[2] = c;
    const auto distance = [](const ClipVertex& v, int plane) {
        switch (plane) {
            case 0: return v.p[2];
            case 1: return v.p[3] - 1e-6f;
            default: return v.p[3] - v.p[2];
        }
    };
    ClipVertex* in = polyA;
    ClipVertex* out = polyB;
    for (int plane = 0; plane < 3 && n >= 3; ++plane) {
        int m = 0;
        for (int i = 0; i < n; ++i) {
            const ClipVertex& p = in[i];
            const ClipVertex& q = in[(i + 1) % n];
            const float dp = distance(p, plane), dq = distance(q, plane);
            if (dp >= 0) out[m++] = p;
            if ((dp >= 0) != (dq >= 0)) {
                const float t = dp / (dp - dq);
                ClipVertex& r = out[m++];
                for (int k = 0; k < 4; ++k) {
                    r.p[k] = p.p[k] + (q.p[k] - p.p[k]) * t;
                    r.attr[k] = p.attr[k] + (q.attr[k] - p.attr[k]) * t;
                }
            }
        }
        n = m;
        std::swap(in, out);
    }
    if (n < 3) return;
    ScreenVertex sv[9];
    // The soft layer's pixels are divisor pixels of the target a side.
    const float k = soft ? 1.0f / static_cast<float>(softDivisor_) : 1.0f;
    const float targetW = static_cast<float>(width_) * k, targetH = static_cast<float>(height_) * k;
    for (int i = 0; i < n; ++i) {
        const float invW = 1.0f / in[i].p[3];
        sv[i].x = (in[i].p[0] * invW + 1.0f) * 0.5f * targetW;
        sv[i].y = (1.0f - in[i].p[1] * invW) * 0.5f * targetH;
        sv[i].invW = invW;
        for (int k = 0; k < 4; ++k) sv[i].attr[k] = in[i].attr[k] * invW;
        if (!std::isfinite(sv[i].x) || !std::isfinite(sv[i].y)) return;
    }
    // One colour on every corner stays that colour across the triangle (clipping mixes equal values).
    const bool flat = pipeline == 2 && std::equal(a.attr, a.attr + 4, b.attr) && std::equal(a.attr, a.attr + 4, c.attr);
    const std::uint32_t flatRgb = flat ? (channel(a.attr[0]) << 16) | (channel(a.attr[1]) << 8) | channel(a.attr[2]) : 0;
    const std::uint32_t flatAlpha = flat ? channel(a.attr[3]) : 0;
    for (int i = 1; i + 1 < n; ++i) {
        Triangle t;
        t.flat = flat;
        t.flatRgb = flatRgb;
        t.flatAlpha = flatAlpha;
        t.v[0] = sv[0];
        t.v[1] = sv[i];
        t.v[2] = sv[i + 1];
        t.pipeline = pipeline;
        t.texture = texture;
        t.minX = std::min({t.v[0].x, t.v[1].x, t.v[2].x});
        t.maxX = std::max({t.v[0].x, t.v[1].x, t.v[2].x});
        t.minY = std::min({t.v[0].y, t.v[1].y, t.v[2].y});
        t.maxY = std::max({t.v[0].y, t.v[1].y, t.v[2].y});
        if (t.maxX < 0 || t.maxY < 0 || t.minX > targetW || t.minY > targetH) continue;
        addTriangle(soft ? softTriangles_ : triangles_, t, soft);
        ++count;
    }
}

void SoftwareRenderer::addTriangle(std::vector<Triangle>& list, const Triangle& t, bool soft) {
    const auto cross = [](const ScreenVertex& o, const ScreenVertex& a, const ScreenVertex& b) {
        return (double(a.x) - o.x) * (double(b.y) - o.y) - (double(b.x) - o.x) * (double(a.y) - o.y);
    };
    // A triangle of no area draws nothing (the links between the parts of a strip).
    if (!(std::fabs(cross(t.v[0], t.v[1], t.v[2])) > 1e-9)) return;
    const std::size_t from = soft ? softJoinFrom_ : joinFrom_;
    if (list.size() > from) {
        Triangle& p = list.back();
        const auto same = [](const ScreenVertex& a, const ScreenVertex& b) {
            return a.x == b.x && a.y == b.y && a.invW == b.invW && std::equal(a.attr, a.attr + 4, b.attr);
        };
        bool pShared[3] = {}, tShared[3] = {};
        int shared = 0;
        if (p.corners == 3 && p.pipeline == t.pipeline && p.texture == t.texture && p.flat == t.flat &&
            p.flatRgb == t.flatRgb && p.flatAlpha == t.flatAlpha) {
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    if (!tShared[j] && same(p.v[i], t.v[j])) {
                        pShared[i] = tShared[j] = true;
                        ++shared;
                        break;
                    }
        }
        if (shared == 2) {
            const int po = !pShared[0] ? 0 : (!pShared[1] ? 1 : 2), to = !tShared[0] ? 0 : (!tShared[1] ? 1 : 2);
            const ScreenVertex base[3] = {p.v[po], p.v[(po + 1) % 3], p.v[(po + 2) % 3]};
            const ScreenVertex& d = t.v[to];
            // The corners in turn (the new one across the shared edge): a convex quad turns the
            // same way at every corner.
            const ScreenVertex* q[4] = {&base[0], &base[1], &d, &base[2]};
            bool convex = true;
            const bool positive = cross(*q[0], *q[1], *q[2]) > 0;
            for (int k = 0; k < 4 && convex; ++k) {
                const double turn = cross(*q[k], *q[(k + 1) % 4], *q[(k + 2) % 4]);
                convex = positive ? turn > 0 : turn < 0;
            }
            // Shaded quads join only where the new corner's attributes lie on the first
            // triangle's plane (a flat quad, its texture laid on evenly).
            bool planar = convex;
            if (planar && !t.flat) {
                const double whole = cross(base[0], base[1], base[2]);
                const double l1 = cross(base[0], d, base[2]) / whole, l2 = cross(base[0], base[1], d) / whole;
                const double l0 = 1 - l1 - l2;
                const auto fits = [&](float f0, float f1, float f2, float fd) {
                    const double predicted = l0 * f0 + l1 * f1 + l2 * f2;
                    const double scale = std::max({std::fabs(f0), std::fabs(f1), std::fabs(f2), std::fabs(fd)});
                    return std::fabs(predicted - fd) <= 1e-5 * scale;
                };
                planar = fits(base[0].invW, base[1].invW, base[2].invW, d.invW);
                for (int k = 0; k < 4 && planar; ++k) planar = fits(base[0].attr[k], base[1].attr[k], base[2].attr[k], d.attr[k]);
            }
            if (planar) {
                std::copy(base, base + 3, p.v);
                p.v[3] = d;
                p.corners = 4;
                p.minX = std::min(p.minX, t.minX);
                p.maxX = std::max(p.maxX, t.maxX);
                p.minY = std::min(p.minY, t.minY);
                p.maxY = std::max(p.maxY, t.maxY);
                if (!soft) triangleRows_.back() = {p.minY, p.maxY};
                return;
            }
        }
    }
    list.push_back(t);
    if (!soft) triangleRows_.push_back({t.minY, t.maxY});
}

void SoftwareRenderer::endRender() {
    if (!inFrame_) return;
    inFrame_ = false;
    if (width_ > 0 && height_ > 0) {
        spanBefore_.swap(spanNow_);
        const bool strips = stripDrawingEnabled();
        if (!softTriangles_.empty()) {
            // The soft layer first (the target's rows seed from it), one pixel per divisor a side.
            softWidth_ = (width_ + softDivisor_ - 1) / softDivisor_;
            softHeight_ = (height_ + softDivisor_ - 1) / softDivisor_;
            softPixels_.resize(static_cast<std::size_t>(softWidth_) * softHeight_);
            softSpans_.resize(static_cast<std::size_t>(softHeight_) * 2);
            if (softColumns_.size() != static_cast<std::size_t>(width_) || softColumnsDivisor_ != softDivisor_) {
                softColumns_.resize(static_cast<std::size_t>(width_));
                softColumnsDivisor_ = softDivisor_;
                const float d = static_cast<float>(softDivisor_);
                for (int x = 0; x < width_; ++x) {
                    const float sx = (static_cast<float>(x) + 0.5f) / d - 0.5f;
                    const int i0 = std::clamp(static_cast<int>(std::floor(sx)), 0, softWidth_ - 1);
                    softColumns_[x].first = i0;
                    softColumns_[x].weight =
                        static_cast<std::uint32_t>(std::clamp(sx - static_cast<float>(i0), 0.0f, 1.0f) * 256.0f + 0.5f);
                }
            }
            if (strips) runInStrips(softHeight_, kStripRows, [this](int first, int end) { rasterizeSoftStrip(first, end); });
            else rasterizeSoftStrip(0, softHeight_);
        } else {
            softWidth_ = softHeight_ = 0;
        }
        // A band a strip: a view draws most of its triangles in a few bands (the ground, the
        // ruler), and small strips keep both threads busy to the end of the frame.
        if (strips) runInStripsOf(height_, kBandRows, [this](int first, int end) { rasterizeStrip(first, end); });
        else rasterizeStrip(0, height_);
        // The frame is laid over its picture when it is shown (composeInto) or asked for
        // (composedPixels): the screen composes only what it shows, straight into its pixels.
        composedValid_ = composedStale_ = takeBackdrop();
        backdrop_.reset();
        wholeTargetDirty_ = false;
    }
    lastDraws_ = draws_;
    ++frames_;
}

void SoftwareRenderer::setBackdropSource(BackdropSource source, double opacity) {
    backdropSource_ = std::move(source);
    setBackdropOpacity(opacity);
    if (!backdropSource_) composedValid_ = false;
}

void SoftwareRenderer::recompose() {
    if (frames_ == 0 || width_ <= 0 || height_ <= 0) return;
    composedValid_ = composedStale_ = takeBackdrop();
    backdrop_.reset();
}

void SoftwareRenderer::composeBox(int x0, int y0, int x1, int y1, std::uint32_t* out, std::ptrdiff_t stride) {
    const auto rows = [&](int first, int end) {
        composeRows(y0 + first, y0 + end, x0, x1, out + static_cast<std::ptrdiff_t>(first) * stride, stride);
    };
    const bool small = static_cast<long>(x1 - x0) * (y1 - y0) < kSmallComposeBox;
    if (stripDrawingEnabled() && !small) runInStrips(y1 - y0, kStripRows, rows);
    else rows(0, y1 - y0);
}

bool SoftwareRenderer::ensureComposed() {
    if (!composedValid_ || !composedStale_) return composedValid_;
    if (!takeBackdrop()) {
        composedValid_ = composedStale_ = false;
        return false;
    }
    const std::size_t pixels = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    if (composed_.size() < pixels) composed_.resize(pixels);
    composeBox(0, 0, width_, height_, composed_.data(), width_);
    composedStale_ = false;
    backdrop_.reset();
    return true;
}

const std::uint32_t* SoftwareRenderer::composedPixels() const {
    return const_cast<SoftwareRenderer*>(this)->ensureComposed() ? composed_.data() : nullptr;
}

bool SoftwareRenderer::composeInto(std::uint32_t* pixels, std::ptrdiff_t stride, int originX, int originY, int x0, int y0,
                                   int x1, int y1) {
    if (!composedValid_ || !pixels) return false;
    x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, width_), y1 = std::min(y1, height_);
    if (x1 <= x0 || y1 <= y0) return true;
    if (!composedStale_) {
        // Composed already (asked for since the frame): its rows are copied.
        const auto rows = [&](int first, int end) {
            for (int y = y0 + first; y < y0 + end; ++y)
                std::memcpy(pixels + static_cast<std::ptrdiff_t>(originY + y) * stride + originX + x0,
                            composed_.data() + static_cast<std::size_t>(y) * width_ + x0, static_cast<std::size_t>(x1 - x0) * 4);
        };
        const bool small = static_cast<long>(x1 - x0) * (y1 - y0) < kSmallComposeBox;
        if (stripDrawingEnabled() && !small) runInStrips(y1 - y0, kStripRows, rows);
        else rows(0, y1 - y0);
        return true;
    }
    if (!takeBackdrop()) return false;
    composeBox(x0, y0, x1, y1, pixels + static_cast<std::ptrdiff_t>(originY + y0) * stride + originX + x0, stride);
    backdrop_.reset();
    return true;
}

bool SoftwareRenderer::takeBackdrop() {
    backdrop_.reset();
    if (!backdropSource_ || width_ <= 0 || height_ <= 0) return false;
    std::optional<Backdrop> b = backdropSource_();
    if (!b || !b->pixels || b->width <= 0 || b->height <= 0 || b->stride < b->width || !(b->w > 0) || !(b->h > 0) ||
        !std::isfinite(b->x) || !std::isfinite(b->y) || !std::isfinite(b->w) || !std::isfinite(b->h))
        return false;
    const double key[4] = {b->x, b->w, static_cast<double>(b->width), static_cast<double>(width_)};
    if (!std::equal(key, key + 4, backdropColumnsKey_)) {
        std::copy(key, key + 4, backdropColumnsKey_);
        backdropColumns_.resize(static_cast<std::size_t>(width_));
        backdropColumns0_ = width_;
        backdropColumns1_ = 0;
        const double scale = b->width / b->w;
        for (int x = 0; x < width_; ++x) {
            const double centre = x + 0.5;
            if (centre < b->x || centre >= b->x + b->w) continue;
            backdropColumns0_ = std::min(backdropColumns0_, x);
            backdropColumns1_ = std::max(backdropColumns1_, x + 1);
            // The picture's edge pixels stretch outwards (cairo's pad) where the centre lies
            // past the last pixel centre.
            const double sx = (centre - b->x) * scale - 0.5;
            int first = static_cast<int>(std::floor(sx));
            double weight = sx - first;
            if (first < 0) first = 0, weight = 0;
            if (first >= b->width - 1) first = b->width - 1, weight = 0;
            backdropColumns_[x] = {first, static_cast<std::uint32_t>(std::clamp(weight, 0.0, 1.0) * 256.0 + 0.5)};
        }
    }
    backdrop_ = std::move(b);
    return true;
}

void SoftwareRenderer::rasterizeStrip(int firstRow, int endRow) {
    const int n = samples_;
    const std::uint32_t clearValue = pack(static_cast<float>(clear_.red() * clear_.alpha()),
                                          static_cast<float>(clear_.green() * clear_.alpha()),
                                          static_cast<float>(clear_.blue() * clear_.alpha()), static_cast<float>(clear_.alpha()));
    const bool clearAll = clearValue != 0 || wholeTargetDirty_;
    // The split pixels of the band being drawn, kept together (whichever thread draws it).
    thread_local std::vector<SplitPixel> store;
    const Target target{output_.data(), n > 1 ? split_.data() : nullptr, n > 1 ? splitBits_.data() : nullptr, splitWordsPerRow_,
                        &store,         width_,
                        height_,        n,
                        spanNow_.data(), std::max(0, scissor_[0]), std::min(width_, scissor_[2])};
    // Band by band, each small enough to stay in the processor's cache while every triangle that
    // reaches it is drawn (a triangle's pixels are blended in the order of the draws either way).
    for (int band = firstRow; band < endRow; band += kBandRows) {
        const int bandEnd = std::min(endRow, band + kBandRows);
        // Seed the rows from the soft layer and clear what else the previous frame touched (the
        // rest of each row is clear already).
        for (int y = band; y < bandEnd; ++y) {
            spanNow_[y * 2] = clearValue ? 0 : width_;
            spanNow_[y * 2 + 1] = clearValue ? width_ : 0;
            const bool shownRow = y >= scissor_[1] && y < scissor_[3];
            const auto [seed0, seed1] = softHeight_ > 0 && shownRow ? seedFromSoftLayer(y) : std::pair<int, int>{0, 0};
            int x0 = spanBefore_[y * 2], x1 = spanBefore_[y * 2 + 1];
            if (clearAll) x0 = 0, x1 = width_;
            std::uint32_t* row = output_.data() + static_cast<std::size_t>(y) * width_;
            if (seed1 <= seed0) {
                if (x1 > x0) std::fill(row + x0, row + x1, clearValue);
            } else {
                if (std::min(x1, seed0) > x0) std::fill(row + x0, row + std::min(x1, seed0), clearValue);
                if (x1 > std::max(x0, seed1)) std::fill(row + std::max(x0, seed1), row + x1, clearValue);
            }
        }
        store.clear();
        // Which triangles reach the band is read from their rows alone, kept together. Only
        // the rows within the scissor are drawn.
        const int shownFirst = std::max(band, scissor_[1]), shownEnd = std::min(bandEnd, scissor_[3]);
        const float first = static_cast<float>(shownFirst), end = static_cast<float>(shownEnd);
        for (std::size_t i = 0; shownFirst < shownEnd && i < triangleRows_.size(); ++i) {
            if (triangleRows_[i].second < first || triangleRows_[i].first >= end) continue;
            rasterizeTriangle(triangles_[i], target, shownFirst, shownEnd);
        }
        // Resolve the pixels still split into their colours.
        for (std::size_t i = 0; i < store.size(); ++i) {
            const SplitPixel& sp = store[i];
            if (split_[sp.at] != i + 1) continue;  // joined again (and maybe split anew later)
            split_[sp.at] = 0;
            clearSplit(splitBits_.data() + static_cast<std::size_t>(sp.at / width_) * splitWordsPerRow_,
                       static_cast<int>(sp.at % width_));
            const std::uint32_t* p = sp.samples;
            if (p[0] == p[1] && p[1] == p[2] && p[2] == p[3]) {
                output_[sp.at] = p[0];
                continue;
            }
            std::uint32_t a = 0, r = 0, g = 0, b = 0;
            for (int k = 0; k < 4; ++k) {
                a += p[k] >> 24;
                r += (p[k] >> 16) & 255;
                g += (p[k] >> 8) & 255;
                b += p[k] & 255;
            }
            output_[sp.at] = (((a + 2) / 4) << 24) | (((r + 2) / 4) << 16) | (((g + 2) / 4) << 8) | ((b + 2) / 4);
        }
    }
}

namespace {

// x / 255 rounded, for x in 0 … 255 * 255 * 2.
inline std::uint32_t div255(std::uint32_t x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }

// Bilinear mix of two premultiplied ARGB32 texels, w in 0 … 256 towards b; two channels a lane.
inline std::uint32_t mixTexels(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
    const std::uint32_t iw = 256 - w;
    const std::uint32_t rb = (((a & 0x00ff00ffu) * iw + (b & 0x00ff00ffu) * w) >> 8) & 0x00ff00ffu;
    const std::uint32_t ag = (((a >> 8) & 0x00ff00ffu) * iw + ((b >> 8) & 0x00ff00ffu) * w) & 0xff00ff00u;
    return rb | ag;
}

// mixTexels of four pairs at once (the same sums a channel, so the same results).
inline void mixTexels4(const std::uint32_t* a, const std::uint32_t* b, const std::uint32_t* w, std::uint32_t* out) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
    const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
    const __m128i w16 = _mm_packs_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(w)), zero);
    const __m128i wPairs = _mm_unpacklo_epi16(w16, w16);
    const __m128i w01 = _mm_unpacklo_epi32(wPairs, wPairs), w23 = _mm_unpackhi_epi32(wPairs, wPairs);
    const __m128i k256 = _mm_set1_epi16(256);
    const auto half = [&](__m128i ca, __m128i cb, __m128i wk) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(ca, _mm_sub_epi16(k256, wk)), _mm_mullo_epi16(cb, wk)), 8);
    };
    const __m128i lo = half(_mm_unpacklo_epi8(va, zero), _mm_unpacklo_epi8(vb, zero), w01);
    const __m128i hi = half(_mm_unpackhi_epi8(va, zero), _mm_unpackhi_epi8(vb, zero), w23);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(lo, hi));
#else
    for (int k = 0; k < 4; ++k) out[k] = mixTexels(a[k], b[k], w[k]);
#endif
}

// The blend of the textured pipelines on one stored sample, from a premultiplied texel: pipeline
// 0 replaces (the texel's own colour, unpremultiplied), 1 and 3 lay the texel over the sample
// with the source alpha as the factor of both colour and alpha.
// A premultiplied channel c of alpha a back to its own value, rounded: unpremultiplied[a * 256 + c].
const std::uint8_t* unpremultipliedChannels() {
    static const std::vector<std::uint8_t> table = [] {
        std::vector<std::uint8_t> t(256 * 256, 0);
        for (std::uint32_t a = 1; a < 256; ++a)
            for (std::uint32_t c = 0; c < 256; ++c) t[a * 256 + c] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (c * 255 + a / 2) / a));
        return t;
    }();
    return table.data();
}

inline std::uint32_t blendTexel(int pipeline, std::uint32_t texel, std::uint32_t dst) {
    const std::uint32_t sa = texel >> 24;
    if (pipeline == 0) {
        if (sa == 255 || sa == 0) return sa == 0 ? 0u : texel;
        const std::uint8_t* own = unpremultipliedChannels() + sa * 256;
        return (sa << 24) | (std::uint32_t{own[(texel >> 16) & 255]} << 16) | (std::uint32_t{own[(texel >> 8) & 255]} << 8) |
               own[texel & 255];
    }
    if (sa == 255) return texel;
    if (sa == 0) {
        // Nothing of the texel; the alpha still follows the factor (dst alpha times one).
        return dst;
    }
    const std::uint32_t inv = 255 - sa;
    const std::uint32_t da = dst >> 24;
    std::uint32_t out = div255(sa * sa + da * inv) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t c = ((texel >> shift) & 255) + div255(((dst >> shift) & 255) * inv);
        out |= std::min<std::uint32_t>(255, c) << shift;
    }
    return out;
}

// The coloured pipeline: the colour replaces, the alpha blends.
inline std::uint32_t blendColour(std::uint32_t rgb, std::uint32_t sa, std::uint32_t dst) {
    return (div255(sa * sa + (dst >> 24) * (255 - sa)) << 24) | rgb;
}

// blendColour over a run of pixels, four at a time (the same sums, so the same results).
inline void blendColourRun(std::uint32_t* colours, std::size_t len, std::uint32_t rgb, std::uint32_t sa) {
    std::size_t j = 0;
#if defined(__SSE2__)
    const __m128i base = _mm_set1_epi32(static_cast<int>(sa * sa + 128)), inv = _mm_set1_epi32(static_cast<int>(255 - sa));
    const __m128i colour = _mm_set1_epi32(static_cast<int>(rgb));
    for (; j + 4 <= len; j += 4) {
        __m128i* p = reinterpret_cast<__m128i*>(colours + j);
        // dst alpha times (255 - sa) stays below 2^16: the 16-bit product of the low halves.
        const __m128i da = _mm_srli_epi32(_mm_loadu_si128(p), 24);
        const __m128i x = _mm_add_epi32(_mm_mullo_epi16(da, inv), base);
        const __m128i a = _mm_srli_epi32(_mm_add_epi32(x, _mm_srli_epi32(x, 8)), 8);
        _mm_storeu_si128(p, _mm_or_si128(_mm_slli_epi32(a, 24), colour));
    }
#endif
    for (; j < len; ++j) colours[j] = blendColour(rgb, sa, colours[j]);
}

// Blends the covered samples (`mask` of `full`) of pixel `at` (column x of the row whose split
// bits are rowBits). A pixel keeps one colour while its samples agree: a partial cover splits it
// into four samples, a whole cover that leaves them equal joins them again.
template <class Target, class Blend>
inline __attribute__((always_inline)) void store(const Target& target, std::size_t at, std::uint64_t* rowBits, int x,
                                                 unsigned mask, unsigned full, const Blend& blend) {
    std::uint32_t& colour = target.colours[at];
    if (!target.split || !isSplit(rowBits, x)) {
        if (mask == full) {
            colour = blend(colour);
            return;
        }
        const std::uint32_t before = colour, after = blend(before);
        auto& sp = target.store->emplace_back();
        for (int k = 0; k < 4; ++k) sp.samples[k] = (mask & (1u << k)) ? after : before;
        sp.at = static_cast<std::uint32_t>(at);
        target.split[at] = static_cast<std::uint32_t>(target.store->size());
        setSplit(rowBits, x);
        return;
    }
    std::uint32_t* s = (*target.store)[target.split[at] - 1].samples;
    if (mask == full) {
        if (s[0] == s[1] && s[1] == s[2] && s[2] == s[3]) {
            colour = blend(s[0]);
        } else {
            for (int k = 0; k < 4; ++k) s[k] = blend(s[k]);
            if (s[0] != s[1] || s[1] != s[2] || s[2] != s[3]) return;
            colour = s[0];
        }
        target.split[at] = 0;
        clearSplit(rowBits, x);
        return;
    }
    for (int k = 0; k < 4; ++k)
        if (mask & (1u << k)) s[k] = blend(s[k]);
}

}  // namespace

namespace {

// A premultiplied pixel laid over an opaque one at opacity k / 256: the pixel times k, plus the
// one under it times what the scaled pixel leaves through; opaque (xRGB with alpha 255).
inline std::uint32_t layOver(std::uint32_t over, std::uint32_t under, std::uint32_t k) {
    const std::uint32_t inv = 255 - (((over >> 24) * k + 128) >> 8);
    std::uint32_t out = 0xff000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t c = (((over >> shift) & 255) * k + 128) >> 8;
        std::uint32_t u = ((under >> shift) & 255) * inv + 128;
        u = (u + (u >> 8)) >> 8;
        out |= std::min<std::uint32_t>(255, c + u) << shift;
    }
    return out;
}

// layOver of four pixels at once (the same sums a channel, so the same results).
inline void layOver4(const std::uint32_t* over, const std::uint32_t* under, std::uint32_t k, std::uint32_t* out) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i vo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(over));
    const __m128i vu = _mm_loadu_si128(reinterpret_cast<const __m128i*>(under));
    const __m128i kk = _mm_set1_epi16(static_cast<short>(k)), k128 = _mm_set1_epi16(128), k255 = _mm_set1_epi16(255);
    const auto half = [&](__m128i o, __m128i u) {
        o = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(o, kk), k128), 8);
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(o, 0xff), 0xff);
        __m128i t = _mm_add_epi16(_mm_mullo_epi16(u, _mm_sub_epi16(k255, a)), k128);
        t = _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
        return _mm_add_epi16(o, t);
    };
    const __m128i lo = half(_mm_unpacklo_epi8(vo, zero), _mm_unpacklo_epi8(vu, zero));
    const __m128i hi = half(_mm_unpackhi_epi8(vo, zero), _mm_unpackhi_epi8(vu, zero));
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xff000000u));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(_mm_packus_epi16(lo, hi), opaque));
#else
    for (int k4 = 0; k4 < 4; ++k4) out[k4] = layOver(over[k4], under[k4], k);
#endif
}

#if defined(SKYVELA_COMPOSE_AVX2)
// The columns [x, end) of a row laid over the picture eight at a time, on processors with the
// wider registers (the sums of mixTexels4 and layOver4 lane by lane, so the same results); the
// picture's rows `upper` and `lower` mixed at w8 towards the lower, or black where `picture` is
// false; column x goes to out[x - outFirst]. Returns the first column not done.
// Two channels a lane, 16 bits each: ca and cb mixed (weights wa + wb = 256), and o laid over u.
__attribute__((target("avx2"), always_inline)) inline __m256i mixHalf8(__m256i ca, __m256i cb, __m256i wa, __m256i wb) {
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(ca, wa), _mm256_mullo_epi16(cb, wb)), 8);
}
__attribute__((target("avx2"), always_inline)) inline __m256i layOverHalf8(__m256i o, __m256i u, __m256i kk, __m256i k128,
                                                                           __m256i k255) {
    o = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(o, kk), k128), 8);
    const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(o, 0xff), 0xff);
    __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(u, _mm256_sub_epi16(k255, a)), k128);
    t = _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
    return _mm256_add_epi16(o, t);
}

__attribute__((target("avx2"))) int layOverRow8(const std::uint32_t* over, const std::uint32_t* upper,
                                                const std::uint32_t* lower, bool picture, std::uint32_t w8,
                                                std::uint32_t k, int x, int end, std::uint32_t* out, int outFirst) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xff000000u));
    const __m256i wb = _mm256_set1_epi16(static_cast<short>(w8)), wa = _mm256_set1_epi16(static_cast<short>(256 - w8));
    const __m256i kk = _mm256_set1_epi16(static_cast<short>(k)), k128 = _mm256_set1_epi16(128),
                  k255 = _mm256_set1_epi16(255);
    for (; x + 8 <= end; x += 8) {
        const __m256i vo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(over + x));
        __m256i* to = reinterpret_cast<__m256i*>(out + (x - outFirst));
        if (k == 256 && _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(vo, opaque), opaque)) == -1) {
            _mm256_storeu_si256(to, vo);
            continue;
        }
        __m256i vu = opaque;
        if (picture) {
            const __m256i va = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(upper + x));
            const __m256i vb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lower + x));
            vu = _mm256_packus_epi16(mixHalf8(_mm256_unpacklo_epi8(va, zero), _mm256_unpacklo_epi8(vb, zero), wa, wb),
                                     mixHalf8(_mm256_unpackhi_epi8(va, zero), _mm256_unpackhi_epi8(vb, zero), wa, wb));
        }
        if (_mm256_testz_si256(vo, vo)) {
            _mm256_storeu_si256(to, _mm256_or_si256(vu, opaque));
            continue;
        }
        const __m256i lo = layOverHalf8(_mm256_unpacklo_epi8(vo, zero), _mm256_unpacklo_epi8(vu, zero), kk, k128, k255);
        const __m256i hi = layOverHalf8(_mm256_unpackhi_epi8(vo, zero), _mm256_unpackhi_epi8(vu, zero), kk, k128, k255);
        _mm256_storeu_si256(to, _mm256_or_si256(_mm256_packus_epi16(lo, hi), opaque));
    }
    return x;
}

// mixTexels of two rows at one weight w8 towards `lower` over [x, end), eight at a time, with the
// bits of `set` added: column x goes to out[x - outFirst]. Where the frame is clear the screen
// shows the picture alone, mixed so and made opaque (layOverRow8 with nothing over it).
__attribute__((target("avx2"))) int mixRows8(const std::uint32_t* upper, const std::uint32_t* lower, std::uint32_t w8, int x,
                                             int end, std::uint32_t* out, int outFirst, std::uint32_t set) {
    const __m256i zero = _mm256_setzero_si256(), bits = _mm256_set1_epi32(static_cast<int>(set));
    const __m256i wb = _mm256_set1_epi16(static_cast<short>(w8)), wa = _mm256_set1_epi16(static_cast<short>(256 - w8));
    for (; x + 8 <= end; x += 8) {
        const __m256i va = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(upper + x));
        const __m256i vb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lower + x));
        const __m256i mixed = _mm256_packus_epi16(mixHalf8(_mm256_unpacklo_epi8(va, zero), _mm256_unpacklo_epi8(vb, zero), wa, wb),
                                                  mixHalf8(_mm256_unpackhi_epi8(va, zero), _mm256_unpackhi_epi8(vb, zero), wa, wb));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + (x - outFirst)), _mm256_or_si256(mixed, bits));
    }
    return x;
}

std::atomic<bool> wideRegistersEnabled{true};

bool composesByEight() {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2 && wideRegistersEnabled.load(std::memory_order_relaxed);
}

#if defined(SKYVELA_COMPOSE_AVX2)
// blendColourRun over the first pixels of a run eight at a time; returns how many it did.
__attribute__((target("avx2"))) std::size_t blendColourRun8(std::uint32_t* colours, std::size_t len, std::uint32_t rgb,
                                                           std::uint32_t sa) {
    const __m256i base = _mm256_set1_epi32(static_cast<int>(sa * sa + 128)), inv = _mm256_set1_epi32(static_cast<int>(255 - sa));
    const __m256i colour = _mm256_set1_epi32(static_cast<int>(rgb));
    std::size_t j = 0;
    for (; j + 8 <= len; j += 8) {
        __m256i* p = reinterpret_cast<__m256i*>(colours + j);
        const __m256i da = _mm256_srli_epi32(_mm256_loadu_si256(p), 24);
        const __m256i x = _mm256_add_epi32(_mm256_mullo_epi16(da, inv), base);
        const __m256i a = _mm256_srli_epi32(_mm256_add_epi32(x, _mm256_srli_epi32(x, 8)), 8);
        _mm256_storeu_si256(p, _mm256_or_si256(_mm256_slli_epi32(a, 24), colour));
    }
    return j;
}
#endif

// blendColourRun eight at a time where the processor has the wider registers (the same sums).
inline void blendColourSpan(std::uint32_t* colours, std::size_t len, std::uint32_t rgb, std::uint32_t sa) {
    std::size_t j = 0;
#if defined(SKYVELA_COMPOSE_AVX2)
    if (composesByEight()) j = blendColourRun8(colours, len, rgb, sa);
#endif
    blendColourRun(colours + j, len - j, rgb, sa);
}

// The texel (column or row) of a span's last pixel, from its first position f and step d in
// 1/65536 of a texel, in 32 bits as the lanes step.
inline int lastTexel(std::int32_t f, std::int32_t d, int len) {
    const std::uint32_t last = static_cast<std::uint32_t>(f) + static_cast<std::uint32_t>(len - 1) * static_cast<std::uint32_t>(d);
    return static_cast<std::int32_t>(last) >> 16;
}

// Whether every texel a span of `len` pixels reads (the four around each of its texel positions
// fx + j dfx, fy + j dfy, clamped to the edges) has one value, and which: inside a shape of one
// colour, or in the clear around it, the filtered texel is that value. The positions run straight
// from the first to the last, so the columns lie between theirs; each row read must hold one
// stretch of equal texels over them (sameAhead), all of one value.
inline bool sameTexels(const std::uint32_t* texels, const std::uint8_t* sameAhead, int texW, int texMaxX, int texMaxY,
                       std::int32_t fx, std::int32_t fy, std::int32_t dfx, std::int32_t dfy, int len, std::uint32_t& value) {
    const int firstIx = fx >> 16, firstIy = fy >> 16, lastIx = lastTexel(fx, dfx, len), lastIy = lastTexel(fy, dfy, len);
    const int left = std::clamp(std::min(firstIx, lastIx), 0, texMaxX);
    const int wide = std::clamp(std::max(firstIx, lastIx) + 1, 0, texMaxX) - left;
    const int top = std::min(firstIy, lastIy), rows = std::abs(lastIy - firstIy) + 2;
    if (rows > 16 || wide >= 255) return false;
    const std::size_t first = static_cast<std::size_t>(std::clamp(top, 0, texMaxY)) * texW + left;
    value = texels[first];
    if (sameAhead[first] <= wide) return false;
    for (int k = 1; k < rows; ++k) {
        const std::size_t at = static_cast<std::size_t>(std::clamp(top + k, 0, texMaxY)) * texW + left;
        if (texels[at] != value || sameAhead[at] <= wide) return false;
    }
    return true;
}

// The first split pixel of a row in [x, end), or end.
inline int nextSplit(const std::uint64_t* rowBits, int x, int end) {
    std::uint64_t word = rowBits[x >> 6] & (~std::uint64_t{0} << (x & 63));
    for (int base = x & ~63;;) {
        if (word) return std::min(end, base + __builtin_ctzll(word));
        base += 64;
        if (base >= end) return end;
        word = rowBits[base >> 6];
    }
}

// Whether any of the pixels [x, x + len) (len 1 … 8) of a row is split.
inline bool anySplit(const std::uint64_t* rowBits, int x, int len) {
    const int last = x + len - 1;
    const std::uint64_t first = rowBits[x >> 6] >> (x & 63);
    if ((x >> 6) == (last >> 6)) return (first & ((std::uint64_t{2} << (last - x)) - 1)) != 0;
    return first != 0 || (rowBits[last >> 6] & ((std::uint64_t{2} << (last & 63)) - 1)) != 0;
}

// Helpers of shadeRun8 (lambdas would not take the wider registers' target).
__attribute__((target("avx2"), always_inline)) inline __m256i clampLanes(__m256i v, __m256i hi) {
    return _mm256_min_epi32(_mm256_max_epi32(v, _mm256_setzero_si256()), hi);
}
// mixTexels lane by lane: each pixel's weight (0 … 256 towards b) on its four 16-bit channels.
__attribute__((target("avx2"), always_inline)) inline __m256i mixLanes(__m256i a, __m256i b, __m256i weight) {
    const __m256i zero = _mm256_setzero_si256(), k256 = _mm256_set1_epi16(256);
    const __m256i both = _mm256_or_si256(weight, _mm256_slli_epi32(weight, 16));
    const __m256i wLo = _mm256_unpacklo_epi32(both, both), wHi = _mm256_unpackhi_epi32(both, both);
    return _mm256_packus_epi16(
        mixHalf8(_mm256_unpacklo_epi8(a, zero), _mm256_unpacklo_epi8(b, zero), _mm256_sub_epi16(k256, wLo), wLo),
        mixHalf8(_mm256_unpackhi_epi8(a, zero), _mm256_unpackhi_epi8(b, zero), _mm256_sub_epi16(k256, wHi), wHi));
}
// div255 on 16-bit lanes (every value below 65408).
__attribute__((target("avx2"), always_inline)) inline __m256i div255Lanes(__m256i x) {
    x = _mm256_add_epi16(x, _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
}
// blendTexel of pipelines 1 and 3 on 16-bit channels: the texel plus the colour under it times
// what the texel leaves through; the alpha is div255(sa sa + da (255 - sa)).
__attribute__((target("avx2"), always_inline)) inline __m256i texelOverLanes(__m256i t, __m256i d) {
    const __m256i sa = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(t, 0xff), 0xff);
    const __m256i under = _mm256_mullo_epi16(d, _mm256_sub_epi16(_mm256_set1_epi16(255), sa));
    const __m256i colour = _mm256_add_epi16(t, div255Lanes(under));
    const __m256i alphaOut = div255Lanes(_mm256_add_epi16(_mm256_mullo_epi16(sa, sa), under));
    return _mm256_blend_epi16(colour, alphaOut, 0x88);
}

// The filtered texels of eight pixels laid over the colours as blendTexel lays them, `len` (1 … 8)
// of them used: the lanes written, or -1 (nothing done) where pipeline 0 meets a texel it would
// have to unpremultiply.
__attribute__((target("avx2"), always_inline)) inline int layTexels8(__m256i texel, int len, int pipeline,
                                                                     std::uint32_t* colours) {
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), zero = _mm256_setzero_si256();
    const __m256i used = _mm256_cmpgt_epi32(_mm256_set1_epi32(len), lane);
    const __m256i alpha = _mm256_srli_epi32(texel, 24);
    if (pipeline == 0) {
        // Opaque texels replace as they are and clear ones clear; others take the scalar way.
        const __m256i plain = _mm256_or_si256(_mm256_cmpeq_epi32(alpha, zero), _mm256_cmpeq_epi32(alpha, _mm256_set1_epi32(255)));
        if (_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_andnot_si256(plain, used)))) return -1;
        const __m256i replaced = _mm256_and_si256(texel, _mm256_cmpgt_epi32(alpha, zero));
        if (len == 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(colours), replaced);
        else _mm256_maskstore_epi32(reinterpret_cast<int*>(colours), used, replaced);
        return _mm256_movemask_ps(_mm256_castsi256_ps(used));
    }
    const __m256i write = _mm256_andnot_si256(_mm256_cmpeq_epi32(texel, zero), used);
    const int written = _mm256_movemask_ps(_mm256_castsi256_ps(write));
    if (!written) return 0;
    // A whole span is read and written as it is (masked moves are slow on some processors).
    const __m256i dst = len == 8 ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(colours))
                                 : _mm256_maskload_epi32(reinterpret_cast<const int*>(colours), write);
    __m256i out = _mm256_packus_epi16(texelOverLanes(_mm256_unpacklo_epi8(texel, zero), _mm256_unpacklo_epi8(dst, zero)),
                                      texelOverLanes(_mm256_unpackhi_epi8(texel, zero), _mm256_unpackhi_epi8(dst, zero)));
    // A texel of no alpha leaves the colour under it as it was.
    out = _mm256_blendv_epi8(out, dst, _mm256_cmpeq_epi32(alpha, zero));
    if (len == 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(colours), _mm256_blendv_epi8(dst, out, write));
    else _mm256_maskstore_epi32(reinterpret_cast<int*>(colours), write, out);
    return written;
}

// The texels of `row` (eight, or sixteen where `wide`) at the lanes' columns `at` (0 … 7 or 0 … 15).
__attribute__((target("avx2"), always_inline)) inline __m256i pickTexels(const std::uint32_t* row, bool wide, __m256i at) {
    const __m256i low = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row)), at);
    if (!wide) return low;
    const __m256i high = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + 8)), at);
    return _mm256_blendv_epi8(low, high, _mm256_cmpgt_epi32(at, _mm256_set1_epi32(7)));
}

// Eight pixels of a textured run that no edge splits, `len` (1 … 8) of them used: the bilinear
// texels at the fixed-point texel positions fx + j dfx, fy + j dfy (1/65536 of a texel) laid over
// the colours as blendTexel lays them, lane by lane with the same integer sums. Returns the
// lanes written (a clear texel over a blending pipeline writes nothing), or -1 (nothing done)
// where pipeline 0 meets a texel it would have to unpremultiply.
__attribute__((target("avx2"))) int shadeRun8(const std::uint32_t* texels, int texW, int texMaxX, int texMaxY,
                                              std::int32_t fx, std::int32_t fy, std::int32_t dfx, std::int32_t dfy,
                                              int len, int pipeline, std::uint32_t* colours) {
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i px = _mm256_add_epi32(_mm256_set1_epi32(fx), _mm256_mullo_epi32(lane, _mm256_set1_epi32(dfx)));
    const __m256i py = _mm256_add_epi32(_mm256_set1_epi32(fy), _mm256_mullo_epi32(lane, _mm256_set1_epi32(dfy)));
    const __m256i low16 = _mm256_set1_epi32(0xffff), k128 = _mm256_set1_epi32(128), zero = _mm256_setzero_si256();
    const __m256i ax = _mm256_srli_epi32(_mm256_add_epi32(_mm256_and_si256(px, low16), k128), 8);
    const __m256i ay = _mm256_srli_epi32(_mm256_add_epi32(_mm256_and_si256(py, low16), k128), 8);
    const __m256i ix = _mm256_srai_epi32(px, 16), iy = _mm256_srai_epi32(py, 16);
    const __m256i one = _mm256_set1_epi32(1), maxX = _mm256_set1_epi32(texMaxX), maxY = _mm256_set1_epi32(texMaxY);
    const __m256i xa = clampLanes(ix, maxX), xb = clampLanes(_mm256_add_epi32(ix, one), maxX);
    const __m256i ya = clampLanes(iy, maxY), yb = clampLanes(_mm256_add_epi32(iy, one), maxY);
    const __m256i used = _mm256_cmpgt_epi32(_mm256_set1_epi32(len), lane);
    __m256i t00, t01, t10, t11;
    // Where the span's texels lie within a few rows and eight or sixteen columns (a texture seen
    // close, or turned a little), they are picked from loads of those rows; else each is fetched
    // on its own.
    const int lastIx = lastTexel(fx, dfx, len), lastIy = lastTexel(fy, dfy, len);
    const int minIy = std::min(fy >> 16, lastIy), rowsCrossed = std::abs(lastIy - (fy >> 16));
    const int left = std::clamp(std::min(fx >> 16, lastIx), 0, texMaxX);
    const int right = std::clamp(std::max(fx >> 16, lastIx) + 1, 0, texMaxX);
    const int window = right - left < 8 ? 8 : 16;
    bool picked = false;
    __m256i texel;
    if (rowsCrossed <= 2 && right - left < 16 && texW >= window) {
        const int first = std::min(left, texW - window);
        const __m256i from = _mm256_set1_epi32(first), last = _mm256_set1_epi32(window - 1);
        const __m256i pa = _mm256_and_si256(_mm256_sub_epi32(xa, from), used), pb = _mm256_and_si256(_mm256_sub_epi32(xb, from), used);
        const __m256i outside = _mm256_or_si256(_mm256_or_si256(_mm256_cmpgt_epi32(zero, pa), _mm256_cmpgt_epi32(pa, last)),
                                                _mm256_or_si256(_mm256_cmpgt_epi32(zero, pb), _mm256_cmpgt_epi32(pb, last)));
        if (_mm256_testz_si256(outside, outside)) {
            const bool wide = window == 16;
            const std::uint32_t* rows[4];
            int rowAt[4];
            for (int k = 0; k <= rowsCrossed + 1; ++k) {
                rowAt[k] = std::clamp(minIy + k, 0, texMaxY);
                rows[k] = texels + static_cast<std::size_t>(rowAt[k]) * texW + first;
            }
            t00 = pickTexels(rows[0], wide, pa);
            t01 = pickTexels(rows[0], wide, pb);
            t10 = pickTexels(rows[1], wide, pa);
            t11 = pickTexels(rows[1], wide, pb);
            for (int k = 1; k <= rowsCrossed + 1; ++k) {
                if (k <= rowsCrossed) {
                    const __m256i on = _mm256_cmpeq_epi32(ya, _mm256_set1_epi32(rowAt[k]));
                    t00 = _mm256_blendv_epi8(t00, pickTexels(rows[k], wide, pa), on);
                    t01 = _mm256_blendv_epi8(t01, pickTexels(rows[k], wide, pb), on);
                }
                if (k >= 2) {
                    const __m256i on = _mm256_cmpeq_epi32(yb, _mm256_set1_epi32(rowAt[k]));
                    t10 = _mm256_blendv_epi8(t10, pickTexels(rows[k], wide, pa), on);
                    t11 = _mm256_blendv_epi8(t11, pickTexels(rows[k], wide, pb), on);
                }
            }
            texel = mixLanes(mixLanes(t00, t01, ax), mixLanes(t10, t11, ax), ay);
            picked = true;
        }
    }
    if (!picked) {
        const int* base = reinterpret_cast<const int*>(texels);
        const __m256i w = _mm256_set1_epi32(texW);
        const __m256i rowA = _mm256_mullo_epi32(ya, w), rowB = _mm256_mullo_epi32(yb, w);
        t00 = _mm256_i32gather_epi32(base, _mm256_add_epi32(rowA, xa), 4);
        t01 = _mm256_i32gather_epi32(base, _mm256_add_epi32(rowA, xb), 4);
        t10 = _mm256_i32gather_epi32(base, _mm256_add_epi32(rowB, xa), 4);
        t11 = _mm256_i32gather_epi32(base, _mm256_add_epi32(rowB, xb), 4);
        texel = mixLanes(mixLanes(t00, t01, ax), mixLanes(t10, t11, ax), ay);
    }
    return layTexels8(texel, len, pipeline, colours);
}

// Eight pixels of a textured run that no edge splits, `len` (1 … 8) of them used, all of whose
// texels are `value`: laid over the colours as shadeRun8 lays them.
__attribute__((target("avx2"))) int fillRun8(std::uint32_t value, int len, int pipeline, std::uint32_t* colours) {
    return layTexels8(_mm256_set1_epi32(static_cast<int>(value)), len, pipeline, colours);
}

// A row of `src` scaled to target columns [x, end) eight at a time: column x mixes src[first] and
// src[first + 1] (the last pixel at the edge) at its weight towards the second, as mixTexels
// does. `columns` holds (first, weight) pairs of 32 bits, one pair a target column. Returns the
// first column not done.
__attribute__((target("avx2"))) int widenRow8(const std::uint32_t* src, int srcWidth, const std::int32_t* columns, int x,
                                              int end, std::uint32_t* out) {
    const __m256i lastColumn = _mm256_set1_epi32(srcWidth - 1), one = _mm256_set1_epi32(1), seven = _mm256_set1_epi32(7),
                  zero = _mm256_setzero_si256();
    for (; x + 8 <= end; x += 8) {
        const __m256 c0 = _mm256_castsi256_ps(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns + 2 * x)));
        const __m256 c1 = _mm256_castsi256_ps(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns + 2 * x + 8)));
        const __m256i firsts =
            _mm256_permute4x64_epi64(_mm256_castps_si256(_mm256_shuffle_ps(c0, c1, _MM_SHUFFLE(2, 0, 2, 0))), _MM_SHUFFLE(3, 1, 2, 0));
        const __m256i weights =
            _mm256_permute4x64_epi64(_mm256_castps_si256(_mm256_shuffle_ps(c0, c1, _MM_SHUFFLE(3, 1, 3, 1))), _MM_SHUFFLE(3, 1, 2, 0));
        const __m256i nexts = _mm256_min_epi32(_mm256_add_epi32(firsts, one), lastColumn);
        __m256i a, b;
        const int from = srcWidth >= 8 ? std::min(columns[2 * x], srcWidth - 8) : 0;
        const __m256i pa = _mm256_sub_epi32(firsts, _mm256_set1_epi32(from)), pb = _mm256_sub_epi32(nexts, _mm256_set1_epi32(from));
        const __m256i outside = _mm256_or_si256(_mm256_or_si256(_mm256_cmpgt_epi32(zero, pa), _mm256_cmpgt_epi32(pa, seven)),
                                                _mm256_or_si256(_mm256_cmpgt_epi32(zero, pb), _mm256_cmpgt_epi32(pb, seven)));
        if (srcWidth >= 8 && _mm256_testz_si256(outside, outside)) {
            const __m256i row = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + from));
            a = _mm256_permutevar8x32_epi32(row, pa);
            b = _mm256_permutevar8x32_epi32(row, pb);
        } else {
            a = _mm256_i32gather_epi32(reinterpret_cast<const int*>(src), firsts, 4);
            b = _mm256_i32gather_epi32(reinterpret_cast<const int*>(src), nexts, 4);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), mixLanes(a, b, weights));
    }
    return x;
}
#endif

}  // namespace

void SoftwareRenderer::composeRows(int firstRow, int endRow, int cx0, int cx1, std::uint32_t* outRows, std::ptrdiff_t stride) {
    const Backdrop& b = *backdrop_;
    const std::uint32_t k = static_cast<std::uint32_t>(std::lround(backdropOpacity_ * 256));
    const int x0 = backdropColumns0_, x1 = backdropColumns1_;
    // The picture's rows scaled to the target's width once each (a row of the picture serves
    // several target rows), then mixed two by two for each target row.
    thread_local std::vector<std::uint32_t> upper, lower, zeros;
    upper.resize(static_cast<std::size_t>(width_));
    lower.resize(static_cast<std::size_t>(width_));
    static constexpr std::uint32_t kBlack[4] = {0xff000000u, 0xff000000u, 0xff000000u, 0xff000000u};
    int upperRow = -1, lowerRow = -1;
    // Only the columns asked for are scaled (each column on its own, so the same values).
    const int wx0 = std::max(x0, cx0), wx1 = std::min(x1, cx1);
    const auto widen = [&](int r, std::vector<std::uint32_t>& into) {
        const std::uint32_t* src = b.pixels + static_cast<std::size_t>(r) * b.stride;
        std::uint32_t a[4], n[4], w[4];
        int x = wx0;
#if defined(SKYVELA_COMPOSE_AVX2)
        static_assert(sizeof(BackdropColumn) == 8, "columns are read as pairs of 32 bits");
        if (composesByEight())
            x = widenRow8(src, b.width, reinterpret_cast<const std::int32_t*>(backdropColumns_.data()), x, wx1, into.data());
#endif
        for (; x + 4 <= wx1; x += 4) {
            for (int j = 0; j < 4; ++j) {
                const BackdropColumn& t = backdropColumns_[x + j];
                a[j] = src[t.first];
                n[j] = src[std::min(b.width - 1, static_cast<int>(t.first) + 1)];
                w[j] = t.weight;
            }
            mixTexels4(a, n, w, into.data() + x);
        }
        for (; x < wx1; ++x) {
            const BackdropColumn& t = backdropColumns_[x];
            into[x] = mixTexels(src[t.first], src[std::min(b.width - 1, static_cast<int>(t.first) + 1)], t.weight);
        }
    };
    const double scale = b.height / b.h;
    for (int y = firstRow; y < endRow; ++y) {
        const std::uint32_t* over = output_.data() + static_cast<std::size_t>(y) * width_;
        // out[x - cx0] takes target column x.
        std::uint32_t* out = outRows + static_cast<std::ptrdiff_t>(y - firstRow) * stride;
        const double centre = y + 0.5;
        const bool onPicture = centre >= b.y && centre < b.y + b.h && x1 > x0;
        std::uint32_t w8 = 0;
        if (onPicture) {
            const double sy = (centre - b.y) * scale - 0.5;
            int r0 = static_cast<int>(std::floor(sy));
            double wy = sy - r0;
            if (r0 < 0) r0 = 0, wy = 0;
            if (r0 >= b.height - 1) r0 = b.height - 1, wy = 0;
            const int r1 = std::min(r0 + 1, b.height - 1);
            if (upperRow != r0) {
                if (lowerRow == r0) {
                    upper.swap(lower);
                    std::swap(upperRow, lowerRow);
                } else {
                    widen(r0, upper);
                    upperRow = r0;
                }
            }
            if (lowerRow != r1) {
                widen(r1, lower);
                lowerRow = r1;
            }
            w8 = static_cast<std::uint32_t>(std::clamp(wy, 0.0, 1.0) * 256.0 + 0.5);
        }
        // Four pixels at a time, mixing the picture only where the frame lets it through: an
        // opaque frame pixel at full opacity is itself, a clear one the picture.
        const std::uint32_t wys[4] = {w8, w8, w8, w8};
        alignas(16) std::uint32_t mixed[4];
        const auto lay = [&](const std::uint32_t* over, int from, int to) {
        int x = from;
#if defined(SKYVELA_COMPOSE_AVX2)
        if (composesByEight()) {
            // Off the picture's columns the four-pixel way below takes over; where the frame is
            // clear the picture shows alone.
            if (onPicture && x0 <= from && over == zeros.data())
                x = mixRows8(upper.data(), lower.data(), w8, from, std::min(x1, to), out, cx0, 0xff000000u);
            else if (onPicture) x = x0 <= from ? layOverRow8(over, upper.data(), lower.data(), true, w8, k, from, std::min(x1, to), out, cx0) : from;
            else x = layOverRow8(over, nullptr, nullptr, false, w8, k, from, to, out, cx0);
        }
#endif
        for (; x + 4 <= to; x += 4) {
            const std::uint32_t o0 = over[x], o1 = over[x + 1], o2 = over[x + 2], o3 = over[x + 3];
            if (k == 256 && (o0 & o1 & o2 & o3) >> 24 == 255) {
                std::copy(over + x, over + x + 4, out + (x - cx0));
                continue;
            }
            const std::uint32_t* u = kBlack;
            if (onPicture && x + 4 > x0 && x < x1) {
                if (x >= x0 && x + 4 <= x1) {
                    mixTexels4(upper.data() + x, lower.data() + x, wys, mixed);
                } else {
                    for (int j = 0; j < 4; ++j)
                        mixed[j] = x + j >= x0 && x + j < x1 ? mixTexels(upper[x + j], lower[x + j], w8) : 0xff000000u;
                }
                u = mixed;
            }
            if ((o0 | o1 | o2 | o3) == 0) {
                for (int j = 0; j < 4; ++j) out[x - cx0 + j] = u[j] | 0xff000000u;
                continue;
            }
            layOver4(over + x, u, k, out + (x - cx0));
        }
        for (; x < to; ++x) {
            const std::uint32_t u = onPicture && x >= x0 && x < x1 ? mixTexels(upper[x], lower[x], w8) : 0xff000000u;
            out[x - cx0] = layOver(over[x], u, k);
        }
        };
        // Past the columns the frame touched it is clear: the picture alone shows there.
        const int s0 = std::clamp(spanNow_[y * 2], cx0, cx1), s1 = std::clamp(spanNow_[y * 2 + 1], s0, cx1);
        if (zeros.size() < static_cast<std::size_t>(width_)) zeros.assign(static_cast<std::size_t>(width_), 0);
        if (s0 > cx0) lay(zeros.data(), cx0, s0);
        if (s1 > s0) lay(over, s0, s1);
        if (cx1 > s1) lay(zeros.data(), s1, cx1);
    }
}

void SoftwareRenderer::rasterizeSoftStrip(int firstRow, int endRow) {
    const std::uint32_t clearValue = pack(static_cast<float>(clear_.red() * clear_.alpha()),
                                          static_cast<float>(clear_.green() * clear_.alpha()),
                                          static_cast<float>(clear_.blue() * clear_.alpha()), static_cast<float>(clear_.alpha()));
    std::fill(softPixels_.begin() + static_cast<std::ptrdiff_t>(firstRow) * softWidth_,
              softPixels_.begin() + static_cast<std::ptrdiff_t>(endRow) * softWidth_, clearValue);
    for (int y = firstRow; y < endRow; ++y) {
        softSpans_[y * 2] = softWidth_;
        softSpans_[y * 2 + 1] = 0;
    }
    const Target target{softPixels_.data(), nullptr, nullptr, 0, nullptr, softWidth_, softHeight_, 1, softSpans_.data(), 0, softWidth_};
    for (const Triangle& t : softTriangles_) {
        if (t.maxY < firstRow || t.minY >= endRow) continue;
        rasterizeTriangle(t, target, firstRow, endRow);
    }
}

std::pair<int, int> SoftwareRenderer::seedFromSoftLayer(int y) {
    // The layer's pixel centres stand at (i + 0.5) * divisor in the target: each layer row is
    // scaled to the target's columns once (it serves about two divisors of target rows), over
    // the columns that it and its neighbours touched, and each target row mixes the two scaled
    // rows around its centre.
    const float d = static_cast<float>(softDivisor_);
    const float sy = (static_cast<float>(y) + 0.5f) / d - 0.5f;
    const int r0 = std::clamp(static_cast<int>(std::floor(sy)), 0, softHeight_ - 1);
    const int r1 = std::min(r0 + 1, softHeight_ - 1);
    const std::uint32_t wy = static_cast<std::uint32_t>(std::clamp(sy - static_cast<float>(r0), 0.0f, 1.0f) * 256.0f + 0.5f);
    const auto touched = [this](int r) {
        return std::pair<int, int>{softSpans_[r * 2], softSpans_[r * 2 + 1]};
    };
    const auto [a0, a1] = touched(r0);
    const auto [b0, b1] = touched(r1);
    const int c0 = std::max(0, std::min(a0, b0) - 1);
    const int c1 = std::min(softWidth_, std::max(a1, b1) + 1);
    if (c1 <= c0) return {0, 0};
    // Target columns whose centres fall within a layer pixel of the touched columns.
    const int x0 = std::max(c0 * softDivisor_, scissor_[0]), x1 = std::min({width_, c1 * softDivisor_, scissor_[2]});
    if (x1 <= x0) return {0, 0};
    struct Scaled {
        int row = -1, x0 = 0, x1 = 0;
        std::vector<std::uint32_t> pixels;
    };
    struct Rows {
        const SoftwareRenderer* renderer = nullptr;
        std::uint64_t frame = ~0ull;
        Scaled upper, lower;
    };
    thread_local Rows rows;
    if (rows.renderer != this || rows.frame != frames_) {
        rows.renderer = this;
        rows.frame = frames_;
        rows.upper.row = rows.lower.row = -1;
    }
    // Row r scaled over the columns touched by it and the rows next to it, so that it serves
    // both pairs it belongs to.
    const auto scale = [&](int r, Scaled& into) {
        int t0 = softSpans_[r * 2], t1 = softSpans_[r * 2 + 1];
        for (int n : {r - 1, r + 1}) {
            if (n < 0 || n >= softHeight_) continue;
            t0 = std::min(t0, softSpans_[n * 2]);
            t1 = std::max(t1, softSpans_[n * 2 + 1]);
        }
        into.row = r;
        into.x0 = std::max(std::max(0, t0 - 1) * softDivisor_, scissor_[0]);
        into.x1 = std::min({width_, std::min(softWidth_, t1 + 1) * softDivisor_, scissor_[2]});
        if (into.pixels.size() < static_cast<std::size_t>(width_)) into.pixels.resize(static_cast<std::size_t>(width_));
        const std::uint32_t* src = softPixels_.data() + static_cast<std::size_t>(r) * softWidth_;
        std::uint32_t a[4], b[4], w[4];
        int x = into.x0;
#if defined(SKYVELA_COMPOSE_AVX2)
        static_assert(sizeof(SoftColumn) == 8, "columns are read as pairs of 32 bits");
        if (composesByEight())
            x = widenRow8(src, softWidth_, reinterpret_cast<const std::int32_t*>(softColumns_.data()), x, into.x1, into.pixels.data());
#endif
        for (; x + 4 <= into.x1; x += 4) {
            for (int k = 0; k < 4; ++k) {
                const SoftColumn& t = softColumns_[x + k];
                a[k] = src[t.first];
                b[k] = src[std::min(softWidth_ - 1, static_cast<int>(t.first) + 1)];
                w[k] = t.weight;
            }
            mixTexels4(a, b, w, into.pixels.data() + x);
        }
        for (; x < into.x1; ++x) {
            const SoftColumn& t = softColumns_[x];
            into.pixels[x] = mixTexels(src[t.first], src[std::min(softWidth_ - 1, static_cast<int>(t.first) + 1)], t.weight);
        }
    };
    const auto covers = [&](const Scaled& s, int r) { return s.row == r && s.x0 <= x0 && s.x1 >= x1; };
    if (!covers(rows.upper, r0)) {
        if (covers(rows.lower, r0)) std::swap(rows.upper, rows.lower);
        else scale(r0, rows.upper);
    }
    if (!covers(rows.lower, r1)) scale(r1, rows.lower);
    std::uint32_t* out = output_.data() + static_cast<std::size_t>(y) * width_;
    const std::uint32_t wys[4] = {wy, wy, wy, wy};
    const std::uint32_t* up = rows.upper.pixels.data();
    const std::uint32_t* low = rows.lower.pixels.data();
    int x = x0;
#if defined(SKYVELA_COMPOSE_AVX2)
    if (composesByEight()) x = mixRows8(up, low, wy, x, x1, out, 0, 0);
#endif
    for (; x + 4 <= x1; x += 4) mixTexels4(up + x, low + x, wys, out + x);
    for (; x < x1; ++x) out[x] = mixTexels(up[x], low[x], wy);
    spanNow_[y * 2] = std::min(spanNow_[y * 2], x0);
    spanNow_[y * 2 + 1] = std::max(spanNow_[y * 2 + 1], x1);
    return {x0, x1};
}

namespace {

// The spans of one textured run (a row of one triangle), kept by each drawing thread: where each
// starts and its length (a double, for the divisions); 1/w, u/w, v/w and the texel position at
// their ends (span k from end k to end k + 1); and each span's first texel position and step in
// 1/65536 of a texel.
struct SpanScratch {
    std::vector<double> invW, uw, vw, tx, ty, lens;
    std::vector<int> start;
    std::vector<std::int32_t> fx, fy, dfx, dfy;
    void reserve(int spans) {
        const std::size_t n = static_cast<std::size_t>(spans) + 1;
        if (invW.size() >= n) return;
        for (auto* v : {&invW, &uw, &vw, &tx, &ty, &lens}) v->resize(n);
        start.resize(n);
        for (auto* v : {&fx, &fy, &dfx, &dfy}) v->resize(n);
    }
};

SpanScratch& spanScratch() {
    thread_local SpanScratch scratch;
    return scratch;
}

constexpr double kTexelRange = 16384;

// The texel position of (u/w, v/w) at 1/w on a texture texW by texH, 0 behind the eye.
inline double texelAt(double invW, double aw, double size) { return invW > 0 ? aw / invW * size - 0.5 : 0; }

// The ends' texel positions and the spans' fixed-point starts and steps (where the positions
// are within range; the spans past it are drawn pixel by pixel and their values unused).
void texelPositionsFrom(SpanScratch& sp, int end, int spanFrom, int spans, double texW, double texH) {
    for (int j = end; j <= spans; ++j) {
        sp.tx[j] = texelAt(sp.invW[j], sp.uw[j], texW);
        sp.ty[j] = texelAt(sp.invW[j], sp.vw[j], texH);
    }
    for (int k = spanFrom; k < spans; ++k) {
        const double txa = sp.tx[k], tya = sp.ty[k], txb = sp.tx[k + 1], tyb = sp.ty[k + 1];
        if (!(std::fabs(txa) < kTexelRange && std::fabs(tya) < kTexelRange && std::fabs(txb) < kTexelRange &&
              std::fabs(tyb) < kTexelRange))
            continue;
        sp.fx[k] = roundToInt(txa * 65536);
        sp.fy[k] = roundToInt(tya * 65536);
        sp.dfx[k] = roundToInt((txb - txa) * 65536 / sp.lens[k]);
        sp.dfy[k] = roundToInt((tyb - tya) * 65536 / sp.lens[k]);
    }
}

#if defined(SKYVELA_COMPOSE_AVX2)
// The same four ends and four spans at a time (the same operations in the same order, so the
// same values). Returns the first end and the first span left to do.
__attribute__((target("avx2"))) inline __m128i roundLanes(__m256d v) {
    const __m256d half = _mm256_blendv_pd(_mm256_set1_pd(-0.5), _mm256_set1_pd(0.5),
                                          _mm256_cmp_pd(v, _mm256_setzero_pd(), _CMP_GE_OQ));
    return _mm256_cvttpd_epi32(_mm256_add_pd(v, half));
}
__attribute__((target("avx2"))) std::pair<int, int> texelPositions4(SpanScratch& sp, int spans, double texW, double texH) {
    const __m256d zero = _mm256_setzero_pd(), half = _mm256_set1_pd(0.5), w = _mm256_set1_pd(texW), h = _mm256_set1_pd(texH);
    int j = 0;
    for (; j + 4 <= spans + 1; j += 4) {
        const __m256d iw = _mm256_loadu_pd(sp.invW.data() + j);
        const __m256d front = _mm256_cmp_pd(iw, zero, _CMP_GT_OQ);
        const __m256d x = _mm256_sub_pd(_mm256_mul_pd(_mm256_div_pd(_mm256_loadu_pd(sp.uw.data() + j), iw), w), half);
        const __m256d y = _mm256_sub_pd(_mm256_mul_pd(_mm256_div_pd(_mm256_loadu_pd(sp.vw.data() + j), iw), h), half);
        _mm256_storeu_pd(sp.tx.data() + j, _mm256_and_pd(x, front));
        _mm256_storeu_pd(sp.ty.data() + j, _mm256_and_pd(y, front));
    }
    // The spans whose both ends are done.
    const __m256d k65536 = _mm256_set1_pd(65536);
    int k = 0;
    for (; k + 4 <= j - 1; k += 4) {
        const __m256d xa = _mm256_loadu_pd(sp.tx.data() + k), xb = _mm256_loadu_pd(sp.tx.data() + k + 1);
        const __m256d ya = _mm256_loadu_pd(sp.ty.data() + k), yb = _mm256_loadu_pd(sp.ty.data() + k + 1);
        const __m256d lens = _mm256_loadu_pd(sp.lens.data() + k);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(sp.fx.data() + k), roundLanes(_mm256_mul_pd(xa, k65536)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(sp.fy.data() + k), roundLanes(_mm256_mul_pd(ya, k65536)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(sp.dfx.data() + k),
                         roundLanes(_mm256_div_pd(_mm256_mul_pd(_mm256_sub_pd(xb, xa), k65536), lens)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(sp.dfy.data() + k),
                         roundLanes(_mm256_div_pd(_mm256_mul_pd(_mm256_sub_pd(yb, ya), k65536), lens)));
    }
    return {j, k};
}
#endif

void texelPositions(SpanScratch& sp, int spans, double texW, double texH) {
    if (spans <= 0) return;
    int end = 0, span = 0;
#if defined(SKYVELA_COMPOSE_AVX2)
    if (composesByEight()) std::tie(end, span) = texelPositions4(sp, spans, texW, texH);
#endif
    texelPositionsFrom(sp, end, span, spans, texW, texH);
}

// The texel columns that read only clear texels in every texel row read between the positions
// ty0 and ty1: the positions below `lower` and from `upper` on (every position where all those
// rows are clear). None where they are more than 64 rows (not worth looking). A position p
// reads columns floor(p) and floor(p) + 1 of rows floor(p) and floor(p) + 1, clamped to the
// edges; the margin covers the rounding of the fixed-point steps between span ends.
std::optional<std::pair<double, double>> clearColumnBounds(double ty0, double ty1, const std::int32_t* shownColumns,
                                                           int texMaxX, int texMaxY) {
    constexpr double kMargin = 1.0 / 256;
    const int rowFrom = std::clamp(static_cast<int>(std::floor(std::min(ty0, ty1) - kMargin)), 0, texMaxY);
    const int rowTo = std::clamp(static_cast<int>(std::floor(std::max(ty0, ty1) + kMargin)) + 1, 0, texMaxY);
    if (rowTo - rowFrom > 64) return std::nullopt;
    int shownFrom = texMaxX + 1, shownTo = -1;
    for (int r = rowFrom; r <= rowTo; ++r) {
        shownFrom = std::min(shownFrom, shownColumns[r * 2]);
        shownTo = std::max(shownTo, shownColumns[r * 2 + 1]);
    }
    if (shownFrom > shownTo) return std::pair{1e300, -1e300};
    // None past an edge column that shows.
    return std::pair{shownFrom == 0 ? -1e300 : shownFrom - 1 - kMargin, shownTo == texMaxX ? 1e300 : shownTo + 1 + kMargin};
}

// The columns [from, to) of a run [ia, ib) whose spans may read a texel that is not clear, found
// before its spans are laid out: 1/w, u/w and v/w are invW, uw, vw at ia's centre and step by
// dInvW, dU, dV a column. The texel column runs one way along the run, so the clear texels at
// its ends lie beyond where it meets the shown columns of the texel rows the run reads. The
// bounds keep a span to spare on each side; spansShowingTexels trims exactly what is left.
// The whole run where its ends are not both in front of the eye and within range, or where the
// column barely changes along it.
std::pair<int, int> columnsShowingTexels(int ia, int ib, double invW, double uw, double vw, double dInvW, double dU, double dV,
                                         double texW, double texH, const std::int32_t* shownColumns, int texMaxX,
                                         int texMaxY) {
    const std::pair<int, int> whole{ia, ib};
    const double n = ib - ia;
    const double invW1 = invW + n * dInvW;
    if (!(invW > 0 && invW1 > 0)) return whole;
    const double tx0 = texelAt(invW, uw, texW), ty0 = texelAt(invW, vw, texH);
    const double tx1 = texelAt(invW1, uw + n * dU, texW), ty1 = texelAt(invW1, vw + n * dV, texH);
    if (!(std::fabs(tx0) < kTexelRange && std::fabs(ty0) < kTexelRange && std::fabs(tx1) < kTexelRange &&
          std::fabs(ty1) < kTexelRange))
        return whole;
    const auto bounds = clearColumnBounds(ty0, ty1, shownColumns, texMaxX, texMaxY);
    if (!bounds) return whole;
    const auto [lower, upper] = *bounds;
    if (std::max(tx0, tx1) < lower || std::min(tx0, tx1) >= upper) return {ia, ia};
    if (!(std::fabs(tx1 - tx0) >= 1e-3 * n)) return whole;
    // The offset from ia at which the column is p (within the run: it is crossed there).
    const auto at = [&](double p) {
        const double q = (p + 0.5) / texW;
        return std::clamp((q * invW - uw) / (dU - q * dInvW), 0.0, n);
    };
    double from = 0, to = n;
    const bool rising = tx1 > tx0;
    if (rising ? tx0 < lower : tx0 >= upper) from = at(rising ? lower : upper);
    if (rising ? tx1 >= upper : tx1 < lower) to = at(rising ? upper : lower);
    if (!(from <= to)) return whole;
    constexpr int kSpare = 8;
    return {ia + static_cast<int>(std::floor(from)) - kSpare, ia + static_cast<int>(std::ceil(to)) + kSpare};
}

// The spans [first, end) of a run that can show a texel of a texture laid over (not replacing)
// what is under it: past them every texel read is clear, and laying clear texels over leaves
// the colours as they were. Rows and columns are read from the positions at the span ends
// (the pixels' lie between them, to the rounding of their fixed-point steps) and each row's
// shown columns; a pixel reads the columns and rows at and after its position. All spans are
// kept where one has an end behind the eye or out of range, or the run crosses many rows.
std::pair<int, int> spansShowingTexels(const SpanScratch& sp, int spans, const std::int32_t* shownColumns, int texMaxX,
                                       int texMaxY) {
    for (int k = 0; k <= spans; ++k)
        if (!(sp.invW[k] > 0 && std::fabs(sp.tx[k]) < kTexelRange && std::fabs(sp.ty[k]) < kTexelRange)) return {0, spans};
    const auto bounds = clearColumnBounds(sp.ty[0], sp.ty[spans], shownColumns, texMaxX, texMaxY);
    if (!bounds) return {0, spans};
    // Named values, not a structured binding: the lambda below captures them.
    const double lower = bounds->first, upper = bounds->second;
    const auto shows = [&](int k) {
        return std::max(sp.tx[k], sp.tx[k + 1]) >= lower && std::min(sp.tx[k], sp.tx[k + 1]) < upper;
    };
    int first = 0, end = spans;
    while (first < spans && !shows(first)) ++first;
    while (end > first && !shows(end - 1)) --end;
    return {first, end};
}

}  // namespace

void SoftwareRenderer::rasterizeTriangle(const Triangle& tri, const Target& target, int firstRow, int endRow) {
    if (tri.corners == 4) rasterizePolygon<4>(tri, target, firstRow, endRow);
    else rasterizePolygon<3>(tri, target, firstRow, endRow);
}

template <int N>
void SoftwareRenderer::rasterizePolygon(const Triangle& tri, const Target& target, int firstRow, int endRow) {
    const int width = target.width;
    const SamplePattern& pattern = target.samplesPerPixel == 1 ? kOneSample : kFourSamples;
    const int n = pattern.count;
    ScreenVertex v0 = tri.v[0], v1 = tri.v[1], v2 = tri.v[2];
    double area = (double(v1.x) - v0.x) * (double(v2.y) - v0.y) - (double(v2.x) - v0.x) * (double(v1.y) - v0.y);
    if (!(std::fabs(area) > 1e-9)) return;
    if (area < 0) {
        std::swap(v1, v2);
        area = -area;
    }
    const ScreenVertex* vs[3] = {&v0, &v1, &v2};
    // The triangle's edge i runs from vertex i+1 to i+2 and is positive on vertex i's side; over
    // the area they are the weights of the corners (the attributes of a quad are those of its
    // first triangle's plane).
    double bA[3], bB[3], bC[3];
    for (int i = 0; i < 3; ++i) {
        const ScreenVertex& a = *vs[(i + 1) % 3];
        const ScreenVertex& b = *vs[(i + 2) % 3];
        bA[i] = -(double(b.y) - a.y);
        bB[i] = double(b.x) - a.x;
        bC[i] = -(bA[i] * a.x + bB[i] * a.y);
    }
    // The edges that bound the coverage, each positive inside: a triangle's own, or a quad's
    // four, corner to corner in turn (v0, v1, v3, v2 keep the triangle's turn).
    double A[N], B[N], C[N];
    bool tie[N];
    if constexpr (N == 3) {
        std::copy(bA, bA + 3, A);
        std::copy(bB, bB + 3, B);
        std::copy(bC, bC + 3, C);
    } else {
        const ScreenVertex* corner[4] = {&v0, &v1, &tri.v[3], &v2};
        for (int i = 0; i < 4; ++i) {
            const ScreenVertex& a = *corner[i];
            const ScreenVertex& b = *corner[(i + 1) % 4];
            A[i] = -(double(b.y) - a.y);
            B[i] = double(b.x) - a.x;
            C[i] = -(A[i] * a.x + B[i] * a.y);
        }
    }
    // 1 / A where A is not 0 (the bounds below have a pixel to spare for its rounding).
    double rA[N];
    for (int i = 0; i < N; ++i) {
        tie[i] = A[i] > 0 || (A[i] == 0 && B[i] > 0);
        rA[i] = A[i] != 0 ? 1.0 / A[i] : 0.0;
    }
    // Per edge the sample offsets from the pixel's corner, and their least and greatest: a pixel
    // whose every edge clears its least offset is covered whole, one that misses an edge's
    // greatest offset not at all; only the pixels along the edges test their samples one by one.
    double sampleOffset[N][4], minOffset[N], maxOffset[N], centreOffset[N], baseCentre[3];
    for (int i = 0; i < 3; ++i) baseCentre[i] = bA[i] * 0.5 + bB[i] * 0.5;
    for (int i = 0; i < N; ++i) {
        minOffset[i] = 1e300;
        maxOffset[i] = -1e300;
        for (int k = 0; k < n; ++k) {
            sampleOffset[i][k] = A[i] * pattern.x[k] + B[i] * pattern.y[k];
            minOffset[i] = std::min(minOffset[i], sampleOffset[i][k]);
            maxOffset[i] = std::max(maxOffset[i], sampleOffset[i][k]);
        }
        centreOffset[i] = A[i] * 0.5 + B[i] * 0.5;
    }
    const double invArea = 1.0 / area;
    const unsigned full = (1u << n) - 1;
#if defined(__SSE2__)
    // The same tests two edges a register (the same sums and comparisons); a triangle's fourth
    // lane is an edge every sample is well inside.
    const auto pair = [](const double* v) { return _mm_loadu_pd(v); };
    double minPad[4] = {0, 0, 0, 0}, maxPad[4] = {0, 0, 0, 0}, offPad[4][4] = {}, tiePad[4];
    for (int i = 0; i < 4; ++i) std::memset(&tiePad[i], i >= N || tie[i] ? 0xff : 0, sizeof(double));
    for (int i = 0; i < N; ++i) {
        minPad[i] = minOffset[i];
        maxPad[i] = maxOffset[i];
        for (int k = 0; k < n; ++k) offPad[k][i] = sampleOffset[i][k];
    }
    const __m128d min01 = pair(minPad), min23 = pair(minPad + 2), max01 = pair(maxPad), max23 = pair(maxPad + 2);
    const __m128d tie01 = pair(tiePad), tie23 = pair(tiePad + 2);
#endif

    const int yStart = std::max(firstRow, static_cast<int>(std::floor(tri.minY)));
    const int yEnd = std::min(endRow, static_cast<int>(std::ceil(tri.maxY)) + 1);
    const int bx0 = std::max(0, static_cast<int>(std::floor(tri.minX)));
    const int bx1 = std::min(width, static_cast<int>(std::ceil(tri.maxX)) + 1);
    const Texture* texture = tri.texture >= 0 ? &textures_[tri.texture] : nullptr;
    const int pipeline = tri.pipeline;
    const float texW = texture ? static_cast<float>(texture->width) : 0, texH = texture ? static_cast<float>(texture->height) : 0;
    const int texMaxX = texture ? texture->width - 1 : 0, texMaxY = texture ? texture->height - 1 : 0;

    std::uint32_t flatDst = 0, flatOut = tri.flat ? blendColour(tri.flatRgb, tri.flatAlpha, 0) : 0;
    const std::uint32_t flatOpaque = tri.flat ? blendColour(tri.flatRgb, 255, 0) : 0;
    // The last blend (a run of one colour or one texel over one background blends once).
    const auto flatBlend = [&](std::uint32_t dst) {
        if (dst != flatDst) {
            flatDst = dst;
            flatOut = blendColour(tri.flatRgb, tri.flatAlpha, dst);
        }
        return flatOut;
    };
    std::uint32_t cacheTexel = 0, cacheDst = 0, cacheOut = blendTexel(pipeline, 0, 0);
    // Samples the texture at (u, v) and lays the texel over the covered samples of pixel `at`;
    // false when nothing changed (a clear texel laid over leaves every sample as it is).
    // Lays the bilinear texel of texel column ix, row iy (weights ax, ay of the next ones, 0 …
    // 256) over the covered samples of pixel `at`; false when nothing changed (a clear texel
    // laid over leaves every sample as it is).
    std::uint64_t* rowBits = nullptr;  // the split bits of the row being drawn
    const auto shadeAt = [&](std::size_t at, int x, unsigned mask, int ix, int iy, std::uint32_t ax,
                             std::uint32_t ay) __attribute__((always_inline)) {
        const int xa = std::clamp(ix, 0, texMaxX), xb = std::clamp(ix + 1, 0, texMaxX);
        const std::uint32_t* rowA = texture->texels.data() + static_cast<std::size_t>(std::clamp(iy, 0, texMaxY)) * texture->width;
        const std::uint32_t* rowB = texture->texels.data() + static_cast<std::size_t>(std::clamp(iy + 1, 0, texMaxY)) * texture->width;
        // Filtered premultiplied, so clear texels do not bleed their colour (four equal texels
        // mix to themselves).
        const std::uint32_t t00 = rowA[xa], t01 = rowA[xb], t10 = rowB[xa], t11 = rowB[xb];
        const std::uint32_t texel = t00 == t01 && t00 == t10 && t00 == t11
                                        ? t00
                                        : mixTexels(mixTexels(t00, t01, ax), mixTexels(t10, t11, ax), ay);
        if (texel == 0 && pipeline != 0) return false;
        store(target, at, rowBits, x, mask, full, [&](std::uint32_t dst) {
            if (texel != cacheTexel || dst != cacheDst) {
                cacheTexel = texel;
                cacheDst = dst;
                cacheOut = blendTexel(pipeline, texel, dst);
            }
            return cacheOut;
        });
        return true;
    };
    // Samples the texture at (u, v) for pixel `at`.
    const auto shadeTexel = [&](std::size_t at, int x, unsigned mask, float u, float v) __attribute__((always_inline)) {
        const float tx = u * texW - 0.5f, ty = v * texH - 0.5f;
        const float fx = std::floor(tx), fy = std::floor(ty);
        const std::uint32_t ax = static_cast<std::uint32_t>((tx - fx) * 256.0f + 0.5f);
        const std::uint32_t ay = static_cast<std::uint32_t>((ty - fy) * 256.0f + 0.5f);
        // Texture coordinates far outside (a sliver's extrapolation) stay in int range.
        const int ix = static_cast<int>(std::clamp(fx, -2.0f, texW + 1));
        const int iy = static_cast<int>(std::clamp(fy, -2.0f, texH + 1));
        return shadeAt(at, x, mask, ix, iy, ax, ay);
    };
    for (int y = yStart; y < yEnd; ++y) {
        // The columns where the triangle can reach the row's band.
        double lo = bx0, hi = bx1;
        bool empty = false;
        for (int i = 0; i < N && !empty; ++i) {
            const double by = B[i] > 0 ? B[i] * (y + 1) : B[i] * y;
            const double rest = C[i] + by;
            if (A[i] > 0) lo = std::max(lo, std::floor(-rest * rA[i]) - 1);
            else if (A[i] < 0) hi = std::min(hi, std::ceil(-rest * rA[i]) + 1);
            else if (rest < 0) empty = true;
        }
        if (empty || hi <= lo) continue;
        const int x0 = static_cast<int>(lo), x1 = static_cast<int>(hi);
        const std::size_t rowStart = static_cast<std::size_t>(y) * width;
        rowBits = target.splitBits ? target.splitBits + static_cast<std::size_t>(y) * target.splitWordsPerRow : nullptr;
        int touched0 = width, touched1 = 0;
        // The edge functions at the corner of the row's first pixel, stepped by A along the row.
        double e[4] = {0, 0, 0, 1};
        for (int i = 0; i < N; ++i) e[i] = A[i] * x0 + B[i] * y + C[i];
        const auto step = [&] {
            for (int i = 0; i < N; ++i) e[i] += A[i];
        };
        // The run [ia, ib) of pixels certain to have every sample inside (a pixel's margin to
        // every edge), shaded without coverage tests; a Gouraud triangle of several colours
        // takes the per-pixel way throughout.
        int ia = x1, ib = x1;
        if (tri.flat || texture) {
            double lo = x0, hi = x1;
            for (int i = 0; i < N; ++i) {
                const double f0 = e[i] + minOffset[i];
                if (A[i] > 0) lo = std::max(lo, x0 + std::floor(std::clamp(-f0 * rA[i], -1e8, 1e8)) + 2);
                else if (A[i] < 0) hi = std::min(hi, x0 + std::ceil(std::clamp(-f0 * rA[i], -1e8, 1e8)) - 1);
                else if (!(f0 > 0)) hi = lo;
            }
            if (hi > lo) ia = static_cast<int>(lo), ib = static_cast<int>(hi);
        }
        for (int x = x0; x < x1; ++x, step()) {
            if (x == ia) {
                if (tri.flat) {
                    // From split pixel to split pixel: the whole pixels between go in one run.
                    std::uint32_t* colours = target.colours;
                    const int shown0 = std::max(ia, target.clipX0), shown1 = std::min(ib, target.clipX1);
                    for (int cx = shown0; cx < shown1;) {
                        const int split = rowBits ? nextSplit(rowBits, cx, shown1) : shown1;
                        const std::size_t at = rowStart + static_cast<std::size_t>(cx), run = static_cast<std::size_t>(split - cx);
                        // An opaque colour leaves nothing of what was under it.
                        if (run && tri.flatAlpha == 255) std::fill(colours + at, colours + at + run, flatOpaque);
                        else if (run) blendColourSpan(colours + at, run, tri.flatRgb, tri.flatAlpha);
                        if (split < shown1) store(target, rowStart + static_cast<std::size_t>(split), rowBits, split, full, full, flatBlend);
                        cx = split + 1;
                    }
                    if (shown1 > shown0) {
                        touched0 = std::min(touched0, shown0);
                        touched1 = std::max(touched1, shown1);
                    }
                } else {
                    // Perspective-correct attributes are linear in the pixel: 1/w, u/w and v/w
                    // step by their change per column from the run's first pixel centre.
                    double w[3], invW = 0, uw = 0, vw = 0;
                    for (int i = 0; i < 3; ++i) w[i] = (bA[i] * ia + bB[i] * y + bC[i] + baseCentre[i]) * invArea;
                    double dInvW = 0, dU = 0, dV = 0;
                    for (int i = 0; i < 3; ++i) {
                        const ScreenVertex& sv = *vs[i];
                        invW += w[i] * sv.invW;
                        uw += w[i] * sv.attr[0];
                        vw += w[i] * sv.attr[1];
                        dInvW += bA[i] * invArea * sv.invW;
                        dU += bA[i] * invArea * sv.attr[0];
                        dV += bA[i] * invArea * sv.attr[1];
                    }
                    // Exact every kSpan pixels and linear between (well below a texel off for
                    // ground seen this close); a span whose ends are not both in front of the
                    // eye, or far outside the texture, takes every pixel exactly.
                    constexpr int kSpan = 8;
                    // The spans shown, one after another: where each starts, and 1/w, u/w and v/w
                    // at its ends (a span's end is where the next one starts). Spans left of the
                    // scissor step on unshaded, as they would have, and so do those at the run's
                    // ends that can only read clear texels laid over a blending pipeline.
                    int layFrom = target.clipX0, layTo = target.clipX1;
                    if (pipeline != 0 && !texture->shownColumns.empty()) {
                        const auto [from, to] = columnsShowingTexels(ia, ib, invW, uw, vw, dInvW, dU, dV, texW, texH,
                                                                     texture->shownColumns.data(), texMaxX, texMaxY);
                        layFrom = std::max(layFrom, from);
                        layTo = std::min(layTo, to);
                    }
                    SpanScratch& sp = spanScratch();
                    sp.reserve((ib - ia) / kSpan + 2);
                    int spans = 0;
                    for (int k0 = ia; k0 < ib && k0 < layTo;) {
                        const int len = std::min(kSpan, ib - k0);
                        const double invW1 = invW + len * dInvW, uw1 = uw + len * dU, vw1 = vw + len * dV;
                        if (k0 + len > layFrom) {
                            if (spans == 0) sp.invW[0] = invW, sp.uw[0] = uw, sp.vw[0] = vw;
                            sp.start[spans] = k0;
                            sp.lens[spans] = len;
                            ++spans;
                            sp.invW[spans] = invW1, sp.uw[spans] = uw1, sp.vw[spans] = vw1;
                        }
                        k0 += len;
                        invW = invW1, uw = uw1, vw = vw1;
                    }
                    // Texel positions at the ends, then in 1/65536 of a texel with their steps.
                    texelPositions(sp, spans, texW, texH);
                    int shownFirst = 0, shownEnd = spans;
                    if (spans > 0 && pipeline != 0 && !texture->shownColumns.empty())
                        std::tie(shownFirst, shownEnd) =
                            spansShowingTexels(sp, spans, texture->shownColumns.data(), texMaxX, texMaxY);
                    for (int k = shownFirst; k < shownEnd; ++k) {
                        const int k0 = sp.start[k], len = static_cast<int>(sp.lens[k]);
                        const double txa = sp.tx[k], tya = sp.ty[k], txb = sp.tx[k + 1], tyb = sp.ty[k + 1];
                        if (sp.invW[k] > 0 && sp.invW[k + 1] > 0 && std::fabs(txa) < kTexelRange && std::fabs(tya) < kTexelRange &&
                            std::fabs(txb) < kTexelRange && std::fabs(tyb) < kTexelRange) {
                            std::int32_t fx = sp.fx[k], fy = sp.fy[k];
                            const std::int32_t dfx = sp.dfx[k], dfy = sp.dfy[k];
                            int j = 0;
#if defined(SKYVELA_COMPOSE_AVX2)
                            // Eight at a time where no edge splits a pixel of the span.
                            const std::size_t at = rowStart + static_cast<std::size_t>(k0);
                            if (composesByEight() && (!rowBits || !anySplit(rowBits, k0, len))) {
                                // A span all of whose texels have one value is laid without
                                // filtering (a clear one over a blending pipeline not at all).
                                const std::uint32_t* texels = texture->texels.data();
                                std::uint32_t value = 0;
                                const bool oneValue = texture->sameAhead && sameTexels(texels, texture->sameAhead.get(),
                                                                                       texture->width, texMaxX, texMaxY, fx, fy,
                                                                                       dfx, dfy, len, value);
                                const int written =
                                    oneValue ? (value == 0 && pipeline != 0 ? 0 : fillRun8(value, len, pipeline, target.colours + at))
                                             : shadeRun8(texels, texture->width, texMaxX, texMaxY, fx, fy, dfx, dfy, len, pipeline,
                                                         target.colours + at);
                                if (written >= 0) {
                                    if (written) {
                                        touched0 = std::min(touched0, k0 + __builtin_ctz(static_cast<unsigned>(written)));
                                        touched1 = std::max(touched1, k0 + 32 - __builtin_clz(static_cast<unsigned>(written)));
                                    }
                                    j = len;
                                }
                            }
#endif
                            for (; j < len; ++j, fx += dfx, fy += dfy) {
                                const std::uint32_t ax = ((static_cast<std::uint32_t>(fx) & 0xffffu) + 128) >> 8;
                                const std::uint32_t ay = ((static_cast<std::uint32_t>(fy) & 0xffffu) + 128) >> 8;
                                if (shadeAt(rowStart + static_cast<std::size_t>(k0 + j), k0 + j, full, fx >> 16, fy >> 16, ax, ay)) {
                                    touched0 = std::min(touched0, k0 + j);
                                    touched1 = std::max(touched1, k0 + j + 1);
                                }
                            }
                        } else {
                            double iw = sp.invW[k], u = sp.uw[k], v = sp.vw[k];
                            for (int j = 0; j < len; ++j, iw += dInvW, u += dU, v += dV) {
                                if (!(iw > 0)) continue;
                                if (shadeTexel(rowStart + static_cast<std::size_t>(k0 + j), k0 + j, full, static_cast<float>(u / iw),
                                               static_cast<float>(v / iw))) {
                                    touched0 = std::min(touched0, k0 + j);
                                    touched1 = std::max(touched1, k0 + j + 1);
                                }
                            }
                        }
                    }
                }
                x = ib;
                if (x >= x1) break;
                for (int i = 0; i < N; ++i) e[i] = A[i] * x + B[i] * y + C[i];
            }
            // Pixels outside the scissor are stepped over (the edge values run on as they would).
            if (x >= target.clipX1) break;
            if (x < target.clipX0) continue;
            unsigned mask;
#if defined(__SSE2__)
            const __m128d zero = _mm_setzero_pd(), e01 = pair(e), e23 = pair(e + 2);
            if (_mm_movemask_pd(_mm_and_pd(_mm_cmpgt_pd(_mm_add_pd(e01, min01), zero),
                                           _mm_cmpgt_pd(_mm_add_pd(e23, min23), zero))) == 3) {
                mask = full;
            } else {
                if (_mm_movemask_pd(_mm_or_pd(_mm_cmplt_pd(_mm_add_pd(e01, max01), zero),
                                              _mm_cmplt_pd(_mm_add_pd(e23, max23), zero))))
                    continue;
                mask = 0;
                for (int k = 0; k < n; ++k) {
                    const __m128d v01 = _mm_add_pd(e01, pair(offPad[k])), v23 = _mm_add_pd(e23, pair(offPad[k] + 2));
                    const __m128d in01 = _mm_or_pd(_mm_cmpgt_pd(v01, zero), _mm_and_pd(_mm_cmpeq_pd(v01, zero), tie01));
                    const __m128d in23 = _mm_or_pd(_mm_cmpgt_pd(v23, zero), _mm_and_pd(_mm_cmpeq_pd(v23, zero), tie23));
                    if (_mm_movemask_pd(_mm_and_pd(in01, in23)) == 3) mask |= 1u << k;
                }
                if (!mask) continue;
            }
#else
            bool whole = true, missed = false;
            for (int i = 0; i < N; ++i) {
                whole = whole && e[i] + minOffset[i] > 0;
                missed = missed || e[i] + maxOffset[i] < 0;
            }
            if (whole) {
                mask = full;
            } else {
                if (missed) continue;
                mask = 0;
                for (int k = 0; k < n; ++k) {
                    bool inside = true;
                    for (int i = 0; i < N; ++i) {
                        const double v = e[i] + sampleOffset[i][k];
                        if (!(v > 0 || (v == 0 && tie[i]))) {
                            inside = false;
                            break;
                        }
                    }
                    if (inside) mask |= 1u << k;
                }
                if (!mask) continue;
            }
#endif
            const std::size_t at = rowStart + static_cast<std::size_t>(x);
            if (tri.flat) {
                store(target, at, rowBits, x, mask, full, flatBlend);
                touched0 = std::min(touched0, x);
                touched1 = std::max(touched1, x + 1);
                continue;
            }
            // Shade once at the pixel centre; a pixel on an edge has its weights clamped into
            // the triangle (a whole pixel's centre is inside: they are already).
            float w[3];
            if constexpr (N == 3) {
                for (int i = 0; i < 3; ++i) w[i] = static_cast<float>((e[i] + centreOffset[i]) * invArea);
            } else {
                // A quad's pixel may lie past its first triangle: the weights run on (and are
                // not clamped into that triangle).
                for (int i = 0; i < 3; ++i) w[i] = static_cast<float>((bA[i] * x + bB[i] * y + bC[i] + baseCentre[i]) * invArea);
            }
            if (N == 3 && mask != full) {
                float sum = 0;
                for (float& wi : w) {
                    wi = std::max(0.0f, wi);
                    sum += wi;
                }
                if (sum <= 0) continue;
                for (float& wi : w) wi /= sum;
            }
            const float invW = w[0] * v0.invW + w[1] * v1.invW + w[2] * v2.invW;
            if (!(invW > 0)) continue;
            const float z = 1.0f / invW;
            if (texture) {
                const float u = (w[0] * v0.attr[0] + w[1] * v1.attr[0] + w[2] * v2.attr[0]) * z;
                const float v = (w[0] * v0.attr[1] + w[1] * v1.attr[1] + w[2] * v2.attr[1]) * z;
                if (!shadeTexel(at, x, mask, u, v)) continue;
            } else {
                float src[4];
                for (int k = 0; k < 4; ++k) src[k] = (w[0] * v0.attr[k] + w[1] * v1.attr[k] + w[2] * v2.attr[k]) * z;
                const std::uint32_t rgb = (channel(src[0]) << 16) | (channel(src[1]) << 8) | channel(src[2]);
                const std::uint32_t sa = channel(src[3]);
                store(target, at, rowBits, x, mask, full, [&](std::uint32_t dst) { return blendColour(rgb, sa, dst); });
            }
            touched0 = std::min(touched0, x);
            touched1 = std::max(touched1, x + 1);
        }
        if (touched1 > touched0) {
            target.spans[y * 2] = std::min(target.spans[y * 2], touched0);
            target.spans[y * 2 + 1] = std::max(target.spans[y * 2 + 1], touched1);
        }
    }
}

void SoftwareRenderer::setScissor(int x0, int y0, int x1, int y1) {
    scissor_[0] = x0, scissor_[1] = y0, scissor_[2] = x1, scissor_[3] = y1;
}

void SoftwareRenderer::setWideRegistersEnabled(bool on) {
#if defined(SKYVELA_COMPOSE_AVX2)
    wideRegistersEnabled.store(on, std::memory_order_relaxed);
#else
    (void)on;
#endif
}

Color SoftwareRenderer::colorAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color{0, 0, 0, 0};
    const std::uint32_t p = output_[static_cast<std::size_t>(y) * width_ + x];
    const double a = static_cast<double>(p >> 24) / 255.0;
    if (a <= 0) return Color{0, 0, 0, 0};
    const auto un = [a](std::uint32_t c) { return std::min(1.0, static_cast<double>(c) / 255.0 / a); };
    return Color{un((p >> 16) & 255), un((p >> 8) & 255), un(p & 255), a};
}

cairo_surface_t* SoftwareRenderer::createComposedSurface() const {
    if (width_ <= 0 || height_ <= 0 || !composedPixels()) return nullptr;
    return cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(composed_.data())),
                                               CAIRO_FORMAT_RGB24, width_, height_, width_ * 4);
}

cairo_surface_t* SoftwareRenderer::createSurface() const {
    if (width_ <= 0 || height_ <= 0) return nullptr;
    return cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(output_.data())),
                                               CAIRO_FORMAT_ARGB32, width_, height_, width_ * 4);
}

}  // namespace platform
