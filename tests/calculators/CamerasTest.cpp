/*
 * Drives the camera picker and the camera editor in a test window, over a user store made afresh
 * for each test and the generated store of presets. The fixture opens the stores, showPicker()
 * pushes the picker over an empty root screen, and the tests then call its table methods or open
 * the editor on the same navigation stack. In the picker's table, section 0 holds the recent
 * cameras, section 1 the user's own, and the presets start at section 2. A choice lands in the
 * user defaults, a preset by its number and a user camera by its name, and is read back with
 * stored().
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "calculators/cameras/CameraSettingsViewController.h"
#include "calculators/cameras/NewCameraViewController.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/Locale.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"
#include "shell/Camera.h"
#include "shell/CameraBrand.h"
#include "shell/Database.h"
#include "shell/StoreCameraSource.h"
#include "ui/DetailViewController.h"
#include "ui/KTTextField.h"
#include "ui/SVSearchBar.h"
#include "ui/SVSearchDisplayController.h"

using namespace skyvela;

namespace {

// Records what the picker tells its delegate, and what the defaults held at that very moment. The
// second list lets a test prove that the setting was written before the delegate was told.
struct Chosen : CheckmarkTableViewControllerDelegate {
    std::vector<platform::PlistValue> values;
    std::vector<std::string> storedAtCall;  // "global_camera" when the delegate heard
    void tableViewDidSelectValue(platform::TableView&, const std::any& value) override {
        // A value of another type is left out here, while storedAtCall still gets its entry, so
        // the two lists need not match index by index.
        if (const auto* v = std::any_cast<platform::PlistValue>(&value)) values.push_back(*v);
        auto s = skyvelaUserDefaults().objectForKey("global_camera");
        // A missing setting, or one without a string value, is recorded as an empty string, so
        // that each call adds exactly one entry.
        storedAtCall.push_back(s && s->stringValue() ? *s->stringValue() : std::string());
    }
};

struct Cameras : ::testing::Test {
    void SetUp() override {
        // The tests compare formatted numbers such as "0.030 mm" and English messages, so the
        // locale must not depend on the machine.
        platform::Locale::setCurrentLocale(platform::Locale("en_US"));
        const auto dir = std::filesystem::path(SKYVELA_TEST_TMP_DIR) / "cameras";
        // The tests share this one folder. Without the removal, the user cameras of an earlier
        // test would turn up in the list and in the check for names already taken.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        db = std::make_unique<Database>((dir / "Skyvela.sqlite").string(),
                                        std::string(SKYVELA_GENERATED_DIR) + "/SkyvelaStatic.sqlite");
        contexts = SVManagedObjectContexts::managedObjectContextsWithUser(db->managedObjectContext(),
                                                                          db->staticManagedObjectContext());
    }
    // The current locale belongs to the process, not to the fixture, so it is put back for
    // whatever runs next.
    void TearDown() override { platform::Locale::resetCurrentLocale(); }

    // Adds a saved user camera with sizes the editor accepts. The tests that look for one in the
    // list add it before showPicker(), so it is there when the picker loads.
    std::shared_ptr<CustomCamera> addUserCamera(const std::string& name) {
        auto c = contexts->userContext()->insertNewObject<CustomCamera>();
        c->setModel(name);
        c->setSensorWidth(36);
        c->setSensorHeight(24);
        c->setMegapixels(24);
        EXPECT_TRUE(contexts->userContext()->save());
        return c;
    }
    // Gives the picker its stores and delegate before it is shown. The empty root below it lets a
    // test see that the picker closed: the top screen is then the first one of the stack.
    std::shared_ptr<CameraSettingsViewController> showPicker() {
        picker = CameraSettingsViewController::create();
        picker->setManagedObjectContexts(contexts);
        picker->setDelegate(chosen);
        auto root = platform::ViewController::create();
        nav = platform::NavigationController::create(root);
        window.show(nav);
        nav->pushViewController(picker, false);
        window.settle();
        return picker;
    }
    // The section and row of a camera of the list, by its title.
    std::optional<platform::IndexPath> find(const std::string& title, int fromSection = 0) {
        // Looks through the list as the current search leaves it and returns the first match, so
        // showPicker() must have run. Starting from section 1 skips the recent cameras, which may
        // repeat a title; starting from 2 skips the user's cameras as well.
        auto& tv = *picker->tableView();
        for (int s = fromSection; s < picker->numberOfSectionsInTableView(tv); ++s)
            for (int r = 0; r < picker->tableViewNumberOfRowsInSection(tv, s); ++r)
                if (auto c = picker->cameraAtIndexPath({s, r}); c && picker->titleForCamera(*c, s) == title)
                    return platform::IndexPath{s, r};
        return std::nullopt;
    }
    std::string stored(const char* key) {
        auto v = skyvelaUserDefaults().objectForKey(key);
        if (!v) return "<none>";
        if (const auto* s = v->stringValue()) return *s;
        return std::to_string(v->integerValue());
    }
    std::shared_ptr<NewCameraViewController> editorOnTop() {
        return std::dynamic_pointer_cast<NewCameraViewController>(nav->topViewController());
    }

    // Declared first and so destroyed last: the contexts, the window and the screens below are
    // released before the database.
    std::unique_ptr<Database> db;
    std::shared_ptr<SVManagedObjectContexts> contexts;
    platform::TestWindow window;
    std::shared_ptr<platform::NavigationController> nav;
    std::shared_ptr<CameraSettingsViewController> picker;
    std::shared_ptr<Chosen> chosen = std::make_shared<Chosen>();
};

TEST_F(Cameras, ThePresetCamerasAreGroupedByBrandWithAnIndexOfInitials) {
    auto p = showPicker();
    auto& tv = *p->tableView();
    int presets = 0;
    // Counts from section 2, so recent and user cameras stay out of the sum. The total is exact
    // and has to be changed along with the preset store.
    for (int s = 2; s < p->numberOfSectionsInTableView(tv); ++s) presets += p->tableViewNumberOfRowsInSection(tv, s);
    EXPECT_EQ(presets, 4519);
    const auto letters = p->sectionIndexTitles();
    EXPECT_EQ(letters.size(), 20u);
    // The index gives the section where a letter starts. "C" must lead to a preset section, and
    // the first brand there is Canon.
    const int c = p->tableViewSectionForSectionIndexTitleAtIndex(tv, "C", 0);
    ASSERT_GE(c, 2);
    auto first = p->cameraAtIndexPath({c, 0});
    ASSERT_TRUE(first);
    EXPECT_EQ(std::dynamic_pointer_cast<Camera>(first)->brand()->name().value_or(""), "Canon");
    // The "#" entry leads to the top of the table, where the recent cameras are, and not to a
    // brand.
    EXPECT_EQ(p->tableViewSectionForSectionIndexTitleAtIndex(tv, "#", 0), 0);
}

TEST_F(Cameras, ChoosingRecordsRecentCamerasMostRecentFirstAtMostFive) {
    auto p = showPicker();
    std::vector<std::shared_ptr<platform::ManagedObject>> presets;
    // The six cameras are fetched before the first one is chosen, since choosing changes the
    // recent list while the test goes on.
    for (int r = 0; r < 6; ++r) presets.push_back(p->cameraAtIndexPath({2, r}));
    // Choosing 0 to 5 in turn leaves 5, 4, 3, 2, 1 in the recent list: the sixth choice pushes out
    // camera 0.
    for (auto& c : presets) p->setSelectedCamera(c);
    ASSERT_EQ(p->recentCameras().size(), 5u);
    EXPECT_EQ(p->recentCameras().front()->objectID(), presets[5]->objectID());
    for (auto& r : p->recentCameras()) EXPECT_NE(r->objectID(), presets[0]->objectID());  // the oldest went
    // Camera 3 is already in the list, so it moves to the front and the length stays five.
    p->setSelectedCamera(presets[3]);
    EXPECT_EQ(p->recentCameras().size(), 5u);
    EXPECT_EQ(p->recentCameras().front()->objectID(), presets[3]->objectID());
    // A preset is stored by its number, in text form, and its readable name goes to a key of its
    // own.
    EXPECT_EQ(stored("global_camera"), std::to_string(std::dynamic_pointer_cast<Camera>(presets[3])->cameraId()));
    EXPECT_EQ(stored("global_camera_model"), std::dynamic_pointer_cast<Camera>(presets[3])->modelString());
}

TEST_F(Cameras, TheOnlyRecentCameraSwipedAwayStaysAway) {
    auto p = showPicker();
    p->setSelectedCamera(p->cameraAtIndexPath({2, 0}));
    ASSERT_EQ(p->recentCameras().size(), 1u);
    p->commitDeleteAtIndexPath({0, 0});
    EXPECT_TRUE(p->recentCameras().empty());
    // Reads the recent list again from where it is kept. An empty list must count as a saved
    // state; filling it up again on loading would bring the removed camera back.
    p->loadRecentCameras();
    EXPECT_TRUE(p->recentCameras().empty());
}

TEST_F(Cameras, ChoosingARowTellsTheDelegateAndATappedUserCameraOpensTheEditor) {
    addUserCamera("Pinhole");
    auto p = showPicker();
    auto row = find("Pinhole", 1);
    ASSERT_TRUE(row);
    // A tap on a user camera's row only opens the editor. Nothing is chosen yet, so the delegate
    // must not have heard anything.
    p->tableViewDidSelectRowAtIndexPath(*p->tableView(), *row);
    window.settle();
    ASSERT_TRUE(editorOnTop());
    EXPECT_TRUE(chosen->values.empty());
    nav->popViewController(false);
    window.settle();
    // A preset has no editor: the tap chooses it at once, tells the delegate one time and closes
    // the picker, which leaves the root screen on top.
    p->tableViewDidSelectRowAtIndexPath(*p->tableView(), {2, 0});
    window.settle();
    ASSERT_EQ(chosen->values.size(), 1u);
    EXPECT_EQ(nav->topViewController().get(), nav->viewControllers().front().get());
}

TEST_F(Cameras, DeletingTheChosenUserCameraFallsBackToAnotherOneOrAPreset) {
    auto a = addUserCamera("Alpha");
    auto b = addUserCamera("Beta");
    auto p = showPicker();
    p->setSelectedCamera(b);
    // The drone camera is a second setting that names a camera. It is set to the same name, to
    // show that a deletion repairs each of these settings and not just the main one.
    skyvelaUserDefaults().setObject(platform::PlistValue(std::string("Beta")), "drone_camera");
    p->commitDeleteAtIndexPath(*find("Beta", 1));
    // With Beta gone, Alpha is the remaining user camera and takes its place in both keys. The
    // delegate gets the same name, so its owner does not keep the deleted one.
    EXPECT_EQ(stored("global_camera"), "Alpha");
    EXPECT_EQ(stored("drone_camera"), "Alpha");
    ASSERT_FALSE(chosen->values.empty());
    EXPECT_EQ(*chosen->values.back().stringValue(), "Alpha");
    // Now no user camera is left, so the choice falls to the first preset, which is stored by its
    // number instead of a name.
    p->commitDeleteAtIndexPath(*find("Alpha", 1));
    const auto first = std::dynamic_pointer_cast<Camera>(p->cameraAtIndexPath({2, 0}));
    ASSERT_TRUE(first);
    EXPECT_EQ(stored("global_camera"), std::to_string(first->cameraId()));
    // The recent list holds no deleted camera.
    for (auto& r : p->recentCameras()) EXPECT_TRUE(std::dynamic_pointer_cast<Camera>(r));
}

TEST_F(Cameras, SearchMatchesEveryWordInBrandOrModel) {
    addUserCamera("My R6 rig");
    auto p = showPicker();
    // The three spellings differ in case and in spaces before, between and after the words. Each
    // must split into the same two words, "canon" found in the brand and "r6" in the model. "EOS
    // 5D Mark IV" has the brand but not "r6", so it stays out.
    for (const char* query : {"canon r6", "canon  r6 ", "  Canon R6"}) {
        SCOPED_TRACE(query);
        p->searchDisplayControllerShouldReloadTableForSearchString(query);
        EXPECT_TRUE(find("EOS R6 Mark II", 2)) << query;
        EXPECT_FALSE(find("EOS 5D Mark IV", 2));
        // A user camera must contain the whole text.
        EXPECT_FALSE(find("My R6 rig", 1));
    }
    p->searchDisplayControllerShouldReloadTableForSearchString("r6 rig");
    EXPECT_TRUE(find("My R6 rig", 1));
    // Within a name, spaces, hyphens and case do not count.
    struct Case {
        const char* query;
        // An empty model marks a query that must not find the Z 6.
        const char* model;
    } spellings[] = {{"Nikon Z6", "Z 6"}, {"nikon z-6", "Z 6"}, {"NIKONZ6", ""}, {"EOSR6", "EOS R6"},
                     {"xt4", "X-T4"}, {"X T4", "X-T4"}, {"fujifilm x-t 4", "X-T4"}};
    for (const auto& k : spellings) {
        SCOPED_TRACE(k.query);
        p->searchDisplayControllerShouldReloadTableForSearchString(k.query);
        // "EOSR6" finds "EOS R6" because both parts stand in the model's name once its space is
        // dropped. "NIKONZ6" runs a brand and a model together, and neither name alone contains
        // that.
        if (*k.model) EXPECT_TRUE(find(k.model, 2));
        else EXPECT_FALSE(find("Z 6", 2)) << "the brand and the model are matched apart";
    }
    // User cameras are compared with the same loose spelling: without the hyphen and the spaces,
    // both sides read "myr6rig".
    p->searchDisplayControllerShouldReloadTableForSearchString("myr6-rig");
    EXPECT_TRUE(find("My R6 rig", 1));
    // Once its hyphens are dropped, this query has nothing left to match, so it filters nothing
    // out.
    p->searchDisplayControllerShouldReloadTableForSearchString("---");
    EXPECT_TRUE(find("EOS R6", 2)) << "hyphens alone match everything";
}

// Typing runs the search once the typing pauses; a text far longer than any name (2000 digits
// typed on and on) finds nothing and says so, and a short one typed after it finds again.
TEST_F(Cameras, ALongTypedSearchFindsNothingAndSaysSo) {
    auto p = showPicker();
    auto* field = p->searchBar()->textField();
    window.tap(*field);
    window.settle();
    // The typed text goes to the field that has the focus, so this must hold before typeText().
    ASSERT_TRUE(field->isFirstResponder());
    window.typeText(std::string(2000, '7'));
    // Runs the window well past the pause that starts the search; a check right after typing would
    // see the table before the search ran.
    window.runFor(3);
    ASSERT_TRUE(p->searchController() && p->searchController()->searchResultsTableView());
    auto results = p->searchController()->searchResultsTableView();
    EXPECT_TRUE(results->superview()) << "the results are shown";
    EXPECT_TRUE(results->visibleCells().empty());
    ASSERT_TRUE(p->searchController()->noResultsLabel());
    EXPECT_FALSE(p->searchController()->noResultsLabel()->isHidden());
    // The picture is written only when the environment variable names a folder, so ordinary runs
    // leave no file behind.
    if (const char* keep = std::getenv("SKYVELA_PNG_DIR"); keep && *keep) {
        std::filesystem::create_directories(keep);
        EXPECT_TRUE(window.renderToPng((std::filesystem::path(keep) / "camera-search-long.png").string()));
    }
    // There is no second tap: the field is expected to keep the focus when cleared. The checks
    // below use the same results table as before, so it must be filled again and not replaced.
    field->clearContent();
    window.typeText("canon r6");
    window.runFor(3);
    EXPECT_FALSE(results->visibleCells().empty());
    EXPECT_TRUE(p->searchController()->noResultsLabel()->isHidden());
    EXPECT_TRUE(find("EOS R6 Mark II", 2));
}

TEST_F(Cameras, EditorShowsTheComputedCircleOfConfusionAndCropFactor) {
    auto p = showPicker();
    p->addCustomCamera();
    window.settle();
    auto e = editorOnTop();
    ASSERT_TRUE(e);
    // With no sensor size entered there is nothing to compute from, and the label shows dashes
    // instead of a number.
    EXPECT_EQ(e->cropFactorLabel()->text(), "--");
    e->sensorWidthTextField()->valueField()->setText("36");
    // The editor takes a value over when editing ends, so setting the text is followed by this
    // call by hand. The same pair of steps recurs in the tests below.
    e->textFieldDidEndEditing(*e->sensorWidthTextField()->valueField());
    e->sensorHeightTextField()->valueField()->setText("24");
    e->textFieldDidEndEditing(*e->sensorHeightTextField()->valueField());
    EXPECT_EQ(e->cocLabel()->text(), "0.030 mm");
    // A 36 x 24 mm sensor is the full-frame reference itself, hence a crop factor of exactly 1.0.
    EXPECT_EQ(e->cropFactorLabel()->text(), "1.0");
    // Switching the circle of confusion to manual starts from the computed value.
    e->autocalculateCocSwitch()->setOn(false);
    e->switchChanged(*e->autocalculateCocSwitch());
    // The field for the manual value is looked up only after the switch has changed. It starts
    // with the number of the label but without the unit, "0.030" and not "0.030 mm", since the
    // text has to be read as a number again.
    ASSERT_TRUE(e->cocTextField());
    EXPECT_EQ(e->cocTextField()->valueField()->text(), "0.030");
}

TEST_F(Cameras, EditorValidatesInOrderAndRefusesSizesThatAreNotPositiveNumbers) {
    addUserCamera("Taken");
    auto p = showPicker();
    p->addCustomCamera();
    window.settle();
    auto e = editorOnTop();
    // This is the camera object the editor works on, so the test can see what each ended edit or
    // switch has written to it.
    auto& cam = *e->customCamera();
    auto type = [&](platform::TextField& field, const std::string& text) {
        field.setText(text);
        e->textFieldDidEndEditing(field);
    };
    auto& name = *e->cameraNameTextField()->textField();
    // A name made of spaces alone counts as no name.
    type(name, "   ");
    EXPECT_FALSE(e->validateValues());  // no name
    type(name, "Taken");
    EXPECT_FALSE(e->validateValues());  // the same name as another camera
    type(name, "New one");
    // Height and resolution are filled in before the loop, so that the width is the one thing left
    // that can cause a refusal there.
    type(*e->sensorHeightTextField()->valueField(), "24");
    type(*e->megapixelsTextField()->valueField(), "20");
    for (const char* bad : {"0", "-36", "abc", ""}) {
        type(*e->sensorWidthTextField()->valueField(), bad);
        EXPECT_FALSE(e->validateValues()) << bad;
    }
    type(*e->sensorWidthTextField()->valueField(), "36");
    type(*e->megapixelsTextField()->valueField(), "-1");
    EXPECT_FALSE(e->validateValues());
    // The form still holds the refused "-1". Turning the film switch on clears the resolution from
    // the camera, and the same form then passes.
    e->filmCameraSwitch()->setOn(true);
    e->switchChanged(*e->filmCameraSwitch());
    EXPECT_FALSE(cam.megapixels().has_value());
    EXPECT_TRUE(e->validateValues());  // a film camera needs no resolution
    e->fixedFocalLengthSwitch()->setOn(true);
    e->switchChanged(*e->fixedFocalLengthSwitch());
    EXPECT_FALSE(e->validateValues());  // fixed focal length with an empty field
    // The focal length is required only while its switch is on: the form passed before the switch,
    // failed with the empty field, and passes again with 35.
    type(*e->focalLengthTextField()->valueField(), "35");
    EXPECT_TRUE(e->validateValues());
    EXPECT_FALSE(cam.coc().has_value());  // computed automatically: none stored
    EXPECT_EQ(cam.model().value_or(""), "New one");
}

TEST_F(Cameras, EditorRefusesValuesOutsideACamerasRangeAndSaysWhich) {
    auto p = showPicker();
    p->addCustomCamera();
    window.settle();
    auto e = editorOnTop();
    ASSERT_TRUE(e);
    auto type = [&](platform::TextField& field, const std::string& text) {
        field.setText(text);
        e->textFieldDidEndEditing(field);
    };
    auto* name = e->cameraNameTextField()->textField().get();
    auto* width = e->sensorWidthTextField()->valueField().get();
    auto* height = e->sensorHeightTextField()->valueField().get();
    auto* mpx = e->megapixelsTextField()->valueField().get();
    // The focal length counts only with this switch on, so it is turned on once here and stays on
    // for all the cases.
    e->fixedFocalLengthSwitch()->setOn(true);
    e->switchChanged(*e->fixedFocalLengthSwitch());
    auto* focal = e->focalLengthTextField()->valueField().get();
    const std::string widthRange = "The sensor's width lies between 1 and 100 mm.";
    struct Case {
        // A plain pointer to one of the editor's fields, valid because `e` lives for the whole
        // test.
        platform::TextField* field;
        std::string text;
        std::string message;  // empty: taken
    } cases[] = {
        {width, "1e308", widthRange},
        {width, "-36", widthRange},
        {width, "100.5", widthRange},
        {width, "0.5", widthRange},
        {width, "0", "Enter the sensor's width in millimetres."},
        {width, std::string(3400, '9'), widthRange},
        {width, "100", ""},
        {height, "1e308", "The sensor's height lies between 1 and 100 mm."},
        {mpx, "1e308", "The sensor's resolution lies between 0.01 and 1000 megapixels."},
        {mpx, "-24", "The sensor's resolution lies between 0.01 and 1000 megapixels."},
        {focal, "0.001", "The lens's focal length lies between 0.5 and 5000 mm."},
        {focal, "100000", "The lens's focal length lies between 0.5 and 5000 mm."},
        {name, std::string(3400, 'n'), "A camera's name has at most 100 characters."},
        {name, std::string(100, 'n'), ""},
    };
    // The limits themselves are allowed: a width of 100 passes and 100.5 does not. A width of 0
    // gets the request to enter one, while -36 gets the range message. The 3400 nines are beyond
    // the largest double, about 1.8e308, and must be reported as out of range too, not as missing.
    for (const auto& k : cases) {
        // The cut keeps the trace readable for the texts of 3400 characters.
        SCOPED_TRACE(k.text.substr(0, 20));
        // Each case starts from a form that would pass and then spoils or changes one field.
        // Without the refill, the bad value of the case before would cause the refusal.
        type(*name, "Good");
        type(*width, "36");
        type(*height, "24");
        type(*mpx, "24");
        type(*focal, "35");
        type(*k.field, k.text);
        const bool taken = e->validateValues();
        // The alert needs a turn of the window to be presented, so it is looked up only after
        // this.
        window.settle();
        auto alert = std::dynamic_pointer_cast<platform::AlertController>(nav->presentedViewController());
        if (k.message.empty()) {
            EXPECT_TRUE(taken);
            EXPECT_FALSE(alert);
            continue;
        }
        EXPECT_FALSE(taken);
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message().value_or(""), k.message);
        EXPECT_TRUE(k.field->isFirstResponder()) << "the field in question takes the typing";
        // An alert left open would be taken for the answer to the next case.
        nav->dismissViewController(false);
        window.settle();
    }
}

TEST_F(Cameras, RenamingTheChosenCameraFollowsInEveryKeyAndTheDelegateHearsAfterTheWrite) {
    auto a = addUserCamera("Old name");
    auto p = showPicker();
    p->setSelectedCamera(a);
    // These settings refer to a user camera by its name, so a rename that missed one would leave
    // it naming a camera that no longer exists.
    skyvelaUserDefaults().setObject(platform::PlistValue(std::string("Old name")), "equivalentFocalLength_Camera2");
    skyvelaUserDefaults().setObject(platform::PlistValue(std::string("Old name")), "drone_camera");
    p->tableViewDidSelectRowAtIndexPath(*p->tableView(), *find("Old name", 1));
    window.settle();
    auto e = editorOnTop();
    ASSERT_TRUE(e);
    // The name is set on the editor's camera directly, without the text field; saveCamera() is
    // what carries it to the store and the settings.
    e->customCamera()->setModel("New name");
    e->saveCamera();
    window.settle();
    EXPECT_EQ(stored("global_camera"), "New name");
    EXPECT_EQ(stored("global_camera_model"), "New name");
    EXPECT_EQ(stored("equivalentFocalLength_Camera2"), "New name");
    EXPECT_EQ(stored("drone_camera"), "New name");
    ASSERT_FALSE(chosen->storedAtCall.empty());
    // This is the setting as the delegate saw it during the call. Had the delegate been told
    // before the write, it would read "Old name" here.
    EXPECT_EQ(chosen->storedAtCall.back(), "New name");
    // After a fresh load the recent list still has one entry under the new name: the rename
    // neither loses the camera nor adds it twice.
    p->loadRecentCameras();
    ASSERT_EQ(p->recentCameras().size(), 1u);
    EXPECT_EQ(CameraSettingsViewController::displayNameOfCamera(*p->recentCameras().front()), "New name");
}

TEST_F(Cameras, SelectInTheEditorChoosesTheSavedCameraNotTheUnsavedEdits) {
    addUserCamera("Saved");
    auto p = showPicker();
    p->tableViewDidSelectRowAtIndexPath(*p->tableView(), *find("Saved", 1));
    window.settle();
    auto e = editorOnTop();
    ASSERT_TRUE(e);
    // The change exists only in the editor's camera. Choosing must store the name the store knows,
    // as a setting with the unsaved name would match no camera.
    e->customCamera()->setModel("Typed but not saved");
    e->selectCamera();
    window.settle();
    EXPECT_EQ(stored("global_camera"), "Saved");
    // Selecting closes the editor alone and leaves the picker open below it.
    EXPECT_EQ(nav->topViewController().get(), picker.get());
}

TEST_F(Cameras, ARefusedDeleteLeavesTheCameraInTheForm) {
    struct Refuses : NewCameraViewControllerProtocol {
        // Returning false is how the delegate turns down what the editor asks for, here the
        // deletion.
        bool newCameraViewControllerDidFinishWithAction(NewCameraViewController&, int) override { return false; }
    };
    auto a = addUserCamera("Keep me");
    // The editor gets its own child context, so its changes stay apart from the user's context
    // until they are saved. The camera is fetched again by its ID because an object belongs to one
    // context.
    auto child = platform::ManagedObjectContext::create();
    child->setParentContext(contexts->userContext());
    auto inChild = std::dynamic_pointer_cast<CustomCamera>(child->objectWithID(a->objectID()));
    auto e = NewCameraViewController::create(inChild, child);
    auto refuses = std::make_shared<Refuses>();
    e->setDelegate(refuses);
    auto n = platform::NavigationController::create(e);
    window.show(n);
    window.settle();
    e->deleteCamera();
    // The refusal must leave the object untouched: not marked as deleted, and with its name still
    // there for the form to show.
    EXPECT_FALSE(inChild->isDeleted());
    EXPECT_EQ(inChild->model().value_or(""), "Keep me");
}

}  // namespace

TEST_F(Cameras, SearchFindsNewerBodiesAndDronesWithTheirSensorSizes) {
    struct Case {
        const char* query;
        const char* model;
        double width, height;
        std::optional<double> megapixels;  // none: the count is not known
    } cases[] = {
        {"nikon d850", "D850", 35.9, 23.9, std::nullopt},
        {"Z 6", "Z 6", 35.9, 23.9, std::nullopt},
        {"EOS R6", "EOS R6", 35.9, 23.9, std::nullopt},
        {"A7R IV", "A7R IV (ILCE-7RM4)", 35.7, 23.8, std::nullopt},
        {"ILCE-7RM4", "A7R IV (ILCE-7RM4)", 35.7, 23.8, std::nullopt},
        {"sony a7r iv", "A7R IV (ILCE-7RM4)", 35.7, 23.8, std::nullopt},
        {"X-T4", "X-T4", 23.5, 15.7, std::nullopt},
        {"Mavic 3", "Mavic 3", 17.3, 13.0, std::nullopt},
        // A correction of the older list keeps winning.
        {"FC6310", "FC6310", 13.2, 8.8, 20.0},
        // Drones found by their camera's code or by their own name.
        {"FC3411", "Air 2S (FC3411)", 13.13, 8.8, std::nullopt},
        {"dji air 2s", "Air 2S (FC3411)", 13.13, 8.8, std::nullopt},
        {"mavic 2 pro", "L1D-20c (DJI Mavic 2 Pro)", 13.2, 8.8, std::nullopt},
    };
    auto p = showPicker();
    auto& tv = *p->tableView();
    for (const auto& k : cases) {
        SCOPED_TRACE(k.query);
        p->searchDisplayControllerShouldReloadTableForSearchString(k.query);
        std::shared_ptr<Camera> found;
        // Compares the model itself and not the title that find() uses, and takes presets only.
        // Both loops stop at the first match.
        for (int s = 2; s < p->numberOfSectionsInTableView(tv) && !found; ++s)
            for (int r = 0; r < p->tableViewNumberOfRowsInSection(tv, s) && !found; ++r)
                if (auto c = std::dynamic_pointer_cast<Camera>(p->cameraAtIndexPath({s, r})); c && c->model() == k.model) found = c;
        ASSERT_TRUE(found);
        EXPECT_NEAR(found->sensorWidth(), k.width, 1e-9);
        EXPECT_NEAR(found->sensorHeight(), k.height, 1e-9);
        EXPECT_EQ(found->megapixels(), k.megapixels);
        // A count no list gives is marked so in the list, never guessed.
        const std::string detail = p->detailForCamera(*found);
        // Both sides are yes-or-no values, so this checks two directions: the mark is there when
        // the count is unknown, and absent when it is known, as with the 20 megapixels of the
        // FC6310.
        EXPECT_EQ(detail.find("· -- MP") != std::string::npos, !k.megapixels) << detail;
    }
}

TEST_F(Cameras, EachBodyIsListedOnceWhateverItsListsCallIt) {
    struct Case {
        const char* query;
        std::vector<std::string> models;  // the presets found, in the list's order
    } cases[] = {
        {"5D Mark IV", {"EOS 5D Mark IV"}},         // not a second "EOS 5D mk IV"
        {"5D mk", {}},
        {"1D X Mark III", {"EOS-1D X Mark III"}},   // "EOS 1D X mk III" is the same body
        {"canon 550D", {"EOS Rebel T2i / Kiss X4 / 550D"}},
        {"ILCE-7M3", {"A7 III (ILCE-7M3)"}},        // "Alpha 7 III", "Sony a7 III", "ILCE-7M3"
        {"A6000", {"A6000 (ILCE-6000)"}},           // "Alpha a6000", "ILCE 6000"
        {"W830", {"Cybershot DSC W830"}},           // "Cyber-shot DSC-W830"
        {"GH5", {"Lumix DC-GH5 II", "Lumix DC-GH5S", "Lumix DMC-GH5"}},  // "GH5M2" is the GH5 II
        {"SLT-A33", {"SLT-A33"}},                   // "SLT Alpha 33", "Alpha SLT-A33"
        // Names that meet but bodies that differ stay apart.
        {"DC-S5", {"DCS520", "DCS560", "Lumix DC-S5"}},  // hyphens do not count: "DCS520" contains it too
        {"DMC-S5", {"Lumix DMC-S5"}},
    };
    auto p = showPicker();
    auto& tv = *p->tableView();
    for (const auto& k : cases) {
        SCOPED_TRACE(k.query);
        p->searchDisplayControllerShouldReloadTableForSearchString(k.query);
        std::vector<std::string> found;
        for (int s = 2; s < p->numberOfSectionsInTableView(tv); ++s)
            for (int r = 0; r < p->tableViewNumberOfRowsInSection(tv, s); ++r)
                if (auto c = std::dynamic_pointer_cast<Camera>(p->cameraAtIndexPath({s, r}))) found.push_back(c->model().value_or(""));
        // The whole lists are compared, so a duplicate, a missing body or a different order fails.
        // The empty list for "5D mk" shows that no second entry with the short spelling is left.
        EXPECT_EQ(found, k.models);
    }
    // The current model keeps its number (the settings name presets by it) and its pixel count.
    p->searchDisplayControllerShouldReloadTableForSearchString("ILCE-7M3");
    // The same query gave a single preset in the cases above, so it stands in the first row of the
    // first preset section.
    auto a7 = std::dynamic_pointer_cast<Camera>(p->cameraAtIndexPath({2, 0}));
    ASSERT_TRUE(a7);
    // A different number would make settings saved earlier point to another camera or to none.
    EXPECT_EQ(a7->cameraId(), 10);
    EXPECT_EQ(a7->megapixels(), std::optional<double>(24.2));
}

TEST_F(Cameras, TheBrandIndexIsThereWhenTheStoresArriveAfterTheViewLoaded) {
    for (const bool provided : {true, false}) {
        SCOPED_TRACE(provided ? "from the provider as the menu opens it" : "given after the view loaded");
        // The provider is shared by all screens of this kind. In the second round it returns null,
        // so the view loads without any stores.
        DetailViewController::setManagedObjectContextsProvider([this, provided] { return provided ? contexts : nullptr; });
        auto screen = CameraSettingsViewController::create();
        nav = platform::NavigationController::create(screen);
        window.show(nav);
        window.settle();
        if (!provided) {
            // The stores come only now, after the view has loaded and settled, so setting them has
            // to build the index that loading could not.
            screen->setManagedObjectContexts(contexts);
            window.settle();
        }
        ASSERT_FALSE(screen->tableIndexes().empty());
        ASSERT_TRUE(screen->indexView());
        EXPECT_TRUE(window.isVisible(*screen->indexView()));
        EXPECT_EQ(screen->tableIndexes().front(), screen->sectionIndexTitles().front());
        // The provider captures this fixture and would outlive it, so it is removed at the end of
        // each round.
        DetailViewController::setManagedObjectContextsProvider(nullptr);
    }
}

// A body with a fixed lens is marked so: its calculators take its focal length and f-number.
TEST_F(Cameras, TheLeicaQ3HasItsFixedLens) {
    auto p = showPicker();
    p->searchDisplayControllerShouldReloadTableForSearchString("leica q3");
    // When the search does not list the camera, this gives null and the assertion below stops the
    // test, instead of reading a row that is not there.
    auto q3 = std::dynamic_pointer_cast<Camera>(find("Q3", 2) ? p->cameraAtIndexPath(*find("Q3", 2)) : nullptr);
    ASSERT_TRUE(q3);
    EXPECT_EQ(q3->focalLength(), std::optional<double>(28));
    EXPECT_EQ(q3->aperture(), std::optional<double>(1.7));
    // Looks the same body up by its number, the way a setting names a preset, to check that the
    // fixed lens also reaches the camera object made from the store. That object gives the values
    // as floats, hence 1.7f.
    auto camera = StoreCameraSource::cameraWithId(platform::PlistValue(std::int64_t{q3->cameraId()}), contexts);
    ASSERT_TRUE(camera);
    EXPECT_FLOAT_EQ(camera->fixedFocalLength(), 28);
    EXPECT_FLOAT_EQ(camera->fixedAperture(), 1.7f);
}
