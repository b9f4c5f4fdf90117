// Linked into every test program whose code uses the shared settings store: each test case starts
// from an empty store, whatever the cases before it in the same process registered or wrote. ctest
// runs each case in a process of its own; a whole program run must behave the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "core/geo/SkyvelaUserDefaults.h"

namespace {

class FreshSettingsPerTest : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override {
        skyvela::reopenSkyvelaUserDefaults();
        const std::string path = skyvela::skyvelaUserDefaultsPath();
        std::error_code ec;
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(path + suffix, ec);
    }
};

const bool kInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshSettingsPerTest);
    return true;
}();

}  // namespace
