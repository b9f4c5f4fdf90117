// The meteor information page at one place and one moment, and its blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "MeteorTestSupport.h"
#include "core/astro/DateEphemeris.h"
#include "meteors/screen/CurrentActivityView.h"
#include "meteors/screen/MeteorShowerElevationGraph.h"
#include "meteors/screen/MeteorShowerCalendarViewController.h"
#include "meteors/screen/MeteorShowerInfoViewController.h"
#include "meteors/screen/SunMoonBlockView.h"
#include "core/astro/EphemerisUtils.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "info/screen/LocationInfoQuboPositionPickerViewController.h"
#include "map/layers/MapSettings.h"
#include "ui/CustomSendToPlannerActivity.h"
#include "tests/support/SafeAreaTexts.h"

using namespace skyvela;
using namespace meteortest;

namespace {

std::shared_ptr<LocationInfoQuboData> turinAtPerseids() {
    auto data = LocationInfoQuboData::create();
    data->setLocation(place(45, 7));
    data->setCurrentMjd(mjdOf(2025, 8, 12, 21, 0));  // 23:00 local
    return data;
}

void waitForPeaks(const MeteorShowerManager& m) {
    platform::RunLoop::main().runFor(0.3);
    platform::RunLoop::main().runUntil([&] { return m.runningPeakPasses() == 0; });
    platform::RunLoop::main().runUntilIdle();
}

}  // namespace

TEST(MeteorInfoScreen, PerseidNightAtTurin) {
    ScopedZone zone("Europe/Rome");
    // The screen applies the information screens' zone at creation and the system's at release.
    skyvelaUserDefaults().setObject(platform::PlistValue(std::string("Europe/Rome")), kBodyInfoTimezoneKey);
    std::filesystem::remove(MeteorShowerCache::create(std::nullopt)->localCacheFilePath());
    struct Case { const char* name; platform::DeviceProfile profile; platform::UserInterfaceStyle style; };
    const Case cases[] = {
        {"phone_dark", platform::DeviceProfile::phonePortrait(), platform::UserInterfaceStyle::Dark},
        {"phone_landscape_light", platform::DeviceProfile::phoneLandscape(), platform::UserInterfaceStyle::Light},
        {"tablet_light", platform::DeviceProfile::tabletPortrait(), platform::UserInterfaceStyle::Light},
        {"tablet_landscape_dark", platform::DeviceProfile::tabletLandscape(), platform::UserInterfaceStyle::Dark},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = MeteorShowerInfoViewController::createWithData(turinAtPerseids());
        auto nav = platform::NavigationController::create(page);
        platform::TestWindow window(c.profile);
        window.window().setOverrideUserInterfaceStyle(c.style);
        window.show(nav);
        window.settle();
        waitForPeaks(*page->infoManager());
        window.runUntilIdle();
        const auto& m = *page->infoManager();
        EXPECT_EQ(m.activeShowers().front()->imoCode, "PER");  // nearest peak first
        EXPECT_EQ(page->upcomingMajorShowersView()->buttons().size(), 7u);
        EXPECT_EQ(page->meteorsTable()->numberOfRowsInSection(0), static_cast<int>(m.activeShowers().size()));
        EXPECT_EQ(page->currentActivityView()->currentRateLabel()->attributedText()->string().rfind("Current rate: ", 0), 0u);
        EXPECT_EQ(page->currentActivityView()->peakRateLabel()->attributedText()->string().rfind("Peak: ", 0), 0u);
        EXPECT_EQ(page->elevationsView()->meteorShowers().size(), m.activeShowers().size());
        EXPECT_EQ(page->moonView()->timeWithNoMoonLabel()->text().rfind("Time with no moon: ", 0), 0u);
        if (const char* dir = std::getenv("SKYVELA_SCREENSHOT_DIR")) {
            window.renderToPng(std::string(dir) + "/meteor_info_" + c.name + ".png");
            // The graph and the radiant table further down.
            auto* scroll = dynamic_cast<platform::ScrollView*>(page->elevationsGraph()->superview());
            ASSERT_TRUE(scroll);
            scroll->setContentOffset({0, page->elevationsGraph()->frame().minY() - 10}, false);
            window.runUntilIdle();
            window.renderToPng(std::string(dir) + "/meteor_info_" + c.name + "_graph.png");
        }
    }
    skyvelaUserDefaults().removeObjectForKey(kBodyInfoTimezoneKey);
}

TEST(MeteorInfoScreen, PeaksStepsAndCalendar) {
    ScopedZone zone("Europe/Rome");
    auto page = MeteorShowerInfoViewController::createWithData(turinAtPerseids());
    auto nav = platform::NavigationController::create(page);
    platform::TestWindow window(platform::DeviceProfile::phonePortrait());
    window.show(nav);
    window.settle();
    waitForPeaks(*page->infoManager());
    auto& m = *page->infoManager();
    // A major shower's button leads to its local peak.
    const auto& buttons = page->upcomingMajorShowersView()->buttons();
    const auto it = std::find_if(buttons.begin(), buttons.end(), [](const auto& b) { return b->mjd() > 61000; });
    ASSERT_NE(it, buttons.end());
    const double target = (*it)->mjd();
    page->upcomingMajorShowersView()->didTapOnButton(**it);
    EXPECT_DOUBLE_EQ(m.currentMjdDate(), target);
    // Day steps leave and keep the fixed instant.
    const double before = m.currentMjdDate();
    window.tap(*page->infoPage()->meteorsView()->topView()->forwardButton());
    window.settle();
    EXPECT_NEAR(m.currentMjdDate() - before, 1.0, 1.0 / 24);
    // The calendar tab shares the manager, and a chosen date comes back to the information page.
    page->showCalendar();
    window.settle();
    auto calendar = std::dynamic_pointer_cast<MeteorShowerCalendarViewController>(page->currentViewController());
    ASSERT_TRUE(calendar);
    EXPECT_FALSE(calendar->openedFromPlanner());
    for (const auto& mm : calendar->managers()) waitForPeaks(*mm);
    calendar->viewControllerDidSelectDate(*calendar, DateEphemeris::dateFromModifiedJulianDay(mjdOf(2025, 12, 14, 1)));
    window.settle();
    EXPECT_NEAR(m.currentMjdDate(), mjdOf(2025, 12, 14, 1), 1.0 / 86400);
    EXPECT_TRUE(page->infoPage());
}

TEST(MeteorInfoScreen, TextsStayClearOfTheNotchInLandscape) {
    // On a phone on its side every text of the information page and of its calendar tab (its
    // section headers and rows too) lies within the safe area.
    ScopedZone zone("Europe/Rome");
    auto page = MeteorShowerInfoViewController::createWithData(turinAtPerseids());
    auto nav = platform::NavigationController::create(page);
    platform::TestWindow window(platform::DeviceProfile::phoneLandscape());
    ASSERT_GT(window.window().windowSafeAreaInsets().left, 0);
    window.show(nav);
    window.settle();
    waitForPeaks(*page->infoManager());
    window.settle();
    EXPECT_EQ(test_support::textsOutsideSafeArea(window), std::vector<std::string>{}) << "information page";
    page->showCalendar();
    window.settle();
    auto calendar = std::dynamic_pointer_cast<MeteorShowerCalendarViewController>(page->currentViewController());
    ASSERT_TRUE(calendar);
    for (const auto& m : calendar->managers()) waitForPeaks(*m);
    window.settle();
    ASSERT_GT(calendar->middlePage()->numberOfRowsInSection(0), 0);
    for (const double y : {0.0, 400.0}) {
        calendar->middlePage()->setContentOffset({0, y});
        window.settle();
        EXPECT_EQ(test_support::textsOutsideSafeArea(window), std::vector<std::string>{}) << "calendar at " << y;
    }
}

TEST(MeteorInfoScreen, WithoutAPlaceItAsksForOne) {
    auto data = LocationInfoQuboData::create();
    data->setLocation(std::nullopt);
    auto page = MeteorShowerInfoViewController::createWithData(data);
    auto nav = platform::NavigationController::create(page);
    platform::TestWindow window(platform::DeviceProfile::phonePortrait());
    window.show(nav);
    window.settle();
    EXPECT_FALSE(page->infoManager());
    // The information page says where to choose a place instead of lying blank under its date.
    auto empty = std::dynamic_pointer_cast<MeteorShowerNoPlaceMainViewController>(page->currentViewController());
    ASSERT_TRUE(empty);
    const auto& message = empty->noPlaceLabel();
    ASSERT_TRUE(message);
    EXPECT_TRUE(window.isVisible(*message));
    EXPECT_EQ(message->text(), platform::localizedString("meteors_no_location", "Ephemeris"));
    const platform::Rect safe = window.window().bounds().inset(window.window().windowSafeAreaInsets());
    const platform::Rect r = message->convertRect(message->bounds(), nullptr);
    EXPECT_TRUE(safe.contains(r)) << r.minX() << " " << r.maxX() << " " << r.minY();
    EXPECT_GE(r.minY(), empty->bodyView()->topView()->convertRect(empty->bodyView()->topView()->bounds(), nullptr).maxY())
        << "below the date line";
    EXPECT_LE(platform::measureText(message->text(), message->font(), r.size.width).height, r.size.height + 0.5);
    page->showLatLonInputViewControllerIfPositionNotSet();  // as a first visit does where location services are on
    window.settle();
    auto pickerNav = std::dynamic_pointer_cast<platform::NavigationController>(nav->presentedViewController());
    ASSERT_TRUE(pickerNav);
    auto picker = std::dynamic_pointer_cast<LocationInfoQuboPositionPickerViewController>(pickerNav->topViewController());
    ASSERT_TRUE(picker);
    picker->coordinateView()->setCoordinate({45, 7});
    picker->doButtonAction(picker->doneButton().get());
    window.settle();
    ASSERT_TRUE(page->infoManager());  // made with the place
    EXPECT_TRUE(page->infoPage());
    EXPECT_EQ(page->upcomingMajorShowersView()->buttons().size(), 7u);
    skyvelaUserDefaults().removeObjectForKey(kBodyInfoLocationKey);
    skyvelaUserDefaults().removeObjectForKey(kBodyInfoPlacemarkKey);
}

TEST(MeteorShowerMoonPhaseView, Hours) {
    struct Case { double hours; const char* text; };
    for (const Case c : {Case{1.999, "2h"}, Case{0.5, "30min"}, Case{2.25, "2h 15min"}, Case{0, "0h"}}) {
        EXPECT_EQ(MeteorShowerMoonPhaseView::formatHours(c.hours), c.text) << c.hours;
    }
}

TEST(CurrentActivityView, Texts) {
    auto box = CurrentActivityView::create({0, 0, 300, 62});
    EXPECT_EQ(box->peakRateLabel()->text(), "No activity tonight");
    box->setCurrentRate(0.05);
    EXPECT_EQ(box->currentRateLabel()->attributedText()->string(), "Current rate: <0.1 meteors/h");
    // The label part is yellow, the value white.
    const auto text = CurrentActivityView::highlightedText("Current rate: 3.0");
    EXPECT_NE(text.attributesAt(0).foregroundColor, text.attributesAt(15).foregroundColor);
    EXPECT_EQ(CurrentActivityView::highlightedText(":x").attributesAt(0).foregroundColor,
              CurrentActivityView::highlightedText(":x").attributesAt(1).foregroundColor);
}

TEST(MeteorShowersUpcomingMajorShowersView, MoreShowersThanButtonsAndUnknownPeaks) {
    ScopedZone zone("GMT");
    auto data = LocationInfoQuboData::create();
    data->setLocation(place(45, 7));
    data->setCurrentMjd(mjdOf(2025, 3, 1, 12));
    auto m = MeteorShowerManager::create(data, -1, true, nullptr, smallCatalog());
    auto row = MeteorShowersUpcomingMajorShowersView::create({0, 0, 390, 124});
    platform::DateFormatter df;
    row->addButtons({m->majorShowers()[0]});
    row->updateMeteors(m->majorShowers(), m->currentDate(), df, nullptr);  // two showers, one button
    ASSERT_EQ(row->buttons().size(), 2u);
    EXPECT_EQ(row->buttons()[1]->titleLabel()->text(), "Geminids\n--");  // not computed yet
    EXPECT_EQ(row->buttons()[1]->mjd(), 0.0);
    row->layoutSubviews();
    EXPECT_EQ(row->buttons()[1]->frame(), platform::Rect(20 + 110, 20, 90, 84));
    EXPECT_EQ(row->scrollView()->contentSize().width, 3 * 20 + 2 * 90);
}

TEST(CurrentActivityView, TwoLinesOfPeakStayInTheBox) {
    auto box = CurrentActivityView::create({0, 0, 200, 62});
    box->updatePeakWithDate(platform::Date(0), 29.7);
    box->layoutSubviews();
    EXPECT_GE(box->currentRateLabel()->frame().minY(), 0.0);
    EXPECT_LE(box->peakRateLabel()->frame().maxY(), 62.0);
}

TEST(MeteorShowerElevationsView, Heights) {
    auto view = MeteorShowerElevationsView::create({0, 0, 390, 100});
    EXPECT_EQ(view->tableHeight(), 52.0);
    EXPECT_EQ(view->intrinsicContentSize().height, 92.0);
}

namespace {
class TimeRecorder : public MeteorShowerElevationGraphDelegate {
public:
    void locationInfoQuboBlockTranslateTimeByOffset(double m) override { minutes += m; }
    void locationInfoQuboBlockViewDidChangeDateToMjdDate(double mjd) override { jumped = mjd; }
    double minutes = 0, jumped = 0;
};
}  // namespace

TEST(MeteorShowerElevationGraph, DragsFlingsAndScales) {
    auto graph = MeteorShowerElevationGraph::create({0, 0, 300, 142});
    auto recorder = std::make_shared<TimeRecorder>();
    graph->setDelegate(recorder);
    struct Case { double points, minutes; };
    for (const Case c : {Case{-30, 144}, Case{30, -144}}) {
        recorder->minutes = 0;
        graph->translateTimeByOffset(c.points);
        EXPECT_NEAR(recorder->minutes, c.minutes, 1e-9);
    }
    // A fling at 1000 points per second hands over 200 points (960 minutes) in 0.6 s.
    recorder->minutes = 0;
    graph->startFling(-1000);
    platform::RunLoop::main().runFor(0.3);
    EXPECT_TRUE(graph->isFlinging());
    EXPECT_GT(recorder->minutes, 480);  // the decaying curve covers most of the way early
    platform::RunLoop::main().runFor(0.4);
    EXPECT_FALSE(graph->isFlinging());
    EXPECT_NEAR(recorder->minutes, 960, 1e-6);
    // Scales: the horizon in the middle of the plot, 120 meteors per hour at its top.
    EXPECT_DOUBLE_EQ(graph->yForElevation(0), 60);
    EXPECT_DOUBLE_EQ(graph->yForElevation(90), 0);
    EXPECT_DOUBLE_EQ(graph->yForRate(120), 0);
    EXPECT_DOUBLE_EQ(graph->yForRate(0), 120);
}

TEST(MeteorInfoScreen, SendToPlannerWritesTheLayerWithTheCatalogueName) {
    ScopedZone zone("Europe/Rome");
    auto page = MeteorShowerInfoViewController::createWithData(turinAtPerseids());
    auto nav = platform::NavigationController::create(page);
    platform::TestWindow window(platform::DeviceProfile::phonePortrait());
    window.show(nav);
    window.settle();
    auto& m = *page->infoManager();
    auto& defaults = skyvelaUserDefaults();
    defaults.removeObjectForKey(kUserDefaultsPlannerMeteorShowerToggle);

    // Without a selected shower the date goes alone; the layer stays as it was.
    m.setSelectedMeteorShower(nullptr);
    CustomSendToPlannerActivity activity;
    page->performSendToPlannerActivity(activity);
    EXPECT_FALSE(defaults.boolForKey(kUserDefaultsPlannerMeteorShowerToggle));
    EXPECT_TRUE(defaults.objectForKey("planner_date"));

    MeteorShowerPtr perseids;
    for (const auto& s : m.majorShowers()) if (s->imoCode == "PER") perseids = s;
    ASSERT_TRUE(perseids);
    m.setSelectedMeteorShower(perseids);
    page->performSendToPlannerActivity(activity);
    window.settle();
    EXPECT_TRUE(defaults.boolForKey(kUserDefaultsPlannerMeteorShowerToggle));
    MapSettings stored;
    ASSERT_TRUE(stored.meteorShowerLayer());
    EXPECT_TRUE(stored.meteorShowerLayer()->isVisible());
    EXPECT_EQ(stored.meteorShowerLayer()->selectedMeteorShowerId(), perseids->meteorId);
    EXPECT_EQ(stored.meteorShowerLayer()->selectedMeteorShowerName().value_or(""), perseids->name);  // not the translated name
    EXPECT_EQ(stored.meteorShowerLayer()->selectedYear(), 2025);
    defaults.removeObjectForKey(kUserDefaultsPlannerMeteorShowerToggle);
    defaults.removeObjectForKey("planner_date");
}

TEST(SunMoonBlockView, RowsAndProportions) {
    EXPECT_EQ(SunMoonBlockView::proportional({102, 11, 81, 21}, 17, 376).origin.x, 102);
    const auto wide = SunMoonBlockView::proportional({102, 11, 81, 21}, 17, 735);  // k = 2
    EXPECT_DOUBLE_EQ(wide.origin.x, 17 + 85 * 2);
    EXPECT_DOUBLE_EQ(wide.size.width, 162);
    EXPECT_DOUBLE_EQ(wide.origin.y, 11);

    auto block = SunMoonBlockView::create();
    block->setFrame({0, 0, 376, SunMoonBlockView::kHeight});
    const double base = 60600;
    struct Case { double sunRise, sunSet, moonRise, moonSet, gcStart; bool sunOne, moonSetFirst, moonOne, gcMessage; };
    const Case cases[] = {
        {base + 0.25, base + 0.8, base + 15.667 / 24, base + 3.1667 / 24, base + 0.9, false, true, false, false},  // moon sets first
        {base + 0.25, base + 0.8, -2, base + 0.3, base + 0.9, false, false, false, false},  // no moonrise: rise column first
        {-4, -4, base + 0.5, base + 0.9, -4, true, false, false, true},                      // polar night, no core
        {base + 0.25, base + 0.8, -3, -3, base + 0.9, false, false, true, false},           // moon always up
    };
    for (const Case& c : cases) {
        MeteorDayInfoData day;
        day.mjdSunRise = c.sunRise;
        day.mjdSunSet = c.sunSet;
        day.mjdMoonRise = c.moonRise;
        day.mjdMoonSet = c.moonSet;
        MeteorDayInfoData night;
        night.mjdGcVisibilityStart = c.gcStart;
        night.mjdGcVisibilityEnd = c.gcStart == -4 ? -4 : c.gcStart + 0.1;
        block->updateWithDay(&day, &night);
        block->layoutIfNeeded();
        EXPECT_EQ(block->sunSetLabel()->isHidden(), c.sunOne);
        EXPECT_EQ(block->sunRiseLabel()->text(), EphemerisUtils::mjdToString(c.sunRise));
        EXPECT_EQ(block->moonSetLabel()->isHidden(), c.moonOne);
        if (!c.moonOne) {
            EXPECT_EQ(block->moonRiseLabel()->text(), EphemerisUtils::mjdToString(c.moonSetFirst ? c.moonSet : c.moonRise));
            EXPECT_EQ(block->moonSetLabel()->text(), EphemerisUtils::mjdToString(c.moonSetFirst ? c.moonRise : c.moonSet));
        }
        EXPECT_EQ(block->gcNotVisibleMessageLabel()->isHidden(), !c.gcMessage);
        EXPECT_EQ(block->gcVisibilityStartLabel()->isHidden(), c.gcMessage);
    }
}
