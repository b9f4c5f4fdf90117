// The map-layers screens: bar layout and selection, the screen's modes and tools, eye taps with
// their pickers, shadow dimming, the reset of the copy, sub-screen results, the sun and moon
// options, and the plan map applying what comes back on Done.
#include "core/geo/SkyvelaUserDefaults.h"
#include "map/render/MapManager.h"
#include "map/screens/MapLayersViewController.h"
#include "map/screens/PlanMapViewController.h"
#include "platform/sensors/LocationSource.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"
#include "ui/KTSwitch.h"

#include "../FixturePlanner.h"

using namespace skyvela;
using platform::IndexPath;

namespace {

// Counts the reports and holds on to the last settings handed over, so a test can look at them
// after the screen has finished.
struct Delegate : MapLayersViewControllerDelegate {
    int calls = 0;
    std::shared_ptr<MapSettings> received;
    void didChangeWithMapSettings(const std::shared_ptr<MapSettings>& s, MapLayersViewController&) override {
        ++calls;
        received = s;
    }
};

// Shows the layers screen in a navigation controller on a phone window. As in the app, the screen
// works on a copy: own plays the planner's settings and copy() the ones being edited, so a test
// can check both sides of a change.
struct LayersScene {
    explicit LayersScene(std::function<void(MapSettings&)> prepare = {}) : w(platform::DeviceProfile::phonePortrait()) {
        // Sub-screens of other parts stand in by class name.
        for (const char* name : {MapLayersViewController::kEclipseListClassName, MapLayersViewController::kMeteorCalendarClassName,
                                 MapLayersViewController::kObjectHeightClassName})
            DetailViewController::registerControllerClass(name, [] { return platform::ViewController::create(); });
        // A static setting, emptied here so that nothing set by another test carries over.
        MapLayersViewController::setSubScreens({});
        own = std::make_shared<MapSettings>();
        // Runs before makeCopy() below, so that the prepared values are in own and in the screen's
        // copy alike.
        if (prepare) prepare(*own);
        screen = MapLayersViewController::initWithMapSettings(own->makeCopy());
        delegate = std::make_shared<Delegate>();
        screen->setDelegate(delegate);
        nav = platform::NavigationController::create(screen);
        w.show(nav);
        w.settle();
    }
    MapSettings& copy() { return *screen->mapSettings(); }
    // A table holds cells just for rows in view, so the row is scrolled to the middle and laid out
    // before its cell is asked for. Fetch the cell again after a change instead of keeping it,
    // because the table may have replaced it.
    std::shared_ptr<platform::TableViewCell> cell(int section, int row) {
        auto* t = screen->optionsTableView();
        t->scrollToRowAtIndexPath({section, row}, platform::TableViewScrollPosition::Middle, false);
        w.runUntilIdle();
        t->layoutIfNeeded();
        return t->cellForRowAtIndexPath({section, row});
    }
    // Section 2 holds the layers. The reference cast throws std::bad_cast if the row has another
    // kind of cell, which ends the test at once.
    MapLayerTableViewCell& layerCell(int row) { return dynamic_cast<MapLayerTableViewCell&>(*cell(2, row)); }
    // Sends a real touch through the window, so hit testing is covered too. The eye's frame is in
    // the content view's coordinates and is converted to window coordinates (nullptr) first; dx
    // moves the touch sideways from the centre of the eye.
    void tapEye(int row, double dx = 0) {
        auto& c = layerCell(row);
        const platform::Rect eye = c.visibilityImageView().frame();
        const platform::Point p = c.contentView()->convertPoint({eye.midX() + dx, eye.midY()}, nullptr);
        w.tap(p);
        w.settle();
    }
    // Waits for the pop to finish, because the layers screen updates its rows and layers on the
    // return.
    void back() {
        nav->popViewController(true);
        w.settle();
    }
    // Declared first, so the window is built before the controllers and destroyed after them.
    platform::TestWindow w;
    std::shared_ptr<MapSettings> own;
    std::shared_ptr<MapLayersViewController> screen;
    std::shared_ptr<Delegate> delegate;
    std::shared_ptr<platform::NavigationController> nav;
};

}  // namespace

TEST(LayerBars, WidthsMarginsAndSelection) {
    platform::TestWindow w(platform::DeviceProfile::phonePortrait());
    auto host = platform::View::create({0, 0, 390, 844});
    w.show(host);
    auto tools = MapLayerToolsBar::create({0, 100, 300, 80});
    auto modes = MapLayerModeBar::create({0, 300, 300, 110});
    host->addSubview(tools);
    host->addSubview(modes);
    // The frames below are computed during layout, so it is forced before they are read.
    tools->layoutIfNeeded();
    modes->layoutIfNeeded();
    EXPECT_EQ(tools->scrollView().contentSize().width, 395);  // 4 · 80 + 5 · 15
    EXPECT_TRUE(tools->scrollView().bounces());
    // x = 15 + 80 + 15 = 110, past one margin, one button and one gap. The content of 395 is wider
    // than the bar's 300, which is why this bar bounces.
    EXPECT_EQ(tools->buttons()[1]->frame(), (platform::Rect{110, 0, 80, 80}));
    // Two buttons share what three gaps leave: (300 - 3 · 15) / 2 = 127.5, and the second starts
    // at 15 + 127.5 + 15 = 157.5. They fit the bar exactly, so it does not bounce.
    EXPECT_EQ(modes->buttons()[1]->frame(), (platform::Rect{157.5, 15, 127.5, 80}));
    EXPECT_FALSE(modes->scrollView().bounces());
    EXPECT_EQ(modes->intrinsicContentSize().height, 110);
    // The tools are the map tools without the drone footprint.
    std::vector<long> ids;
    for (const auto& b : tools->buttons()) ids.push_back(b->buttonId());
    EXPECT_EQ(ids, (std::vector<long>{0, 2, 3, 4}));
    // Id 1 is the drone footprint, which has no button here. Selecting an id the bar lacks leaves
    // all buttons unmarked.
    tools->selectButtonWithId(1);
    for (const auto& b : tools->buttons()) EXPECT_FALSE(b->buttonEnabled());
    tools->selectButtonWithId(3);
    // Id 3 sits at index 2 because id 1 is left out. Ids and positions in this bar are not
    // interchangeable.
    EXPECT_TRUE(tools->buttons()[2]->buttonEnabled());
    EXPECT_EQ(tools->buttons()[2]->borderWidth(), 1);
    EXPECT_EQ(tools->buttons()[0]->borderWidth(), 0);
    // Safe-area insets of 44 points put the first button at 59.
    platform::TestWindow landscape(platform::DeviceProfile::phoneLandscape());
    auto bar = MapLayerModeBar::create({0, 0, landscape.profile().size().width, 110});
    landscape.show(bar);
    bar->layoutIfNeeded();
    // Runs just where the window really has a left inset of 44; then 44 + 15 = 59.
    if (bar->safeAreaInsets().left == 44) EXPECT_EQ(bar->buttons()[0]->frame().origin.x, 59);
}

TEST(MapLayersScreen, OpeningInDroneModeThenBackToCamera) {
    LayersScene s([](MapSettings& m) {
        m.setPlannerMode(PlannerMode::Drone);
        // A camera tool is set after drone mode on purpose: the mode wins, and the copy reads
        // Drone once the screen is open.
        m.setCurrentMapTool(MapCalculatorType::Fov);
    });
    auto* modes = s.screen->mapLayerModeBar();
    EXPECT_TRUE(modes->droneButton()->buttonEnabled());
    EXPECT_FALSE(modes->cameraButton()->buttonEnabled());
    for (const auto& b : s.screen->mapLayerToolsBar()->buttons()) EXPECT_FALSE(b->buttonEnabled());
    // The tools row is section 1, row 0. Drone mode disables the whole row besides unmarking its
    // buttons.
    EXPECT_TRUE(dynamic_cast<SVTableViewCell&>(*s.cell(1, 0)).disabled());
    EXPECT_EQ(s.copy().currentMapTool(), MapCalculatorType::Drone);
    // Camera: the tools row comes back, no tool is marked and the tool reads none.
    s.w.tap(*modes->cameraButton());
    EXPECT_EQ(s.copy().plannerMode(), PlannerMode::Camera);
    EXPECT_FALSE(dynamic_cast<SVTableViewCell&>(*s.cell(1, 0)).disabled());
    for (const auto& b : s.screen->mapLayerToolsBar()->buttons()) EXPECT_FALSE(b->buttonEnabled());
    EXPECT_EQ(s.copy().currentMapTool(), MapCalculatorType::None);
    // A tool tapped: marked and stored in the copy only.
    s.screen->mapLayerBarDidTapOnButton(*s.screen->mapLayerToolsBar(), *s.screen->mapLayerToolsBar()->buttons()[3]);
    // The button at index 3 has id 4, which is SunMoonSize.
    EXPECT_EQ(s.copy().currentMapTool(), MapCalculatorType::SunMoonSize);
    EXPECT_TRUE(s.screen->mapLayerToolsBar()->buttons()[3]->buttonEnabled());
    // The planner's settings stay in drone mode although the copy has gone to camera and a tool.
    EXPECT_EQ(s.own->plannerMode(), PlannerMode::Drone);
}

TEST(MapLayersScreen, EyeTapsOnPickerLayers) {
    LayersScene s;
    // Eclipse without a choice: on, the list opens; back without a choice: off again.
    s.tapEye(MapLayersViewController::eclipseRow);
    EXPECT_TRUE(s.copy().isEclipseVisible());
    // Two controllers on the stack: the layers screen and the list pushed by the tap.
    EXPECT_EQ(s.nav->viewControllers().size(), 2u);
    s.back();
    EXPECT_FALSE(s.copy().isEclipseVisible());
    // The cell is fetched anew, to show that the row's eye followed the layer being switched off
    // on return.
    EXPECT_FALSE(s.layerCell(MapLayersViewController::eclipseRow).layerVisible());
    // A shower chosen while its layer is hidden turns it on and names it.
    s.screen->didSelectMeteorShower(7, "Perseids", 2026);
    EXPECT_TRUE(s.copy().isMeteorShowerVisible());
    EXPECT_EQ(s.copy().meteorShowerLayer()->selectedMeteorShowerId(), 7);
    EXPECT_EQ(s.copy().meteorShowerLayer()->selectedYear(), 2026);
    // An eclipse by name from the list.
    s.screen->tableViewDidSelectValue(*s.screen->optionsTableView(), std::any(std::string("2026 Aug 12")));
    EXPECT_TRUE(s.copy().isEclipseVisible());
    EXPECT_EQ(s.layerCell(MapLayersViewController::eclipseRow).detailTextLabel()->text(), "2026 Aug 12");
    // The map-type picker's number.
    s.screen->tableViewDidSelectValue(*s.screen->optionsTableView(), std::any(1L));
    EXPECT_EQ(s.copy().mapType(), 1);
    // Nothing of it reached the planner's own settings.
    EXPECT_FALSE(s.own->isEclipseVisible());
    EXPECT_FALSE(s.own->isMeteorShowerVisible());
}

TEST(MapLayersScreen, EyeHitAreaAndRowsWithoutOptions) {
    LayersScene s;
    // 8 points left of the eye still toggles the layer and opens nothing.
    const bool before = s.copy().isSunVisible();
    // The eye is 23 points wide, so 11.5 reaches its left edge and 8 more lie outside the image:
    // the touch lands 19.5 points left of its centre.
    s.tapEye(MapLayersViewController::sunRow, -(11.5 + 8));
    EXPECT_NE(s.copy().isSunVisible(), before);
    EXPECT_EQ(s.nav->viewControllers().size(), 1u);
    // The title of the Milky Way row does nothing; the sun row's title opens its options.
    auto& mw = s.layerCell(MapLayersViewController::milkyWayRow);
    // Taps a point inside the title, well away from the eye, so that the row and not the eye
    // receives it.
    s.w.tap(mw.textLabel()->convertPoint({5, 5}, nullptr));
    s.w.settle();
    EXPECT_EQ(s.nav->viewControllers().size(), 1u);
    // Compared with own, which still has the value the copy started with.
    EXPECT_EQ(s.copy().isMilkyWayVisible(), s.own->isMilkyWayVisible());
    auto& sun = s.layerCell(MapLayersViewController::sunRow);
    s.w.tap(sun.textLabel()->convertPoint({5, 5}, nullptr));
    s.w.settle();
    ASSERT_EQ(s.nav->viewControllers().size(), 2u);
    EXPECT_TRUE(std::dynamic_pointer_cast<MapLayerSettingsBodyViewController>(s.nav->topViewController()));
}

TEST(MapLayersScreen, ShadowRowDimsWithoutSunAndMoon) {
    // With the sun hidden from the start, the moon alone decides whether there is a light to cast
    // shadows.
    LayersScene s([](MapSettings& m) { m.sunLayer()->setIsVisible(false); });
    EXPECT_FALSE(s.layerCell(MapLayersViewController::shadowRow).disabled());
    s.tapEye(MapLayersViewController::moonRow);
    EXPECT_FALSE(s.copy().isMoonVisible());
    EXPECT_TRUE(s.layerCell(MapLayersViewController::shadowRow).disabled());
    s.tapEye(MapLayersViewController::moonRow);
    EXPECT_FALSE(s.layerCell(MapLayersViewController::shadowRow).disabled());
}

// One decimal at most, and none when it is zero. 100 m is 328.084 ft, shown as 328.1; 12.25 rounds
// up to 12.3, where rounding to even would give 12.2; 0.04 rounds to 0.0 and is shown as 0.
TEST(MapLayersScreen, ObjectHeightText) {
    struct Case { float metres; bool imperial; const char* text; } cases[] = {
        {100, true, "Object height: 328.1ft"}, {100, false, "Object height: 100m"}, {12.25f, false, "Object height: 12.3m"},
        {0.04f, false, "Object height: 0m"},
    };
    for (const auto& c : cases) EXPECT_EQ(MapLayersViewController::objectHeightText(c.metres, c.imperial), c.text);
}

TEST(MapLayersScreen, ResetChangesTheCopyOnlyUntilDone) {
    LayersScene s([](MapSettings& m) {
        m.setPlannerMode(PlannerMode::Drone);
        m.milkyWayLayer()->setIsVisible(true);
        m.sunLayer()->setIsVisible(false);
        m.shadowLayer()->setObjectHeight(42);
    });
    // What the store holds before the reset.
    const auto storedSun = skyvelaUserDefaults().integerForKey(kUserDefaultsPlannerSunLayerState);
    const auto storedMilkyWay = skyvelaUserDefaults().integerForKey(kUserDefaultsPlannerMilkyWayLayerState);
    s.screen->tableViewDidSelectRowAtIndexPath(*s.screen->optionsTableView(), {3, 0});
    EXPECT_TRUE(s.copy().isSunVisible() && s.copy().isMoonVisible() && s.copy().isTwilightsVisible());
    EXPECT_FALSE(s.copy().isMilkyWayVisible() || s.copy().isShadowVisible() || s.copy().isEclipseVisible());
    EXPECT_EQ(s.copy().plannerMode(), PlannerMode::Camera);
    // The reset covers visibility, mode and tool but keeps the object height.
    EXPECT_EQ(s.copy().shadowLayer()->objectHeight(), 42);
    EXPECT_TRUE(s.screen->mapLayerToolsBar()->buttons()[0]->buttonEnabled());
    EXPECT_TRUE(s.screen->mapLayerModeBar()->cameraButton()->buttonEnabled());
    // Left without Done: the store and the planner's settings are as they were.
    EXPECT_EQ(skyvelaUserDefaults().integerForKey(kUserDefaultsPlannerSunLayerState), storedSun);
    EXPECT_EQ(skyvelaUserDefaults().integerForKey(kUserDefaultsPlannerMilkyWayLayerState), storedMilkyWay);
    EXPECT_TRUE(s.own->isMilkyWayVisible());
    // Done hands the reset copy over.
    s.screen->doDone();
    // Fatal, because the next line dereferences the settings received with that call.
    ASSERT_EQ(s.delegate->calls, 1);
    EXPECT_FALSE(s.delegate->received->isMilkyWayVisible());
}

TEST(MapLayersScreen, DoneWithoutDelegateStays) {
    LayersScene s;
    // With no delegate, Done neither reports nor leaves the screen. The scene's own delegate still
    // exists and must see no call.
    s.screen->setDelegate({});
    s.screen->doDone();
    EXPECT_EQ(s.delegate->calls, 0);
    EXPECT_EQ(s.nav->topViewController(), s.screen);
}

TEST(BodyOptions, ModesSwitchesAndDone) {
    LayersScene s;
    s.w.tap(s.layerCell(MapLayersViewController::moonRow).textLabel()->convertPoint({5, 5}, nullptr));
    s.w.settle();
    auto options = std::dynamic_pointer_cast<MapLayerSettingsBodyViewController>(s.nav->topViewController());
    ASSERT_TRUE(options);
    EXPECT_FALSE(options->isSun());
    // The options screen edits the very layer object of the copy. Its changes therefore need no
    // handing back and show up on the layers screen at once.
    EXPECT_EQ(options->layer(), s.copy().moonLayer());
    EXPECT_TRUE(s.w.findViewWithText("Show moon size"));
    // The path row takes the check mark; the moon row shows it when back.
    options->tableViewDidSelectRowAtIndexPath(*options->tableView(), {0, 1});
    // The mode rows are in section 0, and row 1 is Path. The check mark must move there from row
    // 0.
    EXPECT_EQ(s.copy().moonLayer()->mode(), PlannerBodyLayerMode::Path);
    EXPECT_EQ(options->tableView()->cellForRowAtIndexPath({0, 1})->accessoryType(),
              platform::TableViewCellAccessoryType::Checkmark);
    EXPECT_EQ(options->tableView()->cellForRowAtIndexPath({0, 0})->accessoryType(),
              platform::TableViewCellAccessoryType::None);
    // The switches: the diameter in the layer, the geodesics in the store at once.
    auto diameter = std::dynamic_pointer_cast<KTSwitch>(options->tableView()->cellForRowAtIndexPath({1, 0})->accessoryView());
    auto geodesics = std::dynamic_pointer_cast<KTSwitch>(options->tableView()->cellForRowAtIndexPath({1, 1})->accessoryView());
    ASSERT_TRUE(diameter && geodesics);
    diameter->setOn(true);
    // The test sets the switch from code and calls the handler itself; the handler takes the new
    // value from the switch.
    options->angularDiameterSwitchChanged(*diameter);
    EXPECT_TRUE(s.copy().moonLayer()->showAngularDiameter());
    // Set to the opposite of the stored value, so the check below cannot pass unless the handler
    // writes.
    geodesics->setOn(!skyvelaUserDefaults().boolForKey(kUserDefaultsUseGeodesicLines));
    options->geodesicSwitchChanged(*geodesics);
    EXPECT_EQ(skyvelaUserDefaults().boolForKey(kUserDefaultsUseGeodesicLines), geodesics->isOn());
    s.back();
    // The row's detail text is the title of the layer's mode, brought up to date on the way back.
    EXPECT_EQ(s.layerCell(MapLayersViewController::moonRow).detailTextLabel()->text(),
              PlannerBodyLayerModeTitle(PlannerBodyLayerMode::Path));
    // Done on the options reports the whole screen's settings.
    s.screen->tableViewDidSelectRowAtIndexPath(*s.screen->optionsTableView(), {2, MapLayersViewController::sunRow});
    s.w.settle();
    // Done on the sub-screen reaches the delegate of the layers screen, once.
    std::dynamic_pointer_cast<MapLayerSettingsBodyViewController>(s.nav->topViewController())->doDone();
    EXPECT_EQ(s.delegate->calls, 1);
}

TEST(PlanMap, LayersButtonOpensTheScreenAndDoneApplies) {
    auto source = platform::SimulatedLocationSource::create();
    platform::LocationSource::setCurrent(source);
    std::shared_ptr<maptest::FixturePlanner> planner;
    // Installed before the screen is created, since the screen gets its model from it. The lambda
    // also leaves the model in planner, so the test can look at the settings behind the screen.
    PlanMapViewController::setModelFactory([&](platform::LocationCoordinate2D, std::weak_ptr<PlannerManagerDelegate>) {
        planner = maptest::FixturePlanner::create();
        // Keeps the settings applied on Done out of the shared store, where later tests would find
        // them.
        planner->settings->setUpdateDefaults(false);
        return std::static_pointer_cast<MapManager>(planner);
    });
    platform::TestWindow w(platform::DeviceProfile::phonePortrait());
    auto screen = PlanMapViewController::create();
    auto nav = platform::NavigationController::create(screen);
    w.show(nav);
    w.settle();
    ASSERT_TRUE(planner);
    ASSERT_TRUE(screen->mapButtonsController()->layersButton());
    w.tap(*screen->mapButtonsController()->layersButton());
    w.settle();
    auto presented = std::dynamic_pointer_cast<platform::NavigationController>(nav->presentedViewController());
    ASSERT_TRUE(presented);
    auto layers = std::dynamic_pointer_cast<MapLayersViewController>(presented->topViewController());
    ASSERT_TRUE(layers);
    // The screen must have been given a copy: a change to these settings may reach the planner
    // only through Done.
    EXPECT_NE(layers->mapSettings(), planner->settings);
    layers->mapSettings()->milkyWayLayer()->setIsVisible(true);
    layers->mapSettings()->shadowLayer()->setObjectHeight(55);
    layers->doDone();
    w.settle();
    // Done does both jobs here: the plan map takes over the settings and the presented controller
    // is dismissed.
    EXPECT_FALSE(nav->presentedViewController());
    EXPECT_TRUE(planner->settings->isMilkyWayVisible());
    EXPECT_EQ(planner->settings->shadowLayer()->objectHeight(), 55);
    // The factory is static and its lambda refers to the local planner, so it has to go before
    // this function returns.
    PlanMapViewController::setModelFactory({});
}
