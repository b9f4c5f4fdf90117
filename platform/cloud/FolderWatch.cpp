#include "platform/cloud/FolderWatch.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "platform/foundation/RunLoop.h"

namespace platform {

namespace fs = std::filesystem;

namespace {
constexpr std::uint32_t kMask = IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE | IN_DONT_FOLLOW | IN_ONLYDIR;
constexpr std::uint32_t kPeerMask = IN_MOVED_TO | IN_CLOSE_WRITE | IN_DONT_FOLLOW | IN_ONLYDIR;

bool isSetName(const std::string& name) {
    return !name.empty() && name[0] != '.' && name.size() > 4 && name.compare(name.size() - 4, 4, ".set") == 0;
}
}  // namespace

FolderWatch::FolderWatch(std::string peersFolder, std::string ownPeer)
    : peersFolder_(std::move(peersFolder)), ownPeer_(std::move(ownPeer)) {
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) return;
    const int wd = inotify_add_watch(fd_, peersFolder_.c_str(), kMask);
    if (wd < 0) return;
    watches_[wd] = "";
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(peersFolder_, ec))
        if (entry.is_directory(ec) && !entry.is_symlink(ec)) addWatch(entry.path().filename().string());
}

FolderWatch::~FolderWatch() {
    stopThread();
    if (fd_ >= 0) ::close(fd_);
}

void FolderWatch::addWatch(const std::string& peer) {
    if (peer.empty() || peer == ownPeer_ || peer[0] == '.') return;
    const int wd = inotify_add_watch(fd_, (fs::path(peersFolder_) / peer).c_str(), kPeerMask);
    if (wd >= 0) watches_[wd] = peer;
}

bool FolderWatch::drain() {
    if (fd_ < 0) return false;
    bool news = false;
    alignas(inotify_event) char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n <= 0) break;
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            const std::string name = event->len ? std::string(event->name) : std::string();
            auto it = watches_.find(event->wd);
            if (it == watches_.end()) continue;
            if (it->second.empty()) {
                if (event->mask & IN_ISDIR) {
                    addWatch(name);
                    // Sets may have landed before the watch: a new peer folder is news itself.
                    if (name != ownPeer_) news = true;
                }
            } else if (isSetName(name)) {
                news = true;
            }
        }
    }
    waiting_ = false;
    return news;
}

void FolderWatch::startThread(std::function<void()> onNews) {
    if (fd_ < 0 || thread_.joinable() || ::pipe2(stopPipe_, O_CLOEXEC) != 0) return;
    thread_ = std::thread([this, onNews = std::move(onNews)] {
        for (;;) {
            pollfd fds[2] = {{fd_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
            // While news waits on the main loop, only the stop pipe is watched.
            const bool waiting = waiting_.load();
            if (::poll(waiting ? fds + 1 : fds, waiting ? 1 : 2, waiting ? 100 : -1) < 0) continue;
            if (fds[1].revents & POLLIN) return;
            if (!waiting && (fds[0].revents & POLLIN)) {
                waiting_ = true;
                RunLoop::main().post(onNews);
            }
        }
    });
}

void FolderWatch::stopThread() {
    if (thread_.joinable()) {
        const char byte = 0;
        [[maybe_unused]] auto written = ::write(stopPipe_[1], &byte, 1);
        thread_.join();
    }
    for (int& fd : stopPipe_)
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
}

}  // namespace platform
