#include <cmath>

#include "PhotoTestSupport.h"
#include "photo/Dof.h"

namespace skyvela::test {
namespace {

// 50 mm at f/8 (value 8), circle of confusion 0.03 mm, no teleconverter.
Dof lens50(float subjectDistance, float teleconverter1 = 1) {
    return Dof(0.05f, Aperture(8, 8), subjectDistance, teleconverter1, 1, 0.03f);
}

TEST(DofModel, ForwardRows) {
    struct Case {
        float s, tc, hyperfocal, nearLimit, farLimit, depth;
    } cases[] = {
        {5, 1, 10.466667f, 3.389371f, 9.527438f, 6.138067f},
        {10.45f, 1, 10.466667f, 5.2291837f, 6530.976f, 6530.976f - 5.2291837f},
        {10.46f, 1, 10.466667f, 5.231674f, -1, -6.231674f},     // within 0.01 m of the hyperfocal: infinity
        {20, 1, 10.466667f, 6.860593f, -21.853147f, -21.853147f - 6.860593f},  // beyond it: negative, infinity
        {0.04f, 1, 10.466667f, 0.04f, 0.04f, 0},                // inside the focal length
        {5, 1.4f, 20.486668f, 4.027486f, 6.591692f, 6.591692f - 4.027486f},  // N is not multiplied by 1.4
    };
    for (const auto& c : cases) {
        const Dof dof = lens50(c.s, c.tc);
        EXPECT_EQ(dof.hyperfocal(), c.hyperfocal) << c.s;
        EXPECT_FLOAT_EQ(dof.dofNearLimit(), c.nearLimit) << c.s;
        EXPECT_EQ(dof.dofFarLimit(), c.farLimit) << c.s;
        EXPECT_NEAR(dof.depthOfField(), c.depth, std::fabs(c.depth) * 1e-6 + 1e-6) << c.s;
        EXPECT_EQ(dof.inverseDepthOfField(), dof.depthOfField());
        EXPECT_EQ(dof.hyperfocalNearLimit(), dof.hyperfocal() * 0.5f);
        EXPECT_EQ(dof.depthOfFieldInFront(), c.s - dof.dofNearLimit());
        EXPECT_EQ(dof.depthOfFieldBehind(), dof.dofFarLimit() - c.s);
    }
    EXPECT_EQ(lens50(5).circleOfConfusion(), 0.00003f);
}

TEST(DofModel, TeleconvertersOfZeroOrLessAreOne) {
    Dof dof;
    EXPECT_EQ(dof.teleconverter(), 1);
    for (float factor : {0.0f, -2.0f}) {
        dof.setTeleconverter1(factor);
        dof.setTeleconverter2(factor);
        EXPECT_EQ(dof.teleconverter(), 1);
    }
}

TEST(DofModel, InverseSolutionsRoundTrip) {
    struct Lens {
        float f, n, s, tc;
    } lenses[] = {{0.05f, 8, 5, 1}, {0.024f, 2.8f, 2, 1}, {0.2f, 5.6f, 30, 1}, {0.1f, 4, 3, 1.4f}, {0.035f, 11, 1, 2}};
    for (const auto& l : lenses) {
        const Dof dof(l.f, Aperture(l.n, l.n), l.s, l.tc, 1, 0.03f);
        ASSERT_GT(dof.dofFarLimit(), 0) << "finite far limit expected for f " << l.f;
        const float depth = dof.depthOfField();
        auto expectNear = [&](std::optional<float> got, float want, const char* what) {
            ASSERT_TRUE(got) << what;
            EXPECT_NEAR(*got, want, want * 2e-5) << what << " for f " << l.f;
        };
        expectNear(dof.calculateSubjectDistanceForDOF(depth), l.s, "distance for depth");
        expectNear(dof.calculateSubjectDistanceForDOFNearLimit(dof.dofNearLimit()), l.s, "distance for near");
        expectNear(dof.calculateSubjectDistanceForDOFFarLimit(dof.dofFarLimit()), l.s, "distance for far");
        expectNear(dof.calculateFocalLengthForHyperfocal(dof.hyperfocal()), l.f, "focal for hyperfocal");
        expectNear(dof.calculateFocalLengthForHyperfocalNearLimit(dof.hyperfocalNearLimit()), l.f, "focal for H/2");
        expectNear(dof.calculateFocalLengthForDOF(depth), l.f, "focal for depth");
        expectNear(dof.calculateFocalLengthForDOFNearLimit(dof.dofNearLimit()), l.f, "focal for near");
        expectNear(dof.calculateFocalLengthForDOFFarLimit(dof.dofFarLimit()), l.f, "focal for far");
        expectNear(dof.calculateApertureForHyperfocal(dof.hyperfocal()), l.n, "aperture for hyperfocal");
        expectNear(dof.calculateApertureForHyperfocalNearLimit(dof.hyperfocalNearLimit()), l.n, "aperture for H/2");
        expectNear(dof.calculateApertureForDOF(depth), l.n, "aperture for depth");
        expectNear(dof.calculateApertureForDOFNearLimit(dof.dofNearLimit()), l.n, "aperture for near");
        expectNear(dof.calculateApertureForDOFFarLimit(dof.dofFarLimit()), l.n, "aperture for far");
    }
}

TEST(DofModel, FocalLengthForATotalDepthOfField) {
    const Dof dof = lens50(5);
    EXPECT_NEAR(*dof.calculateFocalLengthForDOF(2), 0.07832f, 0.00001f);
    EXPECT_EQ(*dof.calculateFocalLengthForDOF(0), -1);  // no quartic at all
}

TEST(DofModel, QuadraticSolver) {
    struct Case {
        float a, b, c, root;
    } cases[] = {
        {1, -3, 2, 2},    // the larger root
        {1, 1, -2, 1},
        {1, 5, 6, -3},    // both negative: the second
        {2, 0, -8, 2},
    };
    for (const auto& c : cases) EXPECT_EQ(Dof::quadraticSolverForA(c.a, c.b, c.c), c.root);
    EXPECT_TRUE(std::isnan(Dof::quadraticSolverForA(1, 0, 1)));
}

TEST(DofModel, InputWithoutAFiniteAnswerIsRefused) {
    Dof dof = lens50(5);
    const float hyperfocal = dof.hyperfocal();
    for (auto spoil : {+[](Dof& d) { d.setCircleOfConfusion(0); }, +[](Dof& d) { d.setFocalLength(0); },
                       +[](Dof& d) { d.setAperture(Aperture(0, 0)); }, +[](Dof& d) { d.setSubjectDistance(NAN); }}) {
        Dof spoilt = dof;
        spoil(spoilt);
        EXPECT_FALSE(spoilt.calculateDOFValues());
        EXPECT_EQ(spoilt.hyperfocal(), hyperfocal);  // outputs unchanged
        EXPECT_TRUE(std::isfinite(spoilt.dofNearLimit()));
    }
    Dof blank;
    EXPECT_FALSE(blank.calculateDOFValues());
    EXPECT_EQ(blank.hyperfocal(), 0);

    const float h = 10.416667f;  // H' of the 50 mm lens: a near limit there has no subject distance
    EXPECT_FALSE(dof.calculateSubjectDistanceForDOFNearLimit(h));
    EXPECT_FALSE(dof.calculateApertureForHyperfocal(dof.focalLength()));  // zero divisor
    EXPECT_FALSE(dof.calculateFocalLengthForDOFNearLimit(-1e30f));        // negative discriminant
    Dof noCoc = dof;
    noCoc.setCircleOfConfusion(0);
    EXPECT_FALSE(noCoc.calculateFocalLengthForDOF(2));
    EXPECT_FALSE(noCoc.calculateSubjectDistanceForDOF(2));
}

}  // namespace
}  // namespace skyvela::test
