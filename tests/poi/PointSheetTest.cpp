// The point sheet: its states, validation, cancel, share entries, the photo question, a shipped
// point's notes, the map page and the category selector.
#include "core/geo/SkyvelaUserDefaults.h"
#include "PoiTestSupport.h"
#include "platform/store/ManagedObjectContext.h"
#include "poi/POIsMapViewController.h"
#include "poi/PoiSheetMapViewController.h"
#include "poi/PoiSheetViewController.h"
#include "shell/AbstractPoi.h"
#include "shell/CustomPoi.h"
#include "shell/CustomPoiImage.h"
#include "shell/Poi.h"
#include "shell/PoiCategory.h"

using namespace skyvela;
using namespace skyvela::poitest;

namespace {

struct Saver : SheetViewControllerDelegate {
    std::shared_ptr<platform::ManagedObjectContext> user;
    int saves = 0;
    bool sheetViewControllerSaveChanges(SheetViewController& sheet) override {
        ++saves;
        return sheet.managedObjectContexts()->userContext()->save() && user->save();
    }
    void sheetViewDidCloseWithDone(bool) override {}
};

struct SheetScreen {
    Store& store;
    platform::TestWindow w{platform::DeviceProfile::phonePortrait()};
    std::shared_ptr<platform::ManagedObjectContext> child = platform::ManagedObjectContext::create();
    std::shared_ptr<PoiSheetViewController> sheet;
    std::shared_ptr<platform::NavigationController> nav;
    std::shared_ptr<Saver> saver = std::make_shared<Saver>();
    // A new user point (none given), an existing one (by its identifier) or a shipped one (pid).
    SheetScreen(Store& s, std::shared_ptr<platform::ManagedObject> point = nullptr) : store(s) {
        child->setParentContext(s.user);
        child->setMergePolicy(platform::MergePolicy::MergeByPropertyObjectTrump);
        if (!point) {
            point = child->insertNewObject<CustomPoi>();
        } else if (auto custom = std::dynamic_pointer_cast<CustomPoi>(point)) {
            auto mine = std::dynamic_pointer_cast<CustomPoi>(child->existingObjectWithID(custom->objectID()));
            mine->setCategory(PoiCategory::poiCategoryWithCid(static_cast<std::int32_t>(mine->cid().value_or(0)), *s.shipped));
            point = mine;
        }
        saver->user = s.user;
        auto shipped = std::dynamic_pointer_cast<Poi>(point);
        auto wrapped = shipped ? AbstractPoi::initWithPoi(shipped) : AbstractPoi::initWithPoi(std::dynamic_pointer_cast<CustomPoi>(point));
        sheet = PoiSheetViewController::initWithPoi(wrapped,
                                                    SVManagedObjectContexts::managedObjectContextsWithUser(child, s.shipped));
        sheet->setDelegate(saver);
        nav = platform::NavigationController::create(sheet);
        w.show(nav);
        w.settle();
    }
    std::string alertMessage() {
        auto a = alertOver(nav);
        return a ? a->message().value_or("") : std::string();
    }
    void dismissAlert() {
        if (auto a = alertOver(nav)) a->dismissViewController(false);
        w.settle();
    }
    PoiSheetMapViewController* mapPage() {
        return sheet->childViewControllers().empty() ? nullptr
                                                     : dynamic_cast<PoiSheetMapViewController*>(sheet->childViewControllers().front().get());
    }
    std::shared_ptr<PoiCategory> shownCategory() {
        auto* control = sheet->categoryControl();
        if (auto* button = dynamic_cast<PoiSheetCategoryButton*>(control)) return button->category();
        if (auto* selector = dynamic_cast<PoiSheetCategorySelector*>(control)) return selector->selectedCategory();
        return nullptr;
    }
};

}  // namespace

TEST(PointSheet, ANewPointIsValidatedNameFirstThenCategory) {
    Store s;
    SheetScreen sc(s);
    EXPECT_EQ(sc.sheet->viewState(), SheetViewController::Creating);
    EXPECT_EQ(sc.sheet->title(), common("poi_add"));
    ASSERT_TRUE(sc.mapPage());
    EXPECT_TRUE(sc.mapPage()->isEditing());
    EXPECT_TRUE(dynamic_cast<PoiSheetCategorySelector*>(sc.sheet->categoryControl()));

    const struct { const char* name; bool category; const char* message; } cases[] = {
        {"", false, "poi_validate_no_name"},
        {"   \n", true, "poi_validate_no_name"},
        {"Hut", false, "poi_validate_no_category"},
    };
    for (const auto& c : cases) {
        sc.sheet->nameTextField()->textField()->setText(c.name);
        sc.sheet->poi()->customPoi()->setCategory(c.category ? PoiCategory::poiCategoryWithCid(1, *s.shipped) : nullptr);
        if (!c.category) sc.sheet->poi()->customPoi()->setCid(std::nullopt);
        sc.sheet->saveData();
        EXPECT_EQ(sc.alertMessage(), common(c.message)) << c.name;
        EXPECT_EQ(sc.sheet->viewState(), SheetViewController::Creating);
        sc.dismissAlert();
    }
    EXPECT_EQ(sc.saver->saves, 0);

    sc.sheet->nameTextField()->textField()->setText("Hut");
    sc.sheet->poi()->customPoi()->setCategory(PoiCategory::poiCategoryWithCid(1, *s.shipped));
    sc.sheet->saveData();
    EXPECT_EQ(sc.saver->saves, 1);
    EXPECT_EQ(sc.sheet->viewState(), SheetViewController::Viewing);
    EXPECT_EQ(sc.sheet->tabBar()->items().size(), 4u);
    EXPECT_FALSE(sc.mapPage()->isEditing());
    EXPECT_TRUE(sc.mapPage()->marker());
    ASSERT_EQ(s.stored().size(), 1u);
    EXPECT_EQ(s.stored()[0]->cid().value_or(-1), 1);
}

TEST(PointSheet, EditCancelRestoresTheStoredCategoryAndAnUnchangedSaveAsksNothing) {
    Store s;
    auto stored = s.point("Hut", 46, 8, 0);
    s.save();
    SheetScreen sc(s, stored);
    EXPECT_EQ(sc.sheet->viewState(), SheetViewController::Viewing);
    EXPECT_EQ(sc.shownCategory()->cid(), 0);

    sc.sheet->editData();
    EXPECT_EQ(sc.sheet->viewState(), SheetViewController::Editing);
    EXPECT_TRUE(sc.mapPage()->isEditing());
    auto* selector = dynamic_cast<PoiSheetCategorySelector*>(sc.sheet->categoryControl());
    ASSERT_TRUE(selector);
    selector->toggleShowCategories();
    EXPECT_TRUE(selector->isListShown());
    sc.w.runFor(0.3);
    EXPECT_EQ(selector->tableView()->frame().maxY(),
              sc.sheet->view()->bounds().height() - SVTabBar::defaultHeight() - selector->safeAreaInsets().bottom)
        << "the list stops at the edit bar";
    const int rows = selector->tableViewNumberOfRowsInSection(*selector->tableView(), 0);
    EXPECT_EQ(rows, 5);
    for (int r = 0; r < rows; ++r)
        if (selector->categories()[static_cast<std::size_t>(r)]->cid() == 3)
            selector->tableViewDidSelectRowAtIndexPath(*selector->tableView(), platform::IndexPath::forRow(r, 0));
    sc.w.runFor(0.3);
    EXPECT_FALSE(selector->isListShown());
    EXPECT_EQ(sc.sheet->poi()->customPoi()->cid().value_or(-1), 3);

    sc.sheet->cancelData();
    sc.sheet->toggleViewState();
    EXPECT_EQ(sc.sheet->viewState(), SheetViewController::Viewing);
    EXPECT_EQ(sc.shownCategory()->cid(), 0) << "cancel shows the stored category again";
    EXPECT_EQ(sc.sheet->poi()->customPoi()->cid().value_or(-1), 0);
    EXPECT_EQ(sc.mapPage()->marker() != nullptr, true);

    sc.sheet->editData();
    sc.sheet->saveData();
    EXPECT_EQ(sc.saver->saves, 0) << "nothing changed, nothing saved";
    EXPECT_EQ(sc.sheet->viewState(), SheetViewController::Viewing);
}

TEST(PointSheet, ShippedPointShowsItsNotesAndCannotBeEdited) {
    Store s;
    SheetScreen sc(s, Poi::poiWithId(301, *s.shipped));
    EXPECT_EQ(sc.sheet->tabBar()->items().size(), 2u);
    EXPECT_EQ(sc.sheet->tabBar()->items()[0]->tag(), SheetViewController::TabNotes);
    ASSERT_TRUE(sc.sheet->predefinedNotesView()) << "no link: the notes, not a blank page";
    EXPECT_EQ(sc.sheet->predefinedNotesView()->text(), "Mountain, 4478 m");
    EXPECT_FALSE(sc.sheet->webView());
    EXPECT_FALSE(sc.sheet->navigationItem().rightBarButtonItem());
    EXPECT_TRUE(dynamic_cast<PoiSheetCategoryButton*>(sc.sheet->categoryControl()));
    EXPECT_EQ(sc.shownCategory()->name(), "mountain");
}

TEST(PointSheet, ShareEntriesFollowTheKindAndTheSendToPlannerSwitch) {
    Store s;
    auto stored = s.point("Hut", 46, 8, 0);
    s.save();
    const std::string planner = CustomSendToPlannerActivity().activityTitle();
    const auto mail = common("action_share_by_email");
    {
        SheetScreen sc(s, stored);
        sc.sheet->showActionSheet();
        const auto titles = sc.sheet->customActivityTitles();
        ASSERT_EQ(titles.size(), 4u);
        EXPECT_EQ(titles[0], planner);
        EXPECT_EQ(titles[2], mail);
        sc.dismissAlert();
    }
    {
        SheetScreen sc(s, stored);
        sc.sheet->setShowSendToPlannerAction(false);
        sc.sheet->showActionSheet();
        EXPECT_EQ(sc.sheet->customActivityTitles().size(), 3u);
    }
    {
        // A shipped point without a page: send to planner, copy, mail, maps (no browser entry).
        SheetScreen sc(s, Poi::poiWithId(301, *s.shipped));
        sc.sheet->showActionSheet();
        EXPECT_EQ(sc.sheet->customActivityTitles().size(), 4u);
    }
}

TEST(PointSheet, PhotosBringTheQuestionBeforeMailing) {
    Store s;
    auto bare = s.point("Bare", 46, 8, 0);
    auto pictured = s.point("Pictured", 46.1, 8.1, 0);
    auto image = s.user->insertNewObject<CustomPoiImage>();
    image->setPoi(pictured);
    s.save();
    {
        SheetScreen sc(s, bare);
        CustomMailActivity mail;
        sc.sheet->performMailActivity(mail);
        sc.w.settle();
        EXPECT_NE(sc.alertMessage(), common("poi_attach_images_kml_message"));
    }
    {
        SheetScreen sc(s, pictured);
        CustomMailActivity mail;
        sc.sheet->performMailActivity(mail);
        sc.w.settle();
        EXPECT_EQ(sc.alertMessage(), common("poi_attach_images_kml_message"));
    }
}

TEST(PointSheet, MapPageStandsAtTheStoredCentreWithoutPosition) {
    Store s;
    auto& d = skyvelaUserDefaults();
    d.setDouble(45.5, kUserDefaultsPoisMapLat);
    d.setDouble(7.5, kUserDefaultsPoisMapLng);
    d.setDouble(1, kUserDefaultsPoisMapLatDelta);
    d.setDouble(1, kUserDefaultsPoisMapLngDelta);
    SheetScreen sc(s);  // -180, -180: no position yet
    auto* page = sc.mapPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->pinCoordinate(), (platform::LocationCoordinate2D{45.5, 7.5}));
    EXPECT_EQ(page->pinTitle(), common("poi"));
    ASSERT_TRUE(page->pinView());
    page->doSave();
    page->doCancel();
    page->setIsEditing(false);
    EXPECT_EQ(page->mapView()->innerMapView()->annotations().size(), 1u) << "ending editing twice leaves one marker";
    EXPECT_DOUBLE_EQ(sc.sheet->poi()->latitude(), 45.5);
}
