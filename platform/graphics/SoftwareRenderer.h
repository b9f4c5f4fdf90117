#pragma once
// A small 3D renderer for the camera overlays, computed on the CPU: vertex buffers and textures
// addressed by index, four uniform slots of a model-view and a projection matrix, four pipelines
// (textured opaque, textured blended, coloured, textured band), one pass a frame with four
// samples a pixel. Triangles are clipped against the near and far planes in clip space, shaded
// with perspective-correct interpolation (Gouraud colours, bilinear texels) and blended in the
// order they were drawn; the rows of the target are rasterised in strips on the strip threads.
// The frame is kept as premultiplied ARGB32 pixels (cairo's layout) for the view to lay over the
// camera picture. A pixel holds one colour while its samples agree; only a pixel that an edge
// splits keeps its four samples, in a small store of the strip that draws it, until the strip
// resolves them, so wide areas cost one colour a pixel.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/graphics/Matrix4.h"

typedef struct _cairo_surface cairo_surface_t;

namespace platform {

class Image;

// Record type 1.
struct VertexWithTexture {
    float position[3] = {0, 0, 0};
    float padding0 = 0;
    float texCoord[2] = {0, 0};  // v counts from the bottom edge of the image
    float padding1[2] = {0, 0};
};
// Record type 2.
struct VertexWithColor {
    float position[3] = {0, 0, 0};
    float padding0 = 0;
    float color[4] = {0, 0, 0, 0};  // RGBA, 0…1, not premultiplied
};
static_assert(sizeof(VertexWithTexture) == 32 && sizeof(VertexWithColor) == 32);

// The 128 bytes of a uniform slot.
struct UniformSlot {
    Matrix4 modelView;
    Matrix4 projection;
};
static_assert(sizeof(UniformSlot) == 128);

enum class PrimitiveType { Point = 0, Line = 1, LineStrip = 2, Triangle = 3, TriangleStrip = 4 };

// One draw of a frame as it was asked for, kept for tests and diagnostics.
struct RenderDrawRecord {
    std::string name;
    int pipeline = 0, dataIndex = -1, frameIndex = -1, textureIndex = -1, samplerIndex = 0;
    PrimitiveType primitiveType = PrimitiveType::Triangle;
    int vertexStart = 0, vertexCount = 0;
    bool drawn = false;   // false: refused (a bad index, an unknown pipeline or primitive)
    int triangles = 0;    // triangles left after clipping
};

class SoftwareRenderer {
public:
    static constexpr int kUniformSlots = 4;
    static constexpr int kPipelines = 4;
    static constexpr int kMaxTextureSide = 4096;
    // Images are scaled down to fit this side when they become textures.
    static constexpr int kImageTextureSide = 1024;

    SoftwareRenderer();
    ~SoftwareRenderer();
    SoftwareRenderer(const SoftwareRenderer&) = delete;
    SoftwareRenderer& operator=(const SoftwareRenderer&) = delete;

    // Where log lines go (standard error unless set).
    void setLogger(std::function<void(const std::string&)> logger) { logger_ = std::move(logger); }

    // The target, in pixels; buffers grow to fit and are kept.
    void setDrawableSize(int width, int height);
    int drawableWidth() const { return width_; }
    int drawableHeight() const { return height_; }
    // 4 by default; 0 or 1 draws one sample a pixel.
    void setSampleCount(int samples);
    int sampleCount() const { return samples_; }
    void disableMultisampling() { setSampleCount(0); }
    void setClearColor(const Color& c) { clear_ = c; }
    // The soft layer: band draws (pipeline 3) that open a frame, before any other draw, are
    // drawn at 1/divisor of the target's size with one sample a pixel and scaled up bilinearly
    // under the rest of the frame, a soft picture of wide textured areas at a ninth of the
    // work at 3x. 1 (the default) draws them like every other draw.
    void setSoftLayerDivisor(int divisor) { softDivisor_ = std::clamp(divisor, 1, 8); }
    int softLayerDivisor() const { return softDivisor_; }

    // Builds the pipelines and the uniform slots; from then on frames can be drawn.
    void loadAssets();
    bool canRender() const { return canRender_; }
    // Frames stop until loadAssets runs again; buffers and textures are dropped.
    void tearDown();

    // Starts a frame; false (nothing else done) until loadAssets.
    bool beginRender();
    void prepareRender(int slot, const Matrix4& modelView, const Matrix4& projection);
    // Draws `vertexCount` vertices of buffer `dataIndex` from `vertexStart` with the matrices of
    // uniform slot `frameIndex` and texture `textureIndex` (pipelines 0, 1, 3). A bad index draws
    // nothing; -1 for the buffer or the slot also logs.
    void renderFrame(int pipeline, int dataIndex, int frameIndex, int textureIndex, int samplerIndex,
                     PrimitiveType primitiveType, int vertexStart, int vertexCount, const std::string& name);
    // Rasterises the frame's triangles and resolves the samples into the frame's pixels.
    void endRender();
    bool isInFrame() const { return inFrame_; }

    // A buffer of floor(size / 32) records of `type` (1 or 2) filled from `data`; -1 (logged) for a
    // size below 1 or another type.
    int newBuffer(std::size_t size, const void* data, int type);
    // Copies floor(size / 32) records into the buffer from its start, growing it when needed.
    void updateBuffer(int index, std::size_t size, const void* data, int type, std::size_t start = 0);
    void deleteBuffers();
    int bufferCount() const { return static_cast<int>(buffers_.size()); }
    // Records held by a buffer (0 for a bad index).
    int bufferRecordCount(int index) const;

    // A texture from an image (atIndex -1: appended; below the count: replaced; other: -1).
    int loadTexture(const std::string& name, const Image* image, int atIndex = -1);
    // A texture from premultiplied ARGB32 pixels (cairo's layout), first row at the top.
    int loadTexture(const std::string& name, int width, int height, const std::uint32_t* pixels, int strideBytes,
                    int atIndex = -1);
    void deleteTextures();
    int textureCount() const { return static_cast<int>(textures_.size()); }

    // The draws of the last finished frame (and, while a frame is open, of that frame so far).
    const std::vector<RenderDrawRecord>& lastFrameDraws() const { return lastDraws_; }
    const std::vector<RenderDrawRecord>& currentFrameDraws() const { return draws_; }
    // Frames finished since creation.
    std::uint64_t frameCount() const { return frames_; }

    // The last frame: premultiplied ARGB32, drawableWidth x drawableHeight.
    const std::uint32_t* pixels() const { return output_.data(); }
    int strideBytes() const { return width_ * 4; }
    // The pixel (x, y) of the last frame, unpremultiplied; clear outside it.
    Color colorAt(int x, int y) const;
    // A cairo surface over the last frame's pixels (a new reference, valid until the size changes).
    cairo_surface_t* createSurface() const;

    // The picture under the frames, when the renderer lays them over it itself: opaque pixels
    // (cairo's layout, first row at the top) scaled bilinearly into `into` (pixels of the
    // target, black around it). The owner keeps the pixels alive while they are read.
    struct Backdrop {
        std::shared_ptr<const void> owner;
        const std::uint32_t* pixels = nullptr;
        int width = 0, height = 0, stride = 0;  // stride in pixels
        double x = 0, y = 0, w = 0, h = 0;
    };
    // Asked for the picture at every frame and at recompose(); nothing: no picture this time.
    using BackdropSource = std::function<std::optional<Backdrop>()>;
    // With a source, each frame is also laid at `opacity` over the picture into opaque pixels
    // (composedPixels), on the strip threads with the frame itself, so that the screen copies
    // one picture instead of scaling the camera's and blending the frame over it.
    void setBackdropSource(BackdropSource source, double opacity);
    void setBackdropOpacity(double opacity) { backdropOpacity_ = std::clamp(opacity, 0.0, 1.0); }
    // The picture changed while the frame did not: the frame is laid over it again.
    void recompose();
    // The last frame over the picture (opaque xRGB, drawableWidth x drawableHeight), or nothing
    // when there was no picture to lay it over.
    bool hasComposedFrame() const { return composedValid_; }
    // Laid over the picture as it is when first asked for after a frame or recompose().
    const std::uint32_t* composedPixels() const;
    // Lays the last frame over its picture straight into opaque xRGB rows of `stride` pixels,
    // target pixel (x, y) into pixels[(originY + y) * stride + originX + x], for the target's
    // pixels [x0, x1) x [y0, y1) (on the strip threads): what a screen shows of the frame,
    // without a copy of the whole. False, with nothing written, without a composed frame.
    bool composeInto(std::uint32_t* pixels, std::ptrdiff_t stride, int originX, int originY, int x0, int y0, int x1, int y1);
    // A cairo surface over the composed pixels (xRGB), or null without them.
    cairo_surface_t* createComposedSurface() const;

    // Frames draw only the target's pixels [x0, x1) x [y0, y1) (what a screen shows of them; the
    // rest is left clear but for up to 7 columns either side where a textured span crosses a
    // side), from the next frame on; the whole target until set.
    void setScissor(int x0, int y0, int x1, int y1);
    void clearScissor() { setScissor(0, 0, kMaxScissor, kMaxScissor); }
    bool scissorIs(int x0, int y0, int x1, int y1) const {
        return scissor_[0] == x0 && scissor_[1] == y0 && scissor_[2] == x1 && scissor_[3] == y1;
    }

    // Test hook: off, the eight-pixel ways of processors with the wider registers are left out
    // and every pixel takes the four-pixel or one-pixel way (the same pixels either way).
    static void setWideRegistersEnabled(bool on);
    // Test hook: off, textures loaded after keep no stretches of equal texels, so every run of
    // pixels is filtered texel by texel (the same pixels either way).
    static void setTexelStretchesEnabled(bool on);

private:
    struct Texture {
        std::string name;
        int width = 0, height = 0;
        std::vector<std::uint32_t> texels;  // premultiplied ARGB32, row 0 at the bottom (v = 0)
        // Per texel, how many texels of its row from it rightwards equal it (itself among them),
        // at most 255: a run of pixels whose texels all lie in one such stretch of each row it
        // reads, of one value, shows that value without filtering. Empty where too few texels
        // lie in such stretches to look.
        std::unique_ptr<std::uint8_t[]> sameAhead;
        // With sameAhead, per row the first and the last column of a texel that is not clear
        // (the first greater than the last in a clear row).
        std::vector<std::int32_t> shownColumns;
    };
    struct ScreenVertex {
        float x, y;     // pixels, y downwards
        float invW;     // 1 / clip w
        float attr[4];  // attributes divided by w
    };
    // A triangle, or two triangles of one draw joined along the edge they share into a convex
    // quad: corners v[0], v[1], v[3], v[2] in turn, its attributes those of the plane through
    // v[0], v[1] and v[2] (the two were found to lie in one).
    struct Triangle {
        ScreenVertex v[4];
        int corners = 3;
        int pipeline;
        int texture;  // -1: none (samples read as clear)
        float minX, minY, maxX, maxY;
        // A coloured triangle whose corners share one colour: that colour, packed, and its alpha.
        bool flat;
        std::uint32_t flatRgb, flatAlpha;
    };
    struct ClipVertex {
        float p[4];
        float attr[4];
    };

    // The four samples of a split pixel and the pixel's index in the target.
    struct SplitPixel {
        std::uint32_t samples[4];
        std::uint32_t at;
    };
    // Where triangles are rasterised: the frame's pixels (with the samples of split pixels) or
    // the soft layer's pixels.
    struct Target {
        std::uint32_t* colours;  // one a pixel: the colour of all its samples while not split
        // Per pixel: 0, or 1 + the place of its samples in `store` while they differ; null for
        // one sample a pixel.
        std::uint32_t* split;
        std::uint64_t* splitBits;        // a bit a pixel, set while split; each row from a word of its own
        int splitWordsPerRow;
        std::vector<SplitPixel>* store;  // the split pixels of the strip being drawn
        int width, height, samplesPerPixel;
        int* spans;  // per row: first and end column touched
        int clipX0, clipX1;  // the columns drawn
    };

    void log(const std::string& line) const;
    void emitTriangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c, int pipeline, int texture, int& count,
                      bool soft);
    void rasterizeStrip(int firstRow, int endRow);
    void rasterizeSoftStrip(int firstRow, int endRow);
    // Seeds row y from the soft layer; the columns [first, end) it wrote (the whole of them).
    std::pair<int, int> seedFromSoftLayer(int y);
    void rasterizeTriangle(const Triangle& t, const Target& target, int firstRow, int endRow);
    template <int Corners> void rasterizePolygon(const Triangle& t, const Target& target, int firstRow, int endRow);
    // Pushes t onto `list`, or joins it to the list's last triangle where the draw made both.
    void addTriangle(std::vector<Triangle>& list, const Triangle& t, bool soft);
    int storeTexture(Texture&& texture, int atIndex);
    static void findSameTexels(Texture& texture);

    std::function<void(const std::string&)> logger_;
    int width_ = 0, height_ = 0, samples_ = 4;
    Color clear_{0, 0, 0, 0};
    bool canRender_ = false, inFrame_ = false;
    std::vector<UniformSlot> slots_;
    std::vector<std::vector<std::uint8_t>> buffers_;  // 32-byte records
    std::vector<int> bufferTypes_;
    std::vector<Texture> textures_;
    std::vector<Triangle> triangles_;
    std::vector<std::pair<float, float>> triangleRows_;  // per triangle: its first and last row
    // The list size when the draw being emitted began: only triangles past it may be joined.
    std::size_t joinFrom_ = 0, softJoinFrom_ = 0;
    // The soft layer of this frame: its triangles, size, pixels and per-row spans.
    int softDivisor_ = 1;
    bool softOpen_ = false;
    std::vector<Triangle> softTriangles_;
    int softWidth_ = 0, softHeight_ = 0;
    std::vector<std::uint32_t> softPixels_;
    std::vector<int> softSpans_;
    // Per target column: the layer column left of its centre and the weight of the next one.
    struct SoftColumn {
        std::int32_t first;
        std::uint32_t weight;
    };
    std::vector<SoftColumn> softColumns_;
    int softColumnsDivisor_ = 0;
    std::vector<ClipVertex> clipScratch_;
    std::vector<std::uint32_t> split_;     // per pixel (four samples), all 0 between frames
    std::vector<std::uint64_t> splitBits_;  // whether split_ is set, a bit a pixel (read along runs)
    int splitWordsPerRow_ = 0;
    std::vector<std::uint32_t> output_;  // the frame's colours, drawn into directly
    std::vector<int> spanNow_, spanBefore_;  // per row: first and end column touched (x0, x1 pairs)
    bool wholeTargetDirty_ = true;
    static constexpr int kMaxScissor = 1 << 30;
    int scissor_[4] = {0, 0, kMaxScissor, kMaxScissor};
    std::vector<RenderDrawRecord> draws_, lastDraws_;
    std::uint64_t frames_ = 0;
    // The picture the frame is laid over (see setBackdropSource), held while a frame composes.
    BackdropSource backdropSource_;
    double backdropOpacity_ = 1;
    std::optional<Backdrop> backdrop_;
    std::vector<std::uint32_t> composed_;
    // composedStale_: composed_ is not yet the last frame over its picture.
    bool composedValid_ = false, composedStale_ = false;
    // Per target column: the picture's column left of its centre, the weight of the next one,
    // and whether the column lies on the picture; laid out for one width, place and size.
    struct BackdropColumn {
        std::int32_t first;
        std::uint32_t weight;
    };
    std::vector<BackdropColumn> backdropColumns_;
    int backdropColumns0_ = 0, backdropColumns1_ = 0;  // target columns on the picture
    double backdropColumnsKey_[4] = {-1, -1, -1, -1};
    bool takeBackdrop();
    bool ensureComposed();
    // Rows [firstRow, endRow), columns [cx0, cx1) laid over the picture into `out` (the place of
    // pixel (cx0, firstRow); rows `stride` pixels apart).
    void composeRows(int firstRow, int endRow, int cx0, int cx1, std::uint32_t* out, std::ptrdiff_t stride);
    void composeBox(int x0, int y0, int x1, int y1, std::uint32_t* out, std::ptrdiff_t stride);
};

}  // namespace platform
