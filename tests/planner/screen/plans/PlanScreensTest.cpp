#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "core/geo/SVObserver.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StringFormatter.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/services/MovieFrames.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"
#include "planner/screen/plans/PlanScreenClasses.h"
#include "planner/screen/plans/PlanningSheetViewController.h"
#include "planner/screen/plans/ProjectPlanningsViewController.h"
#include "shell/Database.h"
#include "shell/Planning.h"
#include "shell/PlanningImage.h"
#include "ui/CommonText.h"
#include "ui/SVManagedObjectContexts.h"
#include "ui/CustomSendToPlannerActivity.h"
#include "tests/support/MailAndCalendarReaders.h"
#include "tests/support/RecordingLauncher.h"
#include "ui/LocationNotesView.h"

using namespace skyvela;
namespace fs = std::filesystem;
using platform::Date;
using platform::IndexPath;

namespace {

struct Closes : SVViewControllerDelegate {
    std::vector<bool> dones;
    void viewControllerDidCloseWithDone(platform::ViewController&, bool done) override { dones.push_back(done); }
};

struct Store {
    fs::path dir = fs::path(testing::TempDir()) /
                   (std::string("plans_") + testing::UnitTest::GetInstance()->current_test_info()->name());
    std::unique_ptr<Database> db;
    std::shared_ptr<platform::ManagedObjectContext> ctx;
    Store() {
        fs::remove_all(dir);
        fs::create_directories(dir);
        db = std::make_unique<Database>((dir / "Skyvela.sqlite").string(), (dir / "none.sqlite").string());
        ctx = db->managedObjectContext();
    }
    std::shared_ptr<Planning> plan(const std::string& name, double date, const char* zone = "UTC") {
        auto p = ctx->insertNewObject<Planning>();
        p->setName(name);
        p->setDate(Date(date));
        p->setTimezone(std::string(zone));
        p->setLatitude(46.0);
        p->setLongitude(7.7);
        return p;
    }
    std::vector<std::string> storedNames() {
        Database other((dir / "Skyvela.sqlite").string(), (dir / "none.sqlite").string());
        std::vector<std::string> names;
        platform::FetchRequest r("Planning");
        r.setSortDescriptors({{"date", true}});
        for (auto& p : other.managedObjectContext()->fetch<Planning>(r)) names.push_back(p->name().value_or(""));
        return names;
    }
    std::shared_ptr<SVManagedObjectContexts> pair() { return SVManagedObjectContexts::managedObjectContextsWithUser(ctx, nullptr); }
};

// The planner's working state, as the planner writes it before opening its menus.
void plannerAt(double lat, double lng, double date) {
    SVObserver o;
    o.setCoordinate({lat, lng});
    o.setAltitude(1200);
    o.setAltitudeAccuracy(0);
    auto& d = skyvelaUserDefaults();
    d.setObject(o.archivedData(), kUserDefaultsPlannerObserver);
    d.setObject(platform::PlistValue(Date(date)), "planner_date");
    d.setObject(platform::PlistValue(std::string("Europe/Zurich")), "planner_timezone");
}

struct ListScreen {
    Store& store;
    platform::TestWindow w;
    std::shared_ptr<ProjectPlanningsViewController> list;
    std::shared_ptr<platform::NavigationController> nav;
    std::shared_ptr<Closes> closes = std::make_shared<Closes>();
    ListScreen(Store& s, int type, platform::DeviceProfile profile = platform::DeviceProfile::phonePortrait())
        : store(s), w(profile) {
        list = ProjectPlanningsViewController::createWithViewType(type);
        list->setManagedObjectContexts(s.pair());
        list->setDelegate(closes);
        nav = platform::NavigationController::create(list);
        w.show(nav);
        w.settle();
    }
    std::vector<std::string> rowTexts(int section) {
        std::vector<std::string> out;
        auto* table = list->tableView();
        for (int r = 0; r < list->tableViewNumberOfRowsInSection(*table, section); ++r) {
            auto cell = std::dynamic_pointer_cast<PlanningTableViewCell>(
                list->tableViewCellForRowAtIndexPath(*table, IndexPath::forRow(r, section)));
            out.push_back(cell->textLabel()->text() + "|" + cell->detailTextLabel()->text() + "|" + cell->timeLabel()->text());
        }
        return out;
    }
    std::shared_ptr<platform::AlertController> alert() {
        std::shared_ptr<platform::ViewController> top = nav;
        while (top->presentedViewController()) top = top->presentedViewController();
        return std::dynamic_pointer_cast<platform::AlertController>(top);
    }
    void choose(const std::string& title) {
        auto a = alert();
        ASSERT_TRUE(a);
        for (auto& action : a->actions())
            if (action->title() == title) {
                a->dismissViewController(false);
                action->performHandler();
            }
        w.settle();
    }
    std::shared_ptr<PlanningSheetViewController> sheet() {
        return std::dynamic_pointer_cast<PlanningSheetViewController>(nav->topViewController());
    }
};

}  // namespace

TEST(PlanList, EmptyBrowseShowsTheLabelLateAndSaveModeOnlyTheNewRow) {
    Store s;
    {
        ListScreen l(s, ProjectPlanningsViewController::Browse);
        EXPECT_TRUE(l.list->emptyLabel()->isHidden());
        l.w.runFor(0.5);
        EXPECT_TRUE(l.list->emptyLabel()->isHidden());
        l.w.runFor(0.2);
        EXPECT_FALSE(l.list->emptyLabel()->isHidden());
        EXPECT_EQ(l.list->emptyLabel()->text(), common("plan_empty_table"));
    }
    ListScreen l(s, ProjectPlanningsViewController::Save);
    l.w.runFor(1);
    EXPECT_TRUE(l.list->emptyLabel()->isHidden());
    EXPECT_EQ(l.list->numberOfSectionsInTableView(*l.list->tableView()), 2);
    EXPECT_EQ(l.rowTexts(0), std::vector<std::string>{common("plan_add") + "||"});
    EXPECT_TRUE(l.rowTexts(1).empty());
    EXPECT_EQ(l.list->tableViewHeightForHeaderInSection(*l.list->tableView(), 1), 0.0);
}

TEST(PlanList, EachPlanInItsOwnZoneOldestFirst) {
    Store s;
    // 2025-06-01 20:00 UTC: 22:00 in Zurich, 05:00 the next day in Tokyo.
    const double instant = 770500800;
    s.plan("Tokyo tower", instant, "Asia/Tokyo");
    s.plan("Matterhorn", instant - 86400, "Europe/Zurich");
    s.plan("Unknown zone", instant + 86400, "Not/AZone");
    // Read from another program's KML: no zone of its own, so the one estimated for its place.
    s.plan("No zone", instant + 2 * 86400)->setTimezone(std::nullopt);
    ASSERT_TRUE(s.ctx->save());
    ListScreen l(s, ProjectPlanningsViewController::Browse);
    const auto rows = l.rowTexts(0);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].substr(0, rows[0].find('|')), "Matterhorn");
    EXPECT_NE(rows[1].find("Tokyo tower"), std::string::npos);
    EXPECT_NE(rows[0].find("|10:00"), std::string::npos) << rows[0];
    EXPECT_NE(rows[0].find("5/31/25"), std::string::npos) << rows[0];
    EXPECT_NE(rows[1].find("|5:00"), std::string::npos) << rows[1];
    EXPECT_NE(rows[1].find("6/2/25"), std::string::npos) << rows[1];
    EXPECT_NE(rows[2].find("|8:00"), std::string::npos) << "an unknown zone falls back to the default one: " << rows[2];
    EXPECT_NE(rows[3].find("|10:00"), std::string::npos) << "Zermatt's clock, not the default zone's: " << rows[3];
    l.w.runFor(1);
    EXPECT_TRUE(l.list->emptyLabel()->isHidden());
}

TEST(PlanList, FollowsTheStore) {
    Store s;
    auto a = s.plan("A", 100);
    s.plan("B", 200);
    ASSERT_TRUE(s.ctx->save());
    ListScreen l(s, ProjectPlanningsViewController::Browse);
    ASSERT_EQ(l.list->tableView()->numberOfRowsInSection(0), 2);
    // Another copy of the store deletes a plan (a sync); its save is merged into ours.
    {
        Database other((s.dir / "Skyvela.sqlite").string(), (s.dir / "none.sqlite").string());
        platform::ObjectsChange saved;
        auto& center = platform::NotificationCenter::defaultCenter();
        auto token = center.addObserver(
            &saved, platform::ManagedObjectContext::kDidSaveNotification,
            [&](const platform::Notification& n) { saved = *platform::ManagedObjectContext::objectsChange(n); },
            other.managedObjectContext().get());
        for (auto& p : other.managedObjectContext()->fetch<Planning>(Planning::fetchRequest()))
            if (p->name() == std::string("A")) other.managedObjectContext()->deleteObject(p);
        ASSERT_TRUE(other.managedObjectContext()->save());
        center.removeObserver(token);
        s.ctx->mergeChangesFromContextDidSave(saved);
    }
    l.w.settle();
    EXPECT_EQ(l.list->tableView()->numberOfRowsInSection(0), 1);
    EXPECT_EQ(l.rowTexts(0)[0].substr(0, 1), "B");
    // A deletion from the list itself: a swipe to the left, then its Delete button.
    auto* table = l.list->tableView();
    auto row = table->cellForRowAtIndexPath(IndexPath::forRow(0, 0));
    ASSERT_TRUE(row);
    const auto r = row->convertRect(row->bounds(), nullptr);
    l.w.pan({r.maxX() - 20, r.midY()}, {r.maxX() - 160, r.midY()}, 0.3, 8);
    ASSERT_TRUE(table->deleteButton());
    l.w.tap(*table->deleteButton());
    l.w.runFor(1);
    EXPECT_EQ(l.list->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(s.storedNames().empty());
    EXPECT_FALSE(l.list->emptyLabel()->isHidden());
}

TEST(PlanList, TheNewPlanRowCannotBeSwipedAway) {
    Store s;
    s.plan("A", 100);
    ASSERT_TRUE(s.ctx->save());
    ListScreen l(s, ProjectPlanningsViewController::Save);
    auto* table = l.list->tableView();
    EXPECT_FALSE(l.list->tableViewCanEditRowAtIndexPath(*table, IndexPath::forRow(0, 0)));
    EXPECT_TRUE(l.list->tableViewCanEditRowAtIndexPath(*table, IndexPath::forRow(0, 1)));
}

TEST(PlanList, OverwriteTakesThePlanTheAlertNamed) {
    Store s;
    auto target = s.plan("Sunset ridge", 1000);
    target->setNotes(std::string("Bring a tripod"));
    auto photo = s.ctx->insertNewObject<PlanningImage>();
    photo->setImage(platform::Data{1, 2, 3});
    photo->setMediaType(std::string(kUTTypeImage));
    target->addNewImage(photo);
    s.plan("Later", 5000);
    ASSERT_TRUE(s.ctx->save());
    plannerAt(45.5, 6.5, 2000);
    ListScreen l(s, ProjectPlanningsViewController::Save);
    l.list->tableView()->selectRowAtIndexPath(IndexPath::forRow(0, 1), false, platform::TableViewScrollPosition::None);
    l.list->tableViewDidSelectRowAtIndexPath(*l.list->tableView(), IndexPath::forRow(0, 1));
    l.w.settle();
    ASSERT_TRUE(l.alert());
    EXPECT_EQ(l.alert()->title(), common("plan_overwrite_alert_title"));
    EXPECT_NE(l.alert()->message()->find("Sunset ridge"), std::string::npos);

    // "no" leaves it untouched and the flow open.
    l.choose(common("no"));
    EXPECT_TRUE(l.closes->dones.empty());
    EXPECT_EQ(target->latitude(), 46.0);

    l.list->tableViewDidSelectRowAtIndexPath(*l.list->tableView(), IndexPath::forRow(0, 1));
    l.w.settle();
    // While the alert is up a sync adds an older plan, which moves "Sunset ridge" down a row.
    s.plan("Synced earlier", 10);
    ASSERT_TRUE(s.ctx->save());
    l.w.settle();
    l.choose(common("yes"));
    EXPECT_DOUBLE_EQ(*target->latitude(), 45.5);
    EXPECT_EQ(target->name(), std::optional<std::string>("Sunset ridge"));
    EXPECT_EQ(target->notes(), std::optional<std::string>("Bring a tripod"));
    EXPECT_EQ(target->imageArray().size(), 1u);
    EXPECT_EQ(l.closes->dones, std::vector<bool>{false});
    Database other((s.dir / "Skyvela.sqlite").string(), (s.dir / "none.sqlite").string());
    for (auto& p : other.managedObjectContext()->fetch<Planning>(Planning::fetchRequest()))
        EXPECT_EQ(*p->latitude(), p->name() == std::string("Sunset ridge") ? 45.5 : 46.0) << *p->name();
}

TEST(PlanList, NewPlanLivesInTheScratchContextUntilSaved) {
    Store s;
    plannerAt(45.5, 6.5, 2000);
    {
        ListScreen l(s, ProjectPlanningsViewController::Save);
        l.list->tableViewDidSelectRowAtIndexPath(*l.list->tableView(), IndexPath::forRow(0, 0));
        l.w.settle();
        auto sheet = l.sheet();
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->viewState(), SheetViewController::Creating);
        EXPECT_FALSE(sheet->showSendToPlannerAction());
        EXPECT_DOUBLE_EQ(*sheet->planning()->latitude(), 45.5);
        l.nav->popViewController(false);  // Back without saving
        l.w.settle();
    }
    EXPECT_TRUE(s.storedNames().empty());
    EXPECT_FALSE(s.ctx->hasChanges());

    ListScreen l(s, ProjectPlanningsViewController::Save);
    l.list->tableViewDidSelectRowAtIndexPath(*l.list->tableView(), IndexPath::forRow(0, 0));
    l.w.settle();
    auto sheet = l.sheet();
    ASSERT_TRUE(sheet);
    // A blank name is refused.
    sheet->nameTextField()->textField()->setText(" \n ");
    sheet->saveData();
    l.w.settle();
    ASSERT_TRUE(l.alert());
    EXPECT_EQ(l.alert()->message(), std::optional<std::string>(common("plan_validate_no_name")));
    l.choose(common("button_ok"));
    EXPECT_TRUE(s.storedNames().empty());
    sheet->nameTextField()->textField()->setText("Dawn at the lake");
    sheet->saveData();
    l.w.settle();
    EXPECT_EQ(s.storedNames(), std::vector<std::string>{"Dawn at the lake"});
    EXPECT_EQ(sheet->viewState(), SheetViewController::Viewing);
    ASSERT_TRUE(sheet->navigationItem().leftBarButtonItem()) << "Done after the first save in the save flow";
    sheet->navigationItem().leftBarButtonItem()->performAction();
    l.w.settle();
    EXPECT_EQ(l.closes->dones, std::vector<bool>{false});
}

TEST(PlanList, BrowsingOpensTheSheetWithSendToPlannerFirst) {
    Store s;
    s.plan("Ridge", 100);
    ASSERT_TRUE(s.ctx->save());
    ListScreen l(s, ProjectPlanningsViewController::Browse);
    l.list->tableViewDidSelectRowAtIndexPath(*l.list->tableView(), IndexPath::forRow(0, 0));
    l.w.settle();
    auto sheet = l.sheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->viewState(), SheetViewController::Viewing);
    EXPECT_NE(sheet->planning()->managedObjectContext(), s.ctx) << "edits go to a scratch context";
    EXPECT_EQ(sheet->nameLabel()->text(), "Ridge");
    fs::remove(PlanningSheetViewController::sharedKmzPath());
    sheet->showActionSheet();
    l.w.settle();
    ASSERT_TRUE(sheet->activityController());
    auto activities = sheet->activityController()->availableActivities();
    ASSERT_FALSE(activities.empty());
    EXPECT_TRUE(std::dynamic_pointer_cast<CustomSendToPlannerActivity>(activities.front()));
    EXPECT_TRUE(fs::exists(PlanningSheetViewController::sharedKmzPath()));
    sheet->activityController()->cancel();
    l.w.settle();
    EXPECT_FALSE(sheet->activityController());
    EXPECT_EQ(sheet->tabBar()->activeItem(), sheet->tabBar()->items()[static_cast<std::size_t>(sheet->lastSelectedItemIndex())]);
}

TEST(PlanList, SharingEveryPlanMailsOneKmzAfterThePhotoQuestion) {
    Store s;
    s.plan("Ridge", 100);
    ASSERT_TRUE(s.ctx->save());
    testsupport::RecordingLauncher::Installed launcher;
    launcher->answers["xdg-mime"] = "mail.desktop";
    ListScreen l(s, ProjectPlanningsViewController::Browse);
    ASSERT_TRUE(l.list->tabBar());
    l.list->tabBarDidSelectItem(*l.list->tabBar(), *l.list->tabBar()->items().front());
    l.w.settle();
    std::shared_ptr<platform::ViewController> top = l.nav;
    while (top->presentedViewController()) top = top->presentedViewController();
    auto sheet = std::dynamic_pointer_cast<platform::ActivityViewController>(top);
    ASSERT_TRUE(sheet);
    const auto entries = sheet->availableActivities();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front()->activityTitle(), common("action_share_all_by_email_kml"));
    sheet->chooseActivity(entries.front());
    l.w.settle();
    ASSERT_TRUE(l.alert());
    EXPECT_EQ(l.alert()->message(), common("plan_attach_images_share_all_kml_message"));
    l.choose(common("no"));

    const auto mail = testsupport::parseMimeFile(launcher->lastSpawnedFile());
    EXPECT_EQ(mail.top.header("subject"), common("share_planner_mail_subject"));
    ASSERT_EQ(mail.parts.size(), 2u) << "the text and the KMZ file, no picture";
    EXPECT_EQ(mail.parts[1].header("content-type"), "application/vnd.google-earth.kmz+xml; name=\"Skyvela.kmz\"");
    EXPECT_EQ(mail.parts[1].body.substr(0, 2), "PK");
}

// "Share by email" where no program handles mail: the sheet closes, and the user hears that
// nothing was sent and where the plan's KMZ was written instead (the documents folder), from the
// plan's sheet and from a folder's list alike.
TEST(PlanSheet, MailWithoutAMailClientSaysSoAndWhereTheKmzWent) {
    Store s;
    s.plan("Ridge", 100);
    ASSERT_TRUE(s.ctx->save());
    const fs::path home = fs::path(SKYVELA_TEST_TMP_DIR) / "no-mail-home";
    fs::remove_all(home);
    const char* previous = std::getenv("HOME");
    const std::string keepHome = previous ? previous : "";
    ::setenv("HOME", home.c_str(), 1);
    testsupport::RecordingLauncher::Installed launcher;  // xdg-mime knows no mail program
    struct Road {
        const char* what;
        std::function<std::shared_ptr<platform::ActivityViewController>(ListScreen&)> openSheet;
        std::string entry;
        std::string saved;  // the file's name in the documents folder
    };
    const auto top = [](ListScreen& l) {
        std::shared_ptr<platform::ViewController> vc = l.nav;
        while (vc->presentedViewController()) vc = vc->presentedViewController();
        return vc;
    };
    const Road roads[] = {
        {"the plan's sheet",
         [&](ListScreen& l) {
             l.list->tableViewDidSelectRowAtIndexPath(*l.list->tableView(), IndexPath::forRow(0, 0));
             l.w.settle();
             if (!l.sheet()) return std::shared_ptr<platform::ActivityViewController>();
             l.sheet()->showActionSheet();
             l.w.settle();
             return l.sheet()->activityController();
         },
         common("action_share_by_email"), "Skyvela.kmz"},
        {"the folder's list",
         [&](ListScreen& l) {
             l.list->tabBarDidSelectItem(*l.list->tabBar(), *l.list->tabBar()->items().front());
             l.w.settle();
             return std::dynamic_pointer_cast<platform::ActivityViewController>(top(l));
         },
         common("action_share_all_by_email_kml"), "Skyvela-2.kmz"},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.what);
        ListScreen l(s, ProjectPlanningsViewController::Browse);
        auto sheet = road.openSheet(l);
        ASSERT_TRUE(sheet);
        std::shared_ptr<platform::Activity> mail;
        for (const auto& a : sheet->availableActivities())
            if (a->activityTitle() == road.entry) mail = a;
        ASSERT_TRUE(mail);
        sheet->chooseActivity(mail);
        l.w.settle();
        if (l.alert() && l.alert()->message() == common("plan_attach_images_share_all_kml_message")) l.choose(common("no"));
        l.w.runFor(1);
        auto alert = l.alert();
        ASSERT_TRUE(alert) << "the user hears that nothing was sent";
        EXPECT_EQ(alert->title(), common("no_mail_title"));
        const fs::path saved = home / "Documents" / road.saved;
        EXPECT_NE(alert->message().value_or("").find(saved.string()), std::string::npos) << alert->message().value_or("");
        std::ifstream in(saved, std::ios::binary);
        std::string head(2, '\0');
        in.read(head.data(), 2);
        EXPECT_EQ(head, "PK") << "the plan's KMZ is there";
        EXPECT_TRUE(launcher->spawned.empty()) << "no mail client was started";
        const char* keep = std::getenv("SKYVELA_PNG_DIR");
        const fs::path out = keep && *keep ? fs::path(keep) : fs::path(SKYVELA_TEST_TMP_DIR) / "plans-png";
        fs::create_directories(out);
        EXPECT_TRUE(l.w.renderToPng((out / (std::string("no-mail-") + (road.saved == "Skyvela.kmz" ? "sheet" : "list") + ".png")).string()));
    }
    if (previous) ::setenv("HOME", keepHome.c_str(), 1);
    else ::unsetenv("HOME");
}

TEST(PlanSheet, UnchangedIsNotSavedAndRefusalsKeepTheState) {
    Store s;
    auto plan = s.plan("Ridge", 100);
    ASSERT_TRUE(s.ctx->save());
    struct Saves : SheetViewControllerDelegate {
        bool answer = true;
        int count = 0;
        std::shared_ptr<platform::ManagedObjectContext> ctx;
        bool sheetViewControllerSaveChanges(SheetViewController&) override {
            ++count;
            return answer && ctx->save();
        }
        void sheetViewDidCloseWithDone(bool) override {}
    };
    auto saves = std::make_shared<Saves>();
    saves->ctx = s.ctx;
    platform::TestWindow w;
    auto sheet = PlanningSheetViewController::create(plan, s.pair());
    sheet->setDelegate(saves);
    auto nav = platform::NavigationController::create(platform::ViewController::create());
    w.show(nav);
    nav->pushViewController(sheet, false);
    w.settle();
    sheet->editData();
    w.settle();
    sheet->saveData();
    w.settle();
    EXPECT_EQ(saves->count, 0) << "nothing changed, nothing saved";
    EXPECT_EQ(sheet->viewState(), SheetViewController::Viewing);

    sheet->editData();
    sheet->nameTextField()->textField()->setText("Ridge at dawn");
    saves->answer = false;
    sheet->saveData();
    w.settle();
    EXPECT_EQ(saves->count, 1);
    EXPECT_EQ(sheet->viewState(), SheetViewController::Editing);
    EXPECT_EQ(plan->name(), std::optional<std::string>("Ridge at dawn"));

    // A refused delete is undone, so the next good save keeps the plan.
    sheet->deleteData();
    w.settle();
    std::shared_ptr<platform::ViewController> top = nav;
    while (top->presentedViewController()) top = top->presentedViewController();
    auto alert = std::dynamic_pointer_cast<platform::AlertController>(top);
    ASSERT_TRUE(alert);
    for (auto& a : alert->actions())
        if (a->title() == common("yes")) {
            alert->dismissViewController(false);
            a->performHandler();
        }
    w.settle();
    EXPECT_FALSE(plan->isDeleted());
    EXPECT_EQ(nav->topViewController(), sheet);
    saves->answer = true;
    plan->setNotes(std::string("Windy"));
    ASSERT_TRUE(s.ctx->save());
    EXPECT_EQ(s.storedNames().size(), 1u);
}

TEST(PlanSheet, DateAndTimeInThePlansZone) {
    Store s;
    const double instant = 770500800;  // 2025-06-01 20:00 UTC
    auto tokyo = s.plan("Tokyo", instant, "Asia/Tokyo");
    auto zurich = s.plan("Zurich", instant, "Europe/Zurich");
    auto zoneless = s.plan("No zone", instant);  // at Zermatt
    zoneless->setTimezone(std::nullopt);
    ASSERT_TRUE(s.ctx->save());
    for (auto& [plan, time] : std::vector<std::pair<std::shared_ptr<Planning>, std::string>>{
             {tokyo, "5:00"}, {zurich, "10:00"}, {zoneless, "10:00"}}) {
        platform::TestWindow w;
        auto sheet = PlanningSheetViewController::create(plan, s.pair());
        w.show(platform::NavigationController::create(sheet));
        w.settle();
        EXPECT_EQ(sheet->timeLabel()->text().rfind(time, 0), 0u) << sheet->timeLabel()->text();
        const auto f = sheet->dateLabel()->frame();
        EXPECT_DOUBLE_EQ(f.maxX(), sheet->view()->bounds().width() - 17);
        EXPECT_DOUBLE_EQ(sheet->timeLabel()->frame().y(), f.maxY());
    }
}

TEST(PlanScreens, RegisteredByName) {
    registerPlanScreenClasses();
    EXPECT_TRUE(std::dynamic_pointer_cast<ProjectPlanningsViewController>(
        DetailViewController::controllerWithClassName("ProjectPlanningsViewController")));
}

// Pictures of the plan screens to look at, written when SKYVELA_PLAN_SHOTS names a folder.
TEST(PlanScreens, Pictures) {
    const char* dir = std::getenv("SKYVELA_PLAN_SHOTS");
    if (!dir) GTEST_SKIP() << "set SKYVELA_PLAN_SHOTS to a folder to write the pictures";
    Store s;
    auto ridge = s.plan("Sunset over the ridge with a long name that wraps", 770500800, "Europe/Zurich");
    ridge->setNotes(std::string("Park at the upper lot. Tide table: https://example.org/tides"));
    s.plan("Milky Way at the lake", 770600800, "Asia/Tokyo");
    for (int i = 0; i < 4; ++i) {
        auto ctx = platform::BitmapContext::create({800, 600}, 1, true);
        ctx->setFillColor(platform::Color::hsb(i / 4.0, 0.6, 0.8));
        ctx->fillRect({0, 0, 800, 600});
        auto p = s.ctx->insertNewObject<PlanningImage>();
        p->setImage(ctx->makeImage()->jpegData(0.8));
        p->setMediaType(std::string(kUTTypeImage));
        p->setDate(Date(1000 + i));
        ridge->addNewImage(p);
    }
    // A video, its still and length from a stand-in decoder.
    struct Movies : platform::MovieFrameSource {
        std::optional<std::vector<std::uint8_t>> firstFramePNG(const std::string&) override {
            auto c = platform::BitmapContext::create({1280, 720}, 1, true);
            c->setFillColor(platform::Color(0.85, 0.6, 0.2));
            c->fillRect({0, 0, 1280, 720});
            return c->makeImage()->pngData();
        }
        std::optional<double> durationSeconds(const std::string&) override { return 75.6; }
    };
    platform::MovieFrameSource::setShared(std::make_shared<Movies>());
    auto video = s.ctx->insertNewObject<PlanningImage>();
    video->setImage(platform::Data{0, 1, 2, 3});
    video->setMediaType(std::string(kUTTypeMovie));
    video->setDate(Date(2000));
    ridge->addNewImage(video);
    ASSERT_TRUE(s.ctx->save());
    for (const auto& [name, profile] : std::vector<std::pair<std::string, platform::DeviceProfile>>{
             {"phone", platform::DeviceProfile::phonePortrait()}, {"tablet", platform::DeviceProfile::tabletPortrait()}}) {
        for (bool dark : {false, true}) {
            const std::string tag = name + (dark ? "-dark" : "-light");
            ListScreen l(s, ProjectPlanningsViewController::Browse, profile);
            if (dark) l.w.window().setOverrideUserInterfaceStyle(platform::UserInterfaceStyle::Dark);
            l.w.settle();
            l.w.renderToPng(std::string(dir) + "/list-" + tag + ".png");
            l.list->tableViewDidSelectRowAtIndexPath(*l.list->tableView(), IndexPath::forRow(0, 0));
            l.w.settle();
            auto sheet = l.sheet();
            l.w.runFor(1);
            l.w.renderToPng(std::string(dir) + "/sheet-map-" + tag + ".png");
            l.w.tap(*sheet->tabBar()->items()[1]);
            l.w.settle();
            platform::RunLoop::main().runUntil([&] {
                auto* g = sheet->galleryViewController();
                if (!g) return true;
                for (auto& o : g->images())
                    if (!g->cachedThumbnail(o->objectID())) return false;
                return true;
            }, 20);
            l.w.settle();
            l.w.renderToPng(std::string(dir) + "/sheet-gallery-" + tag + ".png");
            sheet->galleryViewController()->presentGalleryViewerWithFirstIndex(1);
            l.w.settle();
            l.w.renderToPng(std::string(dir) + "/viewer-" + tag + ".png");
            l.nav->popViewController(false);
            l.w.settle();
            sheet->editData();
            l.w.settle();
            l.w.renderToPng(std::string(dir) + "/sheet-editing-" + tag + ".png");
            sheet->cancelData();
            sheet->toggleViewState();
            l.w.tap(*sheet->tabBar()->items()[2]);
            l.w.settle();
            auto* inner = sheet->notesView()->locationNotesViewInternal();
            l.w.tap(inner->convertPoint({100, inner->bounds().height() - 30}, nullptr));
            l.w.settle();
            l.w.renderToPng(std::string(dir) + "/sheet-notes-keyboard-" + tag + ".png");
        }
        ListScreen save(s, ProjectPlanningsViewController::Save, profile);
        save.list->tableViewDidSelectRowAtIndexPath(*save.list->tableView(), IndexPath::forRow(0, 0));
        save.w.settle();
        save.w.renderToPng(std::string(dir) + "/sheet-creating-" + name + ".png");
    }
    platform::MovieFrameSource::setShared(nullptr);
}
