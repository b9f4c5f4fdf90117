#pragma once
// Writes typed values by key, and objects nested under keys, into a keyed archive: an XML
// property list of our own layout
//   { "$archiver": "SkyvelaKeyedArchive", "$version": 1,
//     "$root": { "$class": <name>, "$values": { key: value, ... } } }
// where a nested object is again { "$class", "$values" }. KeyedUnarchiver reads it back.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Coding.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/PropertyList.h"

namespace platform {

class KeyedArchiver {
public:
    static constexpr const char* kArchiverName = "SkyvelaKeyedArchive";
    static constexpr std::int64_t kVersion = 1;

    // The archive of one root object. Never fails for values written with the typed encoders.
    static Data archivedDataWithRootObject(const Coding& root);

    void encodeBool(bool value, const std::string& key);
    void encodeInt(int value, const std::string& key);
    void encodeInt32(std::int32_t value, const std::string& key);
    void encodeInt64(std::int64_t value, const std::string& key);
    void encodeInteger(long value, const std::string& key);
    void encodeFloat(float value, const std::string& key);
    void encodeDouble(double value, const std::string& key);
    void encodeString(const std::string& value, const std::string& key);
    void encodeData(const Data& value, const std::string& key);
    void encodeDate(Date value, const std::string& key);
    // A nested object: its class name and the values its encodeWithCoder writes.
    void encodeObject(const Coding& object, const std::string& key);
    // Any property-list value (arrays, dictionaries) stored as it is. A none value removes the key.
    void encodePropertyList(const PlistValue& value, const std::string& key);

    // The object's values written so far.
    const PlistDict& values() const { return values_; }

private:
    static PlistValue objectValue(const Coding& object);
    PlistDict values_;
};

}  // namespace platform
