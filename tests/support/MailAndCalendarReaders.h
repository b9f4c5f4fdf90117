#pragma once
// Small readers for what the mail and calendar services write, so tests check the files the way
// a mail client or a calendar would read them: headers (unfolded, RFC 2047 decoded), MIME parts
// with their decoded bodies, and iCalendar properties (unfolded, TEXT unescaped).
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

inline std::vector<std::uint8_t> base64Decode(const std::string& s) {
    auto val = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    std::vector<std::uint8_t> out;
    std::uint32_t acc = 0;
    int bits = 0;
    for (char c : s) {
        const int v = val(c);
        if (v < 0) continue;
        acc = (acc << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>((acc >> bits) & 0xFF));
        }
    }
    return out;
}

struct MimePart {
    std::vector<std::pair<std::string, std::string>> headers;  // unfolded, names lower case
    std::string body;                                          // decoded
    std::string header(const std::string& name) const {
        for (auto& [n, v] : headers)
            if (n == name) return v;
        return {};
    }
    int count(const std::string& name) const {
        int c = 0;
        for (auto& h : headers) c += h.first == name;
        return c;
    }
};

struct MimeMessage {
    MimePart top;
    std::vector<MimePart> parts;
    bool crlfOnly = true;
};

inline std::string decodeEncodedWords(const std::string& v) {
    std::string out;
    std::size_t i = 0;
    while (i < v.size()) {
        auto b = v.find("=?UTF-8?B?", i);
        if (b == std::string::npos) {
            out += v.substr(i);
            break;
        }
        std::string between = v.substr(i, b - i);
        if (between.find_first_not_of(" \t") != std::string::npos) out += between;
        auto e = v.find("?=", b + 10);
        auto bytes = base64Decode(v.substr(b + 10, e - b - 10));
        out.append(bytes.begin(), bytes.end());
        i = e + 2;
    }
    return out;
}

inline MimePart parsePart(const std::string& text) {
    MimePart part;
    const auto split = text.find("\r\n\r\n");
    std::string head = text.substr(0, split);
    std::string body = split == std::string::npos ? "" : text.substr(split + 4);
    std::vector<std::string> lines;
    for (std::size_t i = 0; i <= head.size();) {
        auto e = head.find("\r\n", i);
        if (e == std::string::npos) e = head.size();
        std::string line = head.substr(i, e - i);
        if (!line.empty() && (line[0] == ' ' || line[0] == '\t') && !lines.empty()) lines.back() += line;
        else if (!line.empty()) lines.push_back(line);
        i = e + 2;
    }
    for (auto& l : lines) {
        auto c = l.find(':');
        std::string name = l.substr(0, c);
        for (auto& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        std::string value = l.substr(c + 1);
        value.erase(0, value.find_first_not_of(' '));
        part.headers.emplace_back(name, decodeEncodedWords(value));
    }
    if (part.header("content-transfer-encoding") == "base64") {
        auto bytes = base64Decode(body);
        part.body.assign(bytes.begin(), bytes.end());
    } else {
        part.body = body;
    }
    return part;
}

inline MimeMessage parseMime(const std::string& eml) {
    MimeMessage m;
    for (std::size_t i = 0; i < eml.size(); ++i)
        if (eml[i] == '\n' && (i == 0 || eml[i - 1] != '\r')) m.crlfOnly = false;
    m.top = parsePart(eml);
    std::string ct = m.top.header("content-type");
    auto b = ct.find("boundary=\"");
    if (b == std::string::npos) return m;
    std::string boundary = ct.substr(b + 10, ct.find('"', b + 10) - b - 10);
    const std::string delim = "\r\n--" + boundary;
    std::size_t pos = eml.find("--" + boundary + "\r\n");
    while (pos != std::string::npos) {
        std::size_t start = eml.find("\r\n", pos) + 2;
        std::size_t end = eml.find(delim, start);
        if (end == std::string::npos) break;
        m.parts.push_back(parsePart(eml.substr(start, end - start)));
        pos = eml.compare(end + delim.size(), 2, "--") == 0 ? std::string::npos : end + 2;
    }
    return m;
}

// The message in the file at `path` (a draft handed to the mail client); empty when unreadable.
inline MimeMessage parseMimeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream eml;
    eml << in.rdbuf();
    return parseMime(eml.str());
}

// iCalendar: (name with parameters cut off, unescaped value) in file order.
inline std::vector<std::pair<std::string, std::string>> parseIcs(const std::string& ics) {
    std::string unfolded;
    for (std::size_t i = 0; i < ics.size(); ++i) {
        if (ics.compare(i, 3, "\r\n ") == 0) {
            i += 2;
            continue;
        }
        unfolded += ics[i];
    }
    std::vector<std::pair<std::string, std::string>> out;
    for (std::size_t i = 0; i < unfolded.size();) {
        auto e = unfolded.find("\r\n", i);
        if (e == std::string::npos) e = unfolded.size();
        std::string line = unfolded.substr(i, e - i);
        i = e + 2;
        auto c = line.find(':');
        if (c == std::string::npos) continue;
        std::string name = line.substr(0, std::min(c, line.find(';')));
        std::string raw = line.substr(c + 1), value;
        for (std::size_t k = 0; k < raw.size(); ++k) {
            if (raw[k] == '\\' && k + 1 < raw.size()) {
                ++k;
                value += raw[k] == 'n' || raw[k] == 'N' ? '\n' : raw[k];
            } else {
                value += raw[k];
            }
        }
        out.emplace_back(name, value);
    }
    return out;
}

}  // namespace testsupport
