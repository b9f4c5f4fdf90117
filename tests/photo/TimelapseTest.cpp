#include "PhotoTestSupport.h"
#include "photo/Timelapse.h"

namespace skyvela::test {
namespace {

TEST(TimelapseModel, SolvesTheFourthNumber) {
    Timelapse hour(25, 10, 3600, 4);
    ASSERT_TRUE(hour.calculateShootingInterval());
    EXPECT_DOUBLE_EQ(hour.shootingInterval(), 14.4);
    ASSERT_TRUE(hour.calculateClipLength());
    EXPECT_DOUBLE_EQ(hour.clipLength(), 10);
    ASSERT_TRUE(hour.calculateEventDuration());
    EXPECT_DOUBLE_EQ(hour.eventDuration(), 3600);
    EXPECT_EQ(hour.numberOfPhotos(), 250);
    EXPECT_EQ(hour.totalMemoryUsage(), 1000.0f);

    struct IntervalCase {
        int fps;
        double clip, event, interval;
    } intervals[] = {{25, 10.01, 3600, 3600.0 / 251}, {25, 30, 1800, 2.4}};
    for (const auto& c : intervals) {
        Timelapse t(c.fps, c.clip, c.event, 1);
        ASSERT_TRUE(t.calculateShootingInterval());
        EXPECT_DOUBLE_EQ(t.shootingInterval(), c.interval) << c.clip;
    }
    EXPECT_EQ(static_cast<float>(3600.0 / 251), 14.342629f);

    Timelapse clip(30, 0, 1000, 1);
    clip.setShootingInterval(3);
    ASSERT_TRUE(clip.calculateClipLength());  // 334 frames
    EXPECT_EQ(static_cast<float>(clip.clipLength()), 11.133333f);
    EXPECT_EQ(clip.numberOfPhotos(), 333);

    Timelapse event(24, 7.5, 0, 1);
    event.setShootingInterval(2);
    ASSERT_TRUE(event.calculateEventDuration());  // 180 frames
    EXPECT_DOUBLE_EQ(event.eventDuration(), 360);
}

TEST(TimelapseModel, ZeroFrameRateOrIntervalIsInvalidInput) {
    Timelapse noFps(0, 10, 3600, 4);
    EXPECT_FALSE(noFps.calculateShootingInterval());
    EXPECT_EQ(noFps.shootingInterval(), 0);
    noFps.setShootingInterval(2);
    EXPECT_FALSE(noFps.calculateClipLength());
    EXPECT_FALSE(noFps.calculateEventDuration());
    EXPECT_EQ(noFps.clipLength(), 10);
    EXPECT_EQ(noFps.eventDuration(), 3600);

    Timelapse noInterval(25, 10, 3600, 4);
    EXPECT_FALSE(noInterval.calculateClipLength());
    EXPECT_FALSE(noInterval.calculateEventDuration());
    EXPECT_FALSE(noInterval.numberOfPhotos());
    EXPECT_FALSE(noInterval.totalMemoryUsage());

    Timelapse noClip(25, 0, 3600, 4);
    EXPECT_FALSE(noClip.calculateShootingInterval());

    Timelapse huge(25, 10, 1e300, 4);
    huge.setShootingInterval(1e-300);
    EXPECT_FALSE(huge.numberOfPhotos());
}

}  // namespace
}  // namespace skyvela::test
