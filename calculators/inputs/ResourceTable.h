#pragma once
// The shipped reference tables (plists whose root is an array): read with a size budget; a file that
// is missing, too big or not an array gives an empty table.
#include <cstddef>
#include <string>

#include "platform/foundation/PropertyList.h"

namespace skyvela {

struct ResourceTable {
    static platform::PlistArray readArray(const std::string& path, std::size_t maximumBytes);
    // The path of a resource file, or empty when it is missing.
    static std::string resourcePath(const std::string& fileName);
    // The string under `key` of a dictionary, or empty.
    static std::string string(const platform::PlistValue& dict, const std::string& key);
};

}  // namespace skyvela
