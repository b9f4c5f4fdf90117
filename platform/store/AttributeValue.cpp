#include "platform/store/AttributeValue.h"

#include <cmath>
#include <cstdio>

namespace platform {

std::int64_t AttributeValue::integerValue() const {
    switch (kind()) {
        case Kind::Integer: return std::get<std::int64_t>(v_);
        case Kind::Bool: return std::get<bool>(v_) ? 1 : 0;
        case Kind::Real: {
            double d = std::get<double>(v_);
            if (!std::isfinite(d)) return 0;
            if (d >= 9.2233720368547758e18) return INT64_MAX;
            if (d <= -9.2233720368547758e18) return INT64_MIN;
            return static_cast<std::int64_t>(d);
        }
        default: return 0;
    }
}

double AttributeValue::doubleValue() const {
    switch (kind()) {
        case Kind::Integer: return static_cast<double>(std::get<std::int64_t>(v_));
        case Kind::Bool: return std::get<bool>(v_) ? 1.0 : 0.0;
        case Kind::Real: return std::get<double>(v_);
        default: return 0.0;
    }
}

bool AttributeValue::boolValue() const {
    switch (kind()) {
        case Kind::Integer: return std::get<std::int64_t>(v_) != 0;
        case Kind::Bool: return std::get<bool>(v_);
        case Kind::Real: return std::get<double>(v_) != 0.0;
        default: return false;
    }
}

const std::string* AttributeValue::stringValue() const { return std::get_if<std::string>(&v_); }

std::optional<platform::Date> AttributeValue::dateValue() const {
    if (auto d = std::get_if<platform::Date>(&v_)) return *d;
    return std::nullopt;
}

const platform::Data* AttributeValue::dataValue() const {
    auto d = std::get_if<std::shared_ptr<const platform::Data>>(&v_);
    return d ? d->get() : nullptr;
}

std::shared_ptr<const platform::Data> AttributeValue::sharedDataValue() const {
    auto d = std::get_if<std::shared_ptr<const platform::Data>>(&v_);
    return d ? *d : nullptr;
}

std::optional<platform::UUID> AttributeValue::uuidValue() const {
    if (auto u = std::get_if<platform::UUID>(&v_)) return *u;
    return std::nullopt;
}

std::optional<double> AttributeValue::optionalDouble() const {
    if (!isNumber()) return std::nullopt;
    return doubleValue();
}

std::optional<std::int64_t> AttributeValue::optionalInteger() const {
    if (!isNumber()) return std::nullopt;
    return integerValue();
}

std::optional<std::string> AttributeValue::optionalString() const {
    if (auto s = stringValue()) return *s;
    return std::nullopt;
}

bool AttributeValue::operator==(const AttributeValue& other) const {
    if (isNumber() && other.isNumber()) {
        if (kind() != Kind::Real && other.kind() != Kind::Real) return integerValue() == other.integerValue();
        return doubleValue() == other.doubleValue();
    }
    // Bytes compare by content (the same buffer is equal at once).
    if (kind() == Kind::Data && other.kind() == Kind::Data) {
        const auto* a = dataValue();
        const auto* b = other.dataValue();
        return a == b || *a == *b;
    }
    if (kind() != other.kind()) return false;
    return v_ == other.v_;
}

std::string AttributeValue::description() const {
    switch (kind()) {
        case Kind::Null: return "nil";
        case Kind::Integer: return std::to_string(std::get<std::int64_t>(v_));
        case Kind::Real: {
            char buf[40];
            std::snprintf(buf, sizeof buf, "%.17g", std::get<double>(v_));
            return buf;
        }
        case Kind::Bool: return std::get<bool>(v_) ? "YES" : "NO";
        case Kind::String: return "\"" + std::get<std::string>(v_) + "\"";
        case Kind::Date: {
            char buf[48];
            std::snprintf(buf, sizeof buf, "date(%.3f)", std::get<platform::Date>(v_).timeIntervalSinceReferenceDate());
            return buf;
        }
        case Kind::Data: {
            std::string s = "<";
            s += std::to_string(dataValue()->size());
            s += " bytes>";
            return s;
        }
        case Kind::UUID: return std::get<platform::UUID>(v_).uuidString();
    }
    return {};
}

}  // namespace platform
