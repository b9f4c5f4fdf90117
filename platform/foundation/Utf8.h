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
// How much outside text is kept: a name (of a plan, a point, a widget, ...) and a longer text
// (notes, descriptions) are cut after these many code points when they are read, so that no
// list, label or writer further on meets a text of unbounded length.
inline constexpr std::size_t kMaxNameCharacters = 1000;
inline constexpr std::size_t kMaxNoteCharacters = 100000;
// The text cut after `maxCodePoints` code points, never inside a sequence (a well-formed sequence
// counts one, any other byte one too).
std::string_view utf8Prefix(std::string_view text, std::size_t maxCodePoints);
// Cuts in place; true when anything was cut.
bool truncateUtf8(std::string& text, std::size_t maxCodePoints);
// Appends one code point as UTF-8; a surrogate or a value beyond U+10FFFF appends U+FFFD.
void appendUtf8(std::string& out, std::uint32_t codePoint);

}  // namespace platform
