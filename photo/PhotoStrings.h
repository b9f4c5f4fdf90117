#pragma once
// Localised texts of the photo models, looked up by key in a string table ("Common", "Calculators").
#include <functional>
#include <string>

namespace skyvela {

using PhotoStringLookup = std::function<std::string(const std::string& key, const std::string& table)>;

// The text for `key` in `table`. Without an installed lookup the English texts are used; a key
// unknown to them comes back as the key itself.
std::string photoLocalizedString(const std::string& key, const std::string& table);

// Installs the lookup of the application's string tables (an empty function restores English).
void setPhotoStringLookup(PhotoStringLookup lookup);

}  // namespace skyvela
