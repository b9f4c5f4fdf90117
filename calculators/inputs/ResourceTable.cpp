#include "calculators/inputs/ResourceTable.h"

#include <filesystem>
#include <system_error>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/PropertyListSerialization.h"

namespace skyvela {

platform::PlistArray ResourceTable::readArray(const std::string& path, std::size_t maximumBytes) {
    if (path.empty()) return {};
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > maximumBytes) return {};
    auto value = platform::PropertyListSerialization::propertyListWithContentsOfFile(path);
    if (!value || !value->arrayValue()) return {};
    return *value->arrayValue();
}

std::string ResourceTable::resourcePath(const std::string& fileName) {
    return platform::Bundle::mainBundle().pathForResource(fileName).value_or("");
}

std::string ResourceTable::string(const platform::PlistValue& dict, const std::string& key) {
    const auto* v = dict.valueForKey(key);
    const auto* s = v ? v->stringValue() : nullptr;
    return s ? *s : std::string();
}

}  // namespace skyvela
