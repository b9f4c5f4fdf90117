#include "platform/foundation/KeyedArchiver.h"

#include <stdexcept>

#include "platform/foundation/PropertyListSerialization.h"

namespace platform {
namespace {

bool xmlSafe(const std::string& s) {
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
    }
    return true;
}

}  // namespace

PlistValue KeyedArchiver::objectValue(const Coding& object) {
    KeyedArchiver nested;
    object.encodeWithCoder(nested);
    return PlistValue(PlistDict{{"$class", object.classNameForCoder()}, {"$values", std::move(nested.values_)}});
}

Data KeyedArchiver::archivedDataWithRootObject(const Coding& root) {
    const PlistValue archive(PlistDict{
        {"$archiver", kArchiverName},
        {"$version", static_cast<long long>(kVersion)},
        {"$root", objectValue(root)},
    });
    Error error;
    auto data = PropertyListSerialization::dataWithPropertyList(archive, &error);
    if (!data) throw std::logic_error("Keyed archive cannot hold a key: " + error.localizedDescription);
    return std::move(*data);
}

void KeyedArchiver::encodeBool(bool value, const std::string& key) { values_[key] = PlistValue(value); }
void KeyedArchiver::encodeInt(int value, const std::string& key) { values_[key] = PlistValue(value); }
void KeyedArchiver::encodeInt32(std::int32_t value, const std::string& key) { values_[key] = PlistValue(value); }
void KeyedArchiver::encodeInt64(std::int64_t value, const std::string& key) {
    values_[key] = PlistValue(static_cast<long long>(value));
}
void KeyedArchiver::encodeInteger(long value, const std::string& key) { values_[key] = PlistValue(value); }
void KeyedArchiver::encodeFloat(float value, const std::string& key) { values_[key] = PlistValue(value); }
void KeyedArchiver::encodeDouble(double value, const std::string& key) { values_[key] = PlistValue(value); }

void KeyedArchiver::encodeString(const std::string& value, const std::string& key) {
    // Text that XML cannot carry travels as bytes, so that every string survives.
    if (xmlSafe(value))
        values_[key] = PlistValue(value);
    else
        values_[key] = PlistValue(PlistDict{{"$string", Data(value.begin(), value.end())}});
}

void KeyedArchiver::encodeData(const Data& value, const std::string& key) { values_[key] = PlistValue(value); }
void KeyedArchiver::encodeDate(Date value, const std::string& key) { values_[key] = PlistValue(value); }
void KeyedArchiver::encodeObject(const Coding& object, const std::string& key) { values_[key] = objectValue(object); }

void KeyedArchiver::encodePropertyList(const PlistValue& value, const std::string& key) {
    if (value.isNone())
        values_.erase(key);
    else
        values_[key] = value;
}

}  // namespace platform
