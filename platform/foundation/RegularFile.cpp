#include "platform/foundation/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace platform {

std::string RegularFileRead::reason(std::size_t limit) const {
    switch (problem) {
    case Problem::None: return "";
    case Problem::Missing: return "is missing";
    case Problem::NotRegular: return "is not a regular file";
    case Problem::TooLarge:
        return limit >= (1u << 20) ? "is larger than " + std::to_string(limit >> 20) + " MB"
                                   : "is larger than " + std::to_string(limit >> 10) + " KB";
    case Problem::Unreadable: return "cannot be read";
    }
    return "cannot be read";
}

RegularFileRead readRegularFile(const std::string& path, std::size_t limit) {
    RegularFileRead out;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        out.problem = errno == ENOENT || errno == ENOTDIR ? RegularFileRead::Problem::Missing
                                                          : RegularFileRead::Problem::Unreadable;
        return out;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        out.problem = RegularFileRead::Problem::NotRegular;
        return out;
    }
    if (info.st_size < 0 || static_cast<unsigned long long>(info.st_size) > limit) {
        ::close(fd);
        out.problem = RegularFileRead::Problem::TooLarge;
        return out;
    }
    // The size may change while reading: never more than the limit and one byte to tell.
    out.bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t done = 0;
    for (;;) {
        const ssize_t n = ::read(fd, out.bytes.data() + done, out.bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            out.bytes.clear();
            out.problem = RegularFileRead::Problem::Unreadable;
            return out;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
        if (done == out.bytes.size()) {
            if (done > limit) break;
            out.bytes.resize(std::min(limit + 1, out.bytes.size() * 2));
        }
    }
    ::close(fd);
    if (done > limit) {
        out.bytes.clear();
        out.problem = RegularFileRead::Problem::TooLarge;
        return out;
    }
    out.bytes.resize(done);
    return out;
}

}  // namespace platform
