#pragma once
// Everything the application shares leaves through here: mails (an HTML body with the signature,
// a JPEG picture and a KMZ attachment) handed to the desktop's mail client as drafts, posts to
// the social services through their web sharing pages, and pictures saved into the pictures
// folder behind a progress overlay.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/graphics/Image.h"
#include "platform/services/MailService.h"
#include "platform/ui/ViewController.h"
#include "ui/ProgressHUD.h"

namespace skyvela {

class SharerManager {
public:
    static constexpr const char* kImageAttachmentName = "Skyvela.jpg";
    static constexpr const char* kKmzAttachmentName = "Skyvela.kmz";
    static constexpr const char* kImageMimeType = "image/jpeg";
    static constexpr const char* kKmzMimeType = "application/vnd.google-earth.kmz+xml";
    static constexpr const char* kTwitterShareURL = "https://twitter.com/intent/tweet?text=";
    static constexpr const char* kFacebookShareURL = "https://www.facebook.com/sharer/sharer.php?";
    static constexpr double kCompleteMessageDuration = 1.5;

    static SharerManager& sharedInstance();

    using Bytes = std::vector<std::uint8_t>;
    void shareByEmailWithSubject(const std::string& subject, const std::string& message,
                                 std::shared_ptr<platform::Image> image, platform::ViewController* viewController);
    void shareByEmailWithSubject(const std::string& subject, const std::string& message,
                                 std::shared_ptr<platform::Image> image, platform::ViewController* viewController,
                                 std::optional<std::string> signature);
    void shareByEmailWithSubject(const std::string& subject, const std::string& message,
                                 std::shared_ptr<platform::Image> image, std::optional<Bytes> kml,
                                 platform::ViewController* viewController);
    void shareByEmailWithSubject(const std::string& subject, const std::string& message,
                                 std::shared_ptr<platform::Image> image, std::optional<Bytes> kml,
                                 platform::ViewController* viewController, std::optional<std::string> signature);
    // The mail client's report: a failed hand-over shows the send-error alert.
    void mailComposeControllerDidFinishWithResult(platform::MailComposeResult result,
                                                  const std::optional<platform::Error>& error);

    // There is no composer of the services on the desktop: their sharing pages open in the
    // browser with the text; those pages take no picture, so a picture given is saved into the
    // pictures folder and a message on the screen says where.
    void shareOnTwitterWithMessage(const std::string& message, std::shared_ptr<platform::Image> image,
                                   platform::ViewController* viewController);
    // Facebook's page shares a link (`link`, when given) with the message as its quote.
    void shareOnFacebookWithMessage(const std::string& message, std::shared_ptr<platform::Image> image,
                                    platform::ViewController* viewController, const std::string& link = {});

    void saveImageToCameraRoll(const std::shared_ptr<platform::Image>& image);
    void saveImageDataToCameraRoll(const Bytes& data, platform::ViewController* viewController);

    std::shared_ptr<ProgressHUD> progressHUD();
    void showProgressHUDWithMessage(const std::string& message);
    void hideProgressHUD(bool animated);
    void showProgressHUDCompleteMessage(const std::optional<std::string>& message);

    std::shared_ptr<platform::ViewController> presenterViewController() const { return presenter_.lock(); }
    // The overlay of the last save while it is shown.
    const std::shared_ptr<ProgressHUD>& currentProgressHUD() const { return hud_; }

private:
    SharerManager() = default;
    void setNavigationBarEnabled(bool enabled);
    std::optional<std::string> keepPictureForPost(const std::shared_ptr<platform::Image>& image,
                                                  platform::ViewController* viewController);
    std::weak_ptr<platform::ViewController> presenter_;
    std::shared_ptr<ProgressHUD> hud_;
};

// "%XX" for everything but unreserved characters (RFC 3986).
std::string percentEncodeQueryValue(const std::string& text);

}  // namespace skyvela
