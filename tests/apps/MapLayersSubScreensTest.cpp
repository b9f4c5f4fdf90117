// The map-layers screen as the application wires it: the object-height input opens at the
// layer's height and hands the typed height back, the eclipse list hands its eclipse back, and
// the eclipse row reads "type - date".
#include <gtest/gtest.h>

#include "core/geo/DistanceUnitsManager.h"
#include "map/layers/MapSettings.h"
#include "map/layers/PlannerShadowLayerState.h"
#include "map/layers/EclipseMapLayerState.h"
#include "map/screens/MapLayersViewController.h"
#include "planner/screen/eclipse/EclipseSelectorViewController.h"
#include "planner/screen/heights/ObjectHeightViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"
#include "shell/Database.h"
#include "shell/Eclipse.h"
#include "shell/EclipseUtil.h"
#include "apps/skyvela/SkyvelaScreens.h"
#include "ui/KTTextFieldWithUnits.h"

#include "ui/SVTableViewCell.h"

using namespace skyvela;

TEST(MapLayersSubScreens, HeightAndEclipseComeBackToTheLayersScreen) {
    registerSkyvelaScreens();
    auto& units = DistanceUnitsManager::sharedInstance();
    const int savedUnits = units.currentUnits();
    platform::TestWindow w(platform::DeviceProfile::phonePortrait());
    auto settings = std::make_shared<MapSettings>()->makeCopy();
    settings->shadowLayer()->setObjectHeight(42);
    auto screen = MapLayersViewController::initWithMapSettings(settings);
    auto nav = platform::NavigationController::create(screen);
    w.show(nav);
    w.settle();
    const auto select = [&](int row) {
        screen->tableViewDidSelectRowAtIndexPath(*screen->optionsTableView(), {MapLayersViewController::layersSection, row});
        w.settle();
    };

    // The height input opens at the layer's height; a height typed in feet comes back in metres.
    for (int unitsSystem : {0, 1}) {
        units.setCurrentUnits(unitsSystem);
        select(MapLayersViewController::shadowRow);
        auto height = std::dynamic_pointer_cast<ObjectHeightViewController>(nav->topViewController());
        ASSERT_TRUE(height);
        EXPECT_FLOAT_EQ(height->objectHeight(), settings->shadowLayer()->objectHeight());
        ASSERT_TRUE(height->delegate());
        height->delegate()->didChangeObjectHeight(100);
        EXPECT_NEAR(settings->shadowLayer()->objectHeight(), unitsSystem == 1 ? 30.48f : 100.0f, 1e-3);
        nav->popViewController(false);
        w.settle();
    }
    units.setCurrentUnits(savedUnits);

    // An eclipse picked in the list becomes the layer's, and its row reads "type - date".
    select(MapLayersViewController::eclipseRow);
    auto list = std::dynamic_pointer_cast<EclipseSelectorViewController>(nav->topViewController());
    ASSERT_TRUE(list);
    ASSERT_FALSE(list->eclipses().empty());
    auto context = Database::sharedInstance().staticManagedObjectContext();
    auto eclipse = Eclipse::getEclipseWithName("SE2026Aug12T", *context);
    ASSERT_TRUE(eclipse);
    ASSERT_TRUE(list->delegate());
    list->delegate()->tableViewDidSelectValue(*list->tableView(), std::any(eclipse));
    EXPECT_EQ(settings->eclipseLayer()->selectedEclipse(), std::optional<std::string>("SE2026Aug12T"));
    EXPECT_TRUE(settings->isEclipseVisible());
    const auto text = eclipseRowDescription("SE2026Aug12T");
    ASSERT_TRUE(text);
    EXPECT_NE(text->find(" - "), std::string::npos) << *text;
    EXPECT_EQ(text->find("SE2026"), std::string::npos) << *text;
    EXPECT_NE(text->find("26"), std::string::npos) << *text;  // the short date of the locale
    EXPECT_FALSE(eclipseRowDescription("SE1000Jan01X"));
    nav->popViewController(false);
    w.settle();
    auto* table = screen->optionsTableView();
    const platform::IndexPath row{MapLayersViewController::layersSection, MapLayersViewController::eclipseRow};
    auto cell = std::dynamic_pointer_cast<SVTableViewCell>(screen->tableViewCellForRowAtIndexPath(*table, row));
    ASSERT_TRUE(cell && cell->detailTextLabel());
    EXPECT_EQ(cell->detailTextLabel()->text(), *text);
}
