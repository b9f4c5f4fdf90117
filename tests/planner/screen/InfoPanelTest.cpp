// The planner's information panel on a planner manager at fixed places and moments: geometry on
// phones and tablets, page texts, long presses, the buttons and the Milky Way icon.
#include "core/astro/EphemerisUtils.h"
#include "core/geo/DistanceUnitsManager.h"
#include "planner/screen/panel/PlannerInfoPanel.h"
#include "planner/screen/panel/PlannerPanelDemoViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/TestWindow.h"
#include "tests/planner/model/PlannerTestSupport.h"
#include "ui/CommonText.h"

using namespace plannertest;

namespace {

// Stores what the panel tells its delegate, in order of arrival. The tap lists hold the number
// passed with each gesture, 2 for a double tap, so their length gives the number of reports and
// their values the kind of tap.
struct Recorder : PlannerInfoPanelDelegate {
    std::vector<std::pair<double, bool>> jumps;
    std::vector<int> moonTaps, milkyWayTaps;
    int scrolls = 0;
    void plannerInfoPanelDidTapOnMjd(PlannerInfoPanel&, double mjd, bool useSeconds) override {
        jumps.emplace_back(mjd, useSeconds);
    }
    void plannerInfoPanelDidTapMoonImage(PlannerInfoPanel&, std::int32_t n) override { moonTaps.push_back(n); }
    void plannerInfoPanelDidTapMilkyWayImage(PlannerInfoPanel&, std::int32_t n) override { milkyWayTaps.push_back(n); }
    void plannerInfoPanelDidScroll(PlannerInfoPanel&, platform::ScrollView&) override { ++scrolls; }
};

class InfoPanelTest : public PlannerTest {
protected:
    // Some tests switch to feet on the shared units manager, which would otherwise carry over into
    // the next test.
    void TearDown() override {
        DistanceUnitsManager::sharedInstance().setCurrentUnits(0);
        PlannerTest::TearDown();
    }
    // A panel of the given size on a window of the device, reading `m`.
    std::shared_ptr<PlannerInfoPanel> show(platform::TestWindow& w, std::shared_ptr<PlannerManager> m, platform::Size size) {
        auto panel = PlannerInfoPanel::create({0, 0, size.width, size.height});
        panel->setPlannerManager(m);
        recorder = std::make_shared<Recorder>();
        panel->setDelegate(recorder);
        w.show(panel);
        panel->layoutIfNeeded();
        return panel;
    }
    std::string text(PlannerInfoPanel& p, const char* name) { return p.label(name)->text(); }
    std::shared_ptr<Recorder> recorder;
};

}  // namespace

// Pages count from 0. Phone upright: page 3 starts at 3 * 390. Phone sideways: pages stack, 11 *
// 64 = 704 high, with page 3 at 192. Tablet upright: two pages of 384 share a screen, so 11 pages
// need 6 stops, and a 64 high page sits (86 - 64) / 2 = 11 down. Tablet sideways: 1100 / 11 gives
// slots of 100, so page 3 is at 300 + (100 - 64) / 2 = 318.
TEST_F(InfoPanelTest, PagesAndScrollContentFollowTheDevice) {
    struct Case {
        platform::DeviceProfile device;
        platform::Size panel;
        int pages;
        platform::Size content;
        bool paging;
        platform::Rect page3;
    } cases[] = {
        {platform::DeviceProfile::phonePortrait(), {390, 64}, 11, {390 * 11, 64}, true, {390 * 3, 0, 390, 64}},
        {platform::DeviceProfile::phoneLandscape(), {320, 300}, 11, {320, 704}, false, {0, 192, 320, 64}},
        {platform::DeviceProfile::tabletPortrait(), {768, 86}, 6, {768 * 6, 86}, true, {384 * 3, 11, 384, 64}},
        {platform::DeviceProfile::tabletLandscape(), {340, 800}, 11, {340, 1100}, false, {0, 318, 340, 64}},
    };
    for (const auto& c : cases) {
        platform::TestWindow w(c.device);
        auto p = show(w, place(46, 7, "UTC", at(2024, 6, 1, 12, 0)), c.panel);
        const auto& sv = *p->panelScrollView();
        EXPECT_EQ(p->pageCount(), c.pages) << c.device.name;
        EXPECT_EQ(sv.contentSize(), c.content) << c.device.name;
        EXPECT_EQ(sv.isPagingEnabled(), c.paging) << c.device.name;
        EXPECT_EQ(sv.showsVerticalScrollIndicator(), !c.paging) << c.device.name;
        EXPECT_EQ(p->page(3)->frame(), c.page3) << c.device.name;
        // One point more in height forces a second layout. Setting content size or offset there
        // could look like scrolling, and the delegate must hear of none.
        p->setFrame({0, 0, c.panel.width, c.panel.height + 1});
        p->layoutIfNeeded();
        EXPECT_EQ(recorder->scrolls, 0) << "layout sends no scroll report";
    }
}

TEST_F(InfoPanelTest, BackgroundLinesAndScrollingToAPage) {
    {
        platform::TestWindow w(platform::DeviceProfile::phoneLandscape());
        auto p = show(w, place(46, 7, "UTC", at(2024, 6, 1, 12, 0)), {320, 300});
        const auto lines = p->scrollBackground()->lines();
        // Eleven stacked pages need twelve lines, one at each page's top and one below the last,
        // from 0 to 11 * 64 = 704.
        ASSERT_EQ(lines.positions.size(), 12u);
        EXPECT_FALSE(lines.vertical);
        for (size_t i = 0; i < lines.positions.size(); ++i) EXPECT_EQ(lines.positions[i], 64.0 * i);
    }
    {
        platform::TestWindow w(platform::DeviceProfile::tabletPortrait());
        auto p = show(w, place(46, 7, "UTC", at(2024, 6, 1, 12, 0)), {768, 86});
        const auto lines = p->scrollBackground()->lines();
        EXPECT_TRUE(lines.vertical);
        // One line runs down the middle of each 768 wide screen, between its two pages: 384 + 768
        // * i, which ends at 384 + 768 * 5 = 4224.
        EXPECT_EQ(lines.positions, (std::vector<double>{384, 1152, 1920, 2688, 3456, 4224}));
    }
    platform::TestWindow w(platform::DeviceProfile::phonePortrait());
    auto p = show(w, place(46, 7, "UTC", at(2024, 6, 1, 12, 0)), {320, 64});
    EXPECT_TRUE(p->scrollBackground()->lines().positions.empty()) << "no lines on a phone in portrait";
    p->scrollToPage(3, false);
    // Pages are as wide as the panel, here 320 rather than the phone's 390, so page 3 begins at 3
    // * 320.
    EXPECT_EQ(p->panelScrollView()->contentOffset().x, 960);
}

TEST_F(InfoPanelTest, StretchRuleKeepsDesignPositionsAtTheBaseWidth) {
    platform::TestWindow w(platform::DeviceProfile::phonePortrait());
    auto p = show(w, place(46, 7, "UTC", at(2024, 6, 1, 12, 0)), {320, 64});
    // At the base width of 320 the factor is 1 and the design numbers come out unchanged. The 232
    // is made of a fixed left part of 62 and 170 that can stretch.
    EXPECT_EQ(p->label("shadowLengthLabel")->frame(), (platform::Rect{232, 6, 79, 21}));
    EXPECT_EQ(p->label("blueHourStartLabel")->frame().x(), 128) << "magic hours start at the edge in portrait";
    p->setFrame({0, 0, 578, 64});
    p->layoutIfNeeded();
    // k = (578 - 62) / (320 - 62) = 2
    EXPECT_EQ(p->label("shadowLengthLabel")->frame(), (platform::Rect{62 + 170 * 2, 6, 79 * 2, 21}));
}

TEST_F(InfoPanelTest, ShadowPageAtFortyFiveDegrees) {
    auto m = place(46, 7, "UTC", at(2024, 6, 21, 6, 0));
    // The morning instant at which the sun stands 45 degrees high.
    double lo = mjd(at(2024, 6, 21, 6, 0)), hi = mjd(at(2024, 6, 21, 11, 0));
    // Bisection: the sun climbs all through this span, so a height below 45 means the instant lies
    // later. Fifty halvings of five hours leave far less than a second. The manager's date has to
    // be set before its sun position is read, and it stays at the last midpoint, which is the
    // moment the panel then shows.
    for (int i = 0; i < 50; ++i) {
        const double mid = (lo + hi) / 2;
        m->setCurrentDate(platform::Date(PlannerManager::secondsForMjd(mid)));
        (m->getSunPosition().elevation_ < 45 ? lo : hi) = mid;
    }
    m->setObjectHeight(100);
    platform::TestWindow w;
    auto p = show(w, m, {390, 64});
    p->refreshShadows();
    // At 45 degrees a shadow is as long as its object, so the ratio is 1 and 100 m of height gives
    // 100 m of shadow. The date is next to a full moon, so the moon is down while the sun stands
    // high and its ratio is a dash.
    EXPECT_EQ(text(*p, "sunShadowRatioLabel"), "1.0x");
    EXPECT_EQ(text(*p, "moonShadowRatioLabel"), "-");
    EXPECT_EQ(text(*p, "sunShadowLengthLabel"), "100.0m");
    EXPECT_EQ(p->shadowObjectHeightTextField()->valueField()->text(), "100");
    // The manager's height remains 100 m; only the texts change, and only on the next refresh: 100
    // / 0.3048 = 328.08, shown as 328.1.
    DistanceUnitsManager::sharedInstance().setCurrentUnits(1);
    p->refreshShadows();
    EXPECT_EQ(text(*p, "sunShadowLengthLabel"), "328.1ft");
    EXPECT_EQ(p->shadowObjectHeightTextField()->valueField()->text(), "328.1");
    EXPECT_EQ(p->shadowObjectHeightTextField()->units()->text(), "ft");
    // A height of zero still gives a length, 0.0, and not the dash used when there is no shadow to
    // measure.
    m->setObjectHeight(0);
    p->refreshShadows();
    EXPECT_EQ(text(*p, "sunShadowLengthLabel"), "0.0ft");
}

TEST_F(InfoPanelTest, HeightAboveTheBlackPin) {
    platform::NumberFormatter f;
    f.setNumberStyle(platform::NumberFormatter::Style::Decimal);
    f.setRoundingMode(platform::NumberFormatter::RoundingMode::HalfUp);
    struct Case {
        float metres;
        bool imperial;
        std::string text;
    } cases[] = {
        {1000.0f, false, "1,000.0m"},  {1000.1f, false, "1.0km"}, {-1500.0f, false, "-1.5km"},
        {1609.344f, true, "1.00mi"},   {100.0f, true, "328ft"},   {-32768.0f, false, "--"},
        {-2147483648.0f, true, "--"},
    };
    // The step to kilometres comes only above 1000 m: 1000.0 stays in metres and 1000.1 becomes
    // 1.0km. It goes by size without the sign, so -1500 is -1.5km. 1609.344 m is exactly one mile,
    // and 100 m is 328.08 ft, shown without decimals. The two large negative values stand for no
    // height and give dashes instead of a distance.
    for (const auto& c : cases) EXPECT_EQ(PlannerInfoPanel::heightAboveBlackPinText(c.metres, c.imperial, f), c.text);

    auto m = place(46.0207, 7.7491, "Europe/Zurich", at(2024, 6, 21, 10, 0));
    platform::TestWindow w;
    auto p = show(w, m, {390, 64});
    p->updateGeodeticData();
    EXPECT_EQ(text(*p, "obstacleDistanceText"), "--");
    // Before the pin is shown, the line may be either absent or empty; both count as showing
    // nothing.
    EXPECT_FALSE(p->label("sunMoonAltitudeLabel")->attributedText().has_value() &&
                 !p->label("sunMoonAltitudeLabel")->attributedText()->string().empty());
    auto& pin = *m->getObstacle();
    pin.setCoordinate({45.9766, 7.6586});
    pin.setAltitude(4478.0f);
    pin.setIsVisible(true);
    // The order matters: the pin's place and height come first, then its values relative to the
    // observer, then the manager's altitude above it, and last the panel, which shows the results.
    pin.recalculateDataWithObserver(*m->getObserver());
    m->recalculateAltitudeAboveBlackPin();
    p->updateGeodeticData();
    EXPECT_NE(text(*p, "obstacleDistanceText"), "--");
    const auto line = p->label("sunMoonAltitudeLabel")->attributedText();
    ASSERT_TRUE(line);
    EXPECT_NE(line->string().find(':'), std::string::npos);
}

TEST_F(InfoPanelTest, MoonColumnsFollowTheDaysEvents) {
    auto m = place(46, 7, "UTC", at(2024, 6, 1, 12, 0));
    platform::TestWindow w;
    auto p = show(w, m, {390, 64});
    // A day on which the moon sets in the morning and rises in the evening.
    bool found = false;
    for (int day = 1; day <= 28 && !found; ++day) {
        m->setCurrentDate(at(2024, 6, day, 12, 0));
        const auto* e = m->getCurrentMoonEvent();
        // Skips days on which the moon rises before it sets, and days on which one of the two is
        // missing, marked by a negative value.
        if (e->mjdRise() <= e->mjdSet() || e->mjdRise() < 0 || e->mjdSet() < 0) continue;
        found = true;
        p->refreshRiseSetTwilightsAndMagicHoursData();
        // The columns follow the clock, not the names: on such a day the set comes first, so entry
        // 2 and moonRiseLabel hold the set and entry 3 holds the rise.
        EXPECT_EQ(p->labelMjds().at(2), e->mjdSet());
        EXPECT_EQ(p->labelMjds().at(3), e->mjdRise());
        EXPECT_EQ(text(*p, "moonRiseLabel").substr(0, 5), EphemerisUtils::mjdToString(e->mjdSet()).substr(0, 5));
    }
    // Without this the test would pass with nothing checked if no day of the month fitted.
    EXPECT_TRUE(found);
}

TEST_F(InfoPanelTest, PolarSummerShowsOneSunText) {
    auto m = place(78.2, 15.6, "UTC", at(2024, 6, 21, 12, 0));
    platform::TestWindow w;
    auto p = show(w, m, {390, 64});
    p->refreshRiseSetTwilightsAndMagicHoursData();
    EXPECT_EQ(text(*p, "sunRiseLabel"), eph("body_circumpolar"));
    EXPECT_TRUE(p->label("sunSetLabel")->isHidden());
    EXPECT_TRUE(p->arrow("sunRiseArrow")->isHidden());
    // The sun doesn't set here in June, so the entries for rise and set are left out of the map
    // altogether. That differs from entry 8, which is present but holds a sentinel instead of an
    // instant.
    EXPECT_EQ(p->labelMjds().count(0), 0u);
    EXPECT_EQ(p->labelMjds().count(1), 0u);
    EXPECT_EQ(p->labelMjds().at(8), -4) << "interval entries are always written";
}

TEST_F(InfoPanelTest, PrincipalPhaseDayShowsItsTime) {
    auto m = place(51.5, 0, "UTC", at(2020, 4, 8, 12, 0));  // full moon 2020-04-08 02:35 UTC
    platform::TestWindow w;
    auto p = show(w, m, {390, 64});
    p->refreshSunMoonPosition();
    EXPECT_EQ(text(*p, "moonPhaseLabel").front(), '(') << text(*p, "moonPhaseLabel");
    // On the day of a principal phase the label starts with a bracket and contains the time of the
    // phase. A day later it is back to a percentage with decimals.
    EXPECT_NE(text(*p, "moonPhaseLabel").find(EphemerisUtils::mjdToString(m->getCurrentMoonEvent()->mjdPhase())),
              std::string::npos);
    m->setCurrentDate(at(2020, 4, 9, 12, 0));
    p->refreshSunMoonPosition();
    const std::string next = text(*p, "moonPhaseLabel");
    EXPECT_EQ(next.back(), '%');
    EXPECT_NE(next.find('.'), std::string::npos) << next;
}

TEST_F(InfoPanelTest, LongPressesJumpOnlyToRealInstants) {
    auto m = place(46, 7, "UTC", at(2024, 6, 1, 12, 0));
    platform::TestWindow w;
    auto p = show(w, m, {390, 64});
    p->refreshRiseSetTwilightsAndMagicHoursData();
    // A press is sent to a point in the window, so the page with the label must have been scrolled
    // in and come to rest before the centre is worked out.
    p->scrollToPage(3, false);
    w.runUntilIdle();
    auto rise = p->labelWithTag(0);
    const auto centre = [&](const platform::View& v) {
        const auto r = v.convertRect(v.bounds(), nullptr);
        return platform::Point{r.midX(), r.midY()};
    };
    const auto before = rise->textColor();
    w.longPress(centre(*rise));
    ASSERT_EQ(recorder->jumps.size(), 1u);
    // The jump carries the exact stored instant of the sunrise, not one read back from the text,
    // and the false says that seconds are not used.
    EXPECT_EQ(recorder->jumps[0], std::make_pair(m->getCurrentSunEvent()->mjdRise(), false));
    EXPECT_EQ(rise->textColor(), before) << "the colour returns after the press";
    // A missing entry, a sentinel and a hidden label do nothing.
    p->scrollToPage(4, false);
    w.runUntilIdle();
    auto end = p->labelWithTag(9);
    ASSERT_TRUE(p->labelMjds().count(9));
    // Depends on the date's data: the press is tried only if the entry is a sentinel. The count
    // must stay at 1, or the planner would be sent to a meaningless date.
    if (p->labelMjds().at(9) == -4) {
        w.longPress(centre(*end));
        EXPECT_EQ(recorder->jumps.size(), 1u);
    }
    p->scrollToPage(3, false);
    w.runUntilIdle();
    p->labelWithTag(1)->setHidden(true);
    w.longPress(centre(*p->labelWithTag(1)));
    EXPECT_EQ(recorder->jumps.size(), 1u);
}

TEST_F(InfoPanelTest, MilkyWayTextsAndIcon) {
    // The elevation is judged as it would be shown, with one decimal. 0.049 would read 0.0, so a
    // word takes its place, rise or set according to the flag; 0.05 rounds up to 0.1 and is shown
    // as a number.
    EXPECT_EQ(PlannerInfoPanel::galacticCenterElevationText(0.049, true), eph("gc_rise"));
    EXPECT_EQ(PlannerInfoPanel::galacticCenterElevationText(0.05, false), "0.1°");
    EXPECT_EQ(PlannerInfoPanel::galacticCenterElevationText(0.0, false), eph("gc_set"));
    struct Case {
        double sun, alpha;
    } alphas[] = {{-15, 0.75}, {-18, 1}, {-30, 1}, {-12, 0.5}, {5, 0.5}};
    // Between -12 and -18 degrees the icon goes evenly from half to full opacity: at -15 it is 0.5
    // + 3 / 12 = 0.75. Beyond either end the value is held, so daylight never takes it below 0.5.
    for (const auto& c : alphas) EXPECT_DOUBLE_EQ(UIMilkyWayIconView::iconAlphaForSunElevation(c.sun), c.alpha);
    auto icon = UIMilkyWayIconView::create({0, 0, 63, 44});
    icon->setMoonPhaseIllumination(0.25f);
    // The bar runs against the moonlight: a quarter lit moon leaves 8 segments on, a full moon
    // leaves none.
    EXPECT_EQ(EnergyBarView::litSegments(icon->energyBarView()->powerLevel()), 8);
    icon->setMoonPhaseIllumination(1);
    EXPECT_EQ(EnergyBarView::litSegments(icon->energyBarView()->powerLevel()), 0);

    // Taps reach the panel's delegate: one report per gesture, a double tap with 2.
    auto m = place(-30, 20, "UTC", at(2024, 6, 1, 22, 0));
    platform::TestWindow w;
    auto p = show(w, m, {390, 64});
    p->refreshMilkyWayPosition();
    p->refreshGalacticCenterVisibilityTimes();
    p->scrollToPage(7, false);
    w.runUntilIdle();
    const auto r = p->milkyWayIconView()->convertRect(p->milkyWayIconView()->bounds(), nullptr);
    w.tap({r.midX(), r.midY()}, 2);
    // The wait lets the tap gesture finish before the result is read, and keeps the next tap from
    // being counted with this one. A double tap must give a single report of 2, not a 1 followed
    // by a 2.
    w.runFor(0.5);
    EXPECT_EQ(p->milkyWayIconView()->milkyWayIcon()->imageAlpha(), UIMilkyWayIconView::iconAlphaForSunElevation(m->getSunPosition().elevation_));
    EXPECT_EQ(recorder->milkyWayTaps, (std::vector<int>{2}));
    w.tap({r.midX(), r.midY()});
    w.runFor(0.5);
    EXPECT_EQ(recorder->milkyWayTaps, (std::vector<int>{2, 1}));
}

TEST_F(InfoPanelTest, ButtonsDimAndChooseTheirImage) {
    auto b = InfoPanelButton::create({0, 0, 42, 39});
    b->setButtonEnabled(false);
    // Disabling twice must not lay a second overlay over the first, which would dim the button
    // further and leave one behind when it is enabled. The overlays are counted by their tag.
    b->setButtonEnabled(false);
    long overlays = 0;
    for (const auto& v : b->subviews()) overlays += v->tag() == InfoPanelButton::kDisabledViewTag;
    EXPECT_EQ(overlays, 1);
    b->setButtonEnabled(true);
    EXPECT_EQ(b->disabledView(), nullptr);

    platform::TestWindow w;
    auto p = show(w, place(46, 7, "UTC", at(2024, 6, 1, 12, 0)), {390, 64});
    struct Case {
        bool sun, moon;
        std::string image;
        bool enabled;
    } cases[] = {{true, true, "toggleSunMoonButton", true},
                 {true, false, "toggleSunButton", true},
                 {false, true, "toggleMoonButton", true},
                 {false, false, "toggleSunMoonButton", false}};
    // With neither body shown the button takes the same picture as with both, so only the enabled
    // state tells the two apart. The last check makes sure the named picture really loads.
    for (const auto& c : cases) {
        p->setToggleSunMoonButtonState(c.sun, c.moon);
        EXPECT_EQ(p->toggleSunMoonButton()->imageName(), c.image);
        EXPECT_EQ(p->toggleSunMoonButton()->buttonEnabled(), c.enabled);
        EXPECT_TRUE(p->toggleSunMoonButton()->imageView()->image());
    }
}

// Every page is drawn on a tablet in landscape: the whole panel must render.
TEST_F(InfoPanelTest, DemoHostShowsAFilledPanel) {
    for (auto device : {platform::DeviceProfile::phonePortrait(), platform::DeviceProfile::tabletLandscape()}) {
        platform::TestWindow w(device);
        auto demo = PlannerPanelDemoViewController::create();
        w.show(demo);
        auto& p = *demo->panel();
        EXPECT_NE(text(p, "sunAzimuthLabel"), "--");
        EXPECT_NE(text(p, "obstacleDistanceText"), "--");
        EXPECT_TRUE(w.isVisible(p));
        // Both passes write to the same path, so the tablet's picture is the one left after the
        // run.
        EXPECT_TRUE(w.renderToPng(std::string(SKYVELA_TEST_TMP_DIR) + "/demo.png")) << device.name;
    }
}

// With magnetic north chosen every azimuth of the panel is shifted by the declination.
TEST_F(InfoPanelTest, MagneticNorthShiftsEveryAzimuth) {
    std::map<std::string, std::string> shown[2];
    const char* names[] = {"sunAzimuthLabel", "moonAzimuthLabel", "gcAzimuthLabel", "gcMwMaxElevAzimuthLabel"};
    double declination = 0;
    for (int magnetic = 0; magnetic < 2; ++magnetic) {
        // The first pass keeps the default and records true azimuths. The second stores the
        // setting before it makes its own manager and panel, so nothing from the first pass is
        // reused.
        if (magnetic) skyvelaUserDefaults().setInteger(1, "global_azimuths_north");
        auto m = place(64, -20, "UTC", at(2024, 6, 1, 12, 0));  // Iceland: a large declination
        m->getAzimuthManager().updateMagneticDeclinationValueForDate(m->currentDate(), {64, -20});
        declination = m->getAzimuthManager().magneticDeclination();
        platform::TestWindow w;
        auto p = show(w, m, {390, 64});
        p->refreshSunMoonPosition();
        p->refreshMilkyWayPosition();
        for (const char* n : names) shown[magnetic][n] = text(*p, n);
    }
    // With a small declination, shifted and unshifted azimuths would lie so close that the
    // comparison below could pass without any shift.
    ASSERT_GT(std::fabs(declination), 5);
    for (const char* n : names) {
        const double t = std::stod(shown[0][n]), g = std::stod(shown[1][n]);
        // Adding 360 before the remainder keeps the result from going negative and wraps it past
        // north: with a declination of -10, a true 355 gives 355 + 10 + 360 = 725, which becomes
        // 5.
        EXPECT_NEAR(std::fmod(t - declination + 360, 360), g, 0.051) << n;
    }
}
