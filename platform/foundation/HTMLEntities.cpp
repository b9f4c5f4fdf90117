#include "platform/foundation/HTMLEntities.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <iterator>

#include "platform/foundation/Utf8.h"

namespace platform {

namespace {

struct NamedReference {
    std::string_view name;
    std::string_view text;
};

constexpr NamedReference kNamed[] = {
#include "platform/foundation/HTMLEntityTable.inc"
};

constexpr std::size_t kLongestName = 40;

// A reference to NUL reads as U+FFFD, as a browser reads it.
void appendReference(std::string& out, std::uint32_t cp) { appendUtf8(out, cp == 0 ? 0xFFFD : cp); }

// The reference starting at text[at] == '&': its length and decoded text, or 0.
std::size_t decodeOne(std::string_view text, std::size_t at, std::string& out) {
    // Only a short stretch is searched: a text of many '&' without ';' stays linear.
    const std::size_t found = text.substr(at + 1, kLongestName + 2).find(';');
    if (found == std::string_view::npos || found == 0) return 0;
    const std::size_t semicolon = at + 1 + found;
    std::string_view body = text.substr(at + 1, semicolon - at - 1);
    if (body.front() == '#') {
        body.remove_prefix(1);
        int base = 10;
        if (!body.empty() && (body.front() == 'x' || body.front() == 'X')) {
            base = 16;
            body.remove_prefix(1);
        }
        if (body.empty() || body.size() > 8) return 0;
        std::uint32_t cp = 0;
        for (const char c : body) {
            int d;
            if (c >= '0' && c <= '9') d = c - '0';
            else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
            else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
            else return 0;
            cp = cp * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(d);
            if (cp > 0x10FFFF) cp = 0x110000;  // stays out of range, never wraps
        }
        appendReference(out, cp);
        return semicolon - at + 1;
    }
    if (body.size() > kLongestName) return 0;
    const auto it = std::lower_bound(std::begin(kNamed), std::end(kNamed), body,
                                     [](const NamedReference& r, std::string_view n) { return r.name < n; });
    if (it == std::end(kNamed) || it->name != body) return 0;
    out += it->text;
    return semicolon - at + 1;
}

}  // namespace

std::string decodeHTMLEntities(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t amp = text.find('&', at);
        if (amp == std::string_view::npos) {
            out.append(text.substr(at));
            break;
        }
        out.append(text.substr(at, amp - at));
        const std::size_t used = decodeOne(text, amp, out);
        if (used == 0) {
            out += '&';
            at = amp + 1;
        } else {
            at = amp + used;
        }
    }
    return out;
}

namespace {

// The elements a description's HTML is made of; the second says whether one ends a line.
struct Element {
    std::string_view name;
    bool breaksLine;
};
constexpr std::array<Element, 28> kElements{{
    {"a", false},     {"b", false},     {"big", false},    {"blockquote", true}, {"br", true},     {"center", true},
    {"div", true},    {"em", false},    {"font", false},   {"h1", true},         {"h2", true},     {"h3", true},
    {"h4", true},     {"hr", true},     {"i", false},      {"img", false},       {"li", true},     {"ol", true},
    {"p", true},      {"small", false}, {"span", false},   {"strong", false},    {"table", true},  {"td", false},
    {"th", false},    {"tr", true},     {"u", false},      {"ul", true},
}};

// The length of the element tag starting at text[at] == '<' and whether it ends a line; 0 when
// what follows is no tag of a known element.
std::size_t elementTag(std::string_view text, std::size_t at, bool& breaksLine) {
    std::size_t i = at + 1;
    if (i < text.size() && text[i] == '/') ++i;
    const std::size_t nameStart = i;
    while (i < text.size() && std::isalnum(static_cast<unsigned char>(text[i]))) ++i;
    if (i == nameStart || i >= text.size()) return 0;
    std::string name(text.substr(nameStart, i - nameStart));
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto known = std::find_if(kElements.begin(), kElements.end(), [&](const Element& e) { return e.name == name; });
    if (known == kElements.end()) return 0;
    const char next = text[i];
    if (next != '>' && next != '/' && !std::isspace(static_cast<unsigned char>(next))) return 0;
    const std::size_t end = endOfHTMLTag(text, i);
    if (end >= text.size()) return 0;
    breaksLine = known->breaksLine;
    return end - at + 1;
}

}  // namespace

std::size_t endOfHTMLTag(std::string_view text, std::size_t from) {
    char quote = 0;
    for (std::size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i;
        }
    }
    return text.size();
}

std::string plainTextOfHTML(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool removed = false;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t open = text.find('<', at);
        if (open == std::string_view::npos) {
            out.append(text.substr(at));
            break;
        }
        out.append(text.substr(at, open - at));
        bool breaksLine = false;
        const std::size_t tag = elementTag(text, open, breaksLine);
        if (tag == 0) {
            out += '<';
            at = open + 1;
            continue;
        }
        if (breaksLine && !out.empty() && out.back() != '\n') out += '\n';
        removed = true;
        at = open + tag;
    }
    std::string decoded = decodeHTMLEntities(out);
    if (!removed) return decoded;
    // No blank lines or spaces left over at either end by the tags taken out.
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    std::size_t first = 0, last = decoded.size();
    while (first < last && isBlank(decoded[first])) ++first;
    while (last > first && isBlank(decoded[last - 1])) --last;
    return decoded.substr(first, last - first);
}

}  // namespace platform
