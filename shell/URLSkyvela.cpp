#include "shell/URLSkyvela.h"

#include <vector>

namespace skyvela {

std::optional<std::string> URLSkyvela::percentDecode(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    const auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        const int hi = hex(text[i + 1]), lo = hex(text[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        const char c = static_cast<char>(hi * 16 + lo);
        if (c == '\0') return std::nullopt;
        out += c;
        i += 2;
    }
    return out;
}

std::map<std::string, std::string> URLSkyvela::parseParameters(const std::string& url) {
    std::map<std::string, std::string> out;
    const auto q = url.find('?');
    if (q == std::string::npos) return out;
    std::string query = url.substr(q + 1);
    if (const auto hash = query.find('#'); hash != std::string::npos) query.resize(hash);
    std::size_t pos = 0;
    while (pos <= query.size()) {
        const auto amp = query.find('&', pos);
        const std::string piece = query.substr(pos, amp == std::string::npos ? std::string::npos : amp - pos);
        pos = amp == std::string::npos ? query.size() + 1 : amp + 1;
        const auto eq = piece.find('=');
        if (eq == std::string::npos) continue;
        std::string value = piece.substr(eq + 1);
        if (const auto second = value.find('='); second != std::string::npos) value.resize(second);
        const auto key = percentDecode(piece.substr(0, eq));
        const auto decoded = percentDecode(value);
        if (!key || !decoded) continue;
        out[*key] = *decoded;
    }
    return out;
}

}  // namespace skyvela
