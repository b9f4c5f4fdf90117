#include <gtest/gtest.h>

#include <cmath>

#include "CalculatorTestSupport.h"
#include "calculators/exposure/ExposureCalculatorViewController.h"
#include "calculators/inputs/FilterInputViewController.h"
#include "calculators/inputs/ISOInputViewController.h"
#include "calculators/inputs/ShutterSpeedInputViewController.h"
#include "calculators/timer/TimerViewController.h"

using namespace calctest;
using Key = ExposureCalculatorView::Key;

namespace {

std::vector<std::string> results(ExposureCalculatorViewController& c) {
    return {c.resultTextForRow(0), c.resultTextForRow(1), c.resultTextForRow(2)};
}

std::string exposurePadValue(KTCalculatorInputPad* pad, long key) {
    auto* b = pad ? pad->buttonWithTag(key) : nullptr;
    return b ? b->valueLabel()->text() : "(no button)";
}

// What the equivalent pad's popover for `key` would be closed with, as the frame closes it.
template <class Popover>
void closeWith(ExposureCalculatorViewController& c, std::int64_t key, std::shared_ptr<Popover> popover) {
    ASSERT_TRUE(c.controllerForKey(key));
    c.inputViewControllerWillCloseWithDone(*popover);
}

void chooseFreeVariable(ExposureCalculatorViewController& c, std::int64_t key) {
    platform::TableView* table = c.exposureView()->resultsTable();
    c.tableViewDidSelectValue(*table, std::any(static_cast<long>(key - Key::KeyAperture)));
}

std::shared_ptr<TimerViewController> openTimer(Shown<ExposureCalculatorViewController>& s) {
    auto* bar = s.screen->exposureView()->tabBar();
    auto item = bar->items()[ExposureCalculatorView::TabTimer];
    s.screen->tabBarDidSelectItem(*bar, *item);
    s.window.settle();
    auto nav = std::dynamic_pointer_cast<platform::NavigationController>(presentedTop(s.window));
    return nav ? std::dynamic_pointer_cast<TimerViewController>(nav->viewControllers().front()) : nullptr;
}

// Closing a screen stores its inputs: each case of a table starts from none.
void forgetStoredInputs() {
    for (const char* key : {"exposure_StandardAperture", "exposure_StandardShutterSpeed", "exposure_StandardISO",
                            "exposure_PresetAperture", "exposure_PresetShutterSpeed", "exposure_PresetISO",
                            "exposure_PresetFilter", "exposure_PresetFilterFraction", "exposure_freeVariable"})
        skyvelaUserDefaults().removeObjectForKey(key);
}

}  // namespace

TEST(ExposureCalculator, NothingStoredSolvesTheShutterSpeedOfTheTestExposure) {
    Stores stores("exposure_defaults");
    Shown s(ExposureCalculatorViewController::create(), stores);
    auto& c = *s.screen;
    EXPECT_EQ(c.freeVariableIndex(), Key::KeyShutterSpeed);
    EXPECT_NEAR(c.testExposureModel().aperture().value(), std::pow(2.0, 2.5), 1e-6);
    EXPECT_NEAR(c.equivalentExposureModel().shutterSpeed(), 0.008f, 1e-6);
    EXPECT_EQ(results(c), (std::vector<std::string>{c.formatter().formatShutterSpeed(0.008f), "+10.97", "+11"}));
    auto* v = c.exposureView();
    EXPECT_EQ(exposurePadValue(v->standardValuesPad(), Key::KeyTestAperture), "f/5.6");
    EXPECT_EQ(exposurePadValue(v->standardValuesPad(), Key::KeyTestISO), "200");
    EXPECT_EQ(exposurePadValue(v->inputValuesPad(), Key::KeyFilter), "none") << "no ND filter";
    EXPECT_EQ(v->inputValuesPad()->buttonWithTag(Key::KeyShutterSpeed), nullptr) << "the solved setting has no button";
    EXPECT_EQ(v->cameraButton()->valueText(), platform::localizedString("shutter_speed", "Calculators"));
    EXPECT_GT(v->standardExposurePanel()->frame().y(), v->cameraButton()->frame().maxY() - 1);
    EXPECT_LT(v->inputValuesPad()->frame().maxY(), v->scrollView()->frame().y() + 1) << "the results sit under both pads";
}

// A 3-stop filter needs 3 stops more light from whichever setting is solved.
TEST(ExposureCalculator, AnNDFilterIsMadeUpByTheFreeVariable) {
    struct Case {
        std::int64_t free;
        float stops;
        std::string solved;
    };
    const Case cases[] = {
        {Key::KeyShutterSpeed, 3, "1/15"},
        {Key::KeyISO, 3, "1600"},
        {Key::KeyAperture, 3, "f/2.0"},
    };
    for (const auto& k : cases) {
        forgetStoredInputs();
        Stores stores("exposure_filter");
        Shown s(ExposureCalculatorViewController::create(), stores);
        auto& c = *s.screen;
        chooseFreeVariable(c, k.free);
        EXPECT_EQ(results(c)[1], "+10.97") << "choosing what is solved changes nothing";
        closeWith(c, Key::KeyFilter, FilterInputViewController::create("", k.stops, 0));
        EXPECT_NE(results(c)[0].find(k.solved), std::string::npos) << results(c)[0] << " for key " << k.free;
        EXPECT_EQ(results(c)[1], "+10.97") << "the filter is no part of the test's EV";
        if (k.free == Key::KeyShutterSpeed) {
            EXPECT_NEAR(c.equivalentExposureModel().shutterSpeed(), 0.064f, 1e-6);
        }
        if (k.free == Key::KeyISO) {
            EXPECT_NEAR(c.equivalentExposureModel().iso(), 1600, 0.01);
        }
    }
}

TEST(ExposureCalculator, TenStopsGiveEightSecondsShownAndTimed) {
    Stores stores("exposure_ten_stops");
    Shown s(ExposureCalculatorViewController::create(), stores);
    auto& c = *s.screen;
    closeWith(c, Key::KeyFilter, FilterInputViewController::create("", 10, 0));
    EXPECT_NEAR(c.equivalentExposureModel().shutterSpeed(), 8.192f, 1e-4);
    EXPECT_EQ(results(c)[0], c.formatter().formatShutterSpeed(8));
    auto timer = openTimer(s);
    ASSERT_TRUE(timer);
    EXPECT_EQ(timer->seconds(), 8);
    EXPECT_EQ(c.exposureView()->tabBar()->activeItem(), nullptr) << "the timer's close clears the bar";
}

TEST(ExposureCalculator, TestSettingsMoveTheEVAndAShutterSpeedOfZeroOrLessIsIgnored) {
    Stores stores("exposure_test_edits");
    Shown s(ExposureCalculatorViewController::create(), stores);
    auto& c = *s.screen;
    closeWith(c, Key::KeyTestISO, ISOInputViewController::create("", 100));
    EXPECT_TRUE(c.usedTestModel());
    EXPECT_EQ(results(c)[1], "+11.97");
    EXPECT_NEAR(c.equivalentExposureModel().shutterSpeed(), 0.004f, 1e-6) << "a brighter scene: 2 stops less at ISO 200";
    for (float bad : {0.0f, -2.0f}) {
        closeWith(c, Key::KeyTestShutterSpeed, ShutterSpeedInputViewController::create("", bad));
        EXPECT_EQ(results(c)[1], "+11.97");
        chooseFreeVariable(c, Key::KeyISO);
        closeWith(c, Key::KeyShutterSpeed, ShutterSpeedInputViewController::create("", bad));
        EXPECT_TRUE(std::isfinite(c.equivalentExposureModel().shutterSpeed()) && c.equivalentExposureModel().shutterSpeed() > 0);
        EXPECT_TRUE(c.hasResult());
        chooseFreeVariable(c, Key::KeyShutterSpeed);
    }
    c.saveUserDefaults();
    EXPECT_FLOAT_EQ(skyvelaUserDefaults().floatForKey("exposure_StandardISO"), 100);
    EXPECT_GT(skyvelaUserDefaults().floatForKey("exposure_StandardShutterSpeed"), 0);
}

TEST(ExposureCalculator, AResultBeyondTheNumbersShowsDashesAndGivesTheTimerNothing) {
    Stores stores("exposure_overflow");
    // A stored test speed this long makes the equivalent speed overflow.
    skyvelaUserDefaults().setFloat(3.0e38f, "exposure_StandardShutterSpeed");
    skyvelaUserDefaults().setFloat(100, "exposure_PresetISO");
    skyvelaUserDefaults().setFloat(16, "exposure_PresetAperture");
    Shown s(ExposureCalculatorViewController::create(), stores);
    auto& c = *s.screen;
    EXPECT_FALSE(c.hasResult());
    EXPECT_EQ(results(c)[0], "--");
    auto timer = openTimer(s);
    ASSERT_TRUE(timer);
    EXPECT_EQ(timer->seconds(), 0);
    c.saveUserDefaults();
    EXPECT_TRUE(std::isfinite(skyvelaUserDefaults().floatForKey("exposure_PresetShutterSpeed")));
}

TEST(ExposureCalculator, AnEVPickedInTheTableBecomesAnISO100TestAtF8) {
    Stores stores("exposure_ev_pick");
    Shown s(ExposureCalculatorViewController::create(), stores);
    auto& c = *s.screen;
    c.exposureEVTableViewDidSelectEV(15);
    const Exposure& t = c.testExposureModel();
    EXPECT_FLOAT_EQ(t.iso(), 100);
    EXPECT_DOUBLE_EQ(t.aperture().fstop(), 8);
    EXPECT_NEAR(t.shutterSpeed(), 1.0f / 512, 1e-7);
    EXPECT_EQ(exposurePadValue(c.exposureView()->standardValuesPad(), Key::KeyTestShutterSpeed), c.formatter().formatShutterSpeed(1.0f / 500));
    EXPECT_EQ(results(c)[1], "+15");
    EXPECT_NEAR(c.equivalentExposureModel().shutterSpeed(), 1.0f / 2048, 1e-8) << "f/5.6 at ISO 200 for EV 15";
}

TEST(ExposureCalculator, SettingsRoundTripAndAStoredFreeVariableBelowThreeSolvesTheSpeed) {
    Stores stores("exposure_settings");
    {
        Shown s(ExposureCalculatorViewController::create(), stores);
        chooseFreeVariable(*s.screen, Key::KeyAperture);
        closeWith(*s.screen, Key::KeyFilter, FilterInputViewController::create("", 2, 1.0f / 3));
        s.screen->saveUserDefaults();
    }
    EXPECT_FLOAT_EQ(skyvelaUserDefaults().floatForKey("exposure_freeVariable"), 3);
    auto again = ExposureCalculatorViewController::create();
    EXPECT_EQ(again->freeVariableIndex(), Key::KeyAperture);
    EXPECT_FLOAT_EQ(again->equivalentExposureModel().filter(), 2);
    EXPECT_NEAR(again->equivalentExposureModel().filterFraction(), 1.0f / 3, 1e-6);
    for (float stored : {1.0f, 2.0f, 9.0f}) {
        skyvelaUserDefaults().setFloat(stored, "exposure_freeVariable");
        EXPECT_EQ(ExposureCalculatorViewController::create()->freeVariableIndex(), Key::KeyShutterSpeed) << stored;
    }
}
