#include "platform/foundation/StringFormatter.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cstdio>
#include <locale.h>
#include "platform/foundation/Utf8.h"

namespace platform {
namespace {

constexpr int kMaxWidth = 1024;

struct Spec {
    std::size_t start = 0, end = 0;  // the conversion's place in the format text
    int position = 0;                // 1-based when written "%n$", else 0
    std::string flags;
    int width = -1;
    int precision = -1;
    std::string_view length;  // one of the static literals below
    char conversion = 0;
};

// A C locale for this thread while numbers are printed, so "%.1f" always writes "1.5".
class CNumericLocale {
public:
    CNumericLocale() {
        static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        previous_ = c ? uselocale(c) : static_cast<locale_t>(nullptr);
    }
    ~CNumericLocale() {
        if (previous_) uselocale(previous_);
    }

private:
    locale_t previous_;
};

bool fail(Error* error, long code, std::string message) {
    if (error) *error = Error{kStringFormatErrorDomain, code, std::move(message)};
    return false;
}

std::string quoted(std::string_view fmt, const Spec& s) {
    std::string out = "\"";
    out.append(fmt.substr(s.start, s.end - s.start));
    out.append("\" at ");
    out.append(std::to_string(s.start));
    return out;
}

bool readNumber(std::string_view fmt, std::size_t& i, int& out) {
    std::size_t j = i;
    long value = 0;
    while (j < fmt.size() && fmt[j] >= '0' && fmt[j] <= '9') {
        value = value * 10 + (fmt[j] - '0');
        if (value > kMaxWidth) return false;
        ++j;
    }
    out = static_cast<int>(value);
    i = j;
    return true;
}

bool parseSpecs(std::string_view fmt, std::vector<Spec>& specs, Error* error) {
    for (std::size_t i = 0; i < fmt.size(); ++i) {
        if (fmt[i] != '%') continue;
        Spec s;
        s.start = i++;
        auto bad = [&](const std::string& why) {
            s.end = std::min(i + 1, fmt.size());
            return fail(error, StringFormatter::MalformedFormat, "Bad format " + quoted(fmt, s) + ": " + why);
        };
        if (i >= fmt.size()) return bad("the text ends inside a conversion");
        if (fmt[i] == '%') {
            s.conversion = '%';
            s.end = i + 1;
            specs.push_back(s);
            continue;
        }
        // "%n$": an argument position.
        std::size_t j = i;
        while (j < fmt.size() && fmt[j] >= '0' && fmt[j] <= '9') ++j;
        if (j > i && j < fmt.size() && fmt[j] == '$') {
            int pos = 0;
            if (!readNumber(fmt, i, pos) || pos == 0) return bad("argument position out of range");
            s.position = pos;
            ++i;  // '$'
        }
        while (i < fmt.size() && std::string_view("-+ #0'").find(fmt[i]) != std::string_view::npos) s.flags += fmt[i++];
        if (i < fmt.size() && fmt[i] == '*') return bad("widths taken from arguments are not supported");
        if (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9' && !readNumber(fmt, i, s.width))
            return bad("width too large");
        if (i < fmt.size() && fmt[i] == '.') {
            ++i;
            if (i < fmt.size() && fmt[i] == '*') return bad("precisions taken from arguments are not supported");
            s.precision = 0;
            if (!readNumber(fmt, i, s.precision)) return bad("precision too large");
        }
        for (const char* len : {"hh", "ll", "h", "l", "q", "L", "z", "t", "j"}) {
            const std::string_view l(len);
            if (fmt.substr(i, l.size()) == l) {
                s.length = l;
                i += l.size();
                break;
            }
        }
        if (i >= fmt.size()) return bad("the text ends inside a conversion");
        s.conversion = fmt[i];
        s.end = i + 1;
        if (std::string_view("diuoxXcCfFeEgGaA@s").find(s.conversion) == std::string_view::npos)
            return bad(std::string("unknown conversion '").append(1, s.conversion).append("'"));
        specs.push_back(s);
    }
    return true;
}

std::string utf8(std::uint32_t cp) {
    std::string out;
    appendUtf8(out, cp);
    return out;
}

// Width and precision of text count characters (code points), not bytes.
std::string padText(std::string text, const Spec& s) {
    auto isLead = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; };
    if (s.precision >= 0) {
        int count = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (isLead(text[i]) && count++ == s.precision) {
                text.resize(i);
                break;
            }
        }
    }
    int length = 0;
    for (const char c : text) length += isLead(c) ? 1 : 0;
    if (s.width > length) {
        const std::string pad(static_cast<std::size_t>(s.width - length), ' ');
        text = s.flags.find('-') != std::string::npos ? text + pad : pad + text;
    }
    return text;
}

std::string shortest(double v) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

std::string printfNumber(const Spec& s, const FormatArgument& arg) {
    std::string flags = s.flags;
    if (std::string_view("diu").find(s.conversion) != std::string_view::npos)
        flags.erase(std::remove(flags.begin(), flags.end(), '#'), flags.end());  // undefined for these in C
    std::string spec = "%";
    spec += flags;
    if (s.width >= 0) spec += std::to_string(s.width);
    if (s.precision >= 0) {
        spec += '.';
        spec += std::to_string(s.precision);
    }
    char buf[2 * kMaxWidth + 400];
    const CNumericLocale cLocale;
    const char conv = s.conversion;
    if (std::string_view("fFeEgGaA").find(conv) != std::string_view::npos) {
        const double v = arg.real() ? *arg.real() : static_cast<double>(*arg.integer());
        std::snprintf(buf, sizeof buf, (spec + conv).c_str(), v);
    } else if (conv == 'd' || conv == 'i') {
        std::snprintf(buf, sizeof buf, (spec + "lld").c_str(), static_cast<long long>(*arg.integer()));
    } else {
        auto u = static_cast<unsigned long long>(*arg.integer());
        if (s.length == "hh") u &= 0xFFull;
        else if (s.length == "h") u &= 0xFFFFull;
        else if (s.length.empty()) u &= 0xFFFFFFFFull;
        std::snprintf(buf, sizeof buf, (spec + "ll" + conv).c_str(), u);
    }
    return buf;
}

}  // namespace

std::optional<std::string> StringFormatter::format(std::string_view fmt, const std::vector<FormatArgument>& args,
                                                   Error* error) {
    std::vector<Spec> specs;
    if (!parseSpecs(fmt, specs, error)) return std::nullopt;

    bool positional = false, sequential = false;
    for (const Spec& s : specs) {
        if (s.conversion == '%') continue;
        (s.position ? positional : sequential) = true;
    }
    if (positional && sequential) {
        fail(error, MalformedFormat, "Bad format \"" + std::string(fmt) + "\": numbered and unnumbered arguments mixed");
        return std::nullopt;
    }

    std::vector<bool> used(args.size(), false);
    std::string out;
    std::size_t copied = 0, next = 0;
    for (const Spec& s : specs) {
        out.append(fmt.substr(copied, s.start - copied));
        copied = s.end;
        if (s.conversion == '%') {
            out += '%';
            continue;
        }
        const std::size_t index = s.position ? static_cast<std::size_t>(s.position - 1) : next++;
        if (index >= args.size()) {
            fail(error, MissingArgument,
                 "Format " + quoted(fmt, s) + " needs argument " + std::to_string(index + 1) + " of " +
                     std::to_string(args.size()));
            return std::nullopt;
        }
        used[index] = true;
        const FormatArgument& arg = args[index];
        const char c = s.conversion;
        auto mismatch = [&](const char* wanted) {
            fail(error, ArgumentTypeMismatch,
                 "Format " + quoted(fmt, s) + " needs " + wanted + " for argument " + std::to_string(index + 1));
            return std::nullopt;
        };
        if (c == '@') {
            const std::string text = arg.string()  ? *arg.string()
                                     : arg.real()  ? shortest(*arg.real())
                                                   : std::to_string(*arg.integer());
            out += padText(text, s);
        } else if (c == 's') {
            if (!arg.string()) return mismatch("a string");
            out += padText(*arg.string(), s);
        } else if (c == 'c' || c == 'C') {
            if (!arg.integer() || *arg.integer() < 0 || *arg.integer() > 0x10FFFF) return mismatch("a character code");
            out += padText(utf8(static_cast<std::uint32_t>(*arg.integer())), Spec{0, 0, 0, s.flags, s.width, -1, "", c});
        } else if (std::string_view("fFeEgGaA").find(c) != std::string_view::npos) {
            if (arg.string()) return mismatch("a number");
            out += printfNumber(s, arg);
        } else {
            if (!arg.integer()) return mismatch("an integer");
            out += printfNumber(s, arg);
        }
    }
    out.append(fmt.substr(copied));

    if (!positional) {
        for (std::size_t i = 0; i < used.size(); ++i) {
            if (!used[i]) {
                fail(error, UnusedArgument,
                     "Format \"" + std::string(fmt) + "\" leaves argument " + std::to_string(i + 1) + " of " +
                         std::to_string(args.size()) + " unused");
                return std::nullopt;
            }
        }
    }
    return out;
}

}  // namespace platform
