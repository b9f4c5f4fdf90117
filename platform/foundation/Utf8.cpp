/*
 * Checks, repairs, builds and shortens UTF-8 text. badPartLength measures how far a sequence is
 * well formed, and utf8SequenceLength accepts it only when complete, returning 0 otherwise.
 * Validation, repair and cutting step through the text by these lengths.
 */
#include "platform/foundation/Utf8.h"

#include <algorithm>

namespace platform {

namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";

// Length of the longest prefix at `at` that could still start a valid sequence (at least 1):
// the "maximal subpart" replaced by one U+FFFD.
std::size_t badPartLength(std::string_view s, std::size_t at) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c = b(at);
    std::size_t need = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) need = 1;
    else if (c >= 0xE0 && c <= 0xEF) {
        need = 2;
        // Narrowing the second byte excludes overlong forms (after E0 and F0), surrogates (after
        // ED) and values above U+10FFFF (after F4).
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        need = 3;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return 1;
    }
    std::size_t n = 1;
    // For E2 82 41 this stops at 41 and gives 2, so validUtf8 writes one replacement and keeps the
    // letter.
    for (std::size_t k = 0; k < need && at + n < s.size(); ++k) {
        const unsigned char d = b(at + n);
        if (k == 0 ? (d < lo || d > hi) : (d < 0x80 || d > 0xBF)) break;
        ++n;
    }
    return n;
}

}  // namespace

std::size_t utf8SequenceLength(std::string_view s, std::size_t at) {
    if (at >= s.size()) return 0;
    const unsigned char c = static_cast<unsigned char>(s[at]);
    if (c < 0x80) return 1;
    const std::size_t bad = badPartLength(s, at);
    std::size_t need = c <= 0xDF ? 2 : c <= 0xEF ? 3 : 4;
    return bad == need && c >= 0xC2 && c <= 0xF4 ? need : 0;
}

bool isValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = utf8SequenceLength(s, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string validUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = utf8SequenceLength(s, i);
        if (n > 0) {
            out.append(s.data() + i, n);
            i += n;
        } else {
            out += kReplacement;
            i += badPartLength(s, i);
        }
    }
    return out;
}

bool makeValidUtf8(std::string& text) {
    if (isValidUtf8(text)) return false;
    // The result is a separate string, so the view of text stays valid while it is read.
    text = validUtf8(text);
    return true;
}

void appendUtf8(std::string& out, std::uint32_t cp) {
    // Surrogates and values beyond Unicode become U+FFFD, so the output is always valid.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // U+20AC splits into 2, 02 and 2C, giving E2 82 AC.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string_view utf8Prefix(std::string_view s, std::size_t maxCodePoints) {
    std::size_t at = 0;
    // An invalid byte counts as one code point; the minimum of 1 keeps the loop moving.
    for (std::size_t n = 0; at < s.size() && n < maxCodePoints; ++n) at += std::max<std::size_t>(1, utf8SequenceLength(s, at));
    return s.substr(0, at);
}

bool truncateUtf8(std::string& text, std::size_t maxCodePoints) {
    if (text.size() <= maxCodePoints) return false;  // never more code points than bytes
    const std::size_t keep = utf8Prefix(text, maxCodePoints).size();
    // More bytes than the limit need not mean too many code points: two 2-byte characters fit a
    // limit of 2.
    if (keep == text.size()) return false;
    text.resize(keep);
    return true;
}

}  // namespace platform
