#pragma once
// Names for generated records: a prefix followed by a number ("P3", "tile_12"). The string is
// built by appending, since GCC 12 at -O2 reports a literal plus a temporary string as a memcpy
// beyond any object size (a false -Wstringop-overflow / -Wrestrict in char_traits).
#include <string>
#include <string_view>
#include <type_traits>

namespace testsupport {

template <class Number, class = std::enable_if_t<std::is_integral_v<Number>>>
std::string numbered(std::string_view prefix, Number n) {
    std::string name(prefix);
    name += std::to_string(n);
    return name;
}

}  // namespace testsupport
