// The planner's time wheel: drag arithmetic, date-only steps, the fling, the zoom, taps, the
// elevation samples and the picture (hour marks, five-minute marks, light bands, gradient cache).
#include <gtest/gtest.h>

#include <cmath>

#include "core/geo/ColorConstants.h"
#include "planner/screen/wheel/PlannerTimeWheel.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TimeZone.h"
#include "platform/graphics/RecordingGraphicsContext.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Label.h"
#include "platform/ui/TestWindow.h"
#include "tests/planner/model/PlannerTestSupport.h"
#include "ui/UIColor.h"

using namespace plannertest;

namespace {

struct WheelRecorder : PlannerTimeWheelDelegate {
    std::vector<std::pair<double, bool>> updates;
    std::vector<double> changeDateTaps;
    void plannerTimeWheelDidUpdateToDateRefreshOnlyDate(PlannerTimeWheel&, platform::Date d, bool only) override {
        updates.emplace_back(d.timeIntervalSinceReferenceDate(), only);
    }
    void plannerTimeWheelDidTapToChangeDate(PlannerTimeWheel&, platform::Date d) override {
        changeDateTaps.push_back(d.timeIntervalSinceReferenceDate());
    }
};

class TimeWheelTest : public PlannerTest {
protected:
    // A wheel whose wheel area is 300 points wide on a phone (18-point margins).
    void SetUp() override {
        PlannerTest::SetUp();
        window = std::make_unique<platform::TestWindow>(platform::DeviceProfile::phonePortrait());
        wheel = PlannerTimeWheel::create({0, 300, 336, 90});
        window->show(wheel);
        wheel->setFrame({0, 300, 336, 90});
        wheel->layoutIfNeeded();
        recorder = std::make_shared<WheelRecorder>();
        wheel->setDelegate(recorder);
        start = at(2024, 6, 21, 12, 0).timeIntervalSinceReferenceDate();
        wheel->jumpToTimeInterval(start);
        recorder->updates.clear();
    }
    void TearDown() override {
        platform::Animator::shared().cancelAll();
        wheel.reset();
        window.reset();
        PlannerTest::TearDown();
    }
    void zoomIn() {
        wheel->toggleZoom();
        window->runFor(0.35);
    }
    std::unique_ptr<platform::TestWindow> window;
    std::shared_ptr<PlannerTimeWheel> wheel;
    std::shared_ptr<WheelRecorder> recorder;
    double start = 0;
};

}  // namespace

TEST_F(TimeWheelTest, DragStepsMoveTimeByTruncatedSecondsAndFlagLargeSteps) {
    ASSERT_DOUBLE_EQ(wheel->wheelWidth(), 300);
    struct Case { bool zoomed; double points; double shift; bool dateOnly; };
    const Case cases[] = {
        {false, 10, -2880, false}, {true, 10, -30, false},  {false, 0.3, -86, false},
        {false, -0.3, 86, false},  {false, 149.9, -43171, false}, {false, 150, -43200, true},
    };
    for (const auto& c : cases) {
        if (c.zoomed != wheel->zoomedIn()) zoomIn();
        wheel->jumpToTimeInterval(start);
        recorder->updates.clear();
        wheel->translateTimeIntervalByOffset(c.points);
        ASSERT_EQ(recorder->updates.size(), 1u);
        EXPECT_DOUBLE_EQ(recorder->updates[0].first - start, c.shift) << c.points << (c.zoomed ? " zoomed" : "");
        EXPECT_EQ(recorder->updates[0].second, c.dateOnly) << c.points;
        EXPECT_DOUBLE_EQ(wheel->leftBounds(), wheel->currentTimeInterval() - wheel->currentSecondsInBar() / 2);
    }
}

TEST_F(TimeWheelTest, FlingCurveAndTravel) {
    EXPECT_NEAR(PlannerTimeWheel::flingCurve(0.1), 0.452, 0.001);
    EXPECT_NEAR(PlannerTimeWheel::flingCurve(0.25), 0.779, 0.001);
    EXPECT_NEAR(PlannerTimeWheel::flingCurve(0.5), 0.953, 0.001);
    EXPECT_DOUBLE_EQ(PlannerTimeWheel::flingCurve(1), 1);

    wheel->startFlingWithVelocity(501);
    window->runFor(0.3);
    EXPECT_LT(wheel->currentTimeInterval(), start);  // moving back while it runs
    window->runFor(0.4);
    ASSERT_FALSE(recorder->updates.empty());
    EXPECT_FALSE(recorder->updates.back().second);  // the last report is a full one
    // 100.2 points at 288 s per point, each frame's shift truncated to whole seconds.
    EXPECT_NEAR(start - wheel->currentTimeInterval(), 28858, 40);
    EXPECT_EQ(wheel->layerOffset(), 0);
}

TEST_F(TimeWheelTest, PanReleaseFlingsOnlyAbove500PointsPerSecond) {
    // A release at a given speed: the pan's last step is made in 1/60 s.
    auto releaseAt = [&](double speed) {
        wheel->jumpToTimeInterval(start);
        recorder->updates.clear();
        const double y = 300 + 30;
        window->touchDown({100, y});
        window->runFor(0.05);
        window->touchMove({90, y});
        window->runFor(1.0 / 60);
        window->touchMove({90 - speed / 60, y});
        window->runFor(1.0 / 120);
        window->touchUp({90 - speed / 60, y});
        const double atRelease = wheel->currentTimeInterval();
        window->runFor(0.7);
        return wheel->currentTimeInterval() - atRelease;
    };
    EXPECT_DOUBLE_EQ(releaseAt(300), 0);
    EXPECT_GT(releaseAt(3000), 20000);  // a fast flick to the left keeps moving forward
}

TEST_F(TimeWheelTest, ZoomKeepsTheCentreAndEndsAt900Seconds) {
    wheel->toggleZoom();
    window->runFor(0.15);
    EXPECT_GT(wheel->currentSecondsInBar(), 900);
    EXPECT_LT(wheel->currentSecondsInBar(), 86400);
    window->runFor(0.2);
    EXPECT_FLOAT_EQ(wheel->currentSecondsInBar(), 900);
    EXPECT_DOUBLE_EQ(wheel->currentTimeInterval(), start);
    EXPECT_DOUBLE_EQ(wheel->rightBounds() - wheel->leftBounds(), 900);
    EXPECT_FLOAT_EQ(wheel->secondsPerPoint(), 3);
    wheel->toggleZoom();
    window->runFor(0.35);
    EXPECT_FLOAT_EQ(wheel->currentSecondsInBar(), 86400);
}

TEST_F(TimeWheelTest, MiddleTapAsksForThePickerLaterAndDoubleTapOnlyJumpsToNow) {
    const platform::Point middle{168, 330};
    window->tap(middle);
    window->runFor(0.2);
    EXPECT_TRUE(recorder->changeDateTaps.empty());
    window->runFor(0.2);
    ASSERT_EQ(recorder->changeDateTaps.size(), 1u);
    EXPECT_DOUBLE_EQ(recorder->changeDateTaps[0], start);

    recorder->changeDateTaps.clear();
    window->tap(middle, 2);
    window->runFor(0.5);
    EXPECT_TRUE(recorder->changeDateTaps.empty());
    EXPECT_NEAR(wheel->currentTimeInterval(), platform::Date::now().timeIntervalSinceReferenceDate(), 5);
}

TEST_F(TimeWheelTest, SideTapsJumpToVisibleEventsAndNamesThem) {
    using T = TimeIntervalEventWithType;
    TimeIntervalEventSorter sorter;
    sorter.setSortedEvents({{start - 7200, T::kMoonRise}, {start - 3600, T::kSunTransit},
                            {start + 3600, T::kMoonSet}, {start + 3600, T::kGoldenHourBegin}});
    wheel->setEventSorter(sorter);
    wheel->setShowMoon(true);
    wheel->setShowSun(false);
    window->tap({20, 330});
    EXPECT_DOUBLE_EQ(wheel->currentTimeInterval(), start - 7200);  // the sun's transit is skipped
    wheel->jumpToTimeInterval(start);
    window->tap({320, 330});
    EXPECT_DOUBLE_EQ(wheel->currentTimeInterval(), start + 3600);
    const std::string text = wheel->eventTextLabel()->text();
    EXPECT_NE(text.find(", "), std::string::npos) << text;  // both events at that time are named
    EXPECT_TRUE(wheel->timeZoneLabel()->isHidden());

    // No events at all: a side tap does nothing.
    wheel->setEventSorter(TimeIntervalEventSorter());
    wheel->jumpToTimeInterval(start);
    recorder->updates.clear();
    window->tap({20, 330});
    EXPECT_TRUE(recorder->updates.empty());
}

TEST_F(TimeWheelTest, ElevationSamplesSpanTheWindow) {
    wheel->setCurrentPosition({47.0, 8.0});
    EXPECT_EQ(wheel->elevations().size(), 50u);
    EXPECT_DOUBLE_EQ(wheel->elevations().front().timeInterval, wheel->leftBounds() - 60);
    // Near noon in June at 47 N the sun is high and rising towards its transit.
    const auto& mid = wheel->elevations()[24];
    EXPECT_GT(mid.sunElevation, 50);
    zoomIn();
    EXPECT_EQ(wheel->elevations().size(), 47u);
}

namespace {

// Strokes of hour marks: vertical segments starting at the top margin of the wheel area.
std::vector<platform::RecordedPaint> verticalStrokes(const platform::RecordingGraphicsContext& ctx, double top) {
    std::vector<platform::RecordedPaint> out;
    for (const auto& p : ctx.paints())
        if (p.kind == platform::RecordedPaint::Kind::Stroke && p.first.x == p.last.x && p.first.y == top) out.push_back(p);
    return out;
}

}  // namespace

TEST_F(TimeWheelTest, HourMarksLabelsAndFiveMinuteMarks) {
    auto draw = [&] {
        auto ctx = platform::RecordingGraphicsContext::create(wheel->bounds().size);
        wheel->draw(*ctx, wheel->bounds());
        return ctx;
    };
    wheel->jumpToTimeInterval(at(2024, 6, 21, 12, 10).timeIntervalSinceReferenceDate());
    auto day = draw();
    auto lines = verticalStrokes(*day, wheel->topMarginY());
    const double full = wheel->wheelHeight(), labelled = wheel->wheelHeight() - 12;
    int fullCount = 0, labelledCount = 0, midnight = 0, thin = 0;
    for (const auto& l : lines) {
        const double h = l.last.y - l.first.y;
        if (std::fabs(h - full) < 1e-6) ++fullCount;
        if (std::fabs(h - labelled) < 1e-6) ++labelledCount;
        if (l.lineWidth == 1) ++midnight;
        if (l.lineWidth == 0.5 && h > full) ++thin;  // five-minute marks run the full view height
    }
    EXPECT_EQ(labelledCount, 8);   // 0, 3, ..., 21 (the window ends just after 00:10)
    EXPECT_EQ(fullCount, 16);      // the other hours
    EXPECT_EQ(midnight, 1);        // the one midnight inside the window is twice as wide
    EXPECT_EQ(thin, 0);            // no five-minute marks in the day window

    zoomIn();
    wheel->jumpToTimeInterval(at(2024, 6, 21, 12, 3).timeIntervalSinceReferenceDate());
    auto zoomed = draw();
    lines = verticalStrokes(*zoomed, wheel->topMarginY());
    int hourLines = 0, fiveMinute = 0;
    for (const auto& l : lines) {
        const double h = l.last.y - l.first.y;
        if (std::fabs(h - labelled) < 1e-6) ++hourLines;
        if (l.lineWidth == 0.5 && h > full) {
            ++fiveMinute;
            EXPECT_DOUBLE_EQ(l.color.alpha(), uiColor(ColorConstants::timeWheelHourSeparatorLineColorWithAlpha(1)).alpha());
        }
    }
    EXPECT_EQ(hourLines, 1);   // 12:00 is in the 11:55:30 - 12:10:30 window and carries a label
    EXPECT_EQ(fiveMinute, 2);  // 12:05, 12:10
}

// A moment far off the calendar (a stored or peer date of 1e15 s, 1e300 s, NaN) draws a wheel
// without samples or marks, at once; the calendar's last years still draw.
TEST_F(TimeWheelTest, FarDatesDrawAnEmptyWheelAtOnce) {
    const struct {
        const char* what;
        double t;
        bool drawn;
    } cases[] = {
        {"1e15 s", 1e15, false},
        {"1e300 s", 1e300, false},
        {"-1e300 s", -1e300, false},
        {"NaN", std::nan(""), false},
        {"the year 4000", platform::Date::distantFuture().timeIntervalSinceReferenceDate() - 20 * 86400.0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        wheel->jumpToTimeInterval(c.t);
        wheel->setCurrentPosition({47.0, 8.0});
        auto ctx = platform::RecordingGraphicsContext::create(wheel->bounds().size);
        wheel->draw(*ctx, wheel->bounds());
        EXPECT_EQ(!wheel->elevations().empty(), c.drawn);
        EXPECT_LE(wheel->elevations().size(), 50u);
        EXPECT_EQ(!verticalStrokes(*ctx, wheel->topMarginY()).empty(), c.drawn);
    }
}

TEST_F(TimeWheelTest, WhiteNightDrawsCivilNauticalCivil) {
    using T = TimeIntervalEventWithType;
    // Civil twilight ends at 23:00 and begins again at 01:00 around the centre (midnight).
    const double midnight = at(2024, 6, 22, 0, 0).timeIntervalSinceReferenceDate();
    TimeIntervalEventSorter sorter;
    sorter.setSortedEvents({{midnight - 3600, T::kCivilTwilightEnd}, {midnight + 3600, T::kCivilTwilightBegin}});
    wheel->setEventSorter(sorter);
    wheel->jumpToTimeInterval(midnight);
    auto ctx = platform::BitmapContext::create(wheel->bounds().size, 1, true);
    wheel->draw(*ctx, wheel->bounds());
    const double y = wheel->topMarginY() + 6;
    const double spp = wheel->secondsPerPoint();
    const double xCentre = 168 + 12;  // just off the centre line
    const double xEdge = 168 - 3600 / spp + 2;
    const RGBAColor nautical = ColorConstants::nauticalTwilightLayerColor();
    const RGBAColor civil = ColorConstants::civilTwiligthLayerColor();
    const platform::Color atCentre = ctx->colorAt({xCentre, y});
    const platform::Color atEdge = ctx->colorAt({xEdge, y});
    // The night's middle leans to the nautical colour, its edges to the civil colour.
    auto dist = [](platform::Color a, const RGBAColor& b) {
        return std::fabs(a.red() - b.red) + std::fabs(a.green() - b.green) + std::fabs(a.blue() - b.blue);
    };
    EXPECT_LT(dist(atCentre, nautical), dist(atCentre, civil));
    EXPECT_LT(dist(atEdge, civil), dist(atEdge, nautical));
}

TEST_F(TimeWheelTest, GradientCacheKeepsEveryColourPairApart) {
    const std::size_t filled = wheel->gradientCacheSize();
    EXPECT_GE(filled, 10u);
    // Pairs that a key made of two colour hashes packed into one integer would mix up.
    const RGBAColor a = RGBAColor::rgb255(10, 20, 30), b = RGBAColor::rgb255(10, 20, 31);
    const RGBAColor c = RGBAColor::rgb255(200, 20, 30), d = RGBAColor::rgb255(10, 200, 31);
    for (auto [s, e] : {std::pair{a, b}, std::pair{b, a}, std::pair{c, d}, std::pair{d, c}, std::pair{a, d}}) {
        const auto& g = wheel->gradientForStartColor(s, e);
        ASSERT_EQ(g.colors.size(), 2u);
        EXPECT_DOUBLE_EQ(g.colors[0].red(), s.red);
        EXPECT_DOUBLE_EQ(g.colors[1].green(), e.green);
        EXPECT_DOUBLE_EQ(g.colors[1].blue(), e.blue);
    }
    EXPECT_EQ(wheel->gradientCacheSize(), filled + 5);
}

// The line under the wheel: weekday, clock, time, zone and date never run into each other and the
// zone is never cut, on phones and tablets, for whole-hour and half-hour zones.
TEST(TimeWheelBottomLine, ZoneTimeAndDateKeepApart) {
    struct Device {
        platform::DeviceProfile profile;
        double width;
    };
    const Device devices[] = {{platform::DeviceProfile::compactPhone(), 320},
                              {platform::DeviceProfile::phonePortrait(), 375},
                              {platform::DeviceProfile::phonePortrait(), 390},
                              {platform::DeviceProfile::plusPhone(), 430},
                              {platform::DeviceProfile::phoneLandscape(), 700},
                              {platform::DeviceProfile::tabletPortrait(), 768},
                              {platform::DeviceProfile::tabletLandscape(), 1024}};
    struct Span {
        double from, to;
    };
    // Where a one-line label's text stands, from its alignment and its shown font.
    const auto span = [](const platform::Label& l) {
        const auto font = l.font().withSize(l.displayedFontSize());
        const double w = std::min(platform::measureText(l.text(), font).width, l.frame().size.width);
        const auto f = l.frame();
        if (l.textAlignment() == platform::TextAlignment::Right) return Span{f.origin.x + f.size.width - w, f.origin.x + f.size.width};
        return Span{f.origin.x, f.origin.x + w};
    };
    const auto apart = [](Span a, Span b) { return a.to <= b.from || b.to <= a.from; };
    for (const char* zone : {"UTC", "Asia/Kolkata", "America/St_Johns"}) {
        platform::TimeZone::setDefaultTimeZone(*platform::TimeZone::timeZoneWithName(zone));
        for (const auto& d : devices) {
            platform::TestWindow window(d.profile);
            auto wheel = PlannerTimeWheel::create({0, 0, d.width, 90});
            window.show(wheel);
            wheel->setFrame({0, 0, d.width, 90});
            wheel->jumpToTimeInterval(at(2024, 12, 31, 23, 55, 0, zone).timeIntervalSinceReferenceDate());
            wheel->layoutIfNeeded();
            const std::string where = std::string(zone) + " at " + std::to_string(d.width);
            const auto& z = *wheel->timeZoneLabel();
            EXPECT_FALSE(z.isHidden()) << where;
            EXPECT_FALSE(z.isTruncated()) << where << ": " << z.text();
            EXPECT_NE(z.text().find("GMT"), std::string::npos) << where;
            const double clock = d.width > 1000 ? 22 : 16;
            const Span zoneText = span(z), time = span(*wheel->timeLabel()), date = span(*wheel->dateLabel());
            EXPECT_TRUE(apart(zoneText, date)) << where << ": " << z.text() << " / " << wheel->dateLabel()->text();
            EXPECT_TRUE(apart(zoneText, time)) << where;
            EXPECT_TRUE(apart(zoneText, Span{d.width / 2 - clock / 2, d.width / 2 + clock / 2})) << where;
            EXPECT_TRUE(apart(time, date)) << where;
        }
    }
    platform::TimeZone::resetDefaultTimeZone();
}
