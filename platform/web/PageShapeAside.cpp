// The parent's side of a page's measure aside: the measuring program is started afresh (never a
// copy of this process, whose other threads may hold the allocator's, the fonts' or the text
// library's locks at the moment of a fork, and the copy would wait on them for good), handed the
// page through a pipe and its answer read back through another, each within its budget.
#include "platform/web/PageShape.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/web/PageShapeAnswer.h"
#include "platform/web/PageShapeProgram.h"

extern char** environ;

namespace platform {

namespace {

bool isProgram(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) && ::access(path.c_str(), X_OK) == 0;
}

// A pipe's two ends, closed when it goes.
struct Pipe {
    int read = -1, write = -1;
    bool open() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return false;
        read = fds[0];
        write = fds[1];
        return true;
    }
    static void close(int& fd) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    ~Pipe() {
        close(read);
        close(write);
    }
};

// SIGPIPE held back from this thread while it writes to a program that may have ended (the
// write then fails instead of ending this process); one raised meanwhile is taken away again.
class PipeSignalHeld {
public:
    PipeSignalHeld() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigemptyset(&pending);
        ::sigpending(&pending);
        wasPending_ = sigismember(&pending, SIGPIPE) == 1;
        ::pthread_sigmask(SIG_BLOCK, &pipe_, &before_);
    }
    ~PipeSignalHeld() {
        sigset_t pending;
        sigemptyset(&pending);
        ::sigpending(&pending);
        if (!wasPending_ && sigismember(&pending, SIGPIPE) == 1) {
            const timespec now{0, 0};
            while (::sigtimedwait(&pipe_, nullptr, &now) < 0 && errno == EINTR) {
            }
        }
        ::pthread_sigmask(SIG_SETMASK, &before_, nullptr);
    }
    PipeSignalHeld(const PipeSignalHeld&) = delete;
    PipeSignalHeld& operator=(const PipeSignalHeld&) = delete;

private:
    sigset_t pipe_, before_;
    bool wasPending_ = false;
};

// Ends `child` (when `kill`) and takes its exit status.
int reaped(pid_t child, bool kill) {
    if (kill) ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

}  // namespace

std::string PageShape::asideProgram() {
    std::error_code ec;
    const auto self = std::filesystem::canonical("/proc/self/exe", ec);
    if (!ec && isProgram(self.parent_path() / kAsideProgram)) return (self.parent_path() / kAsideProgram).string();
    if (isProgram(SKYVELA_PAGE_SHAPE_PROGRAM)) return SKYVELA_PAGE_SHAPE_PROGRAM;
    return {};
}

std::optional<PageShape> PageShape::parsedAside(const std::string& html, double seconds, std::size_t memoryBytes,
                                                std::optional<TrialSize> trial) {
    const std::string program = asideProgram();
    if (program.empty()) return std::nullopt;
    return parsedAsideBy(program, html, seconds, memoryBytes, trial);
}

std::optional<PageShape> PageShape::parsedAsideBy(const std::string& program, const std::string& html, double seconds,
                                                  std::size_t memoryBytes, std::optional<TrialSize> trial) {
    if (program.empty() || !(seconds > 0)) return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(std::min(seconds, 86400.0));

    Pipe page, answer;
    if (!page.open() || !answer.open()) return std::nullopt;
    // The program's standard input is the page, its standard output the answer, its errors (the
    // parser's assertion, a sanitizer's report of memory run out) go nowhere; nothing else of
    // this process's is open in it.
    posix_spawn_file_actions_t actions;
    if (::posix_spawn_file_actions_init(&actions) != 0) return std::nullopt;
    ::posix_spawn_file_actions_adddup2(&actions, page.read, STDIN_FILENO);
    ::posix_spawn_file_actions_adddup2(&actions, answer.write, STDOUT_FILENO);
    ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    // Every signal as a fresh program has it (this process may ignore or hold some).
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setsigdefault(&attributes, &all);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    const long long wholeSeconds = static_cast<long long>(std::ceil(std::min(seconds, 86400.0)));
    std::vector<std::string> arguments = {program, std::to_string(::getpid()), std::to_string(html.size()),
                                          std::to_string(wholeSeconds), std::to_string(memoryBytes)};
    if (trial) {
        arguments.push_back(std::to_string(trial->width));
        arguments.push_back(std::to_string(trial->height));
    }
    std::vector<char*> argv;
    for (auto& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t child = -1;
    const int spawned = ::posix_spawn(&child, program.c_str(), &actions, &attributes, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
    if (spawned != 0) return std::nullopt;  // missing, or not a program
    Pipe::close(page.read);
    Pipe::close(answer.write);
    ::fcntl(page.write, F_SETFL, O_NONBLOCK);
    ::fcntl(answer.read, F_SETFL, O_NONBLOCK);

    // The page goes out while the answer is read, both until the deadline: a program that stops
    // reading, answers without end or never ends is ended there.
    std::size_t sent = 0;
    if (html.empty()) Pipe::close(page.write);
    std::string answered;
    bool ended = false;   // the answer's end was read
    bool refused = false; // the answer went past its budget, or a pipe failed
    {
        const PipeSignalHeld held;
        while (!ended && !refused) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            pollfd fds[2] = {{answer.read, POLLIN, 0}, {page.write, POLLOUT, 0}};
            const nfds_t count = page.write >= 0 ? 2 : 1;
            const int ready = ::poll(fds, count, static_cast<int>(std::min<long long>(left.count() + 1, 60000)));
            if (ready < 0 && errno == EINTR) continue;
            if (ready < 0) {
                refused = true;
                break;
            }
            if (count == 2 && fds[1].revents != 0) {
                const std::size_t chunk = std::min<std::size_t>(html.size() - sent, 1 << 16);
                const ssize_t n = ::write(page.write, html.data() + sent, chunk);
                if (n > 0) sent += static_cast<std::size_t>(n);
                else if (n < 0 && errno != EAGAIN && errno != EINTR) Pipe::close(page.write);  // it stopped reading
                if (sent == html.size()) Pipe::close(page.write);
            }
            if (fds[0].revents != 0) {
                char buffer[256];
                const ssize_t n = ::read(answer.read, buffer, sizeof buffer);
                if (n == 0) ended = true;
                else if (n > 0) {
                    answered.append(buffer, static_cast<std::size_t>(n));
                    if (answered.size() > page_shape_answer::kMaximumBytes) refused = true;
                } else if (errno != EAGAIN && errno != EINTR) {
                    refused = true;
                }
            }
        }
    }
    if (!ended || refused) {
        reaped(child, true);
        return std::nullopt;
    }
    // The answer is whole: the program ends next, by the deadline all the same.
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child) break;
        if (done < 0 && errno != EINTR) return std::nullopt;
        if (std::chrono::steady_clock::now() >= deadline) {
            reaped(child, true);
            return std::nullopt;
        }
        const timespec pause{0, 2'000'000};
        ::nanosleep(&pause, nullptr);
    }
    if (sent != html.size() || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return page_shape_answer::read(answered);
}

}  // namespace platform
