// The webcam driven through a synthetic V4L2 kernel: which device is taken (or why none), frames
// converted and scaled, frames past the limits dropped, a stream that breaks, and still photos.
#include <gtest/gtest.h>

#include <linux/videodev2.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/sensors/CameraDevices.h"
#include "platform/sensors/SyntheticWebcam.h"
#include "platform/sensors/WebcamCamera.h"

using namespace platform;

namespace {

// Describes one scripted device. A nonzero openError is the errno with which opening the node
// fails; fields not set here keep their defaults, among them a picture of 640 by 480.
SyntheticWebcamDevice device(std::string node, std::vector<std::uint32_t> formats, int openError = 0) {
    SyntheticWebcamDevice d;
    d.node = std::move(node);
    d.formats = std::move(formats);
    d.openError = openError;
    return d;
}

// Pixels hold alpha, red, green and blue from the top byte down, so shifts of 16, 8 and 0 pick the
// colours. For 0xff1428c8 they give 20, 40 and 200.
int channel(std::uint32_t px, int shift) { return static_cast<int>((px >> shift) & 0xff); }

// The camera streaming from one scripted device, captured by hand.
struct Streaming {
    // The test keeps its own hold on the kernel, so it can change the device in mid-stream and
    // read the counters after the camera is gone.
    std::shared_ptr<SyntheticV4l2Kernel> kernel = std::make_shared<SyntheticV4l2Kernel>();
    std::shared_ptr<WebcamCamera> camera;
    explicit Streaming(SyntheticWebcamDevice d, WebcamLimits limits = {}) {
        kernel->addDevice(std::move(d));
        camera = WebcamCamera::open(kernel, {}, limits);
        // Has to come before start(). Without a capture thread a frame is taken only when the test
        // calls captureOne(), which makes counts and states exact.
        camera->setUsesCaptureThread(false);
    }
};

}  // namespace

TEST(Webcam, TakesTheFirstCaptureDeviceThatOpensOrSaysWhyNone) {
    const std::uint32_t yuyv = V4L2_PIX_FMT_YUYV, mjpeg = V4L2_PIX_FMT_MJPEG, nv12 = V4L2_PIX_FMT_NV12;
    SyntheticWebcamDevice metadata = device("/dev/video0", {yuyv});
    // The node opens like any other but cannot capture, so the search has to look past it to the
    // next one.
    metadata.capture = false;
    SyntheticWebcamDevice huge = device("/dev/video0", {yuyv});
    // 8000 by 6000 is 48 million pixels, more than the default limits allow.
    huge.width = 8000, huge.height = 6000;
    SyntheticWebcamDevice shortLines = device("/dev/video0", {yuyv});
    // YUYV takes two bytes a pixel, so a line of 640 pixels needs 1280 bytes. With only 600,
    // converting a line would read beyond it.
    shortLines.bytesPerLine = 600;
    struct Case {
        const char* what;
        std::vector<SyntheticWebcamDevice> devices;
        WebcamState state;
        std::string node;
        // Cases that leave this out expect YUYV, or never compare it because no device is ready.
        WebcamPixelFormat format = WebcamPixelFormat::Yuyv;
    } cases[] = {
        {"no device", {}, WebcamState::NoDevice, ""},
        {"no permission", {device("/dev/video0", {yuyv}, EACCES)}, WebcamState::Denied, ""},
        {"not permitted", {device("/dev/video0", {yuyv}, EPERM)}, WebcamState::Denied, ""},
        {"busy", {device("/dev/video0", {yuyv}, EBUSY)}, WebcamState::NoDevice, ""},
        {"denied, then one that opens", {device("/dev/video0", {yuyv}, EACCES), device("/dev/video1", {mjpeg})},
         WebcamState::Ready, "/dev/video1", WebcamPixelFormat::Mjpeg},
        {"metadata node first", {metadata, device("/dev/video1", {mjpeg, yuyv})}, WebcamState::Ready, "/dev/video1"},
        {"no usable format", {device("/dev/video0", {nv12})}, WebcamState::NoDevice, ""},
        {"picture past the limit", {huge}, WebcamState::NoDevice, ""},
        {"lines shorter than the picture", {shortLines}, WebcamState::NoDevice, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto kernel = std::make_shared<SyntheticV4l2Kernel>();
        for (const auto& d : c.devices) kernel->addDevice(d);
        const auto camera = WebcamCamera::open(kernel);
        EXPECT_EQ(camera->state(), c.state);
        // A refusal is reported only if no other device could be used: the case with a denied
        // first node and a working second one ends as Ready.
        EXPECT_EQ(camera->isAuthorizationDenied(), c.state == WebcamState::Denied);
        if (c.state == WebcamState::Ready) {
            EXPECT_EQ(camera->node(), c.node);
            // The device after the metadata node lists MJPEG before YUYV and is still expected to
            // use YUYV, so the choice does not follow the device's order.
            EXPECT_EQ(camera->pixelFormat(), c.format);
            EXPECT_EQ(camera->width(), 640);
            EXPECT_TRUE(camera->problem().empty());
            // Exactly one descriptor stays open, which also proves that nodes passed over on the
            // way were closed again.
            EXPECT_EQ(kernel->openDescriptors(), 1);
        } else {
            EXPECT_FALSE(camera->problem().empty());
            EXPECT_EQ(kernel->openDescriptors(), 0);  // nothing left open
            EXPECT_FALSE(camera->start());
        }
    }
    // A node named outright that does not exist.
    EXPECT_EQ(WebcamCamera::open(std::make_shared<SyntheticV4l2Kernel>(), "/dev/video7")->state(), WebcamState::NoDevice);
}

TEST(Webcam, FramesAreConvertedAndScaledToTheBoxAsked) {
    struct Case {
        const char* what;
        std::uint32_t format;
        std::vector<std::uint8_t> frame;
        // A box of 0 by 0 asks for the full size. Otherwise the picture is fitted inside with its
        // proportions kept and is never enlarged: 640 by 480 in a box of 100 gives 100 by 75, and
        // in a box of 70 the height of 52.5 is rounded to 53.
        int boxW, boxH;
        int width, height;
        // The expected colour after conversion. In YUYV video range, luma 16 is black and 235 is
        // white with both chroma values at 128, so these must stretch to 0 and 255.
        int r, g, b;
    } cases[] = {
        {"YUYV white, full size", V4L2_PIX_FMT_YUYV, SyntheticV4l2Kernel::yuyvFrame(640, 480, 235, 128, 128), 0, 0, 640, 480,
         255, 255, 255},
        {"YUYV black, halved", V4L2_PIX_FMT_YUYV, SyntheticV4l2Kernel::yuyvFrame(640, 480, 16, 128, 128), 320, 240, 320, 240,
         0, 0, 0},
        {"YUYV red, fitted into a square", V4L2_PIX_FMT_YUYV, SyntheticV4l2Kernel::yuyvFrame(640, 480, 81, 90, 240), 100,
         100, 100, 75, 255, 0, 0},
        {"MJPEG blue, full size", V4L2_PIX_FMT_MJPEG, SyntheticV4l2Kernel::jpegFrame(640, 480, 20, 40, 200), 0, 0, 640, 480,
         20, 40, 200},
        {"MJPEG green, an eighth and a bit", V4L2_PIX_FMT_MJPEG, SyntheticV4l2Kernel::jpegFrame(640, 480, 30, 180, 60), 70,
         70, 70, 53, 30, 180, 60},
        {"a box larger than the picture", V4L2_PIX_FMT_MJPEG, SyntheticV4l2Kernel::jpegFrame(640, 480, 200, 200, 200),
         4000, 4000, 640, 480, 200, 200, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SyntheticWebcamDevice d = device("/dev/video0", {c.format});
        d.frames = {c.frame};
        Streaming s(d);
        ASSERT_TRUE(s.camera->start());
        // The size may be set while streaming and applies to the next frame captured.
        s.camera->setOutputSize(c.boxW, c.boxH);
        ASSERT_TRUE(s.camera->captureOne(0));
        const auto frame = s.camera->latestFrame();
        ASSERT_TRUE(frame);
        // Serials begin at 1, which leaves 0 to mean that no frame has come yet.
        EXPECT_EQ(frame->serial, 1u);
        EXPECT_EQ(frame->width, c.width);
        EXPECT_EQ(frame->height, c.height);
        ASSERT_EQ(frame->pixels.size(), static_cast<std::size_t>(c.width) * c.height);
        // The first, middle and last pixels are sampled, so a picture filled only in part or
        // shifted at its end is noticed without comparing all of it.
        for (std::uint32_t px : {frame->pixels.front(), frame->pixels[frame->pixels.size() / 2], frame->pixels.back()}) {
            EXPECT_EQ(px >> 24, 0xffu);
            // The tolerance of 4 allows for JPEG loss and for rounding in the colour conversion.
            EXPECT_NEAR(channel(px, 16), c.r, 4);
            EXPECT_NEAR(channel(px, 8), c.g, 4);
            EXPECT_NEAR(channel(px, 0), c.b, 4);
        }
    }
}

// A bad frame costs only itself. captureOne() still returns true for it, since its result tells
// whether the stream lives, not whether a picture came out.
TEST(Webcam, FramesPastTheLimitsOrBrokenAreDroppedAndTheStreamGoesOn) {
    const auto jpeg = SyntheticV4l2Kernel::jpegFrame(640, 480, 10, 20, 30);
    const std::vector<std::uint8_t> truncated(jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size() / 2));
    std::vector<std::uint8_t> garbage(5000, 0x5a);
    garbage[0] = 0xff, garbage[1] = 0xd8;  // a start-of-image marker and nothing sensible after it
    WebcamLimits small;
    // The limit is 153,600 pixels. The announced 320 by 240 is 76,800 and passes, while the JPEG
    // itself holds 640 by 480, or 307,200, so the size inside the data must be checked as well.
    small.maxPixels = 320 * 240 * 2;  // the capture size passes, a larger picture inside a frame does not
    SyntheticWebcamDevice shortBuffer = device("/dev/video0", {V4L2_PIX_FMT_YUYV});
    shortBuffer.width = 320, shortBuffer.height = 240;
    shortBuffer.frames = {SyntheticV4l2Kernel::yuyvFrame(320, 240, 100, 128, 128)};
    // A picture of 320 by 240 in YUYV needs 153,600 bytes. With 1000 reported, the rest of the
    // buffer would hold no data of this frame.
    shortBuffer.bytesUsedOverride = 1000;  // less than one picture's worth
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bad;
        WebcamLimits limits;
    } cases[] = {{"not a JPEG", garbage, {}},
                 {"cut off", truncated, {}},
                 {"larger than the limit inside", jpeg, small}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SyntheticWebcamDevice d = device("/dev/video0", {V4L2_PIX_FMT_MJPEG});
        d.width = 320, d.height = 240;
        // A buffer of 1 MiB has room for every test frame, so a frame is dropped for its content
        // and not for its length.
        d.bufferLength = 1 << 20;
        // The device plays these in order: first the bad frame, then a good one of the announced
        // size.
        d.frames = {c.bad, SyntheticV4l2Kernel::jpegFrame(320, 240, 10, 20, 30)};
        Streaming s(d, c.limits);
        ASSERT_TRUE(s.camera->start());
        EXPECT_TRUE(s.camera->captureOne(0));
        // A dropped frame does not advance the serial, so a viewer waiting for a newer one is not
        // woken by it.
        EXPECT_EQ(s.camera->frameSerial(), 0u);
        EXPECT_EQ(s.camera->droppedFrames(), 1u);
        EXPECT_TRUE(s.camera->captureOne(0));  // the next good one shows
        EXPECT_EQ(s.camera->frameSerial(), 1u);
        EXPECT_EQ(s.camera->state(), WebcamState::Streaming);
    }
    {
        SCOPED_TRACE("a driver that reports more bytes than its buffer holds");
        SyntheticWebcamDevice d = device("/dev/video0", {V4L2_PIX_FMT_MJPEG});
        d.width = 16, d.height = 16;  // buffers of 256 bytes
        // This JPEG is longer than the 256-byte buffer. Reading as many bytes as the driver
        // reports would run past the end of the mapping, so the frame must be dropped.
        d.frames = {SyntheticV4l2Kernel::jpegFrame(640, 480, 10, 20, 30)};
        Streaming s(d);
        ASSERT_TRUE(s.camera->start());
        EXPECT_TRUE(s.camera->captureOne(0));
        EXPECT_EQ(s.camera->droppedFrames(), 1u);
    }
    {
        SCOPED_TRACE("a YUYV frame shorter than its picture");
        Streaming s(shortBuffer);
        ASSERT_TRUE(s.camera->start());
        EXPECT_TRUE(s.camera->captureOne(0));
        EXPECT_EQ(s.camera->droppedFrames(), 1u);
    }
    {
        SCOPED_TRACE("buffers larger than the limit are never mapped");
        SyntheticWebcamDevice d = device("/dev/video0", {V4L2_PIX_FMT_YUYV});
        // A 640 by 480 YUYV picture needs 614,400 bytes; this device claims 64 MiB for each
        // buffer.
        d.bufferLength = 64u << 20;
        Streaming s(d);
        EXPECT_FALSE(s.camera->start());
        EXPECT_EQ(s.camera->state(), WebcamState::Failed);
        EXPECT_EQ(s.kernel->mappedBuffers(), 0);
        // Streaming was never switched on: the length is checked before anything is mapped or
        // started.
        EXPECT_EQ(s.kernel->streamOns(), 0);
    }
}

TEST(Webcam, AStreamThatBreaksFailsOnceAndReleasesItsBuffersWhenStopped) {
    SyntheticWebcamDevice d = device("/dev/video0", {V4L2_PIX_FMT_YUYV});
    d.frames = {SyntheticV4l2Kernel::yuyvFrame(640, 480, 120, 128, 128)};
    // Two frames are delivered and the third attempt fails, as when a device is pulled out.
    d.failAfterFrames = 2;
    Streaming s(d);
    ASSERT_TRUE(s.camera->start());
    EXPECT_TRUE(s.camera->start());  // a second viewer
    // Both viewers share one stream: the second start() only adds a hold and maps no further
    // buffers.
    EXPECT_EQ(s.kernel->mappedBuffers(), 4);
    EXPECT_TRUE(s.camera->captureOne(0));
    EXPECT_TRUE(s.camera->captureOne(0));
    EXPECT_FALSE(s.camera->captureOne(0));  // the device went away
    EXPECT_EQ(s.camera->state(), WebcamState::Failed);
    EXPECT_NE(s.camera->problem().find("stream stopped"), std::string::npos);
    // Both frames taken before the break still count; the failure itself adds none.
    EXPECT_EQ(s.camera->frameSerial(), 2u);
    // Once broken, the stream keeps answering false and does not try the device again by itself.
    EXPECT_FALSE(s.camera->captureOne(0));
    s.camera->stop();
    EXPECT_EQ(s.kernel->mappedBuffers(), 4);  // the other viewer still holds the stream
    s.camera->stop();
    EXPECT_EQ(s.kernel->mappedBuffers(), 0);
    // Streaming is switched off once, by the last stop(), although the stream had already failed.
    EXPECT_EQ(s.kernel->streamOffs(), 1);
    // Releasing the buffers does not clear the failure, so a viewer can still learn why the
    // picture went away.
    EXPECT_EQ(s.camera->state(), WebcamState::Failed);
    // A new viewer opens the node again; the device is still broken, so the stream fails again.
    EXPECT_TRUE(s.camera->start());
    // One descriptor, not two: the one from the broken stream was closed when the node was opened
    // again.
    EXPECT_EQ(s.kernel->openDescriptors(), 1);
    // The device has already used up its two frames, and opening it again does not reset that
    // count, so the very first capture fails.
    EXPECT_FALSE(s.camera->captureOne(0));
    EXPECT_EQ(s.camera->state(), WebcamState::Failed);
    s.camera->stop();
    // Stopping releases the buffers, and destroying the camera closes the descriptor; the checks
    // below need both.
    s.camera.reset();
    EXPECT_EQ(s.kernel->openDescriptors(), 0);
    EXPECT_EQ(s.kernel->mappedBuffers(), 0);
}

// The time is passed in by the caller, so the test steps through more than a minute of waiting
// without sleeping. Holds by viewers outlive the break, and they are the reason a restart is tried
// at all.
TEST(Webcam, AHeldStreamThatBreaksIsStartedAgainWithLongerWaitsUntilItRuns) {
    SyntheticWebcamDevice d = device("/dev/video0", {V4L2_PIX_FMT_YUYV});
    d.frames = {SyntheticV4l2Kernel::yuyvFrame(640, 480, 120, 128, 128)};
    d.failAfterFrames = 1;
    Streaming s(d);
    // Without a viewer there is nothing to restart, whatever the state of the device.
    EXPECT_FALSE(s.camera->retryIfBroken(0));  // nothing held
    ASSERT_TRUE(s.camera->start());
    EXPECT_FALSE(s.camera->retryIfBroken(0));  // streaming
    EXPECT_TRUE(s.camera->captureOne(0));
    EXPECT_FALSE(s.camera->captureOne(0));
    ASSERT_EQ(s.camera->state(), WebcamState::Failed);
    EXPECT_TRUE(s.camera->start());  // a second viewer holds the broken stream too

    // Unplugged: each try fails and the next waits twice as long, up to 30 s.
    s.kernel->setOpenError("/dev/video0", ENODEV);
    // An arbitrary starting point; only differences from it matter.
    double now = 100;
    // The first call after a break makes no attempt. It only sets the time of the next one, so the
    // result is false.
    EXPECT_FALSE(s.camera->retryIfBroken(now));  // the break is seen: first try in 1 s
    // The wait doubles from 1 to 16, and the next step would be 32, which is cut to 30 and stays
    // there.
    const double waits[] = {1, 2, 4, 8, 16, 30, 30};
    for (double wait : waits) {
        ASSERT_TRUE(s.camera->nextRetry().has_value());
        EXPECT_DOUBLE_EQ(*s.camera->nextRetry() - now, wait);
        // A hundredth of a second early nothing is tried, and the planned time must not move.
        EXPECT_FALSE(s.camera->retryIfBroken(now + wait - 0.01));
        now += wait;
        // True means that an attempt was made, not that it worked: the node cannot be opened, so
        // the next line still finds no stream.
        EXPECT_TRUE(s.camera->retryIfBroken(now));
        EXPECT_FALSE(s.camera->isStreaming());
    }
    // One attempt for each entry in the list of waits; the calls that came too early are not
    // counted.
    EXPECT_EQ(s.camera->restartAttempts(), 7);
    // Failed attempts must leave nothing behind, or a device unplugged for hours would use up
    // descriptors.
    EXPECT_EQ(s.kernel->openDescriptors(), 0);
    EXPECT_EQ(s.kernel->mappedBuffers(), 0);

    // Plugged back and working: the next try streams again and the waits start afresh.
    s.kernel->setOpenError("/dev/video0", 0);
    // A negative count takes the scripted failure away, so that frames flow again.
    s.kernel->setFailAfterFrames("/dev/video0", -1);
    // The last planned wait was already at the cap, so the next attempt falls due 30 seconds on.
    now += 30;
    EXPECT_TRUE(s.camera->retryIfBroken(now));
    EXPECT_TRUE(s.camera->isStreaming());
    EXPECT_FALSE(s.camera->nextRetry().has_value());
    EXPECT_TRUE(s.camera->captureOne(0));
    // The serial carries on over the restart: one frame before the break and one after it make 2.
    // Starting again at 1 would look like an old frame to a viewer.
    EXPECT_EQ(s.camera->frameSerial(), 2u);
    EXPECT_EQ(s.kernel->openDescriptors(), 1);
    EXPECT_EQ(s.kernel->mappedBuffers(), 4);
    // Two viewers were counted, one of them while the stream was broken. The restart keeps both
    // holds, so it takes two stops to release the buffers.
    s.camera->stop();
    EXPECT_TRUE(s.camera->isStreaming());  // the other viewer
    s.camera->stop();
    EXPECT_EQ(s.kernel->mappedBuffers(), 0);
}

TEST(Webcam, TheCaptureThreadPublishesFramesUntilStopped) {
    auto kernel = std::make_shared<SyntheticV4l2Kernel>();
    SyntheticWebcamDevice d = device("/dev/video0", {V4L2_PIX_FMT_MJPEG});
    d.frames = {SyntheticV4l2Kernel::jpegFrame(640, 480, 90, 90, 90)};
    d.failAfterFrames = 50;  // ends the stream on its own should a stop never come
    kernel->addDevice(d);
    const auto camera = WebcamCamera::open(kernel);
    // Set before the start, so that even the first frame from the thread has this size.
    camera->setOutputSize(160, 120);
    ASSERT_TRUE(camera->start());
    // Waits for any serial above 0, that is, for the first frame. The limit keeps the test from
    // hanging if none comes.
    ASSERT_TRUE(camera->waitForFrameAfter(0, 10000));
    camera->stop();
    // The last frame stays readable after the stream has stopped and its buffers are unmapped.
    const auto frame = camera->latestFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->width, 160);
    EXPECT_NEAR(channel(frame->pixels[0], 8), 90, 4);
    EXPECT_EQ(kernel->mappedBuffers(), 0);
}

TEST(Webcam, TheSharedWebcamIsTheOneLensOfTheCameraViews) {
    // The shared webcam belongs to the whole process, so this also checks that no earlier test
    // left one behind.
    EXPECT_FALSE(CameraDevices::usesWebcam());
    EXPECT_EQ(CameraDevices::availableLenses().size(), VirtualSkyCamera::availableLenses().size());
    auto kernel = std::make_shared<SyntheticV4l2Kernel>();
    kernel->addDevice(device("/dev/video0", {V4L2_PIX_FMT_YUYV}));
    auto camera = WebcamCamera::open(kernel);
    camera->setFieldOfView(72);
    camera->setFieldOfView(-5);  // refused
    WebcamCamera::setShared(camera);
    const auto lenses = CameraDevices::availableLenses();
    // A shared webcam replaces the virtual lenses and is not added to them, which is why the
    // telephoto lens can no longer be found below.
    ASSERT_EQ(lenses.size(), 1u);
    EXPECT_EQ(lenses[0].deviceType, "builtInWideAngleCamera");
    // The refused value of -5 leaves the earlier 72 in place.
    EXPECT_EQ(lenses[0].fieldOfView, 72.0f);
    EXPECT_EQ(lenses[0].width, 640);
    EXPECT_EQ(lenses[0].height, 480);
    EXPECT_TRUE(CameraDevices::canOpen("builtInWideAngleCamera"));
    EXPECT_FALSE(CameraDevices::lens("builtInTelephotoCamera"));
    EXPECT_FALSE(CameraDevices::isAuthorizationDenied());

    auto refused = std::make_shared<SyntheticV4l2Kernel>();
    refused->addDevice(device("/dev/video0", {V4L2_PIX_FMT_YUYV}, EACCES));
    // A webcam that was refused is still shared, so that the views can report the missing
    // permission instead of falling back to the virtual sky.
    WebcamCamera::setShared(WebcamCamera::open(refused));
    EXPECT_TRUE(CameraDevices::isAuthorizationDenied());
    EXPECT_FALSE(CameraDevices::canOpen("builtInWideAngleCamera"));
    // Puts the virtual lenses back for the tests that follow.
    WebcamCamera::setShared(nullptr);
}

// A stored name is only a wish: it is checked for its form, tried first, and passed over for
// another device if it cannot be used.
TEST(Webcam, TheStoredChoiceIsTriedFirstAndOnlyWhenItNamesAVideoNode) {
    const std::uint32_t yuyv = V4L2_PIX_FMT_YUYV;
    // The accepted form is /dev/video followed by one to three digits: 0, 12 and 999 pass, while
    // 1000 has a digit too many.
    for (const char* text : {"/dev/video0", "/dev/video12", "/dev/video999"}) EXPECT_TRUE(WebcamCamera::isVideoNodeName(text)) << text;
    // The whole text has to match. Checking only the beginning would let "/dev/video1/../sda"
    // through, which leads to a different device.
    for (const char* text : {"", "/dev/video", "/dev/video1000", "/dev/video1/../sda", "/dev/sda", "video0", "/dev/video-1",
                             "/tmp/dev/video0"})
        EXPECT_FALSE(WebcamCamera::isVideoNodeName(text)) << text;
    struct Case {
        const char* what;
        std::string preferred;
        std::vector<SyntheticWebcamDevice> devices;
        std::string node;
        WebcamState state;
    } cases[] = {
        {"nothing stored: the first", "", {device("/dev/video0", {yuyv}), device("/dev/video2", {yuyv})}, "/dev/video0",
         WebcamState::Ready},
        {"the stored one", "/dev/video2", {device("/dev/video0", {yuyv}), device("/dev/video2", {yuyv})}, "/dev/video2",
         WebcamState::Ready},
        {"stored but unplugged: the first", "/dev/video4", {device("/dev/video0", {yuyv}), device("/dev/video2", {yuyv})},
         "/dev/video0", WebcamState::Ready},
        {"stored but refused: another that opens", "/dev/video0",
         {device("/dev/video0", {yuyv}, EACCES), device("/dev/video2", {yuyv})}, "/dev/video2", WebcamState::Ready},
        {"stored and refused, nothing else", "/dev/video0", {device("/dev/video0", {yuyv}, EACCES)}, "",
         WebcamState::Denied},
        {"not a node: ignored", "/dev/video2/../../sda", {device("/dev/video0", {yuyv}), device("/dev/video2", {yuyv})},
         "/dev/video0", WebcamState::Ready},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto kernel = std::make_shared<SyntheticV4l2Kernel>();
        for (const auto& d : c.devices) kernel->addDevice(d);
        const auto camera = WebcamCamera::openPreferring(kernel, c.preferred);
        EXPECT_EQ(camera->state(), c.state);
        if (c.state == WebcamState::Ready) {
            // The node is compared only for a ready camera; in the denied case no device was
            // taken.
            EXPECT_EQ(camera->node(), c.node);
        }
        // A preferred node that was tried and refused must not stay open beside the one finally
        // taken.
        EXPECT_EQ(kernel->openDescriptors(), c.state == WebcamState::Ready ? 1 : 0);
    }
}

// The photo is made from the next captured frame and not from the preview, which may already be
// scaled down. The callback runs later, on the main run loop, once for each request.
TEST(Webcam, AStillPhotoIsTheNextFrameAtFullSizeAsAJpeg) {
    // The preview is asked for a small box; the photo keeps the captured size.
    struct Case {
        const char* what;
        std::uint32_t format;
        int width, height;
        std::vector<std::uint8_t> frame;
        int r, g, b;
    } cases[] = {
        {"YUYV", V4L2_PIX_FMT_YUYV, 640, 480, SyntheticV4l2Kernel::yuyvFrame(640, 480, 81, 90, 240), 255, 0, 0},
        {"MJPEG past the preview's largest side", V4L2_PIX_FMT_MJPEG, 2560, 1440,
         SyntheticV4l2Kernel::jpegFrame(2560, 1440, 20, 40, 200), 20, 40, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SyntheticWebcamDevice d = device("/dev/video0", {c.format});
        d.width = c.width, d.height = c.height;
        // 8 MiB is ample for either frame, so neither is dropped for its length.
        d.bufferLength = 8u << 20;
        d.frames = {c.frame};
        WebcamLimits limits;
        // Limits the preview only: the second case is 2560 pixels wide, twice this, and its photo
        // must still come out at 2560.
        limits.maxOutputSide = 1280;
        Streaming s(d, limits);
        ASSERT_TRUE(s.camera->start());
        s.camera->setOutputSize(160, 120);
        // A counter rather than a flag, so that a second call for the same request would be
        // noticed.
        int calls = 0;
        std::optional<std::vector<std::uint8_t>> photo;
        s.camera->captureStill([&](std::optional<std::vector<std::uint8_t>> jpeg, const std::string&) {
            ++calls;
            photo = std::move(jpeg);
        });
        RunLoop::main().runUntilIdle();
        EXPECT_EQ(calls, 0);  // waits for a frame
        ASSERT_TRUE(s.camera->captureOne(0));
        // Capturing only queues the answer; the callback runs when the loop does.
        RunLoop::main().runUntilIdle();
        ASSERT_EQ(calls, 1);
        ASSERT_TRUE(photo);
        EXPECT_EQ(s.camera->latestFrame()->width, 160);  // the preview kept its size
        WebcamFrame decoded;
        WebcamLimits big;
        // Zero lifts the limit on the side, and the box of 0 by 0 below asks for no scaling, so
        // the decoded size is that of the photo itself.
        big.maxOutputSide = 0;
        ASSERT_TRUE(WebcamCamera::decodeMjpeg(photo->data(), photo->size(), big, 0, 0, decoded));
        EXPECT_EQ(decoded.width, c.width);
        EXPECT_EQ(decoded.height, c.height);
        const std::uint32_t px = decoded.pixels[decoded.pixels.size() / 2];
        // The tolerance is wider than for preview frames, which leaves room for the loss when a
        // YUYV picture is encoded as JPEG and decoded again.
        EXPECT_NEAR(channel(px, 16), c.r, 6);
        EXPECT_NEAR(channel(px, 8), c.g, 6);
        EXPECT_NEAR(channel(px, 0), c.b, 6);
        ASSERT_TRUE(s.camera->captureOne(0));  // one photo per request
        RunLoop::main().runUntilIdle();
        EXPECT_EQ(calls, 1);
    }
}

// Every request gets exactly one answer, whatever ends it: no stream, another request already
// waiting, a cancellation or a break. Each failure carries a reason.
TEST(Webcam, AStillPhotoThatCannotComeSaysWhyOnce) {
    std::vector<std::uint8_t> garbage(5000, 0x5a);
    garbage[0] = 0xff, garbage[1] = 0xd8;
    SyntheticWebcamDevice d = device("/dev/video0", {V4L2_PIX_FMT_MJPEG});
    d.bufferLength = 1 << 20;
    // The two frames are played in turn, so the captures give garbage, a good picture and garbage
    // again; the fourth attempt breaks the stream.
    d.frames = {garbage, SyntheticV4l2Kernel::jpegFrame(640, 480, 10, 20, 30)};
    d.failAfterFrames = 3;
    Streaming s(d);
    struct Result {
        int calls = 0;
        bool photo = false;
        std::string why;
    };
    // The callback keeps a reference to the result, so each Result must outlive the answer to its
    // request.
    const auto request = [&](Result& r) {
        s.camera->captureStill([&r](std::optional<std::vector<std::uint8_t>> jpeg, const std::string& why) {
            ++r.calls;
            r.photo = jpeg.has_value();
            r.why = why;
        });
    };
    Result notStreaming;
    request(notStreaming);
    // Even an immediate refusal is delivered through the run loop, so a caller has one path for
    // success and failure.
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(notStreaming.calls, 1);
    EXPECT_FALSE(notStreaming.photo);
    EXPECT_FALSE(notStreaming.why.empty());

    ASSERT_TRUE(s.camera->start());
    Result first, second;
    request(first);
    request(second);  // one at a time
    RunLoop::main().runUntilIdle();
    // The second request is refused at once, while the first goes on waiting undisturbed and still
    // gets its photo.
    EXPECT_EQ(second.calls, 1);
    EXPECT_FALSE(second.photo);
    EXPECT_TRUE(s.camera->captureOne(0));  // a broken frame: the request waits for the next
    RunLoop::main().runUntilIdle();
    // A dropped frame neither answers nor ends the request; it stays pending until a usable frame
    // arrives.
    EXPECT_EQ(first.calls, 0);
    EXPECT_TRUE(s.camera->isStillPending());
    EXPECT_TRUE(s.camera->captureOne(0));
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(first.calls, 1);
    EXPECT_TRUE(first.photo);

    Result cancelled, broken;
    request(cancelled);
    s.camera->cancelStill("too late");
    // The second cancellation finds no request, so the reason stays "too late" and the count stays
    // at one.
    s.camera->cancelStill("again");  // nothing waits any more
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(cancelled.calls, 1);
    EXPECT_EQ(cancelled.why, "too late");
    request(broken);
    EXPECT_TRUE(s.camera->captureOne(0));  // the third frame: garbage again, dropped
    EXPECT_FALSE(s.camera->captureOne(0));  // the stream breaks
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(broken.calls, 1);
    EXPECT_FALSE(broken.photo);
    // The request gets the stream's own problem text as its reason, so a break does not leave the
    // caller waiting forever.
    EXPECT_NE(broken.why.find("stream stopped"), std::string::npos);
    s.camera->stop();
}
