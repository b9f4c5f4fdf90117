// The grid catalogue, the line geometry of each grid family (checked on the recording context),
// the golden spiral image and the grid picker.
#include <any>
#include <cmath>

#include "core/geo/SkyvelaUserDefaults.h"
#include "planner/calculators/CompositionGridDrawer.h"
#include "planner/calculators/CompositionGridType.h"
#include "planner/calculators/DroneMapGridViewController.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/RecordingGraphicsContext.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"
#include "platform/ui/TableView.h"

namespace skyvela {
namespace {

using platform::Point;
using platform::Rect;
using platform::RecordedPaint;

// Draws one grid on a fresh recording context and returns the paints by value, since the context
// is gone once the function returns.
std::vector<RecordedPaint> strokesOf(GridType g, Rect r) {
    auto ctx = platform::RecordingGraphicsContext::create({400, 400});
    GridDrawer::drawGrid(g, *ctx, r);
    return ctx->paints();
}

// The tolerance of 0.05 lets expected points be written to one decimal, such as 138.5 for 138.46.
void expectPoint(Point actual, Point expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 0.05) << what;
    EXPECT_NEAR(actual.y, expected.y, 0.05) << what;
}

TEST(GridType, Catalogue) {
    // next is the grid that follows in the variant cycle, number the 1-based place in that cycle
    // and count its length. A grid without variants is its own successor with 1 of 1.
    struct Case { GridType g; bool spiral, triangle, proportion, variants; GridType next; int number, count; };
    const Case cases[] = {
        {GridType::none, false, false, false, false, GridType::none, 1, 1},
        {GridType::thirds, false, false, false, false, GridType::thirds, 1, 1},
        {GridType::diagonal, false, false, false, false, GridType::diagonal, 1, 1},
        {GridType::triangle_1, false, true, false, true, GridType::triangle_2, 1, 2},
        {GridType::triangle_2, false, true, false, true, GridType::triangle_1, 2, 2},
        {GridType::golden_ratio, false, false, false, false, GridType::golden_ratio, 1, 1},
        {GridType::golden_spiral_1, true, false, false, true, GridType::golden_spiral_2, 1, 8},
        {GridType::golden_spiral_7, true, false, false, true, GridType::golden_spiral_8, 7, 8},
        {GridType::golden_spiral_8, true, false, false, true, GridType::golden_spiral_1, 8, 8},
        {GridType::proportion_1_1, false, false, true, false, GridType::proportion_1_1, 1, 1},
        {GridType::proportion_8_5_11, false, false, true, true, GridType::proportion_8_5_11_v2, 1, 2},
        {GridType::proportion_4_5_v2, false, false, true, true, GridType::proportion_4_5, 2, 2},
        {GridType::proportion_16_10_v2, false, false, true, true, GridType::proportion_16_10, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(rawValue(c.g));
        EXPECT_EQ(isGoldenSpiral(c.g), c.spiral);
        EXPECT_EQ(isTriangle(c.g), c.triangle);
        EXPECT_EQ(isProportion(c.g), c.proportion);
        EXPECT_EQ(hasVariants(c.g), c.variants);
        EXPECT_EQ(nextVariant(c.g), c.next);
        EXPECT_EQ(gridVariant(c.g).number, c.number);
        EXPECT_EQ(gridVariant(c.g).count, c.count);
    }
    // Every variant cycle returns to where it started.
    for (int raw = 0; raw < kGridTypeCount; ++raw) {
        GridType g = *gridTypeFromRaw(raw), h = g;
        // Takes exactly count steps, so a cycle that is longer than its count, or leaves its
        // family, ends on another grid. For triangle_1 the two steps go to triangle_2 and back.
        for (int i = 0; i < gridVariant(g).count; ++i) h = nextVariant(h);
        EXPECT_EQ(h, g) << raw;
    }
    // Values outside the range give an empty optional on both sides; 0 itself is valid, as the
    // loop above dereferences it.
    EXPECT_FALSE(gridTypeFromRaw(29));
    EXPECT_FALSE(gridTypeFromRaw(-1));
}

TEST(GridType, NamesAndLabelTexts) {
    EXPECT_EQ(localizedName(GridType::proportion_4_5_v2), "4x5 / 8x10");
    // The "number/count" suffix appears only for grids with variants: 1x1 has none, while the
    // second 16x9 gets 2/2. A grid with neither proportion nor variants, such as thirds, gives an
    // empty text.
    EXPECT_EQ(variantDescription(GridType::proportion_1_1), "1x1");
    EXPECT_EQ(variantDescription(GridType::thirds), "");
    EXPECT_EQ(variantDescription(GridType::golden_spiral_3), localizedName(GridType::golden_spiral_3) + " 3/8");
    EXPECT_EQ(variantDescription(GridType::proportion_16_9_v2), "16x9 2/2");
    for (int raw = 0; raw < 14; ++raw) {
        const std::string name = localizedName(*gridTypeFromRaw(raw));
        EXPECT_FALSE(name.empty() || name.starts_with("grid_")) << raw << " " << name;
    }
}

TEST(GridType, RememberedVariantsFallBack) {
    auto& d = skyvelaUserDefaults();
    // These two expectations need both keys to be unset when the test starts.
    EXPECT_EQ(rememberedGoldenSpiral(), GridType::golden_spiral_1);
    EXPECT_EQ(rememberedTriangle(), GridType::triangle_1);
    // Raw values count on from the first spiral at 6, so 8 is golden_spiral_3; 4 is triangle_2.
    d.setInteger(8, kUserDefaultsGridGoldenSpiral);
    d.setInteger(4, kUserDefaultsGridTriangle);
    EXPECT_EQ(rememberedGoldenSpiral(), GridType::golden_spiral_3);
    EXPECT_EQ(rememberedTriangle(), GridType::triangle_2);
    d.setInteger(4, kUserDefaultsGridGoldenSpiral);  // a triangle is no spiral
    // 40 is no grid at all. As with a grid of the wrong family, the answer is the first variant,
    // not the value remembered before.
    d.setInteger(40, kUserDefaultsGridTriangle);
    EXPECT_EQ(rememberedGoldenSpiral(), GridType::golden_spiral_1);
    EXPECT_EQ(rememberedTriangle(), GridType::triangle_1);
}

TEST(GridDrawer, LineStyleAndThirdsAndGoldenRatio) {
    // The origin is off zero so that geometry which ignores it fails. The thirds are 100 wide and
    // 70 high, giving x = 110 and 210, y = 90 and 160.
    const Rect r(10, 20, 300, 210);
    auto thirds = strokesOf(GridType::thirds, r);
    ASSERT_EQ(thirds.size(), 4u);
    for (const auto& p : thirds) {
        EXPECT_EQ(p.kind, RecordedPaint::Kind::Stroke);
        EXPECT_EQ(p.lineWidth, 1);
        EXPECT_EQ(p.color, platform::Color(1, 1, 1, 0.5));
        // Each line is a stroke of its own, which is why the indices below stand for single lines:
        // verticals first, then horizontals.
        EXPECT_EQ(p.subpaths, 1);
    }
    expectPoint(thirds[0].first, {110, 20}, "first vertical");
    expectPoint(thirds[1].last, {210, 230}, "second vertical");
    expectPoint(thirds[2].first, {10, 90}, "first horizontal");
    expectPoint(thirds[3].last, {310, 160}, "second horizontal");

    auto golden = strokesOf(GridType::golden_ratio, r);
    ASSERT_EQ(golden.size(), 4u);
    // 300 / 1.618 is about 185.4, so the right-hand line comes first at x = 195.4 and the
    // left-hand one second at 124.6.
    EXPECT_NEAR(golden[0].first.x, 10 + 300 / GridDrawer::goldenRatio, 0.01);
    EXPECT_NEAR(golden[1].first.x, 10 + 300 - 300 / GridDrawer::goldenRatio, 0.01);
    EXPECT_NEAR(golden[2].first.y, 20 + 210 / GridDrawer::goldenRatio, 0.01);

    EXPECT_TRUE(strokesOf(GridType::none, r).empty());
    // drawGrid paints nothing for a spiral; those go through drawGoldenSpiral with a prepared
    // image.
    EXPECT_TRUE(strokesOf(GridType::golden_spiral_4, r).empty());
}

// Each 45° line runs until it has crossed the short side, so in 300 × 200 it covers 200 points
// both ways: from (0, 0) to (200, 200), and from (300, 0) to (100, 200).
TEST(GridDrawer, Diagonals) {
    auto wide = strokesOf(GridType::diagonal, Rect(0, 0, 300, 200));
    ASSERT_EQ(wide.size(), 4u);
    expectPoint(wide[0].last, {200, 200}, "45° from the top-left corner");
    expectPoint(wide[1].last, {100, 200}, "45° from the top-right corner");
    expectPoint(wide[2].first, {0, 200}, "from the bottom-left corner");
    expectPoint(wide[3].last, {100, 0}, "from the bottom-right corner");
    auto square = strokesOf(GridType::diagonal, Rect(0, 0, 200, 200));
    // In a square the lines from opposite corners coincide, so two strokes replace four.
    ASSERT_EQ(square.size(), 2u);
    expectPoint(square[0].last, {200, 200}, "");
    expectPoint(square[1].last, {0, 200}, "");
}

TEST(GridDrawer, TrianglesArePerpendicularsToTheDiagonal) {
    auto t1 = strokesOf(GridType::triangle_1, Rect(0, 0, 300, 200));
    ASSERT_EQ(t1.size(), 3u);
    expectPoint(t1[0].first, {0, 200}, "diagonal");
    expectPoint(t1[0].last, {300, 0}, "diagonal");
    // The foot is the corner projected on the diagonal from (0, 200) along (300, -200): 200 * 200
    // / 130000 = 0.3077 of its length, so x = 0.3077 * 300 = 92.3 and y = 200 - 61.5 = 138.5.
    expectPoint(t1[1].last, {92.3, 138.5}, "from the top-left corner");
    // The other foot is the first one turned half round the rectangle's centre, which gives
    // (207.7, 61.5).
    expectPoint(t1[2].last, {300 - 92.3, 200 - 138.5}, "from the bottom-right corner");
    // The foot lies on the diagonal and the line meets it at a right angle.
    const Point foot = t1[1].last;
    EXPECT_NEAR(foot.y, 200 - foot.x * 200 / 300, 0.01);
    // The perpendicular starts at (0, 0), so the foot's coordinates are also its direction.
    // Dividing by the diagonal's length, the root of 130000, turns the product into points and
    // makes 0.01 a meaningful tolerance.
    EXPECT_NEAR((foot.x * 300 + foot.y * -200) / 360.6, 0, 0.01);  // dot product over |diagonal|

    // The second variant is the first mirrored top to bottom: each y becomes 200 - y, so the foot
    // at 138.5 moves to 61.5.
    auto t2 = strokesOf(GridType::triangle_2, Rect(0, 0, 300, 200));
    ASSERT_EQ(t2.size(), 3u);
    expectPoint(t2[0].last, {300, 200}, "diagonal");
    expectPoint(t2[1].last, {92.3, 200 - 138.5}, "from the bottom-left corner");
    expectPoint(t2[2].last, {300 - 92.3, 138.5}, "from the top-right corner");
}

TEST(GridDrawer, ProportionFrames) {
    // xs holds the expected vertical lines and ys the horizontal ones; a centred frame needs at
    // most one pair. For 16:9 across a width of 160 the height is 160 * 9 / 16 = 90, hence 45
    // either side of the middle at 150.
    struct Case { GridType g; Rect r; std::vector<double> xs, ys; };
    // About 133.3, which puts the two lines at x = 83.3 and 216.7 in a rectangle 300 wide.
    const double portrait23 = 200.0 * 2 / 3;  // width of a 2:3 portrait frame 200 high
    const Case cases[] = {
        // A 3:2 landscape rectangle is its own 2x3 frame: nothing to draw.
        {GridType::proportion_2_3, Rect(0, 0, 300, 200), {}, {}},
        {GridType::proportion_2_3_v2, Rect(0, 0, 300, 200), {150 - portrait23 / 2, 150 + portrait23 / 2}, {}},
        // Landscape 4:5 in 300 × 200: 250 wide.
        {GridType::proportion_4_5, Rect(0, 0, 300, 200), {25, 275}, {}},
        // A square frames portrait rectangles with either variant.
        {GridType::proportion_4_5, Rect(0, 0, 200, 200), {20, 180}, {}},
        {GridType::proportion_4_5_v2, Rect(0, 0, 200, 200), {20, 180}, {}},
        // 16:9 in a portrait rectangle, second variant: landscape frame, horizontal lines.
        {GridType::proportion_16_9_v2, Rect(0, 0, 160, 300), {}, {150 - 45, 150 + 45}},
        {GridType::proportion_1_1, Rect(0, 0, 300, 200), {50, 250}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(rawValue(c.g));
        auto paints = strokesOf(c.g, c.r);
        // Guards the indexing below, and for the case with no lines it is the whole check.
        ASSERT_EQ(paints.size(), c.xs.size() + c.ys.size());
        for (size_t i = 0; i < c.xs.size(); ++i) {
            expectPoint(paints[i].first, {c.xs[i], c.r.minY()}, "vertical");
            // The lines run across the full rectangle, not just along the frame.
            expectPoint(paints[i].last, {c.xs[i], c.r.maxY()}, "vertical");
        }
        for (size_t i = 0; i < c.ys.size(); ++i) {
            expectPoint(paints[i].first, {c.r.minX(), c.ys[i]}, "horizontal");
            expectPoint(paints[i].last, {c.r.maxX(), c.ys[i]}, "horizontal");
        }
    }
}

TEST(GridDrawer, GoldenSpiralImageFollowsTheArcs) {
    auto image = GridDrawer::goldenSpiralImage(12, 100);
    ASSERT_TRUE(image);
    // The image is as wide as its height times the golden ratio; the half point leaves room for
    // rounding to whole pixels.
    EXPECT_NEAR(image->size().width, 161.8, 0.5);
    EXPECT_EQ(image->size().height, 100);

    auto ctx = platform::BitmapContext::create({162, 100});
    // Drawn at its own size, so that the arc coordinates below can be used as they are.
    ctx->drawImage(*image, Rect(0, 0, image->size().width, 100));
    // About 61.8: cutting the 100-point square off a width of 161.8 leaves this for the next
    // square, whose side is the second arc's radius.
    const double r2 = 100 / GridDrawer::goldenRatio;
    // On the first arc (centre (100, 100), radius 100) and the second (centre (100, r2), radius r2).
    EXPECT_GT(ctx->colorAt({100 - 70.71, 100 - 70.71}).alpha(), 0.2);
    EXPECT_GT(ctx->colorAt({100 + r2 * 0.7071, r2 - r2 * 0.7071}).alpha(), 0.2);
    // Inside the first square, off the arc: nothing.
    EXPECT_EQ(ctx->colorAt({60, 70}).alpha(), 0);
}

TEST(GridDrawer, GoldenSpiralOrientations) {
    auto image = GridDrawer::goldenSpiralImage(2, 50);
    const Rect r(10, 20, 300, 200);
    // Raw values 6 to 13 are the eight spiral variants in order, so the quarter turns at 10 to 13
    // are the fifth to the eighth.
    for (int raw = 6; raw <= 13; ++raw) {
        auto ctx = platform::RecordingGraphicsContext::create({400, 400});
        const GridType g = *gridTypeFromRaw(raw);
        GridDrawer::drawGoldenSpiral(g, *ctx, *image, r);
        ASSERT_EQ(ctx->paints().size(), 1u) << raw;
        const auto& p = ctx->paints()[0];
        EXPECT_EQ(p.kind, RecordedPaint::Kind::Image);
        // Quarter turns draw the image with its sides swapped so that, turned, it covers the rectangle.
        const bool quarter = raw == 10 || raw == 11 || raw == 12 || raw == 13;
        // The expected bounds are those from before the turn: 200 by 300 covers the 300 by 200
        // rectangle once it is turned.
        EXPECT_NEAR(p.bounds.width(), quarter ? 200 : 300, 1e-9) << raw;
        EXPECT_NEAR(p.bounds.height(), quarter ? 300 : 200, 1e-9) << raw;
        // A quarter turn left in place would make this 0, and a half turn or a mirrored x axis -1.
        EXPECT_EQ(ctx->ctm().a, 1);  // the state was restored
    }
    // A new context, so that an empty list can only mean this call drew nothing: a grid that is no
    // spiral is ignored.
    auto ctx = platform::RecordingGraphicsContext::create({400, 400});
    GridDrawer::drawGoldenSpiral(GridType::thirds, *ctx, *image, r);
    EXPECT_TRUE(ctx->paints().empty());
}

// The any_cast throws if the picker reports some other type, so a wrong payload fails the test
// instead of passing unnoticed.
class GridPickerDelegate : public CheckmarkTableViewControllerDelegate {
public:
    void tableViewDidSelectValue(platform::TableView&, const std::any& value) override {
        picked = std::any_cast<GridType>(value);
    }
    // Empty until a row is picked, which keeps "nothing picked" apart from a picked
    // GridType::none.
    std::optional<GridType> picked;
};

TEST(DroneMapGridViewController, RowsChecksAndScrolling) {
    {
        auto picker = DroneMapGridViewController::create(GridType::thirds);
        const auto& rows = picker->gridTypes();
        // The list has one row per family, not per variant: eight spirals share row 5 and both
        // triangles share row 3.
        ASSERT_EQ(rows.size(), 14u);
        EXPECT_EQ(rows[3], GridType::triangle_1);
        EXPECT_EQ(rows[5], GridType::golden_spiral_1);
        EXPECT_EQ(rows[13], GridType::proportion_16_10);
    }
    // The spiral row shows the remembered variant, so with golden_spiral_3 stored it equals the
    // selected grid and is checked.
    skyvelaUserDefaults().setInteger(rawValue(GridType::golden_spiral_3), kUserDefaultsGridGoldenSpiral);
    auto spiral = DroneMapGridViewController::create(GridType::golden_spiral_3);
    EXPECT_EQ(spiral->gridTypes()[5], GridType::golden_spiral_3);
    EXPECT_TRUE(spiral->isChecked(GridType::golden_spiral_3));
    EXPECT_EQ(spiral->rowToScrollTo(), 5);

    auto proportion = DroneMapGridViewController::create(GridType::proportion_4_5_v2);
    // Proportions match by family: selecting the second 4:5 variant checks the row that holds the
    // first.
    EXPECT_TRUE(proportion->isChecked(GridType::proportion_4_5));
    EXPECT_EQ(proportion->rowToScrollTo(), 8);

    // Spirals need an exact match. Row 5 now holds golden_spiral_1 while golden_spiral_2 is
    // selected, so no row is checked and there is none to scroll to.
    skyvelaUserDefaults().setInteger(rawValue(GridType::golden_spiral_1), kUserDefaultsGridGoldenSpiral);
    auto other = DroneMapGridViewController::create(GridType::golden_spiral_2);
    for (GridType g : other->gridTypes()) EXPECT_FALSE(other->isChecked(g)) << rawValue(g);
    EXPECT_FALSE(other->rowToScrollTo());
}

TEST(DroneMapGridViewController, PickReportsTheGridWithoutWritingSettings) {
    platform::TestWindow w(platform::DeviceProfile::phonePortrait());
    auto picker = DroneMapGridViewController::create(GridType::proportion_16_10_v2);
    auto delegate = std::make_shared<GridPickerDelegate>();
    picker->setDelegate(delegate);
    auto nav = platform::NavigationController::create(picker);
    w.show(nav);
    w.settle();
    // Opened on the last row's grid: the list scrolled down to it.
    EXPECT_GT(picker->tableView()->contentOffset().y, 0);
    EXPECT_TRUE(w.findViewWithText("16x10"));
    ASSERT_TRUE(w.tapText(localizedName(GridType::golden_ratio)));
    // Stops here if the tap reported nothing, as the next line dereferences the optional.
    ASSERT_TRUE(delegate->picked);
    EXPECT_EQ(*delegate->picked, GridType::golden_ratio);
    EXPECT_EQ(picker->selectedGridType(), GridType::golden_ratio);
    // Picking changes the picker's own selection and tells the delegate, but stores nothing. The
    // check needs the key to be unset when the test starts.
    EXPECT_FALSE(skyvelaUserDefaults().objectForKey(kUserDefaultsGridGoldenSpiral));
}

}  // namespace
}  // namespace skyvela
