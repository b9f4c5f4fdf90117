/*
 * Checks the hyperfocal and depth of field tables by asking the screens for cells as their grid
 * would, and then by going through the tab bar, the popup, camera changes and a memory warning.
 * Cell positions are looked up from the stops, focal lengths and distances the screen holds, so
 * the expected texts do not depend on fixed column or row numbers. Camera, selection and stop
 * scale come from shared storage. They have to be set before a screen is created, or be followed
 * by a reappearance that rebuilds the table.
 */
#include <gtest/gtest.h>

#include "CalculatorTestSupport.h"
#include "calculators/tables/DofTableViewController.h"
#include "calculators/tables/DofTableVisualViewController.h"
#include "calculators/tables/HyperfocalTableViewController.h"
#include "photo/ApertureManager.h"
#include "photo/inputs/FocalLengthInputViewController.h"
#include "platform/ui/Application.h"
#include "shell/CustomCamera.h"

using namespace calctest;

namespace {

// Section 1 holds the computed values and section 0 the row labels, hence the default. The cell is
// requested from the controller directly, so it need not be scrolled into view. A cell of another
// class gives "(none)", which then fails the comparison with a readable text.
std::string cellText(HyperfocalTableViewController& c, unsigned long col, unsigned long row, unsigned long section = 1) {
    auto* grid = c.tableView()->gridView();
    auto cell = std::dynamic_pointer_cast<KTGridViewLabelCell>(
        c.gridViewCellForColAtIndexPath(*grid, KTGridIndexPath::make(col, row, section)));
    return cell ? cell->textLabel()->text() : std::string("(none)");
}

// An index into the stops is also a column of section 1. The tolerance absorbs floating point
// differences and is far smaller than the gap between neighbouring stops. The 9999 for no match
// lies well beyond the 56 columns.
unsigned long colOf(HyperfocalTableViewController& c, double fstop) {
    for (std::size_t i = 0; i < c.apertureStops().size(); ++i)
        if (std::abs(c.apertureStops()[i].fstop() - fstop) < 0.01) return i;
    return 9999;
}

// Focal lengths are held in metres, so 24 mm is 0.024, and the tolerance of 1e-5 stands for a
// hundredth of a millimetre.
unsigned long rowOfFocalLength(HyperfocalTableViewController& c, float metres) {
    for (std::size_t i = 0; i < c.focalLengths().size(); ++i)
        if (std::abs(c.focalLengths()[i] - metres) < 1e-5f) return i;
    return 9999;
}

}  // namespace

TEST(HyperfocalTable, GridOfFocalLengthsAndStops) {
    Stores stores("table_hyperfocal");
    Shown s(HyperfocalTableViewController::create(), stores);
    auto& c = *s.screen;
    auto* grid = c.tableView()->gridView();
    EXPECT_EQ(c.numberOfRowsInGridView(*grid), 55u);
    EXPECT_EQ(c.gridViewNumberOfColsInSection(*grid, 1), 56u);
    // The figures fit H = f² / (N · c) + f with a circle of confusion near 0.03 mm: 576 / (8 ×
    // 0.03) + 24 = 2424 mm, shown as 2.42 m.
    EXPECT_EQ(cellText(c, colOf(c, 8), rowOfFocalLength(c, 0.024f)), "2.42");
    EXPECT_EQ(cellText(c, colOf(c, 2.8), rowOfFocalLength(c, 0.014f)), "2.32");
    EXPECT_EQ(cellText(c, 0, rowOfFocalLength(c, 0.024f), 0), "24");
    // A row label is never selected; it sends the grid back to the left.
    EXPECT_EQ(c.gridViewWillSelectCellAtIndexPath(*grid, KTGridIndexPath::make(0, 3, 0)), std::optional<bool>(false));
}

TEST(HyperfocalTable, VisualTabNeedsASelectionAndShowsThePopup) {
    Stores stores("table_visual");
    Shown s(HyperfocalTableViewController::create(), stores);
    auto& c = *s.screen;
    auto* bar = c.tableView()->tabBar();
    c.tabBarDidSelectItem(*bar, *bar->items().front());
    auto alert = std::dynamic_pointer_cast<platform::AlertController>(s.nav->presentedViewController());
    ASSERT_TRUE(alert) << "no cell selected";
    EXPECT_EQ(alert->alertTitle().value_or(""), platform::localizedString("dof_table_no_cell_selected_title", "Common"));
    // The alert has to be gone before the tab is used again, or it would still be what the
    // navigation controller presents.
    s.nav->dismissViewController(false);
    s.window.settle();

    // 50 mm at f/8 is the cell whose hyperfocal distance is 10.45 m, the figure the popup must
    // repeat.
    c.tableView()->gridView()->selectCellAtIndexPath(KTGridIndexPath::make(colOf(c, 8), rowOfFocalLength(c, 0.05f), 1));
    c.tabBarDidSelectItem(*bar, *bar->items().front());
    s.window.settle();
    auto nav = std::dynamic_pointer_cast<platform::NavigationController>(presentedTop(s.window));
    ASSERT_TRUE(nav);
    auto popup = std::dynamic_pointer_cast<DofTableVisualViewController>(nav->viewControllers().front());
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->visualDof()->farLimit(), "∞");
    EXPECT_EQ(popup->visualHyperfocal()->distance(), "10.45 m");
    // The item is made active by hand, so the check at the end shows that Done cleared it and not
    // that it was never set.
    bar->setActiveItem(bar->items().front());
    popup->doDone();
    s.window.settle();
    EXPECT_FALSE(bar->activeItem()) << "Done tells the table, which clears the bar";
}

TEST(HyperfocalTable, RebuildsForAnEditedCameraOrANewStopScaleAndClampsTheSelection) {
    Stores stores("table_rebuild");
    auto camera = stores.db->managedObjectContext()->insertNewObject<CustomCamera>();
    camera->setModel(std::string("Mine"));
    camera->setSensorWidth(36.0);
    camera->setSensorHeight(24.0);
    // The camera is chosen by its model name, so this string has to match the one given to the
    // inserted object.
    skyvelaUserDefaults().setObject(platform::PlistValue(std::string("Mine")), "global_camera");
    // Row 40 exists in the full table but not in the one-row table of a fixed lens further down,
    // which forces the saved selection to be clamped.
    skyvelaUserDefaults().setInteger(40, "hyperfocalTable_selectedRow");
    skyvelaUserDefaults().setInteger(3, "hyperfocalTable_selectedCol");
    Shown s(HyperfocalTableViewController::create(), stores);
    auto& c = *s.screen;
    const std::string before = cellText(c, colOf(c, 8), rowOfFocalLength(c, 0.05f));
    EXPECT_EQ(before, "10.45");
    // The same camera, edited: a smaller sensor gives another circle of confusion.
    camera->setSensorWidth(18.0);
    camera->setSensorHeight(12.0);
    // Editing the object alone is not what is tested here: the table has to pick up the new sensor
    // size when the screen appears again. Half the sensor size means a smaller permitted blur and
    // so a longer hyperfocal distance.
    s.reappear();
    EXPECT_NE(cellText(c, colOf(c, 8), rowOfFocalLength(c, 0.05f)), before);
    // A fixed lens: one row, one column; the saved row 40 becomes row 0.
    camera->setFocalLength(28.0);
    camera->setAperture(2.8);
    s.reappear();
    EXPECT_EQ(c.focalLengths().size(), 1u);
    EXPECT_EQ(c.apertureStops().size(), 1u);
    // The selection is checked before it is dereferenced, since a rebuild that dropped it would
    // leave nothing to read.
    ASSERT_TRUE(c.tableView()->gridView()->selectedCellIndexPath());
    EXPECT_EQ(c.tableView()->gridView()->selectedCellIndexPath()->row, 0u);
    // Full stops instead of thirds.
    camera->setFocalLength(std::nullopt);
    camera->setAperture(std::nullopt);
    s.reappear();
    ApertureManager::sharedInstance().setCurrentApertureStopType(2);
    s.reappear();
    EXPECT_EQ(c.apertureStops().size(), ApertureManager::sharedInstance().stops().size());
    // The manager is shared and outlives this test. Left at the other scale, it would change the
    // 56 columns that the next test expects.
    ApertureManager::sharedInstance().setCurrentApertureStopType(0);
}

TEST(DofTable, NearFarAndTotals) {
    Stores stores("table_dof");
    Shown s(DofTableViewController::create(), stores);
    auto& c = *s.screen;
    auto* grid = c.tableView()->gridView();
    EXPECT_EQ(c.numberOfRowsInGridView(*grid), 77u);
    EXPECT_EQ(c.gridViewNumberOfColsInSection(*grid, 1), 56u);
    const auto f8 = colOf(c, 8);
    // Row 0 is the hyperfocal row, so distances start at 1. The search compares floats exactly,
    // which suits values such as 2 and 10 that a float holds without error. A distance not in the
    // list gives a row past the last one.
    auto rowOf = [&](float metres) {
        const auto& d = c.subjectDistances();
        return static_cast<unsigned long>(std::find(d.begin(), d.end(), metres) - d.begin()) + 1;
    };
    EXPECT_EQ(cellText(c, f8, 0), "5.13");
    // The texts fit a 35 mm lens with H = 5.13 m. At 2 m the limits are 1.44 m and 3.26 m. At 10 m
    // the subject lies beyond H, so the far limit is infinite.
    EXPECT_EQ(cellText(c, f8, rowOf(2)), "1.44\n3.26");
    EXPECT_EQ(cellText(c, f8, rowOf(10)), "3.38\n∞");
    EXPECT_EQ(cellText(c, 0, 0, 0), platform::localizedString("dof_hyperfocal", "Calculators"));
    c.toggleTableType();
    // The total is taken from the unrounded limits: 3.255 − 1.443 gives 1.81, while subtracting
    // the two displayed numbers would give 1.82.
    EXPECT_EQ(cellText(c, f8, rowOf(2)), "1.81");
    EXPECT_EQ(cellText(c, f8, rowOf(10)), "∞");
    EXPECT_EQ(cellText(c, f8, 0), "5.13") << "the hyperfocal row whatever the type";
    EXPECT_EQ(DofTableViewController::standardSubjectDistances(true).size() + 1, 69u);
}

TEST(DofTable, TheFocalLengthsInputAnswersIntoTheTableAfterAMemoryWarning) {
    Stores stores("table_dof_memory");
    Shown s(DofTableViewController::create(), stores);
    auto& c = *s.screen;
    c.changeFocalLength();
    s.window.settle();
    auto input = std::dynamic_pointer_cast<FocalLengthInputViewController>(s.nav->topViewController());
    ASSERT_TRUE(input);
    // Sent while the input covers the table, the moment at which a hidden screen may give up its
    // view. The answer that follows must still find a model and a grid.
    platform::Application::shared().receiveMemoryWarning();
    input->doDone();
    s.window.settle();
    EXPECT_EQ(s.nav->topViewController(), s.screen);
    ASSERT_TRUE(c.dofModel());
    ASSERT_TRUE(c.tableView());
    EXPECT_EQ(c.numberOfRowsInGridView(*c.tableView()->gridView()), 77u);
}
