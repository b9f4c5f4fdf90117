#include "awards/AwardsScreenClasses.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "awards/AwardsImageFormViewController.h"
#include "awards/AwardsImageViewController.h"
#include "awards/AwardsIndex.h"
#include "awards/AwardsInfoViewController.h"
#include "awards/AwardsSettings.h"
#include "awards/AwardsSubmitImageViewController.h"
#include "awards/AwardsUploadProgressViewController.h"
#include "awards/AwardsViewController.h"
#include "platform/foundation/ContainerPaths.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/ui/NavigationController.h"
#include "ui/DetailViewController.h"

namespace skyvela {
namespace {

// A photo to show the form and the preview with when they are opened by name.
std::string samplePhoto() {
    const auto path = std::filesystem::path(platform::ContainerPaths::cachesDirectory()) / "awards-sample-photo.jpg";
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) return path.string();
    auto ctx = platform::BitmapContext::create({1200, 800}, 1, true);
    ctx->setFillColor(platform::Color(0.07, 0.12, 0.3, 1));
    ctx->fillRect({0, 0, 1200, 800});
    ctx->setFillColor(platform::Color(0.98, 0.93, 0.72, 1));
    ctx->fillEllipse({760, 160, 140, 140});
    ctx->setFillColor(platform::Color(0.02, 0.03, 0.06, 1));
    ctx->fillRect({0, 600, 1200, 200});
    const auto bytes = ctx->makeImage()->jpegData(0.85);
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

}  // namespace

void registerAwardsScreenClasses() {
    using R = DetailViewController;
    R::registerControllerClass(AwardsViewController::kClassName, [] { return AwardsViewController::create(); });
    // On a fresh install the contest is announced only where a contest service is set up. (A
    // screen the application registered under that name already stays.)
    const auto names = R::registeredClassNames();
    if (std::find(names.begin(), names.end(), WhatsNewAwardsCardsViewController::kClassName) == names.end())
        R::registerControllerClass(WhatsNewAwardsCardsViewController::kClassName, []() -> std::shared_ptr<platform::ViewController> {
            if (AwardsSettings::storageBaseURL().empty()) return nullptr;
            return WhatsNewAwardsCardsViewController::create();
        });
    // The other contest screens by name, with what they show (the gallery: the last known feed).
    R::registerControllerClass(AwardsInfoViewController::kClassName, [] { return AwardsInfoViewController::create(); });
    R::registerControllerClass(AwardsCardsViewController::kClassName, [] { return AwardsCardsViewController::create(); });
    R::registerControllerClass("AwardsImageViewController", [] {
        auto index = AwardsIndex::create();
        index->processJsonIndexFile(AwardsIndex::loadIndexFileFormDisk());
        return AwardsImageViewController::create(index->images(), index->bucketUrl(), nullptr, 0);
    });
    R::registerControllerClass(AwardsSubmitImageViewController::kClassName, [] { return AwardsSubmitImageViewController::create(); });
    R::registerControllerClass("AwardsSubmitImagePreviewViewController",
                               [] { return AwardsSubmitImagePreviewViewController::create(AwardsPhoto{samplePhoto()}); });
    R::registerControllerClass("AwardsImageFormViewController",
                               [] { return AwardsImageFormViewController::create(AwardsPhoto{samplePhoto()}); });
    R::registerControllerClass(AwardsUploadProgressViewController::kClassName, [] {
        auto screen = AwardsUploadProgressViewController::create();
        screen->loadViewIfNeeded();
        screen->updateProgress(0.4f);
        return screen;
    });
    R::registerControllerClass("AwardsUploadSuccessViewController", [] {
        auto screen = AwardsUploadProgressViewController::create();
        screen->loadViewIfNeeded();
        screen->showSuccessView();
        return screen;
    });
    R::registerControllerClass("AwardsUploadErrorViewController", [] {
        auto screen = AwardsUploadProgressViewController::create();
        screen->loadViewIfNeeded();
        screen->showErrorViewWithError("Can't connect to server (The request timed out.)");
        return screen;
    });
}

}  // namespace skyvela
