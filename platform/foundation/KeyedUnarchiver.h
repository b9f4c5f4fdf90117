#pragma once
// Reads one object's values from a keyed archive made by KeyedArchiver. Data that is no archive
// (truncated, corrupt, another format, another version) gives an Error, never a crash. Values are
// read by key; an absent key, or one holding another type, reads as 0, false or none, numbers
// converting between integer, real and bool. Nested objects come back as their own unarchiver.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/PropertyList.h"

namespace platform {

inline constexpr const char* kKeyedArchiveErrorDomain = "KeyedArchiveErrorDomain";

class KeyedUnarchiver {
public:
    enum ErrorCode : long { CorruptArchive = 4864, UnexpectedClass = 4865 };

    // The root object of an archive. With `requiredClass`, an archive whose root is of another
    // class fails too.
    static std::optional<KeyedUnarchiver> unarchiverForReadingFromData(const Data& data, Error* error = nullptr,
                                                                      const std::string& requiredClass = {});

    // Reads the root object with T::createWithCoder(const KeyedUnarchiver&) -> std::shared_ptr<T>.
    template <class T>
    static std::shared_ptr<T> unarchivedObjectOfClass(const Data& data, const std::string& className,
                                                      Error* error = nullptr) {
        const auto coder = unarchiverForReadingFromData(data, error, className);
        return coder ? T::createWithCoder(*coder) : nullptr;
    }

    const std::string& className() const { return className_; }
    bool containsValueForKey(const std::string& key) const;

    bool decodeBoolForKey(const std::string& key) const;
    // Values beyond the type's range saturate at its limits.
    int decodeIntForKey(const std::string& key) const;
    std::int32_t decodeInt32ForKey(const std::string& key) const;
    std::int64_t decodeInt64ForKey(const std::string& key) const;
    long decodeIntegerForKey(const std::string& key) const;
    float decodeFloatForKey(const std::string& key) const;
    double decodeDoubleForKey(const std::string& key) const;
    std::optional<std::string> decodeStringForKey(const std::string& key) const;
    std::optional<Data> decodeDataForKey(const std::string& key) const;
    std::optional<Date> decodeDateForKey(const std::string& key) const;
    // A nested object's values; none when absent, not an object, or (when given) of another class.
    std::optional<KeyedUnarchiver> decodeObjectForKey(const std::string& key,
                                                      const std::string& requiredClass = {}) const;
    std::optional<PlistValue> decodePropertyListForKey(const std::string& key) const;

private:
    KeyedUnarchiver(std::string className, PlistDict values);
    static std::optional<KeyedUnarchiver> fromObjectValue(const PlistValue& value, const std::string& requiredClass,
                                                          Error* error);
    const PlistValue* value(const std::string& key) const;

    std::string className_;
    PlistDict values_;
};

}  // namespace platform
