#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"

using namespace platform;

namespace {

bool near(const Color& a, const Color& b, double tol = 0.02) {
    return std::fabs(a.red() - b.red()) <= tol && std::fabs(a.green() - b.green()) <= tol &&
           std::fabs(a.blue() - b.blue()) <= tol && std::fabs(a.alpha() - b.alpha()) <= tol;
}

// Back to the images that ship with the application, after a test's own.
void useShippedImages() {
    const std::string shipped = std::string(SKYVELA_RESOURCE_DIR) + "/images";
    Image::setSearchDirectories({shipped});
}

}  // namespace

TEST(Drawing, FillsStrokesAndClipsInPointsAtAnyScale) {
    for (double scale : {1.0, 2.0, 3.0}) {
        auto ctx = BitmapContext::create({40, 40}, scale);
        ctx->setFillColor(Color::redColor());
        ctx->fill(Path::roundedRect({0, 0, 40, 40}, 10));
        EXPECT_TRUE(near(ctx->colorAt({20, 20}), Color::redColor())) << scale;
        EXPECT_EQ(ctx->colorAt({0.5, 0.5}).alpha(), 0) << "rounded corner stays empty at " << scale;
        ctx->saveGState();
        ctx->clipToRect({0, 0, 20, 40});
        ctx->setFillColor(Color::blueColor());
        ctx->fillRect({0, 0, 40, 40});
        ctx->restoreGState();
        EXPECT_TRUE(near(ctx->colorAt({10, 20}), Color::blueColor()));
        EXPECT_TRUE(near(ctx->colorAt({30, 20}), Color::redColor())) << "clip restored with the state";
    }
}

TEST(Drawing, DashesTransformsAndAlpha) {
    auto ctx = BitmapContext::create({100, 20}, 2);
    ctx->setStrokeColor(Color::blackColor());
    ctx->setLineWidth(4);
    ctx->setLineDash(0, {10, 10});
    ctx->strokeLine({0, 10}, {100, 10});
    EXPECT_GT(ctx->colorAt({5, 10}).alpha(), 0.9);
    EXPECT_LT(ctx->colorAt({15, 10}).alpha(), 0.1);

    auto t = BitmapContext::create({20, 20}, 1);
    t->translate(10, 10);
    t->rotate(M_PI / 2);
    t->setFillColor(Color::greenColor());
    t->setAlpha(0.5);
    t->fillRect({0, 0, 8, 2});  // after a quarter turn it stands below the centre
    Color c = t->colorAt({9, 15});
    EXPECT_NEAR(c.alpha(), 0.5, 0.02);
    EXPECT_EQ(t->colorAt({11, 15}).alpha(), 0);
    EXPECT_EQ(t->colorAt({15, 9}).alpha(), 0);
}

TEST(Drawing, GradientsAndShadows) {
    auto ctx = BitmapContext::create({100, 10}, 1);
    ctx->drawLinearGradient({{Color::redColor(), Color::blueColor()}, {}}, {0, 0}, {100, 0});
    EXPECT_GT(ctx->colorAt({2, 5}).red(), 0.9);
    EXPECT_GT(ctx->colorAt({98, 5}).blue(), 0.9);

    auto s = BitmapContext::create({60, 60}, 2);
    s->setShadow({5, 5}, 4, Color::blackColor().withAlpha(0.8));
    s->setFillColor(Color::whiteColor());
    s->fillRect({10, 10, 30, 30});
    s->clearShadow();
    EXPECT_TRUE(near(s->colorAt({25, 25}), Color::whiteColor()));
    Color shade = s->colorAt({43, 43});  // beyond the shape, inside its shadow
    EXPECT_GT(shade.alpha(), 0.2);
    EXPECT_LT(shade.red(), 0.2);
    EXPECT_EQ(s->colorAt({5, 5}).alpha(), 0);
}

TEST(Drawing, ImagesRoundTripAndTint) {
    auto ctx = BitmapContext::create({10, 10}, 2);
    ctx->setFillColor(Color::rgb(0, 128, 255));
    ctx->fillRect({0, 0, 5, 10});
    auto img = ctx->makeImage();
    EXPECT_EQ(img->size(), Size(10, 10));
    EXPECT_EQ(img->pixelWidth(), 20);

    auto png = Image::fromData(img->pngData(), 2);
    ASSERT_TRUE(png);
    EXPECT_TRUE(near(png->colorAt({2, 5}), Color::rgb(0, 128, 255)));
    EXPECT_EQ(png->colorAt({8, 5}).alpha(), 0);

    // A PNG file to look at is written quickly; it reads back the same, half-transparent
    // colours whole (not premultiplied), opaque pictures too.
    ctx->setFillColor(Color::rgb(200, 40, 90).withAlpha(0.5));
    ctx->fillRect({5, 0, 5, 5});
    const std::string file = std::string(SKYVELA_TEST_TMP_DIR) + "/quick.png";
    std::filesystem::create_directories(SKYVELA_TEST_TMP_DIR);
    ASSERT_TRUE(ctx->makeImage()->writePng(file));
    auto back = Image::fromFile(file, 2);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixelWidth(), 20);
    EXPECT_TRUE(near(back->colorAt({2, 5}), Color::rgb(0, 128, 255)));
    EXPECT_TRUE(near(back->colorAt({7, 2}), Color::rgb(200, 40, 90).withAlpha(0.5), 0.02));
    EXPECT_EQ(back->colorAt({8, 8}).alpha(), 0);
    auto opaque = BitmapContext::create({4, 4}, 1, true);
    opaque->setFillColor(Color::rgb(10, 220, 30));
    opaque->fillRect({0, 0, 4, 4});
    ASSERT_TRUE(opaque->makeImage()->writePng(file));
    back = Image::fromFile(file);
    ASSERT_TRUE(back);
    EXPECT_TRUE(near(back->colorAt({1, 1}), Color::rgb(10, 220, 30)));
    std::filesystem::remove(file);

    auto jpg = Image::fromData(img->jpegData(0.95), 2);
    ASSERT_TRUE(jpg);
    EXPECT_TRUE(near(jpg->colorAt({2, 5}), Color::rgb(0, 128, 255), 0.06));
    EXPECT_TRUE(near(jpg->colorAt({8, 5}), Color::whiteColor(), 0.06)) << "transparency becomes white";

    EXPECT_FALSE(Image::fromData({1, 2, 3, 4, 5}));
    EXPECT_FALSE(Image::fromFile("/nonexistent/x.png"));

    // Template images draw their shape in the tint.
    auto canvas = BitmapContext::create({20, 20}, 1);
    canvas->drawImage(*png->withRenderingMode(Image::RenderingMode::AlwaysTemplate), {0, 0, 20, 20}, Color::greenColor());
    EXPECT_TRUE(near(canvas->colorAt({3, 10}), Color::greenColor()));
    EXPECT_EQ(canvas->colorAt({15, 10}).alpha(), 0);
}

TEST(Drawing, SvgImagesDrawSharpAndByName) {
    Image::setSearchDirectories({SKYVELA_TEST_DATA_DIR});
    auto svg = Image::named("square");
    ASSERT_TRUE(svg);
    EXPECT_TRUE(svg->isVector());
    EXPECT_EQ(svg->size(), Size(20, 10));
    EXPECT_EQ(Image::named("square"), svg) << "loaded once";
    EXPECT_FALSE(Image::named("missing-image"));
    auto ctx = BitmapContext::create({40, 20}, 3);
    ctx->drawImage(*svg, {0, 0, 40, 20});
    EXPECT_TRUE(near(ctx->colorAt({19.8, 10}), Color::redColor()));
    EXPECT_EQ(ctx->colorAt({20.2, 10}).alpha(), 0);
    auto tinted = svg->withTintColor(Color::blueColor());
    EXPECT_TRUE(near(tinted->colorAt({5, 5}), Color::blueColor()));
    useShippedImages();
}

TEST(Drawing, SharpShadowsAreTheShapeMovedByTheOffset) {
    // Strokes, fills and text with a shadow of at most 1 point of blur: the shadow colour lies at
    // the offset, the shape itself on top, nothing elsewhere.
    auto bc = platform::BitmapContext::create({60, 60}, 1, true);
    bc->setShadow({0, 6}, 0.5, platform::Color(1, 0, 0, 1));
    bc->setStrokeColor(platform::Color(0, 0, 1, 1));
    bc->setLineWidth(2);
    bc->beginPath();
    bc->moveTo({5, 10});
    bc->addLineTo({55, 10});
    bc->strokePath();
    bc->setFillColor(platform::Color(0, 1, 0, 1));
    bc->fillRect({5, 30, 10, 4});
    const platform::Color line = bc->colorAt({30, 10}), lineShadow = bc->colorAt({30, 16}),
                          box = bc->colorAt({10, 32}), boxShadow = bc->colorAt({10, 38}), clear = bc->colorAt({30, 50});
    EXPECT_GT(line.blue(), 0.9);
    EXPECT_GT(lineShadow.red(), 0.9);
    EXPECT_LT(lineShadow.blue(), 0.1);
    EXPECT_GT(box.green(), 0.9);
    EXPECT_GT(boxShadow.red(), 0.9);
    EXPECT_GT(clear.red(), 0.9);
    EXPECT_GT(clear.green(), 0.9);  // white: no shadow there
}

namespace {

// The pixels of a context's target, byte for byte.
std::vector<unsigned char> pixelsOf(platform::BitmapContext& bc) {
    cairo_surface_t* s = cairo_get_target(bc.cairo());
    cairo_surface_flush(s);
    const unsigned char* d = cairo_image_surface_get_data(s);
    return {d, d + static_cast<size_t>(cairo_image_surface_get_stride(s)) * cairo_image_surface_get_height(s)};
}

}  // namespace

TEST(Drawing, AKeptLayerPaintsAgainOnlyUnderItsTransformAndClip) {
    auto draw = [](GraphicsContext& g) {
        g.setFillColor(Color(0, 0, 1, 0.4));
        g.fillEllipse({10, 10, 60, 40});
        g.setBlendMode(BlendMode::Copy);
        g.setFillColor(Color(1, 0, 0, 0.4));
        g.fillRect({30, 20, 30, 30});
        g.setBlendMode(BlendMode::Normal);
    };
    auto first = BitmapContext::create({100, 80}, 3);
    auto ref = BitmapContext::create({100, 80}, 3);
    for (auto* bc : {first.get(), ref.get()}) {
        bc->setFillColor(Color(0.9, 0.9, 0.2, 1));
        bc->fillRect({0, 0, 100, 80});
    }
    first->beginTransparencyLayer();
    draw(*first);
    auto picture = first->endTransparencyLayerKeeping();
    ref->beginTransparencyLayer();
    draw(*ref);
    ref->endTransparencyLayer();
    EXPECT_TRUE(pixelsOf(*first) == pixelsOf(*ref));

    auto again = BitmapContext::create({100, 80}, 3);
    again->setFillColor(Color(0.9, 0.9, 0.2, 1));
    again->fillRect({0, 0, 100, 80});
    ASSERT_TRUE(again->paintLayerPicture(*picture));
    EXPECT_TRUE(pixelsOf(*again) == pixelsOf(*ref));

    again->saveGState();
    again->translate(1, 0);
    EXPECT_FALSE(again->paintLayerPicture(*picture));
    again->restoreGState();
    again->clipToRect({0, 0, 50, 80});
    EXPECT_FALSE(again->paintLayerPicture(*picture));
}

TEST(Drawing, AFrameBufferIsReusedOnlyOnceItsImageIsGone) {
    // A frame's image keeps its pixels while it is held, whatever later frames draw.
    auto frame = [](const Color& c) {
        auto bc = BitmapContext::createForFrame({20, 10}, 2, false);
        bc->setFillColor(c);
        bc->fillRect({0, 0, 10, 10});
        return bc->takeImage();
    };
    auto red = frame(Color(1, 0, 0, 1));
    auto green = frame(Color(0, 1, 0, 1));
    EXPECT_TRUE(near(red->colorAt({5, 5}), Color(1, 0, 0, 1)));
    EXPECT_TRUE(near(green->colorAt({5, 5}), Color(0, 1, 0, 1)));
    // Once dropped, the next frame starts from a clear canvas, not from the old pixels.
    red.reset();
    green.reset();
    auto blue = frame(Color(0, 0, 1, 1));
    EXPECT_TRUE(near(blue->colorAt({5, 5}), Color(0, 0, 1, 1)));
    EXPECT_EQ(blue->colorAt({15, 5}).alpha(), 0);
}

// A tiled fill draws its tile once and repeats it; what it shows is the tile drawn at each place
// in turn, the last row and column cut off at the rectangle's edge, at any scale and origin.
TEST(Drawing, ATiledImageShowsItsTileAtEachPlaceOfTheRectangle) {
    Image::setSearchDirectories({SKYVELA_TEST_DATA_DIR});
    auto tile = Image::named("checker");
    useShippedImages();
    ASSERT_TRUE(tile);
    ASSERT_EQ(tile->size(), Size(4, 3));
    struct Case {
        double scale;
        Rect rect;
    };
    for (const Case& c : {Case{1, {0, 0, 41, 23}}, Case{2, {3, 5, 30, 17.5}}, Case{3, {1, 2, 37, 20}}}) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << ", " << c.rect.x() << "," << c.rect.y());
        auto tiled = BitmapContext::create({44, 28}, c.scale);
        auto oneByOne = BitmapContext::create({44, 28}, c.scale);
        tiled->drawTiledImage(*tile, c.rect);
        oneByOne->clipToRect(c.rect);
        for (double y = c.rect.y(); y < c.rect.maxY(); y += 3)
            for (double x = c.rect.x(); x < c.rect.maxX(); x += 4) oneByOne->drawImage(*tile, {x, y, 4, 3});
        const auto a = pixelsOf(*tiled), b = pixelsOf(*oneByOne);
        ASSERT_EQ(a.size(), b.size());
        size_t differ = 0;
        for (size_t i = 0; i < a.size(); ++i) differ += std::abs(int(a[i]) - int(b[i])) > 1;
        EXPECT_EQ(differ, 0u);
        EXPECT_TRUE(near(tiled->colorAt({c.rect.x() + 4.5, c.rect.y() + 0.5}), Color::rgb(0x30, 0x80, 0xc0)));
        EXPECT_EQ(tiled->colorAt({c.rect.maxX() + 0.5, c.rect.y() + 0.5}).alpha(), 0) << "nothing past the edge";
    }
}
