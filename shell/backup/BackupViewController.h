#pragma once
// The backup screen: plans and user points, with or without their photos, written into one KMZ
// file ("Skyvela-<yyyMMdd>.kmz" in the container's private temporary folder) and offered through
// the share sheet (a copy into the documents folder, or a mail draft with the file). The file is
// removed once the sheet is done with it, shared or not. A backup is restored by opening the
// file with the application; the last row opens the page that says so.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/TableView.h"
#include "ui/DetailViewController.h"
#include "ui/KTSwitch.h"
#include "ui/ProgressHUD.h"
#include "ui/SVTableView.h"

namespace platform {
class ActivityViewController;
}

namespace skyvela {

inline constexpr const char* kUserDefaultsBackupAddPois = "backup_add_pois";
inline constexpr const char* kUserDefaultsBackupAddPlans = "backup_add_plans";
inline constexpr const char* kUserDefaultsBackupAddImages = "backup_add_images";

class BackupViewController : public DetailViewController,
                             public platform::TableViewDataSource,
                             public platform::TableViewDelegate {
public:
    static constexpr const char* kClassName = "BackupViewController";
    enum Row { DescriptionRow = 0, PoisRow, PlansRow, ImagesRow, SpaceRow, StartRow, ImportRow, RowCount };

    static std::shared_ptr<BackupViewController> create() { return platform::makeShared<BackupViewController>(); }

    SVTableView* tableView() const { return tableView_.get(); }
    const std::shared_ptr<KTSwitch>& switchViewAddPois() const { return switchViewAddPois_; }
    const std::shared_ptr<KTSwitch>& switchViewAddPlans() const { return switchViewAddPlans_; }
    const std::shared_ptr<KTSwitch>& switchViewAddImages() const { return switchViewAddImages_; }
    const std::string& zipFilePath() const { return zipFilePath_; }
    bool hasSentFileToApp() const { return hasSentFileToApp_; }
    // The last backup could not be written (it is then not offered for sharing).
    bool backupFailed() const { return backupFailed_; }
    // Why the last backup was refused as one a restore would not take (empty otherwise).
    const std::string& backupRefusal() const { return backupRefusal_; }
    const std::shared_ptr<ProgressHUD>& progressHUD() const { return progressHUD_; }
    const std::shared_ptr<platform::ActivityViewController>& documentInteractionController() const { return sheet_; }

    // "Skyvela-%@.kmz" with today as "yyyMMdd".
    static std::string backupFileName();

    void startBackup();
    // Writes the file (plans first, then points, numbered from 0); the completion runs on the main loop.
    void backupDataWithCompletion(std::function<void()> completion);
    // The file itself: plans, then points, numbered from 0 (false when it could not be written).
    // A backup a restore would refuse (too many photos, a photo over the size a restore reads, the
    // texts over the document size) is not kept: false, and `tooLarge` says why.
    // The file is made under a private name (kPartialBackupPrefix, 0600) and renamed to `path`
    // once whole; with `heldLock` the caller gets the file's descriptor, locked, to close when it
    // is done with the file (a start of another Skyvela meanwhile leaves a locked file alone).
    static bool writeBackup(const std::shared_ptr<platform::ManagedObjectContext>& context, const std::string& path,
                            bool plans, bool pois, bool images, std::string* tooLarge = nullptr, int* heldLock = nullptr);
    // Clears what an earlier run left in the temporary folder (a backup stopped midway, one whose
    // share sheet never closed, an archive of a share that was cut short), unless a running
    // Skyvela holds it; returns how many files went. Called once at start.
    static std::size_t removeLeftoverFiles();
    static constexpr const char* kPartialBackupPrefix = ".Skyvela-backup-";
    ~BackupViewController() override;
    void showActionSheet();
    void deleteZipFile();
    void switchChanged(platform::Control& sender);

    void loadView() override;
    void viewDidLoad() override;

    int tableViewNumberOfRowsInSection(platform::TableView&, int) override { return RowCount; }
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                           const platform::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) override;

protected:
    BackupViewController() = default;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::shared_ptr<SVTableView> tableView_;
    std::shared_ptr<KTSwitch> switchViewAddPois_, switchViewAddPlans_, switchViewAddImages_;
    std::shared_ptr<platform::ActivityViewController> sheet_;
    std::string zipFilePath_;
    std::shared_ptr<ProgressHUD> progressHUD_;
    bool hasSentFileToApp_ = false;
    bool backupFailed_ = false;
    std::string backupRefusal_;
    int backupLock_ = -1;  // the finished backup, locked while the sheet offers it
    void releaseBackupLock();
};

// The page that explains restoring a backup (help page "importBackup").
class BackupImportViewController {
public:
    static constexpr const char* kClassName = "BackupImportViewController";
    static std::shared_ptr<DetailViewController> create();
};

}  // namespace skyvela
