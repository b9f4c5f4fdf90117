// The drone and sun-and-moon tools in the demo host, phone and tablet, light and dark: what the
// host shows after it set itself up and a map move reached the tool. With SKYVELA_CALC_PNG_DIR
// set it also writes the pictures there, to look at.
#include <cstdlib>

#include "CalculatorTestSupport.h"
#include "core/geo/DistanceUnitsManager.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "planner/calculators/DroneMapCalculator.h"
#include "planner/calculators/MapCalculatorDemoViewController.h"
#include "planner/calculators/SunMoonSizeMapCalculator.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"

using namespace calctest;

namespace {

// The whole window is rendered, so the picture includes the map and the bar as well as the tool's
// view. Call it after settling, or the picture shows an unfinished layout.
void droneMaybePng(platform::TestWindow& w, const std::string& name) {
    if (const char* dir = std::getenv("SKYVELA_CALC_PNG_DIR")) w.renderToPng(std::string(dir) + "/" + name + ".png");
}

// The planner's first map settings reset the chosen tool; make them before choosing one.
void chooseTool(long type) {
    // Made just for what its construction does to the settings. It has to stay above the write: in
    // the other order the reset would wipe out the choice and the host would open another tool.
    MapSettings first;
    skyvelaUserDefaults().setInteger(type, "planner_planner_calculator");
}

// Hosts the demo as the app would, in a navigation controller. The settings must be complete
// before it is constructed, since the tool reads them while the host sets itself up. The stores
// are declared first and so are destroyed after the host that uses them.
struct DroneDemo {
    Stores stores{"drone-sun-demo"};
    platform::TestWindow w;
    std::shared_ptr<MapCalculatorDemoViewController> demo = MapCalculatorDemoViewController::create();
    DroneDemo(const platform::DeviceProfile& profile, bool dark) : w(profile) {
        if (dark) w.window().setOverrideUserInterfaceStyle(platform::UserInterfaceStyle::Dark);
        demo->setManagedObjectContexts(stores.contexts);
        w.show(platform::NavigationController::create(demo));
        w.settle();
    }
    // Borrowed from the manager and null when no tool is chosen. The tests cast it to the concrete
    // tool, which also checks the type.
    MapCalculator* tool() const { return demo->calculatorManager()->currentCalculator().get(); }
};

TEST(DroneSunDemo, DroneFootprintInTheHost) {
    // Gives the keys that a case does not write their shipped values, so the result does not hang
    // on what the machine has stored.
    registerShippedDefaults();
    // Units are 0 for metres and 1 for feet. The portrait flag is stored as the orientation key.
    struct Case { const char* name; platform::DeviceProfile profile; bool dark; GridType grid; bool portrait; int units; };
    const Case cases[] = {
        {"drone-phone-thirds", platform::DeviceProfile::phonePortrait(), false, GridType::thirds, false, 0},
        {"drone-phone-triangle-ft", platform::DeviceProfile::phonePortrait(), true, GridType::triangle_2, true, 1},
        {"drone-phone-spiral", platform::DeviceProfile::phonePortrait(), false, GridType::golden_spiral_1, false, 0},
        {"drone-tablet-landscape-spiral", platform::DeviceProfile::tabletLandscape(), true, GridType::golden_spiral_6, false, 0},
        {"drone-tablet-landscape-proportion", platform::DeviceProfile::tabletLandscape(), false, GridType::proportion_16_9_v2, false, 1},
    };
    auto& units = DistanceUnitsManager::sharedInstance();
    // The units manager is one shared object, so its setting is kept here and put back after the
    // loop for the tests that follow.
    const int savedUnits = units.currentUnits();
    for (const auto& c : cases) {
        auto& d = skyvelaUserDefaults();
        // Set before the host is built, because the labels are formatted during its setup.
        units.setCurrentUnits(c.units);
        chooseTool(1);
        d.setInteger(rawValue(c.grid), kUserDefaultsDroneGrid);
        d.setBool(c.portrait, kUserDefaultsDroneOrientation);
        DroneDemo demo(c.profile, c.dark);
        auto* tool = dynamic_cast<DroneMapCalculator*>(demo.tool());
        ASSERT_TRUE(tool) << c.name;
        EXPECT_TRUE(tool->mapCalculatorBar()->isBarEnabled()) << c.name;
        EXPECT_EQ(tool->selectedGrid(), c.grid) << c.name;
        EXPECT_GT(tool->droneAltitude(), 0) << c.name;
        const platform::Rect hole = tool->droneFrameRect();
        EXPECT_GT(hole.width(), 0) << c.name;
        // The hole is taller than wide exactly when the case is portrait, so one comparison covers
        // both orientations.
        EXPECT_EQ(hole.width() < hole.height(), c.portrait) << c.name;
        // Searches the window for the tool's own string, which shows that the label on screen was
        // brought up to date as well as the value.
        EXPECT_TRUE(demo.w.findViewWithText(tool->cameraAltitudeString())) << c.name;
        // The English word Altitude contains neither ft nor m, so a hit can come only from the
        // unit, as in 328ft or 100m.
        EXPECT_NE(tool->cameraAltitudeString().find(c.units ? "ft" : "m"), std::string::npos) << c.name;
        droneMaybePng(demo.w, c.name);
    }
    units.setCurrentUnits(savedUnits);
}

TEST(DroneSunDemo, GridPickerFromTheBar) {
    registerShippedDefaults();
    chooseTool(1);
    DroneDemo demo(platform::DeviceProfile::phonePortrait(), false);
    auto* tool = dynamic_cast<DroneMapCalculator*>(demo.tool());
    ASSERT_TRUE(tool);
    // The tap goes through the window and its hit testing, so a button covered by another view
    // would not open the picker.
    demo.w.tap(*tool->mapCalculatorBar()->buttonWithId(DroneMapCalculator::GridButton));
    demo.w.settle();
    droneMaybePng(demo.w, "drone-phone-grid-picker");
    // The row is found by its localized name and tapped, so the choice travels through the table
    // to the tool as it does for a user.
    ASSERT_TRUE(demo.w.tapText(localizedName(GridType::golden_ratio)));
    demo.w.settle();
    EXPECT_EQ(tool->selectedGrid(), GridType::golden_ratio);
    EXPECT_FALSE(demo.w.findViewWithText(localizedName(GridType::proportion_16_10)));  // the picker went away
}

TEST(DroneSunDemo, SunRingAndDisabledBar) {
    // A false sun flag selects the moon.
    struct Case { const char* name; platform::DeviceProfile profile; bool dark; bool sun; };
    const Case cases[] = {
        {"sun-ring-phone", platform::DeviceProfile::phonePortrait(), false, true},
        {"moon-ring-tablet-landscape-dark", platform::DeviceProfile::tabletLandscape(), true, false},
    };
    for (const auto& c : cases) {
        auto& d = skyvelaUserDefaults();
        // Chosen before the other keys are written, so that the reset inside chooseTool cannot
        // come after them.
        chooseTool(4);
        d.setBool(c.sun, kUserDefaultsPlannerCalcIsSun);
        d.setFloat(30, kUserDefaultsPlannerCalcSunMoonSize);
        DroneDemo demo(c.profile, c.dark);
        auto* tool = dynamic_cast<SunMoonMapCalculator*>(demo.tool());
        ASSERT_TRUE(tool) << c.name;
        EXPECT_TRUE(tool->mapCalculatorBar()->isBarEnabled()) << c.name;
        // The test places no pin itself: the host's own black pin has to reach the tool's view
        // during setup.
        EXPECT_EQ(tool->sunMoonView()->blackPinLocation(), MapCalculatorDemoViewController::kBlackPin) << c.name;
        EXPECT_GT(tool->sunMoonView()->shootingDistance(), 1000) << c.name;
        droneMaybePng(demo.w, c.name);
    }
    chooseTool(4);
    DroneDemo demo(platform::DeviceProfile::phonePortrait(), false);
    auto* tool = dynamic_cast<SunMoonMapCalculator*>(demo.tool());
    ASSERT_TRUE(tool);
    // The removal is reported to the manager, not to the tool, so this also covers passing it on
    // to the current tool.
    demo.demo->calculatorManager()->didRemoveBlackPin();
    demo.w.settle();
    EXPECT_FALSE(tool->mapCalculatorBar()->isBarEnabled());
    ASSERT_TRUE(tool->mapCalculatorBar()->disableTextView());
    // The view must show the very text the bar holds, so the two cannot drift apart when the
    // reason changes.
    EXPECT_EQ(tool->mapCalculatorBar()->disableTextView()->text(), tool->mapCalculatorBar()->disableText());
    EXPECT_TRUE(demo.w.isVisible(*tool->mapCalculatorBar()->disableTextView()));
    droneMaybePng(demo.w, "sun-phone-disabled-bar");
}

}  // namespace
