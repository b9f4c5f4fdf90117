#include "platform/foundation/Json.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Utf8.h"

namespace platform {

namespace {

// The deepest nesting of arrays and objects in `text` (brackets inside strings do not count).
// Stops counting once `limit` is passed. For text that is not JSON the figure means nothing, but
// then the parser refuses it anyway.
std::size_t nestingDepth(std::string_view text, std::size_t limit) {
    std::size_t depth = 0, deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            if (deepest > limit) return deepest;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

}  // namespace

std::optional<Json> Json::parse(std::string_view text, Error* error) {
    // Deeper values are refused before they are built: everything that walks a value (copying,
    // comparing, writing it out) recurses once per level.
    if (nestingDepth(text, kMaximumDepth) > kMaximumDepth) {
        if (error)
            *error = Error{kJsonErrorDomain, InvalidText,
                           "Invalid JSON: arrays and objects nested deeper than " + std::to_string(kMaximumDepth) +
                               " levels"};
        return std::nullopt;
    }
    // The parser's reason quotes the bytes it stopped at, which may be no UTF-8: mended, as any
    // text from outside.
    try {
        return Json(nlohmann::json::parse(text.begin(), text.end()));
    } catch (const nlohmann::json::exception& e) {
        if (error) *error = Error{kJsonErrorDomain, InvalidText, "Invalid JSON: " + validUtf8(e.what())};
    } catch (const std::exception& e) {
        if (error) *error = Error{kJsonErrorDomain, InvalidText, "Invalid JSON: " + validUtf8(e.what())};
    }
    return std::nullopt;
}

std::string Json::dump(int indent) const {
    try {
        return j_.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
    } catch (const std::exception&) {
        return "null";
    }
}

std::optional<std::string> Json::string() const {
    if (const auto* s = j_.get_ptr<const nlohmann::json::string_t*>()) return *s;
    return std::nullopt;
}

std::optional<double> Json::number() const {
    if (!j_.is_number()) return std::nullopt;
    return j_.get<double>();
}

std::optional<std::int64_t> Json::integer() const {
    // Unsigned first: nlohmann also hands out an unsigned value as a signed one.
    if (const auto* u = j_.get_ptr<const nlohmann::json::number_unsigned_t*>()) {
        if (*u > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
        return static_cast<std::int64_t>(*u);
    }
    if (const auto* i = j_.get_ptr<const nlohmann::json::number_integer_t*>()) return *i;
    if (const auto* f = j_.get_ptr<const nlohmann::json::number_float_t*>()) {
        if (!std::isfinite(*f) || std::trunc(*f) != *f || *f < -9223372036854775808.0 ||
            *f >= 9223372036854775808.0)
            return std::nullopt;
        return static_cast<std::int64_t>(*f);
    }
    return std::nullopt;
}

std::optional<bool> Json::boolean() const {
    if (const auto* b = j_.get_ptr<const nlohmann::json::boolean_t*>()) return *b;
    return std::nullopt;
}

bool Json::contains(const std::string& key) const { return j_.is_object() && j_.contains(key); }

std::optional<Json> Json::get(const std::string& key) const {
    if (!j_.is_object()) return std::nullopt;
    const auto it = j_.find(key);
    if (it == j_.end()) return std::nullopt;
    return Json(*it);
}

std::optional<std::string> Json::stringForKey(const std::string& key) const {
    const auto v = get(key);
    return v ? v->string() : std::nullopt;
}
std::optional<double> Json::numberForKey(const std::string& key) const {
    const auto v = get(key);
    return v ? v->number() : std::nullopt;
}
std::optional<std::int64_t> Json::integerForKey(const std::string& key) const {
    const auto v = get(key);
    return v ? v->integer() : std::nullopt;
}
std::optional<bool> Json::boolForKey(const std::string& key) const {
    const auto v = get(key);
    return v ? v->boolean() : std::nullopt;
}

std::vector<std::string> Json::keys() const {
    std::vector<std::string> out;
    if (j_.is_object())
        for (auto it = j_.begin(); it != j_.end(); ++it) out.push_back(it.key());
    return out;
}

bool Json::set(const std::string& key, Json value) {
    if (j_.is_null()) j_ = nlohmann::json::object();
    if (!j_.is_object()) return false;
    j_[key] = std::move(value.j_);
    return true;
}

std::size_t Json::size() const { return j_.is_array() || j_.is_object() ? j_.size() : 0; }

std::optional<Json> Json::at(std::size_t index) const {
    if (!j_.is_array() || index >= j_.size()) return std::nullopt;
    return Json(j_[index]);
}

std::vector<Json> Json::elements() const {
    std::vector<Json> out;
    if (j_.is_array())
        for (const auto& e : j_) out.emplace_back(e);
    return out;
}

bool Json::push(Json value) {
    if (j_.is_null()) j_ = nlohmann::json::array();
    if (!j_.is_array()) return false;
    j_.push_back(std::move(value.j_));
    return true;
}

}  // namespace platform
