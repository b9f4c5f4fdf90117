#pragma once
// The synchronisation screen: the switch that turns it on and off, the cellular option, the sync
// (or cancel) action, the status block, duplicate removal, removal of the group's data from the
// sync folder, and the sync folder itself (changed only while synchronisation is off). Its state
// is always read back from the sync manager.
#include <functional>
#include <memory>

#include "shell/sync/DatabaseSyncManager.h"
#include "shell/sync/SyncProgressOverlay.h"
#include "shell/sync/SyncView.h"
#include "ui/KTSwitch.h"
#include "ui/SVTableViewController.h"

namespace skyvela {

class SyncSettingsViewController : public SVTableViewController {
public:
    static constexpr const char* kClassName = "SyncSettingsViewController";
    static constexpr double kRefreshDelay = 0.2;
    enum Row { SwitchRow = 0, DescriptionRow, CellularRow, SyncNowRow, StatusRow, CleanRow, RemoveCloudDataRow, FolderRow,
               RowCount };

    static std::shared_ptr<SyncSettingsViewController> create(std::shared_ptr<DatabaseSyncManager> manager = nullptr);
    ~SyncSettingsViewController() override;

    // The network state (0 none, 1 Wi-Fi, 2 cellular); the application delegate's by default.
    static void setReachabilityStatusFunction(std::function<long()> f);
    // Removes duplicate objects from the user store (the store's cleaner by default).
    static void setDuplicateRemover(std::function<void(std::function<void(std::optional<platform::Error>)>)> f);

    KTSwitch* switchSyncView() const { return switchSyncView_.get(); }
    KTSwitch* switchCellularDataView() const { return switchCellularDataView_.get(); }
    SyncView* syncView() const { return syncView_.get(); }
    SyncProgressOverlay* progressHUD() const { return progressHUD_.get(); }
    bool has3GCapabilities() const { return has3GCapabilities_; }
    void setHas3GCapabilities(bool has) { has3GCapabilities_ = has; }
    DatabaseSyncManager& manager() const { return *manager_; }

    void refreshUI();
    void refreshSyncStatus();
    std::string lastSyncString() const;
    std::string syncNowText() const;
    void updateSyncNowText();
    void switchSyncChanged(platform::Control& sender);
    void switchCellularDataChanged(platform::Control& sender);
    void processSyncStateChange();
    void enableSync();
    void disableSync();
    void showCleanDatabaseConfirmation();
    void cleanDatabase();
    void showRemoveCloudDataConfirmation();
    void removeCloudData();
    void chooseSyncFolder();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    int tableViewNumberOfRowsInSection(platform::TableView&, int) override { return RowCount; }
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                           const platform::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) override;

protected:
    explicit SyncSettingsViewController(std::shared_ptr<DatabaseSyncManager> manager);
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    long reachabilityStatus() const;
    void resetSwitchSyncState();
    void showOverlay(const std::string& labelKey, bool determinate);
    void hideOverlay();
    void alert(const std::string& titleKey, const std::string& messageKey);
    void confirm(const std::string& titleKey, const std::string& messageKey, std::function<void()> ok,
                 std::function<void()> cancel = {});
    void setRowDisabled(int row, bool disabled, bool untouchable);
    std::shared_ptr<DatabaseSyncManager> manager_;
    std::shared_ptr<KTSwitch> switchSyncView_;
    std::shared_ptr<KTSwitch> switchCellularDataView_;
    std::shared_ptr<SyncProgressOverlay> progressHUD_;
    std::shared_ptr<SyncView> syncView_;
    double statusHeight_ = 128;  // the status row's height as last laid out
    double statusRowHeight(const platform::TableView& tv) const;
    bool has3GCapabilities_ = false;
    std::shared_ptr<platform::TableViewCell> cells_[RowCount];
};

}  // namespace skyvela
