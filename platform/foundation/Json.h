#pragma once
// A JSON value (object, array, string, number, bool or null) with checked access: reading a
// member of the wrong type, or one that is absent, gives none instead of throwing, and parsing
// bad text (or text nested deeper than kMaximumDepth) gives an Error with its position. Nothing here throws through callers.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/Error.h"

namespace platform {

inline constexpr const char* kJsonErrorDomain = "JsonErrorDomain";

class Json {
public:
    enum ErrorCode : long { InvalidText = 3840 };
    // The deepest nesting of arrays and objects that parse() accepts.
    static constexpr std::size_t kMaximumDepth = 128;

    Json() = default;  // null
    Json(std::nullptr_t) {}
    Json(bool v) : j_(v) {}
    Json(int v) : j_(static_cast<std::int64_t>(v)) {}
    Json(long v) : j_(static_cast<std::int64_t>(v)) {}
    Json(long long v) : j_(static_cast<std::int64_t>(v)) {}
    Json(unsigned v) : j_(static_cast<std::uint64_t>(v)) {}
    Json(unsigned long v) : j_(static_cast<std::uint64_t>(v)) {}
    Json(double v) : j_(v) {}
    Json(const char* v) : j_(std::string(v)) {}
    Json(std::string v) : j_(std::move(v)) {}
    explicit Json(nlohmann::json raw) : j_(std::move(raw)) {}

    static Json object() { return Json(nlohmann::json::object()); }
    static Json array() { return Json(nlohmann::json::array()); }
    static std::optional<Json> parse(std::string_view text, Error* error = nullptr);

    // Compact text, or indented by `indent` spaces. Invalid UTF-8 in strings becomes U+FFFD.
    std::string dump(int indent = -1) const;

    bool isNull() const { return j_.is_null(); }
    bool isObject() const { return j_.is_object(); }
    bool isArray() const { return j_.is_array(); }
    bool isString() const { return j_.is_string(); }
    bool isNumber() const { return j_.is_number(); }
    bool isBool() const { return j_.is_boolean(); }

    // The value itself when of that type. integer() also accepts a real number with no fraction
    // that fits; number() accepts integers and reals.
    std::optional<std::string> string() const;
    std::optional<double> number() const;
    std::optional<std::int64_t> integer() const;
    std::optional<bool> boolean() const;

    // Object members. get() gives none when this is no object or the key is absent.
    bool contains(const std::string& key) const;
    std::optional<Json> get(const std::string& key) const;
    std::optional<std::string> stringForKey(const std::string& key) const;
    std::optional<double> numberForKey(const std::string& key) const;
    std::optional<std::int64_t> integerForKey(const std::string& key) const;
    std::optional<bool> boolForKey(const std::string& key) const;
    std::vector<std::string> keys() const;
    // Sets a member; turns a null value into an object first. False when this is something else.
    bool set(const std::string& key, Json value);

    // Array elements (and the member count of an object); 0 for other values.
    std::size_t size() const;
    std::optional<Json> at(std::size_t index) const;
    // The elements of an array; empty for other values.
    std::vector<Json> elements() const;
    // Appends; turns a null value into an array first. False when this is something else.
    bool push(Json value);

    bool operator==(const Json& o) const { return j_ == o.j_; }
    const nlohmann::json& raw() const { return j_; }

private:
    nlohmann::json j_;
};

}  // namespace platform
