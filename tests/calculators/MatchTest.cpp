#include <gtest/gtest.h>

#include "CalculatorTestSupport.h"
#include "calculators/match/EquivalentFocalLengthViewController.h"
#include "shell/CustomCamera.h"

using namespace calctest;

namespace {

std::string value(EquivalentFocalLengthViewController& c, int section, int row) {
    auto* table = c.matchView()->camera1ResultsTable();
    auto cell = c.tableViewCellForRowAtIndexPath(*table, {section, row});
    return cell->detailTextLabel()->text();
}

}  // namespace

TEST(FocalLengthMatch, CropCameraAgainstTheFullFrame) {
    Stores stores("match_crop");
    auto c2 = stores.db->managedObjectContext()->insertNewObject<CustomCamera>();
    c2->setModel(std::string("Crop"));
    c2->setSensorWidth(23.5);
    c2->setSensorHeight(15.6);
    skyvelaUserDefaults().setObject(platform::PlistValue(std::string("Crop")), "equivalentFocalLength_Camera2");
    Shown s(EquivalentFocalLengthViewController::create(), stores);
    auto& c = *s.screen;
    ASSERT_TRUE(c.shouldUseOneTableOnly());
    EXPECT_EQ(c.numberOfSectionsInTableView(*c.matchView()->camera1ResultsTable()), 2);
    EXPECT_EQ(value(c, 1, 0), "33 mm");
    EXPECT_EQ(value(c, 1, 1), "33 mm");
    EXPECT_EQ(value(c, 1, 2), "33 mm");
    EXPECT_EQ(value(c, 1, 3), "f/5.0");
    EXPECT_EQ(value(c, 1, 7), "3.43 m");
    EXPECT_EQ(value(c, 1, 8), "9.25 m");
}

TEST(FocalLengthMatch, SameCameraTwiceAndAGoneSecondCamera) {
    Stores stores("match_same");
    skyvelaUserDefaults().setObject(platform::PlistValue(std::string("Deleted")), "equivalentFocalLength_Camera2");
    Shown s(EquivalentFocalLengthViewController::create(), stores);
    auto& c = *s.screen;
    EXPECT_EQ(value(c, 1, 2), "50 mm");
    EXPECT_EQ(skyvelaUserDefaults().objectForKey("equivalentFocalLength_Camera2")->integerValue(), 1)
        << "the current camera, written back";
}
