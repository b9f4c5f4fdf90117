#pragma once
// The feedback tile of the main menu: a mail to the support address with the device block, or a
// message when this desktop cannot send mail.
#include <memory>
#include <string>

#include "platform/ui/ViewController.h"
#include "shell/SVMenuButtonAction.h"
#include "shell/settings/FeedbackMailComposer.h"

namespace skyvela {

class FeedbackController : public SVMenuButtonAction, public std::enable_shared_from_this<FeedbackController> {
public:
    static constexpr const char* kClassName = "FeedbackController";
    static constexpr const char* kSubject = "Skyvela App Feedback";
    // The settings key of the support address.
    static constexpr const char* kSupportAddressKey = "global_support_address";

    static std::shared_ptr<FeedbackController> create() { return std::make_shared<FeedbackController>(); }

    // The message text, a rule of 28 underscores, then the device block.
    static FeedbackMail feedbackMail();
    // The window's root controller (the application's navigation controller).
    static std::shared_ptr<platform::ViewController> rootViewController();

    void doAction() override;
    void mailComposeControllerDidFinishWithResult(FeedbackMailResult result);
};

}  // namespace skyvela
