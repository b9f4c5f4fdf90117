#pragma once
// Reads a whole file that must be a regular file of at most a given size. The file is opened
// without waiting (O_NONBLOCK), so a pipe, a socket or a device put in its place never holds the
// reader up: it is refused as "not a regular file".
#include <cstddef>
#include <optional>
#include <string>

namespace platform {

struct RegularFileRead {
    enum class Problem { None, Missing, NotRegular, TooLarge, Unreadable };
    Problem problem = Problem::None;
    std::string bytes;  // the whole file when problem is None

    explicit operator bool() const { return problem == Problem::None; }
    // "is missing", "is not a regular file", "is larger than 16 MB", "cannot be read".
    std::string reason(std::size_t limit) const;
};

RegularFileRead readRegularFile(const std::string& path, std::size_t limit);

}  // namespace platform
