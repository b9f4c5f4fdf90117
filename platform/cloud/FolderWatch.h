#pragma once
// Watches a group's "peers" folder (and each peer's folder in it) through inotify for new change
// sets of other peers. drain() reads what happened without blocking; a watch thread, when
// started, calls `onNews` on the main run loop when there is something to drain.
#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <thread>

namespace platform {

class FolderWatch {
public:
    // `peersFolder`: "<group>/peers"; sets of `ownPeer` are not news.
    FolderWatch(std::string peersFolder, std::string ownPeer);
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    bool isWatching() const { return fd_ >= 0 && !watches_.empty(); }
    // True when another peer's set arrived since the last call.
    bool drain();
    void startThread(std::function<void()> onNews);

private:
    void addWatch(const std::string& path);
    void stopThread();

    std::string peersFolder_, ownPeer_;
    int fd_ = -1;
    int stopPipe_[2] = {-1, -1};
    std::map<int, std::string> watches_;  // descriptor -> peer name ("" for the peers folder)
    std::thread thread_;
    std::atomic<bool> waiting_{false};
};

}  // namespace platform
