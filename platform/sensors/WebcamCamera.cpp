/*
 * Drives one V4L2 webcam from opening a node to publishing converted ARGB frames. Opening settles
 * a YUYV or MJPEG format, the first start maps and queues the driver's buffers, and a capture
 * thread then takes each filled buffer, converts it, publishes the result and gives the buffer
 * back. State, problem text, latest frame, serial and the waiting photo request are changed under
 * one mutex, and waiters are woken through a condition variable. A break leaves the camera failed
 * but still held, so that retryIfBroken can reopen it. Photo results are posted to the main run
 * loop and do not run on the capture thread.
 */
#include "platform/sensors/WebcamCamera.h"

#include <linux/videodev2.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

#include "platform/foundation/RunLoop.h"

namespace platform {

namespace {

constexpr int kMaxBuffers = 8;
constexpr int kRequestedWidth = 640, kRequestedHeight = 480;

std::string errnoText(int code) { return std::strerror(code); }

std::mutex& webcamMutex() {
    static std::mutex m;
    return m;
}
// Callers must hold webcamMutex() while they use the returned reference.
std::shared_ptr<WebcamCamera>& sharedCamera() {
    static std::shared_ptr<WebcamCamera> c;
    return c;
}

// Source ranges of each output column or row when `in` samples shrink to `out` (out ≤ in).
std::vector<int> boxEdges(int in, int out) {
    // Output i covers the samples from edges[i] up to, but not including, edges[i + 1]. 5 samples
    // into 2 give the edges 0, 2, 5, so the ranges hold 2 and 3 samples and none is skipped or
    // counted twice. The product is taken in long long so that it cannot overflow an int.
    std::vector<int> edges(static_cast<std::size_t>(out) + 1);
    for (int i = 0; i <= out; ++i) edges[i] = static_cast<int>(static_cast<long long>(i) * in / out);
    for (int i = 1; i <= out; ++i) edges[i] = std::max(edges[i], edges[i - 1] + 1);
    edges[out] = in;
    return edges;
}

std::uint8_t clampByte(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }

// BT.601, studio range, as webcams send it.
std::uint32_t yuvToArgb(int y, int u, int v) {
    // The factors are scaled by 256, and 128 rounds before the shift. Y = 16 with neutral U and V
    // gives 128 >> 8 = 0, and Y = 235 gives (298 * 219 + 128) >> 8 = 255. Values outside the
    // studio range go past 0 or 255, which is why clampByte follows.
    const int c = y - 16, d = u - 128, e = v - 128;
    const int r = (298 * c + 409 * e + 128) >> 8;
    const int g = (298 * c - 100 * d - 208 * e + 128) >> 8;
    const int b = (298 * c + 516 * d + 128) >> 8;
    return 0xff000000u | (std::uint32_t(clampByte(r)) << 16) | (std::uint32_t(clampByte(g)) << 8) | clampByte(b);
}

// Box average of opaque ARGB32 pixels into a smaller (or equal) picture.
void scaleArgb(const std::uint32_t* in, int w, int h, int ow, int oh, std::uint32_t* out) {
    if (ow == w && oh == h) {
        std::copy(in, in + static_cast<std::size_t>(w) * h, out);
        return;
    }
    const std::vector<int> xs = boxEdges(w, ow), ys = boxEdges(h, oh);
    // Holds three running channel sums per output column, reused for each output row, so the input
    // is read row by row and no second picture is needed.
    std::vector<std::uint32_t> sums(static_cast<std::size_t>(ow) * 3);
    for (int oy = 0; oy < oh; ++oy) {
        std::fill(sums.begin(), sums.end(), 0u);
        for (int y = ys[oy]; y < ys[oy + 1]; ++y) {
            const std::uint32_t* row = in + static_cast<std::size_t>(y) * w;
            for (int ox = 0; ox < ow; ++ox) {
                std::uint32_t* s = &sums[static_cast<std::size_t>(ox) * 3];
                for (int x = xs[ox]; x < xs[ox + 1]; ++x) {
                    s[0] += (row[x] >> 16) & 0xff;
                    s[1] += (row[x] >> 8) & 0xff;
                    s[2] += row[x] & 0xff;
                }
            }
        }
        std::uint32_t* dst = out + static_cast<std::size_t>(oy) * ow;
        const std::uint32_t rows = static_cast<std::uint32_t>(ys[oy + 1] - ys[oy]);
        for (int ox = 0; ox < ow; ++ox) {
            const std::uint32_t n = rows * static_cast<std::uint32_t>(xs[ox + 1] - xs[ox]);
            const std::uint32_t* s = &sums[static_cast<std::size_t>(ox) * 3];
            // Adding n / 2 rounds to the nearest value: a sum of 7 over 4 pixels gives (7 + 2) / 4
            // = 2 and not 1.
            dst[ox] = 0xff000000u | (((s[0] + n / 2) / n) << 16) | (((s[1] + n / 2) / n) << 8) | ((s[2] + n / 2) / n);
        }
    }
}

// mgr has to stay the first member: libjpeg only knows a pointer to it, and jpegErrorExit casts
// that pointer back to reach the jump buffer.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};
// libjpeg's own handler ends the process and the library does not expect this call to return, so
// control jumps back to the setjmp of the function that is decoding or encoding.
void jpegErrorExit(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }
void jpegSilence(j_common_ptr info, int level) {
    // Warnings are counted (a frame with any is dropped); nothing is printed.
    if (level < 0) ++info->err->num_warnings;
}

}  // namespace

// --- Frame conversion ------------------------------------------------------------------------

void WebcamCamera::fitSize(int width, int height, int boxWidth, int boxHeight, int maxSide, int& outWidth,
                           int& outHeight) {
    // Uses one factor for both sides, the smallest that any bound asks for, and never above 1, so
    // a picture is not enlarged. 1280x720 in a 640x480 box gives min(1, 0.5, 0.667) = 0.5 and so
    // 640x360; a maxSide of 320 lowers that to 320x180. An unusable input size gives 0x0, which
    // callers can test for.
    outWidth = outHeight = 0;
    if (width <= 0 || height <= 0) return;
    // A box with either side missing counts as no box at all, so only maxSide can still shrink the
    // picture.
    if (boxWidth <= 0 || boxHeight <= 0) boxWidth = width, boxHeight = height;
    double k = std::min({1.0, static_cast<double>(boxWidth) / width, static_cast<double>(boxHeight) / height});
    if (maxSide > 0) k = std::min(k, static_cast<double>(maxSide) / std::max(width, height));
    // The lower bound keeps a very narrow picture from rounding to a side of 0.
    outWidth = std::clamp(static_cast<int>(std::lround(width * k)), 1, width);
    outHeight = std::clamp(static_cast<int>(std::lround(height * k)), 1, height);
}

bool WebcamCamera::convertYuyv(const std::uint8_t* data, std::size_t size, int width, int height, int bytesPerLine,
                               int outWidth, int outHeight, std::uint32_t* out) {
    if (!data || !out || width <= 0 || height <= 0 || outWidth <= 0 || outHeight <= 0) return false;
    if (outWidth > width || outHeight > height) return false;
    // Two pixels share four bytes, so an odd width still needs a whole last pair: 5 pixels take 3
    // pairs, or 12 bytes.
    const std::size_t lineBytes = static_cast<std::size_t>((width + 1) / 2) * 4;
    if (bytesPerLine < 0 || static_cast<std::size_t>(bytesPerLine) < lineBytes) return false;
    // The last line may end without its padding, so only the earlier lines are counted with the
    // full stride.
    if (size < static_cast<std::size_t>(height - 1) * bytesPerLine + lineBytes) return false;
    const std::vector<int> xs = boxEdges(width, outWidth), ys = boxEdges(height, outHeight);
    std::vector<std::uint32_t> sums(static_cast<std::size_t>(outWidth) * 3);
    for (int oy = 0; oy < outHeight; ++oy) {
        std::fill(sums.begin(), sums.end(), 0u);
        for (int y = ys[oy]; y < ys[oy + 1]; ++y) {
            const std::uint8_t* line = data + static_cast<std::size_t>(y) * bytesPerLine;
            for (int ox = 0; ox < outWidth; ++ox) {
                std::uint32_t* s = &sums[static_cast<std::size_t>(ox) * 3];
                for (int x = xs[ox]; x < xs[ox + 1]; ++x) {
                    // The bytes run Y0 U Y1 V. Pixel 3 has its Y at byte 6 and shares the U at
                    // byte 5 and the V at byte 7 with pixel 2. Sums are taken in YUV, so the
                    // colour conversion runs once per output pixel instead of once per source
                    // pixel.
                    const std::uint8_t* pair = line + static_cast<std::size_t>(x / 2) * 4;
                    s[0] += line[static_cast<std::size_t>(x) * 2];
                    s[1] += pair[1];
                    s[2] += pair[3];
                }
            }
        }
        std::uint32_t* dst = out + static_cast<std::size_t>(oy) * outWidth;
        const std::uint32_t rows = static_cast<std::uint32_t>(ys[oy + 1] - ys[oy]);
        for (int ox = 0; ox < outWidth; ++ox) {
            const std::uint32_t n = rows * static_cast<std::uint32_t>(xs[ox + 1] - xs[ox]);
            const std::uint32_t* s = &sums[static_cast<std::size_t>(ox) * 3];
            dst[ox] = yuvToArgb(static_cast<int>((s[0] + n / 2) / n), static_cast<int>((s[1] + n / 2) / n),
                                static_cast<int>((s[2] + n / 2) / n));
        }
    }
    return true;
}

namespace {

// Decodes into `decoded` (the caller's, so nothing of this frame needs undoing after a jump):
// reduced by the decoder's own scaling as far as it still covers (ow, oh). False for a damaged,
// cut-off or oversized picture.
bool decodeJpegRows(const std::uint8_t* data, std::size_t size, const WebcamLimits& limits, int boxWidth,
                    int boxHeight, std::vector<std::uint32_t>& decoded, int& dw, int& dh) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.mgr.emit_message = jpegSilence;
    // Every fatal libjpeg error below lands here through jpegErrorExit. The jump runs no
    // destructors, so objects that own memory must not be created in this function after this
    // point.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.mem->max_memory_to_use = 256L << 20;
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    const long long iw = cinfo.image_width, ih = cinfo.image_height;
    // Checks the size claimed by the header before any pixel memory is sized from it. The product
    // is in long long, as two large sides would overflow an int.
    if (iw <= 0 || ih <= 0 || iw * ih > limits.maxPixels) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    int ow = 0, oh = 0;
    WebcamCamera::fitSize(static_cast<int>(iw), static_cast<int>(ih), boxWidth, boxHeight, limits.maxOutputSide, ow, oh);
    // Takes the strongest reduction that still covers the target on both sides, as the decoder
    // then does less work. For 640x480 to 160x120, an eighth gives 80x60 and is too small, while a
    // quarter gives 160x120 and is taken. The rounding up matches how libjpeg computes its scaled
    // size.
    unsigned denom = 1;
    for (unsigned d : {8u, 4u, 2u})
        if ((iw + d - 1) / d >= ow && (ih + d - 1) / d >= oh) {
            denom = d;
            break;
        }
    cinfo.scale_num = 1;
    cinfo.scale_denom = denom;
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    cinfo.out_color_space = JCS_EXT_BGRA;  // memory B, G, R, A: ARGB32 words
#else
    cinfo.out_color_space = JCS_EXT_ARGB;
#endif
    cinfo.dct_method = JDCT_IFAST;
    jpeg_start_decompress(&cinfo);
    dw = static_cast<int>(cinfo.output_width);
    dh = static_cast<int>(cinfo.output_height);
    // Each row is written straight into 32-bit words, so anything but four bytes per pixel would
    // not match the buffer.
    if (dw <= 0 || dh <= 0 || cinfo.output_components != 4) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    decoded.resize(static_cast<std::size_t>(dw) * dh);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(decoded.data() + static_cast<std::size_t>(cinfo.output_scanline) * dw);
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) break;
    }
    const bool complete = cinfo.output_scanline == cinfo.output_height;
    // jpeg_finish_decompress raises an error when rows are still unread, so it is called only for
    // a complete picture.
    if (complete) jpeg_finish_decompress(&cinfo);
    const bool clean = complete && err.mgr.num_warnings == 0;
    jpeg_destroy_decompress(&cinfo);
    // A damaged or cut-off frame decodes with grey blocks: it is not shown.
    return clean;
}

}  // namespace

bool WebcamCamera::decodeMjpeg(const std::uint8_t* data, std::size_t size, const WebcamLimits& limits, int outWidth,
                               int outHeight, WebcamFrame& out) {
    // The shortest input allowed has just room for the two-byte start and end markers of a JPEG.
    if (!data || size < 4 || size > limits.maxBufferBytes) return false;
    std::vector<std::uint32_t> decoded;
    int dw = 0, dh = 0;
    if (!decodeJpegRows(data, size, limits, outWidth, outHeight, decoded, dw, dh)) return false;
    int ow = 0, oh = 0;
    // The decoder reduces only by halves, so the rest is averaged here. A 640x480 picture for a
    // 200x200 box is decoded at 320x240 and then scaled to 200x150. The out dimensions are limits
    // for the picture, not its exact size.
    fitSize(dw, dh, outWidth, outHeight, limits.maxOutputSide, ow, oh);
    out.pixels.resize(static_cast<std::size_t>(ow) * oh);
    scaleArgb(decoded.data(), dw, dh, ow, oh, out.pixels.data());
    out.width = ow;
    out.height = oh;
    return true;
}

// --- Device ------------------------------------------------------------------------------------

WebcamCamera::WebcamCamera(std::shared_ptr<V4l2Kernel> kernel, WebcamLimits limits)
    : kernel_(std::move(kernel)), limits_(limits) {}

// The thread is joined and the buffers are released while the descriptor is still open, as both
// need it.
WebcamCamera::~WebcamCamera() {
    stopStream();
    closeDevice();
}

// Returns a camera object even when nothing could be opened; its state and problem text tell the
// outcome. A given node is the only one tried, while an empty name tries the nodes in order and
// stops at the first that opens.
std::shared_ptr<WebcamCamera> WebcamCamera::open(std::shared_ptr<V4l2Kernel> kernel, const std::string& node,
                                                 WebcamLimits limits) {
    std::shared_ptr<WebcamCamera> camera(new WebcamCamera(std::move(kernel), limits));
    if (!camera->kernel_) {
        camera->setState(WebcamState::NoDevice, "no video devices");
        return camera;
    }
    if (!node.empty()) {
        camera->openNode(node);
        return camera;
    }
    const std::vector<std::string> nodes = camera->kernel_->deviceNodes();
    std::string denied, last;
    for (const auto& n : nodes) {
        if (camera->openNode(n)) return camera;
        if (camera->state() == WebcamState::Denied && denied.empty()) denied = camera->problem();
        // openNode replaces the problem text on each try, so it is copied here before the next
        // node overwrites it.
        last = camera->problem();
    }
    // One the user may not open is reported as such even when others were no use either.
    if (!denied.empty()) camera->setState(WebcamState::Denied, denied);
    else if (nodes.empty()) camera->setState(WebcamState::NoDevice, "no video devices");
    else camera->setState(WebcamState::NoDevice, "no usable webcam (" + last + ")");
    return camera;
}

// Falls back to a full scan when the preferred name has the wrong form or its camera is not
// usable. The failed camera goes out of scope before the scan begins, which closes its descriptor.
std::shared_ptr<WebcamCamera> WebcamCamera::openPreferring(std::shared_ptr<V4l2Kernel> kernel,
                                                           const std::string& preferred, WebcamLimits limits) {
    if (isVideoNodeName(preferred)) {
        auto camera = open(kernel, preferred, limits);
        if (camera->isUsable()) return camera;
    }
    return open(std::move(kernel), {}, limits);
}

// Accepts one to three digits after the prefix, so "/dev/video0" and "/dev/video999" pass, while
// "/dev/video", "/dev/video1234" and "/dev/video0/x" do not.
bool WebcamCamera::isVideoNodeName(const std::string& text) {
    const std::string prefix = "/dev/video";
    if (text.size() <= prefix.size() || text.size() > prefix.size() + 3 || text.compare(0, prefix.size(), prefix) != 0)
        return false;
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(prefix.size()), text.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

std::string WebcamCamera::problem() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return problem_;
}

// All state changes go through here, so that a thread waiting for a frame and a photo request both
// learn that the stream has ended. An empty reason clears the problem text, but a waiting photo
// still gets a message.
void WebcamCamera::setState(WebcamState state, std::string why) {
    const std::string stillWhy = why.empty() ? node_ + ": the stream stopped" : why;
    {
        // The lock ends with this block because finishStill takes the same mutex, which cannot be
        // locked twice by one thread.
        std::lock_guard<std::mutex> lock(mutex_);
        problem_ = std::move(why);
        state_ = state;
    }
    frameArrived_.notify_all();
    // A still photo that waits for a frame gets none once the stream no longer runs.
    if (state != WebcamState::Streaming) finishStill(std::nullopt, stillWhy);
}

// Leaves the descriptor open only on success; each failure after the open closes it before the
// state is set. It ends in Ready with a format chosen but no buffers, which is where startStream
// picks up.
bool WebcamCamera::openNode(const std::string& node) {
    closeDevice();
    const int fd = kernel_->open(node);
    if (fd < 0) {
        const int e = -fd;
        if (e == EACCES || e == EPERM)
            setState(WebcamState::Denied, node + ": no permission to use the camera (is the user in the \"video\" group?)");
        else if (e == ENOENT || e == ENODEV || e == ENXIO)
            setState(WebcamState::NoDevice, node + ": " + errnoText(e));
        else
            setState(WebcamState::Failed, node + ": " + errnoText(e));
        return false;
    }
    fd_ = fd;
    v4l2_capability cap{};
    if (kernel_->ioctl(fd_, VIDIOC_QUERYCAP, &cap) < 0) {
        closeDevice();
        setState(WebcamState::NoDevice, node + ": not a video device");
        return false;
    }
    // One device can have several nodes, and capabilities describes all of them together.
    // device_caps describes this node alone, so it is preferred where the driver fills it in;
    // otherwise a node without video capture could pass.
    const std::uint32_t caps = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
    if (!(caps & V4L2_CAP_VIDEO_CAPTURE) || !(caps & V4L2_CAP_STREAMING)) {
        closeDevice();
        setState(WebcamState::NoDevice, node + ": not a streaming capture device");
        return false;
    }
    // The card name is a fixed array, so the length is bounded by its size in case no terminator
    // is found.
    name_.assign(reinterpret_cast<const char*>(cap.card), strnlen(reinterpret_cast<const char*>(cap.card), sizeof cap.card));
    node_ = node;
    if (!settleFormat()) {
        // settleFormat leaves its reason in the problem text, which setState is about to replace.
        const std::string why = problem();
        closeDevice();
        setState(WebcamState::NoDevice, node + ": " + why);
        return false;
    }
    setState(WebcamState::Ready, {});
    return true;
}

// Lists what the driver offers, then tries YUYV before MJPEG, as YUYV needs no decoding. A format
// that is refused or whose answer does not fit the limits is passed over for the next one. On
// failure the last reason is stored and the state is left for openNode to set.
bool WebcamCamera::settleFormat() {
    bool yuyv = false, mjpeg = false;
    // The driver ends the list with an error; maxFormats bounds the loop for one that does not.
    for (int i = 0; i < limits_.maxFormats; ++i) {
        v4l2_fmtdesc d{};
        d.index = static_cast<std::uint32_t>(i);
        d.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (kernel_->ioctl(fd_, VIDIOC_ENUM_FMT, &d) < 0) break;
        if (d.pixelformat == V4L2_PIX_FMT_YUYV) yuyv = true;
        if (d.pixelformat == V4L2_PIX_FMT_MJPEG || d.pixelformat == V4L2_PIX_FMT_JPEG) mjpeg = true;
    }
    std::vector<std::uint32_t> wanted;
    if (yuyv) wanted.push_back(V4L2_PIX_FMT_YUYV);
    if (mjpeg) wanted.push_back(V4L2_PIX_FMT_MJPEG);
    std::string why = "no YUYV or MJPEG format";
    for (std::uint32_t fourcc : wanted) {
        v4l2_format f{};
        f.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        f.fmt.pix.width = kRequestedWidth;
        f.fmt.pix.height = kRequestedHeight;
        f.fmt.pix.pixelformat = fourcc;
        f.fmt.pix.field = V4L2_FIELD_ANY;
        if (const int e = kernel_->ioctl(fd_, VIDIOC_S_FMT, &f); e < 0) {
            why = "the format cannot be set: " + errnoText(-e);
            continue;
        }
        // The driver writes back what it really set, which can differ from the request in format,
        // size and line length, so only the returned values are used from here on.
        const std::uint32_t got = f.fmt.pix.pixelformat;
        const long long w = f.fmt.pix.width, h = f.fmt.pix.height;
        if (got != fourcc && !(fourcc == V4L2_PIX_FMT_MJPEG && got == V4L2_PIX_FMT_JPEG)) {
            why = "the driver gave another pixel format";
            continue;
        }
        if (w <= 0 || h <= 0 || w * h > limits_.maxPixels) {
            why = "the driver's picture size is past the limit";
            continue;
        }
        int bpl = 0;
        if (fourcc == V4L2_PIX_FMT_YUYV) {
            // 640 pixels need 1280 bytes per line. A driver that reports 0 gets that value, a
            // longer line is kept as padding to skip, and a shorter one is refused because rows
            // would run into each other.
            const long long line = (w + 1) / 2 * 4;
            const long long stride = f.fmt.pix.bytesperline ? static_cast<long long>(f.fmt.pix.bytesperline) : line;
            if (stride < line || stride * h > static_cast<long long>(limits_.maxBufferBytes)) {
                why = "the driver's line length does not fit the picture";
                continue;
            }
            bpl = static_cast<int>(stride);
        }
        format_ = fourcc == V4L2_PIX_FMT_YUYV ? WebcamPixelFormat::Yuyv : WebcamPixelFormat::Mjpeg;
        width_ = static_cast<int>(w);
        height_ = static_cast<int>(h);
        bytesPerLine_ = bpl;
        return true;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    problem_ = why;
    return false;
}

// Resetting the descriptor makes a second call harmless. Mapped buffers are not touched here, so
// stopStream has to come first when a stream was set up.
void WebcamCamera::closeDevice() {
    if (fd_ >= 0) kernel_->close(fd_);
    fd_ = -1;
}

// Angles outside 0 to 180, and NaN or infinity, are ignored and the previous value stays.
void WebcamCamera::setFieldOfView(float degrees) {
    if (std::isfinite(degrees) && degrees > 0 && degrees < 180) fieldOfView_ = degrees;
}

CameraLens WebcamCamera::lens() const {
    // Before a format is settled the requested size stands in, so the lens never reports a side of
    // 0.
    const int w = width_ > 0 ? width_ : kRequestedWidth, h = height_ > 0 ? height_ : kRequestedHeight;
    return {"builtInWideAngleCamera", fieldOfView(), std::max(w, h), std::min(w, h)};
}

// --- Streaming -------------------------------------------------------------------------------

bool WebcamCamera::start() {
    // Counts holders: only the first start sets up the stream, and each successful start needs its
    // own stop. A later caller gets true even while the stream is broken, because retryIfBroken
    // keeps trying for all holders.
    if (users_ > 0) {
        // Held already (streaming, or broken and waiting for its next try).
        ++users_;
        return true;
    }
    if (state() == WebcamState::Failed && !node_.empty()) {
        // Buffers left from the break are released while their old descriptor is still open;
        // openNode then closes it and opens the node anew.
        stopStream();
        openNode(node_);
    }
    if (state() != WebcamState::Ready) return false;
    if (!startStream()) return false;
    ++users_;
    retryDelay_ = kFirstRetrySeconds;
    nextRetry_.reset();
    return true;
}

// Meant to be called repeatedly with a rising clock. The first call after a break only sets the
// time of the first try. True means that a try was made, not that it worked. With a first delay of
// d, failed tries are followed by waits of 2d, 4d and so on, up to kLongestRetrySeconds.
bool WebcamCamera::retryIfBroken(double now) {
    if (users_ == 0 || isStreaming() || node_.empty()) return false;
    if (!nextRetry_) {
        nextRetry_ = now + retryDelay_;
        return false;
    }
    if (now < *nextRetry_) return false;
    ++restartAttempts_;
    // The capture thread has ended (it stops at the break); the old buffers and descriptor go.
    stopStream();
    if (openNode(node_) && startStream()) {
        retryDelay_ = kFirstRetrySeconds;
        nextRetry_.reset();
        return true;
    }
    retryDelay_ = std::min(retryDelay_ * 2, kLongestRetrySeconds);
    nextRetry_ = now + retryDelay_;
    return true;
}

// A call without a matching start is ignored, so the count cannot go below zero.
void WebcamCamera::stop() {
    if (users_ == 0) return;
    if (--users_ == 0) stopStream();
}

// Follows the order V4L2 needs: request buffers, map each, queue each, then switch the stream on.
// A failing step calls release, which undoes the mappings made so far and leaves the camera Failed
// with the reason.
bool WebcamCamera::startStream() {
    const auto release = [this](const std::string& why) {
        for (const auto& b : buffers_) kernel_->munmap(b.address, b.length);
        buffers_.clear();
        // A request for zero buffers frees the driver's set. It follows the unmapping because
        // drivers may refuse to free buffers that are still mapped.
        v4l2_requestbuffers none{};
        none.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        none.memory = V4L2_MEMORY_MMAP;
        kernel_->ioctl(fd_, VIDIOC_REQBUFS, &none);
        setState(WebcamState::Failed, node_ + ": " + why);
        return false;
    };
    v4l2_requestbuffers rb{};
    rb.count = static_cast<std::uint32_t>(std::clamp(limits_.buffers, 1, kMaxBuffers));
    rb.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    rb.memory = V4L2_MEMORY_MMAP;
    if (const int e = kernel_->ioctl(fd_, VIDIOC_REQBUFS, &rb); e < 0) return release("no capture buffers: " + errnoText(-e));
    if (rb.count < 1) return release("the driver gave no capture buffers");
    // The driver may grant fewer or more buffers than asked for, so its own count is used, capped
    // at kMaxBuffers.
    const std::uint32_t count = std::min<std::uint32_t>(rb.count, kMaxBuffers);
    for (std::uint32_t i = 0; i < count; ++i) {
        v4l2_buffer b{};
        b.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        b.memory = V4L2_MEMORY_MMAP;
        b.index = i;
        if (const int e = kernel_->ioctl(fd_, VIDIOC_QUERYBUF, &b); e < 0) return release("a buffer cannot be queried: " + errnoText(-e));
        if (b.length == 0 || b.length > limits_.maxBufferBytes) return release("a capture buffer is past the limit");
        void* address = kernel_->mmap(fd_, b.length, b.m.offset);
        if (!address) return release("a capture buffer cannot be mapped");
        buffers_.push_back({address, b.length});
    }
    // The driver fills only queued buffers, so all of them are handed over before the stream
    // starts.
    for (std::uint32_t i = 0; i < count; ++i) {
        v4l2_buffer b{};
        b.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        b.memory = V4L2_MEMORY_MMAP;
        b.index = i;
        if (const int e = kernel_->ioctl(fd_, VIDIOC_QBUF, &b); e < 0) return release("a buffer cannot be queued: " + errnoText(-e));
    }
    int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (const int e = kernel_->ioctl(fd_, VIDIOC_STREAMON, &type); e < 0) return release("the stream does not start: " + errnoText(-e));
    // Both this flag and the Streaming state are set before the thread starts; otherwise
    // captureLoop or captureOne could end at once.
    stopping_ = false;
    setState(WebcamState::Streaming, {});
    if (usesThread_) thread_ = std::thread([this] { captureLoop(); });
    return true;
}

void WebcamCamera::stopStream() {
    // The thread reads the buffers and the descriptor, so it has to be joined before either goes.
    // It sees the flag after its current wait, which lasts up to 200 ms. This must not be called
    // on the capture thread, which cannot join itself.
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    // No mapped buffers means that no stream was set up, so a repeated call ends here.
    if (buffers_.empty()) return;
    int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    kernel_->ioctl(fd_, VIDIOC_STREAMOFF, &type);
    for (const auto& b : buffers_) kernel_->munmap(b.address, b.length);
    buffers_.clear();
    v4l2_requestbuffers none{};
    none.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    none.memory = V4L2_MEMORY_MMAP;
    kernel_->ioctl(fd_, VIDIOC_REQBUFS, &none);
    // Only a running stream goes back to Ready. After a break the state stays Failed with its
    // reason, which start uses to decide that the node must be reopened.
    if (state() == WebcamState::Streaming) setState(WebcamState::Ready, {});
}

void WebcamCamera::captureLoop() {
    while (!stopping_)
        if (!captureOne(200)) break;
}

// Handles at most one buffer. False means that the stream is over and the loop should end; true
// also covers a timeout and a dropped frame, after which capture goes on.
bool WebcamCamera::captureOne(int timeoutMs) {
    if (state() != WebcamState::Streaming) return false;
    const int ready = kernel_->waitForFrame(fd_, timeoutMs);
    if (ready < 0) {
        setState(WebcamState::Failed, node_ + ": the stream stopped: " + errnoText(-ready));
        return false;
    }
    if (ready == 0) return true;
    v4l2_buffer b{};
    b.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    b.memory = V4L2_MEMORY_MMAP;
    if (const int e = kernel_->ioctl(fd_, VIDIOC_DQBUF, &b); e < 0) {
        // The descriptor is non-blocking, so a wake-up without a filled buffer is no failure.
        if (e == -EAGAIN) return true;
        setState(WebcamState::Failed, node_ + ": the stream stopped: " + errnoText(-e));
        return false;
    }
    // The index comes from the driver and selects a mapping, so it is checked before use.
    if (b.index >= buffers_.size()) {
        setState(WebcamState::Failed, node_ + ": the driver returned a buffer it never gave");
        return false;
    }
    const Buffer& buffer = buffers_[b.index];
    std::size_t used = b.bytesused;
    // Raw YUYV has a known size, so a driver that reports 0 bytes is taken to have filled the
    // buffer; convertYuyv still checks the length. For MJPEG the length cannot be known, and the
    // frame is dropped.
    if (used == 0 && format_ == WebcamPixelFormat::Yuyv) used = buffer.length;
    WebcamFrame frame;
    const bool ok = !(b.flags & V4L2_BUF_FLAG_ERROR) && used > 0 && used <= buffer.length && convert(buffer, used, frame);
    // The photo is made from the raw buffer, so this has to happen before the buffer goes back to
    // the driver, which may then overwrite it.
    if (ok && stillWanted_) makeStill(buffer, used);
    if (ok) {
        {
            // Frame and serial change under one lock, so a waiter that sees the new serial also
            // finds that frame or a later one. Readers that hold the previous frame keep it alive
            // through their own pointer.
            std::lock_guard<std::mutex> lock(mutex_);
            frame.serial = serial_ + 1;
            latest_ = std::make_shared<const WebcamFrame>(std::move(frame));
            ++serial_;
        }
        frameArrived_.notify_all();
    } else {
        ++dropped_;
    }
    // Dropped frames give their buffer back too; without this the driver would soon have none left
    // to fill.
    if (const int e = kernel_->ioctl(fd_, VIDIOC_QBUF, &b); e < 0) {
        setState(WebcamState::Failed, node_ + ": a buffer cannot be given back: " + errnoText(-e));
        return false;
    }
    return true;
}

// An MJPEG frame brings its own size, which decodeMjpeg reads from the header, whereas YUYV relies
// on the size and line length settled when the node was opened.
bool WebcamCamera::convert(const Buffer& buffer, std::size_t bytesUsed, WebcamFrame& out) {
    const auto* data = static_cast<const std::uint8_t*>(buffer.address);
    if (format_ == WebcamPixelFormat::Mjpeg) return decodeMjpeg(data, bytesUsed, limits_, outWidth_, outHeight_, out);
    int ow = 0, oh = 0;
    fitSize(width_, height_, outWidth_, outHeight_, limits_.maxOutputSide, ow, oh);
    if (ow <= 0 || oh <= 0) return false;
    out.pixels.resize(static_cast<std::size_t>(ow) * oh);
    if (!convertYuyv(data, bytesUsed, width_, height_, bytesPerLine_, ow, oh, out.pixels.data())) return false;
    out.width = ow;
    out.height = oh;
    return true;
}

// --- Still photo -------------------------------------------------------------------------------

std::vector<std::uint8_t> WebcamCamera::encodeJpeg(const std::uint32_t* pixels, int width, int height, int quality) {
    // Returns an empty vector for unusable input and for any libjpeg error, so callers test for
    // emptiness.
    if (!pixels || width <= 0 || height <= 0) return {};
    jpeg_compress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.mgr.emit_message = jpegSilence;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
        return {};
    }
    jpeg_create_compress(&cinfo);
    // libjpeg allocates and grows this memory with malloc and sets the pointer and size when
    // compression finishes. The copy is therefore made after jpeg_finish_compress, and the memory
    // is released with free.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 4;
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    cinfo.in_color_space = JCS_EXT_BGRX;  // ARGB32 words in memory: B, G, R, A (opaque)
#else
    cinfo.in_color_space = JCS_EXT_XRGB;
#endif
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, std::clamp(quality, 1, 100), TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // libjpeg's row type is not const, but compression only reads the pixels.
        JSAMPROW row = reinterpret_cast<JSAMPROW>(
            const_cast<std::uint32_t*>(pixels + static_cast<std::size_t>(cinfo.next_scanline) * width));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::vector<std::uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

// The handler is posted to the main run loop on every path, even for an immediate refusal, so it
// never runs inside this call. The request itself is served by captureOne with the next good
// frame.
void WebcamCamera::captureStill(StillHandler done) {
    if (!done) return;
    if (state() != WebcamState::Streaming) {
        const std::string why = problem();
        RunLoop::main().post([done, why = why.empty() ? std::string("the webcam is not streaming") : why] {
            done(std::nullopt, why);
        });
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // One photo at a time: a second request is refused and the first stays in place.
        if (still_) {
            RunLoop::main().post([done] { done(std::nullopt, "a photo is being taken already"); });
            return;
        }
        still_ = std::move(done);
        // Lets captureOne check for a request on each frame without taking the mutex.
        stillWanted_ = true;
    }
    // The stream may have stopped between the look at the state and the request.
    if (state() != WebcamState::Streaming) finishStill(std::nullopt, node_ + ": the stream stopped");
}

bool WebcamCamera::isStillPending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<bool>(still_);
}

void WebcamCamera::cancelStill(const std::string& why) { finishStill(std::nullopt, why); }

// The capture thread, a state change and a cancel can all arrive here at once. Taking the handler
// out under the lock means that one of them gets it and the others find nothing, so each request
// is answered once.
void WebcamCamera::finishStill(std::optional<std::vector<std::uint8_t>> jpeg, const std::string& why) {
    StillHandler done;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        done = std::move(still_);
        // A moved-from function has no defined content, so it is cleared explicitly;
        // isStillPending and captureStill test it.
        still_ = nullptr;
        stillWanted_ = false;
    }
    if (!done) return;
    RunLoop::main().post([done = std::move(done), jpeg = std::move(jpeg), why] { done(jpeg, why); });
}

// Converts the frame a second time at full size, as the published one may have been shrunk to the
// output box. When this conversion fails, the request stays pending and the next good frame is
// tried; an encoding failure ends it with a message.
void WebcamCamera::makeStill(const Buffer& buffer, std::size_t bytesUsed) {
    const auto* data = static_cast<const std::uint8_t*>(buffer.address);
    WebcamFrame full;
    if (format_ == WebcamPixelFormat::Mjpeg) {
        WebcamLimits limits = limits_;
        limits.maxOutputSide = 0;  // the whole picture; maxPixels still holds
        if (!decodeMjpeg(data, bytesUsed, limits, 0, 0, full)) return;
    } else {
        full.pixels.resize(static_cast<std::size_t>(width_) * height_);
        // With equal input and output sizes each averaging range holds one pixel, so nothing is
        // smoothed.
        if (!convertYuyv(data, bytesUsed, width_, height_, bytesPerLine_, width_, height_, full.pixels.data())) return;
        full.width = width_;
        full.height = height_;
    }
    std::vector<std::uint8_t> jpeg = encodeJpeg(full.pixels.data(), full.width, full.height, kStillQuality);
    if (jpeg.empty()) finishStill(std::nullopt, node_ + ": the photo could not be encoded");
    else finishStill(std::move(jpeg), {});
}

// Negative sizes become 0, and a 0 on either side means no box, so frames keep their own size up
// to maxOutputSide. The new size applies from the next converted frame.
void WebcamCamera::setOutputSize(int width, int height) {
    outWidth_ = std::max(0, width);
    outHeight_ = std::max(0, height);
}

// Null until the first good frame. Stopping does not clear it, so the last picture stays available
// afterwards.
std::shared_ptr<const WebcamFrame> WebcamCamera::latestFrame() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return latest_;
}

// Wakes early when the stream ends, so a caller does not sit out the whole timeout. The serial is
// tested again because the wait can end for that reason: a frame newer than the given serial gives
// true even if the stream has stopped since, while a stop without one gives false.
bool WebcamCamera::waitForFrameAfter(std::uint64_t serial, int timeoutMs) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return frameArrived_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                  [&] { return serial_ > serial || state() != WebcamState::Streaming; }) &&
           serial_ > serial;
}

std::shared_ptr<WebcamCamera> WebcamCamera::shared() {
    std::lock_guard<std::mutex> lock(webcamMutex());
    return sharedCamera();
}

// If nobody else holds the replaced camera, it is destroyed within this call, which stops its
// stream and closes its device.
void WebcamCamera::setShared(std::shared_ptr<WebcamCamera> camera) {
    std::lock_guard<std::mutex> lock(webcamMutex());
    sharedCamera() = std::move(camera);
}

}  // namespace platform
