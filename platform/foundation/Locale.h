#pragma once
// A locale: the language and region conventions that formatters and calendars follow, named by
// an identifier such as "en_US", "de_DE" or "en_US_POSIX" (fixed machine formats).
//
// The current locale comes from the environment (LC_ALL, LC_MESSAGES, LANG) and can be replaced
// for the whole process with setCurrentLocale(); the replacement is thread-safe. Locale values are
// immutable and may be shared between threads.
#include <string>
#include <vector>

namespace platform {

class Locale {
public:
    // The "en_US_POSIX" locale.
    Locale();
    // Any identifier; ICU canonicalises it ("en-US" becomes "en_US"). An identifier that names no
    // known language still makes a locale that formats with the root conventions.
    explicit Locale(const std::string& identifier);

    static Locale currentLocale();
    static void setCurrentLocale(const Locale& locale);
    // Forgets a replacement made with setCurrentLocale(): the environment's locale applies again.
    static void resetCurrentLocale();
    // The locale of the environment; the C/POSIX locale counts as "en_US".
    static Locale systemLocale();

    // Languages in order of preference as BCP 47 tags ("de-DE", "en"): the environment's LANGUAGE
    // list when set, else the current locale's language. Replaceable for the whole process.
    static std::vector<std::string> preferredLanguages();
    static void setPreferredLanguages(std::vector<std::string> languages);
    static void resetPreferredLanguages();

    const std::string& localeIdentifier() const { return identifier_; }
    std::string languageCode() const;
    std::string countryCode() const;
    std::string scriptCode() const;
    // The symbols of the decimal number style of this locale.
    std::string decimalSeparator() const;
    std::string groupingSeparator() const;
    bool isRightToLeft() const;

    bool operator==(const Locale& o) const { return identifier_ == o.identifier_; }

private:
    std::string identifier_;
};

}  // namespace platform
