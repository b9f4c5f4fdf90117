#include <gtest/gtest.h>

#include <cmath>

#include "ui/AccelerationAnimation.h"
#include "ui/BezierEvaluator.h"
#include "ui/ExponentialDecayEvaluator.h"
#include "ui/SecondOrderResponseEvaluator.h"

using namespace skyvela;

TEST(AccelerationAnimation, CurvesRunFromZeroToOne) {
    ExponentialDecayEvaluator decay(6);
    EXPECT_DOUBLE_EQ(decay.evaluateAt(0), 0);
    EXPECT_DOUBLE_EQ(decay.evaluateAt(1), 1);
    EXPECT_NEAR(decay.evaluateAt(0.5), (1 - std::exp(-3.0)) / (1 - std::exp(-6.0)), 1e-15);
    EXPECT_NEAR(decay.evaluateAt(0.5), 0.95, 0.005);

    BezierEvaluator smooth(0, 1);
    for (double t : {0.0, 0.1, 0.25, 0.5, 0.8, 1.0}) EXPECT_NEAR(smooth.evaluateAt(t), 3 * t * t - 2 * t * t * t, 1e-15) << t;

    SecondOrderResponseEvaluator spring(10, 0.3);
    EXPECT_NEAR(spring.evaluateAt(0), 0, 1e-12);
    double peak = 0;
    for (int i = 0; i <= 100; ++i) peak = std::max(peak, spring.evaluateAt(i / 100.0));
    EXPECT_GT(peak, 1.0) << "an underdamped spring overshoots";
    EXPECT_NE(spring.evaluateAt(1), 1.0);
}

TEST(AccelerationAnimation, KeyFramesFollowTheCurveBetweenStartAndEnd) {
    ExponentialDecayEvaluator decay(6);
    auto none = AccelerationAnimation::animationWithKeyPath("offset", 5, 9, decay, 0);
    ASSERT_EQ(none->values.size(), 2u);
    EXPECT_DOUBLE_EQ(none->values[0], 5);
    EXPECT_DOUBLE_EQ(none->values[1], 9);
    EXPECT_EQ(none->keyPath, "offset");

    // The flings: 99 interstitial steps from 0 to 0.2 × velocity.
    auto fling = AccelerationAnimation::animationWithKeyPath("offset", 0, -300, decay, 99);
    ASSERT_EQ(fling->values.size(), 101u);
    EXPECT_TRUE(fling->keyTimes.empty()) << "frames evenly spaced";
    EXPECT_DOUBLE_EQ(fling->values.front(), 0);
    EXPECT_NEAR(fling->values.back(), -300, 1e-9);
    EXPECT_NEAR(fling->values[50], -300 * decay.evaluateAt(0.5), 1e-9);
    for (std::size_t i = 1; i < fling->values.size(); ++i) EXPECT_LT(fling->values[i], fling->values[i - 1]);
}
