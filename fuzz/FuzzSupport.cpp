#include <cstdio>
#include <cstdlib>

#include "fuzz/FuzzInput.h"

namespace skyvela::fuzz {

void fail(std::string_view what) {
    std::fprintf(stderr, "fuzz invariant broken: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

}  // namespace skyvela::fuzz
