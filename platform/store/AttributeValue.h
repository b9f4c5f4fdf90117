#pragma once
// The value of one stored attribute: nothing (absent), an integer, a real, a bool, a text, a date,
// bytes or a UUID. Numbers convert between integer, real and bool as the platform's number
// objects do; any other mismatch reads as the absent value of the asked type.
#include <compare>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "platform/foundation/Date.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UUID.h"

namespace platform {

class AttributeValue {
public:
    enum class Kind { Null, Integer, Real, Bool, String, Date, Data, UUID };

    AttributeValue() = default;
    AttributeValue(std::nullptr_t) {}
    AttributeValue(int v) : v_(static_cast<std::int64_t>(v)) {}
    AttributeValue(long v) : v_(static_cast<std::int64_t>(v)) {}
    AttributeValue(long long v) : v_(static_cast<std::int64_t>(v)) {}
    AttributeValue(unsigned v) : v_(static_cast<std::int64_t>(v)) {}
    AttributeValue(unsigned long v) : v_(static_cast<std::int64_t>(v)) {}
    AttributeValue(double v) : v_(v) {}
    AttributeValue(float v) : v_(static_cast<double>(v)) {}
    AttributeValue(bool v) : v_(v) {}
    AttributeValue(const char* v) : v_(std::string(v)) {}
    AttributeValue(std::string v) : v_(std::move(v)) {}
    AttributeValue(platform::Date v) : v_(v) {}
    // Bytes are held in one shared, never changed buffer: copies of the value (a child context's
    // save, its parent's, the store's binding) share it instead of copying photos of megabytes.
    AttributeValue(platform::Data v) : v_(std::make_shared<const platform::Data>(std::move(v))) {}
    AttributeValue(std::shared_ptr<const platform::Data> v) {
        if (v) v_ = std::move(v);
    }
    AttributeValue(platform::UUID v) : v_(v) {}
    template <class T>
    AttributeValue(const std::optional<T>& v) {
        if (v) *this = AttributeValue(*v);
    }

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool isNull() const { return kind() == Kind::Null; }
    bool isNumber() const { return kind() == Kind::Integer || kind() == Kind::Real || kind() == Kind::Bool; }

    std::int64_t integerValue() const;  // reals truncate toward zero; non-numbers give 0
    double doubleValue() const;
    float floatValue() const { return static_cast<float>(doubleValue()); }
    bool boolValue() const;             // a number other than 0
    const std::string* stringValue() const;
    std::optional<platform::Date> dateValue() const;
    const platform::Data* dataValue() const;
    // The shared buffer of a bytes value (none for other kinds).
    std::shared_ptr<const platform::Data> sharedDataValue() const;
    std::optional<platform::UUID> uuidValue() const;

    // Absent when null, the number otherwise (for optional numeric attributes).
    std::optional<double> optionalDouble() const;
    std::optional<std::int64_t> optionalInteger() const;
    std::optional<std::string> optionalString() const;

    // Numbers compare by value across integer, real and bool; other kinds must match.
    bool operator==(const AttributeValue& other) const;

    // A short description for messages and tests.
    std::string description() const;

private:
    std::variant<std::monostate, std::int64_t, double, bool, std::string, platform::Date,
                 std::shared_ptr<const platform::Data>, platform::UUID>
        v_;
};

}  // namespace platform
