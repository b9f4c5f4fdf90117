// The tests' container: ctest sets SKYVELA_HOME; a direct run of the executable gets a folder of
// its own under the build tree, so nothing is written to the user's real container.
#include <cstdlib>
#include <string>

namespace {
const int kHomeSet = [] { return setenv("SKYVELA_HOME", (std::string(SKYVELA_TEST_TMP_DIR) + "/home").c_str(), 0); }();
}  // namespace
