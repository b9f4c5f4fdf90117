#pragma once
// Where the contest lives: the service's addresses, the contest account and the maker's social
// accounts are settings of the installation ("awards_…" in the settings store), empty until
// someone sets them. With no backend or no storage address the contest screens say that no
// contest service is set up. The log-in is never logged or shown.
#include <initializer_list>
#include <string>

namespace skyvela {

struct AwardsSettings {
    static constexpr const char* kBackendURLKey = "awards_backend_url";
    static constexpr const char* kStorageURLKey = "awards_storage_url";
    static constexpr const char* kWebsiteURLKey = "awards_website_url";
    static constexpr const char* kLoginUsernameKey = "awards_login_username";
    static constexpr const char* kLoginPasswordKey = "awards_login_password";
    static constexpr const char* kInstagramAccountKey = "awards_instagram_account";
    static constexpr const char* kTwitterHandleKey = "awards_twitter_handle";
    static constexpr const char* kWebDomainKey = "awards_web_domain";

    // Each setting as stored, trimmed of surrounding white space; empty when unset.
    static std::string value(const char* key);
    // The backend and storage bases, ending in "/"; empty when unset or when not a service address
    // (platform::URL::serviceAddress: https or plain http to this machine, without user name,
    // password, query or fragment).
    static std::string backendBaseURL();
    static std::string storageBaseURL();
    // The web site's base without a trailing "/"; empty when unset or not a service address.
    static std::string websiteBaseURL();
    static bool isServiceConfigured() { return !backendBaseURL().empty() && !storageBaseURL().empty(); }

    // True for a service address: the same check as the row that sets it.
    static bool isSafeServiceAddress(const std::string& url);
    // How the screens name a setting: the addresses by their row ("Settings › Services and keys ›
    // Contest service address"), the others by their key.
    static std::string settingName(const char* key);
    // Why a setting cannot be used, naming it: not set, or refused and why (the addresses must be
    // service addresses). Empty when the setting can be used.
    static std::string problem(const char* key);
    // The message of the screens for the settings a step needs: one sentence for each one
    // missing or refused. Empty when all can be used.
    static std::string problemsMessage(std::initializer_list<const char*> keys);
    // The application's first preferred localization ("en", "es", ...).
    static std::string preferredLocalization();
    // The language sent with a photo: the localization itself, with Catalan sent as Spanish.
    static std::string contestLanguage(const std::string& localization);
    // True when the contest's pages come in Spanish for that localization ("es" or "ca").
    static bool usesSpanishPages(const std::string& localization);
};

}  // namespace skyvela
