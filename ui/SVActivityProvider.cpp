/*
 * Picks the prepared text that fits the activity the user chose in the share sheet, and builds the
 * mail page at the moment it is asked for.
 */
#include "ui/SVActivityProvider.h"

#include "platform/foundation/Bundle.h"

namespace skyvela {

using platform::ActivityItem;
namespace type = platform::activity_type;

std::string SVActivityProvider::mailPage(const std::string& message, const std::string& signature) {
    return "<html><body>" + message + kSignatureSeparator + signature + "</body></html>";
}

// An unset text and an unknown activity both give nullopt. Mail differs: its text is a plain
// string, so a page with the signature is returned even if no message was set.
std::optional<ActivityItem> SVActivityProvider::itemForActivityType(const std::string& activityType) {
    auto text = [](const std::optional<std::string>& t) -> std::optional<ActivityItem> {
        return t ? std::optional<ActivityItem>(ActivityItem::makeText(*t)) : std::nullopt;
    };
    if (activityType == type::kPostToFacebook || activityType == kFacebookShareExtensionType) return text(facebookText_);
    if (activityType == type::kPostToTwitter) return text(twitterText_);
    if (activityType == type::kMail)
        return ActivityItem::makeText(mailPage(emailText_, platform::localizedString("share_mail_signature", "Common")));
    if (activityType == type::kCopyToPasteboard) return text(pasteboardText_);
    return std::nullopt;
}

std::optional<std::string> SVActivityProvider::subjectForActivityType(const std::string& activityType) {
    // Other activities get no subject, even when one is set.
    return activityType == type::kMail ? emailSubject_ : std::nullopt;
}

}  // namespace skyvela
