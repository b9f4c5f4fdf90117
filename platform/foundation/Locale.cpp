#include "platform/foundation/Locale.h"

#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string_view>

#include <unicode/dcfmtsym.h>
#include <unicode/locid.h>

#include "platform/foundation/IcuSupport.h"

namespace platform {
namespace {

std::mutex gLocaleMutex;
std::optional<Locale> gCurrentOverride;
std::optional<std::vector<std::string>> gLanguagesOverride;

std::string canonicalIdentifier(const std::string& identifier) {
    UErrorCode status = U_ZERO_ERROR;
    // Accept both "en_US" and BCP 47 "en-US".
    const icu::Locale loc = identifier.find('-') != std::string::npos
                                ? icu::Locale::forLanguageTag(identifier, status)
                                : icu::Locale::createCanonical(identifier.c_str());
    if (U_FAILURE(status) || loc.isBogus()) return identifier;
    return loc.getName();
}

std::string environmentLocaleName() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) {
            // "de_DE.UTF-8@euro" -> "de_DE"
            const std::string_view value(v);
            const std::string_view name = value.substr(0, value.find_first_of(".@"));
            if (name == "C" || name == "POSIX" || name.empty()) return "en_US";
            return std::string(name);
        }
    }
    return "en_US";
}

icu::Locale toIcu(const std::string& identifier) { return icu::Locale(identifier.c_str()); }

}  // namespace

Locale::Locale() : identifier_("en_US_POSIX") {}

Locale::Locale(const std::string& identifier) : identifier_(canonicalIdentifier(identifier)) {}

Locale Locale::currentLocale() {
    {
        std::lock_guard lock(gLocaleMutex);
        if (gCurrentOverride) return *gCurrentOverride;
    }
    return systemLocale();
}

void Locale::setCurrentLocale(const Locale& locale) {
    std::lock_guard lock(gLocaleMutex);
    gCurrentOverride = locale;
}

void Locale::resetCurrentLocale() {
    std::lock_guard lock(gLocaleMutex);
    gCurrentOverride.reset();
}

Locale Locale::systemLocale() { return Locale(environmentLocaleName()); }

std::vector<std::string> Locale::preferredLanguages() {
    {
        std::lock_guard lock(gLocaleMutex);
        if (gLanguagesOverride) return *gLanguagesOverride;
    }
    std::vector<std::string> out;
    if (const char* list = std::getenv("LANGUAGE"); list && *list) {
        std::stringstream ss(list);
        std::string item;
        while (std::getline(ss, item, ':')) {
            const auto cut = item.find_first_of(".@");
            if (cut != std::string::npos) item.resize(cut);
            if (item.empty() || item == "C" || item == "POSIX") continue;
            for (char& c : item)
                if (c == '_') c = '-';
            out.push_back(item);
        }
    }
    if (out.empty()) {
        const Locale current = currentLocale();
        std::string tag = current.languageCode();
        if (const std::string region = current.countryCode(); !region.empty()) tag += "-" + region;
        out.push_back(tag.empty() ? "en" : tag);
    }
    return out;
}

void Locale::setPreferredLanguages(std::vector<std::string> languages) {
    std::lock_guard lock(gLocaleMutex);
    gLanguagesOverride = std::move(languages);
}

void Locale::resetPreferredLanguages() {
    std::lock_guard lock(gLocaleMutex);
    gLanguagesOverride.reset();
}

std::string Locale::languageCode() const { return toIcu(identifier_).getLanguage(); }
std::string Locale::countryCode() const { return toIcu(identifier_).getCountry(); }
std::string Locale::scriptCode() const { return toIcu(identifier_).getScript(); }

std::string Locale::decimalSeparator() const {
    UErrorCode status = U_ZERO_ERROR;
    icu::DecimalFormatSymbols symbols(toIcu(identifier_), status);
    if (U_FAILURE(status)) return ".";
    return icu_support::toUtf8(symbols.getSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol));
}

std::string Locale::groupingSeparator() const {
    UErrorCode status = U_ZERO_ERROR;
    icu::DecimalFormatSymbols symbols(toIcu(identifier_), status);
    if (U_FAILURE(status)) return ",";
    return icu_support::toUtf8(symbols.getSymbol(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol));
}

bool Locale::isRightToLeft() const { return toIcu(identifier_).isRightToLeft(); }

}  // namespace platform
