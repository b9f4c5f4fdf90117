#pragma once
// How the program that measures a page aside is asked and how it answers. It is started as
//   skyvela-page-shape PARENT BYTES SECONDS MEMORY [WIDTH HEIGHT]
// (the process that waits for it, the page's length, the time and memory it may take, the view's
// size for a layout's trial run), reads the page's BYTES on its standard input, and answers on its
// standard output with one line, "shape DEPTH ELEMENTS", then ends with status 0. Anything else is
// no answer.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/web/PageShape.h"

namespace platform::page_shape_answer {

// The longest answer read back (the line with two 20-digit numbers is 48 bytes).
inline constexpr std::size_t kMaximumBytes = 64;

inline std::string written(const PageShape& shape) {
    return "shape " + std::to_string(shape.depth) + " " + std::to_string(shape.elements) + "\n";
}

// A decimal number of at most 19 digits, nothing else.
inline std::optional<std::uint64_t> number(std::string_view text) {
    if (text.empty() || text.size() > 19) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value;
}

inline std::optional<PageShape> read(std::string_view answer) {
    constexpr std::string_view kStart = "shape ";
    if (answer.size() > kMaximumBytes || answer.substr(0, kStart.size()) != kStart || answer.empty() || answer.back() != '\n')
        return std::nullopt;
    answer.remove_prefix(kStart.size());
    answer.remove_suffix(1);
    const std::size_t space = answer.find(' ');
    if (space == std::string_view::npos) return std::nullopt;
    const auto depth = number(answer.substr(0, space));
    const auto elements = number(answer.substr(space + 1));
    if (!depth || !elements) return std::nullopt;
    return PageShape{static_cast<std::size_t>(*depth), static_cast<std::size_t>(*elements)};
}

}  // namespace platform::page_shape_answer
