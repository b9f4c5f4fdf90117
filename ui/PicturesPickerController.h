#pragma once
// The photo library of the desktop: an in-app browser of the user's pictures folder. Each screen
// lists a folder's subfolders, then its JPEG and PNG pictures as thumbnails; a tap on a picture
// hands it over upright, Cancel closes. A folder that cannot be read counts as access denied: the
// picker is not shown and the user is told how to allow it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"

namespace skyvela {

class PicturesPickerController;

class PicturesPickerDelegate {
public:
    virtual ~PicturesPickerDelegate() = default;
    // The picture upright (EXIF orientation applied), its file's bytes and path.
    virtual void picturesPickerDidPick(PicturesPickerController& picker, std::shared_ptr<platform::Image> image,
                                       const std::string& path) = 0;
    virtual void picturesPickerDidCancel(PicturesPickerController& picker) {}
};

// One folder's screen.
class PicturesFolderViewController : public platform::ViewController,
                                     public platform::TableViewDataSource,
                                     public platform::TableViewDelegate {
public:
    static std::shared_ptr<PicturesFolderViewController> create(std::string folder, PicturesPickerController* picker);

    const std::vector<std::string>& subfolders() const { return folders_; }
    const std::vector<std::string>& pictures() const { return pictures_; }
    platform::TableView* tableView() const { return table_.get(); }

    void viewDidLoad() override;
    int numberOfSectionsInTableView(platform::TableView& tv) override { return 2; }
    int tableViewNumberOfRowsInSection(platform::TableView& tv, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                           const platform::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) override;

protected:
    PicturesFolderViewController(std::string folder, PicturesPickerController* picker)
        : folder_(std::move(folder)), picker_(picker) {}

private:
    std::string folder_;
    PicturesPickerController* picker_;
    std::vector<std::string> folders_, pictures_;
    std::shared_ptr<platform::TableView> table_;
};

class PicturesPickerController : public platform::NavigationController {
public:
    static constexpr int kThumbnailPixels = 132;
    // Presents the picker over `presenter` on the pictures folder (the photo library's unless
    // given); false, with the settings message shown, when the folder cannot be read.
    static std::shared_ptr<PicturesPickerController> present(platform::ViewController& presenter,
                                                             std::weak_ptr<PicturesPickerDelegate> delegate,
                                                             std::string folder = {});
    static bool canReadFolder(const std::string& folder);

    const std::string& rootFolder() const { return root_; }
    void pick(const std::string& path);
    void cancel();

protected:
    PicturesPickerController(std::shared_ptr<platform::ViewController> root, std::string folder)
        : platform::NavigationController(std::move(root)), root_(std::move(folder)) {}

private:
    std::string root_;
    std::weak_ptr<PicturesPickerDelegate> delegate_;
};

}  // namespace skyvela
