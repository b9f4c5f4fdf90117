#include "platform/foundation/PropertyList.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace platform {
namespace {

const char* skipSpace(const char* p, const char* end) {
    while (p < end && std::isspace(static_cast<unsigned char>(*p))) ++p;
    return p;
}

// A number at the start of a text, as the platform's string conversions read it: leading white
// space, an optional sign, then digits; the rest is ignored. Nothing readable gives 0.
double leadingDouble(const std::string& s) {
    const char* p = skipSpace(s.data(), s.data() + s.size());
    const char* end = s.data() + s.size();
    if (p < end && *p == '+') ++p;
    double v = 0.0;
    const auto res = std::from_chars(p, end, v);
    return res.ec == std::errc() ? v : 0.0;
}

std::int64_t leadingInteger(const std::string& s) {
    const char* end = s.data() + s.size();
    const char* p = skipSpace(s.data(), end);
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    std::int64_t v = 0;
    for (; p < end && std::isdigit(static_cast<unsigned char>(*p)); ++p) {
        const int digit = *p - '0';
        if (v > (std::numeric_limits<std::int64_t>::max() - digit) / 10)
            return negative ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
        v = v * 10 + digit;
    }
    return negative ? -v : v;
}

bool leadingBool(const std::string& s) {
    const char* end = s.data() + s.size();
    const char* p = skipSpace(s.data(), end);
    if (p < end && (*p == '+' || *p == '-')) ++p;
    while (p < end && *p == '0') ++p;
    if (p >= end) return false;
    const char c = *p;
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

std::int64_t doubleToInteger(double d) {
    if (std::isnan(d)) return 0;
    if (d >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
    if (d <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(d);
}

}  // namespace

bool PlistValue::boolValue() const {
    switch (type()) {
        case Type::Bool: return std::get<bool>(v_);
        case Type::Integer: return std::get<std::int64_t>(v_) != 0;
        case Type::Real: return std::get<double>(v_) != 0.0;
        case Type::String: return leadingBool(std::get<std::string>(v_));
        default: return false;
    }
}

std::int64_t PlistValue::integerValue() const {
    switch (type()) {
        case Type::Bool: return std::get<bool>(v_) ? 1 : 0;
        case Type::Integer: return std::get<std::int64_t>(v_);
        case Type::Real: return doubleToInteger(std::get<double>(v_));
        case Type::String: return leadingInteger(std::get<std::string>(v_));
        default: return 0;
    }
}

double PlistValue::doubleValue() const {
    switch (type()) {
        case Type::Bool: return std::get<bool>(v_) ? 1.0 : 0.0;
        case Type::Integer: return static_cast<double>(std::get<std::int64_t>(v_));
        case Type::Real: return std::get<double>(v_);
        case Type::String: return leadingDouble(std::get<std::string>(v_));
        default: return 0.0;
    }
}

const std::string* PlistValue::stringValue() const { return std::get_if<std::string>(&v_); }
const platform::Data* PlistValue::dataValue() const { return std::get_if<platform::Data>(&v_); }
std::optional<platform::Date> PlistValue::dateValue() const {
    if (const auto* d = std::get_if<platform::Date>(&v_)) return *d;
    return std::nullopt;
}
const PlistArray* PlistValue::arrayValue() const { return std::get_if<PlistArray>(&v_); }
const PlistDict* PlistValue::dictValue() const { return std::get_if<PlistDict>(&v_); }

const PlistValue* PlistValue::valueForKey(const std::string& key) const {
    const PlistDict* dict = dictValue();
    if (!dict) return nullptr;
    const auto it = dict->find(key);
    return it == dict->end() ? nullptr : &it->second;
}

}  // namespace platform
