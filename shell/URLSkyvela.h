#pragma once
// The query of an application link as a dictionary: pieces split on "&", then on "=" (text after
// a second "=" is dropped), key and value percent-decoded ("+" stays "+"); pieces without "=" or
// that do not decode are skipped; a later key replaces an earlier one.
#include <map>
#include <optional>
#include <string>

namespace skyvela {

struct URLSkyvela {
    static std::map<std::string, std::string> parseParameters(const std::string& url);
    // Strict percent-decoding: none for a "%" not followed by two hex digits or a NUL byte.
    static std::optional<std::string> percentDecode(const std::string& text);
};

}  // namespace skyvela
