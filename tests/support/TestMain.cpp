// Entry point of every test executable. ctest runs each test case in its own process and may run
// many at once; each process gets a container of its own under $SKYVELA_HOME (or the test's tmp
// folder), so settings, caches and stores of parallel test cases never meet; testing::TempDir() is
// that process's scratch folder too.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

#include "tests/support/TestTmpDir.h"

namespace {

// The scratch folders of a test program live in "tmp" next to the program.
const std::string& tmpBase() {
    static const std::string base = [] {
        std::error_code ec;
        const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        return ((ec ? std::filesystem::current_path() : exe.parent_path()) / "tmp").string();
    }();
    return base;
}

}  // namespace

const char* skyvelaTestTmpDir() {
    static const std::string dir = [] {
        std::filesystem::path base(tmpBase());
        std::error_code ec;
        std::filesystem::create_directories(base, ec);
        std::string pattern = (base / "p-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) return base.string();
        return pattern;
    }();
    return dir.c_str();
}

namespace {

class PrivateContainer : public ::testing::Environment {
public:
    PrivateContainer() {
        const char* base = std::getenv("SKYVELA_HOME");
        std::filesystem::path root = (base && *base) ? std::filesystem::path(base)
                                                      : std::filesystem::path(SKYVELA_TEST_TMP_DIR) / "home";
        std::error_code ec;
        std::filesystem::create_directories(root, ec);
        std::string pattern = (root / "run-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            dir_ = pattern;
            setenv("SKYVELA_HOME", dir_.c_str(), 1);
        }
    }
    void TearDown() override {
        if (std::getenv("SKYVELA_KEEP_TEST_HOME")) return;
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
        if (std::string(SKYVELA_TEST_TMP_DIR) != tmpBase()) std::filesystem::remove_all(SKYVELA_TEST_TMP_DIR, ec);
    }

private:
    std::string dir_;
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!::testing::GTEST_FLAG(list_tests)) {
        // testing::TempDir() follows TEST_TMPDIR: cases that name their files after themselves
        // there must not meet the same case of another program running at the same time.
        setenv("TEST_TMPDIR", SKYVELA_TEST_TMP_DIR, 1);
        ::testing::AddGlobalTestEnvironment(new PrivateContainer);
    }
    return RUN_ALL_TESTS();
}
