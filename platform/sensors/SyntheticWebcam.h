#pragma once
// A synthetic V4L2 kernel with scripted capture devices, for tests and for machines without a
// webcam: each device can refuse to open (no such node, no permission), lack capture or
// streaming, offer YUYV and/or MJPEG at a fixed size, hand out buffers of a chosen length, and
// fail in the middle of a stream. Frames are delivered in turn (and then again from the first),
// one per buffer taken back from the queue.
#include <cerrno>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/sensors/V4l2Kernel.h"

namespace platform {

struct SyntheticWebcamDevice {
    std::string node = "/dev/video0";
    int openError = 0;             // errno of open(): EACCES / EPERM is a refused camera
    bool capture = true;           // a capture device with streaming
    std::vector<std::uint32_t> formats;  // fourccs offered, in order
    int width = 640, height = 480;       // the size every format settles on
    std::uint32_t bytesPerLine = 0;      // 0: what the format needs
    std::uint32_t bufferLength = 0;      // 0: the format's image size
    std::uint32_t buffers = 4;           // the most the driver gives
    std::vector<std::vector<std::uint8_t>> frames;
    std::uint32_t bytesUsedOverride = 0;  // reported instead of the frame's size when set
    int failAfterFrames = -1;             // DQBUF fails with failErrno once this many frames were taken
    int failErrno = ENODEV;
};

class SyntheticV4l2Kernel : public V4l2Kernel {
public:
    void addDevice(SyntheticWebcamDevice device);
    // Rescripts a device: a device that broke can work again (-1: never fails), or be unplugged
    // (an open error such as ENODEV) and plugged back (0).
    void setFailAfterFrames(const std::string& node, int frames);
    void setOpenError(const std::string& node, int error);
    // Calls seen so far (for tests that check what was released).
    int openDescriptors() const { return static_cast<int>(open_.size()); }
    int mappedBuffers() const { return mapped_; }
    int streamOns() const { return streamOns_; }
    int streamOffs() const { return streamOffs_; }
    int framesTaken(const std::string& node) const;

    std::vector<std::string> deviceNodes() override;
    int open(const std::string& node) override;
    void close(int fd) override;
    int ioctl(int fd, unsigned long request, void* arg) override;
    void* mmap(int fd, std::size_t length, std::int64_t offset) override;
    void munmap(void* address, std::size_t length) override;
    int waitForFrame(int fd, int timeoutMs) override;

    // Frames to script devices with: a YUYV picture of one colour, and a baseline JPEG of one
    // colour (quality 90) made with libjpeg-turbo; `textured` lays gradients and a fine
    // checkerboard over the colour, so the frame costs what a real picture costs to decode.
    static std::vector<std::uint8_t> yuyvFrame(int width, int height, std::uint8_t y, std::uint8_t u, std::uint8_t v);
    static std::vector<std::uint8_t> jpegFrame(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                               bool textured = false);

private:
    struct Device {
        SyntheticWebcamDevice script;
        std::uint32_t format = 0;
        std::uint32_t length = 0;
        std::vector<std::vector<std::uint8_t>> memory;
        std::vector<bool> queued;
        std::vector<int> queueOrder;
        bool streaming = false;
        int taken = 0;
    };
    Device* deviceOf(int fd);
    std::uint32_t imageSize(const Device& d) const;
    std::map<std::string, Device> devices_;
    std::map<int, std::string> open_;
    int nextFd_ = 100, mapped_ = 0, streamOns_ = 0, streamOffs_ = 0;
};

}  // namespace platform
