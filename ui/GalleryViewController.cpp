#include "ui/GalleryViewController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <sys/stat.h>

#include "core/geo/ColorConstants.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/ContainerPaths.h"
#include <iostream>
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/ImageThumbnail.h"
#include "platform/graphics/TextLayout.h"
#include "platform/services/MovieFrames.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverPresentationController.h"
#include "platform/ui/Screen.h"
#include "ui/CommonText.h"
#include "ui/DevicePlatform.h"
#include "ui/MessageView.h"
#include "ui/ScreenSkyvela.h"
#include "ui/UIColor.h"

namespace skyvela {

using platform::AutoresizingMask;
using platform::Rect;

namespace {

void logLine(const char* text) { std::clog << text << '\n'; }

std::string keyOf(const platform::ManagedObject& o) { return o.objectID().URIRepresentation(); }

std::optional<platform::Date> dateOf(const platform::ManagedObject& o) { return o.valueForKey("date").dateValue(); }

// Newest first; objects without a date last.
void sortNewestFirst(std::vector<std::shared_ptr<platform::ManagedObject>>& list) {
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        auto da = dateOf(*a), db = dateOf(*b);
        if (!da || !db) return da.has_value() && !db.has_value();
        return da->timeIntervalSinceReferenceDate() > db->timeIntervalSinceReferenceDate();
    });
}

// A private copy of movie bytes for the decoders: a fresh file in a folder only we may read,
// removed when the copy goes.
class PrivateMovieFile {
public:
    explicit PrivateMovieFile(const platform::Data& bytes) {
        namespace fs = std::filesystem;
        const fs::path dir = fs::path(platform::ContainerPaths::temporaryDirectory()) / "gallery-movies";
        std::error_code ec;
        fs::create_directories(dir, ec);
        if (::chmod(dir.c_str(), 0700) != 0) return;
        std::string name = (dir / "movieXXXXXX.mov").string();
        int fd = ::mkstemps(name.data(), 4);
        if (fd < 0) return;
        path_ = name;
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::close(fd);
        if (done != bytes.size()) {
            ::unlink(path_.c_str());
            path_.clear();
        }
    }
    ~PrivateMovieFile() {
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    PrivateMovieFile(const PrivateMovieFile&) = delete;
    PrivateMovieFile& operator=(const PrivateMovieFile&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace

GalleryViewController::GalleryViewController(std::shared_ptr<GalleryImagesContainer> container, std::string entityName)
    : imageContainer_(std::move(container)), entityName_(std::move(entityName)) {
    refreshList();
}

void GalleryViewController::refreshList() {
    images_.clear();
    if (!imageContainer_) return;
    for (auto& o : imageContainer_->imageArray())
        if (o && !o->isDeleted()) images_.push_back(o);
    sortNewestFirst(images_);
}

std::shared_ptr<platform::Image> GalleryViewController::cachedThumbnail(const platform::ManagedObjectID& id) const {
    auto it = thumbnails_.find(id.URIRepresentation());
    return it == thumbnails_.end() ? nullptr : it->second;
}

// --- Layout ---------------------------------------------------------------------------------------

double GalleryViewController::parentWidth() const {
    if (auto* p = parentViewController(); p && p->isViewLoaded()) return p->view()->bounds().width();
    return ScreenSkyvela::appFrame().width();
}

void GalleryViewController::loadView() {
    Rect frame = ScreenSkyvela::appFrame();
    if (auto* p = parentViewController(); p && p->isViewLoaded()) frame = p->view()->bounds();
    auto root = platform::View::create(frame);
    root->setAutoresizingMask(AutoresizingMask::FlexibleSize);
    root->setBackgroundColor(uiColor(ColorConstants::panelColor()));
    gridView_ = KTGridView::create(Rect{6, 6, frame.width() - 12, frame.height() - 6});
    gridView_->setDataSource(std::dynamic_pointer_cast<KTGridViewDataSource>(shared_from_this()));
    gridView_->setDelegate(std::dynamic_pointer_cast<KTGridViewDelegate>(shared_from_this()));
    gridView_->headerHeight = 0;
    gridView_->setAutoresizingMask(AutoresizingMask::FlexibleSize);
    gridView_->setBackgroundColor(uiColor(ColorConstants::panelColor()));
    root->addSubview(gridView_);
    setView(root);
}

void GalleryViewController::viewDidLoad() {
    thumbnails_.clear();
    noPhotosLabel_ = platform::Label::create(Rect{19, 13, view()->bounds().width(), 30});
    noPhotosLabel_->setBackgroundColor(platform::Color::clearColor());
    noPhotosLabel_->setTextColor(uiColor(ColorConstants::menuTextButtonColor()));
    noPhotosLabel_->setFont(platform::Font::italicSystemFont(15));
    noPhotosLabel_->setTextAlignment(platform::TextAlignment::Left);
    noPhotosLabel_->setText(common("gallery_no_photos"));
    noPhotosLabel_->setHidden(true);
    view()->addSubview(noPhotosLabel_);
}

void GalleryViewController::viewWillLayoutSubviews() {
    platform::ViewController::viewWillLayoutSubviews();
    const auto insets = view()->safeAreaInsets();
    const Rect g = gridView_->frame();
    gridView_->setFrame(Rect{insets.left + 6, 6, parentWidth() - 12 - insets.left - insets.right, g.height()});
    noPhotosLabel_->setFrame(Rect{insets.left + 19, 13, view()->bounds().width() - insets.left - insets.right, 30});
}

void GalleryViewController::viewDidAppear(bool animated) {
    platform::ViewController::viewDidAppear(animated);
    gridView_->reloadData();
    noPhotosLabel_->setHidden(!images_.empty());
}

void GalleryViewController::didReceiveMemoryWarning() {
    if (!isViewLoaded() || !view()->window()) galleryUnloadView();
}

// --- Grid -----------------------------------------------------------------------------------------

unsigned long GalleryViewController::columnCount() const { return DevicePlatform::isPortrait() ? 3 : 5; }

double GalleryViewController::widthForSection(unsigned long) { return gridView_->bounds().width(); }

unsigned long GalleryViewController::numberOfRowsInGridView(KTGridView&) {
    const unsigned long cols = columnCount();
    return (images_.size() + cols - 1) / cols;
}

double GalleryViewController::gridViewWidthForColAtIndexPath(KTGridView&, const KTGridIndexPath&) {
    return gridView_->bounds().width() / static_cast<double>(columnCount());
}

std::optional<unsigned long> GalleryViewController::rowHeightInGridView(KTGridView&) {
    return static_cast<unsigned long>(std::floor(gridView_->bounds().width() / static_cast<double>(columnCount())));
}

std::size_t GalleryViewController::arrayIndexForGridIndexPath(const KTGridIndexPath& path) const {
    return static_cast<std::size_t>(path.row * columnCount() + path.col);
}

std::shared_ptr<KTGridViewCell> GalleryViewController::gridViewCellForColAtIndexPath(KTGridView& grid,
                                                                                     const KTGridIndexPath& path) {
    const std::size_t i = arrayIndexForGridIndexPath(path);
    if (i >= images_.size()) return nullptr;
    auto cell = std::dynamic_pointer_cast<KTGridViewImageCell>(grid.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) cell = KTGridViewImageCell::create(kCellIdentifier);
    cell->imageView()->setAlpha(1);
    auto thumbnail = cachedThumbnail(images_[i]->objectID());
    cell->setImage(thumbnail);
    cell->setImageIndex(static_cast<std::int64_t>(i));
    if (!thumbnail) generateThumbnailImageForPoiImage(i, path);
    return cell;
}

void GalleryViewController::gridViewDidSelectCellAtIndexPath(KTGridView& grid, const KTGridIndexPath& path) {
    const std::size_t i = arrayIndexForGridIndexPath(path);
    if (i >= images_.size()) return;
    if (auto* cell = dynamic_cast<KTGridViewImageCell*>(grid.cellForColAtIndexPath(path))) {
        cell->imageView()->setAlpha(0.6);
        // Dimmed while the viewer slides in; lit again once it covers the grid.
        dimmedCell_ = std::static_pointer_cast<KTGridViewImageCell>(cell->shared_from_this());
        std::weak_ptr<GalleryViewController> weak = sharedAs<GalleryViewController>();
        platform::RunLoop::main().performAfterDelay(this, 0.5, [weak] {
            auto g = weak.lock();
            if (!g || !g->dimmedCell_) return;
            g->dimmedCell_->imageView()->setAlpha(1);
            g->dimmedCell_.reset();
        });
    }
    presentGalleryViewerWithFirstIndex(i);
    grid.selectCellAtIndexPath(std::nullopt, true);
}

void GalleryViewController::gridViewDidDeselectCellAtIndexPath(KTGridView& grid, const KTGridIndexPath& path) {
    if (auto* cell = dynamic_cast<KTGridViewImageCell*>(grid.cellForColAtIndexPath(path))) cell->imageView()->setAlpha(1);
}

// --- Thumbnails -----------------------------------------------------------------------------------

int GalleryViewController::maxCropSizeForSize(platform::Size size, float colWidth) {
    const double shorter = std::min(size.width, size.height);
    if (shorter <= 0) return 0;
    return static_cast<int>(std::max(size.width, size.height) * colWidth / shorter);
}

std::shared_ptr<platform::Image> GalleryViewController::thumbnailImageFromData(const platform::Data& data, int maxSize) {
    return thumbnailImageFromData(data, maxSize, platform::Screen::main().scale());
}

std::shared_ptr<platform::Image> GalleryViewController::thumbnailImageFromData(const platform::Data& data, int maxSize,
                                                                               double screenScale) {
    auto pixels = platform::ImageThumbnail::pixelSizeFromHeader(data);
    if (!pixels) {
        logLine("Image source is NULL");
        return nullptr;
    }
    const int maxPixels = static_cast<int>(static_cast<float>(maxSize) * static_cast<float>(screenScale));
    const double longer = std::min<double>(std::max(pixels->width, pixels->height), maxPixels);
    auto image = platform::ImageThumbnail::thumbnail(data, maxPixels, longer / screenScale);
    if (!image) logLine("Thumbnail image not created from image source.");
    return image;
}

std::string GalleryViewController::durationText(double seconds) {
    const long total = std::lround(seconds);
    char text[16];
    std::snprintf(text, sizeof text, "%02ld:%02ld", (total / 60) % 60, total % 60);
    return text;
}

std::shared_ptr<platform::Image> GalleryViewController::videoThumbnailWithBadge(const std::shared_ptr<platform::Image>& thumbnail,
                                                                                float colWidth, double seconds) {
    if (!thumbnail) return nullptr;
    const platform::Size size = thumbnail->size();
    const double w = size.width, h = size.height, c = colWidth;
    auto ctx = platform::BitmapContext::create(size, thumbnail->scale());
    thumbnail->draw(ctx->cairo(), Rect{0, 0, w, h});
    Rect band;
    if (h > w) band = Rect{0, std::trunc(h) - (h - c) / 2 - kBadgeHeight, c, kBadgeHeight};
    else band = Rect{std::trunc(w - c) / 2, std::trunc(h) - kBadgeHeight, c, kBadgeHeight};
    ctx->setFillColor(platform::Color(0, 0, 0, 0.6));
    ctx->fillRect(band);
    const std::string text = durationText(seconds);
    const auto font = platform::Font::systemFont(12);
    const auto textSize = platform::measureText(text, font);
    platform::drawText(*ctx, text,
                       platform::Point{band.maxX() - 6 - textSize.width, band.y() + (band.height() - textSize.height) / 2},
                       font, platform::Color::whiteColor());
    if (auto icon = platform::Image::named("cameraIcon"); icon && icon->size().height > 0) {
        const double ih = std::max(0.0, textSize.height - 4);
        const double iw = ih * icon->size().width / icon->size().height;
        icon->draw(ctx->cairo(), Rect{band.x() + 6, band.y() + (band.height() - ih) / 2, iw, ih});
    }
    return ctx->makeImage();
}

void GalleryViewController::generateThumbnailImageForPoiImage(std::size_t index, const KTGridIndexPath& path) {
    auto object = images_[index];
    // One job a photo: the grid asks for cells again on every refresh while a job is under way.
    if (!thumbnailsInProgress_.insert(keyOf(*object)).second) {
        pendingPaths_[keyOf(*object)] = {index, path};
        return;
    }
    const std::string type = object->valueForKey("mediaType").optionalString().value_or("");
    auto bytes = std::make_shared<platform::Data>();
    const auto stored = object->valueForKey("image");
    if (auto d = stored.dataValue()) *bytes = *d;
    const std::string key = keyOf(*object);
    const float colWidth = static_cast<float>(gridView_->bounds().width()) / static_cast<float>(columnCount());
    const double scale = platform::Screen::main().scale();
    auto self = sharedAs<GalleryViewController>();
    platform::OperationQueue::globalQueue().addOperation([self, type, bytes, key, colWidth, scale, index, path] {
        std::shared_ptr<platform::Image> thumbnail;
        if (type == kGalleryImageType) {
            if (auto px = platform::ImageThumbnail::pixelSizeFromHeader(*bytes))
                thumbnail = thumbnailImageFromData(*bytes, maxCropSizeForSize(*px, colWidth), scale);
            else
                logLine("Image source is NULL");
        } else if (type == kGalleryMovieType) {
            PrivateMovieFile file(*bytes);
            auto source = platform::MovieFrameSource::shared();
            if (!file.path().empty() && source) {
                auto frame = source->firstFramePNG(file.path());
                auto seconds = source->durationSeconds(file.path());
                if (frame) {
                    auto px = platform::ImageThumbnail::pixelSizeFromHeader(*frame);
                    auto still = px ? thumbnailImageFromData(*frame, maxCropSizeForSize(*px, colWidth), scale) : nullptr;
                    thumbnail = videoThumbnailWithBadge(still, colWidth, seconds.value_or(0));
                }
            }
        }
        platform::RunLoop::main().post([self, thumbnail, key, index, path] {
            self->thumbnailsInProgress_.erase(key);
            auto latest = std::make_pair(index, path);
            if (auto it = self->pendingPaths_.find(key); it != self->pendingPaths_.end()) {
                latest = it->second;
                self->pendingPaths_.erase(it);
            }
            if (!thumbnail) return;  // the cell keeps its spinner
            self->thumbnails_[key] = thumbnail;
            if (!self->gridView_) return;
            for (const auto& [i, p] : {std::make_pair(index, path), latest})
                if (auto* cell = dynamic_cast<KTGridViewImageCell*>(self->gridView_->cellForColAtIndexPath(p));
                    cell && cell->imageIndex() == static_cast<std::int64_t>(i))
                    cell->setImage(thumbnail);
        });
    });
}

// --- Adding ---------------------------------------------------------------------------------------

void GalleryViewController::captureMedia() {
    auto sheet = platform::AlertController::create(std::nullopt, std::nullopt, platform::AlertControllerStyle::ActionSheet);
    sheet->addAction(platform::AlertAction::create(common("button_cancel"), platform::AlertActionStyle::Cancel));
    std::weak_ptr<GalleryViewController> weak = sharedAs<GalleryViewController>();
    sheet->addAction(platform::AlertAction::create(common("gallery_import_from_photo_library"),
                                                   platform::AlertActionStyle::Default, [weak](platform::AlertAction&) {
                                                       if (auto g = weak.lock()) g->importFromPhotoLibrary();
                                                   }));
    if (auto* pop = sheet->popoverPresentationController()) {
        pop->setSourceView(view());
        pop->setPermittedArrowDirections(platform::PopoverArrowDirection::Up);
        if (auto* parent = parentViewController())
            if (auto item = parent->navigationItem().rightBarButtonItem()) pop->setBarButtonItem(item);
    }
    platform::ViewController* presenter = parentViewController() ? parentViewController() : this;
    presenter->presentViewController(sheet, true);
}

void GalleryViewController::importFromPhotoLibrary() {
    std::string folder = picturesFolder_.empty() ? platform::PhotoLibrary::shared().picturesDirectory() : picturesFolder_;
    platform::ViewController* presenter = parentViewController() ? parentViewController() : this;
    if (!PicturesPickerController::canReadFolder(folder)) {
        MessageView::showMessageWithSettingsOptionWithTitle(common("gallery_access_error_title"),
                                                            common("gallery_access_error_message"), presenter);
        return;
    }
    auto picker = PicturesPickerController::present(*presenter, std::weak_ptr<PicturesPickerDelegate>(
                                                                    sharedAs<GalleryViewController>()),
                                                    folder);
    (void)picker;
}

void GalleryViewController::picturesPickerDidPick(PicturesPickerController&, std::shared_ptr<platform::Image> image,
                                                  const std::string&) {
    if (!image) return;
    auto jpeg = image->jpegData(0.7);
    if (!jpeg.empty()) addMedia(jpeg, kGalleryImageType);
}

void GalleryViewController::picturesPickerDidCancel(PicturesPickerController&) {}

bool GalleryViewController::addMedia(const platform::Data& data, const std::string& type) {
    if (!context_ || !imageContainer_) return false;
    auto object = context_->insertNewObject(entityName_);
    if (!object) return false;
    object->setValue(data, "image");
    object->setValue(type, "mediaType");
    object->setValue(platform::Date::now(), "date");
    imageContainer_->addNewImage(object);
    auto d = delegate();
    if (!d || !d->galleryViewControllerySaveChanges(*this)) {
        // Refused: take the new photo out again, so that no later save stores what the user was
        // told did not work.
        imageContainer_->removeImage(object);
        context_->deleteObject(object);
        return false;
    }
    images_.insert(images_.begin(), object);
    if (gridView_) gridView_->reloadData();
    if (noPhotosLabel_) noPhotosLabel_->setHidden(!images_.empty());
    return true;
}

// --- Viewer ---------------------------------------------------------------------------------------

void GalleryViewController::presentGalleryViewerWithFirstIndex(std::size_t index) {
    auto viewer = GalleryViewerViewController::create(images_);
    viewer->setDelegate(std::weak_ptr<GalleryViewerViewControllerDelegate>(sharedAs<GalleryViewController>()));
    viewer->setInitialPageIndex(index);
    if (auto* nav = navigationController()) nav->pushViewController(viewer, true);
}

bool GalleryViewController::galleryViewerViewControllerDeletePhoto(GalleryViewerViewController&,
                                                                   const std::shared_ptr<platform::ManagedObject>& photo) {
    if (!photo || !context_ || !imageContainer_) return false;
    imageContainer_->removeImage(photo);
    context_->deleteObject(photo);
    auto d = delegate();
    if (!d || !d->galleryViewControllerySaveChanges(*this)) {
        // Refused: the photo comes back, attached as before, so a later save keeps it.
        context_->refreshObject(photo, false);
        imageContainer_->addNewImage(photo);
        return false;
    }
    images_.erase(std::remove(images_.begin(), images_.end(), photo), images_.end());
    thumbnails_.erase(keyOf(*photo));
    if (gridView_) gridView_->reloadData();
    if (noPhotosLabel_) noPhotosLabel_->setHidden(!images_.empty());
    return true;
}

}  // namespace skyvela
