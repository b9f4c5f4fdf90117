// The drone tool over a real map: altitude from the ground under the hole and back, the debounced
// altitude save, labels in both unit systems, the plan's JSON both ways, settings, pickers and a
// tool without a camera.
#include <cmath>

#include "CalculatorTestSupport.h"
#include "core/geo/DistanceUnitsManager.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "map/MapView.h"
#include "planner/calculators/DroneMapCalculator.h"
#include "planner/calculators/DroneMapGridViewController.h"
#include "planner/calculators/PlannerCalculatorManager.h"
#include "photo/Fov.h"
#include "photo/inputs/FocalLengthInputViewController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/TestWindow.h"
#include "platform/ui/TableView.h"

using namespace calctest;

namespace {

// The sensor and the fixed focal length are in millimetres, so 9 means a 9 mm lens, and 0 means
// the lens can be changed. The id is a number for a preset and a string for a user's own camera.
// The tool writes the two kinds differently.
AbstractCamera camera(platform::PlistValue id, const char* model, float w, float h, float fixedFocal = 0) {
    return AbstractCamera(std::move(id), std::nullopt, std::string(model), SensorSize(w, h), 0.03f, 20, 1, true,
                          fixedFocal, 0);
}

// Supplies stores and a fake host that records what the tool asks of it: views shown and
// dismissed, messages, refreshes and compass updates. The tests read these records instead of
// looking at a screen.
class DroneToolTest : public ::testing::Test {
protected:
    Stores stores{"drone_tool"};
    std::shared_ptr<FakeHost> host = std::make_shared<FakeHost>();

    // The host is attached after construction, so its counters do not include what the tool does
    // while it is being built. Without settings the tool starts from the user defaults.
    std::shared_ptr<DroneMapCalculator> make(const std::optional<platform::Json>& settings = std::nullopt) {
        auto tool = DroneMapCalculator::initWithManagedObjectContexts(stores.contexts, settings);
        tool->setDelegate(host);
        return tool;
    }
    // A 36 × 24 mm camera behind a 24 mm lens.
    std::shared_ptr<DroneMapCalculator> fullFrameTool() {
        // The lens is set after the camera, because a camera with a fixed lens forces its own. In
        // landscape this pair gives an altitude of 24 / 36, or two thirds, of the ground width.
        auto tool = make();
        tool->setCamera(camera(1L, "Full frame", 36, 24));
        tool->setFocalLength(0.024f, 1, 1);
        return tool;
    }
};

// A window holding a map and the tool's view over it, as the planner lays them out.
struct MapHost {
    // The window, the map and the tool's view have to be real here, since the altitude comes from
    // the ground seen under the laid-out hole. Tests without this host feed the ground width in by
    // hand.
    platform::TestWindow window{platform::DeviceProfile::phonePortrait()};
    std::shared_ptr<platform::View> root = platform::View::create({0, 0, 390, 844});
    std::shared_ptr<MapView> map;
    explicit MapHost(DroneMapCalculator& tool) {
        window.show(root);
        // The map goes in before the tool's view, which therefore lies over it.
        map = MapView::initWithFrame(root->bounds(), MapType::appleStandard);
        map->insertToView(*root);
        map->setCenterCoordinate({46.5, 7.5}, 15, false);
        auto view = tool.mapCalculatorView();
        view->setFrame(root->bounds());
        root->addSubview(view);
        // Layout runs here because the hole has no size before it, and the first mapDidMove needs
        // one to measure the ground.
        root->layoutIfNeeded();
        view->layoutIfNeeded();
    }
};

TEST_F(DroneToolTest, StartsFromTheShippedDroneCamera) {
    auto tool = make();
    ASSERT_TRUE(tool->camera());
    // Nothing was chosen before, so this is the camera the shipped settings name.
    EXPECT_EQ(tool->camera()->cameraId().integerValue(), 720);
    // Both keys are written back together.
    EXPECT_EQ(skyvelaUserDefaults().integerForKey(kUserDefaultsDroneCamera), 720);
    // The model is stored beside the id, so a reader of the settings finds both or neither.
    EXPECT_TRUE(skyvelaUserDefaults().stringForKey(kUserDefaultsDroneCameraModel));
    EXPECT_EQ(tool->type(), MapCalculatorType::Drone);
    EXPECT_TRUE(tool->mapCalculatorBar()->inDroneMode());
    EXPECT_EQ(tool->mapCalculatorBar()->buttons().size(), 5u);
    EXPECT_TRUE(tool->mapCalculatorBar()->isBarEnabled());
    // The shipped drone camera is a 1-inch 3:2 sensor.
    EXPECT_EQ(tool->aspectRatio(), (AspectRatio{3, 2}));
    EXPECT_NEAR(tool->camera()->sensorSize().width(), 13.2f, 1e-4);
    EXPECT_NEAR(tool->camera()->sensorSize().height(), 8.8f, 1e-4);
    // At 8.8 mm over 100 m of ground it flies where the photo model puts a 13.2 mm wide sensor.
    tool->setFocalLength(0.0088f, 1, 1);
    // The ground width arrives after the lens is set, and the altitude is worked out from both.
    tool->updateVisibleMapArea(100);
    // A separate model object does the same sum, so the tool is checked against the photo code as
    // well as against the plain formula: 100 × 8.8 / 13.2 is about 66.67 m.
    Fov model;
    model.setSensorWidth(13.2f);
    model.setFocalLength(0.0088f);
    ASSERT_TRUE(model.calculateSubjectDistanceForHorizontalFoV(100));
    EXPECT_NEAR(tool->droneAltitude(), *model.calculateSubjectDistanceForHorizontalFoV(100), 1e-3);
    EXPECT_NEAR(tool->droneAltitude(), 100 * 8.8 / 13.2, 1e-2);
}

TEST_F(DroneToolTest, AltitudeFromGroundWidth) {
    auto tool = fullFrameTool();
    tool->updateVisibleMapArea(300);
    // Similar triangles: 300 m of ground × 24 mm of lens / 36 mm of sensor is 200 m.
    EXPECT_NEAR(tool->droneAltitude(), 200, 1e-3);
    EXPECT_NEAR(tool->cameraAltitude(), 200, 1e-3);
    // In portrait the sensor's short side lies across the hole.
    tool->toggleOrientation();
    // The toggle stores the new orientation straight away, without waiting for saveDefaults().
    EXPECT_TRUE(skyvelaUserDefaults().boolForKey(kUserDefaultsDroneOrientation));
    EXPECT_EQ(tool->aspectRatio(), (AspectRatio{2, 3}));
    tool->updateVisibleMapArea(300);
    // Now 24 mm of sensor lie across the hole, so the same 300 m need 300 × 24 / 24 = 300 m of
    // altitude.
    EXPECT_NEAR(tool->droneAltitude(), 300, 1e-3);
    // The whole sequence up to here, camera and lens changes included, asks for a single refresh
    // and a single compass update.
    EXPECT_EQ(host->refreshes, 1);
    EXPECT_EQ(host->compassUpdates, 1);
    EXPECT_TRUE(tool->mapSizeToString({300, 450}).ends_with("(2:3)")) << tool->mapSizeToString({300, 450});
}

TEST_F(DroneToolTest, AltitudeFollowsTheMapAndFitsTheMapToAnAltitude) {
    auto tool = fullFrameTool();
    MapHost mapHost(*tool);
    const platform::Rect hole = tool->droneFrameRect();
    ASSERT_GT(hole.width(), 0);
    tool->mapDidMove(mapHost.map.get());
    const float before = tool->droneAltitude();
    ASSERT_GT(before, 0);
    // The width the tool reports and its altitude must fit together by the same two-thirds rule.
    // The tolerance is a fraction of the altitude, as the absolute value depends on the map's
    // zoom.
    EXPECT_NEAR(tool->visibleAreaSize().width * 24.0 / 36.0, before, 1e-3 * before);
    EXPECT_FALSE(tool->droneView()->altitudeLabel()->text().empty());

    // One zoom level halves the ground under the hole and with it the altitude.
    mapHost.map->setZoomLevel(mapHost.map->zoomLevel() + 1, false);
    tool->mapDidMove(mapHost.map.get());
    EXPECT_NEAR(tool->droneAltitude(), before / 2, 0.01 * before);

    // The other direction: a planned altitude of 120 m needs 120 × 36 / 24 = 180 m of ground
    // across the hole, and the map is zoomed to fit. The altitude is then measured back from the
    // map, so the check leaves room for 1.5 m of error.
    tool->setPlanDroneAltitude(120);
    tool->adjustMapAreaForDroneAltitude(mapHost.map.get());
    tool->mapDidMove(mapHost.map.get());
    EXPECT_NEAR(tool->droneAltitude(), 120, 1.5);
}

TEST_F(DroneToolTest, AltitudeIsSavedOnceAfterThePanSettles) {
    auto tool = fullFrameTool();
    MapHost mapHost(*tool);
    auto& d = skyvelaUserDefaults();
    // With the key gone, its mere presence later shows that a save took place.
    d.removeObjectForKey(kUserDefaultsDroneAltitude);
    auto& loop = platform::RunLoop::main();
    // Five moves 0.1 s apart let half a second pass without a write. The loop has to run between
    // them, or the timer behind the save would never get a chance to fire.
    for (int i = 0; i < 5; ++i) {
        mapHost.map->setCenterCoordinate({46.5, 7.5 + i * 0.0005}, false);
        tool->mapDidMove(mapHost.map.get());
        loop.runFor(0.1);
    }
    EXPECT_FALSE(d.objectForKey(kUserDefaultsDroneAltitude));
    // Together with the last 0.1 s of the loop this makes 0.45 s since the last move, by which
    // time the save must have happened.
    loop.runFor(0.35);
    EXPECT_NEAR(d.floatForKey(kUserDefaultsDroneAltitude), tool->droneAltitude(), 1e-3);
    // An altitude of 0 is never written.
    d.setFloat(55, kUserDefaultsDroneAltitude);
    tool->setDroneAltitude(0);
    // Called directly, so the zero is turned down by the save itself and not by a timer that has
    // yet to fire. The 55 written before must survive.
    tool->saveDroneAltitude();
    EXPECT_EQ(d.floatForKey(kUserDefaultsDroneAltitude), 55);
}

TEST_F(DroneToolTest, LabelsInMetresAndFeet) {
    struct Case { int units; const char* altitude; const char* area; };
    // Lengths are rounded to whole units with a comma for thousands: 100 m is 328.08 ft and reads
    // 328, while 1,000 m is 3,280.84 ft and reads 3,281. The ratio does not change with the unit.
    const Case cases[] = {{0, "Altitude: 100m", "Area: 1,500m × 1,000m (3:2)"},
                          {1, "Altitude: 328ft", "Area: 4,921ft × 3,281ft (3:2)"}};
    auto& units = DistanceUnitsManager::sharedInstance();
    const int saved = units.currentUnits();
    for (const auto& c : cases) {
        // The units change before the tool is made, so that no label is left over from the
        // previous case.
        units.setCurrentUnits(c.units);
        auto tool = fullFrameTool();
        tool->updateVisibleMapArea(150);  // 100 m up
        EXPECT_EQ(tool->cameraAltitudeString(), c.altitude);
        EXPECT_EQ(tool->mapSizeToString({1500, 1000}), c.area);
    }
    // Puts the shared setting back for the tests that follow.
    units.setCurrentUnits(saved);
}

// A plan without usable lens values or altitude opens a new drone tool where a fresh one starts:
// the stored settings when they are usable, else the shipped start (8.8 mm, 100 m).
TEST_F(DroneToolTest, PlanWithoutUsableValuesOpensAsAFreshTool) {
    // Between them the plans have missing, zero, negative, huge and text values. Each must count
    // as absent. The flag says whether the settings behind the plan can be used either.
    const struct { const char* settings; bool storedUsable; } cases[] = {
        {R"({})", true},
        {R"({"focalLength": 0, "teleconverter": 0, "altitude": 0})", true},
        {R"({"focalLength": -1, "teleconverter": 1e300, "altitude": 1e300})", true},
        {R"({})", false},
        {R"({"focalLength": "35", "altitude": "120"})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.settings) + (c.storedUsable ? " stored" : " nothing stored"));
        auto& d = skyvelaUserDefaults();
        if (c.storedUsable) {
            // The settings hold millimetres and the tool metres, so 24 here is expected below as
            // 0.024.
            d.setFloat(24, kUserDefaultsDroneFocalLength);
            d.setFloat(1.4f, kUserDefaultsDroneTeleconverter);
            d.setFloat(80, kUserDefaultsDroneAltitude);
        } else {
            // Unusable numbers are written on purpose instead of removing the keys: a stored 0 or
            // -3 has to be turned down just like a missing one.
            d.setFloat(0, kUserDefaultsDroneFocalLength);
            d.setFloat(-3, kUserDefaultsDroneTeleconverter);
            d.setFloat(0, kUserDefaultsDroneAltitude);
        }
        d.setObject(std::string("My drone"), kUserDefaultsDroneCamera);  // no shipped camera: the lens counts
        auto tool = make(*platform::Json::parse(c.settings));
        EXPECT_NEAR(tool->cameraFov()->focalLength(), c.storedUsable ? 0.024f : 0.0088f, 1e-6);
        EXPECT_NEAR(tool->cameraFov()->teleconverter1(), c.storedUsable ? 1.4f : 1.0f, 1e-6);
        // Compared exactly, since the altitude is taken over as it stands and no map has moved to
        // measure another.
        EXPECT_EQ(tool->droneAltitude(), c.storedUsable ? 80 : 100);
        EXPECT_EQ(tool->planDroneAltitude(), tool->droneAltitude());
    }
}

TEST_F(DroneToolTest, PlanJsonRoundTripAndWrongKinds) {
    auto tool = fullFrameTool();
    tool->setCamera(camera(5L, "Preset five", 36, 24));
    tool->setFocalLength(0.035f, 1.4f, 1);
    tool->tableViewDidSelectValue(*platform::TableView::create(), std::any(GridType::golden_spiral_4));
    tool->toggleOrientation();
    tool->updateVisibleMapArea(100);
    const platform::Json j = tool->toJson();
    // Camera, focal length, two teleconverters, altitude, grid and orientation. A key added to the
    // plan has to be counted here and in the manager test below.
    EXPECT_EQ(j.keys().size(), 7u);
    EXPECT_EQ(j.integerForKey("camera"), 5);
    // The tool holds 0.035 m and the plan stores millimetres, so the value is converted on the way
    // out and back again on reading.
    EXPECT_NEAR(*j.numberForKey("focalLength"), 35, 1e-3);
    EXPECT_NEAR(*j.numberForKey("teleconverter"), 1.4, 1e-6);
    EXPECT_EQ(j.integerForKey("grid"), rawValue(GridType::golden_spiral_4));
    EXPECT_EQ(j.integerForKey("orientation"), 1);

    // Goes through text and a new parse, as a saved plan does, so a value that cannot be written
    // as JSON would not come back.
    auto reopened = make(*platform::Json::parse(j.dump()));
    EXPECT_EQ(reopened->camera()->cameraId().integerValue(), 5);
    EXPECT_NEAR(reopened->focalLength(), 0.035f, 1e-6);
    EXPECT_NEAR(reopened->cameraFov()->teleconverter1(), 1.4f, 1e-6);
    EXPECT_EQ(reopened->selectedGrid(), GridType::golden_spiral_4);
    EXPECT_TRUE(reopened->isPortrait());
    EXPECT_NEAR(reopened->planDroneAltitude(), tool->droneAltitude(), 1e-3);

    // A plan's altitude becomes both altitudes; 0 or less leaves them.
    auto planned = make(*platform::Json::parse(R"({"altitude": 120})"));
    EXPECT_EQ(planned->droneAltitude(), 120);
    EXPECT_EQ(planned->planDroneAltitude(), 120);
    // Reloading on the same tool keeps its 120, where a newly made tool would hide the difference
    // by starting from the defaults.
    planned->reload(*platform::Json::parse(R"({"altitude": 0})"));
    EXPECT_EQ(planned->planDroneAltitude(), 120);

    // Values beyond what the tool can use read as absent too: the defaults hold.
    const char* outOfRange[] = {R"({"focalLength": 1e308})", R"({"focalLength": -1})", R"({"focalLength": 0})",
                                R"({"teleconverter": -2})", R"({"teleconverter": 1e300})", R"({"altitude": 1e300})",
                                R"({"altitude": -5})", R"({"altitude": 50000})"};
    for (const char* json : outOfRange) {
        auto bad = make(*platform::Json::parse(json));
        EXPECT_GT(bad->focalLength(), 0.0f) << json;
        // The focal length is in metres, so a default of 8.8 taken over without conversion would
        // fail here too.
        EXPECT_LT(bad->focalLength(), 5.0f) << json;
        EXPECT_TRUE(std::isfinite(bad->cameraFov()->teleconverter()) && bad->cameraFov()->teleconverter() > 0) << json;
        // 40000 m is the most a plan may ask for, so the 50000 above must not get through.
        EXPECT_TRUE(bad->planDroneAltitude() >= 0 && bad->planDroneAltitude() <= 40000) << json;
    }

    // Values of the wrong kind read as absent; a user's camera is written as -1.
    auto odd = make(*platform::Json::parse(R"({"camera": "5", "grid": "3", "altitude": "120", "orientation": true})"));
    EXPECT_EQ(odd->camera()->cameraId().integerValue(), 720);  // from the settings keys
    // The text "3" is not read as the number 3, so the grid falls back to none. In the same way
    // the orientation must be a number, and true leaves the tool in landscape.
    EXPECT_EQ(odd->selectedGrid(), GridType::none);
    EXPECT_FALSE(odd->isPortrait());
    odd->setCamera(camera(std::string("My drone"), "My drone", 13.2f, 8.8f));
    // A user's camera has a string id, which does not fit the numeric field of the plan.
    EXPECT_EQ(odd->toJson().integerForKey("camera"), -1);
}

TEST_F(DroneToolTest, FixedLensCameraForcesItsLens) {
    auto tool = fullFrameTool();
    tool->setCamera(camera(std::string("Fixed"), "Fixed", 13.2f, 8.8f, 9));
    // The 9 mm of the camera replace the 24 mm set before, and the teleconverter goes back to 1,
    // since neither can be changed on such a camera.
    EXPECT_NEAR(tool->focalLength(), 0.009f, 1e-7);
    EXPECT_EQ(tool->cameraFov()->teleconverter(), 1);
    EXPECT_FALSE(tool->mapCalculatorBar()->buttonWithId(DroneMapCalculator::FocalLengthButton)->buttonEnabled());
    // The tool is called directly, because the button is disabled. It answers with a message for
    // the user and opens no popover.
    tool->didTapBarButton(*tool->mapCalculatorBar()->buttonWithId(DroneMapCalculator::FocalLengthButton));
    EXPECT_EQ(host->messages.size(), 1u);
    EXPECT_TRUE(host->shown.empty());
}

TEST_F(DroneToolTest, SaveDefaultsWritesTheCameraWithItsModel) {
    auto tool = fullFrameTool();
    tool->setCamera(camera(5L, "Preset five", 36, 24));
    tool->saveDefaults();
    auto& d = skyvelaUserDefaults();
    EXPECT_EQ(d.integerForKey(kUserDefaultsDroneCamera), 5);
    EXPECT_EQ(d.stringForKey(kUserDefaultsDroneCameraModel), "Preset five");
    EXPECT_NEAR(d.floatForKey(kUserDefaultsDroneFocalLength), 24, 1e-4);
    // Saving without a camera removes the id and the model together. A model left behind would
    // later be paired with another camera's id.
    tool->setCamera(std::nullopt);
    tool->saveDefaults();
    EXPECT_FALSE(d.objectForKey(kUserDefaultsDroneCamera));
    EXPECT_FALSE(d.objectForKey(kUserDefaultsDroneCameraModel));
}

TEST_F(DroneToolTest, WithoutCameraTheBarExplainsAndNothingIsMeasured) {
    // Null contexts leave the tool with nowhere to find a camera. It is made without a delegate as
    // well, so these calls have to cope with both being absent.
    auto tool = DroneMapCalculator::initWithManagedObjectContexts(nullptr, std::nullopt);
    EXPECT_FALSE(tool->camera());
    EXPECT_FALSE(tool->mapCalculatorBar()->isBarEnabled());
    EXPECT_FALSE(tool->mapCalculatorBar()->disableText().empty());
    EXPECT_TRUE(tool->mapCalculatorView()->isHidden());
    MapHost mapHost(*tool);
    // Moving the map and fitting it to an altitude both need the sensor's size, so without a
    // camera they have to pass without doing anything harmful.
    tool->mapDidMove(mapHost.map.get());
    tool->setPlanDroneAltitude(120);
    tool->adjustMapAreaForDroneAltitude(mapHost.map.get());
    EXPECT_FALSE(tool->aspectRatio());
    const platform::Json j = tool->toJson();
    // The keys are still written, and JSON has no way to write infinity or NaN, which a division
    // by a missing sensor size could produce.
    for (const char* key : {"focalLength", "teleconverter", "teleconverter2", "altitude"})
        EXPECT_TRUE(std::isfinite(*j.numberForKey(key))) << key;
}

TEST_F(DroneToolTest, GridPickerAndGridLabel) {
    auto tool = fullFrameTool();
    tool->didTapBarButton(*tool->mapCalculatorBar()->buttonWithId(DroneMapCalculator::GridButton));
    // Asserted before the first element is taken.
    ASSERT_EQ(host->shown.size(), 1u);
    auto picker = std::dynamic_pointer_cast<DroneMapGridViewController>(host->shown[0]);
    ASSERT_TRUE(picker);
    tool->tableViewDidSelectValue(*platform::TableView::create(), std::any(GridType::golden_spiral_2));
    // The tool takes its own picker down once a grid is chosen, and stores the choice at once.
    EXPECT_EQ(host->dismissed.size(), 1u);
    EXPECT_EQ(skyvelaUserDefaults().integerForKey(kUserDefaultsDroneGrid), rawValue(GridType::golden_spiral_2));
    EXPECT_FALSE(tool->droneView()->gridLabel()->isHidden());
    EXPECT_EQ(tool->droneView()->gridLabel()->text(), variantDescription(GridType::golden_spiral_2));

    // A tap on the label steps to the next variant, here from the second spiral to the third. The
    // step is also remembered as the spiral of choice and shown on the bar button.
    tool->didTapGridLabel();
    EXPECT_EQ(tool->selectedGrid(), GridType::golden_spiral_3);
    EXPECT_EQ(rememberedGoldenSpiral(), GridType::golden_spiral_3);
    EXPECT_EQ(tool->mapCalculatorBar()->buttonWithId(DroneMapCalculator::GridButton)->value(),
              localizedName(GridType::golden_spiral_3));
    // Reopened from the settings keys, the grid comes back.
    EXPECT_EQ(make()->selectedGrid(), GridType::golden_spiral_3);

    tool->tableViewDidSelectValue(*platform::TableView::create(), std::any(GridType::thirds));
    // Thirds has no variants, so the label has nothing to offer, and the spiral image is let go.
    EXPECT_TRUE(tool->droneView()->gridLabel()->isHidden());
    EXPECT_FALSE(tool->droneView()->goldenSpiral());
}

TEST_F(DroneToolTest, CameraPickerAnswer) {
    auto tool = fullFrameTool();
    tool->didTapBarButton(*tool->mapCalculatorBar()->buttonWithId(DroneMapCalculator::CameraButton));
    ASSERT_EQ(host->shown.size(), 1u);
    // A camera whose record is gone changes nothing and leaves the picker up.
    tool->tableViewDidSelectValue(*platform::TableView::create(), std::any(camera(std::string("Gone"), "Gone", 10, 5)));
    // The stores hold no record with this id, so the answer is ignored and the user can pick
    // again.
    EXPECT_TRUE(host->dismissed.empty());
    EXPECT_EQ(tool->camera()->model(), "Full frame");
    // The empty model and the 1 × 1 sensor passed here are not used: the tool looks the camera up
    // by its id, which is why the sensor below is 13.2 mm wide.
    tool->tableViewDidSelectValue(*platform::TableView::create(), std::any(camera(720L, "", 1, 1)));
    EXPECT_EQ(host->dismissed.size(), 1u);
    EXPECT_EQ(tool->camera()->cameraId().integerValue(), 720);
    EXPECT_NEAR(tool->camera()->sensorSize().width(), 13.2f, 1e-4);  // the FC6310's one-inch sensor
}

TEST_F(DroneToolTest, FocalLengthPopoverAnswer) {
    auto tool = fullFrameTool();
    MapHost mapHost(*tool);
    // Measures the ground once. The popover's answer then recomputes the altitude from this width,
    // with no further move of the map.
    tool->mapDidMove(mapHost.map.get());
    const float before = tool->droneAltitude();
    auto input = FocalLengthInputViewController::create("f", 0.048f, 1, 1, 1.5f, 1);
    tool->inputViewControllerWillCloseWithDone(*input);
    EXPECT_NEAR(tool->focalLength(), 0.048f, 1e-7);
    EXPECT_NEAR(skyvelaUserDefaults().floatForKey(kUserDefaultsDroneFocalLength), 48, 1e-3);
    // The last argument of the popover is its kind of entry, which is stored along with the
    // length.
    EXPECT_EQ(skyvelaUserDefaults().integerForKey(kUserDefaultsDroneFocalLengthType), 1);
    EXPECT_NEAR(tool->droneAltitude(), 2 * before, 1e-3 * before);  // same ground, twice the lens
    // A length of 0 is turned down and the 48 mm stay, but the kind of entry is still saved, as
    // the 0 below shows.
    auto zero = FocalLengthInputViewController::create("f", 0, 1, 1, 1, 0);
    tool->inputViewControllerWillCloseWithDone(*zero);
    EXPECT_NEAR(tool->focalLength(), 0.048f, 1e-7);
    EXPECT_EQ(skyvelaUserDefaults().integerForKey(kUserDefaultsDroneFocalLengthType), 0);
}

TEST_F(DroneToolTest, ManagerInstallsTheDroneToolAndWritesItsEntry) {
    auto view = std::make_shared<FakePlannerView>();
    // Expanded before the manager is made, so the tool is installed in that state from the start.
    // No map is needed for this, hence the null arguments.
    view->expanded = true;
    auto manager = PlannerCalculatorManager::initWithPlannerView(view, nullptr, nullptr, stores.contexts);
    manager->updateCurrentCalculatorWithCalculatorType(1, std::nullopt);
    auto* tool = dynamic_cast<DroneMapCalculator*>(manager->currentCalculator().get());
    ASSERT_TRUE(tool);
    // The manager passes the top inset on to the tool's view while installing it, so the drawing
    // can keep clear of what lies above.
    EXPECT_GT(tool->mapCalculatorView()->topSafeArea(), 0);
    auto entry = manager->toJson();
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->get("calculator")->integerForKey("type"), 1);
    // The entry must hold as many keys as the tool writes on its own, so the manager adds nothing
    // to the settings and drops nothing.
    EXPECT_EQ(entry->get("calculator")->get("settings")->keys().size(), 7u);
}

}  // namespace
