#include "platform/foundation/KeyedUnarchiver.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/PropertyListSerialization.h"

namespace platform {
namespace {

void setUnarchiverError(Error* error, long code, std::string message) {
    if (error) *error = Error{kKeyedArchiveErrorDomain, code, std::move(message)};
}

bool isNumber(const PlistValue* v) {
    return v && (v->type() == PlistValue::Type::Bool || v->type() == PlistValue::Type::Integer ||
                 v->type() == PlistValue::Type::Real);
}

template <class T>
T saturated(const PlistValue* v) {
    if (!isNumber(v)) return 0;
    const std::int64_t i = v->integerValue();
    return static_cast<T>(std::clamp<std::int64_t>(i, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

}  // namespace

KeyedUnarchiver::KeyedUnarchiver(std::string className, PlistDict values)
    : className_(std::move(className)), values_(std::move(values)) {}

std::optional<KeyedUnarchiver> KeyedUnarchiver::fromObjectValue(const PlistValue& value,
                                                                const std::string& requiredClass, Error* error) {
    const PlistValue* cls = value.valueForKey("$class");
    const PlistValue* values = value.valueForKey("$values");
    if (!cls || !cls->stringValue() || !values || !values->dictValue()) {
        setUnarchiverError(error, CorruptArchive, "The archive holds no object where one was expected");
        return std::nullopt;
    }
    if (!requiredClass.empty() && *cls->stringValue() != requiredClass) {
        setUnarchiverError(error, UnexpectedClass,
                 "The archive holds an object of class " + *cls->stringValue() + ", not " + requiredClass);
        return std::nullopt;
    }
    return KeyedUnarchiver(*cls->stringValue(), *values->dictValue());
}

std::optional<KeyedUnarchiver> KeyedUnarchiver::unarchiverForReadingFromData(const Data& data, Error* error,
                                                                            const std::string& requiredClass) {
    Error inner;
    const auto plist = PropertyListSerialization::propertyListWithData(data, &inner);
    if (!plist) {
        setUnarchiverError(error, CorruptArchive, "Not a keyed archive: " + inner.localizedDescription);
        return std::nullopt;
    }
    const PlistValue* archiver = plist->valueForKey("$archiver");
    if (!archiver || !archiver->stringValue() || *archiver->stringValue() != KeyedArchiver::kArchiverName) {
        setUnarchiverError(error, CorruptArchive, "Not a keyed archive: unknown layout");
        return std::nullopt;
    }
    const PlistValue* version = plist->valueForKey("$version");
    if (!version || version->type() != PlistValue::Type::Integer || version->integerValue() < 1 ||
        version->integerValue() > KeyedArchiver::kVersion) {
        setUnarchiverError(error, CorruptArchive, "Keyed archive of an unsupported version");
        return std::nullopt;
    }
    const PlistValue* root = plist->valueForKey("$root");
    if (!root) {
        setUnarchiverError(error, CorruptArchive, "Keyed archive without a root object");
        return std::nullopt;
    }
    return fromObjectValue(*root, requiredClass, error);
}

const PlistValue* KeyedUnarchiver::value(const std::string& key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

bool KeyedUnarchiver::containsValueForKey(const std::string& key) const { return value(key) != nullptr; }

bool KeyedUnarchiver::decodeBoolForKey(const std::string& key) const {
    const PlistValue* v = value(key);
    return isNumber(v) && v->boolValue();
}

int KeyedUnarchiver::decodeIntForKey(const std::string& key) const { return saturated<int>(value(key)); }
std::int32_t KeyedUnarchiver::decodeInt32ForKey(const std::string& key) const {
    return saturated<std::int32_t>(value(key));
}
std::int64_t KeyedUnarchiver::decodeInt64ForKey(const std::string& key) const {
    return saturated<std::int64_t>(value(key));
}
long KeyedUnarchiver::decodeIntegerForKey(const std::string& key) const { return saturated<long>(value(key)); }

float KeyedUnarchiver::decodeFloatForKey(const std::string& key) const {
    return static_cast<float>(decodeDoubleForKey(key));
}

double KeyedUnarchiver::decodeDoubleForKey(const std::string& key) const {
    const PlistValue* v = value(key);
    return isNumber(v) ? v->doubleValue() : 0.0;
}

std::optional<std::string> KeyedUnarchiver::decodeStringForKey(const std::string& key) const {
    const PlistValue* v = value(key);
    if (!v) return std::nullopt;
    if (const std::string* s = v->stringValue()) return *s;
    if (const PlistValue* bytes = v->valueForKey("$string"); bytes && bytes->dataValue())
        return std::string(bytes->dataValue()->begin(), bytes->dataValue()->end());
    return std::nullopt;
}

std::optional<Data> KeyedUnarchiver::decodeDataForKey(const std::string& key) const {
    const PlistValue* v = value(key);
    if (v && v->dataValue()) return *v->dataValue();
    return std::nullopt;
}

std::optional<Date> KeyedUnarchiver::decodeDateForKey(const std::string& key) const {
    const PlistValue* v = value(key);
    return v ? v->dateValue() : std::nullopt;
}

std::optional<KeyedUnarchiver> KeyedUnarchiver::decodeObjectForKey(const std::string& key,
                                                                   const std::string& requiredClass) const {
    const PlistValue* v = value(key);
    if (!v) return std::nullopt;
    return fromObjectValue(*v, requiredClass, nullptr);
}

std::optional<PlistValue> KeyedUnarchiver::decodePropertyListForKey(const std::string& key) const {
    const PlistValue* v = value(key);
    if (!v) return std::nullopt;
    return *v;
}

}  // namespace platform
