// The field-of-view tool: its state from settings and plans, the popovers' answers, the debounced
// save, the camera keys, and the sector geometry over a real map.
#include <gtest/gtest.h>

#include <cmath>

#include "MapFixture.h"
#include "planner/calculators/FovMapCalculator.h"
#include "planner/calculators/PlannerAzimuthInputViewController.h"
#include "map/pins/MapPinView.h"
#include "shell/CustomCamera.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"

using namespace calctest;

namespace {

// Each test writes user defaults, builds a tool through make() and reads the outcome from the
// tool, the same defaults or the recording host. A key meant as input has to be written before
// make(), because the tool takes its starting state from the keys while it is being made.
class FovToolTest : public ::testing::Test {
protected:
    // Without settings the tool starts from the stored keys alone; with them the plan's values
    // come first and the keys fill some of the gaps. The delegate is set before the tool is
    // installed, so the host is already in place by then.
    std::shared_ptr<FovMapCalculator> make(const std::optional<platform::Json>& settings = std::nullopt) {
        auto tool = FovMapCalculator::initWithMapView(f.map, f.stub, f.stores.contexts, settings);
        tool->setDelegate(host);
        f.install(*tool);
        return tool;
    }
    // The result is dereferenced at once, so the text has to be valid JSON.
    static platform::Json parse(const char* text) { return *platform::Json::parse(text); }
    platform::UserDefaults& d = skyvelaUserDefaults();
    MapFixture f;
    std::shared_ptr<FakeHost> host = std::make_shared<FakeHost>();
};

}  // namespace

TEST_F(FovToolTest, NewUserStartsFromTheFallbacks) {
    d.setInteger(1, kPlannerCalcFocusDistanceType);  // the black pin's distance, but no black pin
    auto tool = make();
    const auto& fov = *tool->cameraFov();
    ASSERT_TRUE(tool->hasUsableCamera());
    // Fov holds the focal length in metres, while keys and plans hold millimetres: 0.05 here is
    // the 50 that saveDefaults writes.
    EXPECT_FLOAT_EQ(fov.focalLength(), 0.05f);
    EXPECT_FLOAT_EQ(fov.teleconverter(), 1);
    EXPECT_FLOAT_EQ(fov.subjectDistance(), 5);
    EXPECT_FALSE(fov.isPortrait());
    EXPECT_EQ(tool->currentAzimuth(), 0);
    // With no black pin to measure to, the tool falls back to a custom distance and also writes 0
    // over the stored 1, so the unusable choice does not come back next time.
    EXPECT_EQ(tool->focusDistanceType(), FocusDistanceType::Custom);
    EXPECT_EQ(d.integerForKey(kPlannerCalcFocusDistanceType), 0);
    EXPECT_GT(fov.horizontalAov(), 0);
    EXPECT_TRUE(tool->mapCalculatorBar()->isBarEnabled());
    EXPECT_EQ(tool->mapCalculatorBar()->buttonWithId(3)->value(), platform::localizedString("landscape", "Calculators"));
}

TEST_F(FovToolTest, PlanSettingsOverrideTheKeysAndWrongKindsReadAsAbsent) {
    d.setFloat(35, kPlannerCalcFocalLength);
    // The stored orientation is portrait, yet cases whose plan has no "orientation" expect
    // landscape: for a plan, this key is no fallback, unlike focal length and azimuth.
    d.setBool(true, kPlannerCalcOrientation);
    d.setFloat(12, kPlannerCalcAzimuth);
    d.setInteger(2, "global_camera");
    struct Case {
        const char* settings;
        bool userLink;
        float focal, azimuth, distance;
        bool portrait, linked;
    };
    // A string where a number belongs counts as missing: "85" gives way to the stored 35 mm and
    // "north" to the stored 12°. A distance of 0 is a real value and is kept, while a missing one
    // becomes 5.
    const Case cases[] = {
        {R"({"camera": -1, "focalLength": 85, "azimuth": 200, "focusType": 0, "focusDistance": 30})", false, 0.085f, 200, 30, false, false},
        {R"({"focalLength": "85", "azimuth": "north", "orientation": 1, "focusType": 0})", false, 0.035f, 12, 5, true, false},
        {R"({"focusType": 0, "focusDistance": 0, "autoAlignWithBlackPin": 1})", false, 0.035f, 12, 0, false, false},
        {R"({"focusType": 0, "autoAlignWithBlackPin": 1})", true, 0.035f, 12, 5, false, true},
        {R"({"focusType": 7})", false, 0.035f, 12, 5, false, false},
        // Beyond what the tool can use: the keys hold.
        {R"({"focalLength": 1e308, "azimuth": 1e300, "focusType": 0, "focusDistance": 1e300})", false, 0.035f, 12, 5, false, false},
        {R"({"focalLength": -1, "azimuth": -1e9, "focusType": 0, "focusDistance": -3, "teleconverter": -1})", false, 0.035f, 12, 5, false, false},
        {R"({"focalLength": 0, "focusType": 1e300})", false, 0.035f, 12, 5, false, false},
    };
    for (const auto& c : cases) {
        // Linking needs both the plan's flag and the user's own setting, so this key changes per
        // case and is written before the tool is made. The third case has only the plan's flag and
        // stays unlinked; the fourth has both.
        d.setBool(c.userLink, kPlannerCalcAutolinkAzimuth);
        auto tool = make(parse(c.settings));
        // The first plan's camera of -1 names no camera, so the stored camera 2 is used there too.
        EXPECT_EQ(tool->camera()->cameraId().integerValue(), 2) << c.settings;
        EXPECT_FLOAT_EQ(tool->cameraFov()->focalLength(), c.focal) << c.settings;
        EXPECT_FLOAT_EQ(tool->currentAzimuth(), c.azimuth) << c.settings;
        EXPECT_EQ(tool->cameraFov()->isPortrait(), c.portrait) << c.settings;
        EXPECT_EQ(tool->autoLinkAzimuthWithBlackPin(), c.linked) << c.settings;
        // A focus type such as 7 or 1e300 need not end as Custom, and the expected distance
        // applies to a custom one only.
        if (tool->focusDistanceType() == FocusDistanceType::Custom) {
            EXPECT_FLOAT_EQ(tool->cameraFov()->subjectDistance(), c.distance) << c.settings; }
    }
}

// A plan whose lens values are missing or out of range opens as a fresh tool would: 50 mm, no
// teleconverter, azimuth 0, 5 m; never at 0 mm with a field of 0°. A stored setting out of range
// is no better than none.
TEST_F(FovToolTest, PlanWithoutUsableLensValuesOpensAsAFreshTool) {
    // Cases with a null storedKey try the plan alone. The others give a plan without lens values
    // and put one unusable number under one key, so a wrong result points to that key.
    const struct { const char* settings; const char* storedKey; double stored; } cases[] = {
        {R"({})", nullptr, 0},
        {R"({"focusType": 0})", nullptr, 0},
        {R"({"focalLength": 0, "teleconverter": 0, "teleconverter2": 0, "azimuth": 1e9, "focusType": 0})", nullptr, 0},
        {R"({"focalLength": -50, "teleconverter": -1, "focusType": 0, "focusDistance": -1})", nullptr, 0},
        {R"({"focalLength": 1e308, "teleconverter": 1e300, "focusType": 0, "focusDistance": 1e300})", nullptr, 0},
        {R"({"focalLength": "85", "teleconverter": "2", "azimuth": "east", "focusType": 0})", nullptr, 0},
        {R"({"focusType": 0})", kPlannerCalcFocalLength, 0},
        {R"({"focusType": 0})", kPlannerCalcFocalLength, -35},
        {R"({"focusType": 0})", kPlannerCalcFocalLength, 1e9},
        {R"({"focusType": 0})", kPlannerCalcTeleconverter, 0},
        {R"({"focusType": 0})", kPlannerCalcTeleconverter, 1e6},
        {R"({"focusType": 0})", kPlannerCalcAzimuth, 1e9},
        {R"({"focusType": 0})", kPlannerCalcFocusDistance, -4},
        {R"({"focusType": 0})", kPlannerCalcFocusDistance, 1e12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.settings) + " " + (c.storedKey ? c.storedKey : "") + " " + std::to_string(c.stored));
        // The defaults outlive each tool. Without this reset, the 1e9 stored as focal length in
        // one case would still be there when the next one tries the teleconverter.
        for (const char* key : {kPlannerCalcFocalLength, kPlannerCalcTeleconverter, kPlannerCalcTeleconverter2,
                                kPlannerCalcAzimuth, kPlannerCalcFocusDistance})
            d.removeObjectForKey(key);
        if (c.storedKey) d.setDouble(c.stored, c.storedKey);
        auto tool = make(parse(c.settings));
        const auto& fov = *tool->cameraFov();
        EXPECT_FLOAT_EQ(fov.focalLength(), 0.05f);
        EXPECT_FLOAT_EQ(fov.teleconverter(), 1);
        EXPECT_FLOAT_EQ(tool->currentAzimuth(), 0);
        EXPECT_FLOAT_EQ(fov.subjectDistance(), 5);
        // The bounds catch a lens that was set without its angles being worked out. As a measure,
        // a 36 mm wide sensor behind 50 mm sees 2·atan(18/50), about 39.6°.
        EXPECT_GT(fov.horizontalAov(), 30);
        EXPECT_LT(fov.horizontalAov(), 50);
    }
}

TEST_F(FovToolTest, PlanReopensWithTheSameValues) {
    auto tool = make(parse(R"({"camera": 2, "focalLength": 24, "teleconverter": 1.4, "teleconverter2": 2,
                               "orientation": 1, "azimuth": 123.5, "focusType": 0, "focusDistance": 42})"));
    const auto json = tool->toJson();
    auto again = make(json);
    // The comparison is exact, so reading a plan and writing it again must not drift, and it
    // covers the values that are not checked singly below.
    EXPECT_EQ(again->toJson(), json);
    EXPECT_EQ(json.integerForKey("camera"), 2);
    // 24 mm is held as the float 0.024 m and multiplied back, which need not give exactly 24.
    EXPECT_NEAR(*json.numberForKey("focalLength"), 24, 1e-4);
    EXPECT_EQ(json.integerForKey("orientation"), 1);
}

TEST_F(FovToolTest, SavingWritesTheCameraWithItsModel) {
    d.setInteger(2, "global_camera");
    // A wrong name is stored first to show that saving replaces it with the camera's own model
    // string instead of leaving what is there.
    d.setObject(std::string("stale name"), "global_camera_model");
    auto tool = make();
    tool->saveDefaults();
    EXPECT_EQ(d.objectForKey("global_camera")->integerValue(), 2);
    EXPECT_EQ(*d.stringForKey("global_camera_model"), tool->camera()->modelString());
    EXPECT_FLOAT_EQ(d.floatForKey(kPlannerCalcFocalLength), 50);
    EXPECT_FLOAT_EQ(d.floatForKey(kPlannerCalcFocusDistance), 5);

    // With no camera, saving has to remove both keys. If it merely skipped them, the camera saved
    // above would return with the next tool.
    tool->setCamera(std::nullopt);
    tool->saveDefaults();
    EXPECT_FALSE(d.objectForKey("global_camera"));
    EXPECT_FALSE(d.objectForKey("global_camera_model"));
}

TEST_F(FovToolTest, WithoutACameraTheBarSaysSoAndNothingIsDrawn) {
    auto tool = make();
    tool->setCamera(std::nullopt);
    auto bar = tool->mapCalculatorBar();
    EXPECT_FALSE(bar->isBarEnabled());
    EXPECT_EQ(bar->disableText(), platform::localizedString("calculator_no_camera", "Calculators"));
    EXPECT_TRUE(tool->mapCalculatorView()->isHidden());
    const auto json = tool->toJson();
    EXPECT_EQ(json.integerForKey("camera"), -1);
    // JSON has no form for NaN or infinity, so the values derived from a lens must stay finite
    // even with no sensor to work from.
    for (const auto& key : json.keys()) {
        const auto v = json.get(key);
        if (v->isNumber()) {
            EXPECT_TRUE(std::isfinite(*v->number())) << key;
        }
    }
}

TEST_F(FovToolTest, DragsWithinTheDebounceSaveOnce) {
    auto tool = make();
    auto* view = tool->fovView();
    // The 0 is a marker: as long as it can be read back, nothing has been saved.
    d.setFloat(0, kPlannerCalcAzimuth);
    // Each change restarts the wait. The three reports span 0.3 s with 0.1 s between them and
    // nothing is written; a wait counted from the first report alone would have run out before the
    // loop ends.
    for (float azimuth : {10.f, 20.f, 30.f}) {
        view->setCurrentAzimuth(azimuth);
        tool->didChangeFovWithFov(*tool->cameraFov());
        f.window.runFor(0.1);
        EXPECT_FLOAT_EQ(d.floatForKey(kPlannerCalcAzimuth), 0) << azimuth;
    }
    // This makes 0.21 s since the last report, enough for the one save, which holds the last
    // azimuth and none of those before it.
    f.window.runFor(0.11);
    EXPECT_FLOAT_EQ(d.floatForKey(kPlannerCalcAzimuth), 30);
    EXPECT_EQ(tool->mapCalculatorBar()->buttonWithId(4)->value(), "30°");
}

TEST_F(FovToolTest, AzimuthPopoverAnswers) {
    f.showBlackPin({46.0, 7.01});  // due east of the red pin
    auto tool = make();
    auto popover = PlannerAzimuthInputViewController::initWithFieldTitle("Azimuth", 0, true, false);
    popover->loadViewIfNeeded();
    struct Case { const char* typed; float expected; };
    // The cases depend on their order. 400 is cut to 360, and -1 is refused, so it expects the 0
    // typed just before it.
    for (const Case& c : {Case{"400", 360}, Case{"0", 0}, Case{"-1", 0} /* below zero: the last value stays */, Case{"120", 120}}) {
        popover->angleField()->valueField()->setText(c.typed);
        // The typed text has to pass through updateValue before the closing call hands the
        // popover's answer to the tool.
        popover->updateValue();
        tool->inputViewControllerWillCloseWithDone(*popover);
        EXPECT_FLOAT_EQ(tool->currentAzimuth(), c.expected) << c.typed;
        // The key is read without running the loop, so an answer from the popover is saved at
        // once, not after the drag debounce.
        EXPECT_FLOAT_EQ(d.floatForKey(kPlannerCalcAzimuth), c.expected) << c.typed;
    }
    // The align row points the axis at the black pin along the screen line.
    popover->tableViewDidSelectRowAtIndexPath(*popover->tableView(), platform::IndexPath::forRow(0, 0));
    EXPECT_TRUE(popover->didChooseAlign());
    tool->inputViewControllerWillCloseWithDone(*popover);
    // The tool stood at 120 from the last typed case, so 90 can only come from the alignment.
    EXPECT_NEAR(tool->currentAzimuth(), 90, 0.5);
}

TEST_F(FovToolTest, AutoLinkFollowsTheBlackPin) {
    // The plan's flag below would not link the azimuth without this key.
    d.setBool(true, kPlannerCalcAutolinkAzimuth);
    auto tool = make(parse(R"({"autoAlignWithBlackPin": 1, "azimuth": 10})"));
    f.showBlackPin({46.01, 7.0});  // north
    auto pin = MapPinView::initWithLocation(f.map->centerCoordinate(), f.map, MapPinView::PinColor::gray, false);
    tool->didMoveBlackPin(*pin);
    // North has to come out near 0; a value just under 360 would fail here although it is the same
    // direction.
    EXPECT_NEAR(tool->currentAzimuth(), 0, 0.5);
    // While linked, the axis belongs to the black pin, so the view locks it and hides the handle
    // that turns it. Removing the pin gives the lock up again.
    EXPECT_TRUE(tool->fovView()->lockAzimuth());
    EXPECT_TRUE(tool->fovView()->centerHandle()->isHidden());
    tool->didRemoveBlackPin();
    EXPECT_FALSE(tool->fovView()->lockAzimuth());
}

TEST_F(FovToolTest, CameraPickerAndFixedLensCameras) {
    // The camera is put into the same store the tool gets its contexts from, which lets the
    // picker's answer find it by its model name.
    auto c = f.stores.db->managedObjectContext()->insertNewObject<CustomCamera>();
    c->setModel(std::string("Compact 28"));
    c->setSensorWidth(13.2);
    c->setSensorHeight(8.8);
    c->setFocalLength(10.4);
    c->setAperture(2.8);
    auto tool = make();
    auto picker = platform::ViewController::create();
    // A value that names no camera leaves everything as it was and the picker shown.
    tool->cameraPickerDidSelectValue(platform::PlistValue("No such camera"), picker);
    EXPECT_TRUE(host->dismissed.empty());
    EXPECT_FLOAT_EQ(tool->cameraFov()->focalLength(), 0.05f);

    tool->cameraPickerDidSelectValue(platform::PlistValue("Compact 28"), picker);
    // The picker is dismissed only once a camera has been found; the unknown name above left this
    // list empty.
    ASSERT_EQ(host->dismissed.size(), 1u);
    EXPECT_EQ(*tool->camera()->model(), "Compact 28");
    // The camera's own 10.4 mm replaces the 50 mm the tool had until now.
    EXPECT_FLOAT_EQ(tool->cameraFov()->focalLength(), 0.0104f);
    // Dragging an edge changes the angle and with it the focal length, so a fixed lens takes away
    // both edge handles along with the button.
    EXPECT_FALSE(tool->mapCalculatorBar()->buttonWithId(FovMapCalculator::FocalLengthButton)->buttonEnabled());
    EXPECT_TRUE(tool->fovView()->leftHandle()->isHidden());
    EXPECT_TRUE(tool->fovView()->rightHandle()->isHidden());
    // Its lens cannot be changed: a message instead of the popover.
    tool->didTapBarButton(*tool->mapCalculatorBar()->buttonWithId(FovMapCalculator::FocalLengthButton));
    EXPECT_EQ(host->messages.size(), 1u);
    EXPECT_TRUE(host->shown.empty());
    // The identifier of a user's camera is written as -1 in plans.
    EXPECT_EQ(tool->toJson().integerForKey("camera"), -1);
}
