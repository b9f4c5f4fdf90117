#include "shell/KMLMail.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StringFormatter.h"
#include "platform/services/MailService.h"
#include "platform/ui/AlertController.h"
#include "shell/KMLManager.h"
#include "shell/backup/SaveToDocumentsActivity.h"
#include "ui/CommonText.h"
#include "ui/DevicePlatform.h"
#include "ui/SVActivityProvider.h"
#include "ui/SharerManager.h"

namespace skyvela {

namespace {

// Whether `vc` (or the container it would present from) shows a presented screen already.
bool presentsSomething(const platform::ViewController& vc) {
    const platform::ViewController* presenter = &vc;
    while (presenter->parentViewController() && !presenter->presentedViewController()) presenter = presenter->parentViewController();
    return presenter->presentedViewController() != nullptr;
}

// The share sheet whose mail entry leads here is still closing when the entry runs, and a second
// presentation would be refused: the alert waits (a few seconds at most) until the sheet has gone.
void presentWhenFree(const std::weak_ptr<platform::ViewController>& presenter, std::shared_ptr<platform::AlertController> alert,
                     int turnsLeft) {
    auto p = presenter.lock();
    if (!p) return;
    if (!presentsSomething(*p) || turnsLeft <= 0) {
        p->presentViewController(alert, true);
        return;
    }
    platform::RunLoop::main().scheduleTimer(0.05, false, [presenter, alert, turnsLeft](platform::Timer&) {
        presentWhenFree(presenter, alert, turnsLeft - 1);
    });
}

}  // namespace

std::shared_ptr<platform::ActivityViewController> listShareActivityController(
    const std::shared_ptr<CustomMailActivityDelegate>& mailDelegate, const std::string& mailTitle) {
    auto mail = std::make_shared<CustomMailActivity>();
    mail->setDelegate(mailDelegate);
    mail->setTitle(mailTitle);
    auto provider = std::make_shared<SVActivityProvider>("");
    std::vector<platform::ActivityItem> items{platform::ActivityItem::makeSource(provider)};
    if (auto shot = DevicePlatform::screenshot()) items.push_back(platform::ActivityItem::makeImage(shot));
    auto controller = platform::ActivityViewController::create(std::move(items), {mail});
    controller->setExcludedActivityTypes(
        {platform::activity_type::kMail, "PostToWeibo", platform::activity_type::kMessage, platform::activity_type::kPrint,
         platform::activity_type::kAssignToContact, platform::activity_type::kAddToReadingList, "PostToFlickr",
         "PostToVimeo", "PostToTencentWeibo", platform::activity_type::kAirDrop});
    return controller;
}

void askWhetherPhotosGoToo(platform::ViewController& presenter, const std::string& question,
                           std::function<void(bool withImages)> send) {
    auto alert = platform::AlertController::create(std::nullopt, question, platform::AlertControllerStyle::Alert);
    alert->addAction(platform::AlertAction::create(platform::localizedString("no", "Common"), platform::AlertActionStyle::Default,
                                                   [send](platform::AlertAction&) { send(false); }));
    alert->addAction(platform::AlertAction::create(platform::localizedString("yes", "Common"), platform::AlertActionStyle::Default,
                                                   [send](platform::AlertAction&) { send(true); }));
    presentWhenFree(presenter.sharedAs<platform::ViewController>(), std::move(alert), 60);
}

void mailKmzOrShowFailure(platform::ViewController& screen, std::optional<platform::Data> kmz, const std::string& subject,
                          std::shared_ptr<platform::Image> screenshot) {
    // The share sheet that led here may still be closing: what is said waits until it has gone.
    const auto presenter = screen.sharedAs<platform::ViewController>();
    if (!kmz) {
        presentWhenFree(presenter, KMLManager::exportFailureAlert(), 60);
        return;
    }
    if (!platform::MailService::shared().canSendMail()) {
        // Nothing can send the mail: the file is kept in the documents folder, and the user hears
        // so and where it is, to attach it by hand.
        const auto saved = SaveToDocumentsActivity::saveBytes(*kmz, SharerManager::kKmzAttachmentName);
        const std::string text = common(saved.path ? "no_mail_kmz_saved_message" : "no_mail_kmz_not_saved_message");
        std::vector<platform::FormatArgument> args;
        if (saved.path) args = {*saved.path};
        else args = {SaveToDocumentsActivity::documentsDirectory(), saved.failure};
        auto alert = platform::AlertController::create(common("no_mail_title"), platform::StringFormatter::format(text, args).value_or(text));
        alert->addAction(platform::AlertAction::create(common("button_ok"), platform::AlertActionStyle::Cancel, {}));
        presentWhenFree(presenter, std::move(alert), 60);
        return;
    }
    SharerManager::sharedInstance().shareByEmailWithSubject(subject, "", std::move(screenshot), std::move(kmz), &screen);
}

}  // namespace skyvela
