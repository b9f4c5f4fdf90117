// A page the web view opens comes from anywhere (a contest's web site, a link in it): the scan of
// its tags, which decides whether the page is parsed at all, reads the depth and the elements of
// the tree the HTML parser builds to within a factor of two (the web view refuses pages that
// scan deeper than twice its limit, so a page it lets through never keeps the parser busy beyond
// twice that; the scan follows the parser's rules closely, but not every turn of its handling of
// misnested formatting), and a scan cut at its limits reads the same as a whole one up to them.
#include <cstdint>
#include <string>

#include "fuzz/FuzzInput.h"
#include "platform/web/PageShape.h"

using skyvela::fuzz::fail;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string html(reinterpret_cast<const char*>(data), size);
    constexpr std::size_t kDepth = 4096, kElements = 1 << 20;
    const auto scanned = platform::PageShape::scanned(html, kDepth, kElements);
    // (The parser stops on some pages, on one of its own assertions: it reads them aside, as the
    // web view does, and such a page is refused there.)
    if (scanned.depth <= kDepth && scanned.elements <= kElements)
        if (const auto parsed = platform::PageShape::parsedAside(html, 20, std::size_t{1} << 30)) {
            if (parsed->depth > 2 * scanned.depth + 8) fail("the scan reads far shallower than the parser builds");
            if (parsed->elements > 2 * scanned.elements + 8) fail("the scan counts far fewer elements than the parser makes");
        }
    const auto cut = platform::PageShape::scanned(html, 24, 96);
    if (cut.depth <= 24 && cut.elements <= 96 && (cut.depth != scanned.depth || cut.elements != scanned.elements))
        fail("a scan cut at its limits reads otherwise than the whole scan");
    if ((cut.depth > 24 || cut.elements > 96) && scanned.depth <= 24 && scanned.elements <= 96)
        fail("a scan cut at its limits passes them where the whole scan does not");
    return 0;
}
