#include "awards/AwardsSettings.h"

#include <cctype>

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

std::string AwardsSettings::preferredLocalization() { return platform::Bundle::mainBundle().preferredLocalization(); }

std::string AwardsSettings::contestLanguage(const std::string& localization) {
    return localization == "ca" ? std::string("es") : localization;
}

bool AwardsSettings::usesSpanishPages(const std::string& localization) {
    return localization == "es" || localization == "ca";
}

}  // namespace skyvela
