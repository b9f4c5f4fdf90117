#pragma once
// A process launcher for tests: it records every program it is asked to start (and starts none;
// a start reports spawnWorks) and answers captures from a table. An Installed one is the shared launcher while it lives.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/ProcessLauncher.h"

namespace testsupport {

struct RecordingLauncher : platform::ProcessLauncher {
    std::vector<std::vector<std::string>> spawned;
    std::map<std::string, std::optional<std::string>> answers;
    bool spawnWorks = true;
    bool spawn(const std::string& program, const std::vector<std::string>& arguments) override {
        std::vector<std::string> call{program};
        call.insert(call.end(), arguments.begin(), arguments.end());
        spawned.push_back(call);
        return spawnWorks;
    }
    std::optional<std::string> capture(const std::string& program, const std::vector<std::string>&) override {
        auto it = answers.find(program);
        return it == answers.end() ? std::nullopt : it->second;
    }
    // The last argument of the last start (the file a handler was given).
    std::string lastSpawnedFile() const { return spawned.empty() ? std::string() : spawned.back().back(); }

    struct Installed {
        std::shared_ptr<RecordingLauncher> launcher = std::make_shared<RecordingLauncher>();
        Installed() { platform::ProcessLauncher::setShared(launcher); }
        ~Installed() { platform::ProcessLauncher::setShared(nullptr); }
        RecordingLauncher* operator->() const { return launcher.get(); }
    };
};

}  // namespace testsupport
