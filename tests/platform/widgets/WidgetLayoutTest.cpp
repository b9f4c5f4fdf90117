#include <fstream>

#include "platform/foundation/Locale.h"
#include "platform/widgets/FileWatch.h"
#include "platform/widgets/Timeline.h"
#include "platform/widgets/WidgetFamily.h"
#include "platform/widgets/WidgetReloadSchedule.h"
#include "platform/widgets/WidgetView.h"

namespace platform {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

WidgetViewPtr box(double w, double h) {
    auto v = ShapeView::create(ShapeView::Kind::rectangle, Color::redColor());
    v->fixedFrame(w, h);
    return v;
}

TEST(WidgetFamilies, SizesInPoints) {
    EXPECT_EQ(sizeForWidgetFamily(WidgetFamily::systemSmall), (Size{170, 170}));
    EXPECT_EQ(sizeForWidgetFamily(WidgetFamily::systemMedium), (Size{364, 170}));
    EXPECT_EQ(sizeForWidgetFamily(WidgetFamily::systemLarge), (Size{364, 382}));
    EXPECT_EQ(sizeForWidgetFamily(WidgetFamily::accessoryCorner), (Size{22, 22}));
    EXPECT_EQ(widgetFamilyNamed("medium"), WidgetFamily::systemMedium);
    EXPECT_FALSE(widgetFamilyNamed("huge"));
}

TEST(WidgetLayout, VerticalStackWithSpacerPushesTheLastChildToTheBottom) {
    auto a = box(50, 20), b = box(30, 10);
    auto stack = VStack({a, Spacer(), b}, HorizontalAlignment::leading);
    stack->padding();
    stack->layoutAsRoot({170, 170});
    // The padding is the stack's own: its children start 16 points in.
    EXPECT_EQ(a->frame(), (Rect{16, 16, 50, 20}));
    // 170 - 2 x 16 padding = 138 high; the spacer takes what 20 + 10 + 2 x 8 spacing leave.
    EXPECT_EQ(b->frame(), (Rect{16, 16 + 128, 30, 10}));
    EXPECT_EQ(stack->frame(), (Rect{0, 0, 170, 170}));
}

TEST(WidgetLayout, SpacerMinimumHoldsWhenSpaceRunsOut) {
    auto a = box(10, 100), b = box(10, 100);
    auto stack = VStack({a, Spacer(24), b}, HorizontalAlignment::leading, 0);
    stack->layoutAsRoot({50, 150});
    EXPECT_DOUBLE_EQ(b->frame().y() - a->frame().maxY(), 24);
}

TEST(WidgetLayout, FramesFixedAndFlexible) {
    struct Case {
        double minW, maxW, proposal, child, expected;
    } cases[] = {
        {64, 64, 300, 20, 64},                // both bounds: the proposal clamped
        {0, kWidgetInfinity, 300, 20, 300},   // 0 to unlimited fills
        {kNaN, 164, 300, 200, 164},           // only a maximum: the child, at most it
        {kNaN, 164, 300, 100, 100},
        {40, kNaN, 300, 20, 40},              // only a minimum: the child, at least it
    };
    for (const auto& c : cases) {
        auto child = box(c.child, 10);
        auto outer = ZStack({child});
        outer->flexibleFrame(c.minW, c.maxW, kNaN, kNaN);
        EXPECT_DOUBLE_EQ(outer->fit({c.proposal, 100}).width, c.expected) << c.minW << " " << c.maxW << " " << c.child;
    }
    auto fixed = box(31, 31);
    EXPECT_EQ(fixed->fit({300, 300}), (Size{31, 31}));
}

TEST(WidgetLayout, PaddingAndAlignmentInAFrame) {
    auto child = box(20, 10);
    auto outer = ZStack({child});
    outer->flexibleFrame(0, kWidgetInfinity, 0, kWidgetInfinity, WidgetAlignment::topLeading());
    outer->padding(16);
    outer->layoutAsRoot({170, 170});
    EXPECT_EQ(child->convertRect(child->bounds(), outer.get()), (Rect{16, 16, 20, 10}));
}

TEST(WidgetLayout, HigherLayoutPriorityGetsItsWidthFirst) {
    auto low = TextWidgetView::create("a fairly long label that will not fit", 12, Color::blackColor());
    low->lineLimit(1);
    auto high = TextWidgetView::create("the important one", 12, Color::blackColor());
    high->lineLimit(1);
    high->layoutPriority(20);
    auto row = HStack({low, high}, VerticalAlignment::center, 0);
    const double wanted = high->fit({kWidgetInfinity, 100}).width;
    row->layoutAsRoot({wanted + 30, 20});
    EXPECT_NEAR(high->frame().width(), wanted, 0.5);
    EXPECT_NEAR(low->frame().width(), 30, 0.5);
    EXPECT_TRUE(low->isTruncated());
    EXPECT_FALSE(high->isTruncated());
}

TEST(WidgetLayout, TextShrinksToItsMinimumScaleThenTruncates) {
    auto text = TextWidgetView::create("Golden hour 17:02 - 17:45", 12, Color::blackColor());
    text->minimumScaleFactor(10.0 / 12.0).lineLimit(1);
    const double natural = text->fit({kWidgetInfinity, 50}).width;
    text->layoutAsRoot({natural * 0.9, 20});
    EXPECT_NEAR(text->shownFontSize(), 12 * 0.9, 0.05);
    EXPECT_FALSE(text->isTruncated());
    text->layoutAsRoot({natural * 0.5, 20});
    EXPECT_NEAR(text->shownFontSize(), 10, 1e-9);
    EXPECT_TRUE(text->isTruncated());
}

TEST(WidgetLayout, DeepestLinkUnderThePointWins) {
    auto row = box(100, 30);
    row->link("skyvela://plan?id=1");
    auto face = VStack({row, Spacer()}, HorizontalAlignment::leading, 0);
    face->link("skyvela://plans");
    face->layoutAsRoot({170, 170});
    EXPECT_EQ(widgetLinkAt(*face, {10, 10}), "skyvela://plan?id=1");
    EXPECT_EQ(widgetLinkAt(*face, {10, 100}), "skyvela://plans");
    EXPECT_FALSE(widgetLinkAt(*face, {500, 500}));
}

TEST(WidgetLayout, AccentedModeDrawsContentWhiteAndTheAccentGroupTinted) {
    auto plain = box(10, 10);
    auto marked = box(10, 10);
    marked->accentable();
    auto root = VStack({plain, marked});
    root->setRenderingMode(WidgetRenderingMode::accented, Color::blueColor());
    EXPECT_EQ(plain->displayColor(Color::redColor().withAlpha(0.5)), Color::whiteColor().withAlpha(0.5));
    EXPECT_EQ(marked->displayColor(Color::redColor()), Color::blueColor());
    root->setRenderingMode(WidgetRenderingMode::fullColor);
    EXPECT_EQ(marked->displayColor(Color::redColor()), Color::redColor());
}

TEST(WidgetTimeline, AtEndReloadsAtTheNextLocalMidnightNeverInALoop) {
    const TimeZone zone = *TimeZone::timeZoneWithName("Europe/Zurich");
    const Date shown = Date::fromTimeIntervalSince1970(1781647200);  // 2026-06-16 22:00 UTC = 00:00 +02:00 on the 17th
    const Date next = timelineReloadDate(TimelineReloadPolicy::atEnd(), shown.dateByAddingTimeInterval(60), zone);
    EXPECT_DOUBLE_EQ(next.timeIntervalSinceDate(shown), 86400);
    const Date at = shown.dateByAddingTimeInterval(1234);
    EXPECT_EQ(timelineReloadDate(TimelineReloadPolicy::after(at), shown, zone), at);
}

TEST(WidgetReloadSchedule, WallClockJumpPastTheDateIsDueAtOnce) {
    WidgetReloadSchedule s;
    const Date now = Date::fromTimeIntervalSince1970(1800000000);  // a whole minute
    s.setReloadDate(now.dateByAddingTimeInterval(45 * 60));
    EXPECT_FALSE(s.isDue(now));
    // Sleeps at most to the next whole minute, so a jump of the clock is seen within a minute.
    EXPECT_DOUBLE_EQ(s.secondsToSleep(now.dateByAddingTimeInterval(10)), 50);
    EXPECT_LE(s.secondsToSleep(now.dateByAddingTimeInterval(44 * 60 + 59)), 1.0);
    // Suspended for two hours (or the clock was set forward): due at the first check.
    EXPECT_TRUE(s.isDue(now.dateByAddingTimeInterval(2 * 3600)));
    EXPECT_TRUE(s.isDue(s.reloadDate()));
}

// A reload between two minute checks waits for the second: an idle window wakes at most once a
// minute, whatever dates its timelines ask for.
TEST(WidgetReloadSchedule, ReloadsFallOnTheMinuteChecks) {
    WidgetReloadSchedule s;
    const Date minute = Date::fromTimeIntervalSince1970(1800000000);  // a whole minute
    s.setReloadDate(minute.dateByAddingTimeInterval(30 * 60 + 17.5));
    EXPECT_EQ(s.reloadDate(), minute.dateByAddingTimeInterval(31 * 60));
    s.setReloadDate(minute);
    EXPECT_EQ(s.reloadDate(), minute);
    Date now = minute.dateByAddingTimeInterval(17.5);
    s.setReloadDate(now.dateByAddingTimeInterval(1800));
    int wakes = 0;
    const Date end = now.dateByAddingTimeInterval(3600);
    for (Date next = now.dateByAddingTimeInterval(s.secondsToSleep(now)); !(end < next);
         next = now.dateByAddingTimeInterval(s.secondsToSleep(now))) {
        now = next;
        ++wakes;
        if (s.isDue(now)) s.setReloadDate(now.dateByAddingTimeInterval(1800));
    }
    EXPECT_EQ(wakes, 60);  // one an hour's minute, the two reloads among them
}

TEST(WidgetFileWatch, SeesAFileReplacedByARename) {
    const std::string dir = std::string(SKYVELA_TEST_TMP_DIR) + "/filewatch";
    std::filesystem::create_directories(dir);
    FileWatch watch([](const std::string&) {});
    ASSERT_TRUE(watch.add(dir + "/PlansWidget.reloads"));
    { std::ofstream(dir + "/other.txt") << "x"; }
    EXPECT_TRUE(watch.drain().empty());
    { std::ofstream(dir + "/PlansWidget.reloads.tmp") << "2\n"; }
    std::filesystem::rename(dir + "/PlansWidget.reloads.tmp", dir + "/PlansWidget.reloads");
    EXPECT_EQ(watch.drain(), std::set<std::string>{dir + "/PlansWidget.reloads"});
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace platform
