#include "find/elevation/ElevationInclinometerViewController.h"

#include <algorithm>
#include <cmath>

#include "core/geo/ColorConstants.h"
#include "find/FindAnalytics.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/TextLayout.h"
#include "platform/sensors/MotionSource.h"
#include "platform/ui/MainClock.h"
#include "find/frame/FindContentSize.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SplitViewController.h"
#include "ui/DevicePlatform.h"
#include "ui/ScreenSkyvela.h"
#include "ui/UIColor.h"

namespace skyvela {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = 180.0 / kPi;
}  // namespace

std::shared_ptr<ElevationInclinometerViewController> ElevationInclinometerViewController::initWithBody(int body) {
    return platform::makeShared<ElevationInclinometerViewController>(body);
}

ElevationInclinometerViewController::~ElevationInclinometerViewController() {
    stopReadings();
    if (elevationView_) elevationView_->setDelegate({});
    platform::main_clock::cancel(this);
}

float ElevationInclinometerViewController::elevationForReading(const AccelerometerReading& r, bool landscapeLayout,
                                                                int orientation, int* code) {
    double theta;
    if (landscapeLayout) {
        theta = (orientation == 3 || orientation == 4) ? std::atan2(-r.y, r.x) : std::atan2(-r.y, r.z);
    } else if (std::fabs(r.x) < 0.1 && std::fabs(r.z) >= 0.25) {
        if (code) *code = 5;
        theta = std::atan2(-r.y, r.z);
    } else {
        if (code) *code = r.x > 0 ? 4 : 3;
        theta = std::atan2(-r.y, r.x);
    }
    double E = 180.0 - theta * kDeg;
    E = std::fmod(E + 360.0, 360.0);
    double elevation;
    if (landscapeLayout) {
        if (orientation == 2 || orientation == 3) elevation = E > 90 ? 360 - E : -E;
        else if (orientation == 4) elevation = 180 - E;
        else elevation = E > 90 ? E - 180 : E;
    } else {
        elevation = E > 90 ? 180 - E : E;
        if (elevation < 0) elevation = 0;
    }
    return static_cast<float>(elevation);
}

std::optional<AccelerometerReading> ElevationInclinometerViewController::readingFromMotionSource() {
    auto source = platform::MotionSource::shared();
    if (!source || !source->isAccelerometerAvailable()) return std::nullopt;
    const auto sample = source->deviceMotion();
    if (!sample) return std::nullopt;
    // Gravity points down: in device axes it is minus each axis's upward component.
    return AccelerometerReading{-sample->rotation[0][2], -sample->rotation[1][2], -sample->rotation[2][2]};
}

void ElevationInclinometerViewController::setElevation(float e) {
    elevation_ = e;
    if (elevationLabel_) elevationLabel_->setText(std::to_string(static_cast<int>(std::fabs(e) + 0.5f)) + "°");
}

double ElevationInclinometerViewController::restScale() {
    return (DevicePlatform::hasBigScreen() || (DevicePlatform::supportsLandscape() && DevicePlatform::isPortrait())) ? 1.0 : 0.9;
}

platform::AffineTransform ElevationInclinometerViewController::transformWhenInclinometerInRest() const {
    const double s = restScale() * fit_;
    return platform::AffineTransform::scale(s, s);
}

platform::AffineTransform ElevationInclinometerViewController::transformWhenInclinometerPushed() const {
    const double s =
        ((DevicePlatform::hasBigScreen() || (DevicePlatform::supportsLandscape() && DevicePlatform::isPortrait())) ? 0.95 : 0.88) *
        fit_;
    return platform::AffineTransform::scale(s, s);
}

void ElevationInclinometerViewController::loadView() {
    const platform::Size size = findContentSize(*this);
    auto* nav = navigationController();
    auto root = platform::View::create({0, 0, size.width, size.height});
    root->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    root->setBackgroundColor(uiColor(ColorConstants::panelColor()));
    setView(root);
    if (nav && parentViewController() == nav) setUpNavigationItem();
    elevationView_ = ElevationView::initWithFrame({0, 0, 330, 330}, body_, ElevationView::kInclinometer);
    elevationView_->setError(error_);
    elevationView_->setVisibilitySector(visibilitySector_);
    elevationView_->setDelegate(std::static_pointer_cast<ElevationViewDelegate>(sharedAs<ElevationInclinometerViewController>()));
    elevationView_->setTransform(transformWhenInclinometerInRest());
    root->addSubview(elevationView_);
    elevationLabel_ = platform::Label::create("90 °");
    elevationLabel_->setFont(platform::Font::boldSystemFont(20));
    elevationLabel_->setTextColor(uiColor(ColorConstants::tableTextColor()));
    elevationLabel_->setTextAlignment(platform::TextAlignment::Center);
    root->addSubview(elevationLabel_);
}

// Inside a navigation controller: the title, Cancel, and Done (enabled by the first reading).
void ElevationInclinometerViewController::setUpNavigationItem() {
    if (doneButton_) return;
    std::weak_ptr<ElevationInclinometerViewController> weak = sharedAs<ElevationInclinometerViewController>();
    setTitle(platform::localizedString("ephemeris_find_inclinometer", "Ephemeris"));
    navigationItem().setLeftBarButtonItem(
        platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Cancel, [weak](platform::BarButtonItem&) {
            if (auto s = weak.lock()) s->doCancel();
        }));
    doneButton_ = platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Done, [weak](platform::BarButtonItem&) {
        if (auto s = weak.lock()) s->doDone();
    });
    doneButton_->setEnabled(hasReading_);
    navigationItem().setRightBarButtonItem(doneButton_);
}

// A screen loaded before it was put into a navigation controller gets its bar items then.
void ElevationInclinometerViewController::didMoveToParentViewController(platform::ViewController* parent) {
    DetailViewController::didMoveToParentViewController(parent);
    if (parent && dynamic_cast<platform::NavigationController*>(parent)) setUpNavigationItem();
}

void ElevationInclinometerViewController::viewDidLoad() {
    DetailViewController::viewDidLoad();
    layoutViews();
    logFindScreenView("Find: inclinometer input");
    updateApparentHeight();
    startReadings();
}

void ElevationInclinometerViewController::viewWillDisappear(bool animated) {
    DetailViewController::viewWillDisappear(animated);
    stopReadings();
}

void ElevationInclinometerViewController::startReadings() {
    auto source = platform::MotionSource::shared();
    if (source) source->startDeviceMotionUpdates();
    std::weak_ptr<ElevationInclinometerViewController> weak = sharedAs<ElevationInclinometerViewController>();
    // Read on the main loop's clock every 0.2 s; a reading after the screen went is dropped.
    readings_ = platform::RunLoop::main().scheduleTimer(kReadingInterval, true, [weak](platform::Timer&) {
        auto s = weak.lock();
        if (!s) return;
        if (auto r = readingFromMotionSource()) s->acceleromoterDidAccelerate(*r);
    });
}

void ElevationInclinometerViewController::stopReadings() {
    if (readings_) readings_->invalidate();
    readings_.reset();
}

void ElevationInclinometerViewController::acceleromoterDidAccelerate(const AccelerometerReading& reading) {
    if (!hasReading_) {
        hasReading_ = true;
        if (doneButton_) doneButton_->setEnabled(true);
    }
    int code = elevationView_ ? elevationView_->orientation() : 1;
    const bool landscapeLayout = DevicePlatform::supportsLandscape();
    int orientation = 1;
    AccelerometerReading r = reading;
    if (landscapeLayout && !DevicePlatform::isPortrait()) {
        const auto source = platform::MotionSource::shared();
        const int device = source ? source->deviceOrientation() : 0;
        if (device == 3 || device == 4) {
            orientation = device;
        } else {
            // The interface stands in landscape while the device reports itself upright (a
            // window turned on the desktop): the device is taken as held the way the interface
            // shows it, turned a quarter to the right, so that the face and the reading stay level.
            orientation = 3;
            r = {reading.y, -reading.x, reading.z};
        }
    }
    const float e = elevationForReading(r, landscapeLayout, orientation, &code);
    if (elevationView_ && !landscapeLayout) elevationView_->setOrientation(code);
    setElevation(e);
    if (elevationView_) elevationView_->setElevation(e);
    applyTransformationsToElevationView();
    updateApparentHeight();
}

void ElevationInclinometerViewController::applyTransformationsToElevationView() {
    if (!elevationView_) return;
    double r = elevation_;
    if (!DevicePlatform::supportsLandscape()) {
        const int code = elevationView_->orientation();
        if (code == 3) {
            r = 90 - elevation_;
            elevationView_->setElevation(180 - elevation_);
        } else if (code == 4) {
            r = elevation_ - 90;
        } else if (code == 5) {
            r = 0;
        }
    }
    const auto scale = pushed_ ? transformWhenInclinometerPushed() : transformWhenInclinometerInRest();
    elevationView_->setTransform(platform::AffineTransform::rotation(r * kPi / 180.0).concat(scale));
    elevationView_->keepLabelUpright();
    elevationView_->setNeedsDisplay();
}

void ElevationInclinometerViewController::updateApparentHeight() {
    if (!elevationView_) return;
    float h;
    if (observer_ && obstacle_) {
        const double R = calculator_.calculateEarthRadiusForLatitude(observer_->coordinate().latitude);
        h = static_cast<float>(calculator_.calculateHeightAboveTerrainWithPin2PinDistance(
            pin2pinDistance_, R, elevation_, observer_->isAltitudeValid() ? observer_->totalAltitude() : 0.0,
            obstacle_->isAltitudeValid() ? obstacle_->totalAltitude() : 0.0, nullptr));
    } else {
        h = static_cast<float>(std::tan(elevation_ * kPi / 180.0) * pin2pinDistance_);
    }
    elevationView_->setApparentHeight(h);
}

void ElevationInclinometerViewController::layoutViews() {
    if (!elevationView_ || !isViewLoaded()) return;
    elevationView_->setTransform(platform::AffineTransform::identity());
    const platform::Rect b = view()->bounds();
    const double W = b.width(), H = b.height();
    const platform::EdgeInsets safe = view()->safeAreaInsets();
    const platform::Size d = elevationView_->frame().size;
    const double hl = platform::measureText("90 °", platform::Font::boldSystemFont(20)).height;
    // The face and the reading under it fit between the top and the bottom of the safe area: on a
    // phone turned sideways the face shrinks rather than running off the screen.
    constexpr double kLabelGap = 4, kMargin = 8;
    const double bottom = H - std::max(safe.bottom, kMargin);
    const double across = W - safe.left - safe.right - 2 * kMargin;
    const double natural = d.height * restScale();
    auto fitting = [&](double top) {
        return std::min({1.0, (bottom - top - kLabelGap - hl) / natural, across / (d.width * restScale())});
    };
    double top = DevicePlatform::hasBigScreen() ? 0 : 62;
    if (fitting(top) < 1) top = std::max(safe.top, kMargin);
    fit_ = std::max(0.1, fitting(top));
    const double drawn = natural * fit_;
    const double block = drawn + kLabelGap + hl;
    const double centreY = top + std::max(0.0, (bottom - top - block) / 2) + drawn / 2;
    const double centreX = safe.left + (W - safe.left - safe.right) / 2;
    elevationView_->setFrame({centreX - d.width / 2, centreY - d.height / 2, d.width, d.height});
    elevationLabel_->setFrame({safe.left, centreY + drawn / 2 + kLabelGap, W - safe.left - safe.right, hl});
    if (hasReading_)
        applyTransformationsToElevationView();
    else
        elevationView_->setTransform(pushed_ ? transformWhenInclinometerPushed() : transformWhenInclinometerInRest());
    elevationView_->keepLabelUpright();
}

void ElevationInclinometerViewController::viewDidLayoutSubviews() {
    DetailViewController::viewDidLayoutSubviews();
    layoutViews();
}

void ElevationInclinometerViewController::elevationViewDidUpdateToElevation(ElevationView&, float) { doDone(); }

void ElevationInclinometerViewController::touchesBegan(const platform::TouchSet& touches, const platform::Event& event) {
    DetailViewController::touchesBegan(touches, event);
    if (!elevationView_ || touches.empty()) return;
    const platform::Point p = (*touches.begin())->locationInView(view().get());
    const platform::Rect f = elevationView_->frame();
    const double dx = p.x - (f.origin.x + f.size.width / 2), dy = p.y - (f.origin.y + f.size.height / 2);
    if (std::sqrt(dx * dx + dy * dy) > f.size.width / 2) return;
    pushed_ = true;
    applyTransformationsToElevationView();
}

void ElevationInclinometerViewController::touchesEnded(const platform::TouchSet& touches, const platform::Event& event) {
    DetailViewController::touchesEnded(touches, event);
    if (!pushed_) return;
    pushed_ = false;
    applyTransformationsToElevationView();
    std::weak_ptr<ElevationInclinometerViewController> weak = sharedAs<ElevationInclinometerViewController>();
    platform::main_clock::after(this, 0.1, [weak] {
        if (auto s = weak.lock()) s->doDone();
    });
}

void ElevationInclinometerViewController::doCancel() { dismissViewController(true); }

void ElevationInclinometerViewController::doDone() {
    if (auto d = delegate()) d->viewControllerDidCloseWithDone(*this, true);
    if (dynamic_cast<platform::NavigationController*>(parentViewController())) dismissViewController(true);
}

}  // namespace skyvela
