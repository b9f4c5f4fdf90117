/*
 * Imitates the V4L2 calls of a webcam in memory, so capture code can run against scripted devices,
 * frames and failures. A client opens a node, sets the format, requests buffers, maps and queues
 * them, starts streaming, then waits, dequeues and requeues. Descriptors lead by node name to one
 * shared device record holding format, queue and frame count. Failures come back as negative errno
 * values, except from mmap, which returns null.
 */
#include "platform/sensors/SyntheticWebcam.h"

#include <linux/videodev2.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace platform {

namespace {
// Spacing of the offsets that stand for buffer indexes: buffer 2 has offset 131072. They are
// tokens, not positions, so a buffer may be longer than the step.
constexpr std::int64_t kOffsetStep = 1 << 16;
}

void SyntheticV4l2Kernel::addDevice(SyntheticWebcamDevice device) {
    // Copied first, because the move below takes the name along. Adding a node again replaces its
    // record and frame count, and descriptors already open then reach the new one.
    const std::string node = device.node;
    Device d;
    d.script = std::move(device);
    devices_[node] = std::move(d);
}

// The limit is compared with all frames taken since the device was added, not since streaming
// began. 0 fails at once, a negative number never; an unknown node is ignored.
void SyntheticV4l2Kernel::setFailAfterFrames(const std::string& node, int frames) {
    if (const auto it = devices_.find(node); it != devices_.end()) it->second.script.failAfterFrames = frames;
}

// Takes a positive errno, which open() negates; 0 lets the node open again.
void SyntheticV4l2Kernel::setOpenError(const std::string& node, int error) {
    if (const auto it = devices_.find(node); it != devices_.end()) it->second.script.openError = error;
}

int SyntheticV4l2Kernel::framesTaken(const std::string& node) const {
    const auto it = devices_.find(node);
    return it == devices_.end() ? 0 : it->second.taken;
}

std::vector<std::string> SyntheticV4l2Kernel::deviceNodes() {
    std::vector<std::string> nodes;
    // Nodes scripted to fail on opening are listed too.
    for (const auto& [node, d] : devices_) nodes.push_back(node);
    return nodes;
}

int SyntheticV4l2Kernel::open(const std::string& node) {
    const auto it = devices_.find(node);
    if (it == devices_.end()) return -ENOENT;
    if (it->second.script.openError) return -it->second.script.openError;
    // Numbers are this object's own and are not reused; two opens of one node share its state.
    const int fd = nextFd_++;
    open_[fd] = node;
    return fd;
}

void SyntheticV4l2Kernel::close(int fd) {
    // Stops the stream without counting as a STREAMOFF; format, buffers and queue stay as they
    // were.
    if (Device* d = deviceOf(fd)) d->streaming = false;
    open_.erase(fd);
}

SyntheticV4l2Kernel::Device* SyntheticV4l2Kernel::deviceOf(int fd) {
    const auto it = open_.find(fd);
    if (it == open_.end()) return nullptr;
    const auto dev = devices_.find(it->second);
    return dev == devices_.end() ? nullptr : &dev->second;
}

// YUYV takes two bytes per pixel: 640×480 gives 1280 per line and 614400 in all, unless the script
// sets a longer line. Other formats get one byte per pixel, 307200.
std::uint32_t SyntheticV4l2Kernel::imageSize(const Device& d) const {
    if (d.format == V4L2_PIX_FMT_YUYV) {
        const std::uint32_t bpl = d.script.bytesPerLine ? d.script.bytesPerLine : static_cast<std::uint32_t>(d.script.width * 2);
        return bpl * static_cast<std::uint32_t>(d.script.height);
    }
    return static_cast<std::uint32_t>(d.script.width * d.script.height);  // room for any compressed frame
}

// arg must point to the structure that belongs to the request; it is cast unchecked.
int SyntheticV4l2Kernel::ioctl(int fd, unsigned long request, void* arg) {
    Device* d = deviceOf(fd);
    if (!d) return -EBADF;
    const SyntheticWebcamDevice& s = d->script;
    switch (request) {
    case VIDIOC_QUERYCAP: {
        auto* cap = static_cast<v4l2_capability*>(arg);
        *cap = {};
        std::snprintf(reinterpret_cast<char*>(cap->card), sizeof cap->card, "Synthetic camera %s", s.node.c_str());
        std::snprintf(reinterpret_cast<char*>(cap->driver), sizeof cap->driver, "synthetic");
        // A node that does not capture poses as a metadata node, so clients looking for cameras
        // can pass over it.
        cap->device_caps = s.capture ? (V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING) : V4L2_CAP_META_CAPTURE;
        cap->capabilities = cap->device_caps | V4L2_CAP_DEVICE_CAPS;
        return 0;
    }
    case VIDIOC_ENUM_FMT: {
        auto* f = static_cast<v4l2_fmtdesc*>(arg);
        // Clients count the index up until this error ends the list.
        if (f->type != V4L2_BUF_TYPE_VIDEO_CAPTURE || f->index >= s.formats.size()) return -EINVAL;
        f->pixelformat = s.formats[f->index];
        return 0;
    }
    case VIDIOC_S_FMT:
    case VIDIOC_G_FMT: {
        auto* f = static_cast<v4l2_format*>(arg);
        if (f->type != V4L2_BUF_TYPE_VIDEO_CAPTURE || s.formats.empty()) return -EINVAL;
        // Reading the format is allowed while streaming, changing it is not.
        if (d->streaming && request == VIDIOC_S_FMT) return -EBUSY;
        if (request == VIDIOC_S_FMT) {
            // A format not on offer is replaced by the first one instead of refused, and the size
            // asked for gives way to the script's. Clients must read back what they got.
            const bool offered = std::find(s.formats.begin(), s.formats.end(), f->fmt.pix.pixelformat) != s.formats.end();
            d->format = offered ? f->fmt.pix.pixelformat : s.formats.front();
        }
        f->fmt.pix.pixelformat = d->format ? d->format : s.formats.front();
        f->fmt.pix.width = static_cast<std::uint32_t>(s.width);
        f->fmt.pix.height = static_cast<std::uint32_t>(s.height);
        f->fmt.pix.field = V4L2_FIELD_NONE;
        f->fmt.pix.bytesperline =
            d->format == V4L2_PIX_FMT_YUYV ? (s.bytesPerLine ? s.bytesPerLine : static_cast<std::uint32_t>(s.width * 2)) : 0;
        f->fmt.pix.sizeimage = imageSize(*d);
        return 0;
    }
    case VIDIOC_REQBUFS: {
        auto* r = static_cast<v4l2_requestbuffers*>(arg);
        if (r->type != V4L2_BUF_TYPE_VIDEO_CAPTURE || r->memory != V4L2_MEMORY_MMAP) return -EINVAL;
        if (d->streaming) return -EBUSY;
        // A client asking for 4 where the script allows 2 gets 2; asking for 0 releases the
        // buffers. Set the format first, since the length is derived from it.
        r->count = std::min(r->count, s.buffers);
        const std::uint32_t length = s.bufferLength ? s.bufferLength : imageSize(*d);
        d->length = r->count ? length : 0;
        d->memory.assign(r->count, {});  // made when mapped: a buffer refused before costs nothing
        d->queued.assign(r->count, false);
        d->queueOrder.clear();
        return 0;
    }
    case VIDIOC_QUERYBUF:
    case VIDIOC_QBUF: {
        auto* b = static_cast<v4l2_buffer*>(arg);
        if (b->type != V4L2_BUF_TYPE_VIDEO_CAPTURE || b->memory != V4L2_MEMORY_MMAP || b->index >= d->memory.size())
            return -EINVAL;
        if (request == VIDIOC_QUERYBUF) {
            b->length = d->length;
            // The client passes this offset to mmap(), which divides it back into the index.
            b->m.offset = static_cast<std::uint32_t>(b->index * kOffsetStep);
            return 0;
        }
        // A buffer may stand in the queue once; it can be queued again after DQBUF or STREAMOFF.
        if (d->queued[b->index]) return -EINVAL;
        d->queued[b->index] = true;
        d->queueOrder.push_back(static_cast<int>(b->index));
        return 0;
    }
    case VIDIOC_DQBUF: {
        auto* b = static_cast<v4l2_buffer*>(arg);
        if (!d->streaming) return -EINVAL;
        // Tested before the queue, so the scripted failure shows even with no buffer waiting. With
        // a limit of 3, three frames are delivered and each later call fails.
        if (s.failAfterFrames >= 0 && d->taken >= s.failAfterFrames) return -s.failErrno;
        if (d->queueOrder.empty()) return -EAGAIN;
        const int index = d->queueOrder.front();
        d->queueOrder.erase(d->queueOrder.begin());
        d->queued[index] = false;
        auto& memory = d->memory[index];
        std::uint32_t used = 0;
        if (!s.frames.empty()) {
            // Frames repeat in order: with two of them, the fourth dequeue delivers the second
            // again.
            const auto& frame = s.frames[static_cast<std::size_t>(d->taken) % s.frames.size()];
            used = static_cast<std::uint32_t>(std::min(frame.size(), memory.size()));
            std::copy(frame.begin(), frame.begin() + used, memory.begin());
            // The copy stops at the buffer's end but the full size is reported: a 5000-byte frame
            // in a 4096-byte buffer claims 5000, which lets tests exercise the client's bounds
            // check.
            if (frame.size() > memory.size()) used = static_cast<std::uint32_t>(frame.size());  // a driver that lies
        }
        ++d->taken;
        *b = {};
        b->type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        b->memory = V4L2_MEMORY_MMAP;
        b->index = static_cast<std::uint32_t>(index);
        b->bytesused = s.bytesUsedOverride ? s.bytesUsedOverride : used;
        b->length = static_cast<std::uint32_t>(memory.size());
        return 0;
    }
    case VIDIOC_STREAMON:
        d->streaming = true;
        ++streamOns_;
        return 0;
    case VIDIOC_STREAMOFF:
        d->streaming = false;
        ++streamOffs_;
        // All buffers return to the client, which must queue them again before frames flow;
        // mappings and the frame count remain.
        for (std::size_t i = 0; i < d->queued.size(); ++i) d->queued[i] = false;
        d->queueOrder.clear();
        return 0;
    default:
        return -ENOTTY;
    }
}

void* SyntheticV4l2Kernel::mmap(int fd, std::size_t length, std::int64_t offset) {
    Device* d = deviceOf(fd);
    if (!d || offset % kOffsetStep) return nullptr;
    const std::size_t index = static_cast<std::size_t>(offset / kOffsetStep);
    // The length must match QUERYBUF's exactly. A negative offset turns into a huge index and is
    // refused here too.
    if (index >= d->memory.size() || length != d->length) return nullptr;
    // Storage is created zeroed at this point; mapping the same buffer again clears it.
    d->memory[index].assign(length, 0);
    ++mapped_;
    return d->memory[index].data();
}

void SyntheticV4l2Kernel::munmap(void* address, std::size_t) {
    // Only the count of live mappings changes; the storage stays with the device.
    if (address) --mapped_;
}

// Never blocks: 1 means DQBUF has something to report, 0 stands for a timeout.
int SyntheticV4l2Kernel::waitForFrame(int fd, int) {
    Device* d = deviceOf(fd);
    if (!d) return -EBADF;
    if (d->script.failAfterFrames >= 0 && d->taken >= d->script.failAfterFrames) return 1;  // DQBUF reports it
    return d->streaming && !d->queueOrder.empty() ? 1 : 0;
}

std::vector<std::uint8_t> SyntheticV4l2Kernel::yuyvFrame(int width, int height, std::uint8_t y, std::uint8_t u,
                                                         std::uint8_t v) {
    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(width) * height * 2);
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; x += 2) out.insert(out.end(), {y, u, y, v});
    return out;
}

std::vector<std::uint8_t> SyntheticV4l2Kernel::jpegFrame(int width, int height, std::uint8_t r, std::uint8_t g,
                                                         std::uint8_t b, bool textured) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    // The error handler must be in place before the compressor is created. libjpeg's standard one
    // ends the process on a fatal error, so width and height must be positive.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 3);
    // A plain picture reuses this one row for every line.
    for (int x = 0; x < width; ++x) row[x * 3] = r, row[x * 3 + 1] = g, row[x * 3 + 2] = b;
    while (cinfo.next_scanline < cinfo.image_height) {
        if (textured) {
            const int y = static_cast<int>(cinfo.next_scanline);
            for (int x = 0; x < width; ++x) {
                // Squares of three pixels alternate by 24 either way, over ramps from -32 to 31:
                // red across, green downwards. At the top left a red of 128 becomes 128 - 24 - 32
                // = 72; a red of 10 would fall to -46 and is clamped to 0.
                const int check = ((x / 3 + y / 3) & 1) ? 24 : -24;
                row[x * 3] = static_cast<std::uint8_t>(std::clamp(r + check + (x * 64) / width - 32, 0, 255));
                row[x * 3 + 1] = static_cast<std::uint8_t>(std::clamp(g - check + (y * 64) / height - 32, 0, 255));
                row[x * 3 + 2] = static_cast<std::uint8_t>(std::clamp(b + ((x ^ y) & 15), 0, 255));
            }
        }
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&cinfo, &p, 1);
    }
    jpeg_finish_compress(&cinfo);
    // buffer and size are final after jpeg_finish_compress(). libjpeg allocated the memory, and
    // destroying the compressor does not release it, hence the free() below.
    std::vector<std::uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

}  // namespace platform
