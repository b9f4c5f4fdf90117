// Format texts come from string tables that translators edit: any format with any arguments
// gives a text or an error, never undefined behaviour.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzInput.h"
#include "platform/foundation/StringFormatter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace platform;
    skyvela::fuzz::FuzzInput in(data, size);
    const unsigned count = in.byte() % 6;
    std::vector<FormatArgument> args;
    for (unsigned i = 0; i < count; ++i) {
        switch (in.byte() % 3) {
            case 0: args.emplace_back(static_cast<long long>(in.i64())); break;
            case 1: args.emplace_back(in.anyDouble()); break;
            default: args.emplace_back(in.text(16)); break;
        }
    }
    const std::string format = in.rest();
    Error error;
    const auto text = StringFormatter::format(format, args, &error);
    if (!text && error.domain.empty()) skyvela::fuzz::fail("format refused without an error");
    return 0;
}
