#pragma once
// The photo library of the desktop: an in-app browser of the user's pictures folder. Each screen
// lists a folder's subfolders, then its JPEG and PNG pictures as thumbnails (made one at a time
// off the main loop, none for a file over the byte budget); a tap on a picture hands it over
// upright, read and decoded off the main loop within the byte and pixel budgets, Cancel closes.
// A folder that cannot be read counts as access denied: the picker is not shown and the user is
// told how to allow it.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/OperationQueue.h"
#include "platform/graphics/ImageThumbnail.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"

namespace skyvela {

class PicturesPickerController;

class PicturesPickerDelegate {
public:
    virtual ~PicturesPickerDelegate() = default;
    // The picture upright (EXIF orientation applied) and its file's path. The picture is none
    // when the file is no picture that can be read within the budgets (not one at all, too long,
    // too many pixels): the delegate says what is wrong with it.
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
    void requestThumbnail(const std::string& file);
    void thumbnailArrived(const std::string& file, std::shared_ptr<platform::Image> image);
    std::string folder_;
    PicturesPickerController* picker_;
    std::vector<std::string> folders_, pictures_;
    std::shared_ptr<platform::TableView> table_;
    // Thumbnails made or asked for (none yet, or none to be had), by file.
    std::map<std::string, std::shared_ptr<platform::Image>> thumbnails_;
    std::unique_ptr<platform::OperationQueue> thumbnailQueue_;
};

class PicturesPickerController : public platform::NavigationController {
public:
    static constexpr int kThumbnailPixels = 132;
    // A picture file longer than this is neither read for its thumbnail nor when it is picked.
    static constexpr std::uint64_t kMaximumPictureBytes = platform::ImageThumbnail::kMaxFileBytes;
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
    void didRead(const std::string& path, std::shared_ptr<platform::Image> image);
    std::string root_;
    std::weak_ptr<PicturesPickerDelegate> delegate_;
    bool picking_ = false;
};

}  // namespace skyvela
