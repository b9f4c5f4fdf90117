// The depth-of-field tool: its aperture, the hyperfocal focus that follows lens and aperture but not
// drags, the marks with an infinite far limit, and plans written and read through the manager.
#include <gtest/gtest.h>

#include <cmath>

#include "MapFixture.h"
#include "planner/calculators/DofMapCalculator.h"
#include "planner/calculators/PlannerCalculatorManager.h"
#include "photo/ApertureManager.h"
#include "photo/CameraValuesFormatter.h"
#include "photo/inputs/ApertureInputViewController.h"
#include "platform/graphics/RecordingGraphicsContext.h"
#include "shell/Planning.h"

using namespace calctest;

namespace {

// Each test gets its own map fixture, and its tools are made through make(), so that they share
// the map, the stub and the stores.
class DofToolTest : public ::testing::Test {
protected:
    // Without settings the tool takes its values from the user defaults, so a test writes those
    // keys before calling this. With settings the plan's values win where they are usable. The
    // finished tool is then installed in the fixture.
    std::shared_ptr<DofMapCalculator> make(const std::optional<platform::Json>& settings = std::nullopt) {
        auto tool = DofMapCalculator::initWithMapView(f.map, f.stub, f.stores.contexts, settings);
        f.install(*tool);
        return tool;
    }
    // The text must be valid JSON, since the result is dereferenced straight away.
    static platform::Json parse(const char* text) { return *platform::Json::parse(text); }
    platform::UserDefaults& d = skyvelaUserDefaults();
    MapFixture f;
};

}  // namespace

TEST_F(DofToolTest, ApertureFromCameraPlanOrSettings) {
    // Null settings stand for no plan at all, which differs from a plan that lacks the aperture.
    // The stored number goes to the settings key, and 0 there means nothing usable is stored.
    struct Case { const char* settings; float stored; double fnumber; };
    const Case cases[] = {
        {nullptr, 0, 8},                      // a new user
        {nullptr, 5.6f, 5.6},
        {R"({"aperture": 0})", 5.6f, 8},      // a plan's 0 reads as f/8
        {R"({"focusType": 0})", 11, 11},      // a plan without an aperture takes the key
        {R"({"aperture": "f/2"})", 4, 4},     // a value of another kind reads as absent
    };
    for (const auto& c : cases) {
        d.setFloat(c.stored, kPlannerCalcAperture);
        auto tool = make(c.settings ? std::optional(parse(c.settings)) : std::nullopt);
        ASSERT_TRUE(tool->dof());
        // The expected f-number goes through the same lookup as the tool's own, so the test
        // compares stops and does not depend on how exactly a nominal number such as 5.6 is held.
        EXPECT_NEAR(tool->dof()->aperture().fstop(), ApertureManager::sharedInstance().apertureForStop(c.fnumber).fstop(), 1e-6)
            << (c.settings ? c.settings : "defaults");
    }
    auto tool = make();
    // Pins the place in the row as well as the id: the aperture button is third.
    EXPECT_EQ(tool->mapCalculatorBar()->buttons()[2]->buttonId(), DofMapCalculator::ApertureButton);
    EXPECT_EQ(tool->mapCalculatorBar()->buttonWithId(5)->value(),
              CameraValuesFormatter().formatAperture(static_cast<float>(tool->dof()->aperture().fstop())));
}

TEST_F(DofToolTest, HyperfocalFocusFollowsApertureButNotDrags) {
    d.setFloat(8, kPlannerCalcAperture);
    // Focus type 2 ties the focus to the hyperfocal distance. The plan gives the focal length in
    // millimetres, while the lens model below takes metres.
    auto tool = make(parse(R"({"focusType": 2, "focalLength": 50})"));
    const auto& fov = *tool->cameraFov();
    const float h8 = tool->dof()->hyperfocal();
    EXPECT_GT(h8, 0);
    EXPECT_FLOAT_EQ(fov.subjectDistance(), h8);

    auto popover = ApertureInputViewController::create("Aperture", ApertureManager::sharedInstance().apertureForStop(11));
    // Closing with Done is what applies the popover's value. The hyperfocal distance goes roughly
    // with 1 / f-number, so from f/8 to f/11 it shrinks to about 8 / 11, or 73 percent, and the
    // focus must move with it.
    tool->inputViewControllerWillCloseWithDone(*popover);
    const float h11 = tool->dof()->hyperfocal();
    EXPECT_LT(h11, h8);
    EXPECT_FLOAT_EQ(fov.subjectDistance(), h11);
    // Measured as offsets from the red pin, the two marks must coincide, so the view was updated
    // together with the numbers.
    EXPECT_NEAR(tool->dofView()->focusDistanceCoordinate()->longitude - MapFixture::kRedPin.longitude,
                tool->dofView()->hyperfocalDistanceCoordinate()->longitude - MapFixture::kRedPin.longitude, 1e-9);

    // A drag changes the lens but keeps the focus where it was.
    tool->cameraFov()->setFocalLength(0.035f);
    // The derived values are recomputed before the tool is told, so that it reads a lens that
    // agrees with itself.
    tool->cameraFov()->calculateFOVValues();
    tool->didChangeFovWithFov(*tool->cameraFov());
    EXPECT_FLOAT_EQ(fov.subjectDistance(), h11);
    EXPECT_FLOAT_EQ(tool->dof()->focalLength(), 0.035f);
    // The hyperfocal distance goes roughly with the square of the focal length: (35 / 50)² is
    // about 0.49, so it halves while the focus stays at the old h11.
    EXPECT_LT(tool->dof()->hyperfocal(), h11);
}

TEST_F(DofToolTest, InfiniteFarLimitIsLabelledInTheCorner) {
    auto tool = make(parse(R"({"focusType": 2, "focalLength": 24})"));
    auto* view = tool->dofView();
    // A negative far limit stands for infinity, so code that uses it as a distance has to test the
    // sign first.
    ASSERT_LT(tool->dof()->dofFarLimit(), 0);
    // Infinity has no point on the map, so the far mark has no coordinate while the near and
    // hyperfocal marks keep theirs.
    EXPECT_FALSE(view->dofFarPlaneDistanceCoordinate());
    EXPECT_TRUE(view->dofNearPlaneDistanceCoordinate());
    EXPECT_TRUE(view->hyperfocalDistanceCoordinate());
    auto ctx = platform::RecordingGraphicsContext::create(view->bounds().size);
    view->draw(*ctx, view->bounds());
    int arcs = 0, cornerBoxes = 0;
    for (const auto& p : ctx->paints()) {
        // The arcs are told from the other strokes by their line width of 2.
        if (p.kind == platform::RecordedPaint::Kind::Stroke && p.lineWidth == 2) ++arcs;
        // Label boxes are recognised by their height of 18 points. One that starts at y -9 is
        // centred on the line it is drawn along, as 18 / 2 = 9.
        if (p.kind == platform::RecordedPaint::Kind::Fill && std::abs(p.bounds.size.height - 18) < 1e-6) {
            // The corner label is drawn unrotated from (-4, h - 40): its box starts 10 points on.
            if (std::abs(p.bounds.origin.x - 10) < 1e-6 && std::abs(p.bounds.origin.y + 9) < 1e-6) ++cornerBoxes;
        }
    }
    EXPECT_EQ(arcs, 3);  // focus, near limit, hyperfocal
    EXPECT_EQ(cornerBoxes, 1);
}

TEST_F(DofToolTest, PlansKeepTheToolThroughTheSavedPlan) {
    // The provider captures the fixture, so it must be cleared before the test ends. The last line
    // does that.
    PlannerCalculatorManager::registerAsPlanCalculatorProvider([this] { return f.stores.contexts; });
    for (long type : {2L, 3L}) {
        d.setInteger(type, "planner_planner_calculator");
        d.setFloat(85, kPlannerCalcFocalLength);
        d.setFloat(5.6f, kPlannerCalcAperture);
        d.setFloat(250, kPlannerCalcAzimuth);
        // No manager is open at this point, so the calculator entry is built from the settings
        // keys written above.
        const auto text = Planning::encodeMapSettings();
        ASSERT_TRUE(text);
        const auto entry = platform::Json::parse(*text)->get("calculator");
        ASSERT_TRUE(entry) << *text;
        EXPECT_EQ(entry->integerForKey("type"), type);
        // The plan reopens with the same values whatever the settings say meanwhile.
        d.setFloat(20, kPlannerCalcFocalLength);
        // The focal length and aperture now differ from the plan, so a manager that fell back to
        // the settings would write another entry and fail the comparison.
        d.setFloat(2, kPlannerCalcAperture);
        auto manager = PlannerCalculatorManager::initWithPlannerView({}, f.map, f.stub, f.stores.contexts);
        manager->loadFromJson(entry);
        ASSERT_TRUE(manager->currentCalculator());
        // Reading an entry and writing it again must give an equal entry, or a plan would change
        // just by being opened and saved.
        EXPECT_EQ(manager->toJson()->get("calculator"), entry);
        EXPECT_NEAR(*entry->get("settings")->numberForKey("focalLength"), 85, 1e-3);
        // The aperture belongs to type 3 alone, so the entry of type 2 must not carry it.
        EXPECT_EQ(entry->get("settings")->contains("aperture"), type == 3);
    }
    // Type 4 is not written to a plan: the map settings are still encoded, but without a
    // calculator entry.
    d.setInteger(4, "planner_planner_calculator");
    const auto text = Planning::encodeMapSettings();
    ASSERT_TRUE(text);
    EXPECT_FALSE(platform::Json::parse(*text)->contains("calculator"));
    // The provider is shared by the whole process and would otherwise keep a pointer to this
    // fixture after it is gone.
    Planning::setCalculatorJsonProvider(nullptr);
}
