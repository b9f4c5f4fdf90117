/*
 * Inotify watches are set on folders, not on the files, so a file replaced by a rename or not yet
 * created is still noticed; readEvents then keeps only the names that were added. start runs
 * readEvents in a loop on a thread, and the destructor wakes that thread through a pipe. add has
 * to come before start, since both use the two maps without a lock.
 */
#include "platform/widgets/FileWatch.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>

namespace platform {

FileWatch::FileWatch(std::function<void(const std::string&)> onChange) : onChange_(std::move(onChange)) {
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (::pipe(stopPipe_) != 0) stopPipe_[0] = stopPipe_[1] = -1;
}

FileWatch::~FileWatch() {
    if (running_) {
        running_ = false;
        // The byte ends the unlimited poll in readEvents; without it join would wait until
        // something changed in a watched folder.
        if (stopPipe_[1] >= 0) (void)!::write(stopPipe_[1], "x", 1);
        if (thread_.joinable()) thread_.join();
    }
    if (fd_ >= 0) ::close(fd_);
    for (int p : stopPipe_)
        if (p >= 0) ::close(p);
}

bool FileWatch::add(const std::string& path) {
    if (fd_ < 0) return false;
    const std::filesystem::path p(path);
    // A bare name such as "a.txt" is watched in "." and is therefore reported as "./a.txt".
    const std::string folder = p.parent_path().empty() ? "." : p.parent_path().string();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    bool known = false;
    for (const auto& [wd, f] : folders_) known = known || f == folder;
    if (!known) {
        const int wd = inotify_add_watch(fd_, folder.c_str(),
                                         IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_ATTRIB);
        if (wd < 0) return false;
        folders_[wd] = folder;
    }
    files_.emplace(folder, p.filename().string());
    return true;
}

std::set<std::string> FileWatch::readEvents(bool block) {
    std::set<std::string> changed;
    if (fd_ < 0) return changed;
    if (block) {
        pollfd fds[2] = {{fd_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        // A stop byte wins over waiting events: the empty set sends the thread back to its
        // running_ check.
        if (::poll(fds, stopPipe_[0] >= 0 ? 2 : 1, -1) <= 0 || (fds[1].revents & POLLIN)) return changed;
    }
    alignas(inotify_event) char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        // The descriptor is non-blocking, so an emptied queue gives -1 here and ends the loop.
        if (n <= 0) break;
        for (ssize_t i = 0; i < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + i);
            i += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            auto folder = folders_.find(e->wd);
            if (folder == folders_.end() || e->len == 0) continue;
            const std::string name = e->name;
            auto range = files_.equal_range(folder->second);
            for (auto it = range.first; it != range.second; ++it)
                if (it->second == name) changed.insert(folder->second + "/" + name);
        }
    }
    return changed;
}

std::set<std::string> FileWatch::drain() { return readEvents(false); }

void FileWatch::start() {
    if (running_ || fd_ < 0) return;
    running_ = true;
    thread_ = std::thread([this] {
        while (running_) {
            for (const auto& path : readEvents(true))
                if (onChange_) onChange_(path);
        }
    });
}

}  // namespace platform
