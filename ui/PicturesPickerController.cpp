#include "ui/PicturesPickerController.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageThumbnail.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/TableViewCell.h"
#include "ui/CommonText.h"
#include "ui/MessageView.h"

namespace skyvela {

namespace fs = std::filesystem;

namespace {


bool isPicture(const fs::path& p) {
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".jpg" || ext == ".jpeg" || ext == ".png";
}

}  // namespace

// --- One folder ----------------------------------------------------------------------------------

std::shared_ptr<PicturesFolderViewController> PicturesFolderViewController::create(std::string folder,
                                                                                   PicturesPickerController* picker) {
    return platform::makeShared<PicturesFolderViewController>(std::move(folder), picker);
}

void PicturesFolderViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    setTitle(fs::path(folder_).filename().string());
    std::error_code ec;
    for (fs::directory_iterator it(folder_, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        std::error_code typeError;
        if (it->is_directory(typeError)) folders_.push_back(it->path().string());
        else if (it->is_regular_file(typeError) && isPicture(it->path())) pictures_.push_back(it->path().string());
    }
    std::sort(folders_.begin(), folders_.end());
    std::sort(pictures_.begin(), pictures_.end());

    table_ = platform::TableView::create(view()->bounds());
    table_->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    table_->setRowHeight(72);
    table_->setDataSource(sharedAs<PicturesFolderViewController>());
    table_->setTableDelegate(sharedAs<PicturesFolderViewController>());
    view()->addSubview(table_);

    PicturesPickerController* picker = picker_;
    auto cancel = platform::BarButtonItem::withTitle(
        common("button_cancel"), platform::BarButtonItemStyle::Plain, [picker](platform::BarButtonItem&) {
            if (picker) picker->cancel();
        });
    cancel->setBackControlRole(platform::BackControlRole::Cancel);
    navigationItem().setRightBarButtonItem(cancel);
}

void PicturesFolderViewController::requestThumbnail(const std::string& file) {
    if (!thumbnailQueue_) {
        // One at a time, in the order the rows showed: a folder of large pictures holds one of
        // them in memory at a time.
        thumbnailQueue_ = std::make_unique<platform::OperationQueue>("Pictures thumbnails");
        thumbnailQueue_->setMaxConcurrentOperationCount(1);
    }
    thumbnails_[file] = nullptr;
    std::weak_ptr<PicturesFolderViewController> weak = sharedAs<PicturesFolderViewController>();
    thumbnailQueue_->addOperation([weak, file] {
        auto image = platform::ImageThumbnail::thumbnailOfFile(file, PicturesPickerController::kThumbnailPixels, 56,
                                                               PicturesPickerController::kMaximumPictureBytes);
        platform::RunLoop::main().post([weak, file, image] {
            if (auto self = weak.lock()) self->thumbnailArrived(file, image);
        });
    });
}

void PicturesFolderViewController::thumbnailArrived(const std::string& file, std::shared_ptr<platform::Image> image) {
    if (!image) return;
    thumbnails_[file] = image;
    const auto at = std::find(pictures_.begin(), pictures_.end(), file);
    if (at == pictures_.end() || !table_) return;
    if (auto cell = table_->cellForRowAtIndexPath({1, static_cast<int>(at - pictures_.begin())})) {
        cell->imageView()->setImage(image);
        cell->setNeedsLayout();
    }
}

int PicturesFolderViewController::tableViewNumberOfRowsInSection(platform::TableView&, int section) {
    return static_cast<int>(section == 0 ? folders_.size() : pictures_.size());
}

std::shared_ptr<platform::TableViewCell> PicturesFolderViewController::tableViewCellForRowAtIndexPath(
    platform::TableView& tv, const platform::IndexPath& path) {
    const bool folder = path.section == 0;
    const char* id = folder ? "folder" : "picture";
    auto cell = tv.dequeueReusableCellWithIdentifier(id);
    if (!cell) cell = platform::TableViewCell::create(platform::TableViewCellStyle::Default, id);
    const std::string& file = folder ? folders_[static_cast<std::size_t>(path.row)] : pictures_[static_cast<std::size_t>(path.row)];
    cell->textLabel()->setText(fs::path(file).filename().string());
    if (folder) {
        cell->setAccessoryType(platform::TableViewCellAccessoryType::DisclosureIndicator);
        cell->imageView()->setImage(nullptr);
    } else {
        cell->setAccessoryType(platform::TableViewCellAccessoryType::None);
        // Thumbnails are made off the main loop; the row shows its name until its own comes.
        const auto made = thumbnails_.find(file);
        cell->imageView()->setImage(made != thumbnails_.end() ? made->second : nullptr);
        if (made == thumbnails_.end()) requestThumbnail(file);
    }
    return cell;
}

void PicturesFolderViewController::tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) {
    tv.deselectRowAtIndexPath(path, true);
    if (!picker_) return;
    if (path.section == 0) {
        const std::string& folder = folders_[static_cast<std::size_t>(path.row)];
        if (!PicturesPickerController::canReadFolder(folder)) return;
        picker_->pushViewController(PicturesFolderViewController::create(folder, picker_), true);
    } else {
        picker_->pick(pictures_[static_cast<std::size_t>(path.row)]);
    }
}

// --- Picker ----------------------------------------------------------------------------------------

bool PicturesPickerController::canReadFolder(const std::string& folder) {
    std::error_code ec;
    return !folder.empty() && fs::is_directory(folder, ec) && ::access(folder.c_str(), R_OK | X_OK) == 0;
}

std::shared_ptr<PicturesPickerController> PicturesPickerController::present(platform::ViewController& presenter,
                                                                            std::weak_ptr<PicturesPickerDelegate> delegate,
                                                                            std::string folder) {
    if (folder.empty()) folder = platform::PhotoLibrary::shared().picturesDirectory();
    if (!canReadFolder(folder)) {
        MessageView::showMessageWithSettingsOptionWithTitle(common("gallery_access_denied_title"),
                                                            common("gallery_access_denied_message"), &presenter);
        return nullptr;
    }
    std::shared_ptr<PicturesPickerController> picker(
        platform::makeShared<PicturesPickerController>(std::shared_ptr<platform::ViewController>(), folder));
    picker->delegate_ = std::move(delegate);
    picker->setViewControllers({PicturesFolderViewController::create(folder, picker.get())}, false);
    presenter.presentViewController(picker, true);
    return picker;
}

void PicturesPickerController::pick(const std::string& path) {
    if (picking_) return;
    picking_ = true;
    // Read and decoded off the main loop, within the budgets: a file over the byte budget is not
    // read, a picture over the pixel budget is decoded smaller or not at all.
    std::weak_ptr<PicturesPickerController> weak = sharedAs<PicturesPickerController>();
    platform::OperationQueue::globalQueue().addOperation([weak, path] {
        std::shared_ptr<platform::Image> image;
        if (auto data = platform::ImageThumbnail::readFile(path, kMaximumPictureBytes))
            image = platform::ImageThumbnail::uprightImage(*data);
        platform::RunLoop::main().post([weak, path, image] {
            if (auto self = weak.lock()) self->didRead(path, image);
        });
    });
}

void PicturesPickerController::didRead(const std::string& path, std::shared_ptr<platform::Image> image) {
    picking_ = false;
    if (!presentingViewController()) return;  // closed meanwhile
    auto keep = sharedAs<PicturesPickerController>();
    // Handed over even when it is no picture that can be shown: the one who asked says what is
    // wrong with it.
    if (auto d = delegate_.lock()) d->picturesPickerDidPick(*this, image, path);
    dismissViewController(true);
}

void PicturesPickerController::cancel() {
    auto keep = sharedAs<PicturesPickerController>();
    if (auto d = delegate_.lock()) d->picturesPickerDidCancel(*this);
    dismissViewController(true);
}

}  // namespace skyvela
