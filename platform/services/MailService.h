#pragma once
// Mail leaves the application as a draft for the user's mail client: an .eml file (RFC 5322 with
// MIME parts: a UTF-8 HTML body and base64 attachments, marked "X-Unsent: 1") written under a
// fresh name into the container's "Outbox" folder and opened with the desktop's handler for
// messages. Mail can be sent when such a handler exists.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Error.h"

namespace platform {

struct MailAttachment {
    std::vector<std::uint8_t> data;
    std::string mimeType;
    std::string fileName;
};

struct MailMessage {
    std::string subject;
    std::string htmlBody;
    std::vector<MailAttachment> attachments;
    // Recipients' addresses ("name@host"); one that is not a plain address is left out.
    std::vector<std::string> to;
};

enum class MailComposeResult { Cancelled, Saved, Sent, Failed };

struct MailSendOutcome {
    MailComposeResult result = MailComposeResult::Failed;
    std::string path;  // the draft written, empty when none
    std::optional<Error> error;
};

// The message as file bytes (CRLF line ends). Header values never carry a raw CR or LF: a
// subject that is not plain printable ASCII goes out as RFC 2047 encoded words.
std::string emlFromMailMessage(const MailMessage& message, Date date, const std::string& messageId,
                               const std::string& boundary);
// Base64 with lines of 76 characters joined by CRLF (none when lineLength is 0).
std::string base64Encode(const std::uint8_t* data, std::size_t size, std::size_t lineLength = 76);

class MailService {
public:
    static constexpr const char* kErrorDomain = "MailServiceErrorDomain";
    virtual ~MailService() = default;
    static MailService& shared();
    static void setShared(std::shared_ptr<MailService> service);

    // Whether the desktop has a program for messages (asked of xdg-mime).
    virtual bool canSendMail();
    // Writes the draft and hands it over; Sent when the handler was started, Failed otherwise.
    virtual MailSendOutcome send(const MailMessage& message);
    // "<container>/Outbox", made with mode 0700 when missing.
    static std::string outboxDirectory();
};

}  // namespace platform
