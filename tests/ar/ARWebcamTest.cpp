// The camera views over a webcam (a synthetic one): its picture at the overlay's scale and turned
// with the device's roll, the field-of-view and device settings, a refused camera's alert, a
// broken stream, the still photo in the shared picture, and the calibration banner's help video.
#include <gtest/gtest.h>

#include <linux/videodev2.h>

#include <cmath>

#include "ar/ARViewController.h"
#include "ar/BodyInfoARViewController.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/Bundle.h"
#include "platform/sensors/MotionSource.h"
#include "platform/sensors/SyntheticWebcam.h"
#include "platform/sensors/WebcamCamera.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/TestWindow.h"
#include "ar/ARCameraPreviewView.h"
#include "ui/ScreenSkyvela.h"

using namespace skyvela;

namespace {

platform::Location webcamZurich() {
    platform::Location l;
    l.coordinate = {47.37, 8.54};
    l.horizontalAccuracy = 10;
    return l;
}

// Each test first sets up its devices and settings, then calls open(), which builds and shows the
// controller. The motion source and the webcam are process-wide, so SetUp and TearDown install and
// clear them around each test.
class ARWebcam : public ::testing::Test {
protected:
    std::shared_ptr<platform::SimulatedMotionSource> device = platform::SimulatedMotionSource::create();
    std::shared_ptr<platform::SyntheticV4l2Kernel> kernel = std::make_shared<platform::SyntheticV4l2Kernel>();
    std::shared_ptr<platform::WebcamCamera> webcam;
    // Members are destroyed in reverse order, so the window, which keeps the shown controllers
    // alive, goes before the webcam, the kernel and the motion source declared above it.
    platform::TestWindow window{platform::DeviceProfile::phonePortrait()};
    std::shared_ptr<BodyInfoARViewController> ar;

    void SetUp() override { platform::MotionSource::setShared(device); }
    // Both shared sources are set back to null, so a webcam or an attitude from one test cannot
    // reach the next.
    void TearDown() override {
        ar.reset();
        platform::WebcamCamera::setShared(nullptr);
        platform::MotionSource::setShared(nullptr);
    }
    // Call this before open(), so that the controller finds the webcam when it appears. The device
    // joins the kernel before WebcamCamera::open() looks there. The argument is taken by value, so
    // later changes to the caller's description have no effect.
    void useWebcam(platform::SyntheticWebcamDevice d) {
        kernel->addDevice(std::move(d));
        webcam = platform::WebcamCamera::open(kernel);
        webcam->setUsesCaptureThread(false);  // frames are taken by hand below
        platform::WebcamCamera::setShared(webcam);
    }
    // The view is loaded before the window shows it, because metalView() must exist for its scale
    // to be set before the first frame. The short run lets the appearance finish, and the explicit
    // draw then gives the tests one finished frame to start from.
    void open() {
        ar = BodyInfoARViewController::create(webcamZurich(), 0, platform::Date(800000000));
        ar->loadViewIfNeeded();
        ar->metalView()->setContentScale(1);
        window.show(platform::NavigationController::create(ar));
        window.runFor(0.1);
        ar->drawFrameIfNeeded();
    }
    // Gives null both when nothing is presented and when the presented controller is of another
    // kind, such as the share sheet. It needs open() first, since it goes through the navigation
    // controller.
    std::shared_ptr<platform::AlertController> alert() const {
        return std::dynamic_pointer_cast<platform::AlertController>(ar->navigationController()->presentedViewController());
    }
};

platform::SyntheticWebcamDevice greenCamera() {
    platform::SyntheticWebcamDevice d;
    d.formats = {V4L2_PIX_FMT_YUYV};
    d.frames = {platform::SyntheticV4l2Kernel::yuyvFrame(640, 480, 145, 54, 34)};  // green
    // One capture succeeds and the next one fails, which breaks the stream. Tests that need more
    // frames set this to -1, which means no failure.
    d.failAfterFrames = 1;
    return d;
}

}  // namespace

TEST_F(ARWebcam, ThePictureHasTheOverlaysScaleAndTheAngleComesFromTheSetting) {
    // Written before open(), because the controller's angle of view is expected to carry this
    // setting once it is shown.
    skyvelaUserDefaults().setFloat(50, "ar_webcam_field_of_view");
    useWebcam(greenCamera());
    open();
    EXPECT_EQ(ar->deviceCameraTypes().size(), 1u);  // one lens: no lens item
    EXPECT_NEAR(ar->cameraAngleOfView.vertical * 180 / M_PI, 50, 1e-4);
    // The ratio is that of the webcam's 640 by 480 frame, 640 / 480 = 1.333, not that of the
    // phone's screen.
    EXPECT_NEAR(ar->cameraAngleOfView.aspectRatio, 4.0 / 3.0, 1e-6);
    EXPECT_FALSE(alert());
    ASSERT_TRUE(webcam->isStreaming());

    auto preview = ar->captureView();
    ASSERT_TRUE(preview->showsWebcam());
    // The result says whether the view has something new to show. A fresh frame gives true, and so
    // does the change to the virtual sky below; a call with neither gives false.
    EXPECT_FALSE(preview->updateFromCamera());  // nothing new yet
    ASSERT_TRUE(webcam->captureOne(0));
    EXPECT_TRUE(preview->updateFromCamera());

    // Portrait: the frame's height spans the long side's 50°, so the webcam's width does.
    const platform::Rect r = preview->webcamFrameRect();
    const platform::Size b = preview->bounds().size;
    // In a view 400 wide and 800 high the picture is 800 by 600. It is centred across, so its left
    // edge lies at (400 - 800) / 2 = -200 and both sides are cut off, while 800 - 600 = 200 of the
    // height stays uncovered.
    EXPECT_NEAR(r.size.width, b.height, 0.5);
    EXPECT_NEAR(r.size.height, b.height * 0.75, 0.5);
    EXPECT_NEAR(r.origin.x + r.size.width / 2, b.width / 2, 0.5);
    const auto image = platform::Renderer::renderToImage(*preview, 1);
    const platform::Color middle = image->colorAt({b.width / 2, b.height / 2});
    EXPECT_GT(middle.green(), 0.6);
    EXPECT_LT(middle.red(), 0.2);
    // The probe lies halfway between the view's top and the picture's top edge, so it stays in the
    // uncovered band whatever the screen size.
    const platform::Color above = image->colorAt({b.width / 2, r.origin.y / 2});
    EXPECT_LT(above.green(), 0.05);  // what the webcam does not see stays black

    // The stream breaks: the virtual sky takes over, once.
    EXPECT_FALSE(webcam->captureOne(0));
    // The first update after the break reports a change because the view switches to the sky. The
    // second one below must report none, or the view would be redrawn for nothing.
    EXPECT_TRUE(preview->updateFromCamera());
    EXPECT_FALSE(preview->showsWebcam());
    EXPECT_FALSE(preview->updateFromCamera());

    // The device works again: a second after the break the view starts the stream again.
    kernel->setFailAfterFrames("/dev/video0", -1);
    // No simulated time passes between the break and this line, so 0.5 s is still too early for a
    // retry, and 0.5 + 0.6 = 1.1 s is just past the one-second wait. Exactly one attempt is
    // expected by then.
    window.runFor(0.5);
    EXPECT_FALSE(preview->showsWebcam());
    EXPECT_EQ(webcam->restartAttempts(), 0);
    window.runFor(0.6);
    EXPECT_EQ(webcam->restartAttempts(), 1);
    ASSERT_TRUE(webcam->isStreaming());
    // The view goes back to the webcam as soon as the stream runs, before the test has captured a
    // new frame by hand.
    EXPECT_TRUE(preview->showsWebcam());
    ASSERT_TRUE(webcam->captureOne(0));
    EXPECT_TRUE(preview->updateFromCamera());

    ar->viewDidDisappear(false);
    // Leaving the screen must release the stream's buffers; a count above zero would mean that the
    // webcam still holds memory mapped from the device.
    EXPECT_EQ(kernel->mappedBuffers(), 0);
}

TEST_F(ARWebcam, AnUnusableAngleSettingGivesSixtyDegrees) {
    useWebcam(greenCamera());
    // NAN belongs in the list because every ordered comparison with it is false, so a check that
    // only rejects values below or above the limits would let it through. No controller is opened:
    // the static function reads the setting anew at each call.
    for (float stored : {0.0f, -10.0f, 200.0f, NAN}) {
        skyvelaUserDefaults().setFloat(stored, "ar_webcam_field_of_view");
        EXPECT_EQ(ARViewController::webcamFieldOfView(), 60.0f) << stored;
    }
    skyvelaUserDefaults().setFloat(75, "ar_webcam_field_of_view");
    EXPECT_EQ(ARViewController::webcamFieldOfView(), 75.0f);
}

TEST_F(ARWebcam, ARefusedCameraIsSaidOnceAndTheOverlayStillRuns) {
    platform::SyntheticWebcamDevice d = greenCamera();
    // The error is set before useWebcam() because the device is copied into the kernel there.
    d.openError = EACCES;
    useWebcam(d);
    open();
    auto shown = alert();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->title(), platform::localizedString("camera_denied_error_title", "Common"));
    // The comparison above would also hold if a missing text came back as its key on both sides;
    // this line rules that out.
    EXPECT_NE(shown->title(), "camera_denied_error_title");
    EXPECT_EQ(*shown->message(), platform::localizedString("camera_denied_error_message_ios", "Common"));
    EXPECT_EQ(shown->actions().size(), 2u);  // OK and the settings
    shown->dismissViewController(false);
    window.runFor(0.1);
    // Called directly to act out a return to the screen. The refusal has already been told, so no
    // second alert may appear.
    ar->viewDidAppear(false);
    EXPECT_FALSE(alert());
    ar->drawFrameIfNeeded();
    EXPECT_FALSE(ar->isCoverShowing());
    EXPECT_GT(ar->framesDrawn(), 0u);
    EXPECT_FALSE(ar->captureView()->updateFromCamera());
}

TEST_F(ARWebcam, SharingTakesTheWebcamsStillPhotoOrElseThePictureOnShow) {
    platform::SyntheticWebcamDevice d = greenCamera();
    // The frames are handed out in turn and start over after the last: green, blue, green. The
    // different colours show later which frame ended up in the shared picture.
    d.frames.push_back(platform::SyntheticV4l2Kernel::yuyvFrame(640, 480, 41, 240, 110));  // blue
    d.failAfterFrames = -1;
    useWebcam(d);
    open();
    ASSERT_TRUE(webcam->captureOne(0));  // green on show
    ar->captureView()->updateFromCamera();
    ar->drawFrameIfNeeded();

    // This only starts the request for a photo. The picture is composed once a captured frame has
    // answered it, so the snapshot stays in progress and the shared data stays empty until then.
    ar->preShowActionSheet();
    EXPECT_TRUE(ar->isTakingSnapshot());
    EXPECT_TRUE(webcam->isStillPending());
    EXPECT_TRUE(window.rectOfText(platform::localizedString("generating_image", "Common")));
    window.runFor(0.1);
    EXPECT_TRUE(ar->lastSharedData().empty());  // waits for the photo
    ASSERT_TRUE(webcam->captureOne(0));  // the next frame, blue, is the photo
    // The live picture is now green while the photo is blue. Sharing the picture on show by
    // mistake would therefore give green and fail the colour check below.
    ASSERT_TRUE(webcam->captureOne(0));  // green on show again before the photo is composed
    window.runFor(0.1);
    EXPECT_FALSE(ar->isTakingSnapshot());
    ASSERT_FALSE(ar->lastSharedData().empty());
    const auto shared = platform::Image::fromData(ar->lastSharedData());
    ASSERT_TRUE(shared);
    // A point of the AR frame inside the webcam's picture, away from the horizon and the north line.
    platform::Rect frame = ar->metalView()->convertRect(ar->metalView()->bounds(), nullptr);
    // The shared picture starts at the top of the app frame, not of the window, so that offset is
    // taken off the window coordinates.
    frame.origin.y -= ScreenSkyvela::appFrame().origin.y;
    // Turns points into pixels of the shared image: an image 780 wide for an app frame 390 wide
    // gives k = 2.
    const double k = shared->size().width / ScreenSkyvela::appFrame().size.width;
    const platform::Color seen = shared->colorAt(
        {(frame.origin.x + frame.size.width * 0.3) * k, (frame.origin.y + frame.size.height * 0.35) * k});
    // The comparison between channels leaves room for the overlay's drawing and for image
    // compression, which an exact colour would not.
    EXPECT_GT(seen.blue(), seen.green() + 0.3);

    // No photo comes: after the time limit the picture on show is shared.
    ar->navigationController()->presentedViewController()->dismissViewController(false);
    window.runFor(0.1);
    ar->preShowActionSheet();
    // No frame is captured in this round, so only the time limit can end the wait. The probe comes
    // half a second before the limit, and the next run of one second ends half a second after it.
    window.runFor(ARViewController::kStillTimeLimit - 0.5);
    EXPECT_TRUE(ar->isTakingSnapshot());
    window.runFor(1);
    EXPECT_FALSE(ar->isTakingSnapshot());
    // The unanswered request is withdrawn, so a frame that arrives later is not taken for this
    // photo.
    EXPECT_FALSE(webcam->isStillPending());
    EXPECT_FALSE(ar->lastSharedData().empty());
    EXPECT_TRUE(ar->navigationController()->presentedViewController());  // the share sheet
}

TEST_F(ARWebcam, ThePictureTurnsWithTheDevicesRollSoItsHorizonLiesOnTheDrawnOne) {
    platform::SyntheticWebcamDevice d = greenCamera();
    d.failAfterFrames = -1;
    useWebcam(d);
    open();
    ASSERT_TRUE(webcam->captureOne(0));
    struct Case {
        const char* what;
        bool landscapeWindow;
        double roll;
        double turn;     // degrees, clockwise on screen
        // In portrait, a view 400 by 800 with an 800 by 600 picture has bands of 100 above and
        // below. Turned by 90 degrees, the picture is 600 across and 800 high and covers the view.
        // In an 800 by 400 landscape view the unturned picture covers it too.
        int bandAbove;   // 1: black above the picture (its long side across), 0: the picture fills it, -1: not probed
    } cases[] = {
        {"portrait, upright", false, 0, 0, 1},
        {"portrait, rolled right", false, 30, -30, -1},
        {"portrait, held sideways", false, 90, -90, 0},
        {"portrait, sideways the other way", false, -90, 90, 0},
        {"landscape window, held sideways", true, 90, 0, 0},
        {"landscape window, the device upright", true, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The window is rotated only when its shape differs from the one the case needs, so
        // neighbouring cases of the same orientation share one rotation.
        if (c.landscapeWindow != (window.profile().size().width > window.profile().size().height)) {
            window.rotate(c.landscapeWindow);
            window.runFor(0.1);
        }
        device->setAttitude(0, 0, c.roll);
        // The turn is worked out while a frame is drawn, so the new attitude shows in
        // pictureTurn() only after this call.
        ar->drawFrameIfNeeded();
        auto preview = ar->captureView();
        // Angles a full circle apart count as equal: 270 against an expected -90 differs by 360,
        // and the remainder is 0.
        EXPECT_NEAR(std::remainder(preview->pictureTurn() * 180 / M_PI - c.turn, 360.0), 0, 1e-3);
        if (c.bandAbove < 0) continue;
        const platform::Size b = preview->bounds().size;
        const auto image = platform::Renderer::renderToImage(*preview, 1);
        // The probe sits at 4 % of the height, well inside the upright portrait band, which takes
        // up 12.5 % in the 400 by 800 example.
        const platform::Color above = image->colorAt({b.width / 2, b.height * 0.04});
        if (c.bandAbove) {
            EXPECT_LT(above.green(), 0.05);
        } else {
            EXPECT_GT(above.green(), 0.5);
        }
    }
    // Looking straight up the horizon has no direction on screen: the last turn stays.
    window.rotate(false);
    window.runFor(0.1);
    // The last case left a turn of 0. A roll of 30 first sets it to -30, so a turn that was kept
    // can be told from one that was reset.
    device->setAttitude(0, 0, 30);
    ar->drawFrameIfNeeded();
    device->setAttitude(0, 90, 30);
    ar->drawFrameIfNeeded();
    EXPECT_NEAR(ar->captureView()->pictureTurn() * 180 / M_PI, -30, 1e-3);
}

TEST_F(ARWebcam, TheChosenWebcamIsStoredOnlyAsAVideoNode) {
    // This needs a clean setting at the start, which is why the test ends by storing the empty
    // choice again.
    EXPECT_EQ(ARViewController::webcamDevice(), "");  // as shipped: the first usable
    ARViewController::setWebcamDevice("/dev/video2");
    EXPECT_EQ(ARViewController::webcamDevice(), "/dev/video2");
    ARViewController::setWebcamDevice("/etc/passwd");  // refused, the choice stays
    EXPECT_EQ(ARViewController::webcamDevice(), "/dev/video2");
    // Writes past the setter, to show that reading checks the text as well. The value begins with
    // /dev/, so a check of the prefix alone would accept it.
    skyvelaUserDefaults().setObject(platform::PlistValue(std::string("/dev/../etc/passwd")), "ar_webcam_device");
    EXPECT_EQ(ARViewController::webcamDevice(), "");  // a stored text that is no video node is not used
    ARViewController::setWebcamDevice("");
    EXPECT_EQ(ARViewController::webcamDevice(), "");
}

TEST(CalibrationBanner, TheHelpVideoOpensOnlyThroughUsableLinks) {
    auto& d = skyvelaUserDefaults();
    struct Case {
        const char* what;
        const char* scheme;
        const char* web;
        const char* id;
        // Used for Spanish and Catalan in place of id. When it is empty the result is empty too;
        // there is no fallback to id.
        const char* idEs;
        const char* language;
        const char* url;
    } cases[] = {
        {"as shipped: empty", "", "", "", "", "en", ""},
        {"web link", "", "https://videos.example/watch/", "abc-123", "es_9", "en", "https://videos.example/watch/abc-123"},
        {"Spanish", "", "https://videos.example/watch/", "abc-123", "es_9", "es", "https://videos.example/watch/es_9"},
        {"Catalan", "", "https://videos.example/watch/", "abc-123", "es_9", "ca", "https://videos.example/watch/es_9"},
        {"no Spanish video", "", "https://videos.example/watch/", "abc-123", "", "es", ""},
        {"plain http refused", "", "http://videos.example/watch/", "abc", "", "en", ""},
        {"a file refused", "", "file:///etc/", "passwd", "", "en", ""},
        {"an identifier that walks elsewhere", "", "https://videos.example/watch/", "../../x", "", "en", ""},
        {"an app link nobody opens falls back", "videoapp://", "https://videos.example/watch/", "abc", "", "en",
         "https://videos.example/watch/abc"},
        {"a generic scheme is no app link", "file://", "", "abc", "", "en", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All four settings are written in each round, so no case depends on what the one before
        // it left.
        d.setObject(platform::PlistValue(std::string(c.scheme)), "ar_calibration_video_url_scheme");
        d.setObject(platform::PlistValue(std::string(c.web)), "ar_calibration_video_web_url");
        d.setObject(platform::PlistValue(std::string(c.id)), "ar_calibration_video_id");
        d.setObject(platform::PlistValue(std::string(c.idEs)), "ar_calibration_video_id_es");
        EXPECT_EQ(CalibrationWarningView::helpVideoURL(c.language), c.url);
    }

    // A tap on the banner opens it.
    d.setObject(platform::PlistValue(std::string("https://videos.example/watch/")), "ar_calibration_video_web_url");
    d.setObject(platform::PlistValue(std::string("abc")), "ar_calibration_video_id");
    // Both identifiers are equal, so the expected link is the same whatever language the test runs
    // in. The scheme left by the last case is refused as an app link, so the tap goes to the web
    // link.
    d.setObject(platform::PlistValue(std::string("abc")), "ar_calibration_video_id_es");
    platform::TestWindow window{platform::DeviceProfile::phonePortrait()};
    auto root = platform::ViewController::create();
    auto banner = CalibrationWarningView::create({0, 300, 390, 60});
    root->view()->addSubview(banner);
    window.show(root);
    // The list of opened links belongs to the shared application, so it is emptied first to count
    // this tap alone.
    platform::Application::shared().clearOpenedURLs();
    window.tap(*banner);
    ASSERT_EQ(platform::Application::shared().openedURLs().size(), 1u);
    EXPECT_EQ(platform::Application::shared().openedURLs()[0], "https://videos.example/watch/abc");
}
