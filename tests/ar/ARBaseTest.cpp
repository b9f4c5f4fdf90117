// The attitude source, the base view's matrices and geometry, and the eye height.
#include <gtest/gtest.h>

#include <cmath>

#include "ar/ARFocalLengthSelectorViewController.h"
#include "ar/ARViewController.h"
#include "ar/BodyInfoARViewController.h"
#include "ar/HeightARViewController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "ar/SVMotionManager.h"
#include "core/geo/DistanceUnitsManager.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/Bundle.h"
#include "core/astro/CachedCalendar.h"
#include "platform/graphics/PhotoMetadata.h"
#include "platform/foundation/DateComponents.h"
#include "platform/sensors/MotionSource.h"
#include "platform/sensors/VirtualSkyCamera.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"
#include "ui/KTTextField.h"
#include "ui/KTTextFieldWithUnits.h"

using namespace skyvela;
using platform::Matrix4;
using platform::Vector4;

namespace {

platform::Location zurich() {
    platform::Location l;
    l.coordinate = {47.37, 8.54};
    l.horizontalAccuracy = 10;
    return l;
}

// A scripted device as the process's motion source for one test.
struct ScriptedDevice {
    std::shared_ptr<platform::SimulatedMotionSource> source = platform::SimulatedMotionSource::create();
    ScriptedDevice() { platform::MotionSource::setShared(source); }
    ~ScriptedDevice() { platform::MotionSource::setShared(nullptr); }
};

void expectNear(const Vector4& v, float x, float y, float z) {
    EXPECT_NEAR(v.x, x, 1e-5);
    EXPECT_NEAR(v.y, y, 1e-5);
    EXPECT_NEAR(v.z, z, 1e-5);
}

}  // namespace

TEST(SVMotionManager, LevelFacingMagneticNorthMapsTheWorldIntoTheEye) {
    ScriptedDevice device;
    SVMotionManager m;
    EXPECT_FALSE(m.isReady());
    const Matrix4 none = m.rotationMMatrix();
    for (int c = 0; c < 3; ++c) expectNear(none.column(c), 0, 0, 0);
    expectNear(none.column(3), 0, 0, 0);
    EXPECT_EQ(none.column(3).w, 1);

    device.source->setAttitude(0, 0, 0);
    m.start();
    ASSERT_TRUE(m.isReady());
    EXPECT_TRUE(m.hasValidHeading());
    const Matrix4 a = m.rotationMMatrix();
    expectNear(a * Vector4{1, 0, 0, 0}, 0, 0, -1);  // north ahead
    expectNear(a * Vector4{0, 1, 0, 0}, 0, 1, 0);   // up
    expectNear(a * Vector4{0, 0, 1, 0}, 1, 0, 0);   // east to the right
    // Facing east, north is to the left.
    device.source->setAttitude(90, 0, 0);
    expectNear(m.rotationMMatrix() * Vector4{1, 0, 0, 0}, -1, 0, 0);

    device.source->setCalibrationAccuracy(-1);
    EXPECT_TRUE(m.isReady());
    EXPECT_FALSE(m.hasValidHeading());
    m.stop();
    EXPECT_FALSE(m.isReady());
}

TEST(SVMotionManager, InterfaceOrientationsAndAngles) {
    ScriptedDevice device;
    SVMotionManager m;
    for (int o : {0, 1, 5, 6, 9}) {
        m.didRotateToInterfaceOrientation(o);
        EXPECT_EQ(m.interfaceMatrix().m, Matrix4::identity().m) << o;
    }
    m.didRotateToInterfaceOrientation(3);
    expectNear(m.interfaceMatrix() * Vector4{1, 0, 0, 0}, 0, 1, 0);

    struct Case { double in, out; };
    for (const Case& c : {Case{-0.1, 2 * M_PI - 0.1}, Case{7.0, 7.0 - 2 * M_PI}, Case{13.0, 13.0 - 2 * M_PI}, Case{1, 1}})
        EXPECT_NEAR(SVMotionManager::check2PI(c.in), c.out, 1e-12) << c.in;
    EXPECT_NEAR(SVMotionManager::headingFromMMatrix(Matrix4::identity()), 3 * M_PI / 2, 1e-6);
    EXPECT_EQ(SVMotionManager::headingFromCMMagneticField(0, 0, 0), -90.0f);
    EXPECT_EQ(SVMotionManager::headingFromCMMagneticField(-1, 0, 0), 90.0f);
    EXPECT_NEAR(SVMotionManager::headingFromCMMagneticField(1, 1, 0), -45.0f, 1e-5);
    EXPECT_NEAR(SVMotionManager::headingFromCMMagneticField(1, -1, 0), 225.0f, 1e-4);
    EXPECT_EQ(SensorsFusion::gyroXYMagintude({3, 4, 100, 0}), 5.0f);
}

TEST(SVMotionManager, SimulatedDeviceTurnsToLandscapePastFortyFiveDegreesOfRoll) {
    platform::SimulatedMotionSource s;
    struct Case { double roll, elevation; int orientation; };
    for (const Case& c : {Case{0, 0, 1}, Case{44, 0, 1}, Case{46, 0, 4}, Case{-46, 0, 3}, Case{170, 0, 2},
                          Case{0, -80, 5}, Case{0, 80, 6}}) {
        s.setAttitude(0, c.elevation, c.roll);
        EXPECT_EQ(s.deviceOrientation(), c.orientation) << c.roll << " " << c.elevation;
    }
    s.setAttitude(-0.5, 0, 0);
    EXPECT_NEAR(s.azimuth(), 359.5, 1e-9);
}

TEST(SensorsFusion, BuildsTheWorldFrameFromGravityAndField) {
    SensorsFusion f(false);
    EXPECT_FALSE(f.isReady());
    // Device upright facing north: gravity along -y, the field points north (ahead, -z) and down.
    for (int i = 0; i < 200; ++i) f.addHeading(0, -0.5, -1, {0, -1, 0, 0}, {0, 0, 0, 0});
    ASSERT_TRUE(f.isReady());
    const Matrix4 m = f.rotationMMatrix();
    expectNear(m.column(0), 0, 0, -1);
    expectNear(m.column(1), 0, 1, 0);
    expectNear(m.column(2), 1, 0, 0);
}

// --- The base view ------------------------------------------------------------------------------

class ARBase : public ::testing::Test {
protected:
    ScriptedDevice device;
    platform::TestWindow window{platform::DeviceProfile::phonePortrait()};
    std::shared_ptr<BodyInfoARViewController> ar;

    void open(std::optional<platform::Location> place = zurich()) {
        ar = BodyInfoARViewController::create(place, 0, platform::Date(800000000));
        ar->loadViewIfNeeded();
        ar->metalView()->setContentScale(1);
        window.show(platform::NavigationController::create(ar));
        window.runFor(0.1);
    }
    void frame() { ar->drawFrameIfNeeded(); }
};

TEST_F(ARBase, CentreShowsTrueAzimuthWithTheDeclinationAndTopEdgeHalfTheAngleHigher) {
    device.source->setAttitude(0, 0, 0);
    open();
    ar->magneticDeclination = 10;
    ar->setNeedsFrame();
    frame();
    ASSERT_FALSE(ar->isCoverShowing());
    const platform::Size s = ar->metalView()->bounds().size;
    const auto centre = ar->convertPointToPolar({s.width / 2, s.height / 2});
    EXPECT_NEAR(centre.azimuth, 10, 1e-3);
    EXPECT_NEAR(centre.elevation, 0, 1e-3);
    const auto top = ar->convertPointToPolar({s.width / 2, 0});
    EXPECT_NEAR(top.elevation, ar->cameraAngleOfView.vertical / 2 * 180 / M_PI, 1e-3);

    ar->magneticDeclination = 0;
    device.source->setAttitude(-0.5, 20, 0);
    frame();
    const auto turned = ar->convertPointToPolar({s.width / 2, s.height / 2});
    EXPECT_NEAR(turned.azimuth, 359.5, 1e-3);
    EXPECT_NEAR(turned.elevation, 20, 1e-3);
}

TEST_F(ARBase, StraightUpOrDownGivesNumbersAndTheCameraHeading) {
    for (double el : {90.0, -90.0}) {
        device.source->setAttitude(123, el, 0);
        if (!ar) open();
        ar->magneticDeclination = 0;
        ar->setNeedsFrame();
        frame();
        const platform::Size s = ar->metalView()->bounds().size;
        const auto p = ar->convertPointToPolar({s.width / 2, s.height / 2});
        EXPECT_FALSE(std::isnan(p.azimuth));
        EXPECT_NEAR(p.elevation, el, 1e-3);
        EXPECT_GE(p.azimuth, 0);
        EXPECT_LT(p.azimuth, 360);
    }
}

TEST_F(ARBase, CoverStaysUntilAValidHeadingAndNeverComesBack) {
    device.source->setCalibrationAccuracy(-1);
    open();
    frame();
    EXPECT_TRUE(ar->isCoverShowing());
    EXPECT_EQ(ar->coverText(), platform::localizedString("ar_waiting_heading", "Ephemeris"));
    EXPECT_TRUE(ar->metalModelViewMatrix.isZero());
    EXPECT_EQ(ar->framesDrawn(), 0u);
    device.source->setCalibrationAccuracy(1);
    frame();
    EXPECT_FALSE(ar->isCoverShowing());
    EXPECT_FALSE(ar->metalModelViewMatrix.isZero());
    const auto drawn = ar->framesDrawn();
    EXPECT_GT(drawn, 0u);
    device.source->setCalibrationAccuracy(-1);
    device.source->look(5, 0);
    frame();
    EXPECT_FALSE(ar->isCoverShowing());
    EXPECT_GT(ar->framesDrawn(), drawn);
    // Nothing changed: no new frame.
    const auto still = ar->framesDrawn();
    frame();
    EXPECT_EQ(ar->framesDrawn(), still);
}

TEST_F(ARBase, WithoutAPlaceTheCoverWaitsForOne) {
    open(std::nullopt);
    EXPECT_EQ(ar->coverText(), platform::localizedString("ar_waiting_gps_position", "Ephemeris"));
    EXPECT_FALSE(ar->modelsCreated());
    ar->setLocation(std::nullopt);
    EXPECT_FALSE(ar->modelsCreated());
    ar->setLocation(zurich());
    EXPECT_TRUE(ar->modelsCreated());
    const float declination = ar->magneticDeclination;
    EXPECT_GT(declination, 0);  // east in central Europe
    // A coordinate that is not valid gets no declination rather than a model's guess.
    platform::Location invalid = zurich();
    invalid.coordinate = {180, -180};
    ar->setLocation(invalid);
    EXPECT_EQ(ar->magneticDeclination, 0);
}

TEST_F(ARBase, ProjectionUsesTheLongSideInPortraitAndTheShortSideInLandscape) {
    open();
    ar->updateProjectionMatrixForInterfaceOrientation(1, 0.5f);
    EXPECT_NEAR(ar->metalProjectionMatrix.m[5], 1 / std::tan(ar->cameraAngleOfView.vertical / 2), 1e-5);
    EXPECT_NEAR(ar->metalProjectionMatrix.m[0], ar->metalProjectionMatrix.m[5] / 0.5f, 1e-5);
    for (int o : {0, 3, 4}) {
        ar->updateProjectionMatrixForInterfaceOrientation(o, 2);
        EXPECT_NEAR(ar->metalProjectionMatrix.m[5], 1 / std::tan(ar->cameraAngleOfView.horizontal / 2), 1e-5) << o;
    }
    EXPECT_EQ(ar->metalProjectionMatrix.m[11], -1);
}

// On a phone the picture leaves no empty band: upright it reaches down to the action bar (its
// middle part shown when the width gives it less height), held sideways it fills the width (its
// middle part shown between the bars) instead of standing in a pillarbox.
TEST_F(ARBase, PhonePictureReachesTheActionBarUprightAndFillsTheWidthSideways) {
    open();
    const auto between = [this] {
        const double W = ar->view()->bounds().size.width;
        const double H = ar->view()->bounds().size.height - ar->tabBarView()->frame().size.height;
        return std::pair<double, double>{W, H};
    };
    auto [W, H] = between();
    ar->cameraAngleOfView.aspectRatio = 4.0f / 3;
    platform::Rect r = ar->calculateArViewForCurrentDevice();
    ASSERT_GT(H, std::ceil(W * 4 / 3));
    EXPECT_NEAR(r.maxY(), H, 1e-9);
    EXPECT_LE(r.minY(), 0);
    EXPECT_NEAR(r.size.width / r.size.height, 3.0 / 4, 1e-6);
    EXPECT_NEAR(r.midX(), W / 2, 1e-9);
    // Taller than the room at the full width: the full width, as before.
    ar->cameraAngleOfView.aspectRatio = static_cast<float>((H + 10) / W);
    r = ar->calculateArViewForCurrentDevice();
    EXPECT_EQ(r.size.width, W);
    ar->cameraAngleOfView.aspectRatio = 0;
    EXPECT_EQ(ar->calculateArViewForCurrentDevice().size.height, H);

    window.rotate(true);
    std::tie(W, H) = between();
    ar->cameraAngleOfView.aspectRatio = 4.0f / 3;
    r = ar->calculateArViewForCurrentDevice();
    EXPECT_EQ(r.minX(), 0);
    EXPECT_EQ(r.size.width, W);
    EXPECT_NEAR(r.size.height, W * 3 / 4, 1e-3);
    EXPECT_NEAR(r.midY(), H / 2, 1e-3);
    EXPECT_LE(r.minY(), 0);
    EXPECT_GE(r.maxY(), H);
    window.rotate(false);
}

TEST_F(ARBase, GroundGeometryOperationsInvertEachOther) {
    open();
    ar->heightARDeviceHeight = 1.6f;
    struct Case { float d, x; };
    for (const Case& c : {Case{5, 2}, Case{20, 3}, Case{2, 0.5f}}) {
        const float a = ar->depthAngleForDistance(c.d, c.x);
        EXPECT_NEAR(ar->depthForDistance(c.d, a), c.x, 1e-3) << c.d;
        const float v = ar->verticalAngleForDistance(c.d, c.x);
        EXPECT_NEAR(ar->heightForDistance(c.d, v), c.x, 1e-3) << c.d;
    }
}

// --- Eye height ----------------------------------------------------------------------------------

namespace {
struct Listener : HeightARViewControllerDelegate {
    int closed = 0;
    void heightARViewControllerDidClose(platform::ViewController&) override { ++closed; }
};
}  // namespace

TEST(HeightAR, ParsesRefusesAndShowsHeights) {
    EXPECT_NEAR(*HeightARViewController::parseHeight("5", "11"), 1.8034f, 1e-4);
    EXPECT_NEAR(*HeightARViewController::parseHeight("1,6"), 1.6f, 1e-6);
    EXPECT_NEAR(*HeightARViewController::parseHeight(" 1.6 "), 1.6f, 1e-6);
    for (const char* bad : {"0", "", "-1.2", "abc", "1.6m", "nan", "inf"})
        EXPECT_FALSE(HeightARViewController::parseHeight(bad)) << bad;
    EXPECT_FALSE(HeightARViewController::parseHeight("0", "0"));
    struct Case { float metres; int feet, inches; };
    for (const Case& c : {Case{1.5f, 4, 11}, Case{1.80f, 5, 11}, Case{1.82f, 6, 0}}) {
        int f = 0, i = 0;
        HeightARView::feetAndInches(c.metres, f, i);
        EXPECT_EQ(f, c.feet) << c.metres;
        EXPECT_EQ(i, c.inches) << c.metres;
    }
    // A stored height that is not usable reads as the default.
    for (float stored : {-1.0f, 0.0f, NAN}) {
        skyvelaUserDefaults().setFloat(stored, "global_device_height_AR");
        EXPECT_EQ(HeightARViewController::storedHeight(), 1.6f);
    }
    skyvelaUserDefaults().setFloat(1.5f, "global_device_height_AR");
    EXPECT_EQ(HeightARViewController::storedHeight(), 1.5f);
}

TEST(HeightAR, ZeroIsRefusedAndAPositiveHeightIsStoredAndClosesTheScreen) {
    platform::TestWindow window;
    auto presenter = platform::ViewController::create();
    window.show(presenter);
    auto listener = std::make_shared<Listener>();
    skyvelaUserDefaults().setFloat(1.5f, "global_device_height_AR");
    ARViewController::showConfigHeightARInViewController(*presenter, listener);
    window.runFor(1);
    auto nav = std::dynamic_pointer_cast<platform::NavigationController>(presenter->presentedViewController());
    ASSERT_TRUE(nav);
    auto screen = std::dynamic_pointer_cast<HeightARViewController>(nav->topViewController());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->heightView()->heightField()->valueField()->text(), "1.5");
    screen->heightView()->heightField()->valueField()->setText("0");
    EXPECT_FALSE(screen->doSave());
    window.runFor(1);
    EXPECT_EQ(listener->closed, 0);
    EXPECT_EQ(skyvelaUserDefaults().floatForKey("global_device_height_AR"), 1.5f);
    if (auto alert = nav->presentedViewController()) alert->dismissViewController(false);
    window.runFor(1);
    screen->heightView()->heightField()->valueField()->setText("1,75");
    EXPECT_TRUE(screen->doSave());
    window.runFor(1);
    EXPECT_EQ(listener->closed, 1);
    EXPECT_NEAR(skyvelaUserDefaults().floatForKey("global_device_height_AR"), 1.75f, 1e-6);
    EXPECT_FALSE(presenter->presentedViewController());
}

// Asked before a camera view opens, the eye-height screen offers Cancel: it closes without storing
// anything, and the screen that asked is not told, so no camera view opens. Pushed from the
// settings, its back button is the way back and there is no Cancel.
TEST(HeightAR, AskedFirstItOffersCancelWhichStoresAndOpensNothing) {
    platform::TestWindow window;
    auto presenter = platform::ViewController::create();
    window.show(presenter);
    auto listener = std::make_shared<Listener>();
    skyvelaUserDefaults().setFloat(1.5f, "global_device_height_AR");
    ARViewController::showConfigHeightARInViewController(*presenter, listener);
    window.settle();
    auto nav = std::dynamic_pointer_cast<platform::NavigationController>(presenter->presentedViewController());
    ASSERT_TRUE(nav);
    auto screen = std::dynamic_pointer_cast<HeightARViewController>(nav->topViewController());
    ASSERT_TRUE(screen);
    auto cancel = screen->navigationItem().leftBarButtonItem();
    ASSERT_TRUE(cancel);
    EXPECT_EQ(cancel->systemItem(), platform::BarButtonSystemItem::Cancel);
    screen->heightView()->heightField()->valueField()->setText("2");
    window.tap(*cancel->barView.lock());
    window.settle();
    EXPECT_FALSE(presenter->presentedViewController());
    EXPECT_EQ(listener->closed, 0);
    EXPECT_EQ(skyvelaUserDefaults().floatForKey("global_device_height_AR"), 1.5f);

    auto settings = platform::NavigationController::create(platform::ViewController::create());
    window.show(settings);
    settings->pushViewController(HeightARViewController::create(), false);
    window.settle();
    EXPECT_FALSE(settings->topViewController()->navigationItem().leftBarButtonItem());
    EXPECT_FALSE(settings->navigationBar()->backButton()->isHidden());
}

// --- Lenses --------------------------------------------------------------------------------------

namespace {
struct Lenses {
    explicit Lenses(std::optional<std::vector<std::string>> types) {
        platform::VirtualSkyCamera::setAvailableDeviceTypes(std::move(types));
    }
    ~Lenses() {
        platform::VirtualSkyCamera::setAvailableDeviceTypes(std::nullopt);
        platform::VirtualSkyCamera::setFailingDeviceTypes({});
    }
};
bool hasLensItem(const ARViewController& ar) {
    for (const auto& item : ar.tabBarView()->items())
        if (item->tag() == 1) return true;
    return false;
}
}  // namespace

TEST_F(ARBase, OneLensOffersNoLensItemAndAMissingStoredLensFallsBackToWide) {
    Lenses lenses(std::vector<std::string>{"builtInWideAngleCamera"});
    skyvelaUserDefaults().setObject(platform::PlistValue(std::string("builtInTelephotoCamera")), "global_ar_selected_device_type");
    open();
    EXPECT_EQ(ar->deviceCameraTypes().size(), 1u);
    EXPECT_EQ(ar->captureDeviceType(), "builtInWideAngleCamera");
    EXPECT_FALSE(hasLensItem(*ar));
}

TEST_F(ARBase, TheLensItemAndThePickerShowTheSameFocalLengthAndAFailedLensKeepsTheOldOne) {
    Lenses lenses(std::nullopt);
    open();
    ASSERT_EQ(ar->deviceCameraTypes().size(), 3u);
    EXPECT_EQ(ar->deviceCameraTypes().front(), "builtInUltraWideCamera");
    ASSERT_TRUE(hasLensItem(*ar));
    std::string itemTitle;
    for (const auto& item : ar->tabBarView()->items())
        if (item->tag() == 1) itemTitle = item->titleLabel()->text();
    auto picker = ARFocalLengthSelectorViewController::create(ar->deviceCameraTypes(), ar->captureDeviceType());
    EXPECT_EQ(picker->stringForCaptureDeviceType("builtInWideAngleCamera"), itemTitle);
    EXPECT_EQ(itemTitle, "26 " + platform::localizedString("unit_abbr_mm", "Common"));
    EXPECT_EQ(picker->tableHeight(), 192);

    const float wide = ar->cameraAngleOfView.vertical;
    platform::VirtualSkyCamera::setFailingDeviceTypes({"builtInTelephotoCamera"});
    EXPECT_FALSE(ar->changeDeviceType("builtInTelephotoCamera"));
    EXPECT_EQ(ar->captureDeviceType(), "builtInWideAngleCamera");
    EXPECT_EQ(ar->cameraAngleOfView.vertical, wide);
    EXPECT_FALSE(skyvelaUserDefaults().stringForKey("global_ar_selected_device_type"));
    EXPECT_TRUE(ar->changeDeviceType("builtInUltraWideCamera"));
    EXPECT_GT(ar->cameraAngleOfView.vertical, wide);
    EXPECT_TRUE(ar->shouldUpdateBuffers);
    EXPECT_EQ(*skyvelaUserDefaults().stringForKey("global_ar_selected_device_type"), "builtInUltraWideCamera");
    ar->drawFrameIfNeeded();
    EXPECT_FALSE(ar->shouldUpdateBuffers);  // the next frame took the rebuilt models
}

// --- Snapshot ------------------------------------------------------------------------------------

TEST_F(ARBase, SharedPictureCarriesThePlaceAndTheDateOnShow) {
    platform::DateComponents c;
    c.year = 2024, c.month = 3, c.day = 1, c.hour = 18, c.minute = 30, c.second = 5;
    const auto date = CachedCalendar::cachedCalendar().dateFromComponents(c);
    ASSERT_TRUE(date);
    EXPECT_EQ(ARViewController::exifDateText(*date), "2024:03:01 18:30:05");

    device.source->setAttitude(180, 10, 0);
    open();
    frame();
    const auto ar1 = ar->takeSnapshot();
    ASSERT_TRUE(ar1);
    EXPECT_NEAR(ar1->size().width, ar->metalView()->frame().size.width, 0.5);
    ar->preShowActionSheet();
    window.runFor(1);
    const auto& data = ar->lastSharedData();
    ASSERT_FALSE(data.empty());
    const auto meta = platform::PhotoMetadata::fromData(data, *platform::TimeZone::timeZoneWithName("UTC"));
    ASSERT_TRUE(meta.hasLocation());
    EXPECT_NEAR(*meta.latitude, 47.37, 1e-6);
    EXPECT_TRUE(meta.creationDate);  // a fixed date is on show
    // Without a place the plain picture is shared.
    platform::Location nowhere = zurich();
    nowhere.coordinate = {180, -180};
    const auto plain = ARViewController::addLocationData(nowhere, std::nullopt, *ar1);
    EXPECT_FALSE(plain.empty());
    EXPECT_FALSE(platform::PhotoMetadata::fromData(plain, *platform::TimeZone::timeZoneWithName("UTC")).hasLocation());
}
