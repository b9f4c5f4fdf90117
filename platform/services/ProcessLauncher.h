#pragma once
// Hands work to the desktop's own programs (xdg-open, xdg-mime, xdg-user-dir): a program found on
// the PATH, started with its arguments as separate words, never through a shell. One replaceable
// instance, so tests can record what would be started and answer the queries.
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    static ProcessLauncher& shared();
    // Installs another instance (tests); null puts the default one back.
    static void setShared(std::shared_ptr<ProcessLauncher> launcher);

    // Starts the program without waiting for it; false when it could not be started.
    virtual bool spawn(const std::string& program, const std::vector<std::string>& arguments);
    // Runs the program to its end and answers its standard output, trimmed; none when it could not
    // run or ended with a failure status.
    virtual std::optional<std::string> capture(const std::string& program, const std::vector<std::string>& arguments);
};

}  // namespace platform
