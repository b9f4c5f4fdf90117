/*
 * Checks the sync manager, its settings screen and the folder-backed engine by driving them
 * through scripted events. Most cases use a fake engine whose group holds the completion of an
 * attach or a merge until the test calls finishAttach or finishMerge, so the state in between can
 * be examined. Delays pass on a simulated clock moved by runFor, while cases with the folder
 * engine wait on the main run loop for up to 60 seconds. User defaults, the locale, notification
 * observers and two hooks of the settings screen are process-wide, so the fixture clears them
 * around each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/cloud/FolderCloudFileStore.h"
#include "platform/cloud/FolderStoreGroup.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Contrast.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/MainClock.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"
#include "shell/Database.h"
#include "shell/Planning.h"
#include "shell/sync/DatabaseSyncManager.h"
#include "shell/sync/SyncFolderChooserViewController.h"
#include "shell/sync/SyncFolderEngine.h"
#include "shell/sync/SyncSettingsViewController.h"
#include "ui/CommonText.h"
#include "ui/SVTableViewCell.h"

using namespace skyvela;
namespace fs = std::filesystem;
using platform::Error;

namespace {

// Domain and text are the same for every code, so cases tell errors apart by code, and the text
// they look for in the manager or on screen is "engine says no" with whatever the manager puts
// around it.
Error engineError(long code) { return Error{platform::kSyncEngineErrorDomain, code, "engine says no"}; }

void post(const char* name, platform::SyncActivity activity, double progress = -1) {
    platform::PlistDict info{{"activity", platform::PlistValue(static_cast<long>(activity))}};
    // The default of -1 means no progress at all and leaves the key out; 0 is a real value and is
    // sent.
    if (progress >= 0) info["progress"] = platform::PlistValue(progress);
    platform::NotificationCenter::defaultCenter().postNotificationName(name, nullptr, info);
}

// A group whose operations finish when the test says so.
class FakeGroup : public platform::SyncStoreGroup {
public:
    // Only notes the request: isAttached stays false and the completion waits until finishAttach.
    // There is room for one pending completion, so a second attach before then would replace the
    // first.
    void attachPersistentStore(platform::SyncCompletion c) override {
        attaching = true;
        ++attaches;
        pendingAttach = std::move(c);
    }
    void merge(platform::SyncCompletion c) override {
        merging = true;
        ++merges;
        // The merging flag is already set when this goes out, so an observer that asks isMerging
        // while handling it gets true.
        post(platform::kSyncActivityDidBeginNotification, platform::SyncActivity::Merging);
        pendingMerge = std::move(c);
    }
    // Reports success but leaves merging and pendingMerge as they are. A cancelled merge therefore
    // goes on until the test ends it with finishMerge, giving whichever error the case needs.
    void cancelMerge(platform::SyncCompletion c) override {
        ++cancels;
        if (c) c(std::nullopt);
    }
    void processPendingChanges(platform::SyncCompletion c) override {
        ++flushes;
        if (c) c(std::nullopt);
    }
    void detachPersistentStore(platform::SyncCompletion c) override {
        attached = false;
        if (c) c(std::nullopt);
    }
    void dismantle() override { dismantled = true; }
    bool isAttaching() const override { return attaching; }
    bool isAttached() const override { return attached; }
    bool isMerging() const override { return merging; }
    void setDelegate(std::weak_ptr<platform::SyncStoreGroupDelegate> d) override { delegate = d; }

    void finishAttach(std::optional<Error> e) {
        attaching = false;
        attached = !e;
        // The flags are settled and the completion is moved out before it runs. The callback then
        // sees the final state, and if it starts another attach, the new completion is stored
        // without disturbing the one being run.
        auto c = std::move(pendingAttach);
        if (c) c(e);
    }
    void finishMerge(std::optional<Error> e) {
        merging = false;
        // The end notification goes out before the completion, with merging already false.
        // Observers thus hear of the end before the manager learns the result, and code under test
        // has to cope with that order.
        post(platform::kSyncActivityWillEndNotification, platform::SyncActivity::Merging);
        auto c = std::move(pendingMerge);
        if (c) c(e);
    }

    platform::SyncCompletion pendingAttach, pendingMerge;
    std::weak_ptr<platform::SyncStoreGroupDelegate> delegate;
    bool attaching = false, attached = false, merging = false, dismantled = false;
    int attaches = 0, merges = 0, cancels = 0, flushes = 0;
};

class FakeStore : public platform::CloudFileStore {
public:
    platform::CloudAccountStatus accountStatus() const override { return status; }
    void subscribeForPushNotifications(platform::SyncCompletion c) override { c(std::nullopt); }
    void removeGroup(const std::string& id, platform::SyncCompletion c) override {
        // The id is recorded even when removeError makes the removal fail, so a case can check
        // both what was asked for and how the error travelled back. The completion runs before
        // this call returns.
        removed.push_back(id);
        c(removeError);
    }
    platform::CloudAccountStatus status = platform::CloudAccountStatus::Available;
    std::optional<Error> removeError;
    std::vector<std::string> removed;
};

class FakeEngine : public platform::SyncEngine {
public:
    // The same store is handed out each time, so a test can change its status or removeError
    // before or after the manager has asked for it.
    std::shared_ptr<platform::CloudFileStore> makeCloudFileStore(int) override { return store; }
    std::shared_ptr<platform::SyncStoreGroup> makeStoreGroup(const std::string&, const std::string&,
                                                             const std::shared_ptr<platform::CloudFileStore>&) override {
        // Each request makes a new group and points the member at it. A test that must go on
        // watching an earlier group needs its own pointer to that one.
        group = std::make_shared<FakeGroup>();
        return group;
    }
    std::shared_ptr<FakeStore> store = std::make_shared<FakeStore>();
    std::shared_ptr<FakeGroup> group;
};

struct Sync : ::testing::Test {
    void SetUp() override {
        // Some cases compare literal English text, such as "Error merging: engine says no", so the
        // locale is fixed before anything is created.
        platform::Locale::setCurrentLocale(platform::Locale("en_US"));
        for (const char* k : {kUserDefaultsSyncCloudService, kUserDefaultsSyncLastSyncDate, kUserDefaultsSyncFolder})
            skyvelaUserDefaults().removeObjectForKey(k);
        // The defaults are cleared before the manager is made, so no setting of an earlier case
        // can reach it. Cases that loop over several situations call SetUp again to get a new
        // engine and manager.
        engine = std::make_shared<FakeEngine>();
        manager = DatabaseSyncManager::create(engine, "store.sqlite");
        auto& center = platform::NotificationCenter::defaultCenter();
        // These count the manager's notifications, not the platform ones that FakeGroup posts.
        // SetUp does not reset the two counters; they start at 0 because gtest builds a new
        // fixture object for each test.
        center.addObserver(this, kSyncActivityDidBeginNotification, [this](const platform::Notification&) { ++begins; });
        center.addObserver(this, kSyncActivityDidEndNotification, [this](const platform::Notification&) { ++ends; });
    }
    void TearDown() override {
        // The observers capture this, so they must be gone before the fixture is destroyed.
        platform::NotificationCenter::defaultCenter().removeObserver(this);
        for (const char* k : {kUserDefaultsSyncCloudService, kUserDefaultsSyncLastSyncDate, kUserDefaultsSyncFolder})
            skyvelaUserDefaults().removeObjectForKey(k);
        // Both hooks are static and may hold lambdas that refer to locals of the finished test;
        // empty functions drop them before another case can call them.
        SyncSettingsViewController::setReachabilityStatusFunction({});
        SyncSettingsViewController::setDuplicateRemover({});
        platform::Locale::resetCurrentLocale();
    }
    // Enabled and attached, with no merge run yet.
    void connectAndAttach() {
        manager->connectToSyncService("cloudKit", {});
        // A failed ASSERT returns from this helper only. It keeps the next line from using a null
        // group, but the calling test carries on.
        ASSERT_TRUE(engine->group);
        // No simulated time passes here. The first merge starts two seconds after the attach, so
        // callers run the clock for 2.1 s when they want it under way.
        engine->group->finishAttach(std::nullopt);
    }
    // An empty error means success, which would look the same as a completion that never ran;
    // called tells the two apart.
    struct Result {
        bool called = false;
        std::optional<Error> error;
    };
    DatabaseSyncManager::Completion record(Result& r) {
        // The lambda keeps a reference to r, so the Result has to live until the completion has
        // run or been dropped.
        return [&r](std::optional<Error> e) {
            r.called = true;
            r.error = e;
        };
    }
    std::shared_ptr<FakeEngine> engine;
    std::shared_ptr<DatabaseSyncManager> manager;
    int begins = 0, ends = 0;
};

TEST_F(Sync, FirstSyncAttachesThenMergesTwoSecondsLater) {
    Result r;
    manager->connectToSyncService("cloudKit", record(r));
    EXPECT_TRUE(manager->canSynchronize());
    ASSERT_TRUE(engine->group);
    EXPECT_EQ(engine->group->attaches, 1);
    EXPECT_TRUE(manager->isNetworkActivityIndicatorVisible());
    engine->group->finishAttach(std::nullopt);
    // The completion given to connectToSyncService belongs to the attach: it has run although no
    // merge has started yet.
    EXPECT_TRUE(r.called);
    EXPECT_FALSE(r.error);
    EXPECT_EQ(engine->group->merges, 0);
    // The two steps close in on the two-second delay: nothing at 1.9 s, one merge by 2.1 s.
    platform::main_clock::runFor(1.9);
    EXPECT_EQ(engine->group->merges, 0);
    platform::main_clock::runFor(0.2);
    EXPECT_EQ(engine->group->merges, 1) << "the first merge follows the attach unasked";
    engine->group->finishMerge(std::nullopt);
    // The date is checked both on the manager and in the user defaults, where it would outlast the
    // process.
    ASSERT_TRUE(manager->lastSyncDate());
    EXPECT_TRUE(skyvelaUserDefaults().objectForKey(kUserDefaultsSyncLastSyncDate));
}

TEST_F(Sync, RequestsDuringAMergeEndAtOnceAndNotificationsComeOnce) {
    connectAndAttach();
    platform::main_clock::runFor(2.1);
    ASSERT_TRUE(engine->group->merging);
    EXPECT_TRUE(manager->isSyncing());
    Result r;
    // The merge already running is not joined or queued behind: the caller gets its completion at
    // once, without an error, and the fake still counts one merge.
    manager->synchronizeWithCompletion(record(r));
    EXPECT_TRUE(r.called);
    EXPECT_FALSE(r.error);
    EXPECT_EQ(engine->group->merges, 1) << "saves during a merge start no further merge";
    engine->group->finishMerge(std::nullopt);
    EXPECT_FALSE(manager->isSyncing());
    // FakeGroup posts nothing for an attach, so that pair of notifications cannot come from the
    // engine's own events. The request made during the merge adds neither a begin nor an end.
    EXPECT_EQ(begins, 2) << "one for the attach, one for the merge";
    EXPECT_EQ(ends, 2);
    EXPECT_EQ(manager->activeMergeCount(), 0u);
}

TEST_F(Sync, FailedFirstAttachDisablesWithItsText) {
    Result r;
    manager->connectToSyncService("cloudKit", record(r));
    // A pointer of the test's own keeps this group readable after the manager has let go of its
    // ensemble, so dismantled can still be checked.
    auto group = engine->group;
    group->finishAttach(engineError(7));
    EXPECT_TRUE(r.called);
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->code, 7);
    EXPECT_FALSE(manager->canSynchronize());
    ASSERT_TRUE(manager->lastErrorText());
    // Searched for rather than compared whole, because the manager may put words of its own around
    // the engine's text.
    EXPECT_NE(manager->lastErrorText()->find("engine says no"), std::string::npos);
    EXPECT_TRUE(group->dismantled);
    EXPECT_FALSE(manager->ensemble());
}

TEST_F(Sync, MergeOutcomes) {
    // Each row gives the error a merge ends with, whether the last sync date may move, and the
    // text left behind. A cancelled merge reports its error to the caller but leaves no text,
    // while the two real failures leave one; only success touches the date.
    struct Case {
        const char* name;
        std::optional<Error> error;
        bool movesDate;
        std::optional<std::string> text;
    } cases[] = {
        {"success", std::nullopt, true, std::nullopt},
        {"cancelled", engineError(platform::SyncEngineErrorCancelled), false, std::nullopt},
        {"data removed", engineError(platform::SyncEngineErrorCloudDataDisappeared), false,
         std::string(DatabaseSyncManager::kCloudDataRemovedText)},
        {"other", engineError(9), false, std::string("Error merging: engine says no")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row gets its own engine and manager, so neither the text nor the date of one
        // outcome leaks into the next. The matching TearDown ends the pass.
        SetUp();
        connectAndAttach();
        platform::main_clock::runFor(2.1);
        // An earlier sync left a date behind.
        engine->group->finishMerge(std::nullopt);
        ASSERT_TRUE(manager->lastSyncDate());
        const auto before = manager->lastSyncDate();
        Result mine;
        manager->synchronizeWithCompletion(record(mine));
        // With the store attached and idle, a request starts its merge at once, without any run of
        // the clock.
        ASSERT_TRUE(engine->group->merging);
        engine->group->finishMerge(c.error);
        EXPECT_TRUE(mine.called);
        // The caller receives the engine's error unchanged, even for a cancel, where lastErrorText
        // stays empty.
        EXPECT_EQ(mine.error, c.error);
        if (c.movesDate)
            EXPECT_TRUE(manager->lastSyncDate() && *manager->lastSyncDate() >= *before);
        else
            EXPECT_EQ(manager->lastSyncDate(), before);
        EXPECT_EQ(manager->lastErrorText(), c.text);
        // The next attempt clears the text.
        manager->synchronizeWithCompletion({});
        // The text is gone as soon as the new attempt starts, before its result is known. The
        // merge is then finished so that none is pending when the pass is torn down.
        EXPECT_FALSE(manager->lastErrorText());
        engine->group->finishMerge(std::nullopt);
        TearDown();
    }
}

TEST_F(Sync, DisablingForgetsTheLastSyncAndRemovalAsksTheStore) {
    connectAndAttach();
    platform::main_clock::runFor(2.1);
    engine->group->finishMerge(std::nullopt);
    ASSERT_TRUE(manager->lastSyncDate());
    bool done = false;
    manager->disconnectFromSyncServiceWithCompletion([&] { done = true; });
    // The fake detaches before its call returns, so the whole disconnect is over without running
    // the clock.
    EXPECT_TRUE(done);
    EXPECT_FALSE(manager->canSynchronize());
    EXPECT_FALSE(manager->lastSyncDate());
    EXPECT_FALSE(skyvelaUserDefaults().objectForKey(kUserDefaultsSyncLastSyncDate));

    Result r;
    engine->store->removeError = engineError(3);
    manager->removeEnsembleWithCompletion(record(r));
    // Unlike the disconnect above, the removal is given the chance to finish through the main
    // clock before its result is read.
    platform::main_clock::runUntilIdle();
    EXPECT_TRUE(r.called);
    EXPECT_EQ(r.error, engineError(3));
    EXPECT_EQ(engine->store->removed, std::vector<std::string>{"MainStore.v2"});
    // The store is let go although the removal failed; the failure is only reported to the caller.
    EXPECT_FALSE(manager->cloudFileSystem());

    Result flushed;
    manager->flushPendingChanges(record(flushed));
    EXPECT_TRUE(flushed.called) << "disabled: done at once";
}

// --- The sync screen ---------------------------------------------------------------------------

struct SyncScreen : Sync {
    std::shared_ptr<SyncSettingsViewController> show(platform::TestWindow& w, bool cellular = false) {
        screen = SyncSettingsViewController::create(manager);
        // Set before the window shows the screen, because the heights of the cellular rows depend
        // on it.
        screen->setHas3GCapabilities(cellular);
        nav = platform::NavigationController::create(screen);
        w.show(nav);
        return screen;
    }
    SVTableViewCell* cell(int row) {
        // Gives null when the row has no cell or one of another class. The pointer does not own
        // the cell, so fetch it again after a refresh instead of keeping it.
        return dynamic_cast<SVTableViewCell*>(screen->tableView()->cellForRowAtIndexPath({0, row}).get());
    }
    std::shared_ptr<platform::AlertController> alert() {
        // An alert may be presented by the navigation controller or by the screen itself, so both
        // are asked, the former first. The result is null when nothing is shown or when what is
        // shown is no alert.
        auto shown = nav->presentedViewController() ? nav->presentedViewController() : screen->presentedViewController();
        return std::dynamic_pointer_cast<platform::AlertController>(shown);
    }
    std::shared_ptr<SyncSettingsViewController> screen;
    std::shared_ptr<platform::NavigationController> nav;
};

TEST_F(SyncScreen, CellularRowsTakeNoSpaceWithoutCellular) {
    for (bool cellular : {false, true}) {
        platform::TestWindow w;
        show(w, cellular);
        auto* table = screen->tableView();
        // Without cellular the rows stay in the table with a height of 0, so the row numbers of
        // the enum hold in both cases.
        EXPECT_EQ(table->rectForRowAtIndexPath({0, SyncSettingsViewController::DescriptionRow}).height(), cellular ? 128 : 0);
        EXPECT_EQ(table->rectForRowAtIndexPath({0, SyncSettingsViewController::CellularRow}).height(), cellular ? 64 : 0);
    }
}

TEST_F(SyncScreen, EveryRowsTextsReadOnTheirCellInBothAppearances) {
    platform::TestWindow w;
    // Shown with cellular, so that the rows which otherwise have no height are checked too.
    show(w, true);
    for (int row = 0; row < SyncSettingsViewController::RowCount; ++row) {
        if (row == SyncSettingsViewController::StatusRow) continue;  // drawn by the status view itself
        SVTableViewCell* c = cell(row);
        ASSERT_TRUE(c) << row;
        ASSERT_TRUE(c->backgroundColor()) << row;
        for (bool dark : {false, true})
            for (const platform::Label* l : {c->textLabel(), c->detailTextLabel()}) {
                if (!l || l->text().empty()) continue;
                // Text and background are resolved for the same appearance, since either colour
                // may differ between light and dark.
                EXPECT_GE(platform::contrastRatio(l->textColor().resolved(dark), c->backgroundColor()->resolved(dark)), 4.5)
                    << l->text() << (dark ? " dark" : " light");
            }
    }
}

TEST_F(SyncScreen, StatusFollowsTheManager) {
    platform::TestWindow w;
    show(w);
    EXPECT_TRUE(screen->syncView()->isHidden()) << "off: no status";
    EXPECT_TRUE(cell(SyncSettingsViewController::SyncNowRow)->disabled());
    EXPECT_FALSE(cell(SyncSettingsViewController::RemoveCloudDataRow)->disabled());
    connectAndAttach();
    screen->refreshUI();
    // Attached but not yet merged: there is no last sync date, so the title says never.
    EXPECT_EQ(screen->syncView()->titleLabel()->text(), common("database_sync_last_sync") + ": " + common("database_sync_never"));
    EXPECT_TRUE(cell(SyncSettingsViewController::RemoveCloudDataRow)->disabled());
    EXPECT_TRUE(cell(SyncSettingsViewController::FolderRow)->disabled()) << "the folder changes only while off";

    platform::main_clock::runFor(2.1);  // the first merge starts
    // Lets the window handle what the start of the merge set off before the texts are read.
    w.runUntilIdle();
    EXPECT_EQ(cell(SyncSettingsViewController::SyncNowRow)->textLabel()->text(), common("database_sync_cancel_sync"));
    EXPECT_EQ(screen->syncView()->titleLabel()->text(), common("database_sync_syncing"));
    EXPECT_TRUE(screen->syncView()->isSynchronizing());
    // Progress reaches the bar by way of the notification alone; the group is not asked for it.
    post(platform::kSyncActivityDidMakeProgressNotification, platform::SyncActivity::Merging, 0.4);
    EXPECT_FLOAT_EQ(screen->syncView()->progressView()->progress(), 0.4f);

    // The row that starts a sync is the one that cancels it while a merge runs. The fake only
    // counts the cancel, so the screen goes on showing a sync until finishMerge.
    screen->tableViewDidSelectRowAtIndexPath(*screen->tableView(), {0, SyncSettingsViewController::SyncNowRow});
    EXPECT_EQ(engine->group->cancels, 1) << "the action cancels a running merge";
    engine->group->finishMerge(engineError(9));
    w.runFor(0.1);
    EXPECT_EQ(screen->syncView()->titleLabel()->text(), common("database_sync_syncing")) << "refreshed 0.2 s after the end";
    // 0.1 s and 0.15 s make 0.25 s, just past the 0.2 s delay, so the title has changed now though
    // it had not at the previous check.
    w.runFor(0.15);
    EXPECT_EQ(screen->syncView()->titleLabel()->text(), "Error merging: engine says no");
    EXPECT_EQ(cell(SyncSettingsViewController::SyncNowRow)->textLabel()->text(), common("database_sync_sync_now"));
}

TEST_F(SyncScreen, SwitchNeedsNetworkAndAFolder) {
    // The rows go through the checks in turn: no network, network but no account, and both
    // present. Only the last gets as far as the backup warning, which is a question: sync stays
    // off until it is answered.
    struct Case {
        long reachability;
        platform::CloudAccountStatus status;
        const char* alertTitle;
    } cases[] = {{0, platform::CloudAccountStatus::Available, "database_sync_enable_warning_title"},
                 {1, platform::CloudAccountStatus::NoAccount, "database_sync_icloud_disabled_title"},
                 {1, platform::CloudAccountStatus::Available, "database_sync_backup_warning_title"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alertTitle);
        platform::TestWindow w;
        // The function refers to the current row. The next pass replaces it, and TearDown clears
        // the last one.
        SyncSettingsViewController::setReachabilityStatusFunction([&] { return c.reachability; });
        engine->store->status = c.status;
        show(w);
        screen->switchSyncView()->setOn(true);
        // The action is sent by hand, as a user's tap on the switch would do.
        screen->switchSyncView()->sendActionsForControlEvents(platform::ControlEvents::ValueChanged);
        w.settle();
        auto a = alert();
        ASSERT_TRUE(a);
        EXPECT_EQ(a->title(), common(c.alertTitle));
        EXPECT_FALSE(manager->canSynchronize());
        // At the backup warning nothing has been refused yet, so the position of the switch is
        // left unchecked there.
        if (std::string(c.alertTitle) != "database_sync_backup_warning_title") {
            EXPECT_FALSE(screen->switchSyncView()->isOn()) << "the switch goes back";
        }
        a->dismissViewController(false);
        w.settle();
    }
}

TEST_F(SyncScreen, ConfirmedSwitchEnablesBehindTheOverlay) {
    platform::TestWindow w;
    SyncSettingsViewController::setReachabilityStatusFunction([] { return 1L; });
    show(w);
    screen->switchSyncView()->setOn(true);
    screen->switchSyncView()->sendActionsForControlEvents(platform::ControlEvents::ValueChanged);
    w.settle();
    ASSERT_TRUE(alert());
    w.tapText(common("button_ok"));
    w.settle();
    // Sync counts as enabled as soon as the user confirms, while the attach is still pending. The
    // overlay and the blocked navigation bar last until finishAttach.
    EXPECT_TRUE(manager->canSynchronize());
    ASSERT_TRUE(screen->progressHUD());
    EXPECT_EQ(screen->progressHUD()->labelText(), common("database_sync_enabling_sync"));
    EXPECT_FALSE(nav->navigationBar()->isUserInteractionEnabled());
    engine->group->finishAttach(std::nullopt);
    w.settle();
    EXPECT_FALSE(screen->progressHUD());
    EXPECT_TRUE(nav->navigationBar()->isUserInteractionEnabled());
}

TEST_F(SyncScreen, RemovalErrorsShowAnAlert) {
    platform::TestWindow w;
    show(w);
    engine->store->removeError = engineError(4);
    screen->removeCloudData();
    // Allows for the time the overlay takes to go and the alert to come; by then the overlay must
    // be gone.
    w.runFor(1.5);
    auto a = alert();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->title(), common("database_sync_remove_cloud_data_error_title"));
    EXPECT_FALSE(screen->progressHUD());
    // The first alert has to go before the second action, or alert() could find it again and the
    // second check would read the wrong title.
    a->dismissViewController(false);
    w.runFor(1.5);

    SyncSettingsViewController::setDuplicateRemover(
        [](std::function<void(std::optional<Error>)> done) { done(Error{"Store", 1, "disk full"}); });
    screen->cleanDatabase();
    w.runFor(1.5);
    a = alert();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->title(), common("database_sync_clean_database_error_title"));
}

// --- The sync folder -------------------------------------------------------------------------------

TEST(SyncFolder, GroupStaysInsideItsFolder) {
    const fs::path root = fs::path(SKYVELA_TEST_TMP_DIR) / "syncfolder";
    // Clears what an earlier run may have left, since the checks depend on which files exist.
    fs::remove_all(root);
    const fs::path folder = root / "cloud", outside = root / "outside";
    fs::create_directories(folder);
    fs::create_directories(outside);
    std::ofstream(outside / "keep.txt") << "mine";

    // An empty path and a folder that does not exist both count as no account, just as a
    // signed-out cloud service would.
    EXPECT_EQ(platform::FolderCloudFileStore("", 2).accountStatus(), platform::CloudAccountStatus::NoAccount);
    EXPECT_EQ(platform::FolderCloudFileStore((root / "missing").string(), 2).accountStatus(),
              platform::CloudAccountStatus::NoAccount);
    platform::FolderCloudFileStore store(folder.string(), 2);
    EXPECT_EQ(store.accountStatus(), platform::CloudAccountStatus::Available);
    // A group name that would lead out of the folder gets an empty path.
    EXPECT_TRUE(store.groupPath("../x").empty());

    // prepareGroup returns the error, if any, so false means success here.
    EXPECT_FALSE(store.prepareGroup("MainStore.v2"));
    EXPECT_TRUE(store.groupExists("MainStore.v2"));
    EXPECT_FALSE(store.prepareGroup("MainStore.v2")) << "a second attach finds it";

    // A marker of a newer schema is refused, never overwritten.
    platform::FolderCloudFileStore older(folder.string(), 1);
    auto e = older.prepareGroup("MainStore.v2");
    // The marker was written by a store of schema 2, and this one knows only schema 1.
    ASSERT_TRUE(e);
    EXPECT_EQ(e->code, platform::SyncEngineErrorBadFile);
    std::ofstream(folder / "MainStore.v2" / "group.json") << "garbage";
    // A marker that cannot be read is an error too; it is not taken for a missing one and written
    // anew.
    EXPECT_TRUE(store.prepareGroup("MainStore.v2"));

    // Starts out holding an error, so the check passes only if the callback really ran and
    // reported success.
    std::optional<Error> removed = Error{};
    store.removeGroup("MainStore.v2", [&](std::optional<Error> err) { removed = err; });
    EXPECT_FALSE(removed);
    EXPECT_FALSE(fs::exists(folder / "MainStore.v2"));

    // A group that is a link out of the folder: the link goes, its target stays.
    fs::create_directory_symlink(outside, folder / "MainStore.v2");
    EXPECT_FALSE(store.groupExists("MainStore.v2"));
    EXPECT_TRUE(store.prepareGroup("MainStore.v2"));
    store.removeGroup("MainStore.v2", [](std::optional<Error>) {});
    // symlink_status looks at the link itself. A plain exists would follow it and report on the
    // target, which is meant to stay.
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "MainStore.v2")));
    EXPECT_TRUE(fs::exists(outside / "keep.txt"));
}

TEST_F(Sync, FolderEngineWithoutAFolderIsNoAccountAndAVanishedGroupDetaches) {
    auto folderManager = DatabaseSyncManager::create(std::make_shared<SyncFolderEngine>(), "");
    // SetUp removed the folder setting, so the engine has no folder to work with yet.
    EXPECT_EQ(folderManager->accountStatus(), platform::CloudAccountStatus::NoAccount);

    const fs::path folder = fs::path(SKYVELA_TEST_TMP_DIR) / "chosen";
    fs::remove_all(folder);
    fs::create_directories(folder);
    SyncFolderEngine::setSyncFolder(folder.string());
    EXPECT_EQ(folderManager->accountStatus(), platform::CloudAccountStatus::Available);
    // The folder engine attaches and merges on its worker and completes on the main loop.
    folderManager->connectToSyncService("cloudKit", {});
    ASSERT_TRUE(platform::RunLoop::main().runUntil(
        [&] { return folderManager->ensemble() && folderManager->ensemble()->isAttached(); }, 60));
    EXPECT_TRUE(fs::exists(folder / "MainStore.v2" / "group.json"));

    // The group vanishes after the attach but before the first merge, which is due two seconds
    // later and is the one to find it gone.
    fs::remove_all(folder / "MainStore.v2");
    platform::main_clock::runFor(2.1);
    EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return !folderManager->canSynchronize(); }, 60));
    EXPECT_EQ(folderManager->lastErrorText(), std::string(DatabaseSyncManager::kCloudDataRemovedText));
    EXPECT_FALSE(folderManager->canSynchronize()) << "the engine detached the store by itself";
}

// The sync folder goes away (an unmounted disk): the engine detaches the store and the manager
// turns synchronisation off, as it does. Plans deleted meanwhile (before and after a restart)
// stay deleted when the folder is back and synchronisation is turned on again: the deletions
// reach the other device, and its later offers of its objects do not bring them back.
TEST_F(Sync, PlansDeletedWhileTheFolderIsAwayStayDeletedWhenItReturns) {
    const fs::path dir = fs::path(SKYVELA_TEST_TMP_DIR) / "away";
    fs::remove_all(dir);
    fs::create_directories(dir / "folder");
    SyncFolderEngine::setSyncFolder((dir / "folder").string());
    // Held by pointer so that the restart further down can put a new Database on the same file in
    // its place.
    auto database = std::make_unique<Database>((dir / "A.sqlite").string(), Database::staticStoreURL());
    const auto makeManager = [&] {
        // The engine gets a function, not a coordinator. It refers to the variable, so it finds
        // whichever database is open when it is called.
        auto engine = std::make_shared<SyncFolderEngine>([&] { return database->persistentStoreCoordinator(); });
        auto m = DatabaseSyncManager::create(engine, "");
        m->setMergedChangesHandler([&](const platform::ObjectsChange& c) {
            auto ctx = database->managedObjectContext();
            // Merged changes are brought into the main context, the one that named() reads, on
            // that context's own queue.
            ctx->performBlockAndWait([&] { ctx->mergeChangesFromContextDidSave(c); });
        });
        m->setRemoteChangesHandler([] {});
        return m;
    };
    auto a = makeManager();
    const auto named = [&](const std::string& name) -> std::shared_ptr<Planning> {
        for (const auto& p : database->managedObjectContext()->fetch<Planning>(Planning::fetchRequest()))
            if (p->name() == name) return p;
        return nullptr;
    };
    const auto untilIdle = [&](DatabaseSyncManager& m) {
        // A missing ensemble counts as idle, as after a failed attach. Callers that need a store
        // therefore assert isAttached afterwards.
        EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return !m.ensemble() || (!m.ensemble()->isAttaching() && !m.ensemble()->isMerging()); }, 60));
    };
    const auto syncA = [&] {
        // The outer optional says whether the completion has run, the inner one holds its error.
        // On a timeout the expectation has already failed, and the function returns no error.
        std::optional<std::optional<Error>> result;
        a->synchronizeWithCompletion([&](std::optional<Error> e) { result = e; });
        EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return result.has_value(); }, 60));
        return result.value_or(std::nullopt);
    };
    for (const char* name : {"Deleted before a restart", "Deleted after a restart", "Kept"}) {
        auto p = database->managedObjectContext()->insertNewObject<Planning>();
        p->setName(std::string(name));
        p->setDate(platform::Date(1000));
    }
    // The plans are saved before sync is turned on, so the store already holds them when it is
    // attached.
    ASSERT_TRUE(database->managedObjectContext()->save());
    a->connectToSyncService("cloudKit", {});
    untilIdle(*a);
    ASSERT_TRUE(a->ensemble() && a->ensemble()->isAttached());
    ASSERT_FALSE(syncA());

    // The other device: a store of its own in the same folder, with the three plans.
    Database other((dir / "B.sqlite").string(), Database::staticStoreURL());
    auto b = platform::FolderStoreGroup::create(
        "MainStore.v2", other.persistentStoreCoordinator(),
        std::make_shared<platform::FolderCloudFileStore>((dir / "folder").string(), platform::FolderStoreGroup::kSchemaVersion));
    // B takes part without a manager; with its watch thread off, it is left to the explicit merges
    // below, which fixes the order of events.
    b->setWatchThreadEnabled(false);
    const auto run = [](const std::function<void(platform::SyncCompletion)>& op) {
        std::optional<std::optional<Error>> result;
        op([&](std::optional<Error> e) { result = e; });
        EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return result.has_value(); }, 60));
        return result.value_or(std::nullopt);
    };
    ASSERT_FALSE(run([&](auto c) { b->attachPersistentStore(c); }));
    ASSERT_FALSE(run([&](auto c) { b->merge(c); }));
    const auto plansOfB = [&] {
        // A multiset, so that a plan arriving twice shows up as a difference. The new context on
        // each call reads what the store holds now, not objects loaded earlier.
        std::multiset<std::string> names;
        auto fresh = platform::ManagedObjectContext::create();
        fresh->setPersistentStoreCoordinator(other.persistentStoreCoordinator());
        for (const auto& p : fresh->fetch<Planning>(Planning::fetchRequest())) names.insert(p->name().value_or(""));
        return names;
    };
    ASSERT_EQ(plansOfB().size(), 3u);

    // The folder goes: the next merge finds the group gone, and synchronisation is off.
    fs::rename(dir / "folder", dir / "unmounted");
    // An empty folder takes the old one's place: the chosen path still exists, but there is no
    // group in it.
    fs::create_directory(dir / "folder");
    // The result is not looked at; what counts is that the manager has turned sync off afterwards.
    syncA();
    EXPECT_FALSE(a->canSynchronize());
    database->managedObjectContext()->deleteObject(named("Deleted before a restart"));
    ASSERT_TRUE(database->managedObjectContext()->save());
    // A restart meanwhile: synchronisation stays off, nothing of the group is made.
    a.reset();
    database = std::make_unique<Database>((dir / "A.sqlite").string(), Database::staticStoreURL());
    a = makeManager();
    a->setup();
    // After the restart setup must leave sync off, although the chosen folder itself is there.
    EXPECT_FALSE(a->ensemble());
    database->managedObjectContext()->deleteObject(named("Deleted after a restart"));
    ASSERT_TRUE(database->managedObjectContext()->save());

    // The folder is back and synchronisation is turned on again.
    fs::remove(dir / "folder");
    fs::rename(dir / "unmounted", dir / "folder");
    a->connectToSyncService("cloudKit", {});
    untilIdle(*a);
    ASSERT_TRUE(a->ensemble() && a->ensemble()->isAttached());
    // The order matters: A has to put its deletions into the folder before B's merge can pick them
    // up.
    EXPECT_FALSE(syncA());
    ASSERT_FALSE(run([&](auto c) { b->merge(c); }));
    EXPECT_EQ(plansOfB(), std::multiset<std::string>{"Kept"}) << "the deletions reached the other device";

    // The other device joins afresh, offering all it holds: nothing deleted comes back.
    b->detachPersistentStore({});
    // The detach was given no completion to wait for, so the run loop is drained before B attaches
    // again.
    platform::RunLoop::main().runUntilIdle();
    ASSERT_FALSE(run([&](auto c) { b->attachPersistentStore(c); }));
    ASSERT_FALSE(run([&](auto c) { b->merge(c); }));
    // A merges after B has offered its objects again, which is the moment a deleted plan could
    // come back.
    EXPECT_FALSE(syncA());
    EXPECT_FALSE(named("Deleted before a restart"));
    EXPECT_FALSE(named("Deleted after a restart"));
    EXPECT_TRUE(named("Kept"));
    b->dismantle();
    a->disconnectFromSyncServiceWithCompletion({});
    // Lets outstanding callbacks run while the objects they refer to are still alive.
    platform::RunLoop::main().runUntilIdle();
}

TEST_F(SyncScreen, FolderChooserTakesTheFolderShown) {
    const fs::path base = fs::path(SKYVELA_TEST_TMP_DIR) / "choose";
    fs::remove_all(base);
    fs::create_directories(base / "Cloud");
    fs::create_directories(base / "Alpha");
    fs::create_directory_symlink(base / "Alpha", base / "Link");
    platform::TestWindow w;
    auto chooser = SyncFolderChooserViewController::create(base.string());
    // A plain controller sits below the chooser, so that there is something to go back to; one
    // controller left at the end means the chooser closed itself.
    auto navigation = platform::NavigationController::create(platform::ViewController::create());
    w.show(navigation);
    navigation->pushViewController(chooser, false);
    w.settle();
    EXPECT_EQ(chooser->subfolders(), (std::vector<std::string>{"Alpha", "Cloud"})) << "no links";
    // The subfolders are Alpha and Cloud, in that order, so the first folder row plus 1 is Cloud.
    // Selecting it only moves into the folder; nothing is stored until the choose row is selected.
    chooser->tableViewDidSelectRowAtIndexPath(*chooser->tableView(), {0, SyncFolderChooserViewController::FirstFolderRow + 1});
    // The path of the temporary directory may itself contain links, so the expected path is
    // brought to its canonical form as well.
    EXPECT_EQ(chooser->currentFolder(), fs::weakly_canonical(base / "Cloud").string());
    chooser->tableViewDidSelectRowAtIndexPath(*chooser->tableView(), {0, SyncFolderChooserViewController::ChooseRow});
    w.settle();
    EXPECT_EQ(SyncFolderEngine::syncFolder(), fs::weakly_canonical(base / "Cloud").string());
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(SyncScreen, RendersOffSyncingAndFailed) {
    const char* keep = std::getenv("SKYVELA_PNG_DIR");
    // The pictures go to the directory named by the variable, or to the test's temporary one when
    // it is unset or empty.
    const fs::path dir = keep && *keep ? fs::path(keep) : fs::path(SKYVELA_TEST_TMP_DIR) / "sync";
    fs::create_directories(dir);
    const std::pair<const char*, platform::DeviceProfile> profiles[] = {
        {"phone", platform::DeviceProfile::phonePortrait()}, {"tablet", platform::DeviceProfile::tabletPortrait()}};
    for (const auto& [name, profile] : profiles) {
        // Four states on two devices give eight pictures, named like sync-off-phone.png.
        for (const char* state : {"off", "syncing", "failed", "refused"}) {
            SetUp();
            platform::TestWindow w(profile);
            w.window().setOverrideUserInterfaceStyle(platform::UserInterfaceStyle::Dark);
            show(w, true);
            if (std::string(state) != "off") {
                connectAndAttach();
                platform::main_clock::runFor(2.1);
                post(platform::kSyncActivityDidMakeProgressNotification, platform::SyncActivity::Merging, 0.6);
                if (std::string(state) == "failed") {
                    engine->group->finishMerge(engineError(9));
                    // Longer than the 0.2 s the screen waits after the end of a merge, so the
                    // picture shows the error and not the progress.
                    w.runFor(0.3);
                }
                // A merge that left sets waiting says which, as the folder's group reports them.
                if (std::string(state) == "refused") {
                    // The text is long and has two lines on purpose, to put the height of the
                    // status row to the test below.
                    engine->group->finishMerge(Error{
                        platform::kSyncEngineErrorDomain, platform::SyncEngineErrorBadFile,
                        "Change set 0000000012.set of 6F1C2A0E-77B1-4C55-9E0B-0A1D2C3B4A59 was applied without a value of "
                        "Planning.date that cannot be read.\nChange set 0000000003.set of 0B7E2D41-1A2B-4C3D-8E9F-112233445566: "
                        "truncated or damaged; it and the later sets of that peer wait."});
                    w.runFor(0.3);
                }
                screen->refreshUI();
            }
            w.runFor(0.5);
            // However long the status, it stays within its row.
            if (auto* status = screen->syncView(); status && !status->isHidden()) {
                // The lower edge of the title is held against the height the screen gives that
                // row. In the off state the view is hidden and the check is skipped.
                EXPECT_LE(status->titleLabel()->frame().maxY(),
                          *screen->tableViewHeightForRowAtIndexPath(*screen->tableView(), {0, SyncSettingsViewController::StatusRow}))
                    << state;
            }
            EXPECT_TRUE(w.renderToPng((dir / (std::string("sync-") + state + "-" + name + ".png")).string()));
            TearDown();
        }
    }
}

}  // namespace
