#pragma once
// Decodes HTML character references in a text: numeric ("&#233;", "&#xE9;") and named ("&eacute;",
// the HTML standard's names that end in a semicolon). A reference that does not decode stays as it
// is; a number that names no character (0, a surrogate, beyond U+10FFFF) becomes U+FFFD.
#include <string>
#include <string_view>

namespace platform {

std::string decodeHTMLEntities(std::string_view text);

}  // namespace platform
