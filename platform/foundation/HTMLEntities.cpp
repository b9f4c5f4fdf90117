#include "platform/foundation/HTMLEntities.h"

#include <algorithm>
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

}  // namespace platform
