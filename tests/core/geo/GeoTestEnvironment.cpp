// The tests' container: ctest sets SKYVELA_HOME; a direct run of the executable gets a folder of
// its own under the build tree, so nothing is written to the user's real container.
#include <cstdlib>

namespace {
const int kHomeSet = [] { return setenv("SKYVELA_HOME", SKYVELA_TEST_TMP_DIR "/home", 0); }();
}  // namespace
