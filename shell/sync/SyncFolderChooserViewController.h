#pragma once
// Chooses the sync folder inside the application: a list of the folders below the one shown
// (starting at the chosen folder, else the home folder), a row to go up, and a row that takes the
// folder shown. Links are not offered: the group must live in a real folder.
#include <memory>
#include <string>
#include <vector>

#include "ui/SVTableViewController.h"

namespace skyvela {

class SyncFolderChooserViewController : public SVTableViewController {
public:
    enum FixedRow { ChooseRow = 0, UpRow = 1, FirstFolderRow = 2 };

    static std::shared_ptr<SyncFolderChooserViewController> create(std::string start = {});

    const std::string& currentFolder() const { return current_; }
    const std::vector<std::string>& subfolders() const { return subfolders_; }
    void showFolder(const std::string& folder);

    void viewDidLoad() override;
    int tableViewNumberOfRowsInSection(platform::TableView&, int) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                           const platform::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) override;

protected:
    explicit SyncFolderChooserViewController(std::string start);
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::string current_;
    std::vector<std::string> subfolders_;
};

}  // namespace skyvela
