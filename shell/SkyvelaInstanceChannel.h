#pragma once
// One running Skyvela per user: a second start hands what it was asked to open (links and files)
// to the running one over a local socket, "$XDG_RUNTIME_DIR/skyvela/instance.sock", in a folder
// only the user can enter (0700, owned by the user, not a link). The running one takes a
// connection only from a process of the same user (its peer credentials are checked) and opens
// each item on its main loop.
//
// Protocol: one item a line ("link <url>" or "file <absolute path>"), then the end of the
// stream; the answer "ok\n" once the items are on the main loop's queue.
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "shell/OpenedItems.h"

namespace skyvela {

class SkyvelaInstanceChannel {
public:
    // The socket's path; none without $XDG_RUNTIME_DIR (then every start runs on its own).
    static std::optional<std::string> socketPath();

    // How long a second start waits for the running instance to take its items, and how long
    // `listen` waits for an answer before it takes the socket over.
    static constexpr std::chrono::milliseconds kHandOverDeadline{3000};
    static constexpr std::chrono::milliseconds kProbeDeadline{1000};

    // Hands the items to a running instance within `deadline`; false when none listens (`why`
    // untouched), when it does not answer in time or on any failure (`why` says which).
    static bool forward(const std::vector<OpenedItem>& items, std::string* why = nullptr,
                        std::chrono::milliseconds deadline = kHandOverDeadline);

    // Listens for later starts; `open` runs on the main loop for each item. False when the
    // socket cannot be made (another instance listens, or the folder is not safe).
    bool listen(std::function<void(const OpenedItem&)> open, std::string* why = nullptr);
    ~SkyvelaInstanceChannel();

private:
    void serve();
    int fd_ = -1;
    int stop_[2] = {-1, -1};
    std::string path_;
    std::thread thread_;
    std::function<void(const OpenedItem&)> open_;
};

}  // namespace skyvela
