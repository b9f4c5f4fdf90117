// The share item of the camera views: a picture of what the user sees (the camera picture, the
// webcam's still photo when there is one, with the overlay in the AR frame of a screenshot of
// the screen), as a JPEG that carries the place and the date on show, handed to the share sheet
// with a save-to-pictures entry.
#include <cmath>
#include <cstdio>
#include <fstream>

#include "ar/ARCameraPreviewView.h"
#include "ar/ARViewController.h"
#include "core/astro/CachedCalendar.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/ContainerPaths.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/PhotoMetadata.h"
#include "platform/sensors/WebcamCamera.h"
#include "platform/ui/ActivityViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverPresentationController.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"
#include "ui/DevicePlatform.h"
#include "ui/ProgressHUD.h"
#include "ui/SVActivityProvider.h"
#include "ui/ScreenSkyvela.h"
#include "ui/SharerManager.h"

namespace skyvela {

namespace {

// Saves the shared JPEG into the pictures folder.
class SaveToPicturesActivity : public platform::Activity {
public:
    SaveToPicturesActivity(std::vector<std::uint8_t> data, platform::ViewController* presenter)
        : data_(std::move(data)), presenter_(presenter) {}
    std::string activityType() const override { return platform::activity_type::kSaveToCameraRoll; }
    std::string activityTitle() const override { return platform::localizedString("ar_save_to_pictures", "Common"); }
    bool canPerformWithActivityItems(const std::vector<platform::ActivityItem>&) const override { return !data_.empty(); }
    void performActivity() override {
        SharerManager::sharedInstance().saveImageDataToCameraRoll(data_, presenter_);
        activityDidFinish(true);
    }

private:
    std::vector<std::uint8_t> data_;
    platform::ViewController* presenter_;
};

bool validSnapshotCoordinate(const platform::Location& l) {
    const double lat = l.coordinate.latitude, lon = l.coordinate.longitude;
    return std::isfinite(lat) && std::isfinite(lon) && std::fabs(lat) <= 90 && std::fabs(lon) <= 180;
}

}  // namespace

std::shared_ptr<platform::Image> ARViewController::screenPicture() { return DevicePlatform::screenshot(); }

std::shared_ptr<SVTabBarItem> ARViewController::shareItem() const {
    if (!tabBarView_) return nullptr;
    for (const auto& item : tabBarView_->items())
        if (item->tag() == 0) return item;
    return nullptr;
}

void ARViewController::reanchorActivityController() {
    if (!activityController_ || !activityControllerTabBarItem_ || !tabBarView_ || !DevicePlatform::hasBigScreen()) return;
    if (auto* popover = activityController_->popoverPresentationController(); popover && popover->sourceView())
        popover->setSourceRect(tabBarView_->popoverRectForMenuItem(*activityControllerTabBarItem_, *view()));
}

std::string ARViewController::exifDateText(platform::Date date) {
    platform::DateFormatter f;
    f.setLocale(platform::Locale("en_US_POSIX"));
    f.setTimeZone(CachedCalendar::cachedCalendar().timeZone());
    f.setDateFormat("yyyy':'MM':'dd' 'HH':'mm':'ss");
    return f.stringFromDate(date);
}

std::vector<std::uint8_t> ARViewController::addLocationData(const platform::Location& location,
                                                            std::optional<platform::Date> date,
                                                            const platform::Image& image) {
    const std::vector<std::uint8_t> jpeg = image.jpegData(1.0);
    const auto tagged = platform::PhotoMetadata::withLocationAndDate(
        jpeg, location.coordinate.latitude, location.coordinate.longitude,
        date ? std::optional<std::string>(exifDateText(*date)) : std::nullopt);
    // A block that cannot be written leaves the picture itself to share.
    return tagged ? *tagged : jpeg;
}

std::shared_ptr<platform::Image> ARViewController::takeSnapshot(const std::shared_ptr<platform::Image>& photo) {
    if (!metalView_) return nullptr;
    const platform::Size size = metalView_->frame().size;
    if (size.width <= 0 || size.height <= 0) return nullptr;
    auto ctx = platform::BitmapContext::create(size, platform::Screen::main().scale(), false);
    // The capture view has the AR frame's rectangle, so both draw at the context's origin.
    if (captureView_ && photo && captureView_->showsWebcam()) captureView_->drawPhoto(*ctx, *photo);
    else if (captureView_) platform::Renderer::render(*captureView_, *ctx);
    platform::Renderer::render(*metalView_, *ctx);
    return ctx->makeImage();
}

void ARViewController::takeSnapshotWithCompletionHandler(std::function<void(std::shared_ptr<platform::Image>)> done) {
    const auto webcam = platform::WebcamCamera::shared();
    if (!webcam || !captureView_ || !captureView_->showsWebcam() || !webcam->isStreaming()) {
        done(takeSnapshot());
        return;
    }
    auto& loop = platform::RunLoop::main();
    const auto limit = loop.performAfterDelay(nullptr, kStillTimeLimit, [webcam] {
        webcam->cancelStill(webcam->node() + ": no photo came in time");
    });
    std::weak_ptr<ARViewController> weak = sharedAs<ARViewController>();
    webcam->captureStill([weak, done, limit](std::optional<std::vector<std::uint8_t>> jpeg, const std::string& problem) {
        platform::RunLoop::main().cancelPerform(limit);
        auto self = weak.lock();
        if (!self) return;
        std::shared_ptr<platform::Image> photo = jpeg ? platform::Image::fromData(*jpeg) : nullptr;
        // Without a photo the frame on show is used: an alert here would keep the share sheet
        // from opening, and the picture on show is what the user sees anyway.
        if (!photo)
            std::fprintf(stderr, "skyvela: the webcam gave no photo (%s); the picture on show is shared.\n",
                         problem.empty() ? "it could not be read" : problem.c_str());
        done(self->takeSnapshot(photo));
    });
}

std::shared_ptr<platform::Image> ARViewController::mergeARImage(const std::shared_ptr<platform::Image>& arImage,
                                                                const std::shared_ptr<platform::Image>& screen) {
    if (!screen) return arImage;
    if (!arImage || !metalView_) return screen;
    const platform::Rect app = ScreenSkyvela::appFrame();
    auto ctx = platform::BitmapContext::create(screen->size(), platform::Screen::main().scale(), true);
    screen->draw(ctx->cairo(), {0, 0, screen->size().width, screen->size().height});
    // The AR picture goes where the AR frame is on screen (it may be centred), within the part of
    // the screen between the bars.
    platform::Rect frame = metalView_->convertRect(metalView_->bounds(), nullptr);
    frame.origin.y -= app.origin.y;
    auto root = view();
    platform::Rect visible = root->convertRect(root->bounds(), nullptr);
    visible.origin.y -= app.origin.y;
    if (tabBarView_) visible.size.height -= tabBarView_->frame().size.height;
    ctx->saveGState();
    ctx->clipToRect(visible);
    arImage->draw(ctx->cairo(), frame);
    ctx->restoreGState();
    return ctx->makeImage();
}

void ARViewController::preShowActionSheet() {
    if (takingSnapshot_) return;  // one picture at a time
    takingSnapshot_ = true;
    std::shared_ptr<SVTabBarItem> item;
    if (tabBarView_) {
        tabBarView_->setUserInteractionEnabled(false);
        item = tabBarView_->activeItem();
        tabBarView_->setActiveItem(nullptr);
    }
    showProgressHUDWithMessage(platform::localizedString("generating_image", "Common"));
    std::weak_ptr<ARViewController> weak = sharedAs<ARViewController>();
    takeSnapshotWithCompletionHandler([weak, item](std::shared_ptr<platform::Image> arImage) {
        if (auto self = weak.lock()) self->finishSnapshot(arImage, item);
    });
}

void ARViewController::finishSnapshot(const std::shared_ptr<platform::Image>& arImage,
                                      const std::shared_ptr<SVTabBarItem>& item) {
    // The overlay stays on screen for its minimum time, but it is no part of the picture.
    if (progressHUD_) progressHUD_->setHidden(true);
    const auto screen = screenPicture();
    if (tabBarView_ && item) tabBarView_->setActiveItem(item);
    auto image = processScreenshot(mergeARImage(arImage, screen));
    std::vector<std::uint8_t> data;
    if (image) {
        if (location_ && validSnapshotCoordinate(*location_)) data = addLocationData(*location_, currentDate_, *image);
        else data = image->jpegData(1.0);
    }
    hideProgressHUD();
    takingSnapshot_ = false;
    showActionSheetWithImageData(data);
}

void ARViewController::showProgressHUDWithMessage(const std::string& text) {
    if (!isViewLoaded()) return;
    if (!progressHUD_) {
        progressHUD_ = ProgressHUD::create(view());
        progressHUD_->setMinSize({ProgressHUD::kMinSize, ProgressHUD::kMinSize});
        progressHUD_->setMinShowTime(1.0);
    }
    progressHUD_->setMode(ProgressHUD::Mode::Indeterminate);
    progressHUD_->setLabelText(text);
    progressHUD_->show(true);
    if (navigationController()) navigationController()->navigationBar()->setUserInteractionEnabled(false);
}

void ARViewController::hideProgressHUD() {
    if (progressHUD_) progressHUD_->hide(true);
    progressHUD_.reset();
    if (navigationController()) navigationController()->navigationBar()->setUserInteractionEnabled(true);
}

void ARViewController::showActionSheetWithImageData(std::vector<std::uint8_t> data) {
    if (tabBarView_) tabBarView_->setUserInteractionEnabled(true);
    if (data.empty()) {
        if (auto shot = DevicePlatform::screenshot()) data = shot->jpegData(1.0);
    }
    lastSharedData_ = data;
    auto provider = std::make_shared<SVActivityProvider>(std::string());
    provider->setFacebookText(platform::localizedString("share_planner_fb", "Common"));
    provider->setTwitterText(platform::localizedString("share_planner_tw", "Common"));
    const std::string path = platform::ContainerPaths::temporaryDirectory() + "/Skyvela.jpg";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    }
    std::vector<platform::ActivityItem> items{platform::ActivityItem::makeSource(provider),
                                              platform::ActivityItem::makeFile(path)};
    std::vector<std::shared_ptr<platform::Activity>> activities{std::make_shared<SaveToPicturesActivity>(data, this)};
    auto sheet = platform::ActivityViewController::create(items, activities);
    // On a big screen the sheet hangs from the share item instead of covering the picture.
    activityController_ = sheet;
    activityControllerTabBarItem_ = shareItem();
    if (DevicePlatform::hasBigScreen() && tabBarView_ && activityControllerTabBarItem_)
        tabBarView_->hangPopoverFromItem(*sheet, *activityControllerTabBarItem_, view());
    std::weak_ptr<ARViewController> weak = sharedAs<ARViewController>();
    sheet->setCompletionWithItemsHandler([weak](std::optional<std::string>, bool, const std::vector<platform::ActivityItem>&,
                                                const std::optional<platform::Error>&) {
        auto s = weak.lock();
        if (!s) return;
        if (s->tabBarView_) s->tabBarView_->setActiveItem(nullptr);
        s->activityController_.reset();
        s->activityControllerTabBarItem_.reset();
    });
    platform::ViewController* presenter = navigationController() ? static_cast<platform::ViewController*>(navigationController()) : this;
    presenter->presentViewController(sheet, true);
}

}  // namespace skyvela
