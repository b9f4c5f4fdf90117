#include "find/elevation/ElevationView.h"

#include <cmath>

#include "core/geo/ColorConstants.h"
#include "core/geo/DistanceUnitsManager.h"
#include "core/geo/PinLocation.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/TextLayout.h"
#include "ui/UIColor.h"

namespace skyvela {

namespace {
constexpr double kViewPi = 3.14159265358979323846;
constexpr double kViewRad = kViewPi / 180.0;

// A wedge from the observer pin, swept from a0 to a1 (degrees, growing clockwise on screen).
void fillWedge(platform::GraphicsContext& ctx, platform::Point c, double r, double a0, double a1) {
    ctx.beginPath();
    ctx.moveTo(c);
    ctx.addArc(c, r, a0 * kViewRad, a1 * kViewRad, true);
    ctx.closePath();
    ctx.fillPath();
}

void fillDisc(platform::GraphicsContext& ctx, platform::Point c, double d, const platform::Color& color) {
    ctx.setFillColor(color);
    ctx.fillEllipse({c.x - d / 2, c.y - d / 2, d, d});
}
}  // namespace

std::shared_ptr<ElevationView> ElevationView::initWithFrame(platform::Rect frame, int body, int viewType) {
    return platform::makeShared<ElevationView>(frame, body, viewType);
}

std::string ElevationView::apparentHeightText(float metres) {
    float v = metres;
    std::string unit = platform::localizedString("unit_abbr_m", "Common");
    if (DistanceUnitsManager::sharedInstance().currentUnits() == 1) {
        v *= 3.28084f;
        unit = platform::localizedString("unit_abbr_ft", "Common");
    }
    // A height that is no number (the line of sight never crosses the target's vertical).
    if (!std::isfinite(v)) return "--";
    if (v > 9999.0f) return "> 9999 " + unit;
    if (v < -9999.0f) return "< -9999 " + unit;
    if (std::fabs(v) < 0.05f) v = 0;  // no "-0.0" for a height that rounds to nothing
    return pin_text::formatNumber(v, 1, 1) + " " + unit;
}

void ElevationView::setUp() {
    platform::View::setUp();
    setBackgroundColor(platform::Color::clearColor());
    skyline_ = platform::Image::named(viewType_ == kDial ? "elevation2DSkyline" : "inclinometer");
    label_ = platform::Label::create("> 9999");
    label_->setTextAlignment(platform::TextAlignment::Center);
    label_->setBackgroundColor(platform::Color::clearColor());
    if (viewType_ == kInclinometer) {
        label_->setFont(platform::Font::boldSystemFont(9));
        label_->setTextColor(platform::Color::whiteColor());
    } else {
        label_->setFont(platform::Font::boldSystemFont(18));
        label_->setTextColor(uiColor(ColorConstants::tableTextColor()));
    }
    addSubview(label_);
    frameWidth_ = static_cast<float>(frame().size.width);
    frameHeight_ = static_cast<float>(frame().size.height);
    layoutWithoutTransform();
}

void ElevationView::setFrame(const platform::Rect& frame) {
    const auto t = transform();
    platform::View::setTransform(platform::AffineTransform::identity());
    platform::View::setFrame(frame);
    frameWidth_ = static_cast<float>(frame.size.width);
    frameHeight_ = static_cast<float>(frame.size.height);
    platform::View::setTransform(t);
    layoutWithoutTransform();
    setNeedsDisplay();
}

float ElevationView::bottomOffset() const {
    if (viewType_ == kInclinometer) return frameHeight_ / 2;
    return (frameHeight_ - static_cast<float>(backgroundImageFrame_.size.height)) / 2 + 8;
}

void ElevationView::layoutSubviews() {
    platform::View::layoutSubviews();
    layoutWithoutTransform();
}

void ElevationView::layoutWithoutTransform() {
    if (!skyline_ || !label_) return;
    const platform::Size image = skyline_->size();
    float R;
    if (viewType_ == kDial) {
        R = std::ceil(0.65f * std::min(frameWidth_, frameHeight_));
        backgroundImageFrame_.size = {R, std::ceil(image.height * R / image.width)};
        obsPin_ = {(frameWidth_ - R) / 2, frameHeight_ - bottomOffset()};
        backgroundImageFrame_.origin = {obsPin_.x, obsPin_.y - backgroundImageFrame_.size.height};
        label_->setFrame({frameWidth_ / 2 - 100, obsPin_.y + 20, 200, 20});
    } else {
        R = std::ceil(static_cast<float>(image.width) / 2);
        backgroundImageFrame_ = {(frameWidth_ - image.width) / 2, frameHeight_ / 2 - image.height - 2, image.width,
                                 image.height};
        obsPin_ = {frameWidth_ / 2, frameHeight_ / 2};
    }
    appPin_ = {obsPin_.x + R / 2, obsPin_.y};
    if (viewType_ == kInclinometer) {
        if (std::isfinite(elevation_) && (elevation_ < 0 || elevation_ > 90))
            appPin_.x = obsPin_.x - image.width / 4;
        else if (std::isfinite(elevation_))
            appPin_.x = obsPin_.x + image.width / 4;
        label_->setFrame({appPin_.x - 100, obsPin_.y + 7, 200, 20});
        placeLabelOnTheGround();
    }
    thresholdAngle_ = std::acos(static_cast<float>((appPin_.x - obsPin_.x) / R));
}

void ElevationView::setElevation(float e) {
    elevation_ = e;
    if (viewType_ == kInclinometer && std::isfinite(e) && skyline_) {
        const double w = skyline_->size().width;
        appPin_.x = (e >= 0 && e <= 90) ? obsPin_.x + w / 4 : obsPin_.x - w / 4;
        // The label keeps its size, its left edge at the target pin - 40 (set by its centre, which
        // a turn of the label leaves where it is).
        label_->setCenter({appPin_.x - 40 + 100, label_->center().y});
        placeLabelOnTheGround();
    }
}

void ElevationView::keepLabelUpright() {
    if (!label_) return;
    const platform::AffineTransform t = transform();
    labelTurn_ = -std::atan2(t.b, t.a);
    label_->setTransform(platform::AffineTransform::rotation(labelTurn_));
    placeLabelOnTheGround();
}

// The inclinometer's height text stands below the horizon, on the ground's darker blue: 7 pt
// below it as the face is drawn, further down when the text, upright on the screen, would cross
// the face's horizon (on a face turned a quarter it stands across it, by half its width) or touch
// the observer's or the target's pin.
void ElevationView::placeLabelOnTheGround() {
    if (viewType_ != kInclinometer || !label_) return;
    const platform::Size text = platform::measureText(label_->text(), label_->font());
    const double across = (std::fabs(text.width * std::sin(labelTurn_)) + std::fabs(text.height * std::cos(labelTurn_))) / 2;
    const platform::AffineTransform back = platform::AffineTransform::rotation(-labelTurn_);
    const double x = label_->center().x;
    // How far the text's box, turned by the label's turn about its centre (x, y), stands from p.
    const auto clearance = [&](double y, platform::Point p) {
        const double dx = p.x - x, dy = p.y - y;
        const double lx = back.a * dx + back.c * dy, ly = back.b * dx + back.d * dy;
        return std::hypot(std::max(0.0, std::fabs(lx) - text.width / 2), std::max(0.0, std::fabs(ly) - text.height / 2));
    };
    constexpr double kPinClearance = 10 + 2;  // a pin's disc is 20 pt across
    double y = obsPin_.y + std::max(7.0 + 10.0, across + 4);
    for (int step = 0; step < 60 && (clearance(y, obsPin_) < kPinClearance || clearance(y, appPin_) < kPinClearance); ++step) y += 1;
    label_->setCenter({x, y});
}

void ElevationView::setApparentHeight(float h) {
    apparentHeight_ = h;
    label_->setText(apparentHeightText(h));
    placeLabelOnTheGround();
}

double ElevationView::arcRadius() const {
    return viewType_ == kInclinometer ? frameWidth_ / 2.0 - 20 : std::ceil(backgroundImageFrame_.size.width);
}

double ElevationView::heightLineLength() const {
    const double e = std::fabs(static_cast<double>(elevation_) > 90 ? 180 - elevation_ : elevation_);
    const double along = std::fabs((appPin_.x - obsPin_.x) * std::tan(e * kViewRad));
    return static_cast<float>(std::min(along, std::sin(thresholdAngle_) * arcRadius() - 0.5));
}

double ElevationView::stubLength() const {
    double e = elevation_ > 90 ? 180 - elevation_ : elevation_;
    e = std::fabs(e);
    if (!(e * kViewRad > thresholdAngle_)) return 0;
    return std::max(0.0, std::min(arcRadius() * std::sin(e * kViewRad) - heightLineLength(), 14.0));
}

void ElevationView::draw(platform::GraphicsContext& ctx, const platform::Rect& rect) {
    platform::View::draw(ctx, rect);
    const double b = arcRadius();
    const platform::Point o = obsPin_;
    const double e = elevation_, d = error_;
    const platform::Color bodyColor =
        uiColor(body_ != 0 ? ColorConstants::moonColorWithAlpha(1) : ColorConstants::sunColorWithAlpha(1));
    ctx.setShouldAntialias(true);
    if (viewType_ == kInclinometer) {
        ctx.setFillColor(platform::Color::rgb(63, 197, 226));
        fillWedge(ctx, o, b, 180, 360);
        // The ground: darker than the sky, dark enough for the white 9 pt height on it to read (5:1).
        ctx.setFillColor(platform::Color::rgb(0, 122, 148));
        fillWedge(ctx, o, b, 0, 180);
    }
    if (skyline_) ctx.drawImage(*skyline_, backgroundImageFrame_);
    if (visibilitySector_) {
        const double s = visibilitySector_->startAngle(), w = visibilitySector_->angle();
        ctx.setFillColor(platform::Color::blackColor().withAlpha(0.6));
        if (viewType_ == kInclinometer) {
            fillWedge(ctx, o, b, s + w - 180, -(s + w));
            if (s > 0) {
                fillWedge(ctx, o, b, -s, 0);
                fillWedge(ctx, o, b, 180, 360 + s - 180);
            }
        } else {
            fillWedge(ctx, o, b + 0.5, -90, -(s + w));
            if (s >= 0) fillWedge(ctx, o, b + 0.5, -s, 0);
        }
    }
    ctx.setFillColor(bodyColor);
    if (viewType_ == kDial || e >= 0) {
        const double ae = std::fabs(e);
        fillWedge(ctx, o, b - 0.5, -(ae + d), d - ae);
    } else {
        const double ae = std::fabs(e);
        fillWedge(ctx, o, b - 0.5, 180 + ae - d, 180 + ae + d);
    }
    // How high the line of sight passes over the target, and a dashed stub where it leaves the dial.
    const double line = heightLineLength();
    ctx.setStrokeColor(platform::Color::whiteColor());
    ctx.setLineWidth(1);
    ctx.strokeLine(appPin_, {appPin_.x, appPin_.y - line});
    if (const double stub = stubLength(); stub > 0) {
        ctx.saveGState();
        ctx.setLineDash(0, {2, 1});
        ctx.strokeLine({appPin_.x, appPin_.y - line}, {appPin_.x, appPin_.y - line - stub});
        ctx.restoreGState();
    }
    const double k = (viewType_ == kInclinometer && e < 0) ? -1 : 1;
    const double ep = viewType_ == kInclinometer ? std::fabs(e) : e;
    const platform::Point p{o.x + k * b * std::cos(e * kViewRad), o.y - b * std::sin(ep * kViewRad)};
    ctx.saveGState();
    ctx.setLineCap(platform::LineCap::Square);
    ctx.setLineDash(0, {4, 3});
    ctx.strokeLine(o, p);
    ctx.restoreGState();
    platform::Color disc = bodyColor;
    if (visibilitySector_ && !visibilitySector_->isElevationAngleInsideSector(std::fabs(e), d))
        disc = uiColor(ColorConstants::shadowWithBlackColorWithAlpha(
            body_ != 0 ? ColorConstants::moonColorWithAlpha(1) : ColorConstants::sunColorWithAlpha(1), 0.75));
    fillDisc(ctx, p, 32, platform::Color::whiteColor());
    fillDisc(ctx, p, 30, disc);
    fillDisc(ctx, appPin_, 20, platform::Color::whiteColor());
    fillDisc(ctx, appPin_, 18, bodyColor);
    fillDisc(ctx, o, 20, platform::Color::whiteColor());
    fillDisc(ctx, o, 18, platform::Color::rgb(250, 79, 16));
}

void ElevationView::touchesMoved(const platform::TouchSet& touches, const platform::Event& event) {
    if (viewType_ != kDial || touches.empty()) return;
    const auto& t = *touches.begin();
    const platform::Point prev = t->previousLocationInView(this), now = t->locationInView(this);
    const auto angle = [this](platform::Point q) {
        return std::atan2(static_cast<float>(obsPin_.y - q.y), static_cast<float>(q.x - obsPin_.x));
    };
    const float change = (angle(now) - angle(prev)) * static_cast<float>(180.0 / kViewPi);
    elevation_ = std::clamp(elevation_ + change, 0.0f, 90.0f);
    if (auto del = delegate_.lock()) del->elevationViewDidUpdateToElevation(*this, elevation_);
    setNeedsDisplay();
    (void)event;
}

void ElevationView::touchesEnded(const platform::TouchSet&, const platform::Event&) {
    if (auto del = delegate_.lock()) del->elevationViewDidUpdateToElevation(*this, elevation_);
}

}  // namespace skyvela
