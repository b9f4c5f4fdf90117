#include "shell/SkyvelaInstanceChannel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/foundation/RunLoop.h"

namespace skyvela {

namespace {

constexpr std::size_t kMaxMessage = 1 << 20;

// "$XDG_RUNTIME_DIR/skyvela", made 0700 when missing; none when it is not a folder of this user
// that only this user can enter.
std::optional<std::string> safeFolder(std::string* why) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime || runtime[0] != '/') {
        if (why) *why = "XDG_RUNTIME_DIR is not set";
        return std::nullopt;
    }
    const std::string folder = std::string(runtime) + "/skyvela";
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        if (why) *why = folder + " cannot be made: " + std::strerror(errno);
        return std::nullopt;
    }
    struct stat st{};
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 077) != 0) {
        if (why) *why = folder + " is not a private folder of this user";
        return std::nullopt;
    }
    return folder;
}

bool fillAddress(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size());
    return true;
}

bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

using Clock = std::chrono::steady_clock;

// Waits until `fd` is ready for `events` or the deadline passes; false on the deadline or an error.
bool waitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd p{fd, events, 0};
        const int r = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 60'000)));
        if (r > 0) return (p.revents & (events | POLLHUP | POLLERR)) != 0;
        if (r < 0 && errno != EINTR) return false;
    }
}

// The hand-over on a non-blocking socket, every step against one deadline: a running instance
// that is stopped, or another process of this user holding the socket without answering, cannot
// keep a second start waiting.
enum class HandOver { Taken, NobodyListens, NoAnswer, Failed };

HandOver handOver(const sockaddr_un& address, const std::string& message, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return HandOver::Failed;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // A full backlog says EAGAIN on a local socket: someone listens but does not accept.
        if (errno == EAGAIN || errno == EINPROGRESS) return HandOver::NoAnswer;
        return HandOver::NobodyListens;
    }
    std::size_t done = 0;
    while (done < message.size()) {
        const ssize_t n = ::send(fd, message.data() + done, message.size() - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            if (!waitFor(fd, POLLOUT, deadline)) return HandOver::NoAnswer;
        } else {
            return HandOver::Failed;
        }
    }
    if (::shutdown(fd, SHUT_WR) != 0) return HandOver::Failed;
    std::string answer;
    char buffer[8];
    while (answer.size() < 3) {
        const ssize_t n = ::recv(fd, buffer, 3 - answer.size(), 0);
        if (n > 0) {
            answer.append(buffer, static_cast<std::size_t>(n));
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            if (!waitFor(fd, POLLIN, deadline)) return HandOver::NoAnswer;
        } else {
            return HandOver::Failed;
        }
    }
    return answer == "ok\n" ? HandOver::Taken : HandOver::Failed;
}

}  // namespace

std::optional<std::string> SkyvelaInstanceChannel::socketPath() {
    auto folder = safeFolder(nullptr);
    if (!folder) return std::nullopt;
    return *folder + "/instance.sock";
}

bool SkyvelaInstanceChannel::forward(const std::vector<OpenedItem>& items, std::string* why,
                                     std::chrono::milliseconds deadline) {
    const auto path = socketPath();
    sockaddr_un address{};
    if (!path || !fillAddress(*path, address)) return false;
    std::string message;
    for (const auto& item : items) {
        if (item.kind == OpenedItem::Kind::Refused) continue;
        message += (item.kind == OpenedItem::Kind::Link ? "link " : "file ") + item.value + "\n";
    }
    switch (handOver(address, message, deadline)) {
        case HandOver::Taken:
            return true;
        case HandOver::NobodyListens:
            return false;  // this start runs on its own
        case HandOver::NoAnswer:
            if (why)
                *why = "the running Skyvela did not answer within " + std::to_string(deadline.count()) +
                       " ms (stopped, or another program holds its socket)";
            return false;
        case HandOver::Failed:
            break;
    }
    if (why) *why = "the running Skyvela did not take the items";
    return false;
}

bool SkyvelaInstanceChannel::listen(std::function<void(const OpenedItem&)> open, std::string* why) {
    auto folder = safeFolder(why);
    if (!folder) return false;
    path_ = *folder + "/instance.sock";
    sockaddr_un address{};
    if (!fillAddress(path_, address)) {
        if (why) *why = "the socket's path is too long";
        return false;
    }
    // A socket left by an instance that ended without removing it answers nobody, and one whose
    // owner is stopped does not answer in time: either way it goes, and this start listens.
    if (forward({}, nullptr, kProbeDeadline)) {
        if (why) *why = "another Skyvela is running";
        return false;
    }
    ::unlink(path_.c_str());
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd_, 8) != 0 ||
        ::pipe2(stop_, O_CLOEXEC) != 0) {
        if (why) *why = std::string("the socket cannot be made: ") + std::strerror(errno);
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        return false;
    }
    ::chmod(path_.c_str(), 0600);
    open_ = std::move(open);
    thread_ = std::thread([this] { serve(); });
    return true;
}

void SkyvelaInstanceChannel::serve() {
    for (;;) {
        pollfd fds[2] = {{fd_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) continue;
        if (fds[1].revents & POLLIN) return;
        const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        ucred peer{};
        socklen_t length = sizeof peer;
        if (::getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != ::getuid()) {
            ::close(client);  // another user's process: not a word
            continue;
        }
        timeval timeout{2, 0};
        ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        std::string message;
        char buffer[4096];
        ssize_t n;
        while (message.size() <= kMaxMessage && (n = ::recv(client, buffer, sizeof buffer, 0)) > 0)
            message.append(buffer, static_cast<std::size_t>(n));
        std::vector<OpenedItem> items;
        for (std::size_t at = 0; at < message.size() && message.size() <= kMaxMessage;) {
            const auto end = message.find('\n', at);
            if (end == std::string::npos) break;
            const std::string line = message.substr(at, end - at);
            at = end + 1;
            // Read again as an argument: the same rules as on the command line.
            if (line.rfind("link ", 0) == 0 || line.rfind("file ", 0) == 0) {
                OpenedItem item = classifyOpenedArgument(line.substr(5), "/");
                if (item.kind != OpenedItem::Kind::Refused) items.push_back(std::move(item));
            }
        }
        auto open = open_;
        platform::RunLoop::main().post([items, open] {
            for (const auto& item : items) open(item);
        });
        writeAll(client, "ok\n");
        ::close(client);
    }
}

SkyvelaInstanceChannel::~SkyvelaInstanceChannel() {
    if (thread_.joinable()) {
        const char byte = 0;
        [[maybe_unused]] auto n = ::write(stop_[1], &byte, 1);
        thread_.join();
    }
    for (int fd : {fd_, stop_[0], stop_[1]})
        if (fd >= 0) ::close(fd);
    if (!path_.empty() && fd_ >= 0) ::unlink(path_.c_str());
}

}  // namespace skyvela
