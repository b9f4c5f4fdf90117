#pragma once
// UTF-8 checks for text that comes from outside (files, links, peers): every such reader hands
// on valid UTF-8 only, so that writers further on (JSON, XML, the store) never meet bytes they
// cannot write.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The length of the well-formed UTF-8 sequence starting at `at` (1 to 4), or 0 when the bytes
// there do not start one (stray continuation byte, overlong form, surrogate, beyond U+10FFFF,
// cut short).
std::size_t utf8SequenceLength(std::string_view text, std::size_t at);
bool isValidUtf8(std::string_view text);
// The text with every ill-formed sequence replaced by U+FFFD (one per maximal bad part, as
// Unicode recommends); valid text comes back unchanged.
std::string validUtf8(std::string_view text);
// Replaces in place; true when anything was replaced.
bool makeValidUtf8(std::string& text);
// Appends one code point as UTF-8; a surrogate or a value beyond U+10FFFF appends U+FFFD.
void appendUtf8(std::string& out, std::uint32_t codePoint);

}  // namespace platform
