/*
 * Reaches real V4L2 devices through plain system calls and turns each outcome into the interface's
 * form: a value, 0 or a negative errno. A caller lists the nodes, opens one, and passes the
 * descriptor to ioctl, mmap and waitForFrame until it closes it. The class keeps no state, so one
 * shared instance serves the whole process.
 */
#include "platform/sensors/V4l2Kernel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace platform {

namespace {

class SystemV4l2Kernel : public V4l2Kernel {
public:
    std::vector<std::string> deviceNodes() override {
        std::vector<std::pair<long, std::string>> found;
        std::error_code ec;
        for (std::filesystem::directory_iterator it("/dev", ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            // Takes "video" plus one to three characters, which must then parse as a number:
            // "video10" passes, "video" and "video1234" do not.
            if (name.rfind("video", 0) != 0 || name.size() == 5 || name.size() > 8) continue;
            char* stop = nullptr;
            const long n = std::strtol(name.c_str() + 5, &stop, 10);
            if (*stop != '\0' || n < 0) continue;
            found.emplace_back(n, it->path().string());
            if (found.size() >= 64) break;  // more nodes than any machine has
        }
        // Sorts by number, because as text "video10" would come before "video2".
        std::sort(found.begin(), found.end());
        std::vector<std::string> out;
        for (auto& f : found) out.push_back(std::move(f.second));
        return out;
    }

    int open(const std::string& node) override {
        const int fd = ::open(node.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        return fd >= 0 ? fd : -errno;
    }

    void close(int fd) override {
        if (fd >= 0) ::close(fd);
    }

    int ioctl(int fd, unsigned long request, void* arg) override {
        int r;
        // A signal can interrupt the call before it has done its work, so EINTR is retried and not
        // reported as a device failure.
        do r = ::ioctl(fd, request, arg);
        while (r == -1 && errno == EINTR);
        return r == -1 ? -errno : 0;
    }

    void* mmap(int fd, std::size_t length, std::int64_t offset) override {
        void* p = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, static_cast<off_t>(offset));
        return p == MAP_FAILED ? nullptr : p;
    }

    void munmap(void* address, std::size_t length) override {
        if (address) ::munmap(address, length);
    }

    int waitForFrame(int fd, int timeoutMs) override {
        pollfd p{fd, POLLIN, 0};
        const int r = ::poll(&p, 1, timeoutMs);
        if (r < 0) return errno == EINTR ? 0 : -errno;
        if (r == 0) return 0;
        // A frame filled before the device failed is still handed out; the error shows once no
        // readable data is left.
        if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) return (p.revents & POLLIN) ? 1 : -ENODEV;
        return 1;
    }
};

}  // namespace

std::shared_ptr<V4l2Kernel> V4l2Kernel::system() {
    static const std::shared_ptr<V4l2Kernel> kernel = std::make_shared<SystemV4l2Kernel>();
    return kernel;
}

}  // namespace platform
