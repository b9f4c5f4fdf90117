// The camera views while they stay open: a view that follows the present moves its sky with the
// clock, a day change of the system reaches every view that shows a day, the sensors and the
// camera pause while the application is not in front, the date label and the calibration
// read-out over the picture, the screen views reported, and the share sheet on a big screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "ar/ARCameraPreviewView.h"
#include "ar/ARScreenClasses.h"
#include "ar/BodyInfoARViewController.h"
#include "ar/DofARViewController.h"
#include "ar/FovARViewController.h"
#include "ar/MeteorShowerARViewController.h"
#include "ar/NightARViewController.h"
#include "ar/SVMotionManager.h"
#include "ar/SpotStarsARViewController.h"
#include "core/geo/Formatters.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "photo/ApertureManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextLayout.h"
#include "platform/sensors/MotionSource.h"
#include "platform/services/Analytics.h"
#include "platform/ui/ActivityViewController.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/MainClock.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverPresentationController.h"
#include "platform/ui/TestWindow.h"
#include "ui/DevicePlatform.h"

using namespace skyvela;

namespace {

platform::Location alps() {
    platform::Location l;
    l.coordinate = {46, 8};
    l.horizontalAccuracy = 10;
    return l;
}

const platform::Date kAugust(776725200);  // 2025-08-12 21:00 UTC

std::shared_ptr<MeteorShowerManager> meteorManager(platform::Date date) {
    auto data = std::make_shared<LocationInfoQuboData>();
    data->setLocation(alps());
    data->setCurrentDate(date);
    auto manager = MeteorShowerManager::create(data, -1, false, nullptr);
    manager->calculateDayData();
    return manager;
}

// The views that show a day, each following the present (no date) or at a fixed date.
struct DayView {
    const char* name;
    std::function<std::shared_ptr<BodyInfoARViewController>(std::optional<platform::Date>)> make;
};
const DayView kDayViews[] = {
    {"sun and moon", [](auto d) { return BodyInfoARViewController::createWithBothBodies(alps(), d); }},
    {"moon", [](auto d) { return BodyInfoARViewController::create(alps(), 1, d); }},
    {"night", [](auto d) { return NightARViewController::create(alps(), d); }},
    {"spot stars", [](auto d) { return SpotStarsARViewController::create(alps(), d, sampleSpotStarsModel()); }},
    {"meteors", [](auto d) { return MeteorShowerARViewController::create(alps(), d, meteorManager(kAugust)); }},
};

// Keeps the screen names of the "screen_view" events.
class ScreenViews : public platform::Analytics {
public:
    void logEvent(const std::string& name, const platform::PlistDict& parameters) override {
        if (name != "screen_view") return;
        const auto it = parameters.find("screen_name");
        if (it != parameters.end() && it->second.stringValue()) names.push_back(*it->second.stringValue());
    }
    std::vector<std::string> names;
};

}  // namespace

class ARLive : public ::testing::Test {
protected:
    std::shared_ptr<platform::SimulatedMotionSource> device = platform::SimulatedMotionSource::create();
    std::unique_ptr<platform::TestWindow> window;
    double clockStart = 0;

    void SetUp() override {
        platform::MotionSource::setShared(device);
        device->setAttitude(180, 30, 0);
        // The present runs on the main loop's clock from an August evening.
        clockStart = platform::main_clock::now();
        const double start = clockStart;
        ARViewController::setPresentClock(
            [start] { return kAugust.dateByAddingTimeInterval(platform::main_clock::now() - start); });
        skyvelaUserDefaults().setBool(false, "ar_show_calibration_help");
    }
    void TearDown() override {
        window.reset();
        ARViewController::setPresentClock(nullptr);
        platform::MotionSource::setShared(nullptr);
    }
    template <class T>
    std::shared_ptr<T> open(std::shared_ptr<T> ar, platform::DeviceProfile profile = platform::DeviceProfile::phonePortrait()) {
        ar->loadViewIfNeeded();
        ar->metalView()->setContentScale(1);
        window = std::make_unique<platform::TestWindow>(profile);
        window->show(platform::NavigationController::create(ar));
        window->runFor(0.1);
        ar->drawFrameIfNeeded();
        ar->drawFrameIfNeeded();
        return ar;
    }
    static std::string dateText(platform::Date d) {
        return Formatters::sharedInstance().shortDateTimeFormatter().stringFromDate(d);
    }
};

TEST_F(ARLive, AViewLeftOpenForAnHourShowsTheSkyOfThePresent) {
    for (const DayView& c : kDayViews) {
        SCOPED_TRACE(c.name);
        auto live = open(c.make(std::nullopt));
        const platform::Date openedAt = ARViewController::present();
        auto then = c.make(openedAt);
        then->setCurrentDate(openedAt);
        // An hour on the loop's clock (the frames themselves are asked for below).
        live->metalView()->setPaused(true);
        window->runFor(3600);
        live->drawFrameIfNeeded();
        const platform::Date now = ARViewController::present();
        auto reference = c.make(now);
        reference->setCurrentDate(now);
        // The sky of the present within one step of the follow timer, and the label says when.
        EXPECT_NEAR(live->dateOnShow().timeIntervalSinceDate(openedAt), 3600, ARViewController::kFollowInterval + 1);
        EXPECT_NEAR(live->sunPosition().azimuth, reference->sunPosition().azimuth, 0.2);
        EXPECT_NEAR(live->moonPosition().elevation, reference->moonPosition().elevation, 0.2);
        EXPECT_GT(std::fabs(live->sunPosition().azimuth - then->sunPosition().azimuth), 5);
        EXPECT_EQ(live->dateLabel()->text(), dateText(live->dateOnShow()));
        if (auto night = std::dynamic_pointer_cast<NightARViewController>(live)) {
            // The hour angle moved on by 15° with the hour: the grid and the band stand where they are now.
            const auto nightNow = std::dynamic_pointer_cast<NightARViewController>(reference);
            const auto nightThen = std::dynamic_pointer_cast<NightARViewController>(then);
            EXPECT_NEAR(std::remainder(night->lha() - nightNow->lha(), 2 * M_PI), 0, 0.1 * M_PI / 180);
            EXPECT_NEAR(std::remainder(nightThen->lha() - night->lha(), 2 * M_PI), 15.04 * M_PI / 180, 0.2 * M_PI / 180);
        }
    }
    // A view at a fixed date keeps it.
    auto fixed = open(NightARViewController::create(alps(), kAugust));
    const float lha = fixed->lha();
    fixed->metalView()->setPaused(true);
    window->runFor(600);
    fixed->drawFrameIfNeeded();
    EXPECT_EQ(fixed->lha(), lha);
    EXPECT_EQ(fixed->dateOnShow().timeIntervalSince1970(), kAugust.timeIntervalSince1970());
}

TEST_F(ARLive, FollowingThePresentPastMidnightRebuildsTheDay) {
    auto ar = open(BodyInfoARViewController::create(alps(), 0, std::nullopt));
    const int builds = ar->dayModelBuilds();
    ar->metalView()->setPaused(true);
    window->runFor(6 * 3600);  // from 21:00 UTC: past midnight
    EXPECT_EQ(ar->dayModelBuilds(), builds + 1);
    ar->drawFrameIfNeeded();
    EXPECT_EQ(ar->dateLabel()->text(), dateText(ar->dateOnShow()));
}

TEST_F(ARLive, EveryViewThatShowsADayHearsTheSignificantTimeChange) {
    for (const DayView& c : kDayViews) {
        SCOPED_TRACE(c.name);
        for (bool follows : {true, false}) {
            auto ar = open(c.make(follows ? std::nullopt : std::optional<platform::Date>(kAugust)));
            const int builds = ar->dayModelBuilds();
            platform::NotificationCenter::defaultCenter().postNotificationName(
                platform::Application::kSignificantTimeChangeNotification);
            EXPECT_EQ(ar->dayModelBuilds(), builds + (follows ? 1 : 0)) << follows;
        }
    }
}

TEST_F(ARLive, SensorsCameraAndFramesPauseWhileTheApplicationIsNotInFront) {
    auto ar = open(NightARViewController::create(alps(), kAugust));
    auto& centre = platform::NotificationCenter::defaultCenter();
    ASSERT_TRUE(ar->motionManager().isRunning());
    ASSERT_FALSE(ar->metalView()->isPaused());
    const auto pictureBefore = window->snapshot(1);
    centre.postNotificationName(platform::Application::kWillResignActiveNotification);
    EXPECT_FALSE(ar->motionManager().isRunning());
    EXPECT_TRUE(ar->metalView()->isPaused());
    EXPECT_TRUE(ar->isPausedWhileInactive());
    // Only the sensors stop: the camera picture stays on show under the last frame.
    EXPECT_TRUE(ar->captureView()->isRunning());
    window->runFor(0.1);
    const auto pictureWhileInactive = window->snapshot(1);
    ASSERT_TRUE(pictureBefore && pictureWhileInactive);
    const platform::Rect shown = ar->metalView()->convertRect(ar->metalView()->bounds(), nullptr);
    for (double f : {0.2, 0.5, 0.8}) {
        const platform::Point p{shown.origin.x + shown.size.width / 2, shown.origin.y + shown.size.height * f};
        const platform::Color before = pictureBefore->colorAt(p), after = pictureWhileInactive->colorAt(p);
        EXPECT_GT(after.red() + after.green() + after.blue(), 0.3) << f;
        EXPECT_NEAR(after.red(), before.red(), 0.02) << f;
        EXPECT_NEAR(after.green(), before.green(), 0.02) << f;
        EXPECT_NEAR(after.blue(), before.blue(), 0.02) << f;
    }
    const auto frames = ar->framesDrawn();
    device->look(10, 0);
    window->runFor(1);
    EXPECT_EQ(ar->framesDrawn(), frames);
    centre.postNotificationName(platform::Application::kDidBecomeActiveNotification);
    EXPECT_TRUE(ar->motionManager().isRunning());
    EXPECT_FALSE(ar->metalView()->isPaused());
    EXPECT_TRUE(ar->captureView()->isRunning());
    window->runFor(0.1);
    EXPECT_GT(ar->framesDrawn(), frames);

    // A view that is not on screen stays stopped when the application comes back.
    ar->viewDidDisappear(false);
    centre.postNotificationName(platform::Application::kWillResignActiveNotification);
    centre.postNotificationName(platform::Application::kDidBecomeActiveNotification);
    EXPECT_FALSE(ar->motionManager().isRunning());
    EXPECT_TRUE(ar->metalView()->isPaused());
}

TEST_F(ARLive, TheDateLabelStandsTopLeftAndTurnsWithTheDevice) {
    struct Case {
        double roll;
        int orientation;
        double angle;  // degrees the label is turned by
    };
    for (const Case& c : {Case{0, 1, 0}, Case{90, 4, -90}, Case{-90, 3, 90}}) {
        SCOPED_TRACE(c.roll);
        device->setAttitude(180, 0, c.roll);
        auto ar = open(BodyInfoARViewController::create(alps(), 0, kAugust));
        ar->drawFrameIfNeeded();
        const auto& label = ar->dateLabel();
        ASSERT_TRUE(label);
        EXPECT_EQ(ar->labelsOrientation(), c.orientation);
        EXPECT_DOUBLE_EQ(label->font().pointSize(), 16);
        EXPECT_TRUE(label->font().isBold());
        EXPECT_NEAR(label->textColor().red() * 255, 181, 0.5);
        EXPECT_NEAR(label->textColor().green() * 255, 181, 0.5);
        EXPECT_EQ(label->textAlignment(), platform::TextAlignment::Left);
        const double turned = std::atan2(label->transform().b, label->transform().a) * 180 / M_PI;
        EXPECT_NEAR(turned, c.angle, 1e-6);
        // The label starts at the picture's top-left corner as the device is held.
        const platform::Rect b = ar->view()->bounds();
        const platform::Rect f = label->frame();
        if (c.orientation == 1) {
            EXPECT_DOUBLE_EQ(f.origin.x, 12);
            EXPECT_DOUBLE_EQ(f.origin.y, 7);
        } else if (c.orientation == 4) {
            EXPECT_NEAR(f.origin.x, 7, 1e-6);  // along the left edge, read upwards
            EXPECT_GT(f.size.height, f.size.width);
        } else {
            EXPECT_NEAR(f.maxX(), b.size.width - 7, 1e-6);  // along the right edge, read downwards
            EXPECT_NEAR(f.origin.y, 12, 1e-6);
        }
    }
}

// Held upright in every shape, the date and the calibration read-out stand on the picture (a phone
// on its side shows it between two bands) and clear of the notch.
TEST_F(ARLive, TheLabelsStandOnThePictureAndClearOfTheNotch) {
    for (const platform::DeviceProfile& profile :
         {platform::DeviceProfile::phonePortrait(), platform::DeviceProfile::phoneLandscape(),
          platform::DeviceProfile::tabletPortrait(), platform::DeviceProfile::tabletLandscape()}) {
        SCOPED_TRACE(profile.size().width);
        device->setAttitude(180, 0, 0);
        auto ar = open(BodyInfoARViewController::create(alps(), 0, kAugust), profile);
        ar->offsetModelViewMatrixAngle = static_cast<float>(-10.8 * M_PI / 180);
        ar->updateCalibrationText();
        ASSERT_TRUE(ar->calibrationLabel());
        const platform::Rect picture = ar->metalView()->frame();
        const platform::Rect safe = ar->view()->safeAreaFrame();
        const platform::Rect date = ar->dateLabel()->frame();
        const double dateRight = date.minX() + platform::measureText(ar->dateLabel()->text(), ar->dateLabel()->font()).width;
        const platform::Rect readOut = ar->calibrationLabel()->frame();
        EXPECT_GE(date.minX(), std::max(picture.minX(), safe.minX()) + 12);
        EXPECT_GE(date.minY(), std::max(picture.minY(), safe.minY()) + 7);
        EXPECT_LE(dateRight, std::min(picture.maxX(), safe.maxX()));
        EXPECT_LE(readOut.maxX(), std::min(picture.maxX(), safe.maxX()) - 12 + 1e-9);
        EXPECT_GE(readOut.minX(), picture.minX());
        EXPECT_GE(readOut.minY(), picture.minY());
    }
}

TEST_F(ARLive, TheCalibrationReadOutKeepsClearOfTheDateAndTheBanner) {
    struct Case {
        platform::DeviceProfile profile;
        double turn;  // degrees
    };
    for (const Case& c : {Case{platform::DeviceProfile::phonePortrait(), -10.8}, Case{platform::DeviceProfile::compactPhone(), -10.8},
                          Case{platform::DeviceProfile::tabletPortrait(), 123.4}}) {
        auto ar = open(BodyInfoARViewController::create(alps(), 0, kAugust), c.profile);
        ar->setIsCalibrating(true);
        ar->processDragTouch(0, false);
        ar->processDragTouch(40, false);  // the horizon moves: "Horizon moved"
        ar->offsetModelViewMatrixAngle = c.turn * M_PI / 180;
        ar->updateCalibrationText();
        const auto& label = ar->calibrationLabel();
        ASSERT_TRUE(label);
        const platform::Rect shown = label->frame();
        EXPECT_FALSE(shown.intersects(ar->warningView()->frame())) << c.profile.size().width;
        const platform::Rect date = ar->dateLabel()->frame();
        // The date's text and the read-out's lines do not meet.
        const double dateRight = date.origin.x + platform::measureText(ar->dateLabel()->text(), ar->dateLabel()->font()).width;
        double textWidth = 0;
        std::string text = label->text();
        for (std::size_t at = 0; at != std::string::npos;) {
            const std::size_t end = text.find('\n', at);
            textWidth = std::max(textWidth, platform::measureText(text.substr(at, end - at), label->font()).width);
            at = end == std::string::npos ? end : end + 1;
        }
        const bool level = shown.origin.y < date.maxY();
        if (level) {
            EXPECT_LT(dateRight, shown.maxX() - textWidth) << c.profile.size().width;
        }
        EXPECT_GE(shown.origin.y, 0) << c.profile.size().width;
        // Done keeps the turn: the read-out stays, still clear of the date.
        ar->setIsCalibrating(false);
        ASSERT_TRUE(ar->calibrationLabel());
        EXPECT_NE(ar->calibrationLabel()->text().find("Turned by"), std::string::npos);
        EXPECT_GE(ar->calibrationLabel()->frame().origin.y, 0);
    }
}

TEST_F(ARLive, EveryCameraViewReportsItsScreenView) {
    struct Case {
        std::function<std::shared_ptr<ARViewController>()> make;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {[] { return BodyInfoARViewController::createWithBothBodies(alps(), kAugust); }, {"AR Sun&Moon"}},
        {[] { return BodyInfoARViewController::create(alps(), 0, kAugust); }, {"AR Sun"}},
        {[] { return BodyInfoARViewController::create(alps(), 1, kAugust); }, {"AR Moon"}},
        {[] { return NightARViewController::create(alps(), kAugust); }, {"AR Moon", "AR Night"}},
        {[] { return DofARViewController::create(Dof(0.05f, ApertureManager::sharedInstance().apertureForStop(8), 5, 1, 1, 0.03f), 0); },
         {"AR DoF"}},
        {[] { return FovARViewController::create(Fov(36, 24, 0.05f, 1, 1, 5)); }, {"AR FoV"}},
    };
    for (const Case& c : cases) {
        auto views = std::make_shared<ScreenViews>();
        platform::Analytics::setShared(views);
        c.make()->loadViewIfNeeded();
        platform::Analytics::setShared(nullptr);
        EXPECT_EQ(views->names, c.names);
    }
}

TEST_F(ARLive, OnABigScreenTheShareSheetHangsFromShareAndThePictureShowsTheDateOnce) {
    auto ar = open(BodyInfoARViewController::create(alps(), 0, kAugust), platform::DeviceProfile::tabletPortrait());
    ASSERT_TRUE(DevicePlatform::hasBigScreen());
    // The screen under the shared picture leaves the label out; the stamp writes the date.
    const auto shown = ar->screenPicture();
    ASSERT_TRUE(shown);
    ar->dateLabel()->setHidden(true);
    const auto without = DevicePlatform::screenshot();
    ar->dateLabel()->setHidden(false);
    ASSERT_TRUE(without);
    EXPECT_EQ(shown->pngData(), without->pngData());
    EXPECT_FALSE(ar->dateLabel()->isHidden());

    ar->preShowActionSheet();
    window->runFor(1.5);
    const auto& sheet = ar->activityController();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->modalPresentationStyle(), platform::ModalPresentationStyle::Popover);
    auto* popover = sheet->popoverPresentationController();
    ASSERT_TRUE(popover);
    std::shared_ptr<SVTabBarItem> share;
    for (const auto& item : ar->tabBarView()->items())
        if (item->tag() == 0) share = item;
    ASSERT_TRUE(share);
    const platform::Rect anchor = ar->tabBarView()->popoverRectForMenuItem(*share, *ar->view());
    EXPECT_EQ(popover->sourceRect(), anchor);
    EXPECT_GT(anchor.origin.y, ar->view()->bounds().size.height / 2);  // at the bar, not the top-left corner
}

TEST_F(ARLive, AViewAtRestStopsItsFrameCallbackAndAChangeBringsItBack) {
    auto ar = open(NightARViewController::create(alps(), kAugust));
    window->runFor(1.5);
    EXPECT_TRUE(ar->metalView()->isPaused());
    const auto frames = ar->framesDrawn();
    window->runFor(5);
    EXPECT_EQ(ar->framesDrawn(), frames);
    // A turn of the device is drawn within one look of the idle timer, and frames follow again.
    device->look(5, 0);
    window->runFor(ARViewController::kIdlePollInterval + 0.02);
    EXPECT_GT(ar->framesDrawn(), frames);
    EXPECT_FALSE(ar->metalView()->isPaused());
    // The frame callback alone is no moving view: the window host waits for a frame that asks.
    EXPECT_TRUE(platform::Animator::shared().isAnimating());
    EXPECT_FALSE(platform::Animator::shared().isAnimatingViews());
}

// The virtual sky is laid under the overlay's frames by the overlay itself: the window shows one
// opaque picture there, the same as the sky drawn on its own with the overlay over it; while
// the camera is stopped the overlay is laid over what is behind again.
TEST_F(ARLive, TheOverlayLaysItsFramesOverTheVirtualSkyItself) {
    auto ar = open(NightARViewController::create(alps(), kAugust));
    ar->drawFrameIfNeeded();
    const auto& metal = ar->metalView();
    ASSERT_TRUE(metal->showsComposedFrame());
    EXPECT_TRUE(ar->captureView()->isDrawnByOverlay());
    EXPECT_TRUE(metal->hidesWhatIsBehind());
    // The window's pixels over the picture are the composed ones (drawable and window at 1x).
    const auto shown = window->snapshot(1);
    ASSERT_TRUE(shown);
    const platform::Rect frame = metal->convertRect(metal->bounds(), nullptr);
    const int w = metal->renderer().drawableWidth();
    int compared = 0;
    for (double fy : {0.2, 0.5, 0.8})
        for (double fx : {0.25, 0.75}) {
            const int x = static_cast<int>(frame.size.width * fx), y = static_cast<int>(frame.size.height * fy);
            if (frame.origin.x + x < 0 || frame.origin.x + x >= window->profile().size().width) continue;
            const std::uint32_t p = metal->renderer().composedPixels()[y * w + x];
            const platform::Color seen = shown->colorAt({frame.origin.x + x + 0.5, frame.origin.y + y + 0.5});
            EXPECT_NEAR(seen.red() * 255, (p >> 16) & 255, 10);
            EXPECT_NEAR(seen.green() * 255, (p >> 8) & 255, 10);
            EXPECT_NEAR(seen.blue() * 255, p & 255, 10);
            ++compared;
        }
    EXPECT_GT(compared, 0);
    // The picture to share has the sky in it too.
    const auto picture = ar->takeSnapshot();
    ASSERT_TRUE(picture);
    const platform::Color sky = picture->colorAt({picture->size().width / 2, picture->size().height * 0.2});
    EXPECT_GT(sky.red() + sky.green() + sky.blue(), 0.3);

    // While the application is not in front the last frame stays laid over the sky; with the
    // camera stopped (the view gone) the overlay is laid over what is behind again.
    platform::NotificationCenter::defaultCenter().postNotificationName(platform::Application::kWillResignActiveNotification);
    EXPECT_TRUE(metal->showsComposedFrame());
    platform::NotificationCenter::defaultCenter().postNotificationName(platform::Application::kDidBecomeActiveNotification);
    window->runFor(0.1);
    ar->drawFrameIfNeeded();
    EXPECT_TRUE(metal->showsComposedFrame());
    ar->viewDidDisappear(false);
    EXPECT_FALSE(metal->showsComposedFrame());
    EXPECT_FALSE(ar->captureView()->isDrawnByOverlay());
    EXPECT_FALSE(metal->hidesWhatIsBehind());
}
