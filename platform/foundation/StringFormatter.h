#pragma once
// printf-style formatting that checks its arguments against the format text, for format texts
// that come from resource files (string tables): "%@", "%d", "%ld", "%.1f", "%02d", "%x", "%c",
// "%s", "%%", positional "%1$@", flags "-+ #0", widths and precisions. A format that asks for an
// argument of another kind, for more arguments than given, or that is itself malformed gives an
// Error instead of undefined behaviour. Numbers use "." whatever the process's C locale.
//
// "%@" shows any argument (numbers in their shortest form); "%d"-family conversions need an
// integer (a bool counts as 0 or 1); "%f"-family conversions take a real or an integer; "%s" needs
// a string. Arguments left unused are an error unless the format numbers its arguments ("%2$@"),
// where a translation may leave one out.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/foundation/Error.h"

namespace platform {

inline constexpr const char* kStringFormatErrorDomain = "StringFormatErrorDomain";

class FormatArgument {
public:
    FormatArgument(bool v) : v_(static_cast<std::int64_t>(v)) {}
    FormatArgument(int v) : v_(static_cast<std::int64_t>(v)) {}
    FormatArgument(long v) : v_(static_cast<std::int64_t>(v)) {}
    FormatArgument(long long v) : v_(static_cast<std::int64_t>(v)) {}
    // Unsigned values keep their bits: "%lu" shows them in full.
    FormatArgument(unsigned v) : v_(static_cast<std::int64_t>(v)) {}
    FormatArgument(unsigned long v) : v_(static_cast<std::int64_t>(v)) {}
    FormatArgument(unsigned long long v) : v_(static_cast<std::int64_t>(v)) {}
    FormatArgument(double v) : v_(v) {}
    FormatArgument(float v) : v_(static_cast<double>(v)) {}
    FormatArgument(const char* v) : v_(std::string(v ? v : "")) {}
    FormatArgument(std::string v) : v_(std::move(v)) {}
    FormatArgument(std::string_view v) : v_(std::string(v)) {}

    const std::int64_t* integer() const { return std::get_if<std::int64_t>(&v_); }
    const double* real() const { return std::get_if<double>(&v_); }
    const std::string* string() const { return std::get_if<std::string>(&v_); }

private:
    std::variant<std::int64_t, double, std::string> v_;
};

class StringFormatter {
public:
    enum ErrorCode : long { MalformedFormat = 1, MissingArgument = 2, ArgumentTypeMismatch = 3, UnusedArgument = 4 };

    static std::optional<std::string> format(std::string_view format, const std::vector<FormatArgument>& args,
                                             Error* error = nullptr);
    static std::optional<std::string> format(std::string_view fmt, std::initializer_list<FormatArgument> args,
                                             Error* error = nullptr) {
        return format(fmt, std::vector<FormatArgument>(args), error);
    }
};

}  // namespace platform
