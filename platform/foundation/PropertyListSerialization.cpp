#include "platform/foundation/PropertyListSerialization.h"
#include "platform/foundation/RegularFile.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <pugixml.hpp>
#include <unistd.h>

namespace platform {
namespace {

constexpr int kMaxDepth = 512;

void setPlistError(Error* error, long code, std::string message) {
    if (error) *error = Error{kPropertyListErrorDomain, code, std::move(message)};
}

// ---- base64 -------------------------------------------------------------------------------

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string encodeBase64(const Data& data) {
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < data.size(); i += 3) {
        const unsigned v = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        out += kBase64[(v >> 18) & 63];
        out += kBase64[(v >> 12) & 63];
        out += kBase64[(v >> 6) & 63];
        out += kBase64[v & 63];
    }
    if (i + 1 == data.size()) {
        const unsigned v = data[i] << 16;
        out += kBase64[(v >> 18) & 63];
        out += kBase64[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == data.size()) {
        const unsigned v = (data[i] << 16) | (data[i + 1] << 8);
        out += kBase64[(v >> 18) & 63];
        out += kBase64[(v >> 12) & 63];
        out += kBase64[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

std::optional<Data> decodeBase64(const std::string& text) {
    Data out;
    unsigned buffer = 0;
    int bits = 0;
    bool padding = false;
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
        if (c == '=') {
            padding = true;
            continue;
        }
        if (padding) return std::nullopt;  // data after the padding
        const char* p = std::find(kBase64, kBase64 + 64, c);
        if (p == kBase64 + 64) return std::nullopt;
        buffer = (buffer << 6) | static_cast<unsigned>(p - kBase64);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>((buffer >> bits) & 0xFF));
        }
    }
    if (bits >= 6) return std::nullopt;  // a lone trailing character cannot end a byte
    return out;
}

// ---- dates (ISO 8601, UTC) ----------------------------------------------------------------

long long daysFromCivil(long long y, unsigned m, unsigned d) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void civilFromDays(long long z, long long& y, unsigned& m, unsigned& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

// The years a <date> element can carry: the reader takes a year of at most five characters,
// sign included.
constexpr long long kFirstWritableYear = -9999;
constexpr long long kLastWritableYear = 99999;

// The text of a date, or nothing for one that is not finite or lies outside the writable years.
std::optional<std::string> formatDate(Date date) {
    const double sinceEpoch = date.timeIntervalSince1970();
    // About 3.2 million years either way: far beyond the writable years, well inside long long.
    if (!std::isfinite(sinceEpoch) || std::fabs(sinceEpoch) > 1e14) return std::nullopt;
    const double whole = std::floor(sinceEpoch);
    const long long secs = static_cast<long long>(whole);
    long long days = secs / 86400;
    long long rem = secs % 86400;
    if (rem < 0) {
        rem += 86400;
        --days;
    }
    long long y;
    unsigned m, d;
    civilFromDays(days, y, m, d);
    if (y < kFirstWritableYear || y > kLastWritableYear) return std::nullopt;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04lld-%02u-%02uT%02lld:%02lld:%02lld", y, m, d, rem / 3600, (rem / 60) % 60,
                  rem % 60);
    std::string out = buf;
    if (const double frac = sinceEpoch - whole; frac > 0) {
        // Keep sub-second parts so that nothing is lost on the way through a file.
        char fbuf[64];
        const auto res = std::to_chars(fbuf, fbuf + sizeof fbuf, frac, std::chars_format::fixed);
        std::string f(fbuf, res.ptr);  // "0.25"
        if (f.size() > 1 && f[0] == '0' && f[1] == '.') out += f.substr(1);
    }
    return out + "Z";
}

std::optional<Date> parseDate(const std::string& s) {
    long long y = 0;
    unsigned mo = 0, d = 0, h = 0, mi = 0, se = 0;
    int consumed = 0;
    if (std::sscanf(s.c_str(), "%5lld-%2u-%2uT%2u:%2u:%2u%n", &y, &mo, &d, &h, &mi, &se, &consumed) != 6)
        return std::nullopt;
    static constexpr unsigned kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (mo < 1 || mo > 12 || d < 1 || d > kDays[mo - 1] || h > 23 || mi > 59 || se > 59) return std::nullopt;
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (mo == 2 && d == 29 && !leap) return std::nullopt;
    std::string rest = s.substr(static_cast<std::size_t>(consumed));
    double frac = 0.0;
    if (!rest.empty() && rest[0] == '.') {
        std::size_t n = 1;
        while (n < rest.size() && std::isdigit(static_cast<unsigned char>(rest[n]))) ++n;
        if (n == 1) return std::nullopt;
        const std::string digits = "0" + rest.substr(0, n);
        std::from_chars(digits.data(), digits.data() + digits.size(), frac);
        rest = rest.substr(n);
    }
    if (rest != "Z") return std::nullopt;
    const long long secs = daysFromCivil(y, mo, d) * 86400 + h * 3600 + mi * 60 + se;
    return Date::fromTimeIntervalSince1970(static_cast<double>(secs) + frac);
}

// ---- reading ------------------------------------------------------------------------------

struct Reader {
    const char* text;
    std::size_t size;
    Error* error;

    long lineOf(std::ptrdiff_t offset) const {
        if (offset < 0) return 0;
        const std::size_t end = std::min(static_cast<std::size_t>(offset), size);
        return 1 + static_cast<long>(std::count(text, text + end, '\n'));
    }

    bool fail(const pugi::xml_node& node, const std::string& message) const {
        setPlistError(error, PropertyListSerialization::ReadCorrupt,
                 message + " (line " + std::to_string(lineOf(node.offset_debug())) + ")");
        return false;
    }

    static bool isContent(const pugi::xml_node& n) {
        return n.type() == pugi::node_element || n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata;
    }

    // The text of an element that may hold only character data.
    bool textOf(const pugi::xml_node& node, std::string& out) const {
        out.clear();
        for (const pugi::xml_node& child : node.children()) {
            if (child.type() == pugi::node_element)
                return fail(child, "Unexpected element <" + std::string(child.name()) + "> inside <" + node.name() + ">");
            if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) out += child.value();
        }
        return true;
    }

    static std::string trimmed(const std::string& s) {
        const auto b = s.find_first_not_of(" \t\r\n");
        if (b == std::string::npos) return {};
        const auto e = s.find_last_not_of(" \t\r\n");
        return s.substr(b, e - b + 1);
    }

    bool value(const pugi::xml_node& node, PlistValue& out, int depth) const {
        if (depth > kMaxDepth) return fail(node, "Property list nested too deeply");
        const std::string name = node.name();
        std::string text;
        if (name == "dict") {
            PlistDict dict;
            std::optional<std::string> key;
            for (const pugi::xml_node& child : node.children()) {
                if (child.type() != pugi::node_element) {
                    if (child.type() == pugi::node_pcdata && !trimmed(child.value()).empty())
                        return fail(child, "Unexpected text inside <dict>");
                    continue;
                }
                if (std::string(child.name()) == "key") {
                    if (key) return fail(child, "Key \"" + *key + "\" has no value");
                    std::string k;
                    if (!textOf(child, k)) return false;
                    key = std::move(k);
                    continue;
                }
                if (!key) return fail(child, "Value <" + std::string(child.name()) + "> in <dict> has no key");
                PlistValue v;
                if (!value(child, v, depth + 1)) return false;
                dict[*key] = std::move(v);
                key.reset();
            }
            if (key) return fail(node, "Key \"" + *key + "\" has no value");
            out = PlistValue(std::move(dict));
            return true;
        }
        if (name == "array") {
            PlistArray array;
            for (const pugi::xml_node& child : node.children()) {
                if (child.type() != pugi::node_element) {
                    if (child.type() == pugi::node_pcdata && !trimmed(child.value()).empty())
                        return fail(child, "Unexpected text inside <array>");
                    continue;
                }
                PlistValue v;
                if (!value(child, v, depth + 1)) return false;
                array.push_back(std::move(v));
            }
            out = PlistValue(std::move(array));
            return true;
        }
        if (name == "true" || name == "false") {
            for (const pugi::xml_node& child : node.children())
                if (isContent(child) && !trimmed(child.value()).empty())
                    return fail(node, "<" + name + "/> must be empty");
            out = PlistValue(name == "true");
            return true;
        }
        if (!textOf(node, text)) return false;
        if (name == "string") {
            out = PlistValue(std::move(text));
            return true;
        }
        if (name == "integer") {
            const std::string t = trimmed(text);
            const char* b = t.data();
            const char* e = t.data() + t.size();
            if (b < e && *b == '+') ++b;
            std::int64_t v = 0;
            std::from_chars_result res{};
            if (e - b > 2 && b[0] == '0' && (b[1] == 'x' || b[1] == 'X'))
                res = std::from_chars(b + 2, e, v, 16);
            else
                res = std::from_chars(b, e, v);
            if (t.empty() || res.ec != std::errc() || res.ptr != e) {
                if (res.ec == std::errc::result_out_of_range) return fail(node, "Integer out of range: " + t);
                return fail(node, "Not an integer: \"" + t + "\"");
            }
            out = PlistValue(static_cast<long long>(v));
            return true;
        }
        if (name == "real") {
            std::string t = trimmed(text);
            if (!t.empty() && t[0] == '+') t.erase(0, 1);
            double v = 0;
            const auto res = std::from_chars(t.data(), t.data() + t.size(), v);
            if (t.empty() || res.ptr != t.data() + t.size() ||
                (res.ec != std::errc() && res.ec != std::errc::result_out_of_range))
                return fail(node, "Not a real number: \"" + t + "\"");
            out = PlistValue(v);
            return true;
        }
        if (name == "date") {
            const auto d = parseDate(trimmed(text));
            if (!d) return fail(node, "Not a date: \"" + trimmed(text) + "\"");
            out = PlistValue(*d);
            return true;
        }
        if (name == "data") {
            auto d = decodeBase64(text);
            if (!d) return fail(node, "Not base64 data");
            out = PlistValue(std::move(*d));
            return true;
        }
        return fail(node, "Unknown element <" + name + ">");
    }
};

// ---- writing ------------------------------------------------------------------------------

bool plistXmlSafe(const std::string& s) {
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
    }
    return true;
}

void escapeInto(std::string& out, const std::string& s) {
    for (const char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '\r': out += "&#13;"; break;  // a raw CR would read back as a line feed
            default: out += c;
        }
    }
}

std::string realText(double v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "+infinity" : "-infinity";
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

struct Writer {
    std::string out;
    Error* error;

    bool fail(const std::string& path, const std::string& message) {
        setPlistError(error, PropertyListSerialization::WriteInvalid,
                 message + (path.empty() ? std::string() : " at " + path));
        return false;
    }

    void indent(int depth) { out.append(static_cast<std::size_t>(depth), '\t'); }

    bool string(const char* element, const std::string& s, const std::string& path, int depth) {
        if (!plistXmlSafe(s)) return fail(path, "Text holds a control character that XML cannot carry");
        indent(depth);
        out += '<';
        out += element;
        out += '>';
        escapeInto(out, s);
        out += "</";
        out += element;
        out += ">\n";
        return true;
    }

    bool value(const PlistValue& v, const std::string& path, int depth) {
        if (depth > kMaxDepth) return fail(path, "Property list nested too deeply");
        switch (v.type()) {
            case PlistValue::Type::None: return fail(path, "A none value cannot be written");
            case PlistValue::Type::Bool:
                indent(depth);
                out += v.boolValue() ? "<true/>\n" : "<false/>\n";
                return true;
            case PlistValue::Type::Integer:
                indent(depth);
                out += "<integer>" + std::to_string(v.integerValue()) + "</integer>\n";
                return true;
            case PlistValue::Type::Real:
                indent(depth);
                out += "<real>" + realText(v.doubleValue()) + "</real>\n";
                return true;
            case PlistValue::Type::String: return string("string", *v.stringValue(), path, depth);
            case PlistValue::Type::Data:
                indent(depth);
                out += "<data>" + encodeBase64(*v.dataValue()) + "</data>\n";
                return true;
            case PlistValue::Type::Date:
            {
                const std::optional<std::string> text = formatDate(*v.dateValue());
                if (!text) return fail(path, "A date that is not finite or lies outside the years -9999 to 99999 cannot be written");
                indent(depth);
                out += "<date>" + *text + "</date>\n";
                return true;
            }
            case PlistValue::Type::Array: {
                const PlistArray& a = *v.arrayValue();
                indent(depth);
                if (a.empty()) {
                    out += "<array/>\n";
                    return true;
                }
                out += "<array>\n";
                for (std::size_t i = 0; i < a.size(); ++i)
                    if (!value(a[i], path + "[" + std::to_string(i) + "]", depth + 1)) return false;
                indent(depth);
                out += "</array>\n";
                return true;
            }
            case PlistValue::Type::Dict: {
                const PlistDict& d = *v.dictValue();
                indent(depth);
                if (d.empty()) {
                    out += "<dict/>\n";
                    return true;
                }
                out += "<dict>\n";
                for (const auto& [key, item] : d) {
                    const std::string itemPath = path.empty() ? key : path + "." + key;
                    if (!string("key", key, itemPath, depth + 1)) return false;
                    if (!value(item, itemPath, depth + 1)) return false;
                }
                indent(depth);
                out += "</dict>\n";
                return true;
            }
        }
        return fail(path, "Unknown value type");
    }
};

}  // namespace

std::optional<PlistValue> PropertyListSerialization::propertyListWithString(const std::string& xml, Error* error) {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed =
        doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata, pugi::encoding_utf8);
    Reader reader{xml.data(), xml.size(), error};
    if (!parsed) {
        setPlistError(error, ReadCorrupt,
                 std::string("Not a property list: ") + parsed.description() + " (line " +
                     std::to_string(reader.lineOf(parsed.offset)) + ")");
        return std::nullopt;
    }
    pugi::xml_node root = doc.document_element();
    if (!root) {
        setPlistError(error, ReadCorrupt, "Not a property list: no root element");
        return std::nullopt;
    }
    if (std::string(root.name()) == "plist") {
        pugi::xml_node only;
        for (const pugi::xml_node& child : root.children()) {
            if (child.type() == pugi::node_element) {
                if (only) {
                    reader.fail(child, "A property list holds one root value");
                    return std::nullopt;
                }
                only = child;
            } else if (child.type() == pugi::node_pcdata && !Reader::trimmed(child.value()).empty()) {
                reader.fail(child, "Unexpected text inside <plist>");
                return std::nullopt;
            }
        }
        if (!only) {
            reader.fail(root, "Empty property list");
            return std::nullopt;
        }
        root = only;
    }
    PlistValue value;
    if (!reader.value(root, value, 0)) return std::nullopt;
    return value;
}

std::optional<PlistValue> PropertyListSerialization::propertyListWithData(const Data& data, Error* error) {
    return propertyListWithString(std::string(data.begin(), data.end()), error);
}

std::optional<PlistValue> PropertyListSerialization::propertyListWithContentsOfFile(const std::string& path,
                                                                                    Error* error) {
    // A regular file of at most 16 MB, opened without waiting on whatever else stands there.
    constexpr std::size_t kMaximumFileSize = 16u << 20;
    const auto file = readRegularFile(path, kMaximumFileSize);
    if (!file) {
        setPlistError(error, FileReadFailed, "Cannot read the property list file " + path + ": it " + file.reason(kMaximumFileSize));
        return std::nullopt;
    }
    Error inner;
    auto value = propertyListWithString(file.bytes, &inner);
    if (!value && error) {
        *error = inner;
        error->localizedDescription += " in " + path;
    }
    return value;
}

std::optional<std::string> PropertyListSerialization::xmlStringWithPropertyList(const PlistValue& value,
                                                                               Error* error) {
    Writer writer{"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n", error};
    if (!writer.value(value, "", 0)) return std::nullopt;
    writer.out += "</plist>\n";
    return std::move(writer.out);
}

std::optional<Data> PropertyListSerialization::dataWithPropertyList(const PlistValue& value, Error* error) {
    auto text = xmlStringWithPropertyList(value, error);
    if (!text) return std::nullopt;
    return Data(text->begin(), text->end());
}

bool PropertyListSerialization::writePropertyListToFile(const PlistValue& value, const std::string& path,
                                                        Error* error) {
    const auto text = xmlStringWithPropertyList(value, error);
    if (!text) return false;
    namespace fs = std::filesystem;
    static std::atomic<unsigned> counter{0};
    const std::string tmp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(text->data(), static_cast<std::streamsize>(text->size()));
        out.flush();
        if (!out) {
            std::error_code ec;
            fs::remove(tmp, ec);
            setPlistError(error, FileWriteFailed, "Cannot write the property list file " + path);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec) {
        fs::remove(tmp, ec);
        setPlistError(error, FileWriteFailed, "Cannot write the property list file " + path + ": " + ec.message());
        return false;
    }
    return true;
}

}  // namespace platform
