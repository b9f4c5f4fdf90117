#pragma once
// Decodes HTML character references in a text: numeric ("&#233;", "&#xE9;") and named ("&eacute;",
// the HTML standard's names that end in a semicolon). A reference that does not decode stays as it
// is; a number that names no character (0, a surrogate, beyond U+10FFFF) becomes U+FFFD.
#include <string>
#include <string_view>

namespace platform {

std::string decodeHTMLEntities(std::string_view text);

// The text of a description that other programs write as HTML ("<img src=...><br/>A hut"): the
// elements of HTML (img, br, p, div, a, b, span, table, ...) are taken out, a line break, a
// paragraph, a division, a list item or a table row ends a line, and the character references are
// decoded. Any other '<' stays, so plain text such as "height < 2000 m" is kept as it is.
std::string plainTextOfHTML(std::string_view text);

// Where a tag whose name ends before text[from] ends: the index of its '>' (a '>' inside a quoted
// attribute value does not end it), or text.size() when the text ends first.
std::size_t endOfHTMLTag(std::string_view text, std::size_t from);

}  // namespace platform
