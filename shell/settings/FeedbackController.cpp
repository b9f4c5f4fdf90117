#include "shell/settings/FeedbackController.h"

#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "shell/ApplicationSkyvela.h"
#include "ui/MessageView.h"

namespace skyvela {

FeedbackMail FeedbackController::feedbackMail() {
    FeedbackMail mail;
    mail.subject = kSubject;
    if (auto address = skyvelaUserDefaults().stringForKey(kSupportAddressKey); address && !address->empty())
        mail.recipients.push_back(*address);
    mail.htmlBody = platform::localizedString("feedback_message", "Common") + "<br />____________________________<br />" +
                    ApplicationSkyvela::environemntInfo();
    return mail;
}

std::shared_ptr<platform::ViewController> FeedbackController::rootViewController() {
    platform::Window* key = platform::Application::shared().keyWindow();
    return key ? key->rootViewController() : nullptr;
}

void FeedbackController::doAction() {
    auto root = rootViewController();
    auto composer = FeedbackMailComposer::shared();
    if (!composer || !composer->canSendMail()) {
        MessageView::showMessageWithTitle(platform::localizedString("no_mail_title", "Common"),
                                          platform::localizedString("no_mail_description", "Common"), root.get());
        return;
    }
    if (!root) return;
    std::weak_ptr<FeedbackController> weak = shared_from_this();
    // The menu keeps this action alive while the composer is open; the completion does not.
    composer->compose(feedbackMail(), *root, [weak](FeedbackMailResult result) {
        if (auto self = weak.lock()) self->mailComposeControllerDidFinishWithResult(result);
    });
}

void FeedbackController::mailComposeControllerDidFinishWithResult(FeedbackMailResult result) {
    if (result != FeedbackMailResult::Failed) return;
    MessageView::showMessageWithTitle(platform::localizedString("error_send_mail_title", "Common"),
                                      platform::localizedString("error_send_mail_message", "Common"),
                                      rootViewController().get());
}

}  // namespace skyvela
