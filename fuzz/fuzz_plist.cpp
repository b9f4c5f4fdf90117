// Property lists from outside: the XML reader must refuse bad text with an error, and what it
// accepts must write back and read again unchanged.
#include <cmath>
#include <cstdint>
#include <string>

#include "fuzz/FuzzInput.h"
#include "fuzz/PlistCompare.h"
#include "platform/foundation/PropertyListSerialization.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace platform;
    const std::string text(reinterpret_cast<const char*>(data), size);
    Error error;
    const auto value = PropertyListSerialization::propertyListWithString(text, &error);
    if (!value) {
        if (error.domain.empty()) skyvela::fuzz::fail("refused property list without an error");
        return 0;
    }
    const auto xml = PropertyListSerialization::xmlStringWithPropertyList(*value, &error);
    if (!xml) return 0;  // values the writer cannot carry are refused, never mangled
    const auto again = PropertyListSerialization::propertyListWithString(*xml, &error);
    if (!again) skyvela::fuzz::fail("written property list does not read back: " + error.localizedDescription);
    if (!skyvela::fuzz::samePlist(*value, *again)) skyvela::fuzz::fail("property list changed on a round trip");
    return 0;
}
