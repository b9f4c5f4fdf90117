/*
 * Runs the sync settings table and the jobs started from it. The sync state belongs to manager_;
 * cells are kept in cells_, and refreshUI and refreshSyncStatus bring them into line with it after
 * taps, completions and notifications. Turning sync on or off, cleaning and removing cloud data
 * ask through confirm, put up the overlay held in progressHUD_, start an asynchronous job and take
 * the overlay down in its completion. Those closures hold the controller weakly, so a job that
 * outlives the screen has nothing to update.
 */
#include "shell/sync/SyncSettingsViewController.h"

#include <algorithm>
#include <cmath>

#include "core/geo/ColorConstants.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/StringFormatter.h"
#include "platform/graphics/Contrast.h"
#include "platform/graphics/TextLayout.h"
#include "platform/services/SystemServices.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/MainClock.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "shell/Database.h"
#include "shell/SkyvelaAppDelegate.h"
#include "shell/sync/SyncFolderChooserViewController.h"
#include "shell/sync/SyncFolderEngine.h"
#include "ui/DevicePlatform.h"
#include "ui/SVTableViewCell.h"
#include "ui/UIColor.h"

namespace skyvela {

namespace {

std::string common(const std::string& key) { return platform::localizedString(key, "Common"); }

// One replaceable function for the whole process, not one per controller. While it is empty,
// reachabilityStatus asks the application delegate.
std::function<long()>& reachabilityFunction() {
    static std::function<long()> f;
    return f;
}

using Remover = std::function<void(std::function<void(std::optional<platform::Error>)>)>;
// Shared by the whole process in the same way; while it is empty, cleanDatabase uses the Database
// instance.
Remover& duplicateRemover() {
    static Remover f;
    return f;
}

// The palette's red for a text on `ground`, lightened or darkened just as far as it takes to read
// there in each appearance.
platform::Color readableRedOn(const platform::Color& ground) {
    const platform::Color red = uiColor(ColorConstants::skyvelaRed());
    // Red and ground are resolved for each appearance before they are compared, because a red that
    // reads on one ground may not read on the other.
    return platform::Color::dynamic(platform::withContrast(red.resolved(false), ground.resolved(false), 4.6),
                                    platform::withContrast(red.resolved(true), ground.resolved(true), 4.6));
}

}  // namespace

void SyncSettingsViewController::setReachabilityStatusFunction(std::function<long()> f) {
    reachabilityFunction() = std::move(f);
}

void SyncSettingsViewController::setDuplicateRemover(Remover f) { duplicateRemover() = std::move(f); }

std::shared_ptr<SyncSettingsViewController> SyncSettingsViewController::create(
    std::shared_ptr<DatabaseSyncManager> manager) {
    // A null manager is replaced by the shared one, and the rest of the class calls manager_
    // without testing it.
    return platform::makeShared<SyncSettingsViewController>(manager ? manager : DatabaseSyncManager::sharedInstancePtr());
}

// The cellular capability is read once here. The heights and the hidden flags of two rows both
// depend on it, so a fixed value keeps them in agreement.
SyncSettingsViewController::SyncSettingsViewController(std::shared_ptr<DatabaseSyncManager> manager)
    : manager_(std::move(manager)), has3GCapabilities_(DevicePlatform::has3GCapabilites()) {}

SyncSettingsViewController::~SyncSettingsViewController() {
    // The observers and the delayed refresh are both registered under this address, so both have
    // to be withdrawn before the object is gone.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    platform::main_clock::cancel(this);
}

// The callers act on two values: 0 refuses any change of the sync switch, and 2 asks once more
// before sync is enabled. The fallback 1, used without a replacement function or a matching
// delegate, does neither.
long SyncSettingsViewController::reachabilityStatus() const {
    if (reachabilityFunction()) return reachabilityFunction()();
    if (auto app = std::dynamic_pointer_cast<SkyvelaAppDelegate>(platform::Application::shared().delegate()))
        return app->currentReachabilityStatus();
    return 1;
}

void SyncSettingsViewController::viewDidLoad() {
    SVTableViewController::viewDidLoad();
    setTitle(common("settings_sync_field"));
    navigationItem().setTitle(title());
    // The notification centre keeps these closures until the destructor removes them. A strong
    // reference inside them would keep the controller alive, and that destructor would never run.
    std::weak_ptr<SyncSettingsViewController> weak = sharedAs<SyncSettingsViewController>();
    auto& center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, platform::kSyncActivityDidBeginNotification, [weak](const platform::Notification&) {
        // While an overlay is up it speaks for the running job, so the status row is left alone.
        if (auto self = weak.lock(); self && !self->progressHUD_) self->refreshSyncStatus();
    });
    center.addObserver(this, platform::kSyncActivityDidMakeProgressNotification, [weak](const platform::Notification& n) {
        auto self = weak.lock();
        if (!self) return;
        auto it = n.userInfo.find("progress");
        // A notification without a progress value counts as 0.
        const float p = it == n.userInfo.end() ? 0.0f : static_cast<float>(it->second.doubleValue());
        // Progress goes to one place: the overlay if there is one, else the status row. Before
        // that row has been built, the value is dropped, and refreshSyncStatus later reads the
        // manager's own percentage.
        if (self->progressHUD_)
            self->progressHUD_->setProgress(p);
        else if (self->syncView_)
            self->syncView_->setProgress(p);
    });
    center.addObserver(this, platform::kSyncActivityWillEndNotification, [weak](const platform::Notification&) {
        // The notice comes ahead of the end, when the manager may still report a running sync, so
        // the refresh waits for kRefreshDelay. The delayed call is registered under this object,
        // which lets the destructor cancel it, and it checks the weak reference again when it
        // runs.
        if (auto self = weak.lock())
            platform::main_clock::after(self.get(), kRefreshDelay, [weak] {
                if (auto s = weak.lock()) s->refreshUI();
            });
    });
    tableView()->reloadData();
    refreshUI();
}

void SyncSettingsViewController::viewWillAppear(bool animated) {
    SVTableViewController::viewWillAppear(animated);
    // The folder row may have changed on the chooser.
    cells_[FolderRow].reset();
    // With its slot empty, the folder cell is built anew from the stored path. The reload comes
    // before refreshUI because refreshUI passes over rows that have no cell.
    if (tableView()) tableView()->reloadData();
    refreshUI();
}

std::optional<double> SyncSettingsViewController::tableViewHeightForRowAtIndexPath(platform::TableView& tv,
                                                                                  const platform::IndexPath& path) {
    // Without cellular capability the two rows are given no height instead of being left out. Row
    // numbers therefore match the row constants on every device, and cells_ can be indexed by
    // them.
    switch (path.row) {
    case DescriptionRow: return has3GCapabilities_ ? 128 : 0;
    case CellularRow: return has3GCapabilities_ ? 64 : 0;
    case StatusRow: return statusRowHeight(tv);
    default: return 64;
    }
}

// The status block grows past its 128 points when its text needs the lines (a merge that names
// the sets it left waiting), so that none of it runs into the rows below.
double SyncSettingsViewController::statusRowHeight(const platform::TableView& tv) const {
    // The width left for the text: a table 375 wide without insets gives 341. The lower limit of 0
    // covers a table that has not been laid out yet.
    const platform::EdgeInsets safe = tv.safeAreaInsets();
    const double width = std::max(0.0, tv.bounds().width() - 34 - safe.left - safe.right);
    // The same choice of text as in refreshSyncStatus. If the two differed, the height would be
    // measured for a text that is not the one shown.
    const std::string text = manager_->isSyncing() ? common("database_sync_syncing") : lastSyncString();
    const double lines = platform::measureText(text, platform::Font::systemFont(14), width, platform::LineBreakMode::WordWrap, 0).height;
    // The text 20 points down, the progress bar 20 below it and 10 high, 20 more beneath.
    return std::max(128.0, std::ceil(lines) + 70);
}

std::shared_ptr<platform::TableViewCell> SyncSettingsViewController::tableViewCellForRowAtIndexPath(
    platform::TableView&, const platform::IndexPath& path) {
    const int row = path.row;
    // Keeps a row number outside the table from indexing cells_ out of range; the plain cell
    // returned is not stored.
    if (row < 0 || row >= RowCount) return SVTableViewCell::create(platform::TableViewCellStyle::Default, "none");
    // Since a kept cell is returned as it is, a change of state reaches a row only through the
    // refresh methods, or by emptying its slot as viewWillAppear does for FolderRow.
    if (cells_[row]) return cells_[row];  // each cell is configured once
    auto self = sharedAs<SyncSettingsViewController>();
    const auto blue = uiColor(ColorConstants::skyvelaBlue());
    std::shared_ptr<SVTableViewCell> cell;
    switch (row) {
    case SwitchRow:
        cell = SVTableViewCell::create(platform::TableViewCellStyle::Default, "cell1");
        cell->textLabel()->setText(common("database_sync_label"));
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
        switchSyncView_ = KTSwitch::create();
        // The value is set before the target is added, so building the row can't start
        // switchSyncChanged and its questions.
        switchSyncView_->setOn(manager_->canSynchronize());
        switchSyncView_->addTarget(self, &SyncSettingsViewController::switchSyncChanged,
                                   platform::ControlEvents::ValueChanged);
        cell->setAccessoryView(switchSyncView_);
        break;
    case DescriptionRow:
        cell = SVTableViewCell::create(platform::TableViewCellStyle::Default, "cell2");
        cell->textLabel()->setText(common("database_sync_description"));
        cell->textLabel()->setFont(platform::Font::systemFont(14));
        cell->textLabel()->setNumberOfLines(0);
        cell->setTextColor(uiColor(ColorConstants::menuTextButtonColor()));
        cell->setUserInteractionEnabled(false);
        cell->setHidden(!has3GCapabilities_);
        break;
    case CellularRow:
        cell = SVTableViewCell::create(platform::TableViewCellStyle::Default, "cell3");
        cell->textLabel()->setText(common("database_sync_use_cellular_data"));
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
        switchCellularDataView_ = KTSwitch::create();
        // Again the value comes before the target, so that building the row does not write the
        // setting back.
        switchCellularDataView_->setOn(manager_->useCellularData());
        switchCellularDataView_->addTarget(self, &SyncSettingsViewController::switchCellularDataChanged,
                                           platform::ControlEvents::ValueChanged);
        cell->setAccessoryView(switchCellularDataView_);
        cell->setHidden(!has3GCapabilities_);
        break;
    case SyncNowRow:
        cell = SVTableViewCell::create(platform::TableViewCellStyle::Default, "cell4");
        cell->setTextColor(blue);
        cell->textLabel()->setText(syncNowText());
        break;
    case StatusRow:
        cell = SVTableViewCell::create(platform::TableViewCellStyle::Default, "cell5");
        syncView_ = SyncView::create(cell->contentView()->bounds());
        // The row's height changes with its text, and the view has to grow and shrink with the
        // cell.
        syncView_->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
        cell->contentView()->addSubview(syncView_);
        cell->setUserInteractionEnabled(false);
        break;
    case CleanRow:
        cell = SVTableViewCell::create(platform::TableViewCellStyle::Subtitle, "cell6");
        cell->setTextColor(blue);
        cell->textLabel()->setText(common("database_sync_clean_database"));
        cell->detailTextLabel()->setText(common("database_sync_clean_database_description"));
        cell->detailTextLabel()->setTextColor(uiColor(ColorConstants::menuTextButtonColor()));
        break;
    case RemoveCloudDataRow:
        cell = SVTableViewCell::create(platform::TableViewCellStyle::Default, "cell7");
        // The red is fitted to the cell's own background, or to the panel colour when the cell has
        // none.
        cell->setTextColor(readableRedOn(cell->backgroundColor().value_or(uiColor(ColorConstants::panelColor()))));
        cell->textLabel()->setText(common("database_sync_remove_cloud_data"));
        break;
    case FolderRow: {
        cell = SVTableViewCell::create(platform::TableViewCellStyle::Subtitle, "cell8");
        cell->textLabel()->setText(common("database_sync_folder"));
        // The path is read only while the cell is being built, which is why a change made on the
        // chooser needs a new cell.
        const auto folder = SyncFolderEngine::syncFolder();
        cell->detailTextLabel()->setText(folder ? *folder : common("database_sync_folder_none"));
        cell->detailTextLabel()->setTextColor(uiColor(ColorConstants::skyvelaYellow()));
        cell->setShowDisclosureIndicator(true);
        break;
    }
    default: break;
    }
    // From here on the cell, and with it any switch or status view that a member points to, is the
    // one the refresh methods work on.
    cells_[row] = cell;
    return cell;
}

void SyncSettingsViewController::setRowDisabled(int row, bool disabled, bool untouchable) {
    // A row that has not been built has an empty slot; the cast then gives null and the call does
    // nothing.
    if (auto* cell = dynamic_cast<SVTableViewCell*>(cells_[row].get())) {
        cell->setDisabled(disabled);
        // Interaction is changed only on request, and in both directions, so a row locked earlier
        // is released by the same call. With untouchable false the flag stays as it was.
        if (untouchable) cell->setUserInteractionEnabled(!disabled);
    }
}

void SyncSettingsViewController::refreshUI() {
    // Without a loaded view there is nothing to bring up to date, and viewDidLoad makes this call
    // itself.
    if (!isViewLoaded()) return;
    const bool on = manager_->canSynchronize();
    // The switch is touched only when it disagrees with the manager, for example after a
    // connection attempt that left sync off.
    if (switchSyncView_ && switchSyncView_->isOn() != on) {
        // Set without firing the switch's action.
        switchSyncView_->removeAllActions();
        switchSyncView_->setOn(on, true);
        // Removing the actions took this target away too. Unless it is added back, later taps
        // would move the switch and do nothing else.
        switchSyncView_->addTarget(sharedAs<SyncSettingsViewController>(), &SyncSettingsViewController::switchSyncChanged,
                                   platform::ControlEvents::ValueChanged);
    }
    setRowDisabled(CellularRow, !on, false);
    setRowDisabled(SyncNowRow, !on, true);
    // With sync off the status block is hidden, but its row keeps its height.
    if (syncView_) syncView_->setHidden(!on);
    // Removing the group's data needs synchronisation off and no merge running.
    setRowDisabled(RemoveCloudDataRow, on || manager_->isSyncing(), true);
    // The folder can be changed only while sync is off; the selection handler tests the same
    // condition.
    setRowDisabled(FolderRow, on, true);
    refreshSyncStatus();
}

void SyncSettingsViewController::refreshSyncStatus() {
    // A text of another height lays the rows out again (the cells are kept).
    if (auto* tv = tableView()) {
        const double height = statusRowHeight(*tv);
        // Only a changed height reloads the table. Without the comparison each refresh would lay
        // all the rows out again, even for the same text.
        if (height != statusHeight_) {
            statusHeight_ = height;
            tv->reloadData();
        }
    }
    if (syncView_) {
        const bool syncing = manager_->isSyncing();
        syncView_->setIsSynchronizing(syncing);
        if (syncing) {
            syncView_->setTitle(common("database_sync_syncing"));
            // Taken from the manager, so a screen opened halfway through a sync shows the right
            // progress at once instead of waiting for the next notification.
            syncView_->setProgress(manager_->currentPercentage());
        } else {
            syncView_->setTitle(lastSyncString());
        }
    }
    // refreshUI sets this as well, but the notice that a sync has begun calls only this method,
    // and the removal row has to be locked then too.
    setRowDisabled(RemoveCloudDataRow, manager_->canSynchronize() || manager_->isSyncing(), true);
    updateSyncNowText();
}

std::string SyncSettingsViewController::lastSyncString() const {
    // An error text takes the place of the whole line, date included, for as long as the manager
    // keeps it.
    if (manager_->lastErrorText()) return *manager_->lastErrorText();
    std::string when;
    if (manager_->lastSyncDate()) {
        platform::DateFormatter f;
        f.setDateStyle(platform::DateFormatter::Style::Short);
        f.setTimeStyle(platform::DateFormatter::Style::Short);
        when = f.stringFromDate(*manager_->lastSyncDate());
    } else {
        when = common("database_sync_never");
    }
    // Should formatting fail, the date or the "never" text is shown without its label.
    return platform::StringFormatter::format("%@: %@", {common("database_sync_last_sync"), when}).value_or(when);
}

std::string SyncSettingsViewController::syncNowText() const {
    // One row both starts and cancels a sync, so its text has to follow the same isSyncing test
    // that decides what a tap does.
    return common(manager_->isSyncing() ? "database_sync_cancel_sync" : "database_sync_sync_now");
}

void SyncSettingsViewController::updateSyncNowText() {
    if (auto* cell = dynamic_cast<SVTableViewCell*>(cells_[SyncNowRow].get())) cell->textLabel()->setText(syncNowText());
}

void SyncSettingsViewController::tableViewDidSelectRowAtIndexPath(platform::TableView& tv,
                                                                  const platform::IndexPath& path) {
    tv.deselectRowAtIndexPath(path, true);
    std::weak_ptr<SyncSettingsViewController> weak = sharedAs<SyncSettingsViewController>();
    // The error is not looked at here: lastSyncString shows the manager's lastErrorText, and the
    // refresh brings it into the status row.
    auto refresh = [weak](std::optional<platform::Error>) {
        if (auto self = weak.lock()) self->refreshUI();
    };
    switch (path.row) {
    case SyncNowRow:
        // Tested here as well as by disabling the row, so the action does not depend on the cell
        // being up to date.
        if (!manager_->canSynchronize()) return;
        if (manager_->isSyncing())
            manager_->cancelSynchronizationWithCompletion(refresh);
        else
            manager_->synchronizeWithCompletion(refresh);
        // Refreshes at once so that the row can offer the opposite action while the job runs; the
        // completion refreshes again when it ends.
        refreshUI();
        break;
    case CleanRow: showCleanDatabaseConfirmation(); break;
    case RemoveCloudDataRow:
        // The same condition that enables the row. removeCloudData tests it once more, because the
        // confirmation leaves time for it to change.
        if (!manager_->canSynchronize() && !manager_->isSyncing()) showRemoveCloudDataConfirmation();
        break;
    case FolderRow:
        if (!manager_->canSynchronize()) chooseSyncFolder();
        break;
    default: break;
    }
}

// --- Alerts and the overlay ----------------------------------------------------------------------

void SyncSettingsViewController::alert(const std::string& titleKey, const std::string& messageKey) {
    auto a = platform::AlertController::create(common(titleKey), common(messageKey), platform::AlertControllerStyle::Alert);
    a->addAction(platform::AlertAction::create(common("button_ok"), platform::AlertActionStyle::Cancel));
    presentViewController(a, true);
}

// Both buttons accept an empty function, so a caller with nothing to undo needs to give only ok.
// Nothing waits for the answer: confirm returns at once, and the work goes on in the callbacks.
void SyncSettingsViewController::confirm(const std::string& titleKey, const std::string& messageKey,
                                         std::function<void()> ok, std::function<void()> cancel) {
    auto a = platform::AlertController::create(common(titleKey), common(messageKey), platform::AlertControllerStyle::Alert);
    a->addAction(platform::AlertAction::create(common("button_cancel"), platform::AlertActionStyle::Cancel,
                                               [cancel](platform::AlertAction&) {
                                                   if (cancel) cancel();
                                               }));
    a->addAction(platform::AlertAction::create(common("button_ok"), platform::AlertActionStyle::Default,
                                               [ok](platform::AlertAction&) {
                                                   if (ok) ok();
                                               }));
    presentViewController(a, true);
}

void SyncSettingsViewController::showOverlay(const std::string& labelKey, bool determinate) {
    // An overlay still held from an earlier job is told to hide before its pointer is replaced;
    // otherwise nothing would take it off the view.
    if (progressHUD_) progressHUD_->hide();
    progressHUD_ = SyncProgressOverlay::create(view());
    // The mode is set before show, which starts the spinner only in indeterminate mode.
    progressHUD_->setMode(determinate ? SyncProgressOverlay::Mode::Determinate : SyncProgressOverlay::Mode::Indeterminate);
    progressHUD_->setLabelText(common(labelKey));
    progressHUD_->show();
    // Keeps the user from leaving through the navigation bar while a job runs. Each path that
    // shows the overlay must therefore reach hideOverlay, or the bar stays locked.
    if (auto* nav = navigationController()) nav->navigationBar()->setUserInteractionEnabled(false);
}

void SyncSettingsViewController::hideOverlay() {
    if (progressHUD_) progressHUD_->hide();
    // The overlay may stay on screen for the rest of its minimum time, kept by the view. Dropping
    // the pointer now already sends progress and status changes to the status row again. Calling
    // this without an overlay only unlocks the bar.
    progressHUD_.reset();
    if (auto* nav = navigationController()) nav->navigationBar()->setUserInteractionEnabled(true);
}

// --- Switches -----------------------------------------------------------------------------------

void SyncSettingsViewController::resetSwitchSyncState() {
    // The user's tap has moved the switch before anything was decided. This puts it back to the
    // manager's state, with its target removed meanwhile so that the move does not start the
    // questions again.
    if (!switchSyncView_) return;
    switchSyncView_->removeAllActions();
    switchSyncView_->setOn(manager_->canSynchronize(), true);
    switchSyncView_->addTarget(sharedAs<SyncSettingsViewController>(), &SyncSettingsViewController::switchSyncChanged,
                               platform::ControlEvents::ValueChanged);
}

// Runs the checks in order: reachability, account, then the user's consent. They apply to turning
// sync off as well as on, and each way out that changes nothing resets the switch.
void SyncSettingsViewController::switchSyncChanged(platform::Control&) {
    if (reachabilityStatus() == 0) {
        alert("database_sync_enable_warning_title", "database_sync_enable_warning");
        resetSwitchSyncState();
        return;
    }
    if (manager_->accountStatus() == platform::CloudAccountStatus::NoAccount) {
        alert("database_sync_icloud_disabled_title", "database_sync_icloud_disable_message");
        resetSwitchSyncState();
        return;
    }
    std::weak_ptr<SyncSettingsViewController> weak = sharedAs<SyncSettingsViewController>();
    confirm(
        "database_sync_backup_warning_title", "database_sync_warning",
        [weak] {
            if (auto s = weak.lock()) s->processSyncStateChange();
        },
        [weak] {
            if (auto s = weak.lock()) s->resetSwitchSyncState();
        });
}

void SyncSettingsViewController::processSyncStateChange() {
    // The manager's present state decides the direction, not the position of the switch: if it can
    // synchronise now, the confirmed change is to turn that off.
    if (manager_->canSynchronize()) {
        disableSync();
        return;
    }
    // A second question, asked only when sync is about to be enabled at status 2. Refusing it
    // resets the switch, as refusing the first one does.
    if (reachabilityStatus() == 2) {
        std::weak_ptr<SyncSettingsViewController> weak = sharedAs<SyncSettingsViewController>();
        confirm(
            "settings_sync_field", "database_sync_with_wwan",
            [weak] {
                if (auto s = weak.lock()) s->enableSync();
            },
            [weak] {
                if (auto s = weak.lock()) s->resetSwitchSyncState();
            });
        return;
    }
    enableSync();
}

void SyncSettingsViewController::enableSync() {
    // A determinate overlay, since the progress notifications feed its bar while the connection is
    // made.
    showOverlay("database_sync_enabling_sync", true);
    std::weak_ptr<SyncSettingsViewController> weak = sharedAs<SyncSettingsViewController>();
    manager_->connectToSyncService(DatabaseSyncManager::kCloudService, [weak](std::optional<platform::Error>) {
        auto self = weak.lock();
        if (!self) return;
        // The overlay goes before the first sync starts. The handler for begun activity ignores
        // the notice while progressHUD_ is set, so the status row would otherwise miss it.
        self->hideOverlay();
        // Sets the switch and the rows from what the manager reports, whatever the connection
        // attempt led to.
        self->refreshUI();
        // The registration for remote notifications waits for this first sync to end and is made
        // whether or not it gave an error.
        self->manager_->synchronizeWithCompletion([](std::optional<platform::Error>) {
            platform::SystemServices::shared().registerForRemoteNotifications();
        });
    });
}

void SyncSettingsViewController::disableSync() {
    showOverlay("database_sync_disabling_sync", false);
    std::weak_ptr<SyncSettingsViewController> weak = sharedAs<SyncSettingsViewController>();
    manager_->disconnectFromSyncServiceWithCompletion([weak] {
        auto self = weak.lock();
        if (!self) return;
        // Sync is off by the manager's account now, so this can release the folder and removal
        // rows.
        self->refreshUI();
        self->hideOverlay();
    });
}

void SyncSettingsViewController::switchCellularDataChanged(platform::Control& sender) {
    // The cast holds because this target is added only to switchCellularDataView_, which is a
    // KTSwitch. The choice goes to the user defaults, not through manager_.
    skyvelaUserDefaults().setBool(static_cast<KTSwitch&>(sender).isOn(), kUserDefaultsSyncUseCellularData);
    skyvelaUserDefaults().synchronize();
}

// --- Cleaning and removal -----------------------------------------------------------------------

void SyncSettingsViewController::showCleanDatabaseConfirmation() {
    std::weak_ptr<SyncSettingsViewController> weak = sharedAs<SyncSettingsViewController>();
    // No cancel function is given, because nothing has changed before the user agrees.
    confirm("database_sync_backup_warning_title", "database_sync_clean_database_warning", [weak] {
        if (auto s = weak.lock()) s->cleanDatabase();
    });
}

void SyncSettingsViewController::cleanDatabase() {
    showOverlay("database_sync_cleaning_database_in_progress", false);
    std::weak_ptr<SyncSettingsViewController> weak = sharedAs<SyncSettingsViewController>();
    // One completion serves both removers. The overlay is taken down first, so that a failure is
    // reported on a screen whose navigation bar works again; success is silent.
    auto done = [weak](std::optional<platform::Error> error) {
        auto self = weak.lock();
        if (!self) return;
        self->hideOverlay();
        if (error) self->alert("database_sync_clean_database_error_title", "database_sync_clean_database_error");
    };
    if (duplicateRemover())
        duplicateRemover()(done);
    else
        Database::sharedInstance().removeDuplicatesWithCompletion(done);
}

void SyncSettingsViewController::showRemoveCloudDataConfirmation() {
    std::weak_ptr<SyncSettingsViewController> weak = sharedAs<SyncSettingsViewController>();
    confirm("database_sync_backup_warning_title", "database_sync_remove_cloud_warning", [weak] {
        if (auto s = weak.lock()) s->removeCloudData();
    });
}

void SyncSettingsViewController::removeCloudData() {
    if (manager_->isSyncing() || manager_->canSynchronize()) {
        // A merge started meanwhile: nothing is removed, and no overlay is left behind.
        refreshUI();
        return;
    }
    showOverlay("database_sync_removing_cloud_data_in_progress", false);
    std::weak_ptr<SyncSettingsViewController> weak = sharedAs<SyncSettingsViewController>();
    // The refresh follows the removal whether it worked or not, and the alert comes last, once the
    // overlay is gone.
    manager_->removeEnsembleWithCompletion([weak](std::optional<platform::Error> error) {
        auto self = weak.lock();
        if (!self) return;
        self->hideOverlay();
        self->refreshUI();
        if (error) self->alert("database_sync_remove_cloud_data_error_title", "database_sync_remove_cloud_data_error");
    });
}

void SyncSettingsViewController::chooseSyncFolder() {
    // Created without a start path, the chooser opens on the stored folder, or on the home folder
    // if there is none. It hands nothing back: it writes the user defaults, and viewWillAppear
    // rebuilds the folder row from them on return.
    if (auto* nav = navigationController()) nav->pushViewController(SyncFolderChooserViewController::create(), true);
}

}  // namespace skyvela
