/*
 * Browses the directories of the file system one level at a time and stores the one the user
 * takes. showFolder alone changes current_ and subfolders_; the table callbacks read both, so a
 * row number less FirstFolderRow is an index into subfolders_. A tap either stores current_ and
 * leaves the screen, or calls showFolder again with the parent or a child.
 */
#include "shell/sync/SyncFolderChooserViewController.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "core/geo/ColorConstants.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/NavigationController.h"
#include "shell/sync/SyncFolderEngine.h"
#include "ui/SVTableViewCell.h"
#include "ui/UIColor.h"

namespace skyvela {

namespace fs = std::filesystem;

std::shared_ptr<SyncFolderChooserViewController> SyncFolderChooserViewController::create(std::string start) {
    return platform::makeShared<SyncFolderChooserViewController>(std::move(start));
}

SyncFolderChooserViewController::SyncFolderChooserViewController(std::string start) {
    // An empty start falls back to the stored folder, then to HOME, then to the root. An unset
    // HOME comes back as a null pointer, so it is tested before it is read.
    if (start.empty()) start = SyncFolderEngine::syncFolder().value_or("");
    if (start.empty()) {
        const char* home = std::getenv("HOME");
        start = home && *home ? home : "/";
    }
    showFolder(start);
}

void SyncFolderChooserViewController::showFolder(const std::string& folder) {
    std::error_code ec;
    // Resolves links and dot parts, so that going up later follows the real tree. A path that
    // fails here or is no directory shows the root instead.
    fs::path p = fs::weakly_canonical(fs::path(folder), ec);
    if (ec || !fs::is_directory(p, ec)) p = fs::path("/");
    current_ = p.string();
    subfolders_.clear();
    // The error_code forms keep an unreadable folder from throwing: the loop ends and the names
    // found so far stay.
    for (fs::directory_iterator it(p, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        // An error of its own per entry, so that one bad entry is skipped without ending the loop.
        std::error_code e2;
        if (it->is_symlink(e2) || !it->is_directory(e2)) continue;
        subfolders_.push_back(name);
    }
    std::sort(subfolders_.begin(), subfolders_.end());
    // The constructor comes through here too, when there may be no table yet; viewDidLoad reloads
    // for that first listing.
    if (tableView()) tableView()->reloadData();
    navigationItem().setTitle(p.filename().empty() ? current_ : p.filename().string());
}

void SyncFolderChooserViewController::viewDidLoad() {
    SVTableViewController::viewDidLoad();
    tableView()->reloadData();
}

int SyncFolderChooserViewController::tableViewNumberOfRowsInSection(platform::TableView&, int) {
    return FirstFolderRow + static_cast<int>(subfolders_.size());
}

std::shared_ptr<platform::TableViewCell> SyncFolderChooserViewController::tableViewCellForRowAtIndexPath(
    platform::TableView&, const platform::IndexPath& path) {
    if (path.row == ChooseRow) {
        auto cell = SVTableViewCell::create(platform::TableViewCellStyle::Subtitle, "choose");
        cell->setTextColor(uiColor(ColorConstants::skyvelaBlue()));
        cell->textLabel()->setText(platform::localizedString("database_sync_folder_choose", "Common"));
        cell->detailTextLabel()->setText(current_);
        return cell;
    }
    auto cell = SVTableViewCell::create(platform::TableViewCellStyle::Default, "folder");
    cell->textLabel()->setText(path.row == UpRow ? ".." : subfolders_[path.row - FirstFolderRow]);
    cell->setShowDisclosureIndicator(true);
    return cell;
}

void SyncFolderChooserViewController::tableViewDidSelectRowAtIndexPath(platform::TableView& tv,
                                                                       const platform::IndexPath& path) {
    tv.deselectRowAtIndexPath(path, true);
    if (path.row == ChooseRow) {
        SyncFolderEngine::setSyncFolder(current_);
        if (auto* nav = navigationController()) nav->popViewController(true);
        return;
    }
    if (path.row == UpRow) {
        // The parent of "/" is "/" itself, so going up from the root just lists it again.
        showFolder(fs::path(current_).parent_path().string());
        return;
    }
    const int i = path.row - FirstFolderRow;
    if (i >= 0 && i < static_cast<int>(subfolders_.size())) showFolder((fs::path(current_) / subfolders_[i]).string());
}

}  // namespace skyvela
