#pragma once
// Localised texts of the photo models, looked up by key in a string table ("Common", "Calculators").
#include <functional>
#include <string>

namespace skyvela {

using PhotoStringLookup = std::function<std::string(const std::string& key, const std::string& table)>;

// The text for `key` in `table` of the application's string tables.
std::string photoLocalizedString(const std::string& key, const std::string& table);

// Replaces the look-up (an empty function restores the string tables).
void setPhotoStringLookup(PhotoStringLookup lookup);

}  // namespace skyvela
