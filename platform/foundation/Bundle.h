#pragma once
// The application's resources: files that ship with it under one folder, and its localized string
// tables, resources/strings/<language>/<Table>.json, each a JSON object of key -> text.
//
// The main bundle's folder is $SKYVELA_RESOURCES when set, else the repository's resources folder
// compiled in. Its language is chosen once, on first use, from Locale::preferredLanguages(): the
// first preferred language with a strings folder ("de-DE", then "de"), else "en". Safe from any
// thread.
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Bundle {
public:
    explicit Bundle(std::string resourcePath);
    static Bundle& mainBundle();

    const std::string& resourcePath() const;
    // The path of an existing file or folder: `name` with the extension `type` (none when empty)
    // inside `subdirectory`. None when missing, or when a part would leave the resources folder.
    std::optional<std::string> pathForResource(const std::string& name, const std::string& type = "",
                                               const std::string& subdirectory = "") const;

    // The languages that have string tables, sorted.
    std::vector<std::string> localizations() const;
    // The language the tables are read in.
    std::string preferredLocalization() const;
    // The text of `key` in `table` of the preferred language, else of "en"; when neither has it,
    // `value` when not empty, else the key itself. A table that cannot be read counts as empty.
    std::string localizedStringForKey(const std::string& key, const std::string& value,
                                      const std::string& table) const;

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

// The main bundle's text for a key of a table ("Common", "Ephemeris", ...); the key when missing.
inline std::string localizedString(const std::string& key, const std::string& table) {
    return Bundle::mainBundle().localizedStringForKey(key, "", table);
}

}  // namespace platform
