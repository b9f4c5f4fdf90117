// The demo host of the map tools, driven as a finger would: the chosen tool's bar and view over
// the map, switching tools, a bar button opening its popover, and a disabled bar without camera.
// With SKYVELA_CALC_PNG_DIR set it also writes what it shows there, to look at.
#include <gtest/gtest.h>

#include <cstdlib>

#include "CalculatorTestSupport.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "planner/calculators/DofMapCalculator.h"
#include "planner/calculators/MapCalculatorDemoViewController.h"
#include "planner/calculators/PlannerAzimuthInputViewController.h"
#include "platform/ui/EscapeKey.h"
#include "platform/ui/NavigationController.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/TestWindow.h"

using namespace calctest;

namespace {

// Returns without rendering when the variable is unset, so an ordinary run writes nothing. The
// name becomes the file name inside that directory, so two pictures with one name would overwrite
// each other.
void maybePng(platform::TestWindow& w, const std::string& name) {
    if (const char* dir = std::getenv("SKYVELA_CALC_PNG_DIR")) w.renderToPng(std::string(dir) + "/" + name + ".png");
}

// Shows the host in a window inside a navigation controller. The tool to show is read from the
// settings, so a test writes planner_planner_calculator before it builds a Demo. Members are
// destroyed in reverse order: the host and the window go first and the stores last, so the
// contexts outlive the host that was given them.
struct Demo {
    Stores stores{"calc-demo"};
    platform::TestWindow w;
    std::shared_ptr<MapCalculatorDemoViewController> demo = MapCalculatorDemoViewController::create();
    explicit Demo(const platform::DeviceProfile& profile, bool dark = false) : w(profile) {
        // The style is set before the host is shown, so its first layout and drawing already use
        // it.
        if (dark) w.window().setOverrideUserInterfaceStyle(platform::UserInterfaceStyle::Dark);
        // The contexts are handed over before show(), so that whatever the host sets up when it
        // appears can already reach the stores. Settling afterwards lets layout finish before a
        // test looks at frames.
        demo->setManagedObjectContexts(stores.contexts);
        w.show(platform::NavigationController::create(demo));
        w.settle();
    }
    // Null when no tool is chosen, as after chooseTool(0). The pointer is borrowed from the
    // manager, so fetch it again after a switch instead of keeping it.
    MapCalculator* tool() const { return demo->calculatorManager()->currentCalculator().get(); }
};

}  // namespace

TEST(MapToolsDemo, ShowsTheChosenToolOverTheMap) {
    // The type is the stored number of the tool: 2 is the field-of-view tool and 3 the
    // depth-of-field tool. The heading is in degrees.
    struct Case { const char* name; platform::DeviceProfile profile; bool dark; double heading; long type; };
    const Case cases[] = {
        {"fov-phone-turned", platform::DeviceProfile::phonePortrait(), false, 30, 2},
        {"dof-phone", platform::DeviceProfile::phonePortrait(), true, 0, 3},
        {"fov-tablet-landscape", platform::DeviceProfile::tabletLandscape(), false, 0, 2},
        {"dof-tablet-landscape-dark", platform::DeviceProfile::tabletLandscape(), true, 0, 3},
    };
    for (const auto& c : cases) {
        // Both keys are written for each case, the zeros too. Otherwise the 30 degrees of the
        // first case would stay in the settings and turn the maps of the later ones.
        skyvelaUserDefaults().setDouble(c.heading, "planner_mapHeading");
        skyvelaUserDefaults().setInteger(c.type, "planner_planner_calculator");
        Demo d(c.profile, c.dark);
        // Asserted because each check below goes through the pointer.
        ASSERT_TRUE(d.tool()) << c.name;
        EXPECT_EQ(static_cast<long>(d.tool()->type()), c.type) << c.name;
        EXPECT_TRUE(d.w.isVisible(*d.tool()->mapCalculatorBar())) << c.name;
        EXPECT_TRUE(d.tool()->mapCalculatorBar()->isBarEnabled()) << c.name;
        EXPECT_NEAR(d.demo->mapView()->getMapRotation(), c.heading, 1e-6) << c.name;
        maybePng(d.w, c.name);
    }
}

TEST(MapToolsDemo, ChooserSwitchesToolsAndButtonsOpenPopovers) {
    skyvelaUserDefaults().setInteger(2, "planner_planner_calculator");
    Demo d(platform::DeviceProfile::tabletLandscape());
    // Held as a shared pointer, since the switch makes the manager let go of this tool and its bar
    // is still examined afterwards.
    auto first = d.demo->calculatorManager()->currentCalculator();
    d.demo->chooseTool(3);
    EXPECT_EQ(d.tool()->type(), MapCalculatorType::Dof);
    // A bar left in the view tree would lie under or over the new tool's bar, so the old one must
    // have no superview after the switch.
    EXPECT_FALSE(first->mapCalculatorBar()->superview());
    // Choosing a tool also writes its number to the settings, which is where the next host starts
    // from.
    EXPECT_EQ(skyvelaUserDefaults().integerForKey("planner_planner_calculator"), 3);
    // Zero stands for no tool: the current calculator becomes null instead of an empty tool.
    d.demo->chooseTool(0);
    EXPECT_FALSE(d.tool());

    d.demo->chooseTool(2);
    d.w.tap(*d.tool()->mapCalculatorBar()->buttonWithId(FovMapCalculator::AzimuthButton));
    d.w.settle();
    // The popover is recognised by one of its own localized texts, so the check holds whatever
    // view class presents it.
    EXPECT_TRUE(d.w.findViewWithText(platform::localizedString("azimuth_link_black_pin", "Calculators")));
    maybePng(d.w, "azimuth-popover-tablet");
}

TEST(MapToolsDemo, WithoutACameraTheBarIsDisabled) {
    skyvelaUserDefaults().setInteger(2, "planner_planner_calculator");
    Demo d(platform::DeviceProfile::phonePortrait());
    // The cast doubles as a check that type 2 really gives this tool, and setCamera needs the
    // concrete class.
    auto* fov = dynamic_cast<FovMapCalculator*>(d.tool());
    ASSERT_TRUE(fov);
    // Taking the camera away from a running tool must update the bar at once, without reopening
    // the host.
    fov->setCamera(std::nullopt);
    d.w.settle();
    auto bar = fov->mapCalculatorBar();
    ASSERT_TRUE(bar->disableTextView());
    EXPECT_EQ(bar->disableTextView()->text(), platform::localizedString("calculator_no_camera", "Calculators"));
    EXPECT_TRUE(d.w.isVisible(*bar->disableTextView()));
    // The explanation takes the place of the buttons. The first button stands for the row: it
    // still exists in the bar but must not be visible.
    EXPECT_FALSE(d.w.isVisible(*bar->buttons().front()));
    maybePng(d.w, "disabled-bar-phone");
}

namespace {
// Upright and sideways shapes are both here because the safe area moves with rotation. The last
// entry, the compact phone on its side, leaves the least height.
const platform::DeviceProfile kEveryShape[] = {
    platform::DeviceProfile::phonePortrait(), platform::DeviceProfile::compactPhone(),
    platform::DeviceProfile::plusPhone(),     platform::DeviceProfile::tabletPortrait(),
    platform::DeviceProfile::largeTablet(),   platform::DeviceProfile::phoneLandscape(),
    platform::DeviceProfile::tabletLandscape(), platform::DeviceProfile::compactPhone().rotated(true),
};
// Adds a suffix for a sideways profile, so that a failure on the rotated compact phone is told
// apart from one on the upright phone.
std::string shapeName(const platform::DeviceProfile& p) { return p.name + (p.landscape ? "-landscape" : ""); }
}  // namespace

// Every tool's bar values read whole on every shape ("Landscape" in a fifth of a small phone's bar).
TEST(MapToolsDemo, BarValuesReadWholeOnEveryShape) {
    for (const auto& profile : kEveryShape) {
        // Four tools on eight shapes make 32 hosts, each built anew so that the bar is laid out
        // for its own width.
        for (long type : {1L, 2L, 3L, 4L}) {
            skyvelaUserDefaults().setInteger(type, "planner_planner_calculator");
            Demo d(profile);
            ASSERT_TRUE(d.tool()) << shapeName(profile) << " tool " << type;
            const auto bar = d.tool()->mapCalculatorBar();
            // There are no values to read where a tool has no bar or its bar is disabled, so such
            // a tool is passed over and does not count as a failure.
            if (!bar || !bar->isBarEnabled()) continue;
            for (const auto& button : bar->buttons()) {
                const auto* label = button->valueLabel();
                // A button without a value has nothing that could be cut off.
                if (label->text().empty()) continue;
                EXPECT_FALSE(label->isTruncated()) << shapeName(profile) << " tool " << type << ": " << label->text();
            }
        }
    }
}

// The tool's bar and the chooser keep within the safe area: below the status bar, clear of the
// home indicator, and of the notch on a phone on its side.
TEST(MapToolsDemo, BarAndChooserKeepWithinTheSafeArea) {
    skyvelaUserDefaults().setInteger(2, "planner_planner_calculator");
    for (const auto& profile : kEveryShape) {
        Demo d(profile);
        const auto safe = d.w.window().windowSafeAreaInsets();
        const platform::Rect win = d.w.window().bounds();
        // The window less its insets on all four sides. For example, 844 points of height with
        // insets of 47 above and 34 below leave 763, starting at y 47.
        const platform::Rect inside{win.minX() + safe.left, win.minY() + safe.top, win.width() - safe.left - safe.right,
                                    win.height() - safe.top - safe.bottom};
        const auto bar = d.tool()->mapCalculatorBar();
        for (const platform::View* v : {static_cast<const platform::View*>(bar.get()),
                                        static_cast<const platform::View*>(d.demo->toolChooser())}) {
            // A null target converts to window coordinates, the same space as the safe rectangle.
            // Comparing the plain frame would measure against the superview instead.
            const platform::Rect f = v->convertRect(v->bounds(), nullptr);
            EXPECT_TRUE(inside.contains(f)) << shapeName(profile) << ": " << v->debugDescription();
        }
        // The buttons are checked as well, because a bar may fit while a button reaches out beyond
        // its edge.
        for (const auto& button : bar->buttons())
            EXPECT_TRUE(inside.contains(button->convertRect(button->bounds(), nullptr))) << shapeName(profile);
    }
}

// A list the tools open over the demo (the camera list) shows Done, and Escape taps it: it closes
// the list on every shape, as the tap does.
TEST(MapToolsDemo, EscapeClosesAListOpenedFromABarAsItsDoneDoes) {
    skyvelaUserDefaults().setInteger(2, "planner_planner_calculator");
    for (const auto& profile : kEveryShape) {
        // A new host for each way of closing, since the first way already takes the list down.
        for (const bool byEscape : {true, false}) {
            SCOPED_TRACE(shapeName(profile) + (byEscape ? " by Escape" : " by a tap on Done"));
            Demo d(profile);
            d.w.tap(*d.tool()->mapCalculatorBar()->buttonWithId(FovMapCalculator::CameraButton));
            d.w.settle();
            // Without this the final check for an empty stack would also pass when the list had
            // never opened.
            ASSERT_FALSE(d.w.window().presentedStack().empty());
            auto* done = d.w.findViewWithText(platform::localizedString("button_done", "Common"));
            ASSERT_TRUE(done);
            if (byEscape) {
                platform::View* control = platform::escapeControl(d.w.window());
                // The search by text may return a label inside the button, so the control that
                // Escape would tap may be that view itself or one of its ancestors.
                EXPECT_TRUE(control && (control == done || done->isDescendantOf(control)));
                // The result tells that something answered Escape. Whether it was the right thing
                // shows below, in the stack being empty.
                EXPECT_TRUE(platform::performEscape(d.w.window()));
            } else {
                d.w.tap(*done);
            }
            d.w.settle();
            EXPECT_TRUE(d.w.window().presentedStack().empty());
        }
    }
}
