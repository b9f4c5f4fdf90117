#include "ui/SharerManager.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/URL.h"
#include "platform/services/Analytics.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/MainClock.h"
#include "platform/ui/NavigationController.h"
#include "ui/CommonText.h"
#include "ui/MessageView.h"

namespace skyvela {

namespace {

platform::ViewController* navigationControllerOf(platform::ViewController* vc) {
    if (!vc) return nullptr;
    if (auto* nav = vc->navigationController()) return nav;
    return vc;
}


}  // namespace

std::string percentEncodeQueryValue(const std::string& text) { return platform::URL::percentEncoded(text); }

SharerManager& SharerManager::sharedInstance() {
    static SharerManager* instance = new SharerManager();  // made once, thread-safe, never destroyed
    return *instance;
}

void SharerManager::shareByEmailWithSubject(const std::string& subject, const std::string& message,
                                            std::shared_ptr<platform::Image> image, platform::ViewController* vc) {
    shareByEmailWithSubject(subject, message, std::move(image), std::nullopt, vc, std::nullopt);
}

void SharerManager::shareByEmailWithSubject(const std::string& subject, const std::string& message,
                                            std::shared_ptr<platform::Image> image, platform::ViewController* vc,
                                            std::optional<std::string> signature) {
    shareByEmailWithSubject(subject, message, std::move(image), std::nullopt, vc, std::move(signature));
}

void SharerManager::shareByEmailWithSubject(const std::string& subject, const std::string& message,
                                            std::shared_ptr<platform::Image> image, std::optional<Bytes> kml,
                                            platform::ViewController* vc) {
    shareByEmailWithSubject(subject, message, std::move(image), std::move(kml), vc, std::nullopt);
}

void SharerManager::shareByEmailWithSubject(const std::string& subject, const std::string& message,
                                            std::shared_ptr<platform::Image> image, std::optional<Bytes> kml,
                                            platform::ViewController* vc, std::optional<std::string> signature) {
    auto& mail = platform::MailService::shared();
    if (!mail.canSendMail()) {
        MessageView::showMessageWithTitle(common("no_mail_title"), common("no_mail_description"),
                                          navigationControllerOf(vc));
        return;
    }
    if (vc) presenter_ = vc->sharedAs<platform::ViewController>();
    platform::MailMessage m;
    m.subject = subject;
    if (image) m.attachments.push_back({image->jpegData(0.7), kImageMimeType, kImageAttachmentName});
    if (kml) m.attachments.push_back({std::move(*kml), kKmzMimeType, kKmzAttachmentName});
    const std::string sig = signature ? *signature : common("share_mail_signature");
    m.htmlBody = message + "<br />____________________________<br />" + sig;
    platform::Analytics::shared().logEvent("share", {{"platform", "email"}});
    const platform::MailSendOutcome outcome = mail.send(m);
    mailComposeControllerDidFinishWithResult(outcome.result, outcome.error);
}

void SharerManager::mailComposeControllerDidFinishWithResult(platform::MailComposeResult result,
                                                             const std::optional<platform::Error>&) {
    if (result != platform::MailComposeResult::Failed) return;
    auto presenter = presenter_.lock();
    MessageView::showMessageWithTitle(common("error_send_mail_title"), common("error_send_mail_message"),
                                      navigationControllerOf(presenter.get()));
}

void SharerManager::shareOnTwitterWithMessage(const std::string& message, std::shared_ptr<platform::Image> image,
                                              platform::ViewController* viewController) {
    platform::Application::shared().openURL(std::string(kTwitterShareURL) + percentEncodeQueryValue(message));
    keepPictureForPost(image, viewController);
}

void SharerManager::shareOnFacebookWithMessage(const std::string& message, std::shared_ptr<platform::Image> image,
                                               platform::ViewController* viewController, const std::string& link) {
    std::string url = kFacebookShareURL;
    if (!link.empty()) url += "u=" + percentEncodeQueryValue(link) + "&";
    platform::Application::shared().openURL(url + "quote=" + percentEncodeQueryValue(message));
    keepPictureForPost(image, viewController);
}

// The services' sharing pages take a text only: the picture goes into the pictures folder and
// the screen says where, so that it can be added to the post by hand.
std::optional<std::string> SharerManager::keepPictureForPost(const std::shared_ptr<platform::Image>& image,
                                                             platform::ViewController* viewController) {
    if (!image) return std::nullopt;
    platform::Error error;
    const auto path = platform::PhotoLibrary::shared().saveImageData(image->jpegData(0.9), platform::Date::now(), &error);
    auto* presenter = navigationControllerOf(viewController);
    if (!path) {
        MessageView::showMessageWithSettingsOptionWithTitle(common("gallery_access_error_title"),
                                                            common("gallery_access_error_message"), presenter);
        return std::nullopt;
    }
    std::string text = common("share_picture_saved_message");
    if (auto at = text.find("%@"); at != std::string::npos) text.replace(at, 2, *path);
    MessageView::showMessageWithTitle(common("share_picture_saved_title"), text, presenter);
    return path;
}

void SharerManager::saveImageToCameraRoll(const std::shared_ptr<platform::Image>& image) {
    if (image) platform::PhotoLibrary::shared().saveImageData(image->jpegData(0.9), platform::Date::now());
}

void SharerManager::saveImageDataToCameraRoll(const Bytes& data, platform::ViewController* vc) {
    if (vc) presenter_ = vc->sharedAs<platform::ViewController>();
    hud_.reset();
    progressHUD();
    showProgressHUDWithMessage(common("gallery_image_saving"));
    platform::Error error;
    const bool saved = platform::PhotoLibrary::shared().saveImageData(data, platform::Date::now(), &error).has_value();
    // The completion runs on the next turn of the main loop, as a library's completion would.
    std::weak_ptr<ProgressHUD> hud = hud_;
    platform::main_clock::post([this, saved, hud] {
        if (hud.lock() != hud_) return;  // a newer save took over
        if (!saved) {
            showProgressHUDCompleteMessage(std::nullopt);
            auto presenter = presenter_.lock();
            MessageView::showMessageWithSettingsOptionWithTitle(common("gallery_access_error_title"),
                                                                common("gallery_access_error_message"),
                                                                navigationControllerOf(presenter.get()));
            return;
        }
        showProgressHUDCompleteMessage(common("gallery_image_save_ok"));
    });
}

std::shared_ptr<ProgressHUD> SharerManager::progressHUD() {
    if (hud_) return hud_;
    auto presenter = presenter_.lock();
    hud_ = ProgressHUD::create(presenter ? presenter->view() : nullptr);
    hud_->setMinSize({ProgressHUD::kMinSize, ProgressHUD::kMinSize});
    hud_->setMinShowTime(1.0);
    return hud_;
}

void SharerManager::setNavigationBarEnabled(bool enabled) {
    auto presenter = presenter_.lock();
    if (!presenter) return;
    if (auto* nav = presenter->navigationController()) nav->navigationBar()->setUserInteractionEnabled(enabled);
}

void SharerManager::showProgressHUDWithMessage(const std::string& message) {
    auto hud = progressHUD();
    hud->setMode(ProgressHUD::Mode::Indeterminate);
    hud->setLabelText(message);
    hud->show(true);
    setNavigationBarEnabled(false);
}

void SharerManager::hideProgressHUD(bool animated) {
    if (hud_) hud_->hide(animated);
    setNavigationBarEnabled(true);
    hud_.reset();
}

void SharerManager::showProgressHUDCompleteMessage(const std::optional<std::string>& message) {
    if (hud_) {
        if (message) {
            if (!hud_->isShowing()) hud_->show(true);
            auto check = platform::ImageView::create(platform::Image::named("checkmarkIndicator"));
            if (check->image()) check->setImage(check->image()->withRenderingMode(platform::Image::RenderingMode::AlwaysTemplate));
            check->setTintColor(platform::Color::whiteColor());
            check->setContentMode(platform::ContentMode::ScaleAspectFit);
            check->setFrame({0, 0, 37, 37});
            hud_->setCustomView(check);
            hud_->setMode(ProgressHUD::Mode::CustomView);
            hud_->setLabelText(*message);
            hud_->hide(true, kCompleteMessageDuration);
        } else {
            hud_->hide(true);
        }
    }
    hud_.reset();
    setNavigationBarEnabled(true);
}

}  // namespace skyvela
