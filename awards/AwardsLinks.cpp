#include "awards/AwardsLinks.h"


#include "awards/AwardsSettings.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/URL.h"
#include "platform/ui/Application.h"
#include "ui/MessageView.h"

namespace skyvela {

std::string AwardsLinks::percentEncoded(const std::string& text) { return platform::URL::percentEncoded(text); }

std::string AwardsLinks::contestPageURL(const std::string& path) {
    const std::string base = AwardsSettings::websiteBaseURL();
    return base.empty() ? std::string() : base + path;
}

void AwardsLinks::openContestPage(const std::string& path, platform::ViewController* presenter) {
    const std::string url = contestPageURL(path);
    if (url.empty()) {
        MessageView::showMessageWithTitle(platform::localizedString("awards_not_set_up_title", "Common"),
                                          AwardsSettings::problemsMessage({AwardsSettings::kWebsiteURLKey}), presenter);
        return;
    }
    platform::Application::shared().openURL(url);
}

std::string AwardsLinks::instagramAppURL(const std::string& host, const std::string& key, const std::string& value) {
    return std::string(kInstagramScheme) + "://" + host + "?" + key + "=" + percentEncoded(value);
}

std::string AwardsLinks::instagramWebURL(const std::string& path) { return std::string(kInstagramWeb) + path; }

void AwardsLinks::openInstagramURL(const std::string& appURL, const std::string& webURL) {
    auto& app = platform::Application::shared();
    if (app.canOpenURL(appURL) && app.openURL(appURL)) return;
    app.openURL(webURL);
}

void AwardsLinks::openHashtag(const std::string& tag) {
    if (tag.empty()) return;
    openInstagramURL(instagramAppURL("tag", "name", tag), instagramWebURL("/explore/tags/" + percentEncoded(tag) + "/"));
}

void AwardsLinks::openAccount(const std::string& name) {
    if (name.empty()) return;
    openInstagramURL(instagramAppURL("user", "username", name), instagramWebURL(std::string(1, '/').append(percentEncoded(name)).append("/")));
}

void AwardsLinks::openPost(const std::string& imageId, const std::string& permalink) {
    if (permalink.empty()) return;
    openInstagramURL(instagramAppURL("media", "id", imageId), instagramWebURL("/p/" + percentEncoded(permalink)));
}

void AwardsLinks::openMakerAccount(platform::ViewController* presenter) {
    const std::string account = AwardsSettings::value(AwardsSettings::kInstagramAccountKey);
    if (account.empty()) {
        MessageView::showMessageWithTitle(platform::localizedString("awards_no_account_title", "Common"),
                                          AwardsSettings::problemsMessage({AwardsSettings::kInstagramAccountKey}), presenter);
        return;
    }
    openAccount(account);
}

bool AwardsLinks::openWebAddress(const std::string& url) {
    std::string address = url;
    // A caption's "www.example.com" is a web address too.
    if (address.rfind("www.", 0) == 0) address = "https://" + address;
    const auto parsed = platform::URL::parse(address);
    if (!parsed || parsed->hasCredentials()) return false;
    return platform::Application::shared().openURL(address);
}

}  // namespace skyvela
