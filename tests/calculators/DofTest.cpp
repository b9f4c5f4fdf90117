#include <gtest/gtest.h>

#include "CalculatorTestSupport.h"
#include "calculators/dof/DofClassicViewController.h"
#include "calculators/dof/DofCocStore.h"
#include "calculators/dof/DofHyperfocalInputViewController.h"
#include "calculators/dof/DofInverseViewController.h"
#include "photo/inputs/DistanceInputViewController.h"
#include "photo/inputs/FocalLengthInputViewController.h"
#include "shell/CustomCamera.h"

using namespace calctest;

namespace {

std::vector<std::string> rows(DofClassicViewController& c) {
    std::vector<std::string> out;
    auto* table = c.dofView()->resultsTable();
    for (int r = 0; r < table->numberOfRowsInSection(0); ++r) out.push_back(rowValue(c, *table, r));
    return out;
}

std::string padValue(CameraCalculatorView& v, long tag) {
    auto* b = v.inputValuesPad()->buttonWithTag(tag);
    return b ? b->valueLabel()->text() : std::string("(none)");
}

}  // namespace

TEST(DofCalculator, FiftyMillimetresAtEightAndFiveMetres) {
    Stores stores("dof_classic");
    Shown s(DofClassicViewController::create(), stores);
    EXPECT_EQ(rows(*s.screen), (std::vector<std::string>{"10.45 m", "5.23 m", "3.39 m", "9.54 m", "6.15 m",
                                                         "1.61 m (26.2%)", "4.54 m (73.8%)"}));
    EXPECT_EQ(padValue(*s.screen->dofView(), 0), "50 mm");
    EXPECT_EQ(padValue(*s.screen->dofView(), 1), "f/8.0");
    EXPECT_EQ(padValue(*s.screen->dofView(), 2), "5 m");
    EXPECT_EQ(s.screen->dofView()->cameraButton()->valueText(), s.screen->camera()->modelString());
}

TEST(DofCalculator, InfiniteFarLimitHasNoPercentage) {
    Stores stores("dof_infinite");
    skyvelaUserDefaults().setFloat(0.024f, "dof_focalLength");
    skyvelaUserDefaults().setFloat(3, "dof_subjectDistance");
    Shown s(DofClassicViewController::create(), stores);
    const auto r = rows(*s.screen);
    EXPECT_EQ(r[3], "∞");
    EXPECT_EQ(r[4], "∞");
    EXPECT_EQ(r[6], "∞");
    EXPECT_EQ(s.screen->dofView()->visualDof()->farLimit(), "∞");
}

TEST(DofCalculator, AdvancedUsesTheAdjustedCircleOfConfusion) {
    Stores stores("dof_advanced");
    {
        Shown s(DofClassicViewController::create(), stores, 1);
        EXPECT_EQ(rows(*s.screen)[0], "10.45 m") << "the defaults keep the camera's value";
        EXPECT_EQ(s.screen->dofView()->tabBar()->items()[1]->titleLabel()->text(),
                  platform::localizedString("tab_classic", "Calculators"));
    }
    CocCalculator twenty;
    twenty.setEyesight(1);
    DofCocStore::save(twenty);
    Shown s(DofClassicViewController::create(), stores, 1);
    EXPECT_EQ(s.screen->dofView()->cameraButton()->valueText(), "0.009 mm");
    EXPECT_EQ(rows(*s.screen)[0], "34.72 m");
}

TEST(DofCalculator, TeleconverterShowsOnThePadAndTheDrawings) {
    Stores stores("dof_tc");
    Shown s(DofClassicViewController::create(), stores);
    auto popover = FocalLengthInputViewController::create("", 0.05f, 2, 1, 1, 0);
    s.screen->inputViewControllerWillCloseWithDone(*popover);
    EXPECT_EQ(padValue(*s.screen->dofView(), 0), "100 mm");
    EXPECT_EQ(s.screen->dofView()->visualDof()->teleconverter(), "2x");
    EXPECT_EQ(s.screen->dofView()->visualHyperfocal()->teleconverter(), "2x");
}

TEST(DofCalculator, TypedDistancesThatAreNotPositiveAreIgnored) {
    Stores stores("dof_bad_distance");
    Shown s(DofClassicViewController::create(), stores);
    for (float bad : {-3.0f, std::numeric_limits<float>::infinity(), std::nanf("")}) {
        auto popover = DistanceInputViewController::create("", 5);
        popover->setDistanceValue(bad);
        s.screen->inputViewControllerWillCloseWithDone(*popover);
        EXPECT_FLOAT_EQ(s.screen->dofModel()->subjectDistance(), 5) << bad;
    }
    // Nothing that is not finite reaches the settings; one stored reads as the default.
    skyvelaUserDefaults().setFloat(std::numeric_limits<float>::infinity(), "dof_subjectDistance");
    Shown t(DofClassicViewController::create(), stores);
    EXPECT_FLOAT_EQ(t.screen->dofModel()->subjectDistance(), 5);
}

TEST(DofCalculator, FieldOfViewTabHandsOverItsValues) {
    Stores stores("dof_to_fov");
    skyvelaUserDefaults().setFloat(0.035f, "dof_focalLength");
    skyvelaUserDefaults().setFloat(7, "dof_subjectDistance");
    Shown s(DofClassicViewController::create(), stores);
    auto* bar = s.screen->dofView()->tabBar();
    auto item = *std::find_if(bar->items().begin(), bar->items().end(),
                              [](const auto& i) { return i->tag() == DofClassicCalculatorView::TabToFov; });
    s.screen->tabBarDidSelectItem(*bar, *item);
    auto& d = skyvelaUserDefaults();
    EXPECT_FLOAT_EQ(d.floatForKey("fov_focalLength"), 0.035f);
    EXPECT_FLOAT_EQ(d.floatForKey("fov_subjectDistance"), 7);
    EXPECT_FLOAT_EQ(d.floatForKey("fov_teleconverter"), 1);
    EXPECT_FLOAT_EQ(d.floatForKey("fov_teleconverter2"), 1);
}

TEST(DofCalculator, FixedLensCameraGreysAndRefuses) {
    Stores stores("dof_fixed");
    auto c = stores.db->managedObjectContext()->insertNewObject<CustomCamera>();
    c->setModel(std::string("Compact 28"));
    c->setSensorWidth(13.2);
    c->setSensorHeight(8.8);
    c->setFocalLength(28);
    c->setAperture(2.8);
    skyvelaUserDefaults().setObject(platform::PlistValue(std::string("Compact 28")), "global_camera");
    Shown s(DofClassicViewController::create(), stores);
    auto* pad = s.screen->dofView()->inputValuesPad();
    EXPECT_FALSE(pad->buttonWithTag(0)->buttonEnabled());
    EXPECT_FALSE(pad->buttonWithTag(1)->buttonEnabled());
    EXPECT_EQ(padValue(*s.screen->dofView(), 0), "28 mm");
    EXPECT_EQ(padValue(*s.screen->dofView(), 1), "f/2.8");
    EXPECT_FALSE(s.screen->controllerForKey(0));
    EXPECT_TRUE(std::dynamic_pointer_cast<platform::AlertController>(s.nav->presentedViewController()));
    s.nav->dismissViewController(false);
    EXPECT_FALSE(s.screen->controllerForKey(1));
    s.nav->dismissViewController(false);
    // Back to the shipped camera: the lens's values stay in the model.
    skyvelaUserDefaults().setInteger(1, "global_camera");
    s.reappear();
    EXPECT_TRUE(pad->buttonWithTag(0)->buttonEnabled());
    EXPECT_EQ(padValue(*s.screen->dofView(), 0), "28 mm");
    EXPECT_EQ(padValue(*s.screen->dofView(), 1), "f/2.8");
}

TEST(DofCalculator, DeletedCurrentCameraFallsBackToTheShippedOne) {
    Stores stores("dof_gone");
    skyvelaUserDefaults().setObject(platform::PlistValue(std::string("Deleted camera")), "global_camera");
    skyvelaUserDefaults().setObject(platform::PlistValue(std::string("stale")), "global_camera_model");
    Shown s(DofClassicViewController::create(), stores);
    ASSERT_TRUE(s.screen->camera());
    EXPECT_EQ(skyvelaUserDefaults().objectForKey("global_camera")->integerValue(), 1);
    EXPECT_EQ(*skyvelaUserDefaults().stringForKey("global_camera_model"), s.screen->camera()->modelString());
    EXPECT_EQ(rows(*s.screen)[0], "10.45 m");
}

// ---- Inverse --------------------------------------------------------------------------------

namespace {

// Sets a target through the target popover, as a user typing it and pressing Done.
void setTarget(DofInverseViewController& c, std::int64_t key, float metres) {
    auto popover = DofHyperfocalInputViewController::create(c.dofModel(), key, c.freeVariableIndex());
    popover->setDistanceValue(metres);
    c.inputViewControllerWillCloseWithDone(*popover);
}

void chooseFree(DofInverseViewController& c, long index) {
    c.tableViewDidSelectValue(*c.dofView()->resultsTable(), std::any(index));
}

}  // namespace

TEST(DofInverseCalculator, SolvesEachFreeVariable) {
    Stores stores("dof_inverse");
    Shown s(DofInverseViewController::create(), stores);
    auto& c = *s.screen;
    auto* table = c.dofView()->resultsTable();
    EXPECT_EQ(rowValue(c, *table, 0), "50 mm") << "nothing stored: the focal length for the total depth of field";
    EXPECT_EQ(rowValue(c, *table, 5), "6.15 m");
    EXPECT_EQ(c.inverseView()->freeFieldButton()->valueText(), platform::localizedString("focal_length", "Calculators"));

    setTarget(c, 3, 10);
    EXPECT_NEAR(c.dofModel()->focalLength() * 1000, 48.91, 0.005);
    EXPECT_EQ(rowValue(c, *table, 0), "48.9 mm");
    setTarget(c, 4, 3);
    EXPECT_NEAR(c.dofModel()->focalLength() * 1000, 37.86, 0.005);

    // Subject free: a hyperfocal target becomes the total depth of field.
    chooseFree(c, 2);
    EXPECT_EQ(c.activeLastFieldIndex(), 7);
    c.dofModel()->setFocalLength(0.05f);
    setTarget(c, 5, 3);
    EXPECT_NEAR(c.dofModel()->subjectDistance(), 4.20, 0.005);

    // Aperture free: the solved f-number is shown unrounded.
    chooseFree(c, 1);
    c.dofModel()->setSubjectDistance(5);
    setTarget(c, 7, 10);
    EXPECT_EQ(rowValue(c, *table, 0), "f/10.389");
    setTarget(c, 6, 8);
    EXPECT_EQ(rowValue(c, *table, 0), "f/6.303");
}

TEST(DofInverseCalculator, UnreachableTargetKeepsTheValueAndSaysSo) {
    Stores stores("dof_inverse_none");
    Shown s(DofInverseViewController::create(), stores);
    auto& c = *s.screen;
    setTarget(c, 5, 6);  // a near limit beyond the 5 m subject
    EXPECT_FLOAT_EQ(c.dofModel()->focalLength(), 0.05f);
    auto alert = std::dynamic_pointer_cast<platform::AlertController>(s.nav->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle().value_or(""), platform::localizedString("calculator_no_result", "Calculators"));
}

TEST(DofInverseCalculator, SolvedApertureIsStoredAndSnappedWhenReadAgain) {
    Stores stores("dof_inverse_store");
    {
        Shown s(DofInverseViewController::create(), stores);
        chooseFree(*s.screen, 1);
        setTarget(*s.screen, 7, 10);
        s.screen->saveUserDefaults();
    }
    EXPECT_NEAR(skyvelaUserDefaults().floatForKey("dof_aperture"), 10.389, 0.001);
    EXPECT_EQ(skyvelaUserDefaults().integerForKey("dof_freeVariable"), 1);
    Shown d(DofClassicViewController::create(), stores);
    EXPECT_EQ(padValue(*d.screen->dofView(), 1), "f/10");
}

TEST(DofTargetPopover, OffersTheQuantitiesOfTheFreeVariable) {
    auto model = std::make_shared<Dof>(0.05f, Aperture(8, 8), 5.0f, 1.0f, 1.0f, 0.030046f);
    auto popover = DofHyperfocalInputViewController::create(model, 7, 1);
    EXPECT_EQ(popover->offeredKeys().size(), 5u);
    EXPECT_EQ(DofHyperfocalInputViewController::create(model, 7, 2)->offeredKeys(), (std::vector<std::int64_t>{5, 6, 7}));
    // The hyperfocal near limit stores twice the value; 0 and negatives change nothing.
    popover->setSelectedKeyValue(4);
    popover->setDistanceValue(3);
    EXPECT_FLOAT_EQ(model->hyperfocal(), 6);
    popover->setSelectedKeyValue(6);
    popover->setDistanceValue(-2);
    EXPECT_GT(model->dofFarLimit(), 0);
}

// A stored focal length or distance outside what the popovers take (an older version kept any)
// opens as a fresh calculator would, not at "0 mm" or a hyperfocal distance of thousands of km.
TEST(DofCalculator, StoredValuesOutsideThePopoversRangeOpenAsTheDefaults) {
    struct Case {
        float focalLength, distance;
    } cases[] = {{1e-6f, 5}, {100, 5}, {-0.05f, 5}, {3e38f, 5}, {0.05f, -3}, {0.05f, 1e30f}, {0.05f, 1e-4f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.focalLength) + " m, " + std::to_string(c.distance) + " m");
        Stores stores("dof_stored_range");
        skyvelaUserDefaults().setFloat(c.focalLength, "dof_focalLength");
        skyvelaUserDefaults().setFloat(c.distance, "dof_subjectDistance");
        Shown s(DofClassicViewController::create(), stores);
        EXPECT_EQ(padValue(*s.screen->dofView(), 0), "50 mm");
        EXPECT_EQ(padValue(*s.screen->dofView(), 2), "5 m");
    }
    skyvelaUserDefaults().removeObjectForKey("dof_focalLength");
    skyvelaUserDefaults().removeObjectForKey("dof_subjectDistance");
}
