/*
 * Records what the tool code asks of its surroundings in public vectors and counters, so a test
 * can act first and read the outcome afterwards. The two fakes take the planner's and the screen's
 * callbacks without presenting anything, while RecordingTool sits on the other side and logs what
 * a tool is told. Stores is separate from these and opens real database files. None of the
 * recorders resets itself, so entries add up over an object's life unless the test clears them.
 */
#pragma once
// Fakes of the map tools' host (planner view, screen delegate), a tool that records its reports,
// and the two stores for the camera look-ups.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "planner/calculators/MapCalculator.h"
#include "planner/calculators/MapCalculatorManagerDelegate.h"
#include "planner/calculators/PlannerCalculatorHost.h"
#include "shell/Database.h"
#include "ui/SVManagedObjectContexts.h"

namespace calctest {

using namespace skyvela;

// The test sets expanded by hand. Removing a tool only raises the counter: added keeps its entry,
// and with it shared ownership of the tool.
struct FakePlannerView : PlannerCalculatorHost {
    std::vector<std::shared_ptr<MapCalculator>> added;
    int removed = 0;
    bool expanded = false;
    void addCalculatorViews(const std::shared_ptr<MapCalculator>& c) override { added.push_back(c); }
    void removeCurrentCalculator() override { ++removed; }
    bool isMapExpanded() const override { return expanded; }
};

// Controllers are held by shared_ptr and stay alive while the fake does. Dismissing doesn't take a
// controller out of shown, so one that was shown and then dismissed is in both lists.
struct FakeHost : MapCalculatorManagerDelegate {
    std::vector<std::shared_ptr<platform::ViewController>> shown, dismissed;
    std::vector<std::pair<std::string, std::string>> messages;
    std::vector<bool> pinVisibility;
    int refreshes = 0, compassUpdates = 0;
    void showCalculatorViewController(const std::shared_ptr<platform::ViewController>& vc,
                                      const std::shared_ptr<platform::View>&) override {
        shown.push_back(vc);
    }
    void dismissCalculatorViewController(const std::shared_ptr<platform::ViewController>& vc) override {
        dismissed.push_back(vc);
    }
    void showCalculatorMessageWithTitle(const std::string& t, const std::string& m) override { messages.emplace_back(t, m); }
    // Keeps each value in call order, so a test can check repeated calls as well as the last
    // state.
    void changePinAndLinesVisibilityWithShowLinesAndPin(bool show) override { pinVisibility.push_back(show); }
    void mapCalculatorRefreshMap() override { ++refreshes; }
    void updateCompassConstraints() override { ++compassUpdates; }
};

// A tool of a chosen type that records what it is told.
class RecordingTool : public MapCalculator {
public:
    MapCalculatorType toolType = MapCalculatorType::Fov;
    // One log for three callbacks, so their relative order can be checked. toJson and the create
    // methods leave no entry here.
    std::vector<std::string> calls;
    std::optional<platform::Json> lastSettings;
    bool barMade = false;

    MapCalculatorType type() const override { return toolType; }
    // Follows toolType, so the answer changes if a test assigns another type later.
    bool canTiltMap() override { return toolType == MapCalculatorType::Drone; }
    void reload(const std::optional<platform::Json>& s) override {
        calls.push_back("reload");
        // Empty both before the first reload and after a reload without settings; calls tells the
        // two apart.
        lastSettings = s;
    }
    void didRemoveBlackPin() override { calls.push_back("removeBlackPin"); }
    void saveDefaults() override { calls.push_back("save"); }
    platform::Json toJson() override {
        auto j = platform::Json::object();
        j.set("value", 7);
        return j;
    }
    std::shared_ptr<MapCalculatorBar> createCalculatorBar() override {
        barMade = true;  // runs after the constructor: the subclass's fields are ready
        return MapCalculatorBar::initWithButtons({MapCalculatorButton::create(0, "mapButtonLock")});
    }
    std::shared_ptr<MapCalculatorView> createCalculatorView() override { return MapCalculatorView::create({0, 0, 300, 500}); }

protected:
    // Being protected, with MapCalculator as a friend, it leaves construction to the base class's
    // code and keeps tests from building the tool directly.
    explicit RecordingTool(MapCalculatorType t) : toolType(t) {}
    friend class MapCalculator;
};

// The user's store in a scratch folder and the generated static store.
struct Stores {
    // Declared before contexts so that it is destroyed after them: members go in reverse order,
    // and contexts is built from this database's contexts.
    std::unique_ptr<Database> db;
    std::shared_ptr<SVManagedObjectContexts> contexts;
    // The name picks the folder, so two Stores alive at once need different names; the second
    // would delete the first one's files.
    explicit Stores(const std::string& name) {
        const auto dir = std::filesystem::path(SKYVELA_TEST_TMP_DIR) / name;
        // Clears what an earlier run left, so the user's store starts without old rows. A folder
        // that doesn't exist yet is no error here.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // Only the user's store lives in the scratch folder; the static one is opened where it was
        // generated.
        db = std::make_unique<Database>((dir / "Skyvela.sqlite").string(),
                                        SKYVELA_GENERATED_DIR "/SkyvelaStatic.sqlite");
        contexts = SVManagedObjectContexts::managedObjectContextsWithUser(db->managedObjectContext(),
                                                                          db->staticManagedObjectContext());
    }
};

}  // namespace calctest
