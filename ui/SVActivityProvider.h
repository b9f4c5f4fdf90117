#pragma once
// The item screens put into the share sheet: it answers each chosen service with the text
// prepared for it, the mail as a whole HTML page with the application's signature.
#include <optional>
#include <string>

#include "platform/ui/Activity.h"

namespace skyvela {

// The share sheet's own Facebook entry of some installations.
inline constexpr const char* kFacebookShareExtensionType = "com.facebook.Facebook.ShareExtension";

class SVActivityProvider : public platform::ActivityItemSource {
public:
    static constexpr const char* kSignatureSeparator = "<br />____________________________<br />";

    explicit SVActivityProvider(std::string placeholder = {}) : placeholder_(std::move(placeholder)) {}

    std::optional<platform::ActivityItem> itemForActivityType(const std::string& activityType) override;
    std::optional<std::string> subjectForActivityType(const std::string& activityType) override;
    // "<html><body>" + text + separator + signature + "</body></html>"
    static std::string mailPage(const std::string& message, const std::string& signature);

    const std::optional<std::string>& facebookText() const { return facebookText_; }
    void setFacebookText(std::optional<std::string> t) { facebookText_ = std::move(t); }
    const std::optional<std::string>& twitterText() const { return twitterText_; }
    void setTwitterText(std::optional<std::string> t) { twitterText_ = std::move(t); }
    const std::optional<std::string>& emailSubject() const { return emailSubject_; }
    void setEmailSubject(std::optional<std::string> t) { emailSubject_ = std::move(t); }
    const std::string& emailText() const { return emailText_; }
    void setEmailText(std::string t) { emailText_ = std::move(t); }
    const std::optional<std::string>& pasteboardText() const { return pasteboardText_; }
    void setPasteboardText(std::optional<std::string> t) { pasteboardText_ = std::move(t); }

private:
    std::string placeholder_;
    std::optional<std::string> facebookText_, twitterText_, emailSubject_;
    std::string emailText_;
    std::optional<std::string> pasteboardText_;
};

}  // namespace skyvela
