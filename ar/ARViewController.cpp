#include "ar/ARViewController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

#include "ar/ARCameraPreviewView.h"
#include "ar/ARFocalLengthSelectorViewController.h"
#include "ar/HeightARViewController.h"
#include "ar/SVMotionManager.h"
#include "core/astro/DateEphemeris.h"
#include "core/astro/EkGeomagneticField.h"
#include "core/geo/ColorConstants.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextLayout.h"
#include "platform/sensors/CameraDevices.h"
#include "platform/services/Analytics.h"
#include "platform/sensors/WebcamCamera.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Application.h"
#include "platform/ui/MainClock.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "photo/CameraValuesFormatter.h"
#include "ui/MessageView.h"
#include "ui/UIColor.h"

namespace skyvela {

using platform::Matrix4;
using platform::Vector4;

namespace {

constexpr const char* kConfiguredKey = "global_device_height_AR_configured";
constexpr const char* kDeviceTypeKey = "global_ar_selected_device_type";
constexpr const char* kWideAngle = "builtInWideAngleCamera";
constexpr const char* kWebcamFieldOfViewKey = "ar_webcam_field_of_view";
constexpr const char* kWebcamDeviceKey = "ar_webcam_device";

// The overlay's view, which tells what looks at every screen where the labels it drew stand.
class OverlayView : public platform::RenderView {
public:
    static std::shared_ptr<OverlayView> create(platform::Rect frame, std::weak_ptr<ARViewController> owner) {
        auto v = platform::makeShared<OverlayView>(frame);
        v->owner_ = std::move(owner);
        return v;
    }
    std::vector<PlacedLabel> placedLabels() const override {
        std::vector<PlacedLabel> out;
        const auto owner = owner_.lock();
        if (!owner || renderer().frameCount() == 0) return out;
        for (const auto& p : owner->labelLayout().placed()) out.push_back({p.text, p.rect});
        return out;
    }

protected:
    explicit OverlayView(platform::Rect frame) : RenderView(frame) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::weak_ptr<ARViewController> owner_;
};

std::mutex& sensorsMutex() {
    static std::mutex m;
    return m;
}
ARViewController::Sensors& storedSensors() {
    static ARViewController::Sensors s;
    return s;
}

bool validCoordinate(const platform::Location& l) {
    const double lat = l.coordinate.latitude, lon = l.coordinate.longitude;
    return std::isfinite(lat) && std::isfinite(lon) && std::fabs(lat) <= 90 && std::fabs(lon) <= 180;
}

ARViewController::PresentClock& presentClock() {
    static ARViewController::PresentClock clock;
    return clock;
}

}  // namespace

platform::Date ARViewController::present() {
    const PresentClock& clock = presentClock();
    return clock ? clock() : platform::Date::now();
}

void ARViewController::setPresentClock(PresentClock clock) { presentClock() = std::move(clock); }

ARViewController::Sensors ARViewController::sensors() {
    std::lock_guard<std::mutex> lock(sensorsMutex());
    return storedSensors();
}

void ARViewController::setSensors(const Sensors& sensors) {
    std::lock_guard<std::mutex> lock(sensorsMutex());
    storedSensors() = sensors;
}

bool ARViewController::isAvailableOnDevice() {
    const Sensors s = sensors();
    return s.heading && (s.gyroscope || s.accelerometer);
}

float ARViewController::webcamFieldOfView() {
    const auto stored = skyvelaUserDefaults().objectForKey(kWebcamFieldOfViewKey);
    const float degrees = stored ? skyvelaUserDefaults().floatForKey(kWebcamFieldOfViewKey) : 60.0f;
    return std::isfinite(degrees) && degrees >= 1 && degrees <= 179 ? degrees : 60.0f;
}

std::string ARViewController::webcamDevice() {
    const auto stored = skyvelaUserDefaults().stringForKey(kWebcamDeviceKey);
    return stored && platform::WebcamCamera::isVideoNodeName(*stored) ? *stored : std::string();
}

void ARViewController::setWebcamDevice(const std::string& node) {
    if (!node.empty() && !platform::WebcamCamera::isVideoNodeName(node)) return;
    skyvelaUserDefaults().setObject(platform::PlistValue(node), kWebcamDeviceKey);
}

bool ARViewController::isHeightARConfigured() { return skyvelaUserDefaults().boolForKey(kConfiguredKey); }
void ARViewController::setHeightArConfigured(bool configured) { skyvelaUserDefaults().setBool(configured, kConfiguredKey); }

void ARViewController::showConfigHeightARInViewController(platform::ViewController& presenter,
                                                          std::weak_ptr<HeightARViewControllerDelegate> delegate) {
    auto screen = HeightARViewController::create();
    screen->setDelegate(std::move(delegate));
    auto nav = platform::NavigationController::create(screen);
    presenter.presentViewController(nav, true);
}

ARViewController::ARViewController(std::optional<platform::Location> location)
    : location_(std::move(location)), motionManager_(std::make_unique<SVMotionManager>()) {
    heightARDeviceHeight = HeightARViewController::storedHeight();
    if (const auto webcam = platform::WebcamCamera::shared()) webcam->setFieldOfView(webcamFieldOfView());
    for (const auto& lens : platform::CameraDevices::availableLenses()) deviceCameraTypes_.push_back(lens.deviceType);
    const std::string stored = skyvelaUserDefaults().stringForKey(kDeviceTypeKey).value_or("");
    captureDeviceType_ = std::find(deviceCameraTypes_.begin(), deviceCameraTypes_.end(), stored) != deviceCameraTypes_.end()
                             ? stored
                             : std::string(kWideAngle);
    const auto lens = platform::CameraDevices::lens(captureDeviceType_);
    if (lens) cameraAngleOfView = DevicePlatform::angleOfViewForDeviceFormat({lens->fieldOfView, lens->width, lens->height});
    auto& centre = platform::NotificationCenter::defaultCenter();
    centre.addObserver(this, platform::Application::kWillResignActiveNotification, [this](const platform::Notification&) {
        willResignActive();
    });
    centre.addObserver(this, platform::Application::kDidBecomeActiveNotification, [this](const platform::Notification&) {
        didBecomeActive();
    });
}

void ARViewController::updateTabBarItemCameraFocalLength() {
    if (!tabBarView_) return;
    for (const auto& item : tabBarView_->items()) {
        if (item->tag() != 1) continue;
        const float f = DevicePlatform::focalLengthForAngleOfView(cameraAngleOfView);
        item->titleLabel()->setText(CameraValuesFormatter().formatFocalLength(std::trunc(f) / 1000.0f, true, true));
        item->setNeedsLayout();
    }
}

bool ARViewController::changeDeviceType(const std::string& type) {
    if (!platform::CameraDevices::canOpen(type)) {
        // The lens in use stays: its input and type are kept, so the camera keeps running.
        std::fprintf(stderr, "Error while creating AVCaptureDeviceInput (%s)\n", type.c_str());
        return false;
    }
    captureDeviceType_ = type;
    const auto lens = platform::CameraDevices::lens(type);
    cameraAngleOfView = DevicePlatform::angleOfViewForDeviceFormat({lens->fieldOfView, lens->width, lens->height});
    updateTabBarItemCameraFocalLength();
    if (modelsCreated_) {
        createModels();
        recreateDynamicModel();
        shouldUpdateBuffers = true;
    }
    updateProjectionMatrix();
    needsFrame_ = true;
    skyvelaUserDefaults().setObject(platform::PlistValue(type), kDeviceTypeKey);
    skyvelaUserDefaults().synchronize();
    return true;
}

void ARViewController::tableViewDidSelectValue(platform::TableView&, const std::any& value) {
    if (const auto* type = std::any_cast<std::string>(&value)) changeDeviceType(*type);
}

void ARViewController::showLensPicker() {
    auto picker = ARFocalLengthSelectorViewController::create(deviceCameraTypes_, captureDeviceType_);
    picker->setDelegate(std::static_pointer_cast<CheckmarkTableViewControllerDelegate>(sharedAs<ARViewController>()));
    auto nav = platform::NavigationController::create(picker);
    std::weak_ptr<platform::NavigationController> weakNav = nav;
    picker->navigationItem().setLeftBarButtonItem(platform::BarButtonItem::withSystemItem(
        platform::BarButtonSystemItem::Cancel, [weakNav](platform::BarButtonItem&) {
            if (auto n = weakNav.lock()) n->dismissViewController(true);
        }));
    platform::ViewController* presenter = navigationController() ? static_cast<platform::ViewController*>(navigationController()) : this;
    presenter->presentViewController(nav, true);
}

ARViewController::~ARViewController() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    platform::main_clock::cancel(&followTimer_);
    platform::main_clock::cancel(&idlePoll_);
    if (metalView_) metalView_->setPaused(true);
    if (motionManager_) motionManager_->stop();
}

void ARViewController::willResignActive() {
    if (!motionManager_->isRunning() && !(metalView_ && !metalView_->isPaused())) return;
    // Only the motion source stops (and with it the frames, which nothing moves then): the camera
    // picture stays under the last frame, as the capture session is left to the system.
    platform::main_clock::cancel(&followTimer_);
    platform::main_clock::cancel(&idlePoll_);
    motionManager_->stop();
    if (metalView_) metalView_->setPaused(true);
    pausedWhileInactive_ = true;
    viewRunningDidChange(false);
}

void ARViewController::didBecomeActive() {
    if (!pausedWhileInactive_) return;
    pausedWhileInactive_ = false;
    lastOrientation_ = 0;  // the orientation and the projection are taken afresh at the next frame
    updateProjectionMatrix();
    if (location_ && modelsCreated_ && isViewLoaded() && !view()->isHidden()) startAR();
    needsFrame_ = true;
}

void ARViewController::scheduleFollowTick() {
    platform::main_clock::cancel(&followTimer_);
    std::weak_ptr<ARViewController> weak = sharedAs<ARViewController>();
    platform::main_clock::after(&followTimer_, kFollowInterval, [weak] {
        auto self = weak.lock();
        if (!self) return;
        if (!self->currentDate_ && self->modelsCreated_) self->presentDidAdvance();
        self->scheduleFollowTick();
    });
}

void ARViewController::setLocation(std::optional<platform::Location> location) {
    const bool hadLocation = location_.has_value();
    if (!location) return;
    location_ = std::move(location);
    updateMagneticDeclinationValue();
    needsFrame_ = true;
    if (!hadLocation && viewHasLoaded_) setupAndStartAR();
}

void ARViewController::setCurrentDate(std::optional<platform::Date> date) {
    currentDate_ = date;
    needsFrame_ = true;
}

void ARViewController::updateMagneticDeclinationValue() {
    if (!location_) return;
    if (!validCoordinate(*location_)) {
        magneticDeclination = 0;
        return;
    }
    const ephemeris::EkPosition position(location_->coordinate.latitude, location_->coordinate.longitude, 0, 0);
    ephemeris::EkGeomagneticField field;
    magneticDeclination = static_cast<float>(field.Declination(position, DateEphemeris::ekDateTimeForDate(dateOnShow())));
}

// --- Renderer -----------------------------------------------------------------------------------

platform::SoftwareRenderer& ARViewController::renderer() {
    loadViewIfNeeded();
    return metalView_->renderer();
}

void ARViewController::loadAssets() { renderer().loadAssets(); }

bool ARViewController::beginRender() {
    if (!renderer().canRender()) return false;
    drawSceneEnded();
    return renderer().beginRender();
}

void ARViewController::prepareRender(int slot, const Matrix4& model, const Matrix4& projection) {
    renderer().prepareRender(slot, model, projection);
}

void ARViewController::renderFrame(int pipeline, int dataIndex, int frameIndex, int textureIndex, int samplerIndex,
                                   platform::PrimitiveType type, int vertexStart, int vertexCount, const std::string& name) {
    renderer().renderFrame(pipeline, dataIndex, frameIndex, textureIndex, samplerIndex, type, vertexStart, vertexCount, name);
}

void ARViewController::endRender() { renderer().endRender(); }
int ARViewController::newBuffer(std::size_t size, const void* data, int type) { return renderer().newBuffer(size, data, type); }
void ARViewController::updateBuffer(int index, std::size_t size, const void* data, int type) {
    renderer().updateBuffer(index, size, data, type);
}
void ARViewController::deleteBuffers() { renderer().deleteBuffers(); }
int ARViewController::loadTexture(const std::string& name, const platform::Image* image, int atIndex) {
    return renderer().loadTexture(name, image, atIndex);
}
void ARViewController::deleteTextures() { renderer().deleteTextures(); }

std::uint64_t ARViewController::framesDrawn() const { return metalView_ ? metalView_->renderer().frameCount() : 0; }

// --- Hooks ------------------------------------------------------------------------------------

void ARViewController::createModels() {
    correctionFactor = cameraAngleOfView.diagonal / 1.45f;
    if (DevicePlatform::hasBigScreen()) correctionFactor *= 0.6f;
    else if (DevicePlatform::hasBigAspectRatio()) correctionFactor *= 0.95f;
}

void ARViewController::setupMetal() { updateProjectionMatrix(); }

void ARViewController::tearDownMetal() {
    if (!metalView_) return;
    metalView_->renderer().tearDown();
}

void ARViewController::drawInMTKView() {
    if (!isReady()) return;
    removeSpinnerIfAnimating();
    Matrix4 m = motionManager_->rotationMMatrix();
    if (captureView_) {
        const int o = interfaceOrientation();
        captureView_->setAttitude(m, o == 1 || o == 2 ? cameraAngleOfView.vertical : cameraAngleOfView.horizontal);
    }
    const double theta = offsetModelViewMatrixAngle + static_cast<double>(magneticDeclination) * M_PI / 180.0;
    m = m * Matrix4::rotationY(static_cast<float>(theta));
    m = m * Matrix4::translation(0, -static_cast<float>(heightARDeviceHeight + offsetModelViewMatrixTranslation), 0);
    metalModelViewMatrix = m;
}

// --- Labels on the picture ------------------------------------------------------------------

namespace {

// The part of a view over the picture that its text (or, with a background, all of it) takes, in
// the overlay's points.
std::optional<platform::Rect> coverOf(const platform::View& v, const platform::View& overlay) {
    if (v.isHidden() || v.alpha() < 0.01 || !v.window()) return std::nullopt;
    platform::Rect r = v.bounds();
    const auto* label = dynamic_cast<const platform::Label*>(&v);
    const bool filled = v.backgroundColor() && v.backgroundColor()->alpha() > 0;
    if (label && !filled) {
        if (label->text().empty()) return std::nullopt;
        const platform::Size t = platform::measureText(label->text(), label->font(), label->numberOfLines() == 1 ? 0 : r.size.width);
        const double w = std::min(t.width, r.size.width), h = std::min(t.height, r.size.height);
        double x = 0;
        if (label->textAlignment() == platform::TextAlignment::Center) x = (r.size.width - w) / 2;
        else if (label->textAlignment() == platform::TextAlignment::Right) x = r.size.width - w;
        // The rim some labels draw about their text.
        r = platform::Rect{x, (r.size.height - h) / 2, w, h}.insetBy(-2, -2);
    }
    return v.convertRect(r, &overlay);
}

}  // namespace

platform::Rect ARViewController::shownPartOfPicture() {
    if (!metalView_) return {};
    const platform::Size size = metalView_->bounds().size;
    // Within the root view, above the action bar.
    platform::Rect shown = view()->bounds();
    if (tabBarView_) shown.size.height = std::max(0.0, tabBarView_->frame().minY() - shown.minY());
    return view()->convertRect(shown, metalView_.get()).intersection({0, 0, size.width, size.height});
}

void ARViewController::layOutLabels() {
    if (!metalView_) return;
    labelLayout_.begin(metalProjectionMatrix, metalView_->bounds().size, shownPartOfPicture());
    for (const platform::View* v : viewsOverPicture())
        if (v)
            if (const auto cover = coverOf(*v, *metalView_)) labelLayout_.addCover(*cover);
    placeLabels(labelLayout_);
    labelLayout_.resolve();
}

// --- Projection and geometry ----------------------------------------------------------------

int ARViewController::attitudeOrientation() const {
    const int o = interfaceOrientation();
    const int d = motionManager_->source()->deviceOrientation();
    // A window turned to landscape while the (simulated) device reports itself upright: the device
    // is taken as held the way the window shows it, so the picture stays upright.
    if ((o == 3 || o == 4) && d != 3 && d != 4) return 1;
    return o;
}

int ARViewController::interfaceOrientation() const {
    if (DevicePlatform::isPortrait()) return 1;
    const int d = motionManager_->source()->deviceOrientation();
    return d == 3 || d == 4 ? d : 3;
}

void ARViewController::updateProjectionMatrix() {
    if (!metalView_) return;
    const platform::Size s = metalView_->bounds().size;
    const float aspect = s.height > 0 ? static_cast<float>(std::fabs(s.width / s.height)) : 1.0f;
    updateProjectionMatrixForInterfaceOrientation(interfaceOrientation(), aspect);
}

void ARViewController::updateProjectionMatrixForInterfaceOrientation(int orientation, float a) {
    float fovy = orientation == 1 || orientation == 2 ? cameraAngleOfView.vertical : cameraAngleOfView.horizontal;
    if (!(fovy > 0)) fovy = 1.0f;  // no camera: a plain lens rather than an undefined projection
    if (!(a > 0)) a = 1.0f;
    const float n = nearClippingPlaneDistance(), f = farClippingPlaneDistance();
    const float e = 1.0f / std::tan(fovy / 2);
    metalProjectionMatrix = Matrix4::fromColumns({e / a, 0, 0, 0}, {0, e, 0, 0}, {0, 0, (n + f) / (n - f), -1},
                                                 {0, 0, 2 * n * f / (n - f), 0});
}

float ARViewController::heading() {
    if (std::fabs(metalModelViewMatrix.column(1).z) < 0.8f) {
        Matrix4 v;
        if (metalModelViewMatrix.invert(v)) {
            const Vector4 c2 = v.column(2);
            currentHeading = std::atan2(-c2.z, -c2.x);
        }
    }
    if (currentHeading == -1 || std::isnan(currentHeading))
        currentHeading = SVMotionManager::headingFromMMatrix(metalModelViewMatrix);
    return currentHeading;
}

ARViewController::Polar ARViewController::convertPointToPolar(platform::Point point) const {
    const platform::Size size = metalView_ ? metalView_->bounds().size : platform::Size{1, 1};
    const double w = size.width, h = size.height;
    const double nx = (point.x - w / 2) / (w / 2);
    const double ny = ((h - point.y) - h / 2) / (h / 2);
    const int o = interfaceOrientation();
    const double fovy = o == 1 || o == 2 ? cameraAngleOfView.vertical : cameraAngleOfView.horizontal;
    const double t = std::tan(fovy / 2);
    const double X = nx * t * std::fabs(w / h), Y = ny * t;
    Matrix4 r = metalModelViewMatrix;
    r.m[12] = r.m[13] = r.m[14] = 0;
    Matrix4 inv;
    Polar out;
    if (!r.invert(inv)) return out;
    const Vector4 d4 = inv * Vector4{static_cast<float>(X), static_cast<float>(Y), -1, 0};
    double dx = d4.x, dy = d4.y, dz = d4.z;
    const double len = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (!(len > 0)) return out;
    dx /= len, dy /= len, dz /= len;
    // acos of a component that rounding pushed past ±1 would give no number.
    out.elevation = 90.0 - std::acos(std::clamp(dy, -1.0, 1.0)) * 180.0 / M_PI;
    const double hl = std::sqrt(dx * dx + dz * dz);
    if (!(hl > 1e-9)) {
        // Straight up or down there is no horizontal direction: use the camera's heading.
        Matrix4 v;
        double az = 0;
        if (metalModelViewMatrix.invert(v)) {
            const float hh = SVMotionManager::headingFromMMatrix(metalModelViewMatrix);
            az = hh >= 0 ? hh * 180.0 / M_PI : 0;
        }
        out.azimuth = az;
        return out;
    }
    double az = std::acos(std::clamp(dx / hl, -1.0, 1.0)) * 180.0 / M_PI;
    if (!(dz / hl > 0)) az = -az;
    if (az < 0) az += 360;
    out.azimuth = az;
    return out;
}

float ARViewController::depthAngleForDistance(float d, float depth) const {
    const float h = heightARDeviceHeight;
    return std::atan((d + depth / 2) / h) - std::atan((d - depth / 2) / h);
}

float ARViewController::depthForDistance(float d, float a) const {
    const float h = heightARDeviceHeight;
    const float b = 2 * h / std::tan(a);
    return std::sqrt(b * b + 4 * (h * h + d * d)) - b;
}

float ARViewController::verticalAngleForDistance(float d, float height) const {
    const float h = heightARDeviceHeight;
    return std::atan(d / (h - height)) - std::atan(d / h);
}

float ARViewController::heightForDistance(float d, float a) const {
    const float h = heightARDeviceHeight;
    const float t = std::tan(a);
    return (h * t + d * d * t / h) / (d / h + t);
}

platform::Rect ARViewController::calculateArViewForCurrentDevice() const {
    const platform::Rect root = isViewLoaded() ? const_cast<ARViewController*>(this)->view()->bounds()
                                                : platform::Screen::main().bounds();
    const double W = root.size.width;
    const double H = root.size.height - (tabBarView_ ? tabBarView_->frame().size.height : 0);
    const float A = cameraAngleOfView.aspectRatio;
    if (A == 0) return {0, 0, W, H};
    const bool portrait = DevicePlatform::isPortrait(), pad = DevicePlatform::isiPad();
    if (portrait) {
        const double h0 = std::ceil(static_cast<float>(W * A));
        if (pad) return H > h0 ? platform::Rect{0, -4, H / A, H} : platform::Rect{0, -4, W, h0};
        // A phone's picture reaches down to the action bar: taller than the width gives, it
        // shows its middle part (the root clips), and no band is left empty under it.
        if (H > h0) {
            const double width = H / A;
            return {(W - width) / 2, 0, width, H};
        }
        return {0, -1, W, h0};
    }
    if (pad) {
        const double g = std::ceil(static_cast<float>(H * A));
        return W > g ? platform::Rect{-4, 0, W + 8, (W + 8) / A} : platform::Rect{0, 0, g, H};
    }
    // A phone held sideways: the picture fills the width, its middle part shown between the bars.
    const double height = W / A;
    if (height >= H) return {0, (H - height) / 2, W, height};
    const double width = H * A;
    return {(W - width) / 2, 0, width, H};
}

// --- State --------------------------------------------------------------------------------------

bool ARViewController::isReady() const {
    return motionManager_->isReady() && const_cast<ARViewController*>(this)->shouldDrawView();
}

bool ARViewController::shouldDrawView() {
    if (!hasHadValidHeading_ && motionManager_->hasValidHeading()) hasHadValidHeading_ = true;
    return hasHadValidHeading_;
}

std::uint64_t ARViewController::inputSignature() const {
    const auto& src = motionManager_->source();
    std::uint64_t s = src->changeCount() * 1000003ull;
    s ^= static_cast<std::uint64_t>(interfaceOrientation()) * 7919ull;
    if (metalView_) {
        const platform::Size d = metalView_->drawableSize();
        s ^= static_cast<std::uint64_t>(d.width) * 131ull + static_cast<std::uint64_t>(d.height) * 65599ull;
    }
    return s;
}

bool ARViewController::drawFrameIfNeeded() {
    if (!metalView_) return false;
    return metalView_->drawFrame();
}

void ARViewController::drawInRenderView(platform::RenderView&) {
    const bool cameraMoved = captureView_ && captureView_->updateFromCamera();
    const std::uint64_t drawnBefore = framesDrawn();
    drawIfInputsChanged();
    // A new camera picture under an unchanged frame (or the virtual sky in place of a webcam).
    if (cameraMoved && framesDrawn() == drawnBefore && metalView_) metalView_->backdropDidChange();
    if (cameraMoved || framesDrawn() != drawnBefore) idleFrames_ = 0;
    else if (++idleFrames_ >= kIdleFramesBeforePolling) pollWhileIdle();
}

void ARViewController::pollWhileIdle() {
    // Nothing changed for a while: the per-frame callback stops and a slow timer looks for a
    // change instead, so that a view at rest costs next to nothing; the first change brings the
    // frames back.
    if (metalView_) metalView_->setPaused(true);
    idleFrames_ = 0;
    std::weak_ptr<ARViewController> weak = sharedAs<ARViewController>();
    platform::main_clock::after(&idlePoll_, kIdlePollInterval, [weak] {
        auto self = weak.lock();
        if (!self || !self->motionManager_->isRunning() || !self->metalView_) return;
        const bool changed = self->needsFrame_ || self->inputSignature() != self->lastSignature_ ||
                             (self->captureView_ && self->captureView_->updateFromCamera());
        if (!changed) {
            self->pollWhileIdle();
            return;
        }
        self->metalView_->setPaused(false);
        self->metalView_->drawFrame();
    });
}

void ARViewController::drawIfInputsChanged() {
    if (!modelsCreated_) return;
    const int o = interfaceOrientation() * 10 + attitudeOrientation();
    if (o != lastOrientation_) {
        lastOrientation_ = o;
        motionManager_->didRotateToInterfaceOrientation(attitudeOrientation());
        updateProjectionMatrix();
        needsFrame_ = true;
    }
    const std::uint64_t sig = inputSignature();
    if (sig == lastSignature_ && !needsFrame_) return;
    lastSignature_ = sig;
    needsFrame_ = false;
    drawInMTKView();
}

void ARViewController::setupAndStartAR() {
    if (modelsCreated_) return;
    setSpinnerText("ar_creating_models");
    createModels();
    setSpinnerText("ar_setting_scene");
    setupMetal();
    setSpinnerText("ar_starting_sensors");
    startAR();
    modelsCreated_ = true;
    needsFrame_ = true;
}

void ARViewController::startAR() {
    pausedWhileInactive_ = false;
    platform::main_clock::cancel(&idlePoll_);
    idleFrames_ = 0;
    scheduleFollowTick();
    if (captureView_) captureView_->setRunning(true);
    if (metalView_) metalView_->backdropDidChange();
    motionManager_->start();
    lastOrientation_ = interfaceOrientation() * 10 + attitudeOrientation();
    motionManager_->didRotateToInterfaceOrientation(attitudeOrientation());
    setSpinnerText("ar_waiting_heading");
    if (metalView_) metalView_->setPaused(false);
    viewRunningDidChange(true);
}

void ARViewController::stopAR() {
    platform::main_clock::cancel(&followTimer_);
    platform::main_clock::cancel(&idlePoll_);
    if (captureView_) captureView_->setRunning(false);
    if (metalView_) metalView_->backdropDidChange();
    motionManager_->stop();
    if (metalView_) metalView_->setPaused(true);
    viewRunningDidChange(false);
}

// --- View controller ---------------------------------------------------------------------------

void ARViewController::loadView() {
    const platform::Rect screen = platform::Screen::main().bounds();
    auto root = platform::View::create({0, 0, screen.size.width, screen.size.height});
    root->setClipsToBounds(true);
    root->setBackgroundColor(uiColor(ColorConstants::panelColor()));
    if (!DevicePlatform::isiPad()) {
        arBackgroundView_ = platform::View::create(root->bounds());
        arBackgroundView_->setBackgroundColor(uiColor(ColorConstants::panelColor()));
        root->addSubview(arBackgroundView_);
    }
    captureView_ = ARCameraPreviewView::create(root->bounds());
    root->addSubview(captureView_);
    metalView_ = OverlayView::create(root->bounds(), sharedAs<ARViewController>());
    metalView_->setDelegate(std::static_pointer_cast<platform::RenderViewDelegate>(sharedAs<ARViewController>()));
    metalView_->setSampleCount(4);
    metalView_->setClearColor(platform::Color(0, 0, 0, 0));
    // With a camera picture behind, the overlay is seen over it at 55 %.
    metalView_->setLayerOpacity(captureView_ ? 0.55 : 1.0);
    metalView_->setOpaqueBlack(!captureView_);
    // The virtual sky is laid under the overlay's frames by the overlay itself, which then shows
    // one opaque picture (the screen copies it instead of scaling the sky and blending the
    // overlay over it); a webcam's picture stays a view of its own under the overlay.
    std::weak_ptr<ARCameraPreviewView> weakCapture = captureView_;
    std::weak_ptr<platform::RenderView> weakMetal = metalView_;
    metalView_->setBackdropSource([weakCapture, weakMetal]() -> std::optional<platform::SoftwareRenderer::Backdrop> {
        const auto capture = weakCapture.lock();
        const auto metal = weakMetal.lock();
        if (!capture || !metal) return std::nullopt;
        return capture->overlayBackdrop(metal->contentScale());
    });
    root->addSubview(metalView_);
    addSpinnerToView(*root);

    tabBarView_ = SVTabBar::create({0, root->bounds().size.height - SVTabBar::defaultHeight(), root->bounds().size.width,
                                    SVTabBar::defaultHeight()});
    tabBarView_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth |
                                     platform::AutoresizingMask::FlexibleTopMargin);
    tabBarView_->setDelegate(std::static_pointer_cast<KTTabBarDelegate>(sharedAs<ARViewController>()));
    tabBarView_->setUserInteractionEnabled(false);
    std::vector<std::shared_ptr<SVTabBarItem>> items;
    if (deviceCameraTypes_.size() > 1) items.push_back(SVTabBarItem::create(std::string("tabFocalLength"), 1, std::string()));
    items.push_back(SVTabBarItem::create(std::string("tabAction"), 0, platform::localizedString("tab_action", "Common")));
    tabBarView_->setItems(items);
    root->addSubview(tabBarView_);
    updateTabBarItemCameraFocalLength();
    setView(root);
}

void ARViewController::viewDidLoad() { viewHasLoaded_ = true; }

void ARViewController::logScreenView(const std::string& name) {
    platform::Analytics::shared().logEvent("screen_view", {{"screen_name", platform::PlistValue(name)}});
}

void ARViewController::viewWillLayoutSubviews() { layoutViews(); }

void ARViewController::layoutViews() {
    centerSpinner();
    const platform::Rect frame = calculateArViewForCurrentDevice();
    if (captureView_) captureView_->setFrame(frame);
    if (metalView_) metalView_->setFrame(frame);
    if (arBackgroundView_) arBackgroundView_->setFrame(frame);
    if (tabBarView_) {
        const platform::Rect b = view()->bounds();
        tabBarView_->setFrame({0, b.size.height - SVTabBar::defaultHeight(), b.size.width, SVTabBar::defaultHeight()});
    }
    updateProjectionMatrix();
    reanchorActivityController();
    needsFrame_ = true;
}

void ARViewController::viewDidAppear(bool) {
    // A camera the user may not open: said once per screen; the overlay still works.
    if (!cameraDeniedShown_ && platform::CameraDevices::isAuthorizationDenied() && navigationController()) {
        cameraDeniedShown_ = true;
        MessageView::showMessageWithSettingsOptionWithTitle(platform::localizedString("camera_denied_error_title", "Common"),
                                                            platform::localizedString("camera_denied_error_message_ios", "Common"),
                                                            navigationController());
    }
    if (location_) {
        updateMagneticDeclinationValue();
        setupAndStartAR();
    }
    if (modelsCreated_ && !motionManager_->isRunning()) startAR();
}

void ARViewController::viewDidDisappear(bool) { stopAR(); }

void ARViewController::tabBarDidSelectItem(SVTabBar& bar, SVTabBarItem& item) {
    if (item.tag() == 0) {
        preShowActionSheet();
        return;
    }
    bar.setActiveItem(nullptr);
    if (item.tag() == 1) showLensPicker();
}

// --- Start-up cover --------------------------------------------------------------------------

void ARViewController::addSpinnerToView(platform::View& root) {
    spinnerBlackView_ = platform::View::create(root.bounds());
    spinnerBlackView_->setBackgroundColor(platform::Color::blackColor());
    spinner_ = platform::ActivityIndicatorView::create(platform::ActivityIndicatorStyle::Large);
    spinner_->setColor(platform::Color::whiteColor());
    spinnerLabel_ = platform::Label::create(platform::Rect{0, 0, root.bounds().size.width, 54});
    spinnerLabel_->setFont(platform::Font::systemFont(14));
    spinnerLabel_->setTextColor(uiColor(ColorConstants::tableTextColor()));
    spinnerLabel_->setTextAlignment(platform::TextAlignment::Center);
    spinnerLabel_->setNumberOfLines(3);
    spinnerLabel_->setText(platform::localizedString(location_ ? "ar_creating_models" : "ar_waiting_gps_position", "Ephemeris"));
    spinnerBlackView_->addSubview(spinner_);
    spinnerBlackView_->addSubview(spinnerLabel_);
    root.addSubview(spinnerBlackView_);
    spinner_->startAnimating();
}

void ARViewController::centerSpinner() {
    if (!spinnerBlackView_) return;
    const platform::Rect b = view()->bounds();
    spinnerBlackView_->setFrame(b);
    const platform::Size s = spinner_->frame().size;
    const double labelH = spinnerLabel_->frame().size.height;
    const float y = static_cast<float>((b.size.height - platform::NavigationBar::kHeight) - (s.height + 8 + labelH)) / 2 - 14;
    spinner_->setFrame({(b.size.width - s.width) / 2, y, s.width, s.height});
    spinnerLabel_->setFrame({0, y + s.height + 8, b.size.width, labelH});
}

void ARViewController::setSpinnerText(const std::string& key) {
    if (spinnerLabel_) spinnerLabel_->setText(platform::localizedString(key, "Ephemeris"));
}

std::string ARViewController::coverText() const { return spinnerLabel_ ? spinnerLabel_->text() : std::string(); }

void ARViewController::removeSpinnerIfAnimating() {
    if (!spinnerBlackView_) return;
    spinner_->stopAnimating();
    spinnerBlackView_->removeFromSuperview();
    spinnerBlackView_.reset();
    spinner_.reset();
    spinnerLabel_.reset();
    if (tabBarView_) tabBarView_->setUserInteractionEnabled(true);
}

}  // namespace skyvela
