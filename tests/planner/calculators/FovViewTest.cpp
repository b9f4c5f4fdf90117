// The field-of-view sector over a real map: clipping and angle helpers, the sector's axis on a
// turned map, handle drags (free, with the azimuth locked, crossing over) and handles placed for
// a red pin off screen.
#include <gtest/gtest.h>

#include <cmath>

#include "MapFixture.h"
#include "planner/calculators/FovMapCalculatorView.h"
#include "platform/graphics/RecordingGraphicsContext.h"

using namespace calctest;
using platform::GestureState;
using platform::Point;

namespace {

constexpr double kPi = 3.14159265358979323846;

// The fixture is its own delegate and counts the view's reports. It starts with a 60° sector
// around azimuth 90, so the edges lie at 60 and 120, the numbers the tests below reckon with.
class FovViewTest : public ::testing::Test, public FovMapCalculatorViewDelegate {
protected:
    void SetUp() override {
        // The 50 mm is only a start: setAngle(60) replaces it with 18 / tan 30°, about 31.2 mm for
        // this 36 mm sensor.
        fov = std::make_shared<Fov>(36, 24, 0.05f, 1, 1, 10);
        setAngle(60);
        view = FovMapCalculatorView::create(f.host->bounds());
        view->setMapView(f.map);
        view->setPlannerManager(f.stub);
        // The test framework owns the fixture, so this pointer gets a deleter that does nothing;
        // the default one would delete the fixture a second time.
        self = std::shared_ptr<FovMapCalculatorViewDelegate>(this, [](auto*) {});
        view->setDelegate(self);
        view->setCurrentAzimuth(90);
        f.host->addSubview(view);
        view->setFov(fov);
        // Handles are placed from the map, azimuth and lens, so this comes after all of them are
        // set.
        view->layoutHandles();
    }
    // Works backwards from the angle to the lens, then recalculates so that horizontalAov() fits
    // it. The angle must be one a lens can have, as the result is dereferenced unchecked. The Fov
    // is shared with the view.
    void setAngle(float degrees) {
        fov->setFocalLength(*fov->calculateFocalLengthForHorizontalAoV(degrees));
        fov->calculateFOVValues();
    }
    void didChangeFovWithFov(Fov&) override { ++reports; }
    // A point at a screen azimuth (clockwise from up) and distance from the red pin.
    Point at(double screenAzimuth, double distance) const {
        const auto c = *view->centerPoint();
        const double a = screenAzimuth * kPi / 180;
        // Screen y grows downwards, hence the minus: azimuth 0 lies above the pin, and 90 at
        // distance 150 gives (c.x + 150, c.y).
        return {c.x + distance * std::sin(a), c.y - distance * std::cos(a)};
    }
    double rightEdge() const { return view->currentAzimuth() + fov->horizontalAov() / 2; }

    MapFixture f;
    std::shared_ptr<Fov> fov;
    std::shared_ptr<FovMapCalculatorView> view;
    int reports = 0;
    std::shared_ptr<FovMapCalculatorViewDelegate> self;
};

}  // namespace

TEST(FovGeometry, AngleAroundPointIsClockwiseOnScreen) {
    const Point c{100, 100}, up{100, 0};
    struct Case { Point p; float degrees; };
    // Only the direction counts, not the distance: (100, 50) is half as far out as the reference
    // point but on the same ray, and must give 0, not 360.
    for (const Case& k : {Case{{200, 100}, 90}, Case{{100, 200}, 180}, Case{{0, 100}, 270}, Case{{100, 50}, 0}}) {
        EXPECT_NEAR(FovMapCalculatorView::angleAroundPoint(k.p, up, c), k.degrees, 1e-3) << k.p.x << "," << k.p.y;
    }
}

TEST(FovGeometry, ClipSegmentToView) {
    struct Case { int x0, y0, x1, y1; bool hits; Point a, b; };
    const Case cases[] = {
        {-100, 50, 300, 50, true, {0, 50}, {200, 50}},    // through the view
        {50, 50, 60, 60, true, {50, 50}, {60, 60}},       // inside
        {-10, -10, -10, 300, false, {}, {}},              // beside it
        {100, 150, 100, 1000000000, false, {}, {}},       // below it, going down
        {50, 150, 50, -1000000000, true, {50, 100}, {50, 0}},
    };
    for (const auto& k : cases) {
        // Far ends of a billion stand for rays. A product such as 1000000150 × 100 does not fit a
        // 32-bit int, so the clipping has to reckon in something wider.
        const auto r = FovMapCalculatorView::clipSegmentToView(k.x0, k.y0, k.x1, k.y1, 200, 100);
        ASSERT_EQ(r.has_value(), k.hits) << k.x0 << "," << k.y0;
        if (!r) continue;
        // The points keep the segment's direction: the last case starts below the view and runs
        // up, so it enters at y 100 and leaves at y 0.
        EXPECT_EQ(r->first, k.a);
        EXPECT_EQ(r->second, k.b);
    }
}

TEST_F(FovViewTest, AxisOnATurnedMap) {
    f.map->setHeading(30, false);
    // The view is told of the turn by hand, so that it takes up the new heading before it draws.
    view->mapDidMove(*f.map);
    ASSERT_NEAR(f.map->getMapRotation(), 30, 1e-6);
    auto ctx = platform::RecordingGraphicsContext::create(view->bounds().size);
    view->draw(*ctx, view->bounds());
    // Azimuth 90 on a map turned by 30 appears at 60 on screen; half of the 60° field before that,
    // the sector starts at 30.
    EXPECT_NEAR(view->sectorStartAngle() + fov->horizontalAov() / 2, 60, 1e-3);
    // The dashed axis leaves the red pin toward screen azimuth 60°.
    const auto axis = std::find_if(ctx->paints().begin(), ctx->paints().end(),
                                   [](const auto& p) { return p.dash == std::vector<double>{2, 4}; });
    // The axis is recognised by its dash pattern of 2 and 4 alone, so a new pattern has to be
    // changed in this search too.
    ASSERT_NE(axis, ctx->paints().end());
    const double dx = axis->last.x - axis->first.x, dy = axis->last.y - axis->first.y;
    // Taking dx first and negating dy makes atan2 count clockwise from up, as azimuths do.
    EXPECT_NEAR(std::atan2(dx, -dy) * 180 / kPi, 60, 0.5);
}

TEST_F(FovViewTest, EdgeDragsOpenTheSector) {
    // The left edge goes from 60 to 50. Free, the right edge stays at 120, so the field is 70 and
    // the axis moves to 85. Locked, the axis stays at 90 and the right edge mirrors the drag to
    // 130, giving 80.
    struct Case { bool lockAzimuth; float aov; float axisShift; };
    for (const Case& c : {Case{false, 70, -5}, Case{true, 80, 0}}) {
        // Each case needs the 60° sector again, as the drag changes both the lens and the view;
        // the lock is set afterwards because the view is new.
        SetUp();
        view->setLockAzimuth(c.lockAzimuth);
        const float axis = view->currentAzimuth();
        const double right = rightEdge();
        const auto location = at(axis - 30 - 10, 150);  // the left edge, 10° further out
        view->handlePan(GestureState::Began, *view->leftHandle(), location);
        view->handlePan(GestureState::Changed, *view->leftHandle(), location);
        view->handlePan(GestureState::Ended, *view->leftHandle(), location);
        EXPECT_NEAR(fov->horizontalAov(), c.aov, 0.05) << c.lockAzimuth;
        EXPECT_NEAR(view->currentAzimuth(), axis + c.axisShift, 0.05) << c.lockAzimuth;
        if (!c.lockAzimuth) { EXPECT_NEAR(rightEdge(), right, 0.05); }
        EXPECT_GE(reports, 2);
    }
}

TEST_F(FovViewTest, CentreDragTurnsTheSector) {
    const auto location = at(135, 120);
    // The axis takes the direction from the red pin to the finger, and the lens stays as it was.
    view->handlePan(GestureState::Changed, *view->centerHandle(), location);
    EXPECT_NEAR(view->currentAzimuth(), 135, 0.05);
    EXPECT_NEAR(fov->horizontalAov(), 60, 1e-3);
}

TEST_F(FovViewTest, CrossedEdgesCollapseToAFiniteLensAndShadeEverything) {
    setAngle(10);
    // setAngle changes the lens behind the view's back, so the view is given it again.
    view->setFov(fov);
    const auto location = at(view->currentAzimuth() + 5 + 5, 150);  // the left handle past the right edge
    view->handlePan(GestureState::Changed, *view->leftHandle(), location);
    // The edges were at 85 and 95 and the left one is now at 100, which leaves no field. The focal
    // length for 0° would be infinite, so the lens has to stop at a finite value.
    EXPECT_TRUE(FovMapCalculatorView::isCollapsed(fov->horizontalAov()));
    EXPECT_TRUE(std::isfinite(fov->focalLength()));
    EXPECT_GT(fov->focalLength(), 0);
    auto ctx = platform::RecordingGraphicsContext::create(view->bounds().size);
    view->draw(*ctx, view->bounds());
    ASSERT_FALSE(ctx->paints().empty());
    // With no open sector left, the first thing painted is a fill over the whole view.
    EXPECT_EQ(ctx->paints().front().kind, platform::RecordedPaint::Kind::Fill);
    EXPECT_EQ(ctx->paints().front().bounds, view->bounds());
}

TEST_F(FovViewTest, HandlesOfARedPinOffScreenSitOnTheVisibleRays) {
    f.map->setCenterCoordinate({46.0, 7.05}, 13, false);  // the red pin lies left of the view
    view->layoutHandles();
    const auto c = *view->centerPoint();
    // The rest only means something if the pin really is off screen to the left.
    ASSERT_LT(c.x, 0);
    // The axis runs east across the whole width: the centre handle stands two thirds along it.
    const auto centre = view->centerHandle()->center();
    EXPECT_FALSE(view->centerHandle()->isHidden());
    EXPECT_NEAR(centre.x, 390.0 * 2 / 3, 1.5);
    // Clipping works on whole pixels, so the pin's y is cut to an integer before the handle is
    // placed.
    EXPECT_NEAR(centre.y, std::trunc(c.y), 1.5);
    // Each edge handle halves the visible piece of its ray.
    for (auto [handle, azimuth] : {std::pair{view->leftHandle(), 60.0}, std::pair{view->rightHandle(), 120.0}}) {
        // Turns an azimuth, clockwise from north, into an angle counted anticlockwise from east:
        // 60 becomes 30, and 120 becomes -30. The map is not turned here, so no heading comes in.
        const double a = (90 - azimuth) * kPi / 180;
        // A length of 1e9 reaches far past the view and still fits an int, whose limit is about
        // 2.1e9.
        const auto piece = FovMapCalculatorView::clipSegmentToView(
            static_cast<int>(c.x), static_cast<int>(c.y), static_cast<int>(c.x + 1e9 * std::cos(a)),
            static_cast<int>(c.y - 1e9 * std::sin(a)), 390, 844);
        ASSERT_TRUE(piece);
        EXPECT_NEAR(handle->center().x, (piece->first.x + piece->second.x) / 2, 1.5) << azimuth;
        EXPECT_NEAR(handle->center().y, (piece->first.y + piece->second.y) / 2, 1.5) << azimuth;
    }
}
