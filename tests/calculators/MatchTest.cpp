#include <gtest/gtest.h>

#include "CalculatorTestSupport.h"
#include "calculators/cameras/CameraSettingsViewController.h"
#include "calculators/match/EquivalentFocalLengthViewController.h"
#include "platform/ui/Application.h"
#include "shell/Camera.h"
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

TEST(FocalLengthMatch, EachCameraButtonChoosesItsOwnCameraAndTheMatchIsComputedAgain) {
    struct Case {
        bool second;
        const char* writtenKey;
        const char* untouchedKey;
        bool memoryWarning;  // one while the list is over the calculator
    } cases[] = {
        {false, "global_camera", "equivalentFocalLength_Camera2", false},
        {true, "equivalentFocalLength_Camera2", "global_camera", false},
        {true, "equivalentFocalLength_Camera2", "global_camera", true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.writtenKey) + (k.memoryWarning ? " after a memory warning" : ""));
        Stores stores(std::string("match_choose_") + (k.second ? "2" : "1") + (k.memoryWarning ? "m" : ""));
        skyvelaUserDefaults().setInteger(1, "equivalentFocalLength_Camera2");
        Shown s(EquivalentFocalLengthViewController::create(), stores);
        auto& c = *s.screen;
        ASSERT_EQ(value(c, 1, 2), "50 mm") << "the same camera twice";
        auto* button = k.second ? c.matchView()->freeFieldButton() : c.matchView()->cameraButton();
        ASSERT_TRUE(button);
        c.doCameraChange(*button);
        s.window.settle();
        auto picker = std::dynamic_pointer_cast<CameraSettingsViewController>(s.nav->topViewController());
        ASSERT_TRUE(picker);
        EXPECT_EQ(picker->userCameraIdKey(), k.writtenKey);
        if (k.memoryWarning) platform::Application::shared().receiveMemoryWarning();
        // The first preset of the first brand with a sensor well smaller than 36 x 24 mm.
        platform::IndexPath preset{2, 0};
        for (; preset.row < picker->tableViewNumberOfRowsInSection(*picker->tableView(), 2); ++preset.row)
            if (auto p = std::dynamic_pointer_cast<Camera>(picker->cameraAtIndexPath(preset)); p && p->sensorWidth() < 30) break;
        ASSERT_TRUE(picker->cameraAtIndexPath(preset));
        picker->tableViewDidSelectRowAtIndexPath(*picker->tableView(), preset);
        s.window.settle();
        EXPECT_EQ(s.nav->topViewController(), s.screen);
        const auto written = skyvelaUserDefaults().objectForKey(k.writtenKey);
        ASSERT_TRUE(written);
        EXPECT_NE(written->integerValue(), 1);
        EXPECT_EQ(skyvelaUserDefaults().objectForKey(k.untouchedKey)->integerValue(), 1);
        const auto& changed = k.second ? c.camera2() : c.camera1();
        const auto& kept = k.second ? c.camera1() : c.camera2();
        ASSERT_TRUE(changed && kept);
        EXPECT_EQ(changed->cameraId(), *written);
        EXPECT_EQ(kept->cameraId().integerValue(), 1);
        EXPECT_NE(value(c, 1, 2), "50 mm") << "the match is computed for the new pair";
        const auto* shownButton = k.second ? c.matchView()->freeFieldButton() : c.matchView()->cameraButton();
        EXPECT_EQ(shownButton->valueText(), changed->modelString());
    }
}
