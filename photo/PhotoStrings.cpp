#include "photo/PhotoStrings.h"

#include <utility>

#include "platform/foundation/Bundle.h"

namespace skyvela {

namespace {

PhotoStringLookup& installedLookup() {
    static PhotoStringLookup lookup;
    return lookup;
}

}  // namespace

std::string photoLocalizedString(const std::string& key, const std::string& table) {
    if (const auto& lookup = installedLookup()) return lookup(key, table);
    return platform::localizedString(key, table);
}

void setPhotoStringLookup(PhotoStringLookup lookup) { installedLookup() = std::move(lookup); }

}  // namespace skyvela
