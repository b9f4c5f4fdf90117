#pragma once
// Tells when one of a few files changes (written, replaced by a rename, created or removed),
// through inotify on their folders. The callback runs on the watch's own thread.
#include <atomic>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>

namespace platform {

class FileWatch {
public:
    explicit FileWatch(std::function<void(const std::string& path)> onChange);
    ~FileWatch();
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;
    // Watches `path` (its folder is created when missing); false when it cannot be watched.
    bool add(const std::string& path);
    // Reads what happened without waiting; the paths that changed (tests).
    std::set<std::string> drain();
    void start();

private:
    std::set<std::string> readEvents(bool block);
    std::function<void(const std::string&)> onChange_;
    int fd_ = -1;
    int stopPipe_[2] = {-1, -1};
    std::map<int, std::string> folders_;          // watch descriptor -> folder
    std::multimap<std::string, std::string> files_;  // folder -> file name
    std::thread thread_;
    std::atomic<bool> running_{false};
};

}  // namespace platform
