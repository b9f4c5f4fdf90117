#include "planner/screen/eclipse/PlannerEclipsePathLoader.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <pugixml.hpp>

#include "core/geo/SkyvelaUserDefaults.h"
#include "map/kml/AppleKMLParser.h"
#include "planner/screen/eclipse/EclipsePathFile.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URLError.h"
#include "platform/foundation/UUID.h"
#include "shell/Eclipse.h"
#include "ui/MessageView.h"
#include "ui/ProgressHUD.h"

namespace skyvela {

namespace fs = std::filesystem;

struct PlannerEclipsePathLoader::Download {
    double mjd = 0;
    std::string finalPath, temporaryPath, relativePath;
    std::shared_ptr<ProgressHUD> hud;
    bool cancelled = false;  // main loop only
};

std::shared_ptr<PlannerEclipsePathLoader> PlannerEclipsePathLoader::create(
    std::weak_ptr<PlannerEclipsePathLoaderDelegate> delegate) {
    return std::shared_ptr<PlannerEclipsePathLoader>(new PlannerEclipsePathLoader(std::move(delegate)));
}

PlannerEclipsePathLoader::~PlannerEclipsePathLoader() {
    if (current_) current_->cancelled = true;
    if (task_) task_->cancel();
    if (session_) session_->invalidateAndCancel();
}

std::optional<std::string> PlannerEclipsePathLoader::downloadURLForRelativePath(const std::string& relativePath) {
    if (relativePath.empty()) return std::nullopt;
    std::string base = skyvelaUserDefaults().stringForKey(kUserDefaultsEclipsePathServer).value_or("");
    while (!base.empty() && base.back() == '/') base.pop_back();
    if (base.rfind("https://", 0) != 0 && base.rfind("http://", 0) != 0) return std::nullopt;
    if (base.find_first_of("?# \t\r\n") != std::string::npos) return std::nullopt;
    return base + "/" + relativePath;
}

std::string PlannerEclipsePathLoader::messageForFailedAnswer(long statusCode, const platform::Data& body,
                                                             const std::string& relativePath) {
    const std::string text(body.begin(), body.end());
    // Plain elements only: a document type declaration (and with it any entity) is refused.
    if (!text.empty() && text.find("<!DOCTYPE") == std::string::npos && text.find("<!ENTITY") == std::string::npos) {
        pugi::xml_document doc;
        const unsigned options = pugi::parse_default & ~pugi::parse_doctype;
        if (doc.load_buffer(text.data(), text.size(), options)) {
            pugi::xml_node error = doc.child("Error");
            if (!error) error = doc.find_node([](pugi::xml_node n) { return std::string(n.name()) == "Error"; });
            if (error) {
                if (auto message = error.child("Message")) {
                    return std::string(message.text().get()) + "\n(" + relativePath + ")";
                }
            }
        }
    }
    char buf[512];
    std::snprintf(buf, sizeof buf, "Unknown error received from server (statusCode: %ld).\nUrl: %s", statusCode,
                  relativePath.c_str());
    return buf;
}

void PlannerEclipsePathLoader::loadPathOfEclipse(const Eclipse& eclipse) {
    const std::string path = eclipse.absoluteKmzResourcePath();
    if (path.empty()) return;
    std::error_code ec;
    if (fs::exists(path, ec)) {
        if (auto d = delegate_.lock()) d->eclipsePathLoaderShowEclipseKmzFile(path);
        return;
    }
    if (downloadURLForRelativePath(eclipse.relativeKmzResourcePath())) {
        downloadEclipseKmlFile(eclipse);
        return;
    }
    cancelDownload();
    generateEclipseKmlFile(eclipse);
}

bool PlannerEclipsePathLoader::generateEclipseKmlFile(const Eclipse& eclipse) {
    const std::string path = eclipse.absoluteKmzResourcePath();
    if (path.empty()) return false;
    auto kml = EclipsePathFile::generatedKml(eclipse);
    if (!kml) return false;
    platform::Error error;
    if (!EclipsePathFile::writeAtomically(path, *kml, &error)) {
        std::fprintf(stderr, "Eclipse path not written: %s\n", error.localizedDescription.c_str());
        return false;
    }
    if (auto d = delegate_.lock()) d->eclipsePathLoaderShowEclipseKmzFile(path);
    return true;
}

void PlannerEclipsePathLoader::cancelDownload() {
    if (current_) current_->cancelled = true;
    if (task_) task_->cancel();
    task_.reset();
    current_.reset();
    hideDownloadProgressHUD();
}

void PlannerEclipsePathLoader::hideDownloadProgressHUD() {
    if (!hud_) return;
    hud_->hide(true);
    hud_.reset();
}

void PlannerEclipsePathLoader::closeOverlay(const std::shared_ptr<ProgressHUD>& hud) {
    if (!hud) return;
    hud->hide(true);
    if (hud_ == hud) hud_.reset();
}

void PlannerEclipsePathLoader::downloadEclipseKmlFile(const Eclipse& eclipse) {
    cancelDownload();
    auto delegate = delegate_.lock();
    const std::string relative = eclipse.relativeKmzResourcePath();
    const auto url = downloadURLForRelativePath(relative);
    if (!url) return;

    if (delegate) {
        if (auto host = delegate->eclipsePathLoaderOverlayHost()) {
            hud_ = ProgressHUD::create(host);
            hud_->setMinSize({120, 120});
            hud_->setMinShowTime(1);
            hud_->setMode(ProgressHUD::Mode::Indeterminate);
            hud_->setLabelText(platform::localizedString("downloading_file", "Ephemeris") + "\n" +
                               platform::localizedString("eclipse_downloading_file", "Ephemeris"));
            hud_->show(true);
        }
    }

    std::error_code ec;
    fs::create_directories(eclipse.absoluteResourceDirectory(), ec);
    if (ec) {
        std::fprintf(stderr, "%s\n", ec.message().c_str());
        hideDownloadProgressHUD();
        return;
    }

    auto download = std::make_shared<Download>();
    download->mjd = eclipse.mjd();
    download->finalPath = eclipse.absoluteKmzResourcePath();
    download->temporaryPath = eclipse.absoluteResourceDirectory() + "." + platform::UUID().uuidString() + ".download";
    download->relativePath = relative;
    download->hud = hud_;
    current_ = download;

    if (!session_) {
        auto configuration = platform::URLSessionConfiguration::ephemeralConfiguration();
        configuration.secureAddressesOnly = true;
        session_ = platform::URLSession::create(configuration);
    }
    platform::URLRequest request(*url, 60.0, platform::URLRequestCachePolicy::ReloadIgnoringLocalCacheData);
    request.maximumResponseLength = AppleKMLParser::kMaxFileSize;
    std::weak_ptr<PlannerEclipsePathLoader> weak = shared_from_this();
    task_ = session_->dataTask(
        request,
        [weak, download](const platform::Data& body, const std::optional<platform::HTTPURLResponse>& response,
                         const std::optional<platform::Error>& error) {
            // Network thread: only the received bytes go to the temporary file.
            const long status = response ? response->statusCode : 0;
            bool written = false;
            std::string writeError;
            if (!error && status == 200) {
                std::ofstream out(download->temporaryPath, std::ios::binary | std::ios::trunc);
                if (out) out.write(reinterpret_cast<const char*>(body.data()), static_cast<std::streamsize>(body.size()));
                if (out) out.close();
                written = static_cast<bool>(out);
                if (!written) writeError = "The file could not be written";
            }
            platform::RunLoop::main().post([weak, download, status, body, error, written, writeError] {
                if (auto self = weak.lock()) {
                    self->finish(download, status, body, error, written, writeError);
                } else {
                    std::error_code ignored;
                    fs::remove(download->temporaryPath, ignored);
                }
            });
        },
        platform::CompletionDelivery::SessionThread);
    task_->resume();
}

void PlannerEclipsePathLoader::finish(const std::shared_ptr<Download>& download, long statusCode,
                                      const platform::Data& body, const std::optional<platform::Error>& error,
                                      bool written, const std::string& writeError) {
    if (current_ == download) {
        task_.reset();
        current_.reset();
    }
    std::error_code ec;
    auto drop = [&] { fs::remove(download->temporaryPath, ec); };
    auto delegate = delegate_.lock();
    const bool cancelled =
        download->cancelled || (error && error->domain == platform::URLError::kDomain && error->code == platform::URLError::kCancelled);
    if (cancelled) {
        drop();
        closeOverlay(download->hud);
        return;
    }
    platform::ViewController* presenter = delegate ? delegate->eclipsePathLoaderAlertPresenter() : nullptr;
    if (!error && statusCode == 200) {
        const auto current = delegate ? delegate->eclipsePathLoaderCurrentEclipseMjd() : std::nullopt;
        if (!current || *current != download->mjd) {
            drop();  // the planner moved on to another eclipse (or none)
        } else if (!written) {
            drop();
            MessageView::showMessageWithTitle(platform::localizedString("eclipse_error_saving_file", "Ephemeris"),
                                              writeError, presenter);
        } else {
            fs::rename(download->temporaryPath, download->finalPath, ec);
            if (ec) {
                drop();
                MessageView::showMessageWithTitle(platform::localizedString("eclipse_error_saving_file", "Ephemeris"),
                                                  ec.message(), presenter);
            } else if (delegate && delegate->eclipsePathLoaderEclipseLayerVisible()) {
                delegate->eclipsePathLoaderShowEclipseKmzFile(download->finalPath);
            }
        }
        closeOverlay(download->hud);
        return;
    }
    drop();
    const std::string message =
        error ? error->localizedDescription : messageForFailedAnswer(statusCode, body, download->relativePath);
    MessageView::showMessageWithTitle(platform::localizedString("eclipse_error_downloading_file", "Ephemeris"), message,
                                      presenter);
    closeOverlay(download->hud);
}

}  // namespace skyvela
