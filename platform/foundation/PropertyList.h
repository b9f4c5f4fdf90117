#pragma once
// Property-list values: the typed values that settings, plists and keyed archives hold.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/foundation/Date.h"

namespace platform {

using Data = std::vector<std::uint8_t>;
class PlistValue;
using PlistArray = std::vector<PlistValue>;
using PlistDict = std::map<std::string, PlistValue>;

class PlistValue {
public:
    enum class Type { None, Bool, Integer, Real, String, Data, Date, Array, Dict };

    PlistValue() = default;
    PlistValue(bool v) : v_(v) {}
    PlistValue(int v) : v_(static_cast<std::int64_t>(v)) {}
    PlistValue(long v) : v_(static_cast<std::int64_t>(v)) {}
    PlistValue(long long v) : v_(static_cast<std::int64_t>(v)) {}
    // Unsigned counts above the largest signed 64-bit integer are stored as that largest value.
    PlistValue(unsigned v) : v_(static_cast<std::int64_t>(v)) {}
    PlistValue(unsigned long v) : v_(clampUnsigned(v)) {}
    PlistValue(unsigned long long v) : v_(clampUnsigned(v)) {}
    PlistValue(double v) : v_(v) {}
    PlistValue(float v) : v_(static_cast<double>(v)) {}
    PlistValue(const char* v) : v_(std::string(v)) {}
    PlistValue(std::string v) : v_(std::move(v)) {}
    PlistValue(platform::Data v) : v_(std::move(v)) {}
    PlistValue(platform::Date v) : v_(v) {}
    PlistValue(PlistArray v) : v_(std::move(v)) {}
    PlistValue(PlistDict v) : v_(std::move(v)) {}

    Type type() const { return static_cast<Type>(v_.index()); }
    bool isNone() const { return type() == Type::None; }

    // Typed access. Numbers convert between integer, real and bool as the platform's number
    // objects do; a string holding a number converts too; anything else gives the absent value
    // (0, false, empty, none).
    bool boolValue() const;
    std::int64_t integerValue() const;
    double doubleValue() const;
    const std::string* stringValue() const;
    const platform::Data* dataValue() const;
    std::optional<platform::Date> dateValue() const;
    const PlistArray* arrayValue() const;
    const PlistDict* dictValue() const;
    // The value under `key` when this is a dictionary holding it; null otherwise.
    const PlistValue* valueForKey(const std::string& key) const;

    bool operator==(const PlistValue& o) const { return v_ == o.v_; }

private:
    static std::int64_t clampUnsigned(unsigned long long v) {
        return v > 9223372036854775807ull ? 9223372036854775807ll : static_cast<std::int64_t>(v);
    }
    std::variant<std::monostate, bool, std::int64_t, double, std::string, platform::Data, platform::Date,
                 PlistArray, PlistDict>
        v_;
};

}  // namespace platform
