#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>

#include "core/geo/DistanceUnitsManager.h"
#include "photo/ApertureManager.h"
#include "photo/inputs/AngleInputViewController.h"
#include "platform/ui/AlertController.h"
#include "photo/inputs/ApertureInputViewController.h"
#include "photo/inputs/DistanceInputViewController.h"
#include "photo/inputs/FocalLengthInputViewController.h"
#include "photo/inputs/FocusDistanceInputViewController.h"
#include "photo/inputs/TeleconverterInputViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Locale.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"

using namespace skyvela;

namespace {

// Records each report with the value the popover held at that moment.
class Recorder : public CalculatorInputValueViewControllerDelegate {
public:
    void inputViewControllerWillCloseWithDone(CalculatorInputValueViewController& vc) override {
        ++calls;
        if (auto* a = dynamic_cast<AngleInputViewController*>(&vc)) lastValue = a->angle();
        if (auto* d = dynamic_cast<DistanceInputViewController*>(&vc)) lastValue = d->distance();
        if (auto* f = dynamic_cast<FocalLengthInputViewController*>(&vc)) lastValue = f->focalLength();
    }
    int calls = 0;
    float lastValue = NAN;
};

struct Fixture : ::testing::Test {
    void SetUp() override {
        platform::Locale::setCurrentLocale(platform::Locale("en_US"));
        previousUnits = DistanceUnitsManager::sharedInstance().currentUnits();
    }
    void TearDown() override {
        DistanceUnitsManager::sharedInstance().setCurrentUnits(previousUnits);
        platform::Locale::resetCurrentLocale();
    }
    // Shows the popover the way presenting screens do, over a plain root screen.
    std::shared_ptr<platform::NavigationController> present(platform::TestWindow& w,
                                                            const std::shared_ptr<CalculatorInputValueViewController>& p) {
        root = platform::ViewController::create();
        w.show(root);
        auto anchor = platform::View::create({60, 120, 120, 40});
        root->view()->addSubview(anchor);
        p->setDelegate(recorder);
        auto nav = CalculatorInputValueViewController::presentFrom(*root, p, anchor);
        w.settle();
        return nav;
    }
    void setField(platform::TestWindow& w, KTTextFieldWithUnits* field, const std::string& text) {
        field->valueField()->setText(text);
        w.runUntilIdle();
    }
    int previousUnits = 0;
    std::shared_ptr<platform::ViewController> root;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

using ClosingPaths = Fixture;

TEST_F(ClosingPaths, DoneReadsBeforeTellingCancelAndBackTellNothingSwipeActsAsDone) {
    struct Case {
        const char* path;
        int calls;
        float angle;
    } cases[] = {{"done", 1, 42}, {"cancel", 0, 10}, {"swipe", 1, 42}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        platform::TestWindow w;
        recorder = std::make_shared<Recorder>();
        auto popover = AngleInputViewController::create("Angle", 10);
        auto nav = present(w, popover);
        setField(w, popover->angleField(), "42");
        const std::string path = c.path;
        if (path == "done") popover->navigationItem().rightBarButtonItem()->performAction();
        if (path == "cancel") popover->navigationItem().leftBarButtonItem()->performAction();
        if (path == "swipe") { EXPECT_TRUE(nav->dismissInteractively()); }
        w.settle();
        EXPECT_EQ(recorder->calls, c.calls);
        if (c.calls) { EXPECT_FLOAT_EQ(recorder->lastValue, c.angle) << "the value is read before the delegate is told"; }
        EXPECT_FLOAT_EQ(popover->angle(), c.angle);
        EXPECT_FALSE(root->presentedViewController()) << "the popover is gone";
    }
}

TEST_F(ClosingPaths, PushedPopoverHasNoCancelAndDonePopsBack) {
    platform::TestWindow w;
    auto focal = FocalLengthInputViewController::create("Focal length", 0.1f, 1, 1, 1.5f, 0);
    auto nav = present(w, focal);
    EXPECT_TRUE(focal->navigationItem().leftBarButtonItem()) << "the first popover can be cancelled";
    focal->tableViewDidSelectRowAtIndexPath(*focal->focalLengthInputView()->tableView(), {0, 0});
    w.settle();
    ASSERT_EQ(nav->viewControllers().size(), 2u);
    auto tc = std::dynamic_pointer_cast<TeleconverterInputViewController>(nav->topViewController());
    ASSERT_TRUE(tc);
    EXPECT_FALSE(tc->navigationItem().leftBarButtonItem()) << "no Cancel: the back button";
    EXPECT_TRUE(tc->navigationItem().rightBarButtonItem());
    tc->pickerViewDidSelectRowInComponent(*tc->inputView()->pickerView(), 4, 0);  // 1.4x
    tc->pickerViewDidSelectRowInComponent(*tc->inputView()->pickerView(), 7, 1);  // 2x
    tc->navigationItem().rightBarButtonItem()->performAction();
    w.settle();
    EXPECT_EQ(nav->viewControllers().size(), 1u) << "Done popped back to the focal-length popover";
    EXPECT_EQ(recorder->calls, 0) << "the teleconverter screen reports to the focal-length popover only";
    EXPECT_FLOAT_EQ(focal->teleconverter1(), 1.4f);
    EXPECT_FLOAT_EQ(focal->teleconverter2(), 2.0f);
    EXPECT_EQ(focal->teleconverterText(), "1.4x + 2x");
    EXPECT_FLOAT_EQ(focal->totalTeleconverter(), 2.8f);
    EXPECT_FALSE(focal->focalLengthInputView()->focalLengthLabel()->isHidden());

    // The back button discards a choice.
    focal->tableViewDidSelectRowAtIndexPath(*focal->focalLengthInputView()->tableView(), {0, 0});
    w.settle();
    tc = std::dynamic_pointer_cast<TeleconverterInputViewController>(nav->topViewController());
    tc->pickerViewDidSelectRowInComponent(*tc->inputView()->pickerView(), 0, 0);
    nav->popViewController(true);
    w.settle();
    EXPECT_FLOAT_EQ(focal->teleconverter1(), 1.4f);
}

TEST_F(ClosingPaths, SingleTextBoxSizeFollowsTheBarAndMemoryWarningKeepsAVisibleView) {
    platform::TestWindow w;
    auto popover = AngleInputViewController::create("Angle", 10);
    auto nav = present(w, popover);
    // The field, 40 pt below the bar and 42 pt high, stays whole with room below it.
    const double fields = 40 + 42 + CalculatorInputValueViewController::kRoomBelowSingleField;
    EXPECT_EQ(popover->contentSize(), platform::Size(320, fields + platform::NavigationBar::kHeight));
    nav->setNavigationBarHidden(true);
    EXPECT_EQ(popover->contentSize(), platform::Size(320, fields));
    EXPECT_LE(popover->angleField()->frame().maxY(), popover->contentSize().height);
    auto* viewBefore = popover->view().get();
    popover->didReceiveMemoryWarning();
    EXPECT_EQ(popover->view().get(), viewBefore);
    EXPECT_TRUE(popover->angleField());
}

using FocalLength = Fixture;

TEST_F(FocalLength, ReadsTheFieldUnderTheShownType) {
    platform::TestWindow w;
    auto p = FocalLengthInputViewController::create("Focal length", 0.03f, 0, -1, 1.5f, 1);
    EXPECT_FLOAT_EQ(p->teleconverter1(), 1) << "factors of 0 or less count as 1";
    EXPECT_FLOAT_EQ(p->teleconverter2(), 1);
    present(w, p);
    EXPECT_EQ(p->teleconverterText(), "none");
    EXPECT_TRUE(p->focalLengthInputView()->focalLengthLabel()->isHidden());
    EXPECT_EQ(p->focalLengthInputView()->inputField()->valueField()->text(), "45");
    setField(w, p->focalLengthInputView()->inputField(), "75");
    p->navigationItem().rightBarButtonItem()->performAction();
    w.settle();
    EXPECT_NEAR(p->focalLength(), 0.05f, 1e-7);
    EXPECT_EQ(p->focalLengthType(), 1);
    EXPECT_EQ(recorder->calls, 1);
}

TEST_F(FocalLength, SwitchingTypeKeepsTheTypedRealValue) {
    platform::TestWindow w;
    auto p = FocalLengthInputViewController::create("Focal length", 0.035f, 1, 1, 2, 0);
    present(w, p);
    auto* view = p->focalLengthInputView();
    setField(w, view->inputField(), "50");
    view->scFocalLengthType()->setSelectedSegmentIndex(1);
    view->scFocalLengthType()->sendActionsForControlEvents(platform::ControlEvents::ValueChanged);
    EXPECT_EQ(view->inputField()->valueField()->text(), "100");
    EXPECT_FLOAT_EQ(p->focalLength(), 0.05f);
    EXPECT_EQ(view->focalLengthTypeWarningLabel()->text(),
              platform::localizedString("focal_length_35mm", "Calculators"));
}

TEST_F(FocalLength, UnacceptableTextKeepsTheValueAndCropOneHidesTheType) {
    const std::string fortyFiveDigits(45, '9');
    struct Case {
        std::string text;
        bool refused;  // Done keeps the popover open and says the range; else it closes unchanged
    } cases[] = {{"", false},      {"abc", false},  {"NaN", false},  {"0", true},       {"-50", true},
                 {"1e39", true},   {fortyFiveDigits, true},         {"inf", false},    {"0.001", true},
                 {"0.4", true},    {"100000", true}, {"5001", true}};
    for (const auto& k : cases) {
        const char* text = k.text.c_str();
        SCOPED_TRACE(text);
        recorder = std::make_shared<Recorder>();
        platform::TestWindow w;
        auto p = FocalLengthInputViewController::create("Focal length", 0.05f, 1, 1, 1.005f, 1);
        EXPECT_EQ(p->focalLengthType(), 0) << "a crop factor within 0.01 of 1 is 1: real focal length only";
        present(w, p);
        EXPECT_TRUE(p->focalLengthInputView()->scFocalLengthType()->isHidden());
        setField(w, p->focalLengthInputView()->inputField(), text);
        p->doDone();
        w.settle();
        EXPECT_FLOAT_EQ(p->focalLength(), 0.05f);
        const auto& shown = w.window().presentedStack();
        auto refusal = shown.empty() ? nullptr : std::dynamic_pointer_cast<platform::AlertController>(shown.back());
        if (k.refused) {
            EXPECT_EQ(recorder->calls, 0) << "the popover stays open";
            ASSERT_TRUE(refusal);
            EXPECT_EQ(refusal->message().value_or(""), "Focal length lies between 0.5 mm and 5,000 mm.");
        } else {
            EXPECT_FALSE(refusal);
            EXPECT_EQ(recorder->calls, 1) << "closed, told all the same";
        }
    }
    // Within the range, at its ends too, the value is taken.
    for (const char* text : {"0.5", "5000", "24"}) {
        recorder = std::make_shared<Recorder>();
        platform::TestWindow w;
        auto p = FocalLengthInputViewController::create("Focal length", 0.05f, 1, 1, 1, 0);
        present(w, p);
        setField(w, p->focalLengthInputView()->inputField(), text);
        p->doDone();
        w.settle();
        EXPECT_FLOAT_EQ(p->focalLength(), std::stof(text) / 1000) << text;
        EXPECT_EQ(recorder->calls, 1) << text;
    }
}

TEST_F(FocalLength, LockRowSetsTheLockAtOnce) {
    platform::TestWindow w;
    auto p = FocalLengthInputViewController::create("Focal length", 0.05f, 1.4f, 1, 1.5f, 0, true, false);
    present(w, p);
    auto* table = p->focalLengthInputView()->tableView();
    ASSERT_EQ(table->numberOfRowsInSection(0), 2);
    auto cell = table->cellForRowAtIndexPath({0, 1});
    ASSERT_TRUE(cell);
    auto sw = std::dynamic_pointer_cast<KTSwitch>(cell->accessoryView());
    ASSERT_TRUE(sw);
    sw->setOn(true);
    sw->sendActionsForControlEvents(platform::ControlEvents::ValueChanged);
    EXPECT_TRUE(p->lockFocalLength());
    EXPECT_EQ(TeleconverterInputViewController::factorText(0.58f), "0.58x");
    EXPECT_EQ(TeleconverterInputViewController::factorText(2), "2x");
    EXPECT_EQ(TeleconverterInputViewController::factorText(1), "none");
}

// On a phone held sideways the type switch, the field and the notes keep clear of the notch and
// the far rounded corners; upright they keep their margins.
TEST_F(FocalLength, ControlsKeepWithinTheSafeSides) {
    for (const auto& profile : {platform::DeviceProfile::phoneLandscape(), platform::DeviceProfile::phonePortrait()}) {
        SCOPED_TRACE(profile.landscape ? "sideways" : "upright");
        platform::TestWindow w(profile);
        auto p = FocalLengthInputViewController::create("Focal length", 0.05f, 1.4f, 1, 1.5f, 0, true, false);
        present(w, p);
        auto* view = p->focalLengthInputView();
        const platform::EdgeInsets safe = w.window().windowSafeAreaInsets();
        const double right = w.window().bounds().width() - safe.right;
        for (const platform::View* v : std::initializer_list<const platform::View*>{
                 view->scFocalLengthType(), view->inputField(), view->focalLengthLabel()}) {
            const platform::Rect r = v->convertRect(v->bounds(), nullptr);
            EXPECT_GE(r.minX(), safe.left + 17);
            EXPECT_LE(r.maxX(), right - 17);
        }
        const platform::Rect field = view->inputField()->convertRect(view->inputField()->bounds(), nullptr);
        EXPECT_DOUBLE_EQ(field.center().x, (safe.left + right) / 2);
    }
}

using Distance = Fixture;

TEST_F(Distance, FieldsShowTheDistanceInEachUnitSystem) {
    struct Case {
        int units;
        bool miles;
        float metres;
        const char* first;
        const char* second;  // "" when there is no second field
    } cases[] = {
        {0, false, 12.345f, "12.35", ""},  {0, false, -1, "0", ""},        {1, false, 1.5f, "4", "11"},
        {1, false, 5.99f / 3.28084f, "5", "12"}, {1, true, 800, "0", "2625"}, {1, true, 5000, "3.11", "0"},
        {1, true, -1, "0", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.metres);
        DistanceUnitsManager::sharedInstance().setCurrentUnits(c.units);
        platform::TestWindow w;
        auto p = DistanceInputViewController::create("Distance", c.metres);
        p->setUseMiles(c.miles);
        present(w, p);
        EXPECT_EQ(p->distanceField()->valueField()->text(), c.first);
        if (*c.second)
            EXPECT_EQ(p->secondField()->valueField()->text(), c.second);
        else
            EXPECT_FALSE(p->secondField());
    }
}

TEST_F(Distance, ReadingTheFields) {
    struct Case {
        int units;
        bool miles;
        const char* first;
        const char* second;
        float expected;  // from 7 m before
        bool refused = false;  // Done keeps the popover open and names the range
    } cases[] = {
        {0, false, "2.5", "", 2.5f},       {0, false, "0", "", 7},        {0, false, "", "", 7},
        {1, false, "4", "11", 1.4986f},    {1, false, "", "6", 0.1524f},  {1, true, "0", "100", 30.48f},
        {1, true, "2", "", 3218.688f},     {1, false, "", "", 7},         {0, false, "NaN", "", 7},
        {0, false, "1000000", "", 1.0e6f},
        // What a desktop keyboard can type: no distance a popover takes, the previous one stays.
        {0, false, "-5", "", 7, true},     {0, false, "1e39", "", 7, true}, {0, false, "1e308", "", 7, true},
        {0, false, "999999999999999999999999999999999999999999999", "", 7, true},
        {0, false, "1000001", "", 7, true}, {0, false, "0.001", "", 7, true},
        {1, false, "5", "-3", 7, true},    {1, true, "-1", "100", 7, true}, {1, false, "1e39", "", 7, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + "|" + c.second);
        DistanceUnitsManager::sharedInstance().setCurrentUnits(c.units);
        platform::TestWindow w;
        auto p = DistanceInputViewController::create("Distance", 7);
        p->setUseMiles(c.miles);
        present(w, p);
        setField(w, p->distanceField(), c.first);
        if (p->secondField()) setField(w, p->secondField(), c.second);
        recorder = std::make_shared<Recorder>();
        p->setDelegate(recorder);
        p->doDone();
        w.settle();
        EXPECT_NEAR(p->distance(), c.expected, 1e-4);
        const auto& shown = w.window().presentedStack();
        auto refusal = shown.empty() ? nullptr : std::dynamic_pointer_cast<platform::AlertController>(shown.back());
        EXPECT_EQ(bool(refusal), c.refused);
        EXPECT_EQ(recorder->calls, c.refused ? 0 : 1);
        if (refusal && c.units == 0) {
            EXPECT_EQ(refusal->message().value_or(""), "Distance lies between 0.01 m and 1,000 km.");
        }
    }
}

TEST_F(Distance, FocusDistanceTypeAndTyping) {
    DistanceUnitsManager::sharedInstance().setCurrentUnits(0);
    platform::TestWindow w;
    auto p = FocusDistanceInputViewController::create("Focus", 3, 2, false);
    EXPECT_EQ(p->focusDistanceType(), 1) << "no hyperfocal row: the black pin stands in";
    present(w, p);
    EXPECT_EQ(p->pickerView()->numberOfRowsInComponent(0), 2);
    EXPECT_EQ(p->pickerView()->selectedRowInComponent(0), 1);
    EXPECT_FALSE(p->distanceField()->valueField()->isEditing()) << "no keyboard at first";
    p->distanceField()->valueField()->becomeFirstResponder();
    w.typeText("5");
    EXPECT_EQ(p->focusDistanceType(), 0);
    EXPECT_EQ(p->pickerView()->selectedRowInComponent(0), 0);
    p->doDone();
    w.settle();
    EXPECT_FLOAT_EQ(p->distance(), 35) << "the typed digit joins the shown 3";
    EXPECT_GE(p->pickerBackground()->frame().minY(), p->distanceField()->frame().maxY() + 40);
}

using Angle = Fixture;

TEST_F(Angle, LimitsAndZero) {
    struct Case {
        const char* text;
        bool allowZero;
        float expected;  // from 30
    } cases[] = {{"200", false, 30},     {"0", false, 30}, {"0", true, 0},     {"", false, 30},
                 {"", true, 0},          {"12.5", false, 12.5f}, {"x", false, 30},
                 // Out of range: refused, the angle stays.
                 {"-30", false, 30},     {"-30", true, 30},      {"1e39", false, 30}, {"NaN", false, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        platform::TestWindow w;
        auto p = AngleInputViewController::create("Angle", 30);
        p->setAllowZero(c.allowZero);
        present(w, p);
        EXPECT_EQ(p->angleField()->valueField()->text(), "30");
        setField(w, p->angleField(), c.text);
        p->doDone();
        w.settle();
        EXPECT_FLOAT_EQ(p->angle(), c.expected);
    }
}

using AperturePicker = Fixture;

TEST_F(AperturePicker, StopOutsideTheScaleSelectsTheFirst) {
    platform::TestWindow w;
    const auto& stops = ApertureManager::sharedInstance().stops();
    ASSERT_GT(stops.size(), 3u);
    auto inside = ApertureInputViewController::create("Aperture", stops[3]);
    present(w, inside);
    EXPECT_EQ(inside->pickerView()->selectedRowInComponent(0), 3);
    inside->pickerViewDidSelectRowInComponent(*inside->pickerView(), 5, 0);
    EXPECT_EQ(inside->aperture(), stops[5]);

    platform::TestWindow w2;
    auto outside = ApertureInputViewController::create("Aperture", Aperture(1.3, 1.3));
    present(w2, outside);
    EXPECT_EQ(outside->pickerView()->selectedRowInComponent(0), 0);
    EXPECT_EQ(outside->aperture(), stops.front());
}

// Each popover on a phone and a tablet, light and dark, for a person to look at.
TEST_F(Fixture, RendersEachPopover) {
    namespace fs = std::filesystem;
    // $SKYVELA_PNG_DIR keeps the pictures after the run.
    const char* keep = std::getenv("SKYVELA_PNG_DIR");
    const fs::path dir = keep && *keep ? fs::path(keep) : fs::path(SKYVELA_TEST_TMP_DIR) / "popovers";
    fs::create_directories(dir);
    struct Profile {
        const char* name;
        platform::DeviceProfile profile;
    } profiles[] = {{"phone", platform::DeviceProfile::phonePortrait()},
                    {"tablet", platform::DeviceProfile::tabletPortrait()}};
    for (const auto& pr : profiles) {
        for (bool dark : {false, true}) {
            auto makers = std::vector<std::pair<std::string, std::function<std::shared_ptr<CalculatorInputValueViewController>()>>>{
                {"focal", [] { return FocalLengthInputViewController::create("Focal length", 0.05f, 1.4f, 1, 1.5f, 1, true, false); }},
                {"aperture", [] { return ApertureInputViewController::create("Aperture", ApertureManager::sharedInstance().stops()[4]); }},
                {"distance", [] { return DistanceInputViewController::create("Distance", 12.5f); }},
                {"focus", [] { return FocusDistanceInputViewController::create("Focus distance", 3, 0, true); }},
                {"angle", [] { return AngleInputViewController::create("Angle", 45); }},
            };
            for (auto& [name, make] : makers) {
                platform::TestWindow w(pr.profile);
                w.window().setOverrideUserInterfaceStyle(dark ? platform::UserInterfaceStyle::Dark
                                                              : platform::UserInterfaceStyle::Light);
                auto p = make();
                present(w, p);
                w.runFor(0.5);
                const auto file = dir / (name + "-" + pr.name + (dark ? "-dark" : "-light") + ".png");
                EXPECT_TRUE(w.renderToPng(file.string())) << file;
            }
        }
    }
}

}  // namespace
