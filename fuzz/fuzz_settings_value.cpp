// The settings suite's stored form of a value: any stored bytes decode to a value or to none, and
// a decoded value encodes and decodes again to itself.
#include <cstdint>

#include "fuzz/FuzzInput.h"
#include "fuzz/PlistCompare.h"
#include "platform/foundation/UserDefaults.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using platform::UserDefaults;
    const auto value = UserDefaults::decodedValue(data, size);
    if (!value) return 0;
    const auto bytes = UserDefaults::encodedValue(*value);
    if (!bytes) skyvela::fuzz::fail("a value read from the settings cannot be stored again");
    const auto again = UserDefaults::decodedValue(bytes->data(), bytes->size());
    if (!again || !skyvela::fuzz::samePlist(*value, *again)) skyvela::fuzz::fail("settings value changed on a round trip");
    return 0;
}
