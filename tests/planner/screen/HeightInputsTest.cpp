// The object height input and the pin altitudes screen, driven as a finger would, with recording
// delegates and pins written back as the planner does.
#include "core/geo/DistanceUnitsManager.h"
#include "core/geo/Obstacle.h"
#include "core/geo/SVObserver.h"
#include "planner/screen/heights/AltitudesViewController.h"
#include "planner/screen/heights/ObjectHeightViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"
#include "tests/planner/model/PlannerTestSupport.h"
#include "ui/CommonText.h"
#include "ui/SVTableViewCell.h"

using namespace skyvela;

namespace {

// Each report is appended, so comparing the whole vector catches a repeated report as well as a
// wrong value. The number arrives in the unit shown beside the field: with feet chosen, 200 typed
// is recorded as 200, not as 60.96.
struct HeightReports : ObjectHeightViewControllerDelegate {
    std::vector<float> heights;
    void didChangeObjectHeight(float h) override { heights.push_back(h); }
};

// Keeps the flag passed at each close: true after Done, false after Cancel.
struct InputsCloses : SVViewControllerDelegate {
    std::vector<bool> done;
    void viewControllerDidCloseWithDone(platform::ViewController&, bool d) override { done.push_back(d); }
};

class HeightInputsTest : public ::testing::Test {
protected:
    // Both the stored settings and the shared units manager outlive a single test, so each test
    // starts from cleared settings and metres (0). Tests that need feet choose 1 themselves before
    // they build a screen.
    void SetUp() override {
        plannertest::clearSettings();
        DistanceUnitsManager::sharedInstance().setCurrentUnits(0);
    }
    // The units manager is one shared instance; without this, a test that chose feet would change
    // the numbers expected by whichever test runs next.
    void TearDown() override { DistanceUnitsManager::sharedInstance().setCurrentUnits(0); }
    // Presents a screen in a navigation controller over a host, as the planner does.
    void present(const std::shared_ptr<platform::ViewController>& screen) {
        // Host and navigation controller are replaced on each call, so one test may present
        // several screens in turn on the same window. The host is kept as a member because tests
        // read its presentedViewController to see whether the screen was dismissed.
        host = platform::ViewController::create();
        window.show(host);
        nav = platform::NavigationController::create(screen);
        host->presentViewController(nav, false);
        window.settle();
    }
    // Focus comes first because the keys are sent to the window, not to the field. The old text is
    // emptied so that the typed characters replace the value instead of joining it; with an empty
    // string the field is simply left blank.
    static void type(platform::TestWindow& w, KTTextFieldWithUnits* field, const std::string& text) {
        field->valueField()->becomeFirstResponder();
        field->valueField()->setText("");
        w.typeText(text);
    }
    // Members are destroyed in reverse order of declaration, so the fixture lets go of nav and
    // host while the window still exists. Keep the window first.
    platform::TestWindow window{platform::DeviceProfile::phonePortrait()};
    std::shared_ptr<platform::ViewController> host;
    std::shared_ptr<platform::NavigationController> nav;
};

// ---- Object height ------------------------------------------------------------------------------

TEST_F(HeightInputsTest, ObjectHeightInFeetReportsTheTypedFeet) {
    DistanceUnitsManager::sharedInstance().setCurrentUnits(1);
    // The height is handed over in metres and shown in the chosen unit: 30.48 / 0.3048 = 100 ft.
    // The false flag selects the planner's form of the screen, without the dashed line and the
    // panel tip.
    auto screen = ObjectHeightViewController::initWithObjectHeight(30.48f, false);
    auto reports = std::make_shared<HeightReports>();
    screen->setDelegate(reports);
    present(screen);
    EXPECT_EQ(screen->title(), platform::localizedString("planner_shadow", "Ephemeris"));
    EXPECT_EQ(screen->objectHeightTextField()->valueField()->text(), "100");
    EXPECT_EQ(screen->objectHeightTextField()->units()->text(), platform::localizedString("unit_abbr_ft", "Common"));
    EXPECT_TRUE(screen->objectHeightTextField()->valueField()->isFirstResponder()) << "the keyboard opens with the screen";
    EXPECT_TRUE(screen->dashedLineView()->isHidden());
    EXPECT_TRUE(screen->panelTipLabel()->isHidden());

    type(window, screen->objectHeightTextField(), "200");
    ASSERT_TRUE(window.tapText("Save"));
    window.settle();
    // The delegate gets feet, and the conversion is left to the receiver: 200 * 0.3048 = 60.96 m.
    // A receiver that took the 200 for metres would store a height more than three times too
    // large.
    ASSERT_EQ(reports->heights, std::vector<float>{200});
    EXPECT_NEAR(reports->heights.front() * 0.3048, 60.96, 1e-4) << "the planner's metres";
    EXPECT_FALSE(host->presentedViewController()) << "dismissed";
}

TEST_F(HeightInputsTest, ObjectHeightIgnoresEntriesThatAreNoHeight) {
    // Zero, a negative number, letters and an empty field all fall back to the starting height.
    // Done still sends one report, with 150, so a receiver can't tell such an entry from an
    // unchanged one.
    for (const char* entry : {"0", "-5", "abc", ""}) {
        auto screen = ObjectHeightViewController::initWithObjectHeight(150, false);
        auto reports = std::make_shared<HeightReports>();
        screen->setDelegate(reports);
        present(screen);
        EXPECT_EQ(screen->objectHeightTextField()->valueField()->text(), "150");
        type(window, screen->objectHeightTextField(), entry);
        screen->doDone();
        window.settle();
        EXPECT_EQ(reports->heights, std::vector<float>{150}) << entry;
    }
}

TEST_F(HeightInputsTest, ObjectHeightInTheSettingsViewTidiesOnATouchOutside) {
    // The true flag selects the form used inside the settings view: it is pushed on a stack, not
    // presented, so a root controller has to lie below it for Done to pop back to.
    auto screen = ObjectHeightViewController::initWithObjectHeight(10, true);
    auto reports = std::make_shared<HeightReports>();
    screen->setDelegate(reports);
    auto root = platform::ViewController::create();
    nav = platform::NavigationController::create(root);
    window.show(nav);
    nav->pushViewController(screen, false);
    window.settle();
    EXPECT_FALSE(screen->panelTipLabel()->isHidden());
    EXPECT_EQ(screen->panelTipLabel()->text(), platform::localizedString("shadow_panel_tip", "Ephemeris"));

    // Two decimals are typed so that the tidying shows: when the touch outside ends the editing,
    // 12.34 is rewritten with one decimal as 12.3.
    type(window, screen->objectHeightTextField(), "12.34");
    window.tap(platform::Point{20, 400});  // below the field, on the screen's own view
    window.settle();
    EXPECT_EQ(screen->objectHeightTextField()->valueField()->text(), "12.3");
    EXPECT_FALSE(screen->objectHeightTextField()->valueField()->isFirstResponder());
    EXPECT_TRUE(reports->heights.empty()) << "only tidied, not saved";
    // This second touch comes when the field no longer has focus. It must neither change the text
    // again nor save or pop the screen.
    window.tap(platform::Point{20, 400});
    window.settle();
    EXPECT_EQ(screen->objectHeightTextField()->valueField()->text(), "12.3");
    EXPECT_NEAR(screen->objectHeight(), 12.3f, 1e-5) << "the value read back is what the field shows";

    // Only Done reports in this form, which is why exactly one height is expected after two
    // earlier touches outside. The one controller left on the stack is the root.
    screen->doDone();
    window.settle();
    EXPECT_EQ(nav->viewControllers().size(), 1u) << "popped";
    ASSERT_EQ(reports->heights.size(), 1u);
}

// Counterpart of the settings form: with the flag false, the same touch outside acts like Done. It
// reports the typed 5 once and dismisses the screen.
TEST_F(HeightInputsTest, ObjectHeightFromThePlannerSavesOnATouchOutside) {
    auto screen = ObjectHeightViewController::initWithObjectHeight(2, false);
    auto reports = std::make_shared<HeightReports>();
    screen->setDelegate(reports);
    present(screen);
    type(window, screen->objectHeightTextField(), "5");
    window.tap(platform::Point{20, 400});
    window.settle();
    EXPECT_EQ(reports->heights, std::vector<float>{5});
    EXPECT_FALSE(host->presentedViewController());
}

// ---- Pin altitudes ------------------------------------------------------------------------------

struct Pins {
    SVObserver red;
    Obstacle black;
    // Builds the two pins in the state a test needs. Offsets are not set here, so a test that
    // wants one sets it before opening the screen.
    Pins(float redAltitude, bool redManual, float blackAltitude, bool blackManual, bool blackVisible = true) {
        red.setCoordinate({46, 7});
        red.setAltitude(redAltitude);
        // Whether a height is manual or automatic is carried by the accuracy value, not by a flag
        // of its own. The screen reads it to choose its rows and writes it back on update.
        red.setAltitudeAccuracy(redManual ? PinLocation::kAccuracyManual : PinLocation::kAccuracyElevationApi);
        black.setAltitude(blackAltitude);
        black.setAltitudeAccuracy(blackManual ? PinLocation::kAccuracyManual : PinLocation::kAccuracyElevationApi);
        black.setIsVisible(blackVisible);
    }
};

class AltitudesTest : public HeightInputsTest {
protected:
    // Screen and close recorder are both new on each call, so a test that opens twice finds an
    // empty list of closes the second time. The pins come in as const; changes reach them only
    // when the test calls the update methods afterwards.
    std::shared_ptr<AltitudesViewController> open(const Pins& pins) {
        screen = AltitudesViewController::initWithRedPin(pins.red, pins.black);
        closes = std::make_shared<InputsCloses>();
        screen->setDelegate(closes);
        present(screen);
        return screen;
    }
    std::string rowTitle(int section, int row) {
        auto cell = std::dynamic_pointer_cast<SVTableViewCell>(screen->tableView()->cellForRowAtIndexPath({section, row}));
        // A row that has no cell of this type gives a readable marker, so the comparison fails
        // with a message instead of following a null pointer.
        return cell ? cell->textLabel()->text() : std::string("<none>");
    }
    static std::string eph(const char* key) { return platform::localizedString(key, "Ephemeris"); }
    std::shared_ptr<AltitudesViewController> screen;
    std::shared_ptr<InputsCloses> closes;
};

TEST_F(AltitudesTest, PendingAndMissingAltitudesShowDashesAndStayWhatTheyAre) {
    Pins pins(PinLocation::kAltitudeLookingUp, false, PinLocation::kAltitudeMissing, false);
    // An offset on a height that is still being looked up must not show through: the total has to
    // be dashes, not 2.
    pins.red.setAltitudeOffset(2);
    open(pins);
    // A height not known is "--", as the planner's panel says, never 0 m (with or without offset).
    EXPECT_EQ(screen->rpTotalAltitudeLabel()->text(), "--");
    EXPECT_EQ(screen->bpTotalAltitudeLabel()->text(), "--");
    // The title is taken from a fresh Done item, so the tap finds the button whatever language the
    // texts are in.
    ASSERT_TRUE(window.tapText(platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Done)->displayTitle()));
    window.settle();
    EXPECT_EQ(closes->done, std::vector<bool>{true});
    // The fixture still holds the closed screen, and its values are copied into the pins only now,
    // as the planner does once it has been told of a close with Done.
    screen->updateRedPinAltitudes(pins.red);
    screen->updateBlackPinAltitudes(pins.black);
    EXPECT_EQ(pins.red.altitude(), PinLocation::kAltitudeLookingUp) << "not a sea level of 0 m";
    EXPECT_EQ(pins.black.altitude(), PinLocation::kAltitudeMissing);
    EXPECT_EQ(pins.red.altitudeOffset(), 0) << "an automatic pin has no offset";
    EXPECT_EQ(pins.red.altitudeAccuracy(), PinLocation::kAccuracyElevationApi);

    // Made manual, the height field waits for a number; typed, the total is one; cleared, "--"
    // again, and a manual pin left without a height keeps the one it had.
    open(pins);
    screen->rpAltitudeSwitch()->setOn(true);
    // The switch is set from code, so its handler is called by hand to do what a finger's flip
    // would set off.
    screen->switchChanged(*screen->rpAltitudeSwitch());
    window.settle();
    EXPECT_EQ(screen->rpAltitudeTextField()->valueField()->text(), "");
    EXPECT_EQ(screen->rpAltitudeTextField()->valueField()->placeholder(), "--");
    EXPECT_EQ(screen->rpTotalAltitudeLabel()->text(), "--");
    type(window, screen->rpAltitudeTextField(), "15");
    // The first half of the test already reset the pin's offset to 0, so the total is 15 and not
    // 17.
    EXPECT_EQ(screen->rpTotalAltitudeLabel()->text(), "15 " + screen->unitsString());
    screen->rpAltitudeTextField()->valueField()->setText("");
    screen->textFieldDidChange(screen->rpAltitudeTextField()->valueField().get());
    EXPECT_EQ(screen->rpTotalAltitudeLabel()->text(), "--");
    screen->doDone();
    window.settle();
    screen->updateRedPinAltitudes(pins.red);
    // What counts is the field's state at Done. The 15 typed in between leaves no trace, and the
    // pin goes back to waiting for its lookup.
    EXPECT_EQ(pins.red.altitude(), PinLocation::kAltitudeLookingUp);
}

TEST_F(AltitudesTest, TypedValuesAreHeldInMetres) {
    DistanceUnitsManager::sharedInstance().setCurrentUnits(1);
    Pins pins(10, true, 0, false);
    open(pins);
    EXPECT_EQ(screen->unitsString(), platform::localizedString("unit_abbr_ft", "Common"));
    // The pin starts at 10 m, but the field takes feet: 100 ft is held as 30.48 m and turned back
    // into 100 for the total.
    type(window, screen->rpAltitudeTextField(), "100");
    EXPECT_NEAR(screen->redPinAltitude(), 30.48f, 1e-3);
    EXPECT_EQ(screen->rpTotalAltitudeLabel()->text(), "100 " + screen->unitsString());
    type(window, screen->rpAltitudeOffsetTextField(), "abc");
    EXPECT_EQ(screen->redPinAltitudeOffset(), 0);
    // 10 ft is held as 3.048 m; together with 30.48 m that makes 33.528 m, shown as 110 ft. Adding
    // the typed 10 as metres would show about 133.
    type(window, screen->rpAltitudeOffsetTextField(), "10");
    EXPECT_EQ(screen->rpTotalAltitudeLabel()->text(), "110 " + screen->unitsString());
    screen->rpAltitudeOffsetTextField()->valueField()->setText("");
    screen->textFieldDidChange(screen->rpAltitudeOffsetTextField()->valueField().get());
    EXPECT_EQ(screen->redPinAltitudeOffset(), 0) << "a cleared field stores 0";
    EXPECT_EQ(screen->rpTotalAltitudeLabel()->text(), "100 " + screen->unitsString());
    // The footer writes number and unit without a space, unlike the total label, so the search is
    // for "100ft".
    EXPECT_NE(screen->footerLabel()->text().find("100ft"), std::string::npos);

    screen->doDone();
    window.settle();
    screen->updateRedPinAltitudes(pins.red);
    EXPECT_NEAR(pins.red.altitude(), 30.48f, 1e-3);
    EXPECT_EQ(pins.red.altitudeAccuracy(), PinLocation::kAccuracyManual);
    // Nothing is compared after this; the reload only has to run through on a screen that is
    // already closed.
    screen->tableView()->reloadData();
}

TEST_F(AltitudesTest, SwitchAddsAndRemovesTheManualRowsOnce) {
    Pins pins(120, false, 80, false);
    open(pins);
    auto* table = screen->tableView();
    ASSERT_EQ(table->numberOfSections(), 2);
    // An automatic pin has two rows, with the total in the second. A manual pin has four, because
    // the typed height and the offset are put in between.
    EXPECT_EQ(table->numberOfRowsInSection(0), 2);
    EXPECT_EQ(rowTitle(0, 1), eph("altitude_total"));
    EXPECT_EQ(screen->rpTotalAltitudeLabel()->text(), "120 " + screen->unitsString());

    screen->rpAltitudeSwitch()->setOn(true);
    screen->switchChanged(*screen->rpAltitudeSwitch());
    EXPECT_EQ(table->numberOfRowsInSection(0), 4);
    // The handler runs again with the switch still on. Inserting without looking at the current
    // count would give six rows here.
    screen->switchChanged(*screen->rpAltitudeSwitch());
    EXPECT_EQ(table->numberOfRowsInSection(0), 4) << "rows are inserted only from 2";
    EXPECT_EQ(rowTitle(0, 1), eph("altitude_text"));
    EXPECT_EQ(rowTitle(0, 2), eph("altitude_add_offset"));
    EXPECT_EQ(rowTitle(1, 1), eph("altitude_total")) << "the automatic black pin shows its total";

    screen->rpAltitudeSwitch()->setOn(false);
    screen->switchChanged(*screen->rpAltitudeSwitch());
    EXPECT_EQ(table->numberOfRowsInSection(0), 2);
    EXPECT_TRUE(screen->rpAltitudeSwitch()) << "reloading does not report a change";
    // The reload asks for the row count afresh. It must agree with the rows just removed, or table
    // and data would have drifted apart.
    table->reloadData();
    EXPECT_EQ(table->numberOfRowsInSection(0), 2);
}

TEST_F(AltitudesTest, CancelChangesNothingAndDoneMakesAManualPinAutomatic) {
    // The red pin is manual at 500 m, while the last argument hides the black pin, which takes
    // away its section.
    Pins pins(500, true, 80, false, false);
    pins.red.setAltitudeOffset(3);
    open(pins);
    EXPECT_EQ(screen->tableView()->numberOfSections(), 1) << "the hidden black pin has no section";
    screen->rpAltitudeSwitch()->setOn(false);
    screen->switchChanged(*screen->rpAltitudeSwitch());
    ASSERT_TRUE(window.tapText(platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Cancel)->displayTitle()));
    window.settle();
    EXPECT_EQ(closes->done, std::vector<bool>{false});
    EXPECT_EQ(pins.red.altitudeAccuracy(), PinLocation::kAccuracyManual) << "Cancel writes nothing";

    open(pins);
    screen->rpAltitudeSwitch()->setOn(false);
    screen->switchChanged(*screen->rpAltitudeSwitch());
    screen->doDone();
    window.settle();
    screen->updateRedPinAltitudes(pins.red);
    EXPECT_FALSE(pins.red.isAltitudeSetManually()) << "the planner then looks it up again";
    // Only the manual mark and the offset are dropped. The height stays at 500 until a new lookup,
    // and the former offset of 3 is not folded in to make 503.
    EXPECT_EQ(pins.red.altitude(), 500);
    EXPECT_EQ(pins.red.altitudeOffset(), 0);
    const float blackBefore = pins.black.altitude();
    // A hidden pin has no rows, yet its update may still be called; it must hand back the same 80
    // m.
    screen->updateBlackPinAltitudes(pins.black);
    EXPECT_EQ(pins.black.altitude(), blackBefore);
}

}  // namespace

// Held sideways, the totals, the fields and the note below the rows keep clear of the notch on
// either side, whether the screen opened so or was turned.
TEST_F(AltitudesTest, TotalsFieldsAndNoteKeepClearOfTheNotch) {
    for (const bool turned : {false, true}) {
        SCOPED_TRACE(turned ? "turned" : "opened sideways");
        // In the first pass the window is sideways before the screen exists, which tests the first
        // layout. In the second it starts upright and turns with the screen open, which tests the
        // layout after a change of insets.
        window.rotate(!turned);
        open(Pins(120, false, 80, true));
        if (turned) {
            window.rotate(true);
            window.settle();
        }
        // Read only after the last turn, because the insets and the width belong to the current
        // orientation. The check below makes sure there is a notch to keep clear of; with zero
        // insets the comparisons would prove little.
        const platform::EdgeInsets safe = window.profile().safeAreaInsets();
        ASSERT_GT(safe.left + safe.right, 0);
        const double width = window.profile().size().width;
        // Positions are compared in window coordinates, which is what converting to a null view
        // gives. A failed assertion leaves only this lambda, so the remaining views are still
        // checked.
        const auto keepsClear = [&](const platform::View* v) {
            ASSERT_TRUE(v && v->window());
            const platform::Rect r = v->convertRect(v->bounds(), nullptr);
            EXPECT_GE(r.minX(), safe.left) << r.minX();
            EXPECT_LE(r.maxX(), width - safe.right) << r.maxX();
        };
        keepsClear(screen->rpTotalAltitudeLabel());
        keepsClear(screen->footerLabel());
        // The black pin's manual rows, scrolled to.
        screen->tableView()->scrollToRowAtIndexPath({1, 3}, platform::TableViewScrollPosition::Bottom, false);
        window.settle();
        keepsClear(screen->bpAltitudeTextField());
        keepsClear(screen->bpAltitudeOffsetTextField());
        keepsClear(screen->bpTotalAltitudeLabel());
        screen->doCancel();
        window.settle();
        window.rotate(false);
    }
}
