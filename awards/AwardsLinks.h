#pragma once
// The contest's outside links: pages of the contest web site (setting "awards_website_url") and
// the photo-sharing service's pages of tags, accounts and posts. There is no in-app browser: pages
// open through the system. The service's own application link is tried first and its web page
// serves when nothing opens that link. Tapped texts are percent-encoded into the links.
#include <string>

#include "platform/ui/ViewController.h"

namespace skyvela {

struct AwardsLinks {
    static constexpr const char* kInstagramScheme = "instagram";
    static constexpr const char* kInstagramWeb = "https://www.instagram.com";

    // Every byte but A-Z a-z 0-9 - . _ ~ as %XX.
    static std::string percentEncoded(const std::string& text);
    // The page's address on the contest web site; empty when no site is set up.
    static std::string contestPageURL(const std::string& path);
    // Opens the page, or tells the user that no contest service is set up.
    static void openContestPage(const std::string& path, platform::ViewController* presenter);

    static std::string instagramAppURL(const std::string& host, const std::string& key, const std::string& value);
    static std::string instagramWebURL(const std::string& path);
    // The app link when something opens it, else the web link.
    static void openInstagramURL(const std::string& appURL, const std::string& webURL);
    // Links of a tapped tag ("sunset"), account name, post (identifier, permalink code).
    static void openHashtag(const std::string& tag);
    static void openAccount(const std::string& name);
    static void openPost(const std::string& imageId, const std::string& permalink);
    // The maker's account (setting "awards_instagram_account"); when unset the user is told
    // which setting is missing.
    static void openMakerAccount(platform::ViewController* presenter);
    // Caption links open only for http(s) addresses.
    static bool openWebAddress(const std::string& url);
};

}  // namespace skyvela
