#pragma once
// A contest service on loopback for one test: a scratch folder served by the development
// server, and the settings that point the client at it.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "awards/AwardsSettings.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/ContainerPaths.h"
#include "platform/foundation/RunLoop.h"
#include "tools/contest/ContestServer.h"

namespace awardstest {

inline void setSetting(const char* key, const std::string& value) {
    skyvela::skyvelaUserDefaults().setObject(platform::PlistValue(value), key);
}

inline void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Runs the main loop until `done` (real time: the answers come from a server thread). The
// condition is looked at every few milliseconds too, for states that change without posting to
// the main loop (the server's own records).
template <class F>
bool waitFor(F done, double seconds = 20) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        platform::RunLoop::main().runUntil([&] { return done(); }, 0.01);
    }
    return true;
}

class ContestFixture {
public:
    explicit ContestFixture(bool slowSocket = false)
        : folder_(std::filesystem::path(SKYVELA_TEST_TMP_DIR) / ("contest-" + std::to_string(++counter()))),
          server_(folder_.string()) {
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        server_.start(0, slowSocket);
        setSetting(skyvela::AwardsSettings::kBackendURLKey, server_.base());
        setSetting(skyvela::AwardsSettings::kStorageURLKey, server_.base());
        setSetting(skyvela::AwardsSettings::kLoginUsernameKey, "dev");
        setSetting(skyvela::AwardsSettings::kLoginPasswordKey, "dev");
        // The caches folder is shared by the cases of one program.
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(platform::ContainerPaths::cachesDirectory(), ec))
            if (e.path().extension() == ".json") std::filesystem::remove(e.path(), ec);
    }
    contest::ContestServer& server() { return server_; }
    const std::filesystem::path& folder() const { return folder_; }

private:
    static int& counter() {
        static int n = 0;
        return n;
    }
    std::filesystem::path folder_;
    contest::ContestServer server_;
};

}  // namespace awardstest
