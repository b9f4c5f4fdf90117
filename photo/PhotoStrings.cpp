#include "photo/PhotoStrings.h"

#include <map>
#include <utility>

#include "platform/foundation/Bundle.h"

namespace skyvela {

namespace {

PhotoStringLookup& installedLookup() {
    static PhotoStringLookup lookup;
    return lookup;
}

// English texts of the keys the photo models use from the shared "Common" table, for a table
// that does not carry them (yet).
const std::map<std::pair<std::string, std::string>, std::string>& englishTexts() {
    static const std::map<std::pair<std::string, std::string>, std::string> texts = {
        {{"Common", "unit_abbr_mm"}, "mm"},
        {{"Common", "unit_abbr_m"}, "m"},
        {{"Common", "unit_abbr_km"}, "km"},
        {{"Common", "unit_abbr_day"}, "d"},
        {{"Common", "unit_abbr_hour"}, "h"},
        {{"Common", "unit_abbr_minute"}, "min"},
        {{"Common", "unit_abbr_second"}, "s"},
        {{"Common", "unit_abbr_megabyte"}, "MB"},
        {{"Common", "unit_abbr_gigabyte"}, "GB"},
        {{"Common", "aperture_stops_thirds"}, "1/3 stops"},
        {{"Common", "aperture_stops_halves"}, "1/2 stops"},
        {{"Common", "aperture_stops_full"}, "Full stops"},
    };
    return texts;
}

}  // namespace

std::string photoLocalizedString(const std::string& key, const std::string& table) {
    if (const auto& lookup = installedLookup()) return lookup(key, table);
    const auto& texts = englishTexts();
    auto it = texts.find({table, key});
    return platform::Bundle::mainBundle().localizedStringForKey(key, it == texts.end() ? "" : it->second, table);
}

void setPhotoStringLookup(PhotoStringLookup lookup) { installedLookup() = std::move(lookup); }

}  // namespace skyvela
