#include "find/inputs/AzimuthCompassViewController.h"

#include <cmath>

#include "core/geo/AzimuthManager.h"
#include "core/geo/ColorConstants.h"
#include "core/geo/LocationUtils.h"
#include "core/geo/PinLocation.h"
#include "find/FindAnalytics.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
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
constexpr double kCompassPi = 3.14159265358979323846;
constexpr double kCompassRad = kCompassPi / 180.0;
}  // namespace

// ---- Dial ----------------------------------------------------------------------------------------

void UICompassInnerView::setUp() {
    platform::View::setUp();
    setBackgroundColor(platform::Color::clearColor());
    for (const char* key : {"cardinal_point_north_abbr", "cardinal_point_north_east_abbr", "cardinal_point_east_abbr",
                            "cardinal_point_south_east_abbr", "cardinal_point_south_abbr", "cardinal_point_south_west_abbr",
                            "cardinal_point_west_abbr", "cardinal_point_north_west_abbr"})
        cardinalPoints_.push_back(platform::localizedString(key, "Ephemeris"));
}

void UICompassInnerView::draw(platform::GraphicsContext& ctx, const platform::Rect& rect) {
    platform::View::draw(ctx, rect);
    const platform::Rect b = bounds();
    const double W = b.size.width, H = b.size.height;
    ctx.setShouldAntialias(true);
    ctx.setFillColor(uiColor(ColorConstants::skyvelaRed()));
    ctx.fillEllipse(b);
    if (auto image = platform::Image::named("compass")) {
        const double inset = (W - 0.6552315608919382 * W) / 2;
        ctx.drawImage(*image, {inset, inset, W - 2 * inset, H - 2 * inset});
    }
    const platform::Point c{W / 2, H / 2};
    for (std::size_t i = 0; i < cardinalPoints_.size(); ++i) {
        ctx.saveGState();
        ctx.translate(c.x, c.y);
        ctx.rotate(static_cast<double>(i) * 45.0 * kCompassRad);
        ctx.translate(-c.x, -c.y);
        const bool main = i % 2 == 0;
        // The points between read as large text too (18 pt), white on the dial's red, standing
        // as far out as the smaller ones did so that they stay clear of the ring.
        const platform::Font font = platform::Font::boldSystemFont(main ? 24 : 18);
        const platform::Size size = platform::measureText(cardinalPoints_[i], font);
        platform::drawText(ctx, cardinalPoints_[i], {(W - size.width) / 2, main ? 14.0 : 16.0}, font,
                           platform::Color::whiteColor());
        ctx.restoreGState();
    }
    auto controller = controller_.lock();
    if (!controller) return;
    const SVSector& visible = controller->visibilitySector();
    if (visible.isEmpty()) return;
    const SVSector hidden = visible.inverse();
    if (hidden.angle() == 0.0f) return;
    // Azimuth a is drawn at a - 90 degrees on screen: north up.
    const double start = hidden.startAngle();
    ctx.setFillColor(platform::Color::blackColor().withAlpha(0.5));
    ctx.beginPath();
    ctx.moveTo(c);
    ctx.addArc(c, H / 2, (start - 90) * kCompassRad, (start + hidden.angle() - 90) * kCompassRad, true);
    ctx.closePath();
    ctx.fillPath();
}

void UICompassArrow::draw(platform::GraphicsContext& ctx, const platform::Rect& rect) {
    platform::View::draw(ctx, rect);
    const platform::Rect b = bounds();
    ctx.setFillColor(platform::Color::whiteColor());
    ctx.beginPath();
    ctx.moveTo({0, b.size.height});
    ctx.addLineTo({b.size.width / 2, 0});
    ctx.addLineTo({b.size.width, b.size.height});
    ctx.closePath();
    ctx.fillPath();
}

std::shared_ptr<UICompassView> UICompassView::initWithFrame(platform::Rect frame,
                                                            std::weak_ptr<AzimuthCompassViewController> controller) {
    auto v = platform::makeShared<UICompassView>(frame);
    v->controller_ = controller;
    v->container_ = platform::View::create();
    v->inner_ = UICompassInnerView::create();
    v->inner_->setCompassViewController(controller);
    v->container_->addSubview(v->inner_);
    v->addSubview(v->container_);
    v->arrow_ = UICompassArrow::create({0, 0, 21, 18});
    v->arrow_->setBackgroundColor(platform::Color::clearColor());
    v->addSubview(v->arrow_);
    v->label_ = platform::Label::create();
    v->label_->setFont(platform::Font::boldSystemFont(20));
    v->label_->setTextColor(platform::Color::whiteColor());
    v->label_->setTextAlignment(platform::TextAlignment::Center);
    v->addSubview(v->label_);
    return v;
}

platform::AffineTransform UICompassView::transformWhenCompassPushed() {
    const bool gentle = DevicePlatform::hasBigScreen() || (DevicePlatform::supportsLandscape() && DevicePlatform::isPortrait());
    const double s = gentle ? 0.95 : 0.88;
    return platform::AffineTransform::scale(s, s);
}

void UICompassView::applyRotation() {
    const auto turn = platform::AffineTransform::rotation(-azimuth_ * kCompassRad);
    inner_->setTransform(pushed_ ? turn.concat(transformWhenCompassPushed()) : turn);
    container_->setTransform(pushed_ ? transformWhenCompassPushed() : platform::AffineTransform::identity());
}

void UICompassView::layoutSubviews() {
    platform::View::layoutSubviews();
    inner_->setTransform(platform::AffineTransform::identity());
    container_->setTransform(platform::AffineTransform::identity());
    // Within the safe area: on a phone on its side the reading stays above the home indicator.
    const platform::EdgeInsets safe = safeAreaInsets();
    const auto W = static_cast<float>(bounds().size.width);
    const auto H = static_cast<float>(std::max(0.0, bounds().size.height - safe.top - safe.bottom));
    const double top = safe.top;
    const double ha = arrow_->frame().size.height;
    const double hl = platform::measureText("90 °", platform::Font::boldSystemFont(20)).height;
    const double d = std::max(0.0, std::min({H - 72 - ha - hl, 290.0, W - 36.0 - safe.left - safe.right}));
    container_->setFrame({(W - d) / 2, top + (H - d) / 2, d, d});
    inner_->setFrame({0, 0, d, d});
    inner_->setNeedsDisplay();
    arrow_->setFrame({(W - 21) / 2, top + (H - d) / 2 - 18 - ha, 21, ha});
    label_->setFrame({0, top + (H - d) / 2 + d + 18, W, hl});
    applyRotation();
}

void UICompassView::touchesBegan(const platform::TouchSet& touches, const platform::Event& event) {
    platform::View::touchesBegan(touches, event);
    if (!validHeading_ || touches.empty()) return;
    const platform::Rect f = container_->frame();
    const platform::Point p = (*touches.begin())->locationInView(this);
    const auto dx = static_cast<float>(p.x - (f.origin.x + f.size.width / 2));
    const auto dy = static_cast<float>(p.y - (f.origin.y + f.size.height / 2));
    if (std::sqrt(dx * dx + dy * dy) > static_cast<float>(f.size.width / 2)) return;
    pushed_ = true;
    applyRotation();
}

void UICompassView::touchesEnded(const platform::TouchSet& touches, const platform::Event& event) {
    platform::View::touchesEnded(touches, event);
    if (!pushed_) return;
    pushed_ = false;
    applyRotation();
    std::weak_ptr<AzimuthCompassViewController> weak = controller_;
    platform::main_clock::after(this, 0.1, [weak] {
        if (auto c = weak.lock()) c->doDone();
    });
}

// ---- Screen --------------------------------------------------------------------------------------

std::shared_ptr<AzimuthCompassViewController> AzimuthCompassViewController::create() {
    return platform::makeShared<AzimuthCompassViewController>();
}

AzimuthCompassViewController::AzimuthCompassViewController() : positionManager_(PositionManager::create()) {}

AzimuthCompassViewController::~AzimuthCompassViewController() {
    if (headingTimer_) headingTimer_->invalidate();
    positionManager_->stopUpdatingHeading();
    positionManager_->setDelegate({});
    if (compassView_) platform::main_clock::cancel(compassView_.get());
}

double AzimuthCompassViewController::correctedAzimuth(double heading, int orientation) {
    double a = heading;
    if (orientation == 2) a += 180;
    else if (orientation == 3) a += 90;
    else if (orientation == 4) a -= 90;
    a = std::fmod(a, 360.0);
    if (a < 0) a += 360;
    return a;
}

double AzimuthCompassViewController::headingToUse(const platform::Heading& heading, bool trueNorth) {
    return trueNorth && heading.trueHeading > 0 ? heading.trueHeading : heading.magneticHeading;
}

double AzimuthCompassViewController::animationDuration(double a) {
    const double m = std::fabs(a);
    return m > 135 ? 0.5 : m > 90 ? 0.4 : m > 45 ? 0.3 : 0.2;
}

int AzimuthCompassViewController::interfaceOrientation() const {
    if (DevicePlatform::isPortrait()) return 1;
    // The device turned with its home button to the left shows the interface turned right. An
    // interface in landscape while the device reports itself upright (a window turned on the
    // desktop) counts as the device held the way the interface shows it: its heading needs no turn.
    auto source = platform::MotionSource::shared();
    const int device = source ? source->deviceOrientation() : 0;
    return device == 3 || device == 4 ? device : 1;
}

void AzimuthCompassViewController::loadView() {
    const platform::Size size = findContentSize(*this);
    auto* nav = navigationController();
    auto root = platform::View::create({0, 0, size.width, size.height});
    root->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    root->setBackgroundColor(uiColor(ColorConstants::panelColor()));
    setView(root);
    std::weak_ptr<AzimuthCompassViewController> weak = sharedAs<AzimuthCompassViewController>();
    if (nav && parentViewController() == nav) {
        navigationItem().setLeftBarButtonItem(
            platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Cancel, [weak](platform::BarButtonItem&) {
                if (auto s = weak.lock()) s->doCancel();
            }));
        doneButton_ = platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Done, [weak](platform::BarButtonItem&) {
            if (auto s = weak.lock()) s->doDone();
        });
        doneButton_->setEnabled(false);
        navigationItem().setRightBarButtonItem(doneButton_);
        setTitle(platform::localizedString("ephemeris_find_compass", "Ephemeris"));
    }
    compassView_ = UICompassView::initWithFrame(root->bounds(), weak);
    compassView_->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    compassView_->setAlpha(0.4);
    root->addSubview(compassView_);
}

void AzimuthCompassViewController::viewDidLoad() {
    DetailViewController::viewDidLoad();
    logFindScreenView("Find: compass input");
    updateAzimuthLabel();
}

void AzimuthCompassViewController::viewWillAppear(bool animated) {
    DetailViewController::viewWillAppear(animated);
    positionManager_->setDelegate(std::static_pointer_cast<PositionManagerDelegate>(sharedAs<AzimuthCompassViewController>()));
    positionManager_->startUpdatingHeading();
    // Where no compass reports through the location service (the desktop's simulated device),
    // the motion source's heading is read a few times a second.
    auto source = platform::MotionSource::shared();
    if (source && source->isHeadingAvailable()) {
        source->startHeadingUpdates();
        std::weak_ptr<AzimuthCompassViewController> weak = sharedAs<AzimuthCompassViewController>();
        if (headingTimer_) headingTimer_->invalidate();
        headingTimer_ = platform::RunLoop::main().scheduleTimer(0.2, true, [weak](platform::Timer&) {
            if (auto s = weak.lock()) s->pollSimulatedHeading();
        });
        pollSimulatedHeading();
    }
    updateAzimuthLabel();
}

void AzimuthCompassViewController::viewWillDisappear(bool animated) {
    DetailViewController::viewWillDisappear(animated);
    positionManager_->stopUpdatingHeading();
    if (headingTimer_) headingTimer_->invalidate();
    headingTimer_.reset();
}

void AzimuthCompassViewController::pollSimulatedHeading() {
    auto source = platform::MotionSource::shared();
    if (!source) return;
    const auto change = source->changeCount();
    if (change == lastChange_ && validHeading_) return;
    lastChange_ = change;
    const auto sample = source->heading();
    if (!sample) return;
    platform::Heading heading;
    heading.magneticHeading = sample->magneticHeading;
    heading.headingAccuracy = sample->headingAccuracy;
    if (auto m = azimuthManager_.lock())
        heading.trueHeading = std::fmod(sample->magneticHeading + m->magneticDeclination() + 360.0, 360.0);
    didUpdateHeading(heading);
}

void AzimuthCompassViewController::positionManagerDidUpdateHeading(PositionManager&, const platform::Heading& heading) {
    didUpdateHeading(heading);
}

void AzimuthCompassViewController::didUpdateHeading(const platform::Heading& heading) {
    if (heading.headingAccuracy < 0) return;
    if (!validHeading_) {
        validHeading_ = true;
        if (compassView_) {
            compassView_->setValidHeading(true);
            compassView_->setAlpha(1.0);
        }
        if (doneButton_) doneButton_->setEnabled(true);
    }
    auto m = azimuthManager_.lock();
    const bool trueNorth = !m || m->isUsingTrueNorth();
    azimuth_ = correctedAzimuth(headingToUse(heading, trueNorth), interfaceOrientation());
    updateAzimuthLabel();
    if (!compassView_) return;
    auto view = compassView_;
    platform::View::animate(animationDuration(azimuth_), [view] { view->applyRotation(); });
}

void AzimuthCompassViewController::updateAzimuthLabel() {
    if (!compassView_) return;
    compassView_->setAzimuth(azimuth_);
    compassView_->azimuthLabel()->setText(pin_text::formatNumber(azimuth_, 0, 0) + "° " +
                                          LocationUtils::cardinalNameForBearing(azimuth_));
}

void AzimuthCompassViewController::doCancel() { dismissViewController(true); }

void AzimuthCompassViewController::doDone() {
    if (auto d = delegate()) d->viewControllerDidCloseWithDone(*this, true);
    if (dynamic_cast<platform::NavigationController*>(parentViewController())) dismissViewController(true);
}

}  // namespace skyvela
