// The drone footprint view: the hole, its drawing (dimming, clear hole, grid, corner marks) on
// the recording context, the labels' places and which touches it keeps.
#include "planner/calculators/DroneFootprintView.h"
#include "platform/graphics/RecordingGraphicsContext.h"

namespace skyvela {
namespace {

using platform::RecordedPaint;

// Makes a laid-out view of 390 by 700 points. The sensor is in millimetres and the 24 mm lens in
// metres. The orientation is set before the view gets the model, and layout runs before returning
// because the hole and label frames are read right after.
std::shared_ptr<DroneMapCalculatorView> footprint(float sensorW, float sensorH, bool portrait = false) {
    auto view = DroneMapCalculatorView::create({0, 0, 390, 700});
    auto fov = std::make_shared<Fov>(sensorW, sensorH, 0.024f, 1, 1, 0);
    fov->setIsPortrait(portrait);
    view->setFov(fov);
    view->layoutIfNeeded();
    return view;
}

TEST(DroneFootprintView, HoleLabelsAndTouches) {
    auto view = footprint(36, 24);
    // The hole keeps 14 points at each side: 390 - 28 = 362 wide. The 3:2 sensor makes it 362 × 24
    // / 36 = 241.33 high, and centring gives y = (700 - 241.33) / 2 = 229.33.
    const platform::Rect h = view->holeRect();
    EXPECT_NEAR(h.x(), 14, 1e-9);
    EXPECT_NEAR(h.y(), 229.333, 1e-3);
    EXPECT_NEAR(h.width(), 362, 1e-9);
    EXPECT_EQ(view->altitudeLabel()->frame().y(), h.maxY() + 14);
    EXPECT_EQ(view->areaLabel()->frame().y(), h.maxY() + 32);
    EXPECT_EQ(view->altitudeLabel()->frame().width(), 362 - 160);
    // In portrait the height is the limit: a width of 362 would need 543 points, but the hole
    // stops at 540, which gives 540 × 24 / 36 = 360 across.
    const platform::Size portrait = footprint(36, 24, true)->holeRect().size;
    EXPECT_NEAR(portrait.width, 360, 1e-3);
    EXPECT_NEAR(portrait.height, 540, 1e-3);

    const platform::Point inHole = h.center();
    const platform::Point onAltitude = view->altitudeLabel()->center();
    const platform::Point onArea = view->areaLabel()->center();
    const platform::Point onGrid = view->gridLabel()->frame().origin + platform::Point{5, 25};
    // A false answer lets the touch through to the map beneath, so the map can still be dragged
    // inside the hole and through the altitude label.
    EXPECT_FALSE(view->pointInside(inHole, nullptr));
    EXPECT_FALSE(view->pointInside(onAltitude, nullptr));
    EXPECT_TRUE(view->pointInside(onArea, nullptr));
    EXPECT_FALSE(view->pointInside(onGrid, nullptr));  // hidden without variants
    // A grid with variants shows its label, which then has to keep touches so that a tap can step
    // to the next variant. The golden ratio has none, so the same point lets go again.
    view->setGrid(GridType::triangle_1);
    EXPECT_TRUE(view->pointInside(onGrid, nullptr));
    view->setGrid(GridType::golden_ratio);
    EXPECT_FALSE(view->pointInside(onGrid, nullptr));
}

TEST(DroneFootprintView, DrawsDimmingClearHoleGridAndCorners) {
    auto view = footprint(36, 24);
    view->setGrid(GridType::thirds);
    auto ctx = platform::RecordingGraphicsContext::create({390, 700});
    view->draw(*ctx, view->bounds());
    const auto& p = ctx->paints();
    // One dimming fill, four grid lines (two each way for thirds) and four corner marks. The
    // indexes below rely on this order.
    ASSERT_EQ(p.size(), 1u + 4u + 4u);
    // One fill of the whole view with the hole left out.
    EXPECT_EQ(p[0].kind, RecordedPaint::Kind::Fill);
    EXPECT_NEAR(p[0].color.alpha(), 0.6, 1e-9);
    // The outline of the view and the hole are separate subpaths of the one fill.
    EXPECT_GE(p[0].subpaths, 2);
    EXPECT_EQ(p[0].bounds.size, platform::Size(390, 700));
    // The recorder lists paints but does not show what ends up on screen, so the view is drawn
    // again onto pixels. The sample at (100, 260) is clear of the thirds, which run near x 135 and
    // 255 and near y 310 and 390.
    auto bitmap = platform::BitmapContext::create({390, 700});
    bitmap->setFillColor(platform::Color(0, 0.5, 0, 1));  // the map under the view
    bitmap->fillRect({0, 0, 390, 700});
    view->draw(*bitmap, view->bounds());
    EXPECT_NEAR(bitmap->colorAt({100, 260}).green(), 0.5, 0.01);  // in the hole, off the grid: the map as it is
    EXPECT_NEAR(bitmap->colorAt({100, 260}).red(), 0, 0.01);
    EXPECT_LT(bitmap->colorAt({5, 5}).green(), 0.4);  // dimmed
    for (int i = 1; i < 5; ++i) EXPECT_EQ(p[i].color, platform::Color(1, 1, 1, 0.5));  // the grid
    const platform::Rect h = view->holeRect();
    // Corner marks: two 20-point strokes meeting at each corner.
    EXPECT_NEAR(p[5].first.y, h.minY() + 20, 0.01);
    // The first mark starts 20 points below the top left corner and ends 20 points to its right.
    // The last one is checked at the opposite corner, so a mirrored or shifted mark shows up.
    EXPECT_NEAR(p[5].last.x, h.minX() + 20, 0.01);
    EXPECT_NEAR(p[8].last.x, h.maxX() - 20, 0.01);
    EXPECT_NEAR(p[8].last.y, h.maxY(), 0.01);
    for (int i = 5; i < 9; ++i) EXPECT_EQ(p[i].color, platform::Color::whiteColor());
}

TEST(DroneFootprintView, SpiralImageIsKeptAcrossVariantsAndDroppedAfter) {
    auto view = footprint(36, 24);
    view->setGrid(GridType::golden_spiral_1);
    auto image = view->goldenSpiral();
    ASSERT_TRUE(image);
    // The image is made at the full height of the view, 700 points, and not at that of the hole.
    EXPECT_EQ(image->size().height, 700);
    view->setGrid(GridType::golden_spiral_2);
    // The same object must come back, so stepping through the variants does not build the image
    // anew.
    EXPECT_EQ(view->goldenSpiral(), image);
    auto ctx = platform::RecordingGraphicsContext::create({390, 700});
    view->draw(*ctx, view->bounds());
    // Index 0 is the dimming, so the spiral is painted right after it.
    EXPECT_EQ(ctx->paints()[1].kind, RecordedPaint::Kind::Image);
    view->setGrid(GridType::none);
    // Leaving the spirals releases the image, so it does not stay in memory for a grid that has no
    // use for it.
    EXPECT_FALSE(view->goldenSpiral());
}

}  // namespace
}  // namespace skyvela
