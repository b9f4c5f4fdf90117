#include "awards/AwardsSettings.h"

#include <cctype>
#include <string_view>

#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/URL.h"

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

bool AwardsSettings::isSafeServiceAddress(const std::string& url) {
    const auto parsed = platform::URL::parse(url);
    return parsed && parsed->isSafeForCredentials();
}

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
    const auto parsed = platform::URL::parse(url);
    if (!parsed || parsed->hasCredentials()) return {};
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

std::string AwardsSettings::problem(const char* key) {
    const std::string url = value(key);
    const auto namingTheSetting = [key](const char* format) {
        std::string text = platform::localizedString(format, "Common");
        if (const auto at = text.find("%@"); at != std::string::npos) text.replace(at, 2, key);
        return text;
    };
    const std::string_view k(key);
    const bool address = k == kBackendURLKey || k == kStorageURLKey;
    const bool website = k == kWebsiteURLKey;
    if (url.empty()) return namingTheSetting("awards_setting_missing");
    if (address && !isSafeServiceAddress(url)) return namingTheSetting("awards_setting_refused_address");
    if (website && websiteBaseURL().empty()) return namingTheSetting("awards_setting_refused_website");
    return {};
}

std::string AwardsSettings::problemsMessage(std::initializer_list<const char*> keys) {
    std::string out;
    int count = 0;
    for (const char* key : keys) {
        const std::string p = problem(key);
        if (p.empty()) continue;
        out += p + " ";
        ++count;
    }
    if (count == 0) return {};
    return out + platform::localizedString(count == 1 ? "awards_setting_fix_one" : "awards_setting_fix_many", "Common");
}

std::string AwardsSettings::preferredLocalization() { return platform::Bundle::mainBundle().preferredLocalization(); }

std::string AwardsSettings::contestLanguage(const std::string& localization) {
    return localization == "ca" ? std::string("es") : localization;
}

bool AwardsSettings::usesSpanishPages(const std::string& localization) {
    return localization == "es" || localization == "ca";
}

}  // namespace skyvela
