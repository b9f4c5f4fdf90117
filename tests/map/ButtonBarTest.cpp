// The map button bar: strip size, opening, locking, the floating copy of the last tool with its
// saved tag, taps on disabled tools, and deleting the copy by dragging it onto the more button.
#include <cstdlib>

#include "core/geo/SkyvelaUserDefaults.h"
#include "map/buttons/MapButtonsController.h"
#include "platform/ui/TestWindow.h"

using namespace skyvela;

namespace {
struct BarScene {
    explicit BarScene(int tools = 10, const char* key = kPlannerActiveMapButtonKey)
        : w(platform::DeviceProfile::phonePortrait()) {
        host = platform::View::create({0, 0, 390, 844});
        w.show(host);
        bar = MapButtonsController::initWithView(host, true, key);
        std::vector<std::shared_ptr<MapButton>> list;
        for (int i = 0; i < tools; ++i) {
            auto b = MapButton::initWithImage("mapButtonLayers");
            b->addAction(platform::ControlEvents::TouchUpInside, [this, i](platform::Control& sender) {
                taps.push_back({i + 1, sender.tag()});
            });
            list.push_back(b);
        }
        bar->addButtons(list);
        bar->layoutViews();
    }
    platform::TestWindow w;
    std::shared_ptr<platform::View> host;
    std::shared_ptr<MapButtonsController> bar;
    std::vector<std::pair<int, long>> taps;  // tool, sender's tag
};

void clearKeys() {
    auto& d = skyvelaUserDefaults();
    d.removeObjectForKey(kPlannerActiveMapButtonKey);
    d.removeObjectForKey(kPoisActiveMapButtonKey);
    d.removeObjectForKey(kPlannerBarLockedKey);
}
}  // namespace

TEST(ButtonBar, LayoutAndStrip) {
    clearKeys();
    BarScene s;
    EXPECT_EQ(s.bar->scrollView().contentSize().width, 632);  // 11 · 40 + 12 · 16
    EXPECT_EQ(s.bar->layersButton()->frame(), (platform::Rect{340, 760, 40, 40}));  // above the home indicator (34)
    EXPECT_EQ(s.bar->moreButton().frame(), (platform::Rect{290, 760, 40, 40}));
    EXPECT_EQ(s.bar->bar().frame(), (platform::Rect{0, 844, 390, 64}));
    EXPECT_EQ(s.bar->buttons()[1]->frame().origin.x, 72);
    EXPECT_EQ(s.bar->padlockButton().frame().origin.x, 16 + 10 * 56);
    EXPECT_FALSE(s.bar->activeButton());  // nothing saved: no copy
}

TEST(ButtonBar, OpenLockAndChooseTools) {
    clearKeys();
    BarScene s;
    s.bar->moreButtonTapped(false);
    EXPECT_TRUE(s.bar->isActive());
    EXPECT_EQ(s.bar->moreButton().transform(), platform::AffineTransform::translation(0, -64));
    // A tool: toggled before its actions, becomes the copy, closes the bar, saved.
    s.bar->buttons()[2]->toggleState();  // what a completed tap does before the actions
    s.bar->buttons()[2]->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
    s.w.runFor(0.5);
    ASSERT_TRUE(s.bar->activeButton());
    EXPECT_EQ(s.bar->activeButton()->tag(), 3);
    EXPECT_TRUE(s.bar->activeButton()->isActive());
    EXPECT_FALSE(s.bar->isActive());
    EXPECT_EQ(skyvelaUserDefaults().integerForKey(kPlannerActiveMapButtonKey), 3);
    // Lock: open, padlock on, more button and copy hidden; the more button does nothing.
    s.bar->setIsLocked(true, false);
    EXPECT_TRUE(s.bar->isLocked());
    EXPECT_TRUE(s.bar->padlockButton().isActive());
    EXPECT_EQ(s.bar->activeButton()->alpha(), 0);
    s.bar->moreButtonTapped(false);
    s.bar->dismissBar();
    EXPECT_TRUE(s.bar->isActive());
    EXPECT_TRUE(skyvelaUserDefaults().boolForKey(kPlannerBarLockedKey));
    s.bar->padlockButtonTapped(false);
    EXPECT_FALSE(s.bar->isLocked());
    EXPECT_EQ(s.bar->activeButton()->alpha(), 1);
    EXPECT_EQ(s.bar->activeButton()->transform(), platform::AffineTransform::translation(0, -64));
}

TEST(ButtonBar, CopyPassesTapsOnAndTracksDisabled) {
    clearKeys();
    skyvelaUserDefaults().setInteger(6, kPlannerActiveMapButtonKey);
    BarScene s;
    ASSERT_TRUE(s.bar->activeButton());
    EXPECT_EQ(s.bar->activeButton()->tag(), 6);
    // A disabled tool: the copy greys too; its tap still reaches the tool's actions, next turn.
    s.bar->buttons()[5]->setIsDisabled(true);
    EXPECT_TRUE(s.bar->activeButton()->isDisabled());
    s.bar->activeButtonTapped();
    EXPECT_TRUE(s.taps.empty());
    s.w.runFor(0.05);
    ASSERT_EQ(s.taps.size(), 1u);
    EXPECT_EQ(s.taps[0], (std::pair<int, long>{6, 6}));
    EXPECT_FALSE(s.bar->buttons()[5]->isActive());
}

TEST(ButtonBar, SavedTagBeyondTheListAndSeparateKeys) {
    clearKeys();
    skyvelaUserDefaults().setInteger(9, kPlannerActiveMapButtonKey);
    BarScene pois(4, kPoisActiveMapButtonKey);
    EXPECT_FALSE(pois.bar->activeButton());
    skyvelaUserDefaults().setInteger(9, kPoisActiveMapButtonKey);
    BarScene small(4, kPoisActiveMapButtonKey);
    EXPECT_FALSE(small.bar->activeButton());
    // The points map's choice does not become the planner's.
    small.bar->buttons()[2]->toggleState();
    small.bar->buttons()[2]->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
    EXPECT_EQ(skyvelaUserDefaults().integerForKey(kPoisActiveMapButtonKey), 3);
    EXPECT_EQ(skyvelaUserDefaults().integerForKey(kPlannerActiveMapButtonKey), 9);
}

TEST(ButtonBar, DragCopyOntoMoreButtonDeletesIt) {
    clearKeys();
    skyvelaUserDefaults().setInteger(2, kPlannerActiveMapButtonKey);
    BarScene s;
    ASSERT_TRUE(s.bar->activeButton());
    const platform::Point c = s.bar->activeButton()->center();
    const platform::Point more = s.bar->moreButton().center();
    s.bar->handleLongPress(platform::GestureState::Began, c);
    s.bar->handleLongPress(platform::GestureState::Changed, more);
    ASSERT_TRUE(s.bar->basketBin());
    s.bar->handleLongPress(platform::GestureState::Changed, {c.x - 100, c.y});  // back off: the bin goes
    s.w.runFor(0.5);
    EXPECT_FALSE(s.bar->basketBin()) << (s.bar->basketBin() ? s.bar->basketBin()->alpha() : -1);
    s.bar->handleLongPress(platform::GestureState::Changed, more);
    s.bar->handleLongPress(platform::GestureState::Ended, more);
    EXPECT_FALSE(s.bar->activeButton());
    EXPECT_EQ(skyvelaUserDefaults().integerForKey(kPlannerActiveMapButtonKey), -1);
}

// Pictures of the bar closed, open and locked, and of a pin with its callout and lifted, when
// SKYVELA_MAP_SHOTS names a folder.
TEST(ButtonBar, Pictures) {
    const char* dir = std::getenv("SKYVELA_MAP_SHOTS");
    if (!dir) GTEST_SKIP() << "no SKYVELA_MAP_SHOTS";
    clearKeys();
    skyvelaUserDefaults().setInteger(3, kPlannerActiveMapButtonKey);
    BarScene s(10);
    s.host->setBackgroundColor(platform::Color(0.85, 0.9, 0.85, 1));
    const std::string base = std::string(dir) + "/";
    s.w.runFor(0.5);
    EXPECT_TRUE(s.w.renderToPng(base + "bar_closed.png"));
    s.bar->moreButtonTapped();
    s.w.runFor(0.5);
    EXPECT_TRUE(s.w.renderToPng(base + "bar_open.png"));
    s.bar->padlockButtonTapped();
    s.w.runFor(0.5);
    EXPECT_TRUE(s.w.renderToPng(base + "bar_locked.png"));
}
