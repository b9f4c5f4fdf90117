// The manager of the active tool: installing, reloading and removing tools, the plan's
// "calculator" entry both ways, and the reports passed on.
#include <gtest/gtest.h>

#include "CalculatorTestSupport.h"
#include "planner/calculators/PlannerCalculatorManager.h"
#include "shell/Planning.h"

using namespace calctest;

namespace {

class ManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (auto t : {MapCalculatorType::Drone, MapCalculatorType::Fov, MapCalculatorType::Dof, MapCalculatorType::SunMoonSize})
            PlannerCalculatorManager::registerCalculatorFactory(t, [this, t](PlannerCalculatorManager&, const std::optional<platform::Json>& s) {
                auto tool = MapCalculator::make<RecordingTool>(t);
                tool->lastSettings = s;
                ++made;
                return tool;
            });
        // The null arguments are enough here because the factories above ignore the manager they
        // are given and build tools that need no map.
        manager = PlannerCalculatorManager::initWithPlannerView(view, nullptr, nullptr, nullptr);
        manager->setDelegate(host);
    }
    void TearDown() override {
        // The lambdas hold a pointer to this fixture, so one left registered could be called after
        // the fixture is gone.
        for (auto t : {MapCalculatorType::Drone, MapCalculatorType::Fov, MapCalculatorType::Dof, MapCalculatorType::SunMoonSize})
            PlannerCalculatorManager::registerCalculatorFactory(t, nullptr);
    }
    // Null when no tool is active, so tests assert it before use. The pointer does not own the
    // tool; fetch it again after each change of type.
    RecordingTool* tool() const { return dynamic_cast<RecordingTool*>(manager->currentCalculator().get()); }
    // The parse result is dereferenced unchecked, so pass only well-formed JSON text.
    static platform::Json parse(const char* text) { return *platform::Json::parse(text); }

    std::shared_ptr<FakePlannerView> view = std::make_shared<FakePlannerView>();
    std::shared_ptr<FakeHost> host = std::make_shared<FakeHost>();
    std::shared_ptr<PlannerCalculatorManager> manager;
    int made = 0;
};

}  // namespace

TEST_F(ManagerTest, SameTypeReloadsTheSameToolAnotherTypeReplacesIt) {
    manager->updateCurrentCalculatorWithCalculatorType(2, std::nullopt);
    auto first = manager->currentCalculator();
    ASSERT_TRUE(tool());
    EXPECT_EQ(tool()->delegate(), host);
    EXPECT_EQ(view->added.back(), first);

    manager->updateCurrentCalculatorWithCalculatorType(2, parse(R"({"focalLength": 85})"));
    EXPECT_EQ(manager->currentCalculator(), first);
    EXPECT_EQ(tool()->calls, std::vector<std::string>{"reload"});
    EXPECT_EQ(tool()->lastSettings, parse(R"({"focalLength": 85})"));
    // A reload hands the same tool to the view a second time without a removal in between: two
    // additions, no removal, one build.
    EXPECT_EQ(view->added.size(), 2u);
    EXPECT_EQ(view->removed, 0);
    EXPECT_EQ(made, 1);

    manager->updateCurrentCalculatorWithCalculatorType(3, std::nullopt);
    EXPECT_EQ(view->removed, 1);
    EXPECT_EQ(tool()->type(), MapCalculatorType::Dof);

    for (long none : {0L, 7L, -1L}) {
        // Puts a tool back in each round; otherwise 7 and -1 would start with no tool and the
        // check would prove nothing.
        manager->updateCurrentCalculatorWithCalculatorType(3, std::nullopt);
        manager->updateCurrentCalculatorWithCalculatorType(none, std::nullopt);
        EXPECT_FALSE(manager->currentCalculator()) << none;
        // Clearing is reported to the view as an added null, so the view has to accept one.
        EXPECT_EQ(view->added.back(), nullptr) << none;
    }
}

TEST_F(ManagerTest, DroneToolTakesTheExpandedMapBand) {
    // Set before the tool is chosen: the manager passes the planner view's state on while
    // installing the tool.
    view->expanded = true;
    manager->updateCurrentCalculatorWithCalculatorType(1, std::nullopt);
    ASSERT_TRUE(tool());
    EXPECT_TRUE(tool()->mapCalculatorView()->isMapExpanded());
    EXPECT_GT(tool()->mapCalculatorView()->topSafeArea(), 0);
}

TEST_F(ManagerTest, PlanEntryIsWrittenForEveryToolButSunAndMoon) {
    EXPECT_FALSE(manager->toJson());
    struct Case { long type; bool written; };
    // Type 4 is a real, installed tool and still gives no entry. For type 2 the result is
    // {"calculator": {"type": 2, "settings": {"value": 7}}}, where the settings come from the
    // tool.
    for (const Case& c : {Case{1, true}, Case{2, true}, Case{3, true}, Case{4, false}}) {
        manager->updateCurrentCalculatorWithCalculatorType(c.type, std::nullopt);
        const auto json = manager->toJson();
        ASSERT_EQ(json.has_value(), c.written) << c.type;
        if (!json) continue;
        const auto entry = json->get("calculator");
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->integerForKey("type"), c.type);
        EXPECT_EQ(entry->get("settings"), parse(R"({"value": 7})"));
    }
}

TEST_F(ManagerTest, PlanEntryIsReadOnlyWhenWellFormed) {
    // The type must be a whole number that names a tool: 2.0 counts as 2, while 2.5 and the text
    // "2" are refused. Settings that are not an object are dropped, but the type is kept.
    struct Case { const char* entry; std::optional<MapCalculatorType> type; std::optional<platform::Json> settings; };
    const Case cases[] = {
        {R"({"type": 2})", MapCalculatorType::Fov, std::nullopt},
        {R"({"type": 3, "settings": {"aperture": 8}})", MapCalculatorType::Dof, parse(R"({"aperture": 8})")},
        {R"({"type": 2, "settings": "bad"})", MapCalculatorType::Fov, std::nullopt},
        {R"({"type": 2.0})", MapCalculatorType::Fov, std::nullopt},
        {R"({"type": "2"})", std::nullopt, std::nullopt},
        {R"({"type": 7})", std::nullopt, std::nullopt},
        {R"({"type": 2.5})", std::nullopt, std::nullopt},
        {R"({"type": 0})", std::nullopt, std::nullopt},
        {R"({"settings": {}})", std::nullopt, std::nullopt},
        {R"([2])", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        manager->updateCurrentCalculatorWithCalculatorType(3, std::nullopt);
        // Counted after the reinstall above, since that call itself removes a tool when the
        // previous entry left another type active.
        const int removedBefore = view->removed;
        // Takes the inner object, without the "calculator" wrapper that toJson puts around it.
        // Unlike a change by number, loading type 3 over type 3 removes the old tool instead of
        // reloading it.
        manager->loadFromJson(parse(c.entry));
        EXPECT_EQ(view->removed, removedBefore + 1) << c.entry;  // the old tool always goes first
        if (!c.type) {
            EXPECT_FALSE(manager->currentCalculator()) << c.entry;
            continue;
        }
        ASSERT_TRUE(tool()) << c.entry;
        EXPECT_EQ(tool()->type(), *c.type) << c.entry;
        EXPECT_EQ(tool()->lastSettings, c.settings) << c.entry;
    }
    manager->loadFromJson(std::nullopt);
    EXPECT_FALSE(manager->currentCalculator());
}

TEST_F(ManagerTest, ReportsReachOnlyAnActiveTool) {
    // Reports sent before a tool exists are dropped, not kept for later: the list at the end holds
    // just the two calls made after the install.
    manager->didRemoveBlackPin();
    manager->saveDefaults();
    manager->mapDidMove(nullptr);
    manager->updateCurrentCalculatorWithCalculatorType(2, std::nullopt);
    manager->didRemoveBlackPin();
    manager->saveDefaults();
    EXPECT_EQ(tool()->calls, (std::vector<std::string>{"removeBlackPin", "save"}));
}

TEST_F(ManagerTest, ViewlessManagerWritesThePlanEntry) {
    PlannerCalculatorManager::registerAsPlanCalculatorProvider([] { return nullptr; });
    const auto entry = [](long type) {
        // An empty planner view must not stop a tool from being chosen or written, and the rule
        // that leaves out type 4 holds here too.
        auto m = PlannerCalculatorManager::initWithPlannerView({}, nullptr, nullptr, nullptr);
        m->updateCurrentCalculatorWithCalculatorType(type, std::nullopt);
        return m->toJson();
    };
    EXPECT_TRUE(entry(2));
    EXPECT_FALSE(entry(4));
    // Planning keeps the provider beyond this test, so it is cleared for the tests that follow.
    Planning::setCalculatorJsonProvider(nullptr);
}
