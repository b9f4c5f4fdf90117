#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/ParallelStrips.h"
#include "platform/graphics/SoftwareRenderer.h"

using namespace platform;

namespace {

Matrix4 perspective(float fovy, float aspect, float n, float f) {
    Matrix4 p;
    const float e = 1.0f / std::tan(fovy / 2);
    p.m[0] = e / aspect;
    p.m[5] = e;
    p.m[10] = (n + f) / (n - f);
    p.m[11] = -1;
    p.m[14] = 2 * n * f / (n - f);
    return p;
}

// Eye at `height` over the ground, looking north, pitched down by `pitch` radians: world x north,
// y up, z east.
Matrix4 groundView(float height, float pitch) {
    Matrix4 look = Matrix4::fromColumns({0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 1});
    return Matrix4::rotationX(pitch) * look * Matrix4::translation(0, -height, 0);
}

struct Fixture {
    SoftwareRenderer r;
    std::vector<std::string> logs;
    explicit Fixture(int w = 64, int h = 64) {
        r.setLogger([this](const std::string& l) { logs.push_back(l); });
        r.setDrawableSize(w, h);
        r.loadAssets();
    }
    int coloured(const std::vector<VertexWithColor>& v) {
        return r.newBuffer(v.size() * sizeof(VertexWithColor), v.data(), 2);
    }
};

// A picture of width x height pixels under the frame, scaled into the target's (x, y, w, h).
SoftwareRenderer::BackdropSource pictureAt(const std::vector<std::uint32_t>& picture, int width, int height, double x,
                                           double y, double w, double h) {
    return [&picture, width, height, x, y, w, h]() -> std::optional<SoftwareRenderer::Backdrop> {
        SoftwareRenderer::Backdrop b;
        b.pixels = picture.data();
        b.width = b.stride = width;
        b.height = height;
        b.x = x, b.y = y, b.w = w, b.h = h;
        return b;
    };
}

// A textured quad lying on the ground: per corner north, east, u and v (a triangle strip).
int groundQuad(SoftwareRenderer& r, const float (&corners)[4][4]) {
    std::vector<VertexWithTexture> quad(4);
    for (int i = 0; i < 4; ++i) {
        quad[i].position[0] = corners[i][0];
        quad[i].position[2] = corners[i][1];
        quad[i].texCoord[0] = corners[i][2];
        quad[i].texCoord[1] = corners[i][3];
    }
    return r.newBuffer(quad.size() * 32, quad.data(), 1);
}

VertexWithColor cv(float x, float y, float z, float r, float g, float b, float a) {
    VertexWithColor v;
    v.position[0] = x, v.position[1] = y, v.position[2] = z;
    v.color[0] = r, v.color[1] = g, v.color[2] = b, v.color[3] = a;
    return v;
}

}  // namespace

TEST(SoftwareRenderer, BuffersKeepWholeRecordsAndRefuseOtherTypes) {
    Fixture f;
    std::vector<std::uint8_t> data(100, 7);
    const int index = f.r.newBuffer(100, data.data(), 1);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(f.r.bufferRecordCount(index), 3);  // 96 bytes
    EXPECT_EQ(f.r.newBuffer(100, data.data(), 3), -1);
    ASSERT_FALSE(f.logs.empty());
    EXPECT_EQ(f.logs.back(), "Error: Receiving an empty buffer.");
    EXPECT_EQ(f.r.newBuffer(0, data.data(), 1), -1);
    EXPECT_EQ(f.logs.back(), "Error: Cannot create a buffer with smaller size than 1.");
    f.r.updateBuffer(5, 64, data.data(), 1);
    EXPECT_EQ(f.logs.back(), "Error: Wrong index to update from buffers.");
    EXPECT_EQ(f.r.bufferCount(), 1);
    // A longer update grows the buffer to fit.
    std::vector<std::uint8_t> more(320, 1);
    f.r.updateBuffer(index, more.size(), more.data(), 1);
    EXPECT_EQ(f.r.bufferRecordCount(index), 10);
}

TEST(SoftwareRenderer, TexturesAppendReplaceAndRefuseIndicesPastTheEnd) {
    Fixture f;
    std::vector<std::uint32_t> px(4, 0xff0000ffu);
    EXPECT_EQ(f.r.loadTexture("a", 2, 2, px.data(), 8), 0);
    EXPECT_EQ(f.r.loadTexture("b", 2, 2, px.data(), 8, 0), 0);   // replaced in place
    EXPECT_EQ(f.r.loadTexture("c", 2, 2, px.data(), 8, 1), -1);  // index equal to the count
    EXPECT_EQ(f.r.loadTexture("d", 2, 2, px.data(), 8, -2), -1);
    EXPECT_EQ(f.r.textureCount(), 1);
    EXPECT_EQ(f.r.loadTexture("e", 0, 2, px.data(), 8), -1);
    EXPECT_EQ(f.logs.back(), "Error loading texture e : Log -> no usable pixels");
    EXPECT_EQ(f.r.loadTexture("f", nullptr), -1);
}

TEST(SoftwareRenderer, NoFrameBeforeAssetsOrAfterTearDown) {
    SoftwareRenderer r;
    r.setLogger([](const std::string&) {});
    r.setDrawableSize(8, 8);
    EXPECT_FALSE(r.beginRender());
    r.renderFrame(2, 0, 0, -1, 0, PrimitiveType::Triangle, 0, 3, "x");
    EXPECT_TRUE(r.currentFrameDraws().empty());
    r.loadAssets();
    EXPECT_TRUE(r.beginRender());
    r.endRender();
    r.tearDown();
    EXPECT_FALSE(r.beginRender());
    EXPECT_EQ(r.frameCount(), 1u);
}

TEST(SoftwareRenderer, BadIndicesDrawNothingAndTheDrawListSaysSo) {
    Fixture f(16, 16);
    const int b = f.coloured({cv(-1, -1, 0, 1, 1, 1, 1), cv(3, -1, 0, 1, 1, 1, 1), cv(-1, 3, 0, 1, 1, 1, 1)});
    ASSERT_TRUE(f.r.beginRender());
    f.r.prepareRender(0, Matrix4::identity(), Matrix4::identity());
    struct Case { int pipeline, data, frame, texture; const char* log; };
    const Case cases[] = {
        {2, -1, 0, -1, "Error: Wrong data index, avoiding crash."},
        {2, b, -1, -1, "Error: Wrong frame index, avoiding crash."},
        {2, 7, 0, -1, nullptr},  // past the buffers
        {2, b, 4, -1, nullptr},  // past the slots
        {0, b, 0, 0, nullptr},   // coloured records on a textured pipeline, no texture
        {9, b, 0, -1, nullptr},
    };
    for (const auto& c : cases) {
        const auto logged = f.logs.size();
        f.r.renderFrame(c.pipeline, c.data, c.frame, c.texture, 0, PrimitiveType::Triangle, 0, 3, "bad");
        if (c.log) {
            ASSERT_EQ(f.logs.size(), logged + 1);
            EXPECT_EQ(f.logs.back(), c.log);
        }
    }
    f.r.renderFrame(2, b, 0, -1, 0, PrimitiveType::Triangle, 0, 3, "good");
    f.r.endRender();
    const auto& draws = f.r.lastFrameDraws();
    ASSERT_EQ(draws.size(), std::size(cases) + 1);
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_FALSE(draws[i].drawn) << i;
    EXPECT_TRUE(draws.back().drawn);
    EXPECT_EQ(draws.back().name, "good");
    EXPECT_EQ(draws.back().triangles, 1);
    EXPECT_NEAR(f.r.colorAt(8, 8).alpha(), 1.0, 1e-6);
}

TEST(SoftwareRenderer, GouraudColoursEdgesAntialiasedAndFramesStartClear) {
    Fixture f(40, 40);
    // A full-target quad from red on the left to blue on the right, opaque.
    const int quad = f.coloured({cv(-1, -1, 0, 1, 0, 0, 1), cv(1, -1, 0, 0, 0, 1, 1), cv(-1, 1, 0, 1, 0, 0, 1),
                                 cv(1, 1, 0, 0, 0, 1, 1)});
    // A half-covering triangle whose edge runs diagonally.
    const int tri = f.coloured({cv(-1, -1, 0, 1, 1, 1, 1), cv(1, -1, 0, 1, 1, 1, 1), cv(-1, 1, 0, 1, 1, 1, 1)});
    ASSERT_TRUE(f.r.beginRender());
    f.r.prepareRender(0, Matrix4::identity(), Matrix4::identity());
    f.r.renderFrame(2, quad, 0, -1, 0, PrimitiveType::TriangleStrip, 0, 4, "quad");
    f.r.endRender();
    const Color mid = f.r.colorAt(20, 20), left = f.r.colorAt(1, 20);
    EXPECT_NEAR(mid.red(), 0.5, 0.05);
    EXPECT_NEAR(mid.blue(), 0.5, 0.05);
    EXPECT_GT(left.red(), 0.9);

    ASSERT_TRUE(f.r.beginRender());
    f.r.prepareRender(0, Matrix4::identity(), Matrix4::identity());
    f.r.renderFrame(2, tri, 0, -1, 0, PrimitiveType::Triangle, 0, 3, "tri");
    f.r.endRender();
    // The quad of the last frame is gone; the triangle covers the lower left half (y down).
    EXPECT_EQ(f.r.colorAt(35, 5).alpha(), 0);
    EXPECT_NEAR(f.r.colorAt(5, 35).alpha(), 1, 1e-6);
    int partial = 0;
    for (int x = 0; x < 40; ++x) {
        const double a = f.r.colorAt(x, x).alpha();
        if (a > 0.1 && a < 0.9) ++partial;
    }
    EXPECT_GT(partial, 20);  // four samples give the diagonal intermediate coverage
}

TEST(SoftwareRenderer, TrianglesSharingAnEdgeLeaveNoSeamAndAWholeCoverJoinsSplitPixels) {
    // Pixels along the shared diagonal are split between the two triangles of a quad; when every
    // sample has been covered once they must read as the quad's colour, and a later opaque quad
    // over everything leaves no trace of the split.
    Fixture f(33, 29);
    const auto quad = [&](float r, float g, float b, float a) {
        return f.coloured({cv(-1, -1, 0, r, g, b, a), cv(1, -1, 0, r, g, b, a), cv(-1, 1, 0, r, g, b, a), cv(1, 1, 0, r, g, b, a)});
    };
    const int shade = quad(0, 0, 0, 0.5f), opaque = quad(0.2f, 0.6f, 1, 1);
    struct Case { std::vector<int> quads; };
    for (const Case& c : {Case{{shade}}, Case{{shade, opaque}}, Case{{opaque, shade}}}) {
        ASSERT_TRUE(f.r.beginRender());
        f.r.prepareRender(0, Matrix4::identity(), Matrix4::identity());
        for (int q : c.quads) f.r.renderFrame(2, q, 0, -1, 0, PrimitiveType::TriangleStrip, 0, 4, "quad");
        f.r.endRender();
        const std::uint32_t* px = f.r.pixels();
        const std::uint32_t centre = px[14 * 33 + 16];
        int differing = 0;
        for (int i = 0; i < 33 * 29; ++i) differing += px[i] != centre;
        EXPECT_EQ(differing, 0) << c.quads.size() << " quads, last " << c.quads.back();
    }
}

TEST(SoftwareRenderer, AOneColourRunOverSplitPixelsReachesEverySample) {
    // Rows of several words of split bits: a triangle's slanted edge splits pixels in every word
    // of a row, and a one-colour quad laid over the whole frame then reaches all their samples.
    // An opaque one leaves every pixel alike; a translucent one replaces every sample's colour
    // (its alpha blends with what was under it).
    constexpr int W = 150, H = 29;
    Fixture f(W, H);
    const int wedge = f.coloured({cv(-1, -1, 0, 0, 0, 0, 0.5f), cv(1, 1, 0, 0, 0, 0, 0.5f), cv(-1, 1, 0, 0, 0, 0, 0.5f)});
    for (const float alpha : {1.0f, 0.5f}) {
        SCOPED_TRACE("alpha " + std::to_string(alpha));
        const int over = f.coloured({cv(-1, -1, 0, 0.2f, 0.6f, 1, alpha), cv(1, -1, 0, 0.2f, 0.6f, 1, alpha),
                                     cv(-1, 1, 0, 0.2f, 0.6f, 1, alpha), cv(1, 1, 0, 0.2f, 0.6f, 1, alpha)});
        ASSERT_TRUE(f.r.beginRender());
        f.r.prepareRender(0, Matrix4::identity(), Matrix4::identity());
        f.r.renderFrame(2, wedge, 0, -1, 0, PrimitiveType::Triangle, 0, 3, "wedge");
        f.r.renderFrame(2, over, 0, -1, 0, PrimitiveType::TriangleStrip, 0, 4, "over");
        f.r.endRender();
        const std::uint32_t* px = f.r.pixels();
        const std::uint32_t keep = alpha == 1.0f ? 0xffffffffu : 0x00ffffffu, expected = px[H / 2 * W + W / 2] & keep;
        int differing = 0;
        for (int i = 0; i < W * H; ++i) differing += (px[i] & keep) != expected;
        EXPECT_EQ(differing, 0);
    }
}

TEST(SoftwareRenderer, TriangleThroughTheNearPlaneLeavesNoMirroredPixels) {
    Fixture f(80, 80);
    // One corner ahead and right of the eye, two behind it; every visible point is right of centre.
    const int b = f.coloured({cv(0.5f, 0, -5, 1, 1, 1, 1), cv(3, 1, 5, 1, 1, 1, 1), cv(3, -1, 5, 1, 1, 1, 1)});
    ASSERT_TRUE(f.r.beginRender());
    f.r.prepareRender(0, Matrix4::identity(), perspective(1.0f, 1.0f, 1, 120));
    f.r.renderFrame(2, b, 0, -1, 0, PrimitiveType::Triangle, 0, 3, "near");
    f.r.endRender();
    int left = 0, right = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x) {
            if (f.r.colorAt(x, y).alpha() == 0) continue;
            (x < 40 ? left : right)++;
        }
    EXPECT_EQ(left, 0);
    EXPECT_GT(right, 0);
    EXPECT_GE(f.r.lastFrameDraws().at(0).triangles, 1);
}

TEST(SoftwareRenderer, GroundQuadMiddleTexelLandsOnTheProjectedMiddle) {
    const int w = 300, h = 400;
    Fixture f(w, h);
    // A 65 x 65 white texture whose middle texel is red.
    std::vector<std::uint32_t> px(65 * 65, 0xffffffffu);
    px[32 * 65 + 32] = 0xffff0000u;
    ASSERT_EQ(f.r.loadTexture("ground", 65, 65, px.data(), 65 * 4), 0);
    // A 10 m square on the ground from 5 to 15 m north, 5 m either side.
    const int b = groundQuad(f.r, {{5, -5, 0, 0}, {5, 5, 1, 0}, {15, -5, 0, 1}, {15, 5, 1, 1}});
    const Matrix4 mv = groundView(1.6f, 0.35f), proj = perspective(1.0f, float(w) / h, 1, 120);
    ASSERT_TRUE(f.r.beginRender());
    f.r.prepareRender(0, mv, proj);
    f.r.renderFrame(1, b, 0, 0, 0, PrimitiveType::TriangleStrip, 0, 4, "ground");
    f.r.endRender();
    const Vector4 c = proj * (mv * Vector4{10, 0, 0, 1});
    const double ex = (c.x / c.w + 1) * 0.5 * w, ey = (1 - c.y / c.w) * 0.5 * h;
    double sx = 0, sy = 0, sw = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Color col = f.r.colorAt(x, y);
            const double red = col.alpha() * (col.red() - col.blue());
            if (red <= 0.02) continue;
            sx += (x + 0.5) * red;
            sy += (y + 0.5) * red;
            sw += red;
        }
    ASSERT_GT(sw, 0);
    EXPECT_NEAR(sx / sw, ex, 1.0);
    EXPECT_NEAR(sy / sw, ey, 1.0);
}

TEST(SoftwareRenderer, ATexturedQuadHasNoSpecklesAlongItsDiagonal) {
    // A ruler on the ground running away from the eye: light, with a dark line every eight texel
    // rows, seen so far off that its rows are finer than pixels. Along the diagonal between its two
    // triangles no pixel may stand out from the pixels either side of it.
    const int w = 160, h = 240;
    Fixture f(w, h);
    std::vector<std::uint32_t> px(16 * 256, 0xd9d9d9d9u);
    for (int y = 0; y < 256; y += 8) std::fill(px.begin() + y * 16, px.begin() + y * 16 + 16, 0xff202020u);
    ASSERT_EQ(f.r.loadTexture("ruler", 16, 256, px.data(), 16 * 4), 0);
    struct Case { float nearEnd, farEnd, halfWidth; };
    for (const Case& c : {Case{3, 40, 1.2f}, Case{2, 25, 2.5f}, Case{4, 90, 1.0f}}) {
        const int b = groundQuad(f.r, {{c.nearEnd, -c.halfWidth, 0, 0}, {c.nearEnd, c.halfWidth, 1, 0},
                                       {c.farEnd, -c.halfWidth, 0, 1}, {c.farEnd, c.halfWidth, 1, 1}});
        ASSERT_TRUE(f.r.beginRender());
        f.r.prepareRender(0, groundView(1.6f, 0.3f), perspective(1.0f, float(w) / h, 1, 120));
        f.r.renderFrame(1, b, 0, 0, 0, PrimitiveType::TriangleStrip, 0, 4, "ruler");
        f.r.endRender();
        const std::uint32_t* out = f.r.pixels();
        const auto level = [&](int x, int y) { return static_cast<int>(out[y * w + x] & 255); };
        // Well within the quad: its alpha (the texels' alpha laid on clear) is the texture's.
        const auto inside = [&](int x, int y) { return (out[y * w + x] >> 24) >= 0xb0u; };
        int speckles = 0, checked = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 1; x + 1 < w; ++x) {
                if (!inside(x - 1, y) || !inside(x, y) || !inside(x + 1, y)) continue;
                ++checked;
                const int l = level(x - 1, y), m = level(x, y), r = level(x + 1, y);
                if (std::abs(l - r) <= 8 && std::abs(m - l) > 24 && std::abs(m - r) > 24) ++speckles;
            }
        EXPECT_GT(checked, 1000) << c.farEnd;
        EXPECT_EQ(speckles, 0) << "quad from " << c.nearEnd << " to " << c.farEnd << " m";
    }
}

TEST(SoftwareRenderer, StripsDrawTheSameAsOnePiece) {
    const auto draw = [](bool strips) {
        setStripDrawingEnabled(strips);
        setStripRowsOverride(strips ? std::optional<int>(7) : std::nullopt);
        Fixture f(97, 131);
        std::vector<VertexWithColor> fan;
        for (int i = 0; i < 30; ++i) {
            const float a = i * 0.21f;
            fan.push_back(cv(0, 0, -3, 1, 0.5f, 0, 0.6f));
            fan.push_back(cv(std::cos(a) * 2, std::sin(a) * 2, -3 - i * 0.1f, 0, 1, 0.3f, 0.4f));
            fan.push_back(cv(std::cos(a + 0.2f) * 2, std::sin(a + 0.2f) * 2, -3, 0, 0, 1, 0.8f));
        }
        const int b = f.coloured(fan);
        f.r.beginRender();
        f.r.prepareRender(0, Matrix4::identity(), perspective(1.2f, 97.0f / 131, 1, 120));
        f.r.renderFrame(2, b, 0, -1, 0, PrimitiveType::Triangle, 0, static_cast<int>(fan.size()), "fan");
        f.r.endRender();
        return std::vector<std::uint32_t>(f.r.pixels(), f.r.pixels() + 97 * 131);
    };
    const auto one = draw(false), many = draw(true);
    setStripDrawingEnabled(true);
    setStripRowsOverride(std::nullopt);
    EXPECT_EQ(one, many);
}

// A frame laid over a picture by the renderer itself gives what cairo gives when the picture is
// scaled bilinearly into its place (black around it) and the frame painted over it at the
// layer's opacity; in strips or in one piece alike, again after the picture alone changed, and
// not at all while the source has no picture.
TEST(SoftwareRenderer, AFrameLaidOverItsPictureIsWhatCairoScalesAndBlends) {
    constexpr int W = 61, H = 47, PW = 9, PH = 7;
    std::vector<std::uint32_t> picture(PW * PH);
    const auto paintPicture = [&](int shift) {
        for (int y = 0; y < PH; ++y)
            for (int x = 0; x < PW; ++x)
                picture[y * PW + x] = 0xff000000u | (((x * 29 + shift) & 255) << 16) | (((y * 37) & 255) << 8) | ((x * y * 11) & 255);
    };
    paintPicture(0);
    struct Case {
        const char* what;
        double x, y, w, h, opacity;
        bool strips;
    };
    const Case cases[] = {
        {"the whole target, over a camera", 0, 0, W, H, 0.55, true},
        {"the whole target, in one piece", 0, 0, W, H, 0.55, false},
        {"a part on whole pixels, black around it", 7, 5, 40, 30, 0.55, true},
        {"wider than the target", -10, -3, W + 20, H + 6, 1.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setStripDrawingEnabled(c.strips);
        setStripRowsOverride(c.strips ? std::optional<int>(5) : std::nullopt);
        Fixture f(W, H);
        bool offer = true;
        f.r.setBackdropSource(
            [&]() -> std::optional<SoftwareRenderer::Backdrop> {
                if (!offer) return std::nullopt;
                SoftwareRenderer::Backdrop b;
                b.pixels = picture.data();
                b.width = b.stride = PW;
                b.height = PH;
                b.x = c.x, b.y = c.y, b.w = c.w, b.h = c.h;
                return b;
            },
            c.opacity);
        f.r.setClearColor(Color(0.1, 0.2, 0.3, 0.25));
        const int tri = f.coloured({cv(-0.9f, -0.8f, 0, 1, 0, 0, 0.8f), cv(0.9f, -0.6f, 0, 0, 1, 0, 0.5f),
                                    cv(0.1f, 0.9f, 0, 0, 0, 1, 1)});
        const auto frame = [&] {
            ASSERT_TRUE(f.r.beginRender());
            f.r.prepareRender(0, Matrix4::identity(), Matrix4::identity());
            f.r.renderFrame(2, tri, 0, -1, 0, PrimitiveType::Triangle, 0, 3, "tri");
            f.r.endRender();
        };
        const auto expectCairosPicture = [&] {
            ASSERT_TRUE(f.r.hasComposedFrame());
            cairo_surface_t* want = cairo_image_surface_create(CAIRO_FORMAT_RGB24, W, H);
            cairo_t* cr = cairo_create(want);
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_paint(cr);
            cairo_save(cr);
            cairo_rectangle(cr, c.x, c.y, c.w, c.h);
            cairo_clip(cr);
            cairo_translate(cr, c.x, c.y);
            cairo_scale(cr, c.w / PW, c.h / PH);
            cairo_surface_t* p = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(picture.data()),
                                                                     CAIRO_FORMAT_RGB24, PW, PH, PW * 4);
            cairo_set_source_surface(cr, p, 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
            cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
            cairo_paint(cr);
            cairo_restore(cr);
            cairo_surface_t* overlay = f.r.createSurface();
            cairo_set_source_surface(cr, overlay, 0, 0);
            cairo_paint_with_alpha(cr, c.opacity);
            cairo_destroy(cr);
            cairo_surface_flush(want);
            const auto* expected = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(want));
            int worst = 0;
            for (int i = 0; i < W * H; ++i)
                for (int shift = 0; shift < 24; shift += 8)
                    worst = std::max(worst, std::abs(static_cast<int>((f.r.composedPixels()[i] >> shift) & 255) -
                                                     static_cast<int>((expected[i] >> shift) & 255)));
            EXPECT_LE(worst, 3);
            for (int i = 0; i < W * H; ++i) ASSERT_EQ(f.r.composedPixels()[i] >> 24, 255u) << i;  // opaque
            cairo_surface_destroy(overlay);
            cairo_surface_destroy(p);
            cairo_surface_destroy(want);
        };
        frame();
        expectCairosPicture();
        paintPicture(90);  // a new camera picture under the same frame
        f.r.recompose();
        expectCairosPicture();
        paintPicture(0);
        offer = false;
        frame();
        EXPECT_FALSE(f.r.hasComposedFrame());
        EXPECT_EQ(f.r.composedPixels(), nullptr);
    }
    setStripDrawingEnabled(true);
    setStripRowsOverride(std::nullopt);
}

// Runs of pixels that read only clear texels are passed over, and runs of one texel laid
// without filtering, with the same pixels as filtering each: a band of texels between clear
// columns seen close, moved across the view a little at a time so that runs end at every
// place about the band's edges, for both blending pipelines and the texture either way round.
TEST(SoftwareRenderer, RunsOverClearOrOneTexelDrawAsFilteredOnes) {
    constexpr int W = 160, H = 120, T = 37;
    std::vector<std::uint32_t> texels(T * T, 0);
    for (int y = 0; y < T; ++y)
        for (int x = 13; x <= 24; ++x) texels[y * T + x] = y % 5 == 0 && x % 3 == 0 ? 0x80402010u : 0xc8503c28u;
    const auto draw = [&](bool stretches, int pipeline, float shift, bool band = true, bool mirrored = false) {
        SoftwareRenderer::setTexelStretchesEnabled(stretches);
        Fixture f(W, H);
        EXPECT_EQ(f.r.loadTexture("band", T, T, texels.data(), T * 4), 0);
        const float u0 = mirrored ? 1 : 0, u1 = 1 - u0;
        const int ground = groundQuad(f.r, {{1.7f, -3 + shift, u0, 0}, {1.7f, 3 + shift, u1, 0}, {4, -3 + shift, u0, 1},
                                            {4, 3 + shift, u1, 1}});
        const int back = f.coloured({cv(-1, -1, 0, 1, 0, 0, 0.7f), cv(1, -1, 0, 0, 1, 0, 0.3f), cv(-1, 1, 0, 0, 0, 1, 0.9f),
                                     cv(1, -1, 0, 0, 1, 0, 0.3f), cv(1, 1, 0, 1, 1, 0, 0.5f), cv(-1, 1, 0, 0, 0, 1, 0.9f)});
        EXPECT_TRUE(f.r.beginRender());
        f.r.prepareRender(0, groundView(1.6f, 0.3f), perspective(1.1f, float(W) / H, 1, 120));
        f.r.prepareRender(1, Matrix4::identity(), Matrix4::identity());
        f.r.renderFrame(2, back, 1, -1, 0, PrimitiveType::Triangle, 0, 6, "background");
        if (band) f.r.renderFrame(pipeline, ground, 0, 0, 0, PrimitiveType::TriangleStrip, 0, 4, "band");
        f.r.endRender();
        return std::vector<std::uint32_t>(f.r.pixels(), f.r.pixels() + W * H);
    };
    // The band is in view, over several pixels a texel.
    const auto with = draw(true, 1, 0), without = draw(true, 1, 0, false);
    std::size_t banded = 0;
    for (int i = 0; i < W * H; ++i) banded += with[i] != without[i];
    EXPECT_GT(banded, static_cast<std::size_t>(W * H / 8));
    // The texture laid on either way round: its columns run right or left along a row.
    for (const bool mirrored : {false, true})
        for (int pipeline : {1, 3})
            for (int step = 0; step < 12; ++step) {
                const float shift = step * 0.0123f;
                SCOPED_TRACE(std::string(mirrored ? "mirrored, " : "") + "pipeline " + std::to_string(pipeline) + ", shift " +
                             std::to_string(shift));
                const auto filtered = draw(false, pipeline, shift, true, mirrored),
                           quick = draw(true, pipeline, shift, true, mirrored);
                std::size_t differ = 0;
                for (int i = 0; i < W * H; ++i) differ += filtered[i] != quick[i];
                EXPECT_EQ(differ, 0u);
            }
    SoftwareRenderer::setTexelStretchesEnabled(true);
}

// Textured runs, one-colour runs broken by split pixels, the soft layer and the picture under the
// frame come out the same eight pixels at a time as one or four at a time: a ground seen close
// and far (texels magnified and minified, coordinates past the edges), laid over a Gouraud
// background and under a fan of one-colour triangles, with texels of every alpha (and clear
// ones of some colour) and stretches of one texel, for each textured pipeline.
TEST(SoftwareRenderer, TheWideWayDrawsTheSamePixels) {
    constexpr int W = 211, H = 157, T = 37;
    std::vector<std::uint32_t> texels(T * T);
    std::uint32_t seed = 12345;
    const auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (auto& t : texels) {
        const std::uint32_t a = (next() >> 24) % 4 == 0 ? 0 : (next() >> 24);
        const auto c = [&] { return a ? (next() >> 24) * a / 255 : (next() >> 24) % 3; };
        t = (a << 24) | (c() << 16) | (c() << 8) | c();
    }
    // Stretches of one texel, as a shape of one colour and the clear around it have: a band of
    // one translucent colour, rows clear but for their middle columns, and an opaque band. Runs
    // of pixels that read only them are laid without filtering, or passed over where clear.
    for (int y = 0; y < T; ++y)
        for (int x = 0; x < T; ++x) {
            std::uint32_t& t = texels[y * T + x];
            if (y >= 8 && y < 16) t = 0xc8503c28u;
            else if (y >= 18 && y < 32 && (x <= 12 || x >= 25)) t = 0;
            else if (y >= 33) t = 0xff1e64b4u;
        }
    // Pipeline 0 replaces without blending: its texture has opaque and clear texels with a few
    // in between.
    std::vector<std::uint32_t> cutOut(texels);
    for (std::size_t i = 0; i < cutOut.size(); ++i)
        if (i % 17 != 0) cutOut[i] = (cutOut[i] >> 24) > 127 ? (cutOut[i] | 0xff000000u) : 0;
    std::vector<std::uint32_t> picture(13 * 11);
    for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = 0xff000000u | (next() >> 8);
    const auto draw = [&](bool wide, int pipeline, int softDivisor, const int* scissor = nullptr) {
        // The narrow way also filters every texel, so that runs laid or passed over as stretches
        // of one texel are checked against the filtered ones.
        SoftwareRenderer::setWideRegistersEnabled(wide);
        SoftwareRenderer::setTexelStretchesEnabled(wide);
        Fixture f(W, H);
        if (scissor) f.r.setScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
        f.r.setSoftLayerDivisor(softDivisor);
        f.r.setBackdropSource(pictureAt(picture, 13, 11, -3, 2, W + 5, H - 9), 0.55);
        EXPECT_EQ(f.r.loadTexture("ground", T, T, pipeline == 0 ? cutOut.data() : texels.data(), T * 4), 0);
        const int ground =
            groundQuad(f.r, {{1.5f, -6, -0.3f, -0.2f}, {1.5f, 6, 1.4f, -0.2f}, {40, -6, -0.3f, 1.3f}, {40, 6, 1.4f, 1.3f}});
        // The same texture turned on the ground, so that a run of pixels crosses its rows.
        float turned[4][4];
        const float corners[4][2] = {{2, -3}, {2, 3}, {14, -3}, {14, 3}}, uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        for (int i = 0; i < 4; ++i) {
            const float c = std::cos(0.35f), s = std::sin(0.35f);
            turned[i][0] = corners[i][0] * c - corners[i][1] * s;
            turned[i][1] = corners[i][0] * s + corners[i][1] * c;
            turned[i][2] = uv[i][0], turned[i][3] = uv[i][1];
        }
        const int turnedGround = groundQuad(f.r, turned);
        // And seen close, a texel over several pixels, so that runs start and end within a texel
        // of the clear columns.
        const int nearGround = groundQuad(f.r, {{1.7f, -0.6f, 0, 0}, {1.7f, 0.6f, 1, 0}, {3.5f, -0.6f, 0, 1}, {3.5f, 0.6f, 1, 1}});
        const int back = f.coloured({cv(-1, -1, 0, 1, 0, 0, 0.7f), cv(1, -1, 0, 0, 1, 0, 0.3f), cv(-1, 1, 0, 0, 0, 1, 0.9f),
                                     cv(1, -1, 0, 0, 1, 0, 0.3f), cv(1, 1, 0, 1, 1, 0, 0.5f), cv(-1, 1, 0, 0, 0, 1, 0.9f)});
        std::vector<VertexWithColor> fan;
        for (int i = 0; i < 24; ++i) {
            const float a = i * 0.26f;
            const float alpha = i % 2 ? 1.0f : 0.45f;
            fan.push_back(cv(0.1f, -0.2f, 0, 0.2f, 0.6f, 0.9f, alpha));
            fan.push_back(cv(std::cos(a) * 1.5f, std::sin(a) * 1.5f, 0, 0.2f, 0.6f, 0.9f, alpha));
            fan.push_back(cv(std::cos(a + 0.26f) * 1.5f, std::sin(a + 0.26f) * 1.5f, 0, 0.2f, 0.6f, 0.9f, alpha));
        }
        const int fanBuffer = f.coloured(fan);
        const Matrix4 mv = groundView(1.6f, 0.3f), proj = perspective(1.1f, float(W) / H, 1, 120);
        EXPECT_TRUE(f.r.beginRender());
        f.r.prepareRender(0, mv, proj);
        f.r.prepareRender(1, Matrix4::identity(), Matrix4::identity());
        if (pipeline == 3) f.r.renderFrame(3, ground, 0, 0, 0, PrimitiveType::TriangleStrip, 0, 4, "soft ground");
        f.r.renderFrame(2, back, 1, -1, 0, PrimitiveType::Triangle, 0, 6, "background");
        f.r.renderFrame(pipeline, ground, 0, 0, 0, PrimitiveType::TriangleStrip, 0, 4, "ground");
        f.r.renderFrame(pipeline, turnedGround, 0, 0, 0, PrimitiveType::TriangleStrip, 0, 4, "turned ground");
        f.r.renderFrame(pipeline, nearGround, 0, 0, 0, PrimitiveType::TriangleStrip, 0, 4, "near ground");
        f.r.renderFrame(2, fanBuffer, 1, -1, 0, PrimitiveType::Triangle, 0, static_cast<int>(fan.size()), "fan");
        f.r.endRender();
        EXPECT_TRUE(f.r.hasComposedFrame());
        std::vector<std::uint32_t> out(f.r.pixels(), f.r.pixels() + W * H);
        if (f.r.composedPixels()) out.insert(out.end(), f.r.composedPixels(), f.r.composedPixels() + W * H);
        return out;
    };
    for (int pipeline : {0, 1, 3}) {
        for (int soft : {1, 3}) {
            SCOPED_TRACE("pipeline " + std::to_string(pipeline) + ", soft layer 1/" + std::to_string(soft));
            const auto narrow = draw(false, pipeline, soft), wide = draw(true, pipeline, soft);
            ASSERT_EQ(narrow.size(), wide.size());
            std::size_t differ = 0;
            for (std::size_t i = 0; i < narrow.size(); ++i) differ += narrow[i] != wide[i];
            EXPECT_EQ(differ, 0u);
            // The scene is not empty where it matters: the ground shows texels of several alphas.
            EXPECT_GT(std::count_if(narrow.begin(), narrow.begin() + W * H, [](std::uint32_t p) { return (p >> 24) > 0 && (p >> 24) < 255; }), W * H / 10);
            // Within a scissor the frame is the same (textured spans and edges cut through), and
            // clear outside it but for the ends of spans that cross its sides.
            const int scissor[4] = {37, 21, 170, 140};
            const auto cut = draw(true, pipeline, soft, scissor);
            std::size_t wrong = 0;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    const bool rows = y >= scissor[1] && y < scissor[3];
                    if (rows && x >= scissor[0] && x < scissor[2]) wrong += cut[y * W + x] != wide[y * W + x];
                    else if (!rows || x < scissor[0] - 8 || x >= scissor[2] + 8) wrong += cut[y * W + x] != 0u;
                }
            EXPECT_EQ(wrong, 0u);
        }
    }
    SoftwareRenderer::setWideRegistersEnabled(true);
    SoftwareRenderer::setTexelStretchesEnabled(true);
}

// What a screen shows of the frame is laid over the picture straight into its pixels: the same
// pixels as the whole composed frame within the box asked for, at the place asked for, and
// nothing written outside it (another view's pixels around it stay as they were).
TEST(SoftwareRenderer, ComposingIntoTheScreenWritesTheBoxAsTheComposedFrameHasIt) {
    constexpr int W = 53, H = 41, SW = 70, SH = 60;
    std::vector<std::uint32_t> picture(6 * 5);
    for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = 0xff000000u | static_cast<std::uint32_t>(i * 0x0a1b2c);
    for (bool strips : {true, false}) {
        SCOPED_TRACE(strips ? "in strips" : "in one piece");
        setStripDrawingEnabled(strips);
        Fixture f(W, H);
        f.r.setBackdropSource(pictureAt(picture, 6, 5, 2, -1, W - 4, H + 2), 0.55);
        const int tri = f.coloured({cv(-0.9f, -0.8f, 0, 1, 0, 0, 0.8f), cv(0.9f, -0.6f, 0, 0, 1, 0, 0.5f),
                                    cv(0.1f, 0.9f, 0, 0, 0, 1, 1)});
        ASSERT_TRUE(f.r.beginRender());
        f.r.prepareRender(0, Matrix4::identity(), Matrix4::identity());
        f.r.renderFrame(2, tri, 0, -1, 0, PrimitiveType::Triangle, 0, 3, "tri");
        f.r.endRender();
        // Drawable pixel (0, 0) at screen pixel (-4, 9): the frame's left columns lie off the screen.
        std::vector<std::uint32_t> screen(SW * SH, 0x12345678u);
        const int ox = -4, oy = 9, bx0 = 4, by0 = 3, bx1 = 50, by1 = 38;
        ASSERT_TRUE(f.r.composeInto(screen.data(), SW, ox, oy, bx0, by0, bx1, by1));
        const std::uint32_t* whole = f.r.composedPixels();
        ASSERT_NE(whole, nullptr);
        for (int y = 0; y < SH; ++y)
            for (int x = 0; x < SW; ++x) {
                const int tx = x - ox, ty = y - oy;
                const bool inBox = tx >= bx0 && tx < bx1 && ty >= by0 && ty < by1;
                ASSERT_EQ(screen[y * SW + x], inBox ? whole[ty * W + tx] : 0x12345678u) << x << "," << y;
            }
        // Composed once asked for, the frame is copied from there alike.
        std::vector<std::uint32_t> again(SW * SH, 0x12345678u);
        ASSERT_TRUE(f.r.composeInto(again.data(), SW, ox, oy, bx0, by0, bx1, by1));
        EXPECT_EQ(again, screen);
        f.r.setBackdropSource(nullptr, 0.55);
        EXPECT_FALSE(f.r.composeInto(again.data(), SW, ox, oy, bx0, by0, bx1, by1));
    }
    setStripDrawingEnabled(true);
}
