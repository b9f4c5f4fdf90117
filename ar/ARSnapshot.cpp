// The share item of the camera views: a picture of what the user sees (the camera picture with
// the overlay in the AR frame of a screenshot of the screen), as a JPEG that carries the place
// and the date on show, handed to the share sheet with a save-to-pictures entry.
#include <cmath>
#include <fstream>

#include "ar/ARCameraPreviewView.h"
#include "ar/ARViewController.h"
#include "core/astro/CachedCalendar.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/ContainerPaths.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/PhotoMetadata.h"
#include "platform/ui/ActivityViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"
#include "ui/DevicePlatform.h"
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

bool validCoordinate(const platform::Location& l) {
    const double lat = l.coordinate.latitude, lon = l.coordinate.longitude;
    return std::isfinite(lat) && std::isfinite(lon) && std::fabs(lat) <= 90 && std::fabs(lon) <= 180;
}

}  // namespace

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

std::shared_ptr<platform::Image> ARViewController::takeSnapshot() {
    if (!metalView_) return nullptr;
    const platform::Size size = metalView_->frame().size;
    if (size.width <= 0 || size.height <= 0) return nullptr;
    auto ctx = platform::BitmapContext::create(size, platform::Screen::main().scale(), false);
    if (captureView_) platform::Renderer::render(*captureView_, *ctx);
    platform::Renderer::render(*metalView_, *ctx);
    return ctx->makeImage();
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
    if (tabBarView_) tabBarView_->setUserInteractionEnabled(false);
    const auto arImage = takeSnapshot();
    const auto screen = DevicePlatform::screenshot();
    auto image = processScreenshot(mergeARImage(arImage, screen));
    std::vector<std::uint8_t> data;
    if (image) {
        if (location_ && validCoordinate(*location_)) data = addLocationData(*location_, currentDate_, *image);
        else data = image->jpegData(1.0);
    }
    showActionSheetWithImageData(data);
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
    std::vector<platform::ActivityItem> items{platform::ActivityItem::makeSource(provider)};
    const std::string path = platform::ContainerPaths::temporaryDirectory() + "/Skyvela.jpg";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    }
    items.push_back(platform::ActivityItem::makeFile(path));
    std::vector<std::shared_ptr<platform::Activity>> activities{std::make_shared<SaveToPicturesActivity>(data, this)};
    auto sheet = platform::ActivityViewController::create(items, activities);
    std::weak_ptr<ARViewController> weak = sharedAs<ARViewController>();
    sheet->setCompletionWithItemsHandler([weak](std::optional<std::string>, bool, const std::vector<platform::ActivityItem>&,
                                                const std::optional<platform::Error>&) {
        if (auto s = weak.lock())
            if (s->tabBarView_) s->tabBarView_->setActiveItem(nullptr);
    });
    platform::ViewController* presenter = navigationController() ? static_cast<platform::ViewController*>(navigationController()) : this;
    presenter->presentViewController(sheet, true);
}

}  // namespace skyvela
