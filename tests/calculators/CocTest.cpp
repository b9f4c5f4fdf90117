#include <gtest/gtest.h>

#include "CalculatorTestSupport.h"
#include "calculators/cameras/CameraSettingsViewController.h"
#include "calculators/dof/DofCalculateCoCViewController.h"
#include "calculators/frame/CalculatorSettings.h"
#include "photo/inputs/InputNumbers.h"
#include "shell/Camera.h"
#include "calculators/dof/DofCocStore.h"
#include "core/geo/DistanceUnitsManager.h"
#include "platform/foundation/Locale.h"
#include "platform/ui/Application.h"
#include "ui/KTTextFieldWithUnits.h"

using namespace calctest;

namespace {

struct CocScreen {
    Stores stores;
    platform::TestWindow window{platform::DeviceProfile::phonePortrait()};
    std::shared_ptr<DofCalculateCoCViewController> screen = DofCalculateCoCViewController::create();
    std::shared_ptr<platform::NavigationController> nav;
    explicit CocScreen(const std::string& name) : stores(name) {
        screen->setManagedObjectContexts(stores.contexts);
        // The calculator below, so that Done can pop back to it.
        nav = platform::NavigationController::create(platform::ViewController::create());
        window.show(nav);
        nav->pushViewController(screen, false);
        window.settle();
    }
};

}  // namespace

TEST(CircleOfConfusion, ComputedFromEyesightPrintAndDistance) {
    CocScreen s("coc_computed");
    auto& c = s.screen->cocCalculator();
    const float camera = 0.030046f;
    EXPECT_NEAR(*s.screen->currentCoc(), camera, 1e-6) << "the defaults give the camera's value";
    c.setEyesight(1);
    EXPECT_NEAR(*s.screen->currentCoc(), 0.3f * camera, 1e-6);
    c.setViewingDistance(2 * 0.254f);
    EXPECT_NEAR(*s.screen->currentCoc(), 0.6f * camera, 1e-6) << "double the viewing distance, double the value";
    // A print given by its diagonal is 3:2.
    auto print = DofMaxPrintSizeViewController::create(0.254f, 0.2032f);
    print->setDelegate(std::static_pointer_cast<SVViewControllerDelegate>(s.screen));
    s.nav->pushViewController(print, false);
    s.window.settle();
    print->diagonalField()->valueField()->setText("0.5");
    print->textDidChange(2);
    EXPECT_NEAR(print->printWidth(), 0.416, 0.0005);
    EXPECT_NEAR(print->printHeight(), 0.277, 0.0005);
    EXPECT_EQ(print->widthField()->valueField()->text(), "0.42");
    print->doDone();
    s.window.settle();
    EXPECT_FLOAT_EQ(c.printWidth(), print->printWidth());
    EXPECT_TRUE(s.screen->doDone());
    EXPECT_EQ(DofCocStore::load().eyesight(), 1);
}

TEST(CircleOfConfusion, PrintsAndTypedValuesThatGiveNoPositiveValueAreRefused) {
    CocScreen s("coc_refused");
    auto& c = s.screen->cocCalculator();
    for (float bad : {0.0f, -0.1f, std::numeric_limits<float>::infinity()}) {
        c.setPrintWidth(bad);
        EXPECT_FALSE(s.screen->doDone()) << bad;
        EXPECT_TRUE(std::dynamic_pointer_cast<platform::AlertController>(s.nav->presentedViewController()));
        s.nav->dismissViewController(false);
        EXPECT_FALSE(skyvelaUserDefaults().objectForKey("global_cameraAdjustedCocValues"));
    }
    c.setPrintWidth(0.254f);
    c.setAutoCalculateCoc(false);
    c.setAdjustedCoc(-0.01f);
    EXPECT_FALSE(s.screen->doDone());
    s.nav->dismissViewController(false);
    // Such values never count as usable (an archive holding them reads as the defaults).
    CocCalculator broken;
    broken.setPrintHeight(0);
    EXPECT_FALSE(DofCocStore::isUsable(broken));
}

TEST(CircleOfConfusion, TypedValueInACommaLocale) {
    platform::Locale::setCurrentLocale(platform::Locale("de_DE"));
    EXPECT_DOUBLE_EQ(*CocLengths::parse("0,025"), 0.025);
    EXPECT_DOUBLE_EQ(*CocLengths::parse("0.025"), 0.025);
    EXPECT_FALSE(CocLengths::parse("0,0x"));
    platform::Locale::resetCurrentLocale();
}

TEST(CircleOfConfusion, FeetAndInchesRoundTheTotalInchesFirst) {
    struct Case {
        double metres;
        long feet, inches;
    };
    for (const Case& c : {Case{0.254, 0, 10}, Case{1.82, 6, 0}, Case{0.4572, 1, 6}, Case{3.0, 9, 10}}) {
        const auto [ft, in] = CocLengths::feetAndInches(c.metres);
        EXPECT_EQ(ft, c.feet) << c.metres;
        EXPECT_EQ(in, c.inches) << c.metres;
    }
    EXPECT_NEAR(CocLengths::metresFromFeetAndInches(1, 6), 0.4572, 1e-6);
}

TEST(CircleOfConfusion, ImperialViewingDistanceScreen) {
    Stores stores("coc_imperial");
    DistanceUnitsManager::sharedInstance().setCurrentUnits(1);
    platform::TestWindow window(platform::DeviceProfile::phonePortrait());
    auto screen = DofViewingDistanceViewController::create(0.254f);
    auto nav = platform::NavigationController::create(platform::ViewController::create());
    window.show(nav);
    nav->pushViewController(screen, false);
    window.settle();
    ASSERT_TRUE(screen->subdistanceField());
    EXPECT_EQ(screen->distanceField()->valueField()->text(), "0");
    EXPECT_EQ(screen->subdistanceField()->valueField()->text(), "10");
    screen->distanceField()->valueField()->setText("1");
    screen->subdistanceField()->valueField()->setText("6");
    screen->doDone();
    EXPECT_NEAR(screen->distance(), 0.4572, 1e-5);
    DistanceUnitsManager::sharedInstance().setCurrentUnits(0);
}

TEST(CircleOfConfusion, APickedCameraIsShownWithItsValueInThreeDecimals) {
    CocScreen s("coc_picked_camera");
    auto* results = s.screen->resultsTable();
    ASSERT_TRUE(results);
    auto shownValue = [&] { return rowValue(*s.screen, *results, 0); };
    EXPECT_EQ(shownValue(), "0.030 mm") << "three decimals even with a trailing zero";
    s.screen->tableViewDidSelectRowAtIndexPath(*s.screen->tableView(), {0, 1});
    s.window.settle();
    auto picker = std::dynamic_pointer_cast<CameraSettingsViewController>(s.nav->topViewController());
    ASSERT_TRUE(picker);
    // A preset with a sensor well smaller than 36 x 24 mm.
    platform::IndexPath preset{2, 0};
    std::shared_ptr<Camera> chosen;
    for (; preset.row < picker->tableViewNumberOfRowsInSection(*picker->tableView(), 2); ++preset.row)
        if ((chosen = std::dynamic_pointer_cast<Camera>(picker->cameraAtIndexPath(preset))) && chosen->sensorWidth() < 30) break;
    ASSERT_TRUE(chosen);
    picker->tableViewDidSelectRowAtIndexPath(*picker->tableView(), preset);
    s.window.settle();
    ASSERT_EQ(s.nav->topViewController(), s.screen);
    const auto current = CalculatorSettings::currentCamera(s.stores.contexts);
    ASSERT_TRUE(current);
    EXPECT_NEAR(s.screen->cocCalculator().cameraCoc(), current->coc(), 1e-6);
    EXPECT_NE(shownValue(), "0.030 mm");
    EXPECT_EQ(shownValue(), InputNumbers::format(current->coc(), 3, 3) + " mm");
    EXPECT_TRUE(s.window.findViewWithText(current->modelString())) << "the camera row names the picked camera";
}

// The print size and the viewing distance refuse a length outside what the store keeps, naming
// the field, and stay open; the conditions before them are kept.
TEST(CircleOfConfusion, PrintSizesAndViewingDistancesOutOfRangeAreRefusedAndNamed) {
    CocScreen s("coc_print_range");
    struct PrintCase {
        int row;  // 0 width, 1 height, 2 diagonal
        const char* text;
        const char* message;  // empty: taken
    } prints[] = {
        {0, "-1", "Width lies between 0.01 m and 100 m."},
        {0, "1e308", "Width lies between 0.01 m and 100 m."},
        {0, "0", "Width lies between 0.01 m and 100 m."},
        {1, "101", "Height lies between 0.01 m and 100 m."},
        {2, "-3", "Diagonal lies between 0.02 m and 120.19 m."},
        {2, "1e308", "Diagonal lies between 0.02 m and 120.19 m."},
        {0, "0.5", ""},
    };
    for (const auto& k : prints) {
        SCOPED_TRACE(std::to_string(k.row) + " " + k.text);
        auto print = DofMaxPrintSizeViewController::create(0.254f, 0.2032f);
        print->setDelegate(std::static_pointer_cast<SVViewControllerDelegate>(s.screen));
        s.nav->pushViewController(print, false);
        s.window.settle();
        KTTextFieldWithUnits* field = k.row == 0 ? print->widthField() : k.row == 1 ? print->heightField() : print->diagonalField();
        field->valueField()->setText(k.text);
        print->textDidChange(k.row);
        const bool taken = print->doDone();
        s.window.settle();
        const auto& shown = s.window.window().presentedStack();
        auto alert = shown.empty() ? nullptr : std::dynamic_pointer_cast<platform::AlertController>(shown.back());
        if (!*k.message) {
            EXPECT_TRUE(taken);
            EXPECT_FLOAT_EQ(s.screen->cocCalculator().printWidth(), 0.5f);
            continue;
        }
        EXPECT_FALSE(taken);
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message().value_or(""), k.message);
        EXPECT_EQ(s.nav->topViewController().get(), print.get()) << "the screen stays";
        EXPECT_FLOAT_EQ(s.screen->cocCalculator().printWidth(), 0.254f) << "nothing handed back";
        alert->dismissViewController(false);
        s.nav->popViewController(false);
        s.window.settle();
    }
    for (const char* text : {"-1", "1e308", "20000"}) {
        SCOPED_TRACE(text);
        auto distance = DofViewingDistanceViewController::create(0.254f);
        distance->setDelegate(std::static_pointer_cast<SVViewControllerDelegate>(s.screen));
        s.nav->pushViewController(distance, false);
        s.window.settle();
        distance->distanceField()->valueField()->setText(text);
        EXPECT_FALSE(distance->doDone());
        s.window.settle();
        const auto& shown = s.window.window().presentedStack();
        auto alert = shown.empty() ? nullptr : std::dynamic_pointer_cast<platform::AlertController>(shown.back());
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message().value_or(""), "Viewing distance lies between 0.01 m and 10 km.");
        EXPECT_FLOAT_EQ(distance->distance(), 0.254f);
        alert->dismissViewController(false);
        s.nav->popViewController(false);
        s.window.settle();
    }
}

// A typed circle of confusion is read when the typing ends: by a tap beside the rows or by Return.
TEST(CircleOfConfusion, TypingEndsByATapBesideTheRowsOrByReturn) {
    for (const bool byReturn : {false, true}) {
        SCOPED_TRACE(byReturn ? "Return" : "a tap beside the rows");
        CocScreen s(std::string("coc_typing_") + (byReturn ? "return" : "tap"));
        s.screen->autocalculateCocSwitch()->setOn(false);
        s.screen->switchChanged();
        s.window.runFor(0.2);
        s.window.settle();
        ASSERT_TRUE(s.screen->cocTextField());
        auto* field = s.screen->cocTextField()->valueField().get();
        s.window.tap(*field);
        s.window.settle();
        ASSERT_TRUE(field->isFirstResponder());
        field->setText("");
        s.window.typeText("0.02");
        if (byReturn) {
            s.window.pressReturn();
        } else {
            // Just below the two rows, in the table's empty part above the keyboard.
            auto* table = s.screen->tableView();
            const platform::Rect last = table->convertRect(table->rectForRowAtIndexPath({0, 1}), nullptr);
            ASSERT_LT(last.maxY() + 20, s.window.window().keyboardFrame().minY());
            s.window.tap({last.midX(), last.maxY() + 20});
        }
        s.window.settle();
        EXPECT_FALSE(field->isFirstResponder()) << "the typing ended";
        EXPECT_FALSE(s.window.window().isKeyboardVisible());
        ASSERT_TRUE(s.screen->currentCoc());
        EXPECT_NEAR(*s.screen->currentCoc(), 0.02, 1e-6);
    }
}

// A memory warning while a value's screen is over the calculator lets the calculator's hidden view
// go; the value handed back is kept, and the calculator comes back whole, with its results table
// when it computes the value.
TEST(CircleOfConfusion, AValueHandedBackAfterAMemoryWarningIsKeptAndTheScreenComesBackWhole) {
    for (const bool computed : {false, true}) {
        SCOPED_TRACE(computed ? "computed" : "typed");
        CocScreen s(computed ? "coc_memory_computed" : "coc_memory_typed");
        s.screen->cocCalculator().setAutoCalculateCoc(computed);
        s.screen->updateView();
        s.window.settle();
        auto distance = DofViewingDistanceViewController::create(0.254f);
        distance->setDelegate(std::static_pointer_cast<SVViewControllerDelegate>(s.screen));
        s.nav->pushViewController(distance, false);
        s.window.settle();
        platform::Application::shared().receiveMemoryWarning();
        distance->distanceField()->valueField()->setText("0.5");
        EXPECT_TRUE(distance->doDone());
        s.window.settle();
        EXPECT_FLOAT_EQ(s.screen->cocCalculator().viewingDistance(), 0.5f);
        ASSERT_EQ(s.nav->topViewController().get(), s.screen.get());
        ASSERT_TRUE(s.screen->tableView());
        EXPECT_TRUE(s.window.isVisible(*s.screen->tableView()));
        EXPECT_EQ(s.screen->tableView()->numberOfRowsInSection(0), computed ? 5 : 2);
        EXPECT_EQ(s.screen->resultsTable() != nullptr, computed);
        if (s.screen->resultsTable()) {
            EXPECT_TRUE(s.window.isVisible(*s.screen->resultsTable()));
        }
    }
}
