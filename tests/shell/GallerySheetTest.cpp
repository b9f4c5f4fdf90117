#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/ImageThumbnail.h"
#include "platform/services/MovieFrames.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"
#include "shell/Database.h"
#include "shell/Planning.h"
#include "shell/PlanningImage.h"
#include "tests/support/TestPictures.h"
#include "ui/CommonText.h"
#include "ui/GalleryViewController.h"
#include "ui/GalleryViewerViewController.h"

using namespace skyvela;
using skyvela::test_support::writeRotatedJpeg;
namespace fs = std::filesystem;
using platform::Data;
using platform::Date;

namespace {

// A plain JPEG of one colour.
Data jpeg(int w, int h, platform::Color colour = platform::Color(0.2, 0.5, 0.8)) {
    auto ctx = platform::BitmapContext::create({static_cast<double>(w), static_cast<double>(h)}, 1, true);
    ctx->setFillColor(colour);
    ctx->fillRect({0, 0, static_cast<double>(w), static_cast<double>(h)});
    return ctx->makeImage()->jpegData(0.9);
}

struct SaveRecorder : GalleryViewControllerDelegate {
    std::shared_ptr<platform::ManagedObjectContext> context;
    bool answer = true;
    int saves = 0;
    bool galleryViewControllerySaveChanges(GalleryViewController&) override {
        ++saves;
        return answer && context->save();
    }
};

// A movie decoder stand-in: a still of a given size and a length, remembering the file it read.
struct FakeMovies : platform::MovieFrameSource {
    double seconds = 75.6;
    std::vector<std::string> paths;
    std::vector<bool> privateFolder;
    std::optional<std::vector<std::uint8_t>> firstFramePNG(const std::string& path) override {
        paths.push_back(path);
        struct stat st{};
        privateFolder.push_back(::stat(fs::path(path).parent_path().c_str(), &st) == 0 && (st.st_mode & 0777) == 0700);
        auto ctx = platform::BitmapContext::create({1280, 720}, 1, true);
        ctx->setFillColor(platform::Color(0.9, 0.9, 0.9));
        ctx->fillRect({0, 0, 1280, 720});
        return ctx->makeImage()->pngData();
    }
    std::optional<double> durationSeconds(const std::string&) override { return seconds; }
};

struct GalleryScreen {
    fs::path dir = fs::path(testing::TempDir()) /
                   (std::string("gallery_") + testing::UnitTest::GetInstance()->current_test_info()->name());
    std::unique_ptr<Database> db;
    std::shared_ptr<platform::ManagedObjectContext> ctx;
    std::shared_ptr<Planning> plan;
    std::shared_ptr<SaveRecorder> recorder = std::make_shared<SaveRecorder>();
    std::unique_ptr<platform::TestWindow> w;
    std::shared_ptr<GalleryViewController> gallery;
    std::shared_ptr<platform::NavigationController> nav;

    explicit GalleryScreen(std::vector<std::pair<Data, double>> photos = {}) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        db = std::make_unique<Database>((dir / "Skyvela.sqlite").string(), (dir / "none.sqlite").string());
        ctx = db->managedObjectContext();
        plan = ctx->insertNewObject<Planning>();
        plan->setName(std::string("Dunes"));
        for (auto& [bytes, date] : photos) addStored(bytes, date);
        EXPECT_TRUE(ctx->save());
        recorder->context = ctx;
    }
    std::shared_ptr<PlanningImage> addStored(const Data& bytes, double date, const char* type = kUTTypeImage) {
        auto p = ctx->insertNewObject<PlanningImage>();
        p->setImage(bytes);
        p->setMediaType(std::string(type));
        p->setDate(Date(date));
        plan->addNewImage(p);
        return p;
    }
    void show(const platform::DeviceProfile& profile = platform::DeviceProfile::phonePortrait()) {
        w = std::make_unique<platform::TestWindow>(profile);
        gallery = GalleryViewController::create(plan, "PlanningImage");
        gallery->setManagedObjectContext(ctx);
        gallery->setDelegate(recorder);
        nav = platform::NavigationController::create(gallery);
        w->show(nav);
        w->settle();
    }
    // Lets the thumbnail jobs finish and hand their pictures over.
    void waitForThumbnails() {
        platform::RunLoop::main().runUntil([&] {
            for (auto& o : gallery->images())
                if (!gallery->cachedThumbnail(o->objectID())) return false;
            return true;
        }, 20);
        w->settle();
    }
    // What another program would find in the store file.
    std::size_t storedPhotos() {
        Database other((dir / "Skyvela.sqlite").string(), (dir / "none.sqlite").string());
        return other.managedObjectContext()->countForFetchRequest(platform::FetchRequest("PlanningImage"));
    }
    std::shared_ptr<GalleryViewerViewController> openViewer(std::size_t index) {
        gallery->presentGalleryViewerWithFirstIndex(index);
        w->settle();
        return std::dynamic_pointer_cast<GalleryViewerViewController>(nav->topViewController());
    }
};

}  // namespace

TEST(Gallery, NewestFirstInSquareColumns) {
    GalleryScreen s({{jpeg(40, 30), 100}, {jpeg(40, 30), 300}, {jpeg(40, 30), 200}, {jpeg(40, 30), 50}});
    s.show();
    std::vector<double> dates;
    for (auto& o : s.gallery->images()) dates.push_back(o->valueForKey("date").dateValue()->timeIntervalSinceReferenceDate());
    EXPECT_EQ(dates, (std::vector<double>{300, 200, 100, 50}));
    EXPECT_TRUE(s.gallery->noPhotosLabel()->isHidden());
    auto* grid = s.gallery->gridView();
    EXPECT_EQ(grid->frame().x(), 6);
    EXPECT_EQ(s.gallery->columnCount(), 3u);
    EXPECT_EQ(s.gallery->numberOfRowsInGridView(*grid), 2u);
    EXPECT_EQ(s.gallery->rowHeightInGridView(*grid), static_cast<unsigned long>(std::floor(grid->bounds().width() / 3)));
    EXPECT_EQ(s.gallery->arrayIndexForGridIndexPath(KTGridIndexPath::make(0, 1, 0)), 3u);
    EXPECT_FALSE(s.gallery->gridViewCellForColAtIndexPath(*grid, KTGridIndexPath::make(1, 1, 0)));

    s.w->rotate(true);
    s.w->settle();
    EXPECT_EQ(s.gallery->columnCount(), 5u);
    EXPECT_EQ(s.gallery->numberOfRowsInGridView(*grid), 1u);
}

TEST(Gallery, ThumbnailsFillTheSquareAlongTheirShorterSide) {
    GalleryScreen s({{jpeg(800, 1600), 1}, {jpeg(1600, 800), 2}});
    s.show();
    s.waitForThumbnails();
    const double col = static_cast<float>(s.gallery->gridView()->bounds().width()) / 3.0f;
    auto landscape = s.gallery->cachedThumbnail(s.gallery->images()[0]->objectID());
    auto portrait = s.gallery->cachedThumbnail(s.gallery->images()[1]->objectID());
    ASSERT_TRUE(landscape && portrait);
    EXPECT_NEAR(portrait->size().width, col, 1);
    EXPECT_NEAR(portrait->size().height, 2 * col, 2);
    EXPECT_NEAR(landscape->size().height, col, 1);
    EXPECT_DOUBLE_EQ(portrait->scale(), s.w->profile().scale);
    // The cells show them.
    auto* cell = dynamic_cast<KTGridViewImageCell*>(s.gallery->gridView()->cellForColAtIndexPath(KTGridIndexPath::make(0, 0, 0)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->image(), landscape);
    EXPECT_EQ(GalleryViewController::maxCropSizeForSize({3000, 2000}, 100), 150);
}

TEST(Gallery, EmptyThenFirstPhoto) {
    GalleryScreen s;
    s.show();
    EXPECT_FALSE(s.gallery->noPhotosLabel()->isHidden());
    EXPECT_EQ(s.gallery->noPhotosLabel()->text(), common("gallery_no_photos"));
    EXPECT_TRUE(s.gallery->noPhotosLabel()->font().isItalic());
    ASSERT_TRUE(s.gallery->addMedia(jpeg(20, 20), kUTTypeImage));
    EXPECT_TRUE(s.gallery->noPhotosLabel()->isHidden());
    EXPECT_EQ(s.gallery->images().size(), 1u);
    EXPECT_EQ(s.storedPhotos(), 1u);
    // A second one goes first.
    ASSERT_TRUE(s.gallery->addMedia(jpeg(30, 20), kUTTypeImage));
    const auto first = s.gallery->images()[0]->valueForKey("image");
    EXPECT_EQ(first.dataValue()->size(), jpeg(30, 20).size());
}

TEST(Gallery, RefusedSavesLeaveNothingForALaterSave) {
    GalleryScreen s({{jpeg(40, 30), 10}});
    s.show();
    auto kept = s.gallery->images()[0];
    s.recorder->answer = false;
    EXPECT_FALSE(s.gallery->addMedia(jpeg(20, 20), kUTTypeImage));
    EXPECT_EQ(s.gallery->images().size(), 1u);
    auto viewer = s.openViewer(0);
    ASSERT_TRUE(viewer);
    EXPECT_FALSE(s.gallery->galleryViewerViewControllerDeletePhoto(*viewer, kept));
    EXPECT_EQ(s.gallery->images().size(), 1u);
    EXPECT_EQ(s.plan->imageArray().size(), 1u);

    // The next good save (of notes, say) must not commit either refused change.
    s.plan->setNotes(std::string("Windy"));
    ASSERT_TRUE(s.ctx->save());
    EXPECT_EQ(s.storedPhotos(), 1u);
    Database other((s.dir / "Skyvela.sqlite").string(), (s.dir / "none.sqlite").string());
    auto plans = other.managedObjectContext()->fetch<Planning>(Planning::fetchRequest());
    ASSERT_EQ(plans.size(), 1u);
    EXPECT_EQ(plans[0]->imageArray().size(), 1u);
    EXPECT_EQ(plans[0]->notes(), std::optional<std::string>("Windy"));
}

TEST(Gallery, PicturesFolderPickIsStoredUpright) {
    GalleryScreen s;
    s.show();
    const fs::path pictures = s.dir / "Pictures";
    fs::create_directories(pictures);
    writeRotatedJpeg(pictures / "turned.jpg");
    s.gallery->setPicturesFolder(pictures.string());
    s.gallery->importFromPhotoLibrary();
    s.w->settle();
    auto picker = std::dynamic_pointer_cast<PicturesPickerController>(s.nav->presentedViewController());
    ASSERT_TRUE(picker);
    picker->pick((pictures / "turned.jpg").string());
    // Read and turned off the main loop, then handed over.
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return !s.gallery->images().empty(); }, 20));
    s.w->settle();
    ASSERT_EQ(s.gallery->images().size(), 1u);
    const auto stored = s.gallery->images()[0]->valueForKey("image");
    const auto bytes = *stored.dataValue();
    auto size = platform::ImageThumbnail::pixelSizeFromHeader(bytes);
    ASSERT_TRUE(size);
    EXPECT_EQ(*size, (platform::Size{100, 300}));
}

TEST(Gallery, UnreadablePicturesFolderAsksForSettings) {
    GalleryScreen s;
    s.show();
    s.gallery->setPicturesFolder((s.dir / "no-such-folder").string());
    s.gallery->importFromPhotoLibrary();
    s.w->settle();
    auto alert = std::dynamic_pointer_cast<platform::AlertController>(s.nav->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), common("gallery_access_error_title"));
}

TEST(Gallery, VideoBadgeFromAPrivateCopy) {
    auto movies = std::make_shared<FakeMovies>();
    platform::MovieFrameSource::setShared(movies);
    GalleryScreen s;
    s.addStored(Data{1, 2, 3, 4}, 5, kUTTypeMovie);
    ASSERT_TRUE(s.ctx->save());
    s.show();
    s.waitForThumbnails();
    auto thumb = s.gallery->cachedThumbnail(s.gallery->images()[0]->objectID());
    ASSERT_TRUE(thumb);
    const double col = static_cast<float>(s.gallery->gridView()->bounds().width()) / 3.0f;
    EXPECT_NEAR(thumb->size().height, col, 1);
    // The band is dark at the bottom of the visible square; the still above it is not.
    const double x0 = std::trunc(thumb->size().width - col) / 2;
    auto band = thumb->colorAt({x0 + col / 2, std::trunc(thumb->size().height) - 3});
    auto above = thumb->colorAt({x0 + col / 2, 5});
    EXPECT_LT(band.red(), above.red());
    ASSERT_EQ(movies->paths.size(), 1u);
    EXPECT_FALSE(fs::exists(movies->paths[0])) << "the private copy is removed after use";
    EXPECT_EQ(fs::path(movies->paths[0]).filename().string().rfind("video", 0), std::string::npos);
    EXPECT_TRUE(movies->privateFolder[0]);
    platform::MovieFrameSource::setShared(nullptr);

    for (auto [seconds, text] : std::vector<std::pair<double, const char*>>{{75.6, "01:16"}, {3700, "01:40"}, {0.4, "00:00"}, {59.5, "01:00"}})
        EXPECT_EQ(GalleryViewController::durationText(seconds), text) << seconds;
}

TEST(Gallery, LateThumbnailSkipsAReusedCell) {
    GalleryScreen s;
    s.show();
    ASSERT_TRUE(s.gallery->addMedia(jpeg(50, 50), kUTTypeImage));
    auto* cell = dynamic_cast<KTGridViewImageCell*>(s.gallery->gridView()->cellForColAtIndexPath(KTGridIndexPath::make(0, 0, 0)));
    ASSERT_TRUE(cell);
    cell->setImageIndex(7);  // reused for another photo before the job answers
    s.waitForThumbnails();
    EXPECT_FALSE(cell->image());
    EXPECT_TRUE(s.gallery->cachedThumbnail(s.gallery->images()[0]->objectID()));
}

// --- Viewer ---------------------------------------------------------------------------------------

TEST(GalleryViewer, TitleAndClampedStart) {
    std::vector<std::pair<Data, double>> photos;
    for (int i = 0; i < 5; ++i) photos.push_back({jpeg(60, 40), static_cast<double>(i)});
    GalleryScreen s(photos);
    s.show();
    for (std::size_t start : {4u, 9u}) {
        auto viewer = s.openViewer(start);
        ASSERT_TRUE(viewer);
        EXPECT_EQ(viewer->currentPageIndex(), 4u);
        EXPECT_EQ(viewer->title(), "5 of 5");
        EXPECT_TRUE(viewer->pageForIndex(4));
        EXPECT_DOUBLE_EQ(viewer->pagingScrollView()->contentOffset().x, 4 * viewer->pagingScrollView()->bounds().width());
        viewer->waitForPreloading();
        s.w->settle();
        EXPECT_TRUE(viewer->hasCachedImage(3));
        s.nav->popViewController(false);
        s.w->settle();
    }
}

TEST(GalleryViewer, SwipingTilesAndPreloads) {
    std::vector<std::pair<Data, double>> photos;
    for (int i = 0; i < 6; ++i) photos.push_back({jpeg(60, 40), static_cast<double>(10 - i)});
    GalleryScreen s(photos);
    s.show();
    auto viewer = s.openViewer(0);
    const double w = viewer->pagingScrollView()->bounds().width();
    for (int page = 1; page <= 4; ++page) {
        viewer->pagingScrollView()->setContentOffset({page * w, 0});
        s.w->settle();
        EXPECT_EQ(viewer->currentPageIndex(), static_cast<std::size_t>(page));
        EXPECT_EQ(viewer->visiblePages().size(), 1u);
        EXPECT_LE(viewer->recycledPageCount(), 2u);
    }
    viewer->waitForPreloading();
    EXPECT_TRUE(viewer->hasCachedImage(3));
    EXPECT_TRUE(viewer->hasCachedImage(5));
    EXPECT_FALSE(viewer->hasCachedImage(2)) << "two pages away is dropped";
}

TEST(GalleryViewer, DeletingFirstThenOnly) {
    GalleryScreen s({{jpeg(60, 40, platform::Color(1, 0, 0)), 2}, {jpeg(60, 40, platform::Color(0, 0, 1)), 1}});
    s.show();
    auto viewer = s.openViewer(0);
    auto second = s.gallery->images()[1];
    viewer->deleteCurrentImage();
    s.w->settle();
    EXPECT_EQ(viewer->photos().size(), 1u);
    EXPECT_EQ(viewer->photos()[0], second);
    EXPECT_EQ(viewer->title(), "1 of 1");
    auto* page = viewer->pageForIndex(0);
    ASSERT_TRUE(page);
    auto shown = page->photoImageView()->image();
    ASSERT_TRUE(shown);
    EXPECT_GT(shown->colorAt({30, 20}).blue(), 0.8) << "the new first photo is on show";
    EXPECT_EQ(s.storedPhotos(), 1u);

    viewer->deleteCurrentImage();
    s.w->settle();
    EXPECT_EQ(s.nav->topViewController(), s.gallery) << "deleting the last photo closes the viewer";
    EXPECT_FALSE(s.gallery->noPhotosLabel()->isHidden());
    EXPECT_EQ(s.storedPhotos(), 0u);
}

TEST(GalleryViewer, ZoomAndCentre) {
    GalleryScreen s({{jpeg(2000, 1000), 2}, {jpeg(100, 80), 1}});
    s.show();
    auto viewer = s.openViewer(0);
    auto* page = viewer->pageForIndex(0);
    ASSERT_TRUE(page);
    const auto b = page->bounds();
    const double fit = std::min(b.width() / 2000, b.height() / 1000);
    EXPECT_DOUBLE_EQ(page->minimumZoomScale(), fit);
    EXPECT_DOUBLE_EQ(page->zoomScale(), fit);
    const platform::Point centre = page->convertPoint({b.width() / 2, b.height() / 2}, nullptr);
    s.w->tap(centre, 2);
    s.w->settle();
    EXPECT_DOUBLE_EQ(page->zoomScale(), 1);
    s.w->runFor(1);  // a separate double tap, not the third and fourth of one series
    s.w->tap(centre, 2);
    s.w->settle();
    EXPECT_DOUBLE_EQ(page->zoomScale(), fit);
    EXPECT_FALSE(s.nav->isNavigationBarHidden()) << "a double tap does not toggle the bars";

    s.nav->popViewController(false);
    s.w->settle();
    viewer = s.openViewer(1);
    page = viewer->pageForIndex(1);
    ASSERT_TRUE(page);
    EXPECT_DOUBLE_EQ(page->zoomScale(), 1);
    const auto f = page->photoImageView()->frame();
    EXPECT_EQ(f.size, (platform::Size{100, 80}));
    EXPECT_DOUBLE_EQ(f.x(), std::floor((page->bounds().width() - 100) / 2));
    EXPECT_DOUBLE_EQ(f.y(), std::floor((page->bounds().height() - 80) / 2));
}

TEST(GalleryViewer, SingleTapHidesBarsAfterADelay) {
    GalleryScreen s({{jpeg(60, 40), 1}});
    s.show();
    auto viewer = s.openViewer(0);
    auto* page = viewer->pageForIndex(0);
    s.w->tap(page->convertPoint({20, 20}, nullptr));
    s.w->runFor(0.3);
    EXPECT_FALSE(s.nav->isNavigationBarHidden());
    s.w->runFor(0.1);
    s.w->settle();
    EXPECT_TRUE(s.nav->isNavigationBarHidden());
    EXPECT_TRUE(viewer->tabBar()->isHidden());
    EXPECT_TRUE(viewer->prefersStatusBarHidden());
    s.w->tap(page->convertPoint({20, 20}, nullptr));
    s.w->runFor(0.4);
    s.w->settle();
    EXPECT_FALSE(s.nav->isNavigationBarHidden());
    EXPECT_DOUBLE_EQ(viewer->tabBar()->alpha(), 0.9);
}

TEST(GalleryViewer, RotationKeepsThePage) {
    std::vector<std::pair<Data, double>> photos;
    for (int i = 0; i < 4; ++i) photos.push_back({jpeg(60, 40), static_cast<double>(i)});
    GalleryScreen s(photos);
    s.show();
    auto viewer = s.openViewer(2);
    s.w->rotate(true);
    s.w->settle();
    EXPECT_EQ(viewer->currentPageIndex(), 2u);
    EXPECT_DOUBLE_EQ(viewer->pagingScrollView()->contentOffset().x, 2 * viewer->pagingScrollView()->bounds().width());
    EXPECT_EQ(viewer->title(), "3 of 4");
}
