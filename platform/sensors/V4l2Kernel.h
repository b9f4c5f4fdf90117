#pragma once
// The kernel calls a webcam is driven with (open, ioctl, mmap, poll), behind an interface so that
// the capture code also runs against a synthetic device (SyntheticWebcam.h) where there is no
// /dev/video node, no permission or a device that breaks in the middle of a stream.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class V4l2Kernel {
public:
    virtual ~V4l2Kernel() = default;
    // The video device nodes present ("/dev/video0", ...), in number order.
    virtual std::vector<std::string> deviceNodes() = 0;
    // A descriptor (opened read-write, non-blocking), or -errno.
    virtual int open(const std::string& node) = 0;
    virtual void close(int fd) = 0;
    // 0, or -errno. An interrupted call is repeated.
    virtual int ioctl(int fd, unsigned long request, void* arg) = 0;
    // The driver's buffer at `offset`, shared and readable; nullptr when it cannot be mapped.
    virtual void* mmap(int fd, std::size_t length, std::int64_t offset) = 0;
    virtual void munmap(void* address, std::size_t length) = 0;
    // Waits up to timeoutMs for a filled buffer: 1 ready, 0 not yet, -errno when the device failed.
    virtual int waitForFrame(int fd, int timeoutMs) = 0;

    // The running system's kernel.
    static std::shared_ptr<V4l2Kernel> system();
};

}  // namespace platform
