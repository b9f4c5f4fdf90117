// A webcam's frame is whatever its driver wrote into the buffer: an MJPEG frame either is dropped
// or decodes within the pixel limit to a picture no larger than the box asked for, and a YUYV
// frame converts only when its bytes cover the picture.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "fuzz/FuzzInput.h"
#include "platform/sensors/WebcamCamera.h"

using skyvela::fuzz::fail;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::WebcamLimits limits;
    limits.maxPixels = 1024 * 768;  // keeps each run short
    platform::WebcamFrame frame;
    if (platform::WebcamCamera::decodeMjpeg(data, size, limits, 64, 48, frame)) {
        if (frame.width <= 0 || frame.height <= 0 || frame.width > 64 || frame.height > 48)
            fail("a decoded frame is outside the box asked for");
        if (frame.pixels.size() != static_cast<std::size_t>(frame.width) * frame.height)
            fail("a decoded frame's pixels do not match its size");
        for (std::uint32_t px : frame.pixels)
            if ((px >> 24) != 0xff) fail("a decoded frame is not opaque");
    }
    // The same bytes as YUYV lines of 16 pixels: as many lines as they hold convert, one more does not.
    const std::size_t lines = size / 32;
    std::vector<std::uint32_t> out(8 * 4);
    if (lines >= 1 && lines <= 4096 &&
        !platform::WebcamCamera::convertYuyv(data, size, 16, static_cast<int>(lines), 32, 8,
                                             static_cast<int>(std::min<std::size_t>(lines, 4)), out.data()))
        fail("a YUYV frame whose bytes cover it was refused");
    if (lines < 4096 && platform::WebcamCamera::convertYuyv(data, size, 16, static_cast<int>(lines) + 1, 32, 8, 1, out.data()))
        fail("a YUYV frame converted from too few bytes");
    return 0;
}
