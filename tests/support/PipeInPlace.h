#pragma once
// A pipe put where a reader expects a file, and a check that the reader does not wait on it: the
// read runs aside, and one still waiting after a while is let go (the pipe is opened for writing
// and closed, which ends its read) and reported, so that the case fails instead of hanging.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>

namespace testsupport {

inline bool makePipe(const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; }

// True when `read` ended within `seconds`.
inline bool endsWithoutWaitingOn(const std::string& pipe, const std::function<void()>& read, int seconds = 20) {
    auto done = std::async(std::launch::async, read);
    if (done.wait_for(std::chrono::seconds(seconds)) == std::future_status::ready) return true;
    const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
    done.wait();
    if (writer >= 0) ::close(writer);
    return false;
}

}  // namespace testsupport
