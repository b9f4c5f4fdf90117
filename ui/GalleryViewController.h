#pragma once
// The gallery tab of a location sheet: square thumbnails of the place's photos and videos, newest
// first. New photos come from the pictures folder (the desktop has no camera); a tap opens the
// viewer, which can delete. Every change is saved through the delegate; a refused save is undone
// so that the list, the grid and the store keep agreeing.
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "ui/GalleryPhoto.h"
#include "ui/GalleryViewerViewController.h"
#include "ui/KTGridView.h"
#include "ui/PicturesPickerController.h"

namespace skyvela {

class GalleryViewController;

class GalleryViewControllerDelegate {
public:
    virtual ~GalleryViewControllerDelegate() = default;
    // Saves the user's store; false when it could not (the delegate has told the user).
    virtual bool galleryViewControllerySaveChanges(GalleryViewController& gallery) = 0;
};

class GalleryViewController : public platform::ViewController,
                              public KTGridViewDataSource,
                              public KTGridViewDelegate,
                              public GalleryViewerViewControllerDelegate,
                              public PicturesPickerDelegate {
public:
    static constexpr const char* kCellIdentifier = "gridViewCellId";
    static constexpr double kBadgeHeight = 18;

    static std::shared_ptr<GalleryViewController> create(std::shared_ptr<GalleryImagesContainer> container,
                                                         std::string entityName) {
        return platform::makeShared<GalleryViewController>(std::move(container), std::move(entityName));
    }

    const std::shared_ptr<platform::ManagedObjectContext>& managedObjectContext() const { return context_; }
    void setManagedObjectContext(std::shared_ptr<platform::ManagedObjectContext> c) { context_ = std::move(c); }
    std::shared_ptr<GalleryViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<GalleryViewControllerDelegate> d) { delegate_ = std::move(d); }
    const std::vector<std::shared_ptr<platform::ManagedObject>>& images() const { return images_; }
    KTGridView* gridView() const { return gridView_.get(); }
    platform::Label* noPhotosLabel() const { return noPhotosLabel_.get(); }
    std::shared_ptr<platform::Image> cachedThumbnail(const platform::ManagedObjectID& id) const;
    // The folder the photo library opens on (the user's pictures folder unless set).
    void setPicturesFolder(std::string folder) { picturesFolder_ = std::move(folder); }

    bool canCaptureMedia() const { return true; }
    void captureMedia();
    void importFromPhotoLibrary();
    // Stores new bytes of the media type; true when saved and shown.
    bool addMedia(const platform::Data& data, const std::string& type);
    std::size_t arrayIndexForGridIndexPath(const KTGridIndexPath& path) const;
    unsigned long columnCount() const;
    void presentGalleryViewerWithFirstIndex(std::size_t index);
    void galleryUnloadView() { thumbnails_.clear(); }

    // Thumbnail steps, usable off the main thread.
    static std::shared_ptr<platform::Image> thumbnailImageFromData(const platform::Data& data, int maxSize);
    static std::shared_ptr<platform::Image> thumbnailImageFromData(const platform::Data& data, int maxSize,
                                                                   double screenScale);
    static int maxCropSizeForSize(platform::Size size, float colWidth);
    // The "mm:ss" of a movie's length, rounded to the second, wrapping at an hour.
    static std::string durationText(double seconds);
    // The thumbnail with the video band drawn on its visible square.
    static std::shared_ptr<platform::Image> videoThumbnailWithBadge(const std::shared_ptr<platform::Image>& thumbnail,
                                                                    float colWidth, double seconds);

    void loadView() override;
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void viewDidAppear(bool animated) override;
    void didReceiveMemoryWarning() override;

    std::optional<unsigned long> numberOfSectionsInGridView(KTGridView& grid) override { return 1; }
    double widthForSection(unsigned long section) override;
    unsigned long numberOfRowsInGridView(KTGridView& grid) override;
    unsigned long gridViewNumberOfColsInSection(KTGridView& grid, unsigned long section) override { return columnCount(); }
    double gridViewWidthForColAtIndexPath(KTGridView& grid, const KTGridIndexPath& path) override;
    std::optional<unsigned long> rowHeightInGridView(KTGridView& grid) override;
    std::shared_ptr<KTGridViewCell> gridViewCellForColAtIndexPath(KTGridView& grid, const KTGridIndexPath& path) override;
    std::shared_ptr<KTGridViewCell> gridViewHeaderForColAtIndexPath(KTGridView& grid, const KTGridIndexPath& path) override {
        return nullptr;
    }
    void gridViewDidSelectCellAtIndexPath(KTGridView& grid, const KTGridIndexPath& path) override;
    void gridViewDidDeselectCellAtIndexPath(KTGridView& grid, const KTGridIndexPath& path) override;

    bool galleryViewerViewControllerDeletePhoto(GalleryViewerViewController& viewer,
                                                const std::shared_ptr<platform::ManagedObject>& photo) override;
    void picturesPickerDidPick(PicturesPickerController& picker, std::shared_ptr<platform::Image> image,
                               const std::string& path) override;
    void picturesPickerDidCancel(PicturesPickerController& picker) override;

protected:
    GalleryViewController(std::shared_ptr<GalleryImagesContainer> container, std::string entityName);
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    void generateThumbnailImageForPoiImage(std::size_t index, const KTGridIndexPath& path);
    void refreshList();
    double parentWidth() const;

    std::shared_ptr<platform::ManagedObjectContext> context_;
    std::weak_ptr<GalleryViewControllerDelegate> delegate_;
    std::shared_ptr<GalleryImagesContainer> imageContainer_;
    std::string entityName_;
    std::shared_ptr<KTGridView> gridView_;
    std::vector<std::shared_ptr<platform::ManagedObject>> images_;
    std::map<std::string, std::shared_ptr<platform::Image>> thumbnails_;  // by object URI
    std::shared_ptr<platform::Label> noPhotosLabel_;
    std::string picturesFolder_;
    std::shared_ptr<KTGridViewImageCell> dimmedCell_;
    std::set<std::string> thumbnailsInProgress_;                                       // by object URI
    std::map<std::string, std::pair<std::size_t, KTGridIndexPath>> pendingPaths_;      // asked again meanwhile
};

}  // namespace skyvela
