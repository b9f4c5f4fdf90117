#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "calculators/inputs/EVInputViewController.h"
#include "calculators/inputs/FilterInputViewController.h"
#include "calculators/inputs/InputFields.h"
#include "calculators/inputs/FpsInputViewController.h"
#include "calculators/inputs/ISOInputViewController.h"
#include "calculators/inputs/MBInputViewController.h"
#include "calculators/inputs/ShutterSpeedInputViewController.h"
#include "calculators/inputs/TimeInputViewController.h"
#include "calculators/night/MinDeclinationInputViewController.h"
#include "calculators/night/SpotStarsAccurcyInputViewController.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "photo/ApertureManager.h"
#include "photo/inputs/ApertureInputViewController.h"
#include "platform/foundation/Locale.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"

using namespace skyvela;

namespace {

struct Recorder : CalculatorInputValueViewControllerDelegate {
    int calls = 0;
    void inputViewControllerWillCloseWithDone(CalculatorInputValueViewController&) override { ++calls; }
};

struct Inputs : ::testing::Test {
    void SetUp() override { platform::Locale::setCurrentLocale(platform::Locale("en_US")); }
    void TearDown() override { platform::Locale::resetCurrentLocale(); }
    // Shows the popover in a navigation controller, as the calculators present it.
    template <class T>
    void show(const std::shared_ptr<T>& popover) {
        popover->setDelegate(recorder);
        nav = platform::NavigationController::create(popover);
        window.show(nav);
        window.settle();
    }
    platform::TestWindow window;
    std::shared_ptr<platform::NavigationController> nav;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

std::string selectedTitle(CalculatorPickerInputViewController& p, int component = 0) {
    auto* picker = p.pickerView();
    return p.pickerViewTitleForRowForComponent(*picker, picker->selectedRowInComponent(component), component).value_or("");
}

TEST_F(Inputs, ShutterSpeedOpensOnTheNearestStandardSpeedOrTheCustomRow) {
    struct Case {
        float seconds;
        std::string row, minutes, secs;
    } cases[] = {
        {0.008f, "1/125", "0", "0.008"},
        {45, "Custom", "0", "45"},  // 30 s is more than half a second away
        {0.3f, "1/3", "0", "0.3"},
        {150.5f, "Custom", "2", "30.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        auto p = ShutterSpeedInputViewController::create("Shutter", c.seconds);
        show(p);
        EXPECT_EQ(selectedTitle(*p), c.row);
        EXPECT_EQ(p->minutesField()->valueField()->text(), c.minutes);
        EXPECT_EQ(p->secondsField()->valueField()->text(), c.secs);
    }
}

TEST_F(Inputs, ShutterSpeedReportsTheFieldsOnDoneAndTheCustomRowKeepsThem) {
    auto p = ShutterSpeedInputViewController::create("Shutter", 45);
    show(p);
    auto* picker = p->pickerView();
    p->pickerViewDidSelectRowInComponent(*picker, 0, 0);  // the custom row changes nothing
    p->minutesField()->valueField()->setText("1");
    p->secondsField()->valueField()->setText("2.5");
    p->doDone();
    EXPECT_EQ(recorder->calls, 1);
    EXPECT_FLOAT_EQ(p->speed(), 62.5f);

    auto q = ShutterSpeedInputViewController::create("Shutter", 45);
    show(q);
    q->pickerViewDidSelectRowInComponent(*q->pickerView(), 1, 0);  // 1/8000
    EXPECT_FLOAT_EQ(q->speed(), 1.0f / 8000);
    EXPECT_EQ(q->minutesField()->valueField()->text(), "0");
}

TEST_F(Inputs, IsoOpensOnItsRowOrTheFirstAndKeepsTheWholeValue) {
    auto p = ISOInputViewController::create("ISO", 283.4);
    show(p);
    EXPECT_EQ(selectedTitle(*p), "1");
    p->doDone();
    EXPECT_EQ(p->iso(), 283);
    EXPECT_EQ(recorder->calls, 1);

    auto q = ISOInputViewController::create("ISO", 1600);
    show(q);
    EXPECT_EQ(selectedTitle(*q), "1600");
    q->pickerViewDidSelectRowInComponent(*q->pickerView(), 13, 0);
    EXPECT_EQ(q->iso(), 100);
}

TEST_F(Inputs, EvWheelRunsFromMinusSixToSixteen) {
    auto p = EVInputViewController::create("EV", 15);
    show(p);
    EXPECT_EQ(p->pickerView()->numberOfRowsInComponent(0), 23);
    EXPECT_EQ(selectedTitle(*p), "15");
    p->pickerViewDidSelectRowInComponent(*p->pickerView(), 0, 0);
    EXPECT_EQ(p->ev(), -6);
}

TEST_F(Inputs, FilterOpensOnTheLaterOfTwoEquallyNearFiltersAndNoFilterResetsTheFraction) {
    auto p = FilterInputViewController::create("Filter", 10, 0);
    show(p);
    EXPECT_EQ(selectedTitle(*p), "10 stops (ND110)");
    EXPECT_EQ(selectedTitle(*p, 1), "0");

    auto q = FilterInputViewController::create("Filter", 3, 0.5f);
    show(q);
    EXPECT_EQ(selectedTitle(*q), "3 stops (ND8/0.9)");
    EXPECT_EQ(selectedTitle(*q, 1), "½");
    auto* picker = q->pickerView();
    picker->selectRow(0, 0, false);
    q->pickerViewDidSelectRowInComponent(*picker, 0, 0);
    EXPECT_EQ(picker->selectedRowInComponent(1), 0);
    EXPECT_EQ(q->filter(), 0);
    EXPECT_EQ(q->filterFraction(), 0);
    // A fraction may be picked with no filter.
    picker->selectRow(2, 1, false);
    q->pickerViewDidSelectRowInComponent(*picker, 2, 1);
    EXPECT_NEAR(q->filterFraction(), 1.0f / 3, 1e-6);
}

TEST_F(Inputs, DurationFieldsOfBothTypes) {
    auto hms = TimeInputViewController::create("Time", 3725.5f);
    show(hms);
    EXPECT_EQ(hms->field(0)->valueField()->text(), "1");
    EXPECT_EQ(hms->field(1)->valueField()->text(), "2");
    EXPECT_EQ(hms->field(2)->valueField()->text(), "5.5");

    auto dhm = TimeInputViewController::create("Time", 3725.5f, 1);
    show(dhm);
    EXPECT_EQ(dhm->field(0)->valueField()->text(), "0");
    EXPECT_EQ(dhm->field(1)->valueField()->text(), "1");
    EXPECT_EQ(dhm->field(2)->valueField()->text(), "2");
    dhm->doDone();
    EXPECT_FLOAT_EQ(dhm->seconds(), 3720);

    // Fields are summed as typed.
    auto typed = TimeInputViewController::create("Time", 0);
    show(typed);
    typed->field(1)->valueField()->setText("90");
    EXPECT_EQ(typed->totalSeconds(), 5400);
}

TEST_F(Inputs, CancelNeverTellsTheDelegateAndASwipeAlwaysDoes) {
    auto p = FpsInputViewController::create("fps", 25.7f);
    show(p);
    EXPECT_EQ(p->valueField()->valueField()->text(), "25");
    p->valueField()->valueField()->setText("30");
    p->doCancel();
    window.settle();
    EXPECT_EQ(recorder->calls, 0);

    auto q = MBInputViewController::create("MB", 24.456f);
    show(q);
    EXPECT_EQ(q->valueField()->valueField()->text(), "24.46");
    q->valueField()->valueField()->setText("12.5");
    q->presentationControllerWillDismiss(*nav);
    EXPECT_EQ(recorder->calls, 1);
    EXPECT_FLOAT_EQ(q->megabytes(), 12.5f);
}

TEST_F(Inputs, SpotStarsAccuracyStoresEvenTheCheckedRowAndCloses) {
    auto p = SpotStarsAccurcyInputViewController::create("Accuracy", 1);
    show(p);
    auto& tv = *p->tableView();
    EXPECT_EQ(p->tableViewCellForRowAtIndexPath(tv, {0, 1})->accessoryType(), platform::TableViewCellAccessoryType::Checkmark);
    skyvelaUserDefaults().removeObjectForKey(SpotStarsAccurcyInputViewController::kAccuracyKey);
    p->tableViewDidSelectRowAtIndexPath(tv, {0, 1});
    EXPECT_EQ(skyvelaUserDefaults().integerForKey(SpotStarsAccurcyInputViewController::kAccuracyKey), 1);
    EXPECT_TRUE(skyvelaUserDefaults().objectForKey(SpotStarsAccurcyInputViewController::kAccuracyKey));
    EXPECT_EQ(recorder->calls, 1);
    EXPECT_EQ(SpotStarsAccurcyInputViewController::stringForAccuracy(0), "Default");
    EXPECT_EQ(SpotStarsAccurcyInputViewController::stringForAccuracy(7), "Accurate");
}

TEST_F(Inputs, DeclinationAcceptsZeroCapsAt8999AndIsTallerByItsNote) {
    auto p = MinDeclinationInputViewController::create("Declination", 10);
    show(p);
    EXPECT_GE(p->contentSize().height - p->sizeForSingleTextBox().height,
              p->infoLabel()->sizeThatFits({p->sizeForSingleTextBox().width - 34, 1e6}).height);
    p->angleField()->valueField()->setText("-90");
    p->updateValue();
    EXPECT_FLOAT_EQ(p->angle(), 10);  // a negative angle keeps the previous value
    p->angleField()->valueField()->setText("95");
    p->updateValue();
    EXPECT_FLOAT_EQ(p->angle(), 89.99f);
    p->angleField()->valueField()->setText("0");
    p->updateValue();
    EXPECT_FLOAT_EQ(p->angle(), 0);
}

// While the keyboard is up the note under the field stays readable: above the keyboard, under
// the bar and clear of the notch, on a phone held either way and after turning it.
TEST(DeclinationNote, StaysInViewAboveTheKeyboard) {
    for (const bool landscape : {false, true}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        platform::TestWindow window(landscape ? platform::DeviceProfile::phoneLandscape() : platform::DeviceProfile::phonePortrait());
        auto p = MinDeclinationInputViewController::create("Declination", 10);
        auto nav = platform::NavigationController::create(p);
        window.show(nav);
        window.settle();
        for (const bool turned : {false, true}) {
            SCOPED_TRACE(turned ? "turned" : "as shown");
            if (turned) {
                window.rotate(!landscape);
                window.settle();
            }
            ASSERT_TRUE(window.window().isKeyboardVisible());
            const platform::Rect note = p->infoLabel()->convertRect(p->infoLabel()->bounds(), &window.window());
            const platform::Rect screen = p->view()->convertRect(p->view()->bounds(), &window.window());
            const platform::EdgeInsets safe = window.window().windowSafeAreaInsets();
            EXPECT_GT(note.height(), 20);
            EXPECT_LE(note.maxY(), window.window().keyboardFrame().minY() + 0.5);
            EXPECT_GE(note.minY(), screen.minY());
            EXPECT_GE(note.minX(), safe.left);
            EXPECT_LE(note.maxX(), window.window().bounds().width() - safe.right);
            EXPECT_TRUE(window.isVisible(*p->infoLabel()));
            EXPECT_TRUE(window.isVisible(*p->angleField()));
        }
    }
}

TEST_F(Inputs, TextThatIsNotANumberCannotEndEditing) {
    EXPECT_TRUE(InputFields::textMayEndEditing(""));
    EXPECT_TRUE(InputFields::textMayEndEditing("12.5"));
    EXPECT_FALSE(InputFields::textMayEndEditing("abc"));
}

}  // namespace

TEST_F(Inputs, EveryWheelIsReadableInBothAppearances) {
    // The brightness of a colour as the appearance shows it.
    auto light = [](const platform::Color& c, bool dark) {
        const platform::Color r = c.resolved(dark);
        return 0.2126 * r.red() + 0.7152 * r.green() + 0.0722 * r.blue();
    };
    auto pickerOf = [](platform::ViewController& c) -> platform::PickerView* {
        if (auto* p = dynamic_cast<CalculatorPickerInputViewController*>(&c)) return p->pickerView();
        if (auto* a = dynamic_cast<ApertureInputViewController*>(&c)) return a->pickerView();
        return nullptr;
    };
    const std::function<std::shared_ptr<CalculatorInputValueViewController>()> wheels[] = {
        [] { return ShutterSpeedInputViewController::create("Shutter", 0.008f); },
        [] { return ISOInputViewController::create("ISO", 100); },
        [] { return FilterInputViewController::create("ND", 0, 0); },
        [] { return EVInputViewController::create("EV", 10); },
        [] { return ApertureInputViewController::create("Aperture", ApertureManager::sharedInstance().apertureForStop(8)); },
    };
    for (const auto& make : wheels) {
        auto p = make();
        show(p);
        auto* picker = pickerOf(*p);
        ASSERT_TRUE(picker && picker->superview());
        SCOPED_TRACE(p->title());
        for (bool dark : {false, true}) {
            const double text = light(picker->textColor(), dark);
            const double ground = light(picker->superview()->backgroundColor().value_or(platform::Color(1, 1, 1)), dark);
            EXPECT_GT(std::abs(text - ground), 0.5) << (dark ? "dark" : "light");
        }
    }
}

// Every typed popover of the calculators with what a desktop keyboard can type: a value outside
// what the popover takes keeps it open with the range named, and the value stays as it was.
TEST_F(Inputs, TypedValuesOutsideAPopoversRangeAreRefusedAndNamed) {
    const std::string huge(3400, '9');
    struct Case {
        const char* what;
        std::function<std::shared_ptr<CalculatorInputValueViewController>()> make;
        std::function<std::vector<platform::TextField*>(CalculatorInputValueViewController&)> fields;
        std::function<double(CalculatorInputValueViewController&)> value;
        double start;
        std::string message;  // the refusal
    } popovers[] = {
        {"frames per second", [] { return FpsInputViewController::create("Frame rate", 25); },
         [](CalculatorInputValueViewController& p) {
             return std::vector<platform::TextField*>{static_cast<FpsInputViewController&>(p).valueField()->valueField().get()};
         },
         [](CalculatorInputValueViewController& p) { return static_cast<FpsInputViewController&>(p).fps(); }, 25,
         "Frame rate lies between 1 fps and 1,000 fps."},
        {"megabytes", [] { return MBInputViewController::create("Image size", 20); },
         [](CalculatorInputValueViewController& p) {
             return std::vector<platform::TextField*>{static_cast<MBInputViewController&>(p).valueField()->valueField().get()};
         },
         [](CalculatorInputValueViewController& p) { return static_cast<MBInputViewController&>(p).megabytes(); }, 20,
         "Image size lies between 0.01 MB and 976.56 GB."},
        {"duration", [] { return TimeInputViewController::create("Interval", 10); },
         [](CalculatorInputValueViewController& p) {
             auto& t = static_cast<TimeInputViewController&>(p);
             return std::vector<platform::TextField*>{t.field(2)->valueField().get()};
         },
         [](CalculatorInputValueViewController& p) { return static_cast<TimeInputViewController&>(p).seconds(); }, 10,
         "Interval lies between 0s and 100d."},
        {"shutter speed", [] { return ShutterSpeedInputViewController::create("Shutter speed", 2); },
         [](CalculatorInputValueViewController& p) {
             return std::vector<platform::TextField*>{
                 static_cast<ShutterSpeedInputViewController&>(p).secondsField()->valueField().get()};
         },
         [](CalculatorInputValueViewController& p) { return static_cast<ShutterSpeedInputViewController&>(p).speed(); }, 2,
         "Shutter speed lies between 0s and 99h 59min 59s."},
    };
    for (const auto& p : popovers) {
        for (const std::string& text : {std::string("-5"), std::string("1e308"), huge}) {
            SCOPED_TRACE(std::string(p.what) + " typed " + text.substr(0, 12));
            recorder = std::make_shared<Recorder>();
            auto popover = p.make();
            show(popover);
            for (auto* f : p.fields(*popover)) f->setText(text);
            popover->doDone();
            window.settle();
            EXPECT_EQ(recorder->calls, 0) << "the popover stays open";
            const auto& shown = window.window().presentedStack();
            auto refusal = shown.empty() ? nullptr : std::dynamic_pointer_cast<platform::AlertController>(shown.back());
            ASSERT_TRUE(refusal);
            EXPECT_EQ(refusal->message().value_or(""), p.message);
            EXPECT_DOUBLE_EQ(p.value(*popover), p.start);
            // Swiped away instead: closed, the value as it was.
            refusal->dismissViewController(false);
            window.settle();
            popover->presentationControllerWillDismiss(*nav);
            EXPECT_DOUBLE_EQ(p.value(*popover), p.start);
        }
    }
}
