#pragma once
// The feedback mail through the platform's mail road: a draft (.eml, addressed to the support
// address) for the desktop's mail program.
#include "shell/settings/FeedbackMailComposer.h"

namespace skyvela {

class MailServiceFeedbackComposer : public FeedbackMailComposer {
public:
    bool canSendMail() override;
    void compose(const FeedbackMail& mail, platform::ViewController& presenter, Finished finished) override;
};

}  // namespace skyvela
