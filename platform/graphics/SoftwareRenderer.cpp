#include "platform/graphics/SoftwareRenderer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/graphics/Image.h"
#include "platform/graphics/ParallelStrips.h"

namespace platform {

namespace {

constexpr int kRecordSize = 32;
constexpr int kStripRows = 16;

struct SamplePattern {
    int count;
    float x[4];
    float y[4];
};
// The usual rotated-grid pattern of four samples, and the pixel centre for one.
constexpr SamplePattern kFourSamples{4, {0.375f, 0.875f, 0.125f, 0.625f}, {0.125f, 0.375f, 0.625f, 0.875f}};
constexpr SamplePattern kOneSample{1, {0.5f, 0, 0, 0}, {0.5f, 0, 0, 0}};

inline float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline std::uint32_t channel(float v) { return static_cast<std::uint32_t>(clamp01(v) * 255.0f + 0.5f); }
inline std::uint32_t pack(float r, float g, float b, float a) {
    return (channel(a) << 24) | (channel(r) << 16) | (channel(g) << 8) | channel(b);
}

// The blend of each pipeline on one stored sample.
inline std::uint32_t blend(int pipeline, const float src[4], std::uint32_t dst) {
    const float sa = clamp01(src[3]);
    if (pipeline == 0) return pack(src[0], src[1], src[2], sa);
    const float inv = 1.0f - sa;
    const float da = static_cast<float>(dst >> 24) * (1.0f / 255.0f);
    const float outA = sa * sa + da * inv;
    if (pipeline == 2) return pack(src[0], src[1], src[2], outA);  // colour replaced, alpha blended
    const float dr = static_cast<float>((dst >> 16) & 255) * (1.0f / 255.0f);
    const float dg = static_cast<float>((dst >> 8) & 255) * (1.0f / 255.0f);
    const float db = static_cast<float>(dst & 255) * (1.0f / 255.0f);
    return pack(src[0] * sa + dr * inv, src[1] * sa + dg * inv, src[2] * sa + db * inv, outA);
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
    const int n = samples_ <= 1 ? 1 : 4;
    if (samplesBuffer_.size() < pixels * n) samplesBuffer_.resize(pixels * n);
    if (output_.size() < pixels) output_.resize(pixels);
    std::fill(samplesBuffer_.begin(), samplesBuffer_.begin() + static_cast<std::ptrdiff_t>(pixels * n), 0u);
    std::fill(output_.begin(), output_.begin() + static_cast<std::ptrdiff_t>(pixels), 0u);
    spanNow_.assign(static_cast<std::size_t>(height_) * 2, 0);
    spanBefore_.assign(static_cast<std::size_t>(height_) * 2, 0);
    for (int y = 0; y < height_; ++y) spanNow_[y * 2] = spanBefore_[y * 2] = width_;
    wholeTargetDirty_ = true;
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
    deleteTextures();
    deleteBuffers();
}

bool SoftwareRenderer::beginRender() {
    if (!canRender_) return false;
    inFrame_ = true;
    draws_.clear();
    triangles_.clear();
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

int SoftwareRenderer::storeTexture(Texture&& texture, int atIndex) {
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
    const int n = end - vertexStart;
    if (primitiveType == PrimitiveType::Triangle) {
        for (int i = 0; i + 2 < n; i += 3)
            emitTriangle(clipScratch_[i], clipScratch_[i + 1], clipScratch_[i + 2], pipeline, textureIndex, record.triangles);
    } else {
        for (int i = 0; i + 2 < n; ++i) {
            // Every other strip triangle swaps two corners to keep one winding (it is not culled either way).
            if (i % 2 == 0)
                emitTriangle(clipScratch_[i], clipScratch_[i + 1], clipScratch_[i + 2], pipeline, textureIndex, record.triangles);
            else
                emitTriangle(clipScratch_[i + 1], clipScratch_[i], clipScratch_[i + 2], pipeline, textureIndex, record.triangles);
        }
    }
    draws_.push_back(std::move(record));
}

void SoftwareRenderer::emitTriangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c, int pipeline,
                                    int texture, int& count) {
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
    for (int i = 0; i < n; ++i) {
        const float invW = 1.0f / in[i].p[3];
        sv[i].x = (in[i].p[0] * invW + 1.0f) * 0.5f * static_cast<float>(width_);
        sv[i].y = (1.0f - in[i].p[1] * invW) * 0.5f * static_cast<float>(height_);
        sv[i].invW = invW;
        for (int k = 0; k < 4; ++k) sv[i].attr[k] = in[i].attr[k] * invW;
        if (!std::isfinite(sv[i].x) || !std::isfinite(sv[i].y)) return;
    }
    for (int i = 1; i + 1 < n; ++i) {
        Triangle t;
        t.v[0] = sv[0];
        t.v[1] = sv[i];
        t.v[2] = sv[i + 1];
        t.pipeline = pipeline;
        t.texture = texture;
        t.minX = std::min({t.v[0].x, t.v[1].x, t.v[2].x});
        t.maxX = std::max({t.v[0].x, t.v[1].x, t.v[2].x});
        t.minY = std::min({t.v[0].y, t.v[1].y, t.v[2].y});
        t.maxY = std::max({t.v[0].y, t.v[1].y, t.v[2].y});
        if (t.maxX < 0 || t.maxY < 0 || t.minX > width_ || t.minY > height_) continue;
        triangles_.push_back(t);
        ++count;
    }
}

void SoftwareRenderer::endRender() {
    if (!inFrame_) return;
    inFrame_ = false;
    if (width_ > 0 && height_ > 0) {
        spanBefore_.swap(spanNow_);
        const bool strips = stripDrawingEnabled();
        if (strips) runInStrips(height_, kStripRows, [this](int first, int end) { rasterizeStrip(first, end); });
        else rasterizeStrip(0, height_);
        wholeTargetDirty_ = false;
    }
    lastDraws_ = draws_;
    ++frames_;
}

void SoftwareRenderer::rasterizeStrip(int firstRow, int endRow) {
    const int n = samples_;
    const std::uint32_t clearValue = pack(static_cast<float>(clear_.red() * clear_.alpha()),
                                          static_cast<float>(clear_.green() * clear_.alpha()),
                                          static_cast<float>(clear_.blue() * clear_.alpha()), static_cast<float>(clear_.alpha()));
    const bool clearAll = clearValue != 0 || wholeTargetDirty_;
    // Clear what the previous frame touched.
    for (int y = firstRow; y < endRow; ++y) {
        int x0 = spanBefore_[y * 2], x1 = spanBefore_[y * 2 + 1];
        if (clearAll) x0 = 0, x1 = width_;
        if (x1 > x0) {
            std::uint32_t* row = samplesBuffer_.data() + (static_cast<std::size_t>(y) * width_ + x0) * n;
            std::fill(row, row + static_cast<std::size_t>(x1 - x0) * n, clearValue);
        }
        spanNow_[y * 2] = clearValue ? 0 : width_;
        spanNow_[y * 2 + 1] = clearValue ? width_ : 0;
    }
    for (const Triangle& t : triangles_) {
        if (t.maxY < firstRow || t.minY >= endRow) continue;
        rasterizeTriangle(t, firstRow, endRow);
    }
    // Resolve the samples of the rows into pixels.
    for (int y = firstRow; y < endRow; ++y) {
        const int nowX0 = spanNow_[y * 2], nowX1 = spanNow_[y * 2 + 1];
        int x0 = std::min(nowX0, spanBefore_[y * 2]), x1 = std::max(nowX1, spanBefore_[y * 2 + 1]);
        if (clearAll) x0 = 0, x1 = width_;
        std::uint32_t* out = output_.data() + static_cast<std::size_t>(y) * width_;
        const std::uint32_t* s = samplesBuffer_.data() + static_cast<std::size_t>(y) * width_ * n;
        for (int x = x0; x < x1; ++x) {
            if (x < nowX0 || x >= nowX1) {
                out[x] = clearValue;
                continue;
            }
            if (n == 1) {
                out[x] = s[x];
                continue;
            }
            const std::uint32_t* p = s + static_cast<std::size_t>(x) * 4;
            if (p[0] == p[1] && p[1] == p[2] && p[2] == p[3]) {
                out[x] = p[0];
                continue;
            }
            std::uint32_t a = 0, r = 0, g = 0, b = 0;
            for (int k = 0; k < 4; ++k) {
                a += p[k] >> 24;
                r += (p[k] >> 16) & 255;
                g += (p[k] >> 8) & 255;
                b += p[k] & 255;
            }
            out[x] = (((a + 2) / 4) << 24) | (((r + 2) / 4) << 16) | (((g + 2) / 4) << 8) | ((b + 2) / 4);
        }
    }
}

void SoftwareRenderer::rasterizeTriangle(const Triangle& tri, int firstRow, int endRow) {
    const SamplePattern& pattern = samples_ == 1 ? kOneSample : kFourSamples;
    const int n = pattern.count;
    ScreenVertex v0 = tri.v[0], v1 = tri.v[1], v2 = tri.v[2];
    double area = (double(v1.x) - v0.x) * (double(v2.y) - v0.y) - (double(v2.x) - v0.x) * (double(v1.y) - v0.y);
    if (!(std::fabs(area) > 1e-9)) return;
    if (area < 0) {
        std::swap(v1, v2);
        area = -area;
    }
    const ScreenVertex* vs[3] = {&v0, &v1, &v2};
    // Edge i runs from vertex i+1 to i+2 and is positive on vertex i's side.
    double A[3], B[3], C[3];
    bool tie[3];
    for (int i = 0; i < 3; ++i) {
        const ScreenVertex& a = *vs[(i + 1) % 3];
        const ScreenVertex& b = *vs[(i + 2) % 3];
        A[i] = -(double(b.y) - a.y);
        B[i] = double(b.x) - a.x;
        C[i] = -(A[i] * a.x + B[i] * a.y);
        tie[i] = A[i] > 0 || (A[i] == 0 && B[i] > 0);
    }
    double sampleOffset[3][4];
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < n; ++k) sampleOffset[i][k] = A[i] * pattern.x[k] + B[i] * pattern.y[k];
    const double invArea = 1.0 / area;

    const int yStart = std::max(firstRow, static_cast<int>(std::floor(tri.minY)));
    const int yEnd = std::min(endRow, static_cast<int>(std::ceil(tri.maxY)) + 1);
    const int bx0 = std::max(0, static_cast<int>(std::floor(tri.minX)));
    const int bx1 = std::min(width_, static_cast<int>(std::ceil(tri.maxX)) + 1);
    const Texture* texture = tri.texture >= 0 ? &textures_[tri.texture] : nullptr;
    const int pipeline = tri.pipeline;

    for (int y = yStart; y < yEnd; ++y) {
        // The columns where the triangle can reach the row's band.
        double lo = bx0, hi = bx1;
        bool empty = false;
        for (int i = 0; i < 3 && !empty; ++i) {
            const double by = B[i] > 0 ? B[i] * (y + 1) : B[i] * y;
            const double rest = C[i] + by;
            if (A[i] > 0) lo = std::max(lo, std::floor(-rest / A[i]) - 1);
            else if (A[i] < 0) hi = std::min(hi, std::ceil(-rest / A[i]) + 1);
            else if (rest < 0) empty = true;
        }
        if (empty || hi <= lo) continue;
        const int x0 = static_cast<int>(lo), x1 = static_cast<int>(hi);
        std::uint32_t* rowSamples = samplesBuffer_.data() + static_cast<std::size_t>(y) * width_ * n;
        int touched0 = width_, touched1 = 0;
        for (int x = x0; x < x1; ++x) {
            double e[3];
            for (int i = 0; i < 3; ++i) e[i] = A[i] * x + B[i] * y + C[i];
            unsigned mask = 0;
            for (int k = 0; k < n; ++k) {
                bool inside = true;
                for (int i = 0; i < 3; ++i) {
                    const double v = e[i] + sampleOffset[i][k];
                    if (!(v > 0 || (v == 0 && tie[i]))) {
                        inside = false;
                        break;
                    }
                }
                if (inside) mask |= 1u << k;
            }
            if (!mask) continue;
            // Shade once at the pixel centre, the weights clamped into the triangle.
            float w[3];
            float sum = 0;
            for (int i = 0; i < 3; ++i) {
                w[i] = static_cast<float>(std::max(0.0, (e[i] + A[i] * 0.5 + B[i] * 0.5) * invArea));
                sum += w[i];
            }
            if (sum <= 0) continue;
            for (float& wi : w) wi /= sum;
            const float invW = w[0] * v0.invW + w[1] * v1.invW + w[2] * v2.invW;
            if (!(invW > 0)) continue;
            float attr[4];
            for (int k = 0; k < 4; ++k) attr[k] = (w[0] * v0.attr[k] + w[1] * v1.attr[k] + w[2] * v2.attr[k]) / invW;
            float src[4];
            if (texture) {
                const float tx = attr[0] * texture->width - 0.5f;
                const float ty = attr[1] * texture->height - 0.5f;
                const float fx = std::floor(tx), fy = std::floor(ty);
                const float ax = tx - fx, ay = ty - fy;
                const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
                const int xa = std::clamp(ix, 0, texture->width - 1), xb = std::clamp(ix + 1, 0, texture->width - 1);
                const int ya = std::clamp(iy, 0, texture->height - 1), yb = std::clamp(iy + 1, 0, texture->height - 1);
                const std::uint32_t* tex = texture->texels.data();
                const std::uint32_t t00 = tex[static_cast<std::size_t>(ya) * texture->width + xa];
                const std::uint32_t t10 = tex[static_cast<std::size_t>(ya) * texture->width + xb];
                const std::uint32_t t01 = tex[static_cast<std::size_t>(yb) * texture->width + xa];
                const std::uint32_t t11 = tex[static_cast<std::size_t>(yb) * texture->width + xb];
                // Filtered premultiplied, so clear texels do not bleed their colour.
                const float w00 = (1 - ax) * (1 - ay), w10 = ax * (1 - ay), w01 = (1 - ax) * ay, w11 = ax * ay;
                float pa[4];
                static constexpr int kShift[4] = {16, 8, 0, 24};
                for (int k = 0; k < 4; ++k) {
                    const int sh = kShift[k];
                    pa[k] = (static_cast<float>((t00 >> sh) & 255) * w00 + static_cast<float>((t10 >> sh) & 255) * w10 +
                             static_cast<float>((t01 >> sh) & 255) * w01 + static_cast<float>((t11 >> sh) & 255) * w11) *
                            (1.0f / 255.0f);
                }
                const float k = pa[3] > 0 ? 1.0f / pa[3] : 0.0f;
                src[0] = std::min(1.0f, pa[0] * k);
                src[1] = std::min(1.0f, pa[1] * k);
                src[2] = std::min(1.0f, pa[2] * k);
                src[3] = pa[3];
            } else {
                for (int k = 0; k < 4; ++k) src[k] = attr[k];
            }
            std::uint32_t* px = rowSamples + static_cast<std::size_t>(x) * n;
            const unsigned full = (1u << n) - 1;
            if (mask == full && (n == 1 || (px[0] == px[1] && px[1] == px[2] && px[2] == px[3]))) {
                const std::uint32_t value = blend(pipeline, src, px[0]);
                for (int k = 0; k < n; ++k) px[k] = value;
            } else {
                for (int k = 0; k < n; ++k)
                    if (mask & (1u << k)) px[k] = blend(pipeline, src, px[k]);
            }
            touched0 = std::min(touched0, x);
            touched1 = std::max(touched1, x + 1);
        }
        if (touched1 > touched0) {
            spanNow_[y * 2] = std::min(spanNow_[y * 2], touched0);
            spanNow_[y * 2 + 1] = std::max(spanNow_[y * 2 + 1], touched1);
        }
    }
}

Color SoftwareRenderer::colorAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color{0, 0, 0, 0};
    const std::uint32_t p = output_[static_cast<std::size_t>(y) * width_ + x];
    const double a = static_cast<double>(p >> 24) / 255.0;
    if (a <= 0) return Color{0, 0, 0, 0};
    const auto un = [a](std::uint32_t c) { return std::min(1.0, static_cast<double>(c) / 255.0 / a); };
    return Color{un((p >> 16) & 255), un((p >> 8) & 255), un(p & 255), a};
}

cairo_surface_t* SoftwareRenderer::createSurface() const {
    if (width_ <= 0 || height_ <= 0) return nullptr;
    return cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(output_.data())),
                                               CAIRO_FORMAT_ARGB32, width_, height_, width_ * 4);
}

}  // namespace platform
