#include <gtest/gtest.h>

#include <cmath>

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Contrast.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Path.h"

using namespace platform;

TEST(Geometry, RectSetOperationsAndContainment) {
    Rect a{0, 0, 100, 50}, b{50, 25, 100, 100};
    EXPECT_EQ(a.intersection(b), Rect(50, 25, 50, 25));
    EXPECT_EQ(a.unionWith(b), Rect(0, 0, 150, 125));
    EXPECT_TRUE(a.intersection(Rect{200, 0, 10, 10}).isNull());
    EXPECT_FALSE(a.intersects(Rect{100, 0, 10, 10}) && !a.intersection(Rect{100, 0, 10, 10}).isEmpty());
    // Max edges are outside; negative sizes are standardised.
    EXPECT_TRUE(a.contains(Point{0, 0}));
    EXPECT_FALSE(a.contains(Point{100, 10}));
    EXPECT_EQ(Rect(10, 10, -10, -10).standardized(), Rect(0, 0, 10, 10));
    EXPECT_EQ(a.inset({5, 10, 15, 20}), Rect(10, 5, 70, 30));
    EXPECT_EQ(Rect(0.5, 0.2, 10, 10).integral(), Rect(0, 0, 11, 11));
}

TEST(Geometry, TransformsComposeInOrderAndInvert) {
    auto t = AffineTransform::scale(2, 2).concat(AffineTransform::translation(10, 0));  // scale, then move
    EXPECT_EQ(t.apply(Point{1, 1}), Point(12, 2));
    auto r = AffineTransform::rotation(M_PI / 2);
    Point p = r.apply(Point{1, 0});
    EXPECT_NEAR(p.x, 0, 1e-12);
    EXPECT_NEAR(p.y, 1, 1e-12);  // y down: a quarter turn takes +x to +y
    Point back = t.inverted().apply(t.apply(Point{3, -7}));
    EXPECT_NEAR(back.x, 3, 1e-12);
    EXPECT_NEAR(back.y, -7, 1e-12);
    EXPECT_EQ(AffineTransform::scale(0, 0).inverted(), AffineTransform::scale(0, 0));
    EXPECT_EQ(AffineTransform::scale(2, 3).apply(Rect{1, 1, 2, 2}), Rect(2, 3, 4, 6));
}

TEST(Geometry, ColorsResolveAndMix) {
    EXPECT_EQ(Color::hex(0xff8000), Color::rgb(255, 128, 0));
    Color d = Color::dynamic(Color::whiteColor(), Color::blackColor());
    EXPECT_EQ(d.resolved(false), Color::whiteColor());
    EXPECT_EQ(d.resolved(true), Color::blackColor());
    EXPECT_EQ(Color::blackColor().interpolate(Color::whiteColor(), 0.5), Color(0.5, 0.5, 0.5));
    EXPECT_EQ(Color::hsb(1.0 / 3, 1, 1), Color::greenColor());
}

TEST(Geometry, ColorsAreMadeToReadAgainstAnother) {
    EXPECT_NEAR(contrastRatio(Color::whiteColor(), Color::blackColor()), 21, 1e-9);
    EXPECT_NEAR(contrastRatio(Color::hex(0x767676), Color::whiteColor()), 4.54, 0.01);
    struct Case {
        Color colour, against;
        double ratio;
        bool darker;  // made darker, else lighter
    };
    const Case cases[] = {
        {Color::hex(0x3FC5E2), Color::hex(0xF8F8F8), 4.5, true},   // a light tint on a light box
        {Color::hex(0x3FC5E2), Color::hex(0x2C2C2E), 7.0, false},  // the same tint on a dark one, asked for more
        {Color::hex(0x929292), Color::whiteColor(), 4.5, true},    // a grey behind white text
        {Color::hex(0xFF3B30), Color::whiteColor(), 4.5, true},    // a badge's red behind white
        {Color::hex(0x808080), Color::hex(0x777777), 4.5, true},   // beside a near twin: whichever way reaches
    };
    for (const Case& c : cases) {
        const Color made = withContrast(c.colour, c.against, c.ratio);
        EXPECT_GE(contrastRatio(made, c.against), c.ratio - 1e-6) << c.colour;
        EXPECT_LT(contrastRatio(made, c.against), c.ratio + 0.05) << c.colour << ": no further than it takes";
        EXPECT_EQ(relativeLuminance(made) < relativeLuminance(c.colour), c.darker) << c.colour;
    }
    // A colour that already reads is left as it is, alpha and all.
    EXPECT_EQ(withContrast(Color::blackColor().withAlpha(0.5), Color::whiteColor(), 4.5), Color::blackColor().withAlpha(0.5));
    // Nothing reaches 21:1 beside a middle grey: the end that stands further apart, black (5.3:1, white 4:1).
    EXPECT_EQ(withContrast(Color::grayColor(), Color::grayColor(), 21), Color::blackColor());

    const double least = leastAlphaForContrast(Color::whiteColor(), Color::blackColor(), 4.5);
    EXPECT_NEAR(contrastRatio(composited(Color::white(1, least), Color::blackColor()), Color::blackColor()), 4.5, 0.01);
    EXPECT_EQ(leastAlphaForContrast(Color::white(0.6), Color::white(0.5), 4.5), 1) << "not even opaque";
    EXPECT_EQ(composited(Color::white(1, 0.5), Color::blackColor()), Color(0.5, 0.5, 0.5));
}

TEST(Geometry, PathsHitTestAndBound) {
    Path rr = Path::roundedRect({0, 0, 100, 40}, 20);
    EXPECT_TRUE(rr.contains({50, 20}));
    EXPECT_FALSE(rr.contains({1, 1}));  // cut corner
    EXPECT_TRUE(rr.contains({20, 1}));
    Rect b = rr.bounds();
    EXPECT_NEAR(b.width(), 100, 1e-9);
    EXPECT_NEAR(b.height(), 40, 1e-9);
    // A clockwise half circle from 0 to pi passes below the centre (y down).
    Path arc = Path::arc({0, 0}, 10, 0, M_PI, true);
    EXPECT_GT(arc.bounds().maxY(), 9);
    EXPECT_LT(arc.bounds().minY(), 1e-9 + 0.0001);
    Path ring;
    ring.addOval({0, 0, 100, 100});
    ring.addOval({25, 25, 50, 50});
    EXPECT_FALSE(ring.contains({50, 50}, true));
    EXPECT_TRUE(ring.contains({50, 50}, false));
}
