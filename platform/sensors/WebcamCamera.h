#pragma once
// A V4L2 webcam as the camera of the camera views: the device is opened and its format settled
// (YUYV preferred, else MJPEG) when it is found; while at least one view shows it, buffers are
// mapped and a capture thread takes each filled buffer, converts it (MJPEG through libjpeg-turbo)
// and scales it to the size the view asked for, then publishes it as the latest frame. Every
// frame is held to the limits below: a format, buffer or picture past them is refused, and a
// frame that does not decode is dropped. A device the user may not open is "denied", the way a
// phone reports a camera the user refused.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/sensors/V4l2Kernel.h"
#include "platform/sensors/VirtualSkyCamera.h"

namespace platform {

enum class WebcamState {
    NoDevice,   // nothing to open, or not a streaming capture device
    Denied,     // the device exists but may not be opened (EACCES, EPERM)
    Failed,     // opened, but no usable format, or the stream broke
    Ready,      // opened with a format, not streaming
    Streaming,
};

enum class WebcamPixelFormat { Yuyv, Mjpeg };

struct WebcamLimits {
    int maxPixels = 3840 * 2160;                        // of the capture format and of a decoded frame
    std::size_t maxBufferBytes = std::size_t(32) << 20;  // of one driver buffer
    int maxOutputSide = 1920;                            // of a converted frame
    int maxFormats = 64;                                 // format descriptions looked at
    int buffers = 4;                                     // asked of the driver (at most 8 are used)
};

// A converted frame: premultiplied ARGB32 (opaque), row 0 at the top.
struct WebcamFrame {
    std::vector<std::uint32_t> pixels;
    int width = 0, height = 0;
    std::uint64_t serial = 0;
};

class WebcamCamera {
public:
    // Opens `node`, or with an empty node the first video node that opens as a capture device
    // with a usable format. The result always exists; its state says what happened.
    static std::shared_ptr<WebcamCamera> open(std::shared_ptr<V4l2Kernel> kernel, const std::string& node = {},
                                              WebcamLimits limits = {});
    // `preferred` when it opens as a usable webcam, else as open() with no node. A preferred
    // text that is not a video node's name is not tried.
    static std::shared_ptr<WebcamCamera> openPreferring(std::shared_ptr<V4l2Kernel> kernel, const std::string& preferred,
                                                        WebcamLimits limits = {});
    // "/dev/video" and a number of at most three digits: a node of the video devices, never
    // another path.
    static bool isVideoNodeName(const std::string& text);
    ~WebcamCamera();
    WebcamCamera(const WebcamCamera&) = delete;
    WebcamCamera& operator=(const WebcamCamera&) = delete;

    WebcamState state() const { return state_.load(); }
    bool isAuthorizationDenied() const { return state() == WebcamState::Denied; }
    bool isUsable() const { return state() == WebcamState::Ready || state() == WebcamState::Streaming; }
    // Why the camera is not usable, or why its stream stopped; empty while all is well.
    std::string problem() const;
    const std::string& node() const { return node_; }
    const std::string& name() const { return name_; }
    WebcamPixelFormat pixelFormat() const { return format_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // The angle across the picture's long side, degrees (60 until set).
    float fieldOfView() const { return fieldOfView_.load(); }
    void setFieldOfView(float degrees);
    // The webcam as a lens of the camera views (the wide-angle type; 640 x 480 before a format).
    CameraLens lens() const;

    // Streams while at least one caller has started it and not stopped; the first start maps
    // the buffers and starts the stream (and the capture thread unless turned off), the last
    // stop ends them. A first start on a camera whose stream broke opens its node again. True
    // when the caller now holds the stream (ask the state whether it still runs), false when
    // it cannot start (the caller then holds nothing and need not stop).
    bool start();
    void stop();
    bool isHeld() const { return users_ > 0; }

    // A stream that broke while held is started again, node reopened, on the caller's clock
    // (seconds): the first try kFirstRetrySeconds after the break is seen, each failed try
    // doubling the wait up to kLongestRetrySeconds; a stream that runs again starts the waits
    // afresh. True when a try was made now. Called by the viewers once a display frame.
    static constexpr double kFirstRetrySeconds = 1;
    static constexpr double kLongestRetrySeconds = 30;
    bool retryIfBroken(double now);
    int restartAttempts() const { return restartAttempts_; }
    // When the next try is due (nothing while the stream runs or before a break was seen).
    std::optional<double> nextRetry() const { return nextRetry_; }
    bool isStreaming() const { return state() == WebcamState::Streaming; }
    // Tests turn the capture thread off and call captureOne themselves.
    void setUsesCaptureThread(bool on) { usesThread_ = on; }
    // One turn of the capture loop: waits up to timeoutMs for a filled buffer, converts it,
    // publishes it and gives the buffer back. False once the stream has failed.
    bool captureOne(int timeoutMs);

    // Frames are scaled to fit this box (aspect kept, never larger than captured); 0 x 0: the
    // captured size within maxOutputSide.
    void setOutputSize(int width, int height);
    std::shared_ptr<const WebcamFrame> latestFrame() const;
    std::uint64_t frameSerial() const { return serial_.load(); }
    std::uint64_t droppedFrames() const { return dropped_.load(); }
    // Waits (at most timeoutMs) for a frame newer than `serial`; true when one came.
    bool waitForFrameAfter(std::uint64_t serial, int timeoutMs) const;

    // A still photo: the next frame the stream delivers, converted at the captured size (held to
    // maxPixels, not to maxOutputSide) and encoded as a JPEG on the capture thread. `done` runs
    // on the main loop once, with the JPEG, or with nothing and the reason: not streaming, a
    // request already waiting, the stream stopped or broke first, cancelStill, or an encoder
    // failure. A frame that is dropped leaves the request waiting for the next one.
    using StillHandler = std::function<void(std::optional<std::vector<std::uint8_t>> jpeg, const std::string& problem)>;
    static constexpr int kStillQuality = 95;
    void captureStill(StillHandler done);
    bool isStillPending() const;
    // Ends a waiting request with `why` (the caller's time limit); nothing when none waits.
    void cancelStill(const std::string& why);
    // A JPEG of premultiplied opaque ARGB32 pixels; empty when it cannot be made.
    static std::vector<std::uint8_t> encodeJpeg(const std::uint32_t* pixels, int width, int height, int quality);

    // The frame converters the capture thread uses. YUYV: `bytesPerLine` ≥ 2 · width and the
    // data must cover every line. The output is outWidth x outHeight; false leaves it untouched.
    static bool convertYuyv(const std::uint8_t* data, std::size_t size, int width, int height, int bytesPerLine,
                            int outWidth, int outHeight, std::uint32_t* out);
    // MJPEG: decoded (reduced by the decoder's own scaling where the output is much smaller),
    // then scaled to fit the box (outWidth, outHeight) as above. False for a frame that is
    // damaged, truncated or past the limits.
    static bool decodeMjpeg(const std::uint8_t* data, std::size_t size, const WebcamLimits& limits, int outWidth,
                            int outHeight, WebcamFrame& out);
    // The size a box asks of a captured size: aspect kept, within the box and within the picture.
    static void fitSize(int width, int height, int boxWidth, int boxHeight, int maxSide, int& outWidth, int& outHeight);

    // The process's webcam; none: the camera views show the virtual sky.
    static std::shared_ptr<WebcamCamera> shared();
    static void setShared(std::shared_ptr<WebcamCamera> camera);

private:
    explicit WebcamCamera(std::shared_ptr<V4l2Kernel> kernel, WebcamLimits limits);
    struct Buffer {
        void* address = nullptr;
        std::size_t length = 0;
    };
    bool openNode(const std::string& node);
    bool settleFormat();
    bool startStream();
    void stopStream();
    void closeDevice();
    void setState(WebcamState state, std::string why);
    void captureLoop();
    bool convert(const Buffer& buffer, std::size_t bytesUsed, WebcamFrame& out);
    // Takes the still request from a filled buffer (full size, then JPEG).
    void makeStill(const Buffer& buffer, std::size_t bytesUsed);
    void finishStill(std::optional<std::vector<std::uint8_t>> jpeg, const std::string& why);

    std::shared_ptr<V4l2Kernel> kernel_;
    WebcamLimits limits_;
    int fd_ = -1;
    std::string node_, name_;
    WebcamPixelFormat format_ = WebcamPixelFormat::Yuyv;
    int width_ = 0, height_ = 0, bytesPerLine_ = 0;
    std::vector<Buffer> buffers_;
    std::atomic<WebcamState> state_{WebcamState::NoDevice};
    std::atomic<float> fieldOfView_{60.0f};
    std::atomic<int> outWidth_{0}, outHeight_{0};
    std::atomic<std::uint64_t> serial_{0}, dropped_{0};
    std::atomic<bool> stopping_{false};
    bool usesThread_ = true;
    int users_ = 0;
    double retryDelay_ = kFirstRetrySeconds;
    std::optional<double> nextRetry_;
    int restartAttempts_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;  // the latest frame and the problem text
    mutable std::condition_variable frameArrived_;
    std::shared_ptr<const WebcamFrame> latest_;
    std::string problem_;
    StillHandler still_;  // under mutex_
    std::atomic<bool> stillWanted_{false};
};

}  // namespace platform
