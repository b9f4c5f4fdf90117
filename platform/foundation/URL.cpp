#include "platform/foundation/URL.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace platform {
namespace {

struct UrlHandle {
    CURLU* h = curl_url();
    ~UrlHandle() { curl_url_cleanup(h); }
};

std::optional<std::string> part(CURLU* h, CURLUPart which, unsigned flags = 0) {
    char* text = nullptr;
    if (curl_url_get(h, which, &text, flags) != CURLUE_OK || !text) return std::nullopt;
    std::string out(text);
    curl_free(text);
    return out;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

std::optional<URL> URL::parse(std::string_view text) {
    if (text.empty() || text.find('\0') != std::string_view::npos) return std::nullopt;
    UrlHandle u;
    if (!u.h) return std::nullopt;
    const std::string copy(text);
    if (curl_url_set(u.h, CURLUPART_URL, copy.c_str(), 0) != CURLUE_OK) return std::nullopt;
    URL url;
    url.scheme_ = lower(part(u.h, CURLUPART_SCHEME).value_or(""));
    if (url.scheme_ != "http" && url.scheme_ != "https") return std::nullopt;
    auto host = part(u.h, CURLUPART_HOST);
    if (!host || host->empty()) return std::nullopt;
    url.host_ = *host;
    url.port_ = part(u.h, CURLUPART_PORT).value_or("");
    url.path_ = part(u.h, CURLUPART_PATH).value_or("/");
    if (url.path_.empty()) url.path_ = "/";
    url.query_ = part(u.h, CURLUPART_QUERY).value_or("");
    url.fragment_ = part(u.h, CURLUPART_FRAGMENT).value_or("");
    // "http://name@host" has a user without a password; "http://:secret@host" the other way round.
    url.hasCredentials_ = part(u.h, CURLUPART_USER).has_value() || part(u.h, CURLUPART_PASSWORD).has_value() ||
                          part(u.h, CURLUPART_OPTIONS).has_value();
    return url;
}

std::optional<URL> URL::serviceAddress(std::string_view text) {
    // Any "?" or "#" at all: the parser would take what follows for a query or a fragment.
    if (text.find_first_of("?#") != std::string_view::npos) return std::nullopt;
    auto url = parse(text);
    if (!url || !url->isSafeForCredentials() || !url->query_.empty() || !url->fragment_.empty()) return std::nullopt;
    return url;
}

std::string URL::percentEncoded(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

bool URL::isLoopback() const {
    const std::string host = lower(host_);
    // Only the exact name: "localhost." is a fully qualified name the resolver may look up in the
    // DNS, where anyone can answer for it.
    if (host == "localhost") return true;
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        std::string inner = host.substr(1, host.size() - 2);
        if (inner.find('%') != std::string::npos) return false;  // a zone id: not the loopback
        in6_addr a{};
        return inet_pton(AF_INET6, inner.c_str(), &a) == 1 && std::memcmp(&a, &in6addr_loopback, sizeof a) == 0;
    }
    in_addr a{};
    // The parser writes every IPv4 form ("127.1", "0x7f.1") as four decimals.
    if (inet_pton(AF_INET, host.c_str(), &a) != 1) return false;
    return (ntohl(a.s_addr) >> 24) == 127;
}

std::string URL::hostAndPath() const {
    return scheme_ + "://" + host_ + (port_.empty() ? "" : ":" + port_) + path_;
}

std::string URL::string() const {
    std::string out = hostAndPath();
    if (!query_.empty()) out += "?" + query_;
    if (!fragment_.empty()) out += "#" + fragment_;
    return out;
}

std::string URL::forLog(std::string_view address) {
    if (auto url = parse(address)) return escapedForLog(url->hostAndPath());
    // Not an address the parser takes: still never show what stands before an "@" of the
    // authority, nor the query.
    std::string text(address.substr(0, address.find_first_of("?#")));
    const std::size_t start = text.find("://") == std::string::npos ? 0 : text.find("://") + 3;
    const std::size_t end = std::min(text.size(), text.find('/', start));
    const std::size_t at = text.rfind('@', end == 0 ? 0 : end - 1);
    if (at != std::string::npos && at >= start && at < end) text.erase(start, at + 1 - start);
    return escapedForLog(text);
}

std::string escapedForLog(std::string_view text) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    auto byteEscape = [&](unsigned char c) {
        out += "\\x";
        out += hex[c >> 4];
        out += hex[c & 15];
    };
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            if (c == '\n') out += "\\n";
            else if (c == '\r') out += "\\r";
            else if (c == '\t') out += "\\t";
            else if (c < 0x20 || c == 0x7f) byteEscape(c);
            else out += static_cast<char>(c);
            ++p;
            continue;
        }
        // Decode one UTF-8 sequence; anything malformed is escaped byte by byte.
        int length = c >= 0xf0 && c <= 0xf4 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 && c < 0xe0 ? 2 : 0;
        if (length == 0 || end - p < length) {
            byteEscape(c);
            ++p;
            continue;
        }
        char32_t cp = c & (length == 2 ? 0x1f : length == 3 ? 0x0f : 0x07);
        bool valid = true;
        for (int i = 1; i < length; ++i) {
            if ((p[i] & 0xc0) != 0x80) valid = false;
            cp = (cp << 6) | (p[i] & 0x3f);
        }
        if (valid && ((length == 3 && (cp < 0x800 || (cp >= 0xd800 && cp <= 0xdfff))) ||
                      (length == 4 && (cp < 0x10000 || cp > 0x10ffff))))
            valid = false;
        if (!valid) {
            byteEscape(c);
            ++p;
            continue;
        }
        const bool control = (cp >= 0x80 && cp <= 0x9f) || cp == 0x2028 || cp == 0x2029 ||
                             (cp >= 0x202a && cp <= 0x202e) || (cp >= 0x2066 && cp <= 0x2069) || cp == 0x200e ||
                             cp == 0x200f || cp == 0x061c;
        if (control) {
            char buffer[12];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(cp));
            out += buffer;
        } else {
            out.append(reinterpret_cast<const char*>(p), static_cast<std::size_t>(length));
        }
        p += length;
    }
    return out;
}

}  // namespace platform
