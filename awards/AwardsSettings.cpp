#include "awards/AwardsSettings.h"

#include <cctype>
#include <string_view>

#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/URL.h"
#include "ui/CommonText.h"

namespace skyvela {
namespace {

std::string trimmed(std::string s) {
    auto space = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!s.empty() && space(s.back())) s.pop_back();
    std::size_t i = 0;
    while (i < s.size() && space(s[i])) ++i;
    return s.substr(i);
}

std::string withSlash(std::string url) {
    if (!url.empty() && url.back() != '/') url += '/';
    return url;
}

}  // namespace

std::string AwardsSettings::value(const char* key) {
    return trimmed(skyvelaUserDefaults().stringForKey(key).value_or(""));
}

bool AwardsSettings::isSafeServiceAddress(const std::string& url) { return platform::URL::serviceAddress(url).has_value(); }

std::string AwardsSettings::backendBaseURL() {
    std::string url = value(kBackendURLKey);
    return isSafeServiceAddress(url) ? withSlash(url) : std::string();
}

std::string AwardsSettings::storageBaseURL() {
    std::string url = value(kStorageURLKey);
    return isSafeServiceAddress(url) ? withSlash(url) : std::string();
}

std::string AwardsSettings::websiteBaseURL() {
    std::string url = value(kWebsiteURLKey);
    if (!isSafeServiceAddress(url)) return {};
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

// The contest's addresses have rows of their own under Settings › Services and keys and are named
// by them, as the screens show them; the contest's other settings by their keys.
std::string AwardsSettings::settingName(const char* key) {
    const std::string_view k(key);
    const char* row = k == kBackendURLKey   ? "settings_service_contest_backend"
                      : k == kStorageURLKey ? "settings_service_contest_storage"
                      : k == kWebsiteURLKey ? "settings_service_contest_website"
                                            : nullptr;
    if (!row) return key;
    return common("menu_academy_settings") + " › " + common("settings_services") + " › " + common(row);
}

std::string AwardsSettings::problem(const char* key) {
    const std::string url = value(key);
    const std::string_view k(key);
    const bool address = k == kBackendURLKey || k == kStorageURLKey || k == kWebsiteURLKey;
    const char* format = nullptr;
    if (url.empty()) format = address ? "awards_setting_row_missing" : "awards_setting_missing";
    else if (address && !isSafeServiceAddress(url)) format = "awards_setting_refused_address";
    if (!format) return {};
    std::string text = platform::localizedString(format, "Common");
    if (const auto at = text.find("%@"); at != std::string::npos) text.replace(at, 2, settingName(key));
    return text;
}

std::string AwardsSettings::problemsMessage(std::initializer_list<const char*> keys) {
    std::string out;
    for (const char* key : keys) {
        const std::string p = problem(key);
        if (p.empty()) continue;
        if (!out.empty()) out += " ";
        out += p;
    }
    return out;
}

std::string AwardsSettings::preferredLocalization() { return platform::Bundle::mainBundle().preferredLocalization(); }

std::string AwardsSettings::contestLanguage(const std::string& localization) {
    return localization == "ca" ? std::string("es") : localization;
}

bool AwardsSettings::usesSpanishPages(const std::string& localization) {
    return localization == "es" || localization == "ca";
}

}  // namespace skyvela
