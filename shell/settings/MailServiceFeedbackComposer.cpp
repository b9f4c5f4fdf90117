#include "shell/settings/MailServiceFeedbackComposer.h"

#include "platform/services/MailService.h"
#include "platform/ui/MainClock.h"

namespace skyvela {

bool MailServiceFeedbackComposer::canSendMail() { return platform::MailService::shared().canSendMail(); }

void MailServiceFeedbackComposer::compose(const FeedbackMail& mail, platform::ViewController&, Finished finished) {
    platform::MailMessage message;
    message.subject = mail.subject;
    message.to = mail.recipients;
    message.htmlBody = mail.htmlBody;
    const auto outcome = platform::MailService::shared().send(message);
    FeedbackMailResult result = FeedbackMailResult::Failed;
    switch (outcome.result) {
        case platform::MailComposeResult::Cancelled: result = FeedbackMailResult::Cancelled; break;
        case platform::MailComposeResult::Saved: result = FeedbackMailResult::Saved; break;
        case platform::MailComposeResult::Sent: result = FeedbackMailResult::Sent; break;
        case platform::MailComposeResult::Failed: result = FeedbackMailResult::Failed; break;
    }
    // The composer "closes" after the caller returns, as a presented one would.
    if (finished) platform::main_clock::post([finished, result] { finished(result); });
}

}  // namespace skyvela
