#pragma once
// Text without the white space (space, tab, line breaks, vertical tab, form feed) at its ends.
#include <string>

namespace platform {

inline std::string trimmed(const std::string& s) {
    const char* space = " \t\r\n\v\f";
    const auto first = s.find_first_not_of(space);
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(space) - first + 1);
}

}  // namespace platform
