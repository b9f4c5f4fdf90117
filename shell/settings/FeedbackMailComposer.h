#pragma once
// What the feedback action needs of mail: whether this desktop can send one, and a composer that
// takes a subject, recipients and an HTML body and reports how the user finished. The mail road
// of the platform installs the real one; until then no mail can be sent and the feedback tile
// says so.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class ViewController;
}

namespace skyvela {

struct FeedbackMail {
    std::string subject;
    std::vector<std::string> recipients;
    std::string htmlBody;
};

enum class FeedbackMailResult { Cancelled, Saved, Sent, Failed };

class FeedbackMailComposer {
public:
    using Finished = std::function<void(FeedbackMailResult)>;
    virtual ~FeedbackMailComposer() = default;

    virtual bool canSendMail() = 0;
    // Shows the mail from `presenter` (animated); `finished` runs once the composer has closed.
    virtual void compose(const FeedbackMail& mail, platform::ViewController& presenter, Finished finished) = 0;

    // The installed composer; none until the mail road installs one.
    static std::shared_ptr<FeedbackMailComposer> shared();
    static void setShared(std::shared_ptr<FeedbackMailComposer> composer);
};

}  // namespace skyvela
