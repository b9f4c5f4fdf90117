/*
 * Starts other programs through posix_spawnp, which searches the PATH and takes the arguments as
 * an array. One way leaves the child running, the other blocks the calling thread until the
 * child's output has ended and its exit status is known. Both are reached through one instance
 * behind a mutex, which can be swapped at run time.
 */
#include "platform/services/ProcessLauncher.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <mutex>
#include <thread>

extern char** environ;

namespace platform {
namespace {

std::mutex& launcherMutex() {
    static std::mutex m;
    return m;
}
std::shared_ptr<ProcessLauncher>& sharedLauncher() {
    static std::shared_ptr<ProcessLauncher> s = std::make_shared<ProcessLauncher>();
    return s;
}

// The pointers refer to the caller's strings, not to copies, so those must outlive the spawn call.
// One argument gives three entries: program, argument, closing null.
std::vector<char*> argv(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<char*> out{const_cast<char*>(program.c_str())};
    for (const auto& a : arguments) out.push_back(const_cast<char*>(a.c_str()));
    out.push_back(nullptr);
    return out;
}

}  // namespace

ProcessLauncher& ProcessLauncher::shared() {
    std::lock_guard<std::mutex> lock(launcherMutex());
    return *sharedLauncher();
}

void ProcessLauncher::setShared(std::shared_ptr<ProcessLauncher> launcher) {
    std::lock_guard<std::mutex> lock(launcherMutex());
    sharedLauncher() = launcher ? std::move(launcher) : std::make_shared<ProcessLauncher>();
}

bool ProcessLauncher::spawn(const std::string& program, const std::vector<std::string>& arguments) {
    auto args = argv(program, arguments);
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, args.data(), environ) != 0) return false;
    // A child that nobody waits for stays a zombie, so a detached thread reaps it and drops its
    // exit status.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

std::optional<std::string> ProcessLauncher::capture(const std::string& program, const std::vector<std::string>& arguments) {
    int fds[2];
    if (pipe(fds) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", 0, 0);
    auto args = argv(program, arguments);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // read() reports the end only when no write end is open, so the parent's own must go first.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return std::nullopt;
    }
    std::string out;
    char buffer[4096];
    // Emptied before waitpid: a child with more output than the pipe holds would block writing
    // while we waited for it.
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    const auto b = out.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return std::string();
    // " a b\n" gives b = 1 and a last index of 3, so three characters are kept.
    return out.substr(b, out.find_last_not_of(" \t\r\n") - b + 1);
}

}  // namespace platform
