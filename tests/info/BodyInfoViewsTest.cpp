// The sun and moon pages' blocks: the event strip, the elevation graph, the numeric block, and
// the day's events the models hand them.
#include <gtest/gtest.h>

#include <string>
#include <vector>


#include "tests/info/InfoTestSupport.h"

#include "core/astro/BodyInfoMilkyWayEvent.h"
#include "core/astro/BodyInfoSunEvent.h"
#include "core/astro/ApogeePerigee.h"
#include "core/astro/CachedCalendar.h"
#include "core/astro/EphemerisUtils.h"
#include "core/astro/DateEphemeris.h"
#include "core/geo/Formatters.h"
#include "info/BodyInfoManager.h"
#include "info/screen/BodyInfoViews.h"
#include "info/screen/LocationInfoQuboMainViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/TestWindow.h"

using namespace skyvela;
using namespace skyvela::test_support;

namespace {

class RecordingBlockDelegate : public LocationInfoQuboBlockProtocol {
public:
    void locationInfoQuboBlockViewDidChangeDateToMjdDate(double mjd, bool fromEventPath) override {
        jumps.push_back(mjd);
        fromStrip = fromEventPath;
    }
    void locationInfoQuboBlockTranslateTimeByOffset(double minutes) override { moved += minutes; }
    std::vector<double> jumps;
    bool fromStrip = false;
    double moved = 0;
};

std::shared_ptr<BodyInfoEvent> mainEvent(double mjd, int subevents) {
    auto e = BodyInfoSunEvent::create(mjd, "main");
    for (int i = 0; i < subevents; ++i) e->addSubevent(BodyInfoSunEvent::create(mjd + 0.01 * (i + 1), "sub"));
    return e;
}

double localMjd(int y, int mo, int d, int h, int mi) {
    platform::DateComponents c;
    c.year = y; c.month = mo; c.day = d; c.hour = h; c.minute = mi;
    return DateEphemeris::modifiedJulianDay(*CachedCalendar::cachedCalendar().dateFromComponents(c));
}

}  // namespace

TEST(BodyInfoEventStrip, HeightsAndOffsets) {
    struct Case { std::vector<int> subevents; double height; double probe; double offset; };
    const Case cases[] = {
        {{}, 20, 10.0, 0},                 // empty: the top margin only
        {{3}, 20 + 300, 10.0, 0},          // three subevents: 90 + 210
        {{1, 0, 2}, 20 + 160 + 90 + 230, 10.15, 160},   // the instant lies in the second block
        {{1, 0, 2}, 20 + 160 + 90 + 230, 9.0, 0},       // before the first event
        {{1, 0, 2}, 20 + 160 + 90 + 230, 10.25, 250},   // in the last block
    };
    for (const Case& c : cases) {
        auto strip = BodyInfoEventPathView::create();
        std::vector<std::shared_ptr<BodyInfoEvent>> events;
        for (size_t i = 0; i < c.subevents.size(); ++i) events.push_back(mainEvent(10.0 + 0.1 * i, c.subevents[i]));
        strip->setFrame({0, 0, 300, 400});
        strip->refreshEvents(events);
        EXPECT_EQ(strip->contentHeight(), c.height);
        EXPECT_EQ(strip->offsetYForMjd(c.probe), c.offset);
        EXPECT_EQ(strip->eventView()->frame().size.height, c.height);
        EXPECT_EQ(strip->backgroundView()->frame().origin.y, c.height);  // the line goes on below
    }
}

// The strip opens at the top of the instant's block; where the scroll view's end comes first, on
// the top of the block its edge would cut, unless the instant's block would then not show whole.
TEST(BodyInfoEventStrip, RestsOnTheTopOfABlock) {
    // Blocks of 160, 90 and 230 points at 0, 160 and 250 (below a 20-point margin).
    std::vector<std::shared_ptr<BodyInfoEvent>> events;
    for (int i = 0; i < 3; ++i) events.push_back(mainEvent(10.0 + 0.1 * i, std::vector<int>{1, 0, 2}[i]));
    auto strip = BodyInfoEventPathView::create();
    strip->setFrame({0, 0, 300, 400});
    strip->refreshEvents(events);
    const struct { double probe, maxY, visible, offset; } cases[] = {
        {10.15, 300, 200, 160},  // room to rest on the instant's block
        {10.05, 300, 200, 0},
        {10.15, 120, 380, 0},    // the end first: up to the block the edge cuts, the instant whole
        {10.25, 240, 400, 160},
        {10.25, 200, 300, 200},  // the instant's block would lose its end: at the end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.probe) + " up to " + std::to_string(c.maxY));
        EXPECT_EQ(strip->restingOffsetForMjd(c.probe, c.maxY, c.visible), c.offset);
    }
}

TEST(BodyInfoEventStrip, TapsJumpToTheRingUnderTheFinger) {
    auto delegate = std::make_shared<RecordingBlockDelegate>();
    auto strip = BodyInfoEventPathView::create();
    strip->setDelegate(delegate);
    strip->refreshEvents({mainEvent(100.25, 2), mainEvent(100.5, 0)});
    platform::TestWindow w(platform::DeviceProfile::phonePortrait());
    w.show(strip);
    strip->setFrame({0, 100, w.window().bounds().size.width, 600});
    w.runUntilIdle();
    w.snapshot();  // drawing places the rings
    const double X = strip->bounds().size.width / 2;
    struct Case { platform::Point at; int taps; std::vector<double> jumps; };
    const Case cases[] = {
        {{X, 100 + 20 + 20}, 1, {100.25}},               // the first main ring
        {{X + 25, 100 + 20 + 20}, 1, {100.25}},          // inside its 10-point margin
        {{X, 100 + 20 + 90 + 10}, 1, {100.26}},          // the first subevent's ring
        {{X, 100 + 20 + 90 + 70 + 10}, 1, {100.27}},     // the second
        {{X, 100 + 20 + 230 + 20}, 1, {100.5}},          // the second main event
        {{X, 100 + 20 + 65}, 1, {}},                     // between rings
        {{X - 100, 100 + 20 + 20}, 1, {}},               // on the time text, outside the ring
        {{X, 100 + 20 + 20}, 2, {100.25}},               // of a double tap only the first counts
    };
    for (const Case& c : cases) {
        delegate->jumps.clear();
        w.tap(c.at, c.taps);
        w.runFor(0.5);
        EXPECT_EQ(delegate->jumps.size(), c.jumps.size()) << c.at.x << "," << c.at.y;
        for (size_t i = 0; i < std::min(c.jumps.size(), delegate->jumps.size()); ++i) EXPECT_NEAR(delegate->jumps[i], c.jumps[i], 1e-9);
        if (!c.jumps.empty()) { EXPECT_TRUE(delegate->fromStrip); }
    }
}

TEST(BodyInfoElevationGraphView, ScaleAndDrags) {
    struct Scale { double elevation, y; };
    for (const Scale& s : {Scale{90, 5}, Scale{-90, 118}, Scale{0, 61.5}}) {
        EXPECT_DOUBLE_EQ(BodyInfoElevationGraph::yForElevation(s.elevation, 123), s.y);
    }
    EXPECT_DOUBLE_EQ(BodyInfoElevationGraph::minutesForMove(30, 300), 144);

    auto delegate = std::make_shared<RecordingBlockDelegate>();
    auto graph = BodyInfoElevationGraph::create();
    graph->setDelegate(delegate);
    std::vector<GraphElevation> samples;
    for (int i = 0; i <= 144; ++i) samples.push_back({100 + i / 144.0, static_cast<float>(i - 72), 0});
    graph->refreshElevations(samples);
    EXPECT_EQ(graph->mjdStart(), 100);
    EXPECT_EQ(graph->mjdEnd(), 101);
    EXPECT_NEAR(graph->mjdStep(), 1 / 144.0, 1e-12);
    platform::TestWindow w(platform::DeviceProfile::phonePortrait());
    w.show(graph);
    graph->setFrame({0, 200, 300, 123});
    w.runUntilIdle();

    w.pan({50, 260}, {110, 262}, 0.3, 12);  // horizontal: a fifth of the day
    w.runFor(0.5);
    EXPECT_NEAR(delegate->moved, 60.0 * 60 * 24 / 300 - (10.0 * 60 * 24 / 300), 60);  // the hysteresis is not moved
    EXPECT_GT(delegate->moved, 0);
    delegate->moved = 0;
    w.pan({150, 210}, {152, 320}, 0.3, 12);  // vertical: the page scrolls, time stays
    w.runFor(0.5);
    EXPECT_EQ(delegate->moved, 0);
    w.tap({150, 260}, 2);
    w.runFor(0.5);
    ASSERT_EQ(delegate->jumps.size(), 1u);
    EXPECT_EQ(delegate->jumps[0], -1);  // back to the present
    EXPECT_FALSE(delegate->fromStrip);

    graph->setDrawMoon(true);
    EXPECT_TRUE(graph->drawMoon());
    graph->setDrawMoon(false);
    EXPECT_FALSE(graph->drawMoon());
}

TEST(BodyInfoNumericView, WordFitShrinksOnlyForAWordTooWide) {
    const platform::Font f15 = platform::Font::systemFont(15);
    const double wide = std::max(platform::measureText("Nautical", f15).width, platform::measureText("twilight", f15).width);
    EXPECT_EQ(BodyInfoNumericElevationInfoView::fittingWordFontSize("Nautical twilight", wide + 1), 15);
    EXPECT_LT(BodyInfoNumericElevationInfoView::fittingWordFontSize("Nautical twilight", wide - 10), 15);
    EXPECT_EQ(BodyInfoNumericElevationInfoView::fittingWordFontSize("Twilight", 1), 8);  // the floor

    auto view = BodyInfoNumericElevationInfoView::create();
    view->setFrame({0, 0, 320, 123});
    view->layoutIfNeeded();
    view->updateData(123.456, -12.345, 7.06, 45.678);
    EXPECT_EQ(view->sunAzimuthLabel()->text(), "123.5°");
    EXPECT_EQ(view->moonElevationLabel()->text(), "45.68°");
    EXPECT_EQ(view->lightTypeLabel()->text(), EphemerisUtils::lightTypeForSunElevation(-12.345));
    // The label holds all of its lines.
    const auto& l = *view->lightTypeLabel();
    EXPECT_GE(l.frame().size.height + 0.5, platform::measureText(l.text(), l.font(), l.frame().size.width).height);
}

TEST(BodyInfoEvents, SunDayStripFollowsTheCore) {
    ZoneScope zone("Europe/Rome");
    struct Case { int month; bool milkyWay; };
    for (const Case& c : {Case{6, true}, Case{12, false}}) {
        auto data = LocationInfoQuboData::create();
        data->setLocation(place(45.07, 7.69));
        data->setCurrentMjd(localMjd(2024, c.month, 21, 12, 0));
        auto m = SunInfoManager::create(data);
        m->calculateDayData();
        const auto& events = m->events();
        ASSERT_GE(events.size(), 5u);
        // The day's start opens the strip; the main events are in time order.
        EXPECT_EQ(events.front()->mjd(), m->mjdStart());
        EXPECT_EQ(events.front()->name(), Formatters::sharedInstance().shortDateFormatter().stringFromDate(data->currentDate()));
        for (size_t i = 1; i < events.size(); ++i) EXPECT_LE(events[i - 1]->mjd(), events[i]->mjd());
        // Exactly the light of the moment is active.
        int active = 0;
        for (const auto& e : events) active += e->isActive();
        EXPECT_EQ(active, 1);
        EXPECT_TRUE(m->getEventForMjd(m->currentMjdDate())->isActive());
        // Each subevent hangs under the light period in which it happens.
        std::vector<std::string> names;
        for (size_t i = 0; i < events.size(); ++i) {
            for (const auto& s : events[i]->subevents()) {
                names.push_back(s->name());
                EXPECT_GE(s->mjd(), events[i]->mjd());
                if (i + 1 < events.size()) { EXPECT_LT(s->mjd(), events[i + 1]->mjd()); }
            }
        }
        auto has = [&](const char* key) {
            return std::count(names.begin(), names.end(), platform::localizedString(key, "Ephemeris"));
        };
        EXPECT_EQ(has("event_sun_rise"), 1);
        EXPECT_EQ(has("event_sun_set"), 1);
        EXPECT_EQ(has("event_gcmw_visibility_starts"), c.milkyWay ? 1 : 0);
        EXPECT_EQ(has("event_gcmw_visibility_ends"), c.milkyWay ? 1 : 0);
        if (c.milkyWay) {
            // In June the centre is up for the whole short night: the windows are clipped to it.
            EXPECT_NEAR(m->mjdMwVisibleTo(), m->mjdAstTwStart(), 2.0 / 1440);
            EXPECT_NEAR(m->mjdMwVisibleFrom(), m->mjdAstTwEnd(), 2.0 / 1440);
        } else {
            EXPECT_EQ(m->mjdMwVisibleFrom(), -4);
            EXPECT_EQ(m->mjdMwVisibleTo(), -4);
        }
    }
}

TEST(BodyInfoEvents, MoonDayHasRiseSetAndApsides) {
    ZoneScope zone("Europe/Rome");
    // The first day of December 2024 with an apogee or perigee, as the core tells.
    int day = 1;
    while (day < 31 && ApogeePerigee::apogeePerigeesForDate(DateEphemeris::dateFromModifiedJulianDay(localMjd(2024, 12, day, 12, 0))).empty()) ++day;
    auto data = LocationInfoQuboData::create();
    data->setLocation(place(45.07, 7.69));
    data->setCurrentMjd(localMjd(2024, 12, day, 12, 0));
    auto m = MoonInfoManager::create(data);
    m->calculateDayData();
    const auto apsides = ApogeePerigee::apogeePerigeesForDate(data->currentDate());
    ASSERT_FALSE(apsides.empty());
    int moonEvents = 0;
    for (const auto& e : m->events()) moonEvents += dynamic_cast<BodyInfoMoonEvent*>(e.get()) != nullptr;
    int expected = static_cast<int>(apsides.size());
    for (double t : {m->mjdMoonRise(), m->mjdMoonSet()}) expected += ephemeris::IsEventInstant(t);
    EXPECT_GE(moonEvents, expected);  // plus a principal phase on such a day
    EXPECT_EQ(m->events().front()->mjd(), m->mjdStart());
    for (const auto& e : m->events()) EXPECT_FALSE(e->isActive());  // the moon page marks none
}

TEST(BodyInfoEvents, MoonSizeTexts) {
    struct Case { double relative; const char* key; const char* number; };
    for (const Case& c : {Case{0.142, "fullmoon_bigger_mean", "14.2"}, Case{-0.05, "fullmoon_smaller_mean", "5.0"},
                          Case{0.0004, "fullmoon_equal_mean", "0.0"}}) {
        const std::string text = MoonInfoManager::formatMoonPercentageToMean(c.relative);
        EXPECT_NE(text.find(c.number), std::string::npos) << text;
        std::string format = platform::localizedString(c.key, "Ephemeris");
        EXPECT_EQ(text, format.replace(format.find("%@"), 2, c.number));
    }
}
