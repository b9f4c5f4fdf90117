// Names and notes of imported points carry HTML character references: decoding any text keeps
// valid UTF-8 valid, stays within a small multiple of the input and leaves text without '&' alone.
#include <cstdint>
#include <string>

#include "fuzz/FuzzInput.h"
#include "platform/foundation/HTMLEntities.h"
#include "platform/foundation/Utf8.h"

using skyvela::fuzz::fail;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string out = platform::decodeHTMLEntities(text);
    if (platform::isValidUtf8(text) && !platform::isValidUtf8(out)) fail("valid text decoded to invalid UTF-8");
    if (out.size() > 2 * text.size() + 8) fail("the decoded text grew beyond its references");
    if (text.find('&') == std::string::npos && out != text) fail("a text without references changed");
    return 0;
}
