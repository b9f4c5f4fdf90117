// Keyed archives from the settings (the planner's observer and others): any bytes give an
// unarchiver or an error, typed reads of any key never fail hard, and an observer that reads
// back archives and reads again the same.
#include <cmath>
#include <cstdint>
#include <string>

#include "core/geo/SVObserver.h"
#include "fuzz/FuzzInput.h"
#include "platform/foundation/KeyedUnarchiver.h"

namespace {

void readEverything(const platform::KeyedUnarchiver& coder, int depth) {
    static const char* const keys[] = {"latitude", "longitude", "altitude", "altitude_manual", "name",
                                       "date", "data", "root", "object", ""};
    for (const char* k : keys) {
        (void)coder.decodeBoolForKey(k);
        (void)coder.decodeIntForKey(k);
        (void)coder.decodeInt32ForKey(k);
        (void)coder.decodeInt64ForKey(k);
        (void)coder.decodeIntegerForKey(k);
        (void)coder.decodeFloatForKey(k);
        (void)coder.decodeDoubleForKey(k);
        (void)coder.decodeStringForKey(k);
        (void)coder.decodeDataForKey(k);
        (void)coder.decodeDateForKey(k);
        (void)coder.decodePropertyListForKey(k);
        if (depth < 4)
            if (auto nested = coder.decodeObjectForKey(k)) readEverything(*nested, depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace platform;
    const Data bytes(data, data + size);
    Error error;
    if (auto coder = KeyedUnarchiver::unarchiverForReadingFromData(bytes, &error)) readEverything(*coder, 0);

    auto observer = skyvela::SVObserver::unarchive(bytes, &error);
    if (!observer) return 0;
    auto again = skyvela::SVObserver::unarchive(observer->archivedData(), &error);
    if (!again) skyvela::fuzz::fail("an observer's own archive does not read back");
    if (again->archivedData() != observer->archivedData()) skyvela::fuzz::fail("observer changed on a round trip");
    return 0;
}
