#include "shell/backup/BackupViewController.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>

#include "core/geo/ColorConstants.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/ContainerPaths.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/StringFormatter.h"
#include "platform/foundation/Utf8.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/ActivityViewController.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/MainClock.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverPresentationController.h"
#include "shell/CustomPoi.h"
#include "shell/CustomPoiImage.h"
#include "shell/Database.h"
#include "shell/Planning.h"
#include "shell/PlanningImage.h"
#include "shell/PoiCategory.h"
#include "ui/CommonText.h"
#include "ui/SVManagedObjectContexts.h"
#include "shell/KMLManager.h"
#include "shell/backup/SaveToDocumentsActivity.h"
#include "ui/DevicePlatform.h"
#include "ui/SVTableViewCell.h"
#include "ui/ScreenSkyvela.h"
#include "ui/UIColor.h"
#include "ui/WebViewController.h"

namespace skyvela {

namespace {

std::shared_ptr<platform::ManagedObjectContext> userContextOf(const DetailViewController& screen) {
    if (auto pair = screen.managedObjectContexts(); pair && pair->userContext()) return pair->userContext();
    return Database::sharedInstance().managedObjectContext();
}

}  // namespace

std::string BackupViewController::backupFileName() {
    platform::DateFormatter formatter;
    formatter.setDateFormat("yyyMMdd");
    return "Skyvela-" + formatter.stringFromDate(platform::Date::now()) + ".kmz";
}

void BackupViewController::loadView() {
    platform::Size size = ScreenSkyvela::appFrame().size;
    if (navigationController()) size.height -= platform::NavigationBar::kHeight;
    auto root = platform::View::create({0, 0, size.width, size.height});
    root->setBackgroundColor(uiColor(ColorConstants::panelColor()));
    root->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    tableView_ = SVTableView::create(root->bounds());
    tableView_->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    tableView_->setBounces(false);
    auto self = sharedAs<BackupViewController>();
    tableView_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
    tableView_->setTableDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
    root->addSubview(tableView_);
    setView(root);
}

void BackupViewController::viewDidLoad() {
    DetailViewController::viewDidLoad();
    auto self = sharedAs<BackupViewController>();
    for (auto* s : {&switchViewAddPois_, &switchViewAddPlans_, &switchViewAddImages_}) {
        *s = KTSwitch::create();
        (*s)->addTarget(self, &BackupViewController::switchChanged, platform::ControlEvents::ValueChanged);
    }
    tableView_->reloadData();
}

std::optional<double> BackupViewController::tableViewHeightForRowAtIndexPath(platform::TableView& tv,
                                                                          const platform::IndexPath& path) {
    if (path.row != DescriptionRow) return 64;
    // The explanation grows past the rows' 64 points when its lines need it (four lines on a
    // narrow phone), so that none of it touches the bar above or the row below.
    const platform::EdgeInsets safe = tv.safeAreaInsets();
    const double width = std::max(0.0, tv.bounds().width() - 34 - safe.left - safe.right);
    const double text = platform::measureText(common("database_backup_description"), platform::Font::systemFont(14), width,
                                              platform::LineBreakMode::WordWrap, 0)
                            .height;
    return std::max(64.0, std::ceil(text) + 16);
}

std::shared_ptr<platform::TableViewCell> BackupViewController::tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                                             const platform::IndexPath& path) {
    const auto grey = uiColor(ColorConstants::menuTextButtonColor());
    std::shared_ptr<SVTableViewCell> cell;
    auto reuse = [&](const char* id, platform::TableViewCellStyle style) {
        cell = std::dynamic_pointer_cast<SVTableViewCell>(tv.dequeueReusableCellWithIdentifier(id));
        if (!cell) cell = SVTableViewCell::create(style, id);
    };
    switch (path.row) {
    case DescriptionRow:
        reuse("cell", platform::TableViewCellStyle::Default);
        cell->textLabel()->setText(common("database_backup_description"));
        cell->textLabel()->setFont(platform::Font::systemFont(14));
        cell->textLabel()->setNumberOfLines(0);
        cell->setTextColor(grey);
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
        cell->setUserInteractionEnabled(false);
        break;
    case PoisRow:
    case PlansRow:
    case ImagesRow: {
        // One reuse identifier for the three: the switch and its stored value are set each time.
        reuse("switchCell", platform::TableViewCellStyle::Default);
        const char* title = path.row == PoisRow ? "menu_stuff_pois" : path.row == PlansRow ? "menu_stuff_plans"
                                                                                            : "database_backup_include_images";
        const char* key = path.row == PoisRow ? kUserDefaultsBackupAddPois
                                              : path.row == PlansRow ? kUserDefaultsBackupAddPlans : kUserDefaultsBackupAddImages;
        auto& s = path.row == PoisRow ? switchViewAddPois_ : path.row == PlansRow ? switchViewAddPlans_ : switchViewAddImages_;
        cell->textLabel()->setText(common(title));
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
        if (s) {
            s->setOn(skyvelaUserDefaults().boolForKey(key));
            cell->setAccessoryView(s);
        }
        break;
    }
    case SpaceRow:
        reuse("cell2", platform::TableViewCellStyle::Subtitle);
        cell->textLabel()->setText("");
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
        cell->setUserInteractionEnabled(false);
        break;
    case StartRow:
        reuse("cell3", platform::TableViewCellStyle::Subtitle);
        cell->textLabel()->setText(common("database_backup_start"));
        cell->setTextColor(uiColor(ColorConstants::skyvelaBlue()));
        break;
    default:
        reuse("cell4", platform::TableViewCellStyle::Subtitle);
        cell->textLabel()->setText(common("database_backup_import"));
        cell->setShowDisclosureIndicator(true);
        break;
    }
    return cell;
}

void BackupViewController::tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) {
    if (path.row == StartRow) {
        startBackup();
    } else if (path.row == ImportRow) {
        if (auto* nav = navigationController()) nav->pushViewController(BackupImportViewController::create(), true);
    }
    tv.deselectRowAtIndexPath(path, true);
}

void BackupViewController::switchChanged(platform::Control& sender) {
    const char* key = &sender == switchViewAddPois_.get()    ? kUserDefaultsBackupAddPois
                      : &sender == switchViewAddPlans_.get() ? kUserDefaultsBackupAddPlans
                      : &sender == switchViewAddImages_.get() ? kUserDefaultsBackupAddImages
                                                               : nullptr;
    auto* s = dynamic_cast<KTSwitch*>(&sender);
    if (!key || !s) return;
    skyvelaUserDefaults().setBool(s->isOn(), key);
    skyvelaUserDefaults().synchronize();
}

void BackupViewController::startBackup() {
    auto& d = skyvelaUserDefaults();
    if (!d.boolForKey(kUserDefaultsBackupAddPlans) && !d.boolForKey(kUserDefaultsBackupAddPois)) {
        auto alert = platform::AlertController::create(common("database_backup_error"), common("database_backup_select_error"));
        alert->addAction(platform::AlertAction::create(common("button_ok"), platform::AlertActionStyle::Cancel, {}));
        presentViewController(alert, true);
        return;
    }
    progressHUD_ = ProgressHUD::create(view());
    progressHUD_->setMode(ProgressHUD::Mode::Indeterminate);
    progressHUD_->setLabelText(common("database_backup_creating_file"));
    progressHUD_->show(true);
    if (auto* nav = navigationController()) nav->navigationBar()->setUserInteractionEnabled(false);
    std::weak_ptr<BackupViewController> weak = sharedAs<BackupViewController>();
    backupDataWithCompletion([weak] {
        auto self = weak.lock();
        if (!self) return;
        if (self->progressHUD_) self->progressHUD_->hide(true);
        self->progressHUD_.reset();
        if (auto* nav = self->navigationController()) nav->navigationBar()->setUserInteractionEnabled(true);
        if (self->backupFailed_) {
            // A file that was not made is not offered: the user hears why instead.
            self->deleteZipFile();
            const std::string message = self->backupRefusal_.empty()
                                            ? common("database_backup_failed_message")
                                            : common("database_backup_too_large_message") + "\n\n" + self->backupRefusal_;
            auto alert = platform::AlertController::create(common("database_backup_failed_title"), message);
            alert->addAction(platform::AlertAction::create(common("button_ok"), platform::AlertActionStyle::Cancel, {}));
            self->presentViewController(alert, true);
            return;
        }
        self->showActionSheet();
    });
}

void BackupViewController::backupDataWithCompletion(std::function<void()> completion) {
    auto context = userContextOf(*this);
    const bool plans = skyvelaUserDefaults().boolForKey(kUserDefaultsBackupAddPlans);
    const bool pois = skyvelaUserDefaults().boolForKey(kUserDefaultsBackupAddPois);
    const bool images = skyvelaUserDefaults().boolForKey(kUserDefaultsBackupAddImages);
    // The file sits in the container's private temporary folder until the share sheet is done.
    zipFilePath_ = (std::filesystem::path(platform::ContainerPaths::temporaryDirectory()) / backupFileName()).string();
    const std::string path = zipFilePath_;
    // Made on the main loop after the overlay had its turn; the user's context is read here.
    backupFailed_ = false;
    std::weak_ptr<BackupViewController> weak = sharedAs<BackupViewController>();
    backupRefusal_.clear();
    platform::main_clock::post([weak, context, path, plans, pois, images, completion] {
        std::string tooLarge;
        int lock = -1;
        const bool ok = writeBackup(context, path, plans, pois, images, &tooLarge, &lock);
        if (!ok) std::cerr << "Error: the backup " << path << " could not be written" << (tooLarge.empty() ? "" : ": ") << tooLarge << "\n";
        if (auto self = weak.lock()) {
            self->backupFailed_ = !ok;
            self->backupRefusal_ = tooLarge;
            self->releaseBackupLock();
            self->backupLock_ = lock;
        } else if (lock >= 0) {
            ::close(lock);
        }
        if (completion) completion();
    });
}

bool BackupViewController::writeBackup(const std::shared_ptr<platform::ManagedObjectContext>& context, const std::string& path,
                                       bool plans, bool pois, bool images, std::string* tooLarge, int* heldLock) {
    std::string unused;
    std::string& why = tooLarge ? *tooLarge : unused;
    why.clear();
    if (heldLock) *heldLock = -1;
    std::error_code ec;
    std::filesystem::remove(path, ec);
    // Written under a private name of its own (0600 from the start, locked while this process
    // holds it), and given its name only once whole: a backup stopped midway leaves no file that
    // looks like one, and the leftover is cleared at the next start.
    const std::filesystem::path target(path);
    std::string partial = (target.parent_path() / (std::string(kPartialBackupPrefix) + "XXXXXX")).string();
    const int fd = ::mkstemp(partial.data());
    if (fd < 0) return false;
    ::flock(fd, LOCK_EX | LOCK_NB);
    struct Held {
        int fd;
        int* out;
        bool kept = false;
        ~Held() {
            if (!kept) ::close(fd);
        }
    } held{fd, heldLock};
    auto zip = platform::ZipWriter::createAtPath(partial);
    if (!zip) {
        std::filesystem::remove(partial, ec);
        return false;
    }
    platform::KMLDocument document;
    KMLManager writer;
    // A backup keeps each stored JPEG as it is (no second loss) and stores it undeflated.
    writer.setPhotoBytes(KMLManager::PhotoBytes::AsStored);
    // What a restore would not take back whole is never offered: the writing stops as soon as it
    // shows, the file goes, and the user hears why.
    const auto budget = KMLManager::archiveBudget();
    const auto refuse = [&] {
        zip->close();
        std::filesystem::remove(partial, ec);
        return false;
    };
    const auto photosFit = [&] {
        if (writer.photoEntriesWritten() + 1 > budget.entries)
            why = "It would hold " + std::to_string(writer.photoEntriesWritten()) + " photos; a backup restores at most " +
                  std::to_string(budget.entries - 1) + ".";
        else if (writer.largestPhotoWritten() > budget.entrySize)
            why = "A photo of " + std::to_string((writer.largestPhotoWritten() + (1u << 20) - 1) >> 20) + " MiB is larger than the " +
                  std::to_string(budget.entrySize >> 20) + " MiB a backup restores.";
        return why.empty();
    };
    // A restore keeps the names and notes a reader of outside text keeps.
    const auto textsFit = [&](const char* kind, const std::optional<std::string>& name, const std::optional<std::string>& notes) {
        const auto longer = [](const std::optional<std::string>& text, std::size_t most) {
            return text && platform::utf8Prefix(*text, most).size() < text->size();
        };
        const auto quoted = [&] {
            const std::string shown(platform::utf8Prefix(name.value_or(""), 40));
            return "\u201C" + platform::validUtf8(shown) + (shown.size() < name.value_or("").size() ? "\u2026" : "") + "\u201D";
        };
        if (longer(name, platform::kMaxNameCharacters))
            why = std::string("The name of the ") + kind + " " + quoted() + " is longer than the " +
                  std::to_string(platform::kMaxNameCharacters) + " characters a backup restores.";
        else if (longer(notes, platform::kMaxNoteCharacters))
            why = std::string("The notes of the ") + kind + " " + quoted() + " are longer than the " +
                  std::to_string(platform::kMaxNoteCharacters) + " characters a backup restores.";
        return why.empty();
    };
    std::uint64_t index = 0;
    if (plans && context) {
        for (const auto& plan : context->fetch<Planning>(Planning::fetchRequest())) {
            if (!textsFit("plan", plan->name(), plan->notes())) return refuse();
            const auto photos = images ? KMLManager::sortedImages(*plan) : KMLManager::Photos();
            writer.addToKML(document, *zip, *plan, images ? &photos : nullptr, index++);
            if (!photosFit()) return refuse();
        }
    }
    if (pois && context) {
        for (const auto& poi : context->fetch<CustomPoi>(CustomPoi::fetchRequest())) {
            if (!textsFit("point", poi->name(), poi->notes())) return refuse();
            const auto photos = images ? KMLManager::sortedImages(*poi) : KMLManager::Photos();
            const auto category = poi->category() ? std::optional<std::string>(poi->category()->localizedName()) : std::nullopt;
            writer.addToKML(document, *zip, poi->name(), poi->notes(), poi->latitude().value_or(0), poi->longitude().value_or(0),
                            poi->cid(), category, images ? &photos : nullptr, index++);
            if (!photosFit()) return refuse();
        }
    }
    const std::string kml = document.toXML();
    if (kml.size() > platform::KMLDocument::kMaxSize) {
        why = "The plans' and points' texts come to " + std::to_string((kml.size() + (1u << 20) - 1) >> 20) + " MiB, more than the " +
              std::to_string(platform::KMLDocument::kMaxSize >> 20) + " MiB a backup restores.";
        return refuse();
    }
    const bool written = zip->addEntry("Skyvela.kml", kml);
    const bool closed = zip->close();
    if (!closed || !written || ::fsync(fd) != 0) return refuse();
    std::filesystem::rename(partial, target, ec);
    if (ec) return refuse();
    // The lock goes with the file to its name: a second Skyvela starting while the share sheet
    // offers it leaves it alone.
    if (heldLock) {
        *heldLock = fd;
        held.kept = true;
    }
    return true;
}

std::size_t BackupViewController::removeLeftoverFiles() {
    const std::filesystem::path folder = platform::ContainerPaths::temporaryDirectory();
    std::error_code ec;
    std::size_t removed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        const bool partial = name.rfind(kPartialBackupPrefix, 0) == 0;
        const bool finished = name.rfind("Skyvela-", 0) == 0 && entry.path().extension() == ".kmz";
        const bool archive = name.rfind(platform::ZipWriter::kTemporaryPrefix, 0) == 0;
        if (!partial && !finished && !archive) continue;
        std::error_code typeError;
        if (!entry.is_regular_file(typeError) || entry.is_symlink(typeError)) continue;
        // A file another running Skyvela writes or offers is locked: it stays.
        const int fd = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue;
        const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (free && std::filesystem::remove(entry.path(), typeError)) ++removed;
        ::close(fd);
    }
    return removed;
}

void BackupViewController::showActionSheet() {
    hasSentFileToApp_ = false;
    auto save = std::make_shared<SaveToDocumentsActivity>();
    sheet_ = platform::ActivityViewController::create({platform::ActivityItem::makeFile(zipFilePath_)}, {save});
    std::weak_ptr<BackupViewController> weak = sharedAs<BackupViewController>();
    std::weak_ptr<SaveToDocumentsActivity> weakSave = save;
    sheet_->setCompletionWithItemsHandler([weak, weakSave](std::optional<std::string> type, bool, const std::vector<platform::ActivityItem>&,
                                                           const std::optional<platform::Error>&) {
        auto self = weak.lock();
        if (!self) return;
        if (type) self->hasSentFileToApp_ = true;
        // Shared or not, the file goes once the sheet is done with it.
        self->deleteZipFile();
        self->sheet_.reset();
        // A copy kept in the documents folder says where it went, or why it is not there.
        auto saved = weakSave.lock();
        if (!saved || type != std::optional<std::string>(SaveToDocumentsActivity::kActivityType)) return;
        const bool ok = saved->savedPath().has_value();
        const std::string text = ok ? common("database_backup_saved_message") : common("database_backup_save_failed_message");
        std::vector<platform::FormatArgument> args;
        if (ok) args = {*saved->savedPath()};
        else args = {SaveToDocumentsActivity::documentsDirectory(), saved->failure()};
        auto alert = platform::AlertController::create(common(ok ? "database_backup_saved_title" : "database_backup_save_failed_title"),
                                                       platform::StringFormatter::format(text, args).value_or(text));
        alert->addAction(platform::AlertAction::create(common("button_ok"), platform::AlertActionStyle::Cancel, {}));
        self->presentViewController(alert, true);
    });
    if (DevicePlatform::hasBigScreen()) {
        sheet_->setModalPresentationStyle(platform::ModalPresentationStyle::Popover);
        if (auto* popover = sheet_->popoverPresentationController()) {
            popover->setSourceView(view());
            const auto b = view()->bounds();
            popover->setSourceRect({0, b.size.height, b.size.width, 0});
        }
    }
    presentViewController(sheet_, true);
}

void BackupViewController::deleteZipFile() {
    if (zipFilePath_.empty()) return;
    std::error_code ec;
    std::filesystem::remove(zipFilePath_, ec);
    if (ec) std::cerr << "Error: " << ec.message() << "\n";
    releaseBackupLock();
}

void BackupViewController::releaseBackupLock() {
    if (backupLock_ >= 0) ::close(backupLock_);
    backupLock_ = -1;
}

BackupViewController::~BackupViewController() { releaseBackupLock(); }

std::shared_ptr<DetailViewController> BackupImportViewController::create() {
    auto page = WebViewController::initWithResourceName("importBackup");
    page->setTitle(common("database_backup_import"));
    return page;
}

}  // namespace skyvela
