/*
 * Draws a camera's field of view over the map and turns drags of its three handles into a new
 * azimuth or focal length. layoutHandles projects the red pin to a screen point and places the
 * handles around it; dragging and drawing both start from that stored point and do nothing until
 * it exists. A drag step goes through handlePan, which updates the shared lens model, tells the
 * delegate, lays the handles out again and asks for a redraw. Drawing first derives the sector's
 * start and end angles from the azimuth, angle of view and map rotation, and the rays, distance
 * arc and label then reuse them.
 */
#include "planner/calculators/FovMapCalculatorView.h"

#include <algorithm>
#include <cmath>

#include "core/geo/ColorConstants.h"
#include "core/geo/LocationUtils.h"
#include "map/MapView.h"
#include "map/planner/DrawingUtils.h"
#include "planner/model/PlannerManagerSwiftStub.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Path.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "ui/UIColor.h"

namespace skyvela {

namespace {
constexpr double kViewPi = 3.14159265358979323846;
double radians(double degrees) { return degrees * kViewPi / 180.0; }
}  // namespace

// ---- Handle ----------------------------------------------------------------------------------

std::shared_ptr<FovHandle> FovHandle::create() { return platform::makeShared<FovHandle>(); }

void FovHandle::setUp() {
    View::setUp();
    imageView_ = platform::ImageView::create(platform::Image::named("iconFovDofHandle"));
    addSubview(imageView_);
}

// The icon's centre is in the handle's own coordinates, so it comes from the bounds and not from
// where the handle lies in the map view.
void FovHandle::layoutSubviews() {
    const auto b = bounds();
    imageView_->setCenter({b.size.width / 2, b.size.height / 2});
}

// ---- View ------------------------------------------------------------------------------------

std::shared_ptr<FovMapCalculatorView> FovMapCalculatorView::create(platform::Rect frame) {
    return platform::makeShared<FovMapCalculatorView>(frame);
}

platform::Color FovMapCalculatorView::sectorLinesColor() { return platform::Color(167 / 255.0, 167 / 255.0, 167 / 255.0, 1); }

// Needs the view to be owned by a shared_ptr already, because it calls shared_from_this; it
// therefore cannot run from the constructor. The pan callback holds the view and the handle
// weakly, so the handle, its recognizer and the closure don't keep each other alive, and a late
// callback after either has gone does nothing.
std::shared_ptr<FovHandle> FovMapCalculatorView::makeHandle() {
    auto handle = FovHandle::create();
    handle->setUserInteractionEnabled(true);
    std::weak_ptr<FovMapCalculatorView> weakSelf = std::static_pointer_cast<FovMapCalculatorView>(shared_from_this());
    std::weak_ptr<FovHandle> weakHandle = handle;
    auto pan = platform::PanGestureRecognizer::create();
    pan->addTarget([weakSelf, weakHandle](platform::GestureRecognizer& g) {
        auto self = weakSelf.lock();
        auto h = weakHandle.lock();
        if (!self || !h) return;
        self->handlePan(g.state(), *h, g.locationInView(self.get()));
        if (auto* p = dynamic_cast<platform::PanGestureRecognizer*>(&g)) p->setTranslation({0, 0}, self.get());
    });
    handle->addGestureRecognizer(pan);
    return handle;
}

void FovMapCalculatorView::setUpView() {
    MapCalculatorView::setUpView();
    focusDistanceImage_ = platform::Image::named("iconSubjectDistance");
    centerHandle_ = makeHandle();
    leftHandle_ = makeHandle();
    rightHandle_ = makeHandle();
    addSubview(centerHandle_);
    addSubview(leftHandle_);
    addSubview(rightHandle_);
}

// The bearing hardly shows on screen: the mark is drawn as an arc around the pin, so this point
// serves to turn metres into a pixel radius through the map's projection.
std::optional<platform::LocationCoordinate2D> FovMapCalculatorView::markCoordinateAtDistance(double distance) const {
    if (!plannerManager_) return std::nullopt;
    const float bearing = plannerManager_->IsBlackPinVisible() ? plannerManager_->blackPinAzimuth() : 90.0f;
    return LocationUtils::calculateDerivedPositionFromSource(plannerManager_->redPinCoordinate(),
                                                             static_cast<float>(distance), bearing);
}

// The focus mark's ground point is computed nowhere else, so after a change of pin or focus
// distance the model has to be set again. The planner manager must be set beforehand; without it,
// or with a null model, the previous point is kept. Before the view has a size, layout is left to
// layoutSubviews.
void FovMapCalculatorView::setFov(std::shared_ptr<Fov> fov) {
    fov_ = std::move(fov);
    if (plannerManager_ && fov_) focusDistanceCoordinate_ = markCoordinateAtDistance(fov_->subjectDistance());
    if (isLaidOut()) {
        layoutHandles();
        setNeedsDisplay();
    }
}

void FovMapCalculatorView::layoutSubviews() {
    MapCalculatorView::layoutSubviews();
    if (isLaidOut()) layoutHandles();
}

// Works in two angle systems. s is the left edge as a screen azimuth, clockwise from up with the
// map's rotation taken off; e is the same edge counter-clockwise from the right, as sine and
// cosine expect. With azimuth 90, angle of view 40 and rotation 0, s is 70 and e is 20, so the
// left, centre and right handles go to 20, 0 and -20 degrees.
void FovMapCalculatorView::layoutHandles() {
    if (!mapView_ || !fov_ || !plannerManager_) return;
    const double h = mapView_->getMapRotation();
    const double a = fov_->horizontalAov();
    const double s = std::fmod(currentAzimuth_ - a / 2 - h, 360.0);
    const auto red = plannerManager_->redPinCoordinate();
    const auto c = mapView_->convertCoordinateToPointToMapView(red, *mapView_);
    centerPoint_ = c;
    const auto north = mapView_->convertCoordinateToPointToMapView(
        LocationUtils::calculateDerivedPositionFromSource(red, static_cast<float>(kRadiusMeters), 0.0f), *mapView_);
    const float dx = static_cast<float>(north.x - c.x), dy = static_cast<float>(north.y - c.y);
    // Pixel length of kRadiusMeters at the current zoom, measured due north from the pin. It
    // limits the shade's radius when the map is zoomed far out.
    radius_ = std::sqrt(dx * dx + dy * dy);
    const auto size = bounds().size;
    const bool inside = c.x > 0 && c.x < size.width && c.y > 0 && c.y < size.height;
    const double e = std::fmod(360.0 - s + 90.0, 360.0);
    placeHandle(*leftHandle_, inside, false, e);
    placeHandle(*centerHandle_, inside, true, e - a / 2);
    placeHandle(*rightHandle_, inside, false, e - a);
}

// Puts a handle on the ray leaving the pin at the given counter-clockwise angle. The ray is
// clipped to the view to learn whether any of it is visible; if none is, the handle is hidden but
// still gets a position, since handlePan measures angles between handle centres.
void FovMapCalculatorView::placeHandle(FovHandle& handle, bool inside, bool isCenter, double angle) {
    if (!centerPoint_) return;
    const double w = bounds().size.width, h = bounds().size.height;
    const float rad = static_cast<float>(radians(angle));
    const double sn = std::sin(rad), cs = std::cos(rad);
    const auto c = *centerPoint_;
    const auto clipped = clipSegmentToView(static_cast<int>(c.x), static_cast<int>(c.y),
                                           static_cast<int>(c.x + OverlayDrawingUtils::kFarAway * cs),
                                           static_cast<int>(c.y - OverlayDrawingUtils::kFarAway * sn), static_cast<int>(w),
                                           static_cast<int>(h));
    // The centre handle sits farther out than the edge handles, which keeps them apart in a narrow
    // sector. In a 400 x 600 view the distances are 140 and 100 points.
    const double r = (isCenter ? 0.7 : 0.5) * std::min(w, h) * 0.5;
    const platform::Point near{c.x + r * cs, c.y - r * sn};
    if (!clipped) {
        handle.setHidden(true);
        handle.setCenter(near);
        return;
    }
    // A locked handle is not revealed here, so one that was hidden stays hidden through every
    // layout.
    if ((!isCenter && !lockFocalLength_) || (isCenter && !lockAzimuth_)) handle.setHidden(false);
    if (inside) {
        handle.setCenter(near);
    } else {
        // With the pin off screen the handle goes on the visible stretch of its ray: two thirds
        // along it for the centre, halfway for an edge, counted from the end nearer the pin.
        const double k = isCenter ? 1.5 : 2.0;
        const auto [p0, p1] = *clipped;
        handle.setCenter({p0.x + (p1.x - p0.x) / k, p0.y + (p1.y - p0.y) / k});
    }
}

// t0 and t1 bound the visible part of the segment as fractions of its length. A side with negative
// p is being entered and can raise t0; one with positive p is being left and can lower t1. For
// (-100, 50) to (300, 50) in 200 x 100, t0 becomes 0.25 and t1 0.75, giving (0, 50) to (200, 50).
std::optional<std::pair<platform::Point, platform::Point>> FovMapCalculatorView::clipSegmentToView(int x0, int y0, int x1,
                                                                                                   int y1, int w, int h) {
    const double dx = static_cast<double>(x1) - x0, dy = static_cast<double>(y1) - y0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {static_cast<double>(x0), static_cast<double>(w) - x0, static_cast<double>(y0),
                         static_cast<double>(h) - y0};
    double t0 = 0, t1 = 1;
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this side: it is either wholly outside it or not limited by
        // it, and dividing by zero is avoided.
        if (p[i] == 0) {
            if (q[i] < 0) return std::nullopt;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    if (t0 > t1) return std::nullopt;
    return std::make_pair(platform::Point{std::trunc(x0 + t0 * dx), std::trunc(y0 + t0 * dy)},
                          platform::Point{std::trunc(x0 + t1 * dx), std::trunc(y0 + t1 * dy)});
}

// The cross product gives the sine part and the dot product the cosine part, so the lengths of the
// two arms don't matter. As screen y grows downward, a positive result is clockwise: with q
// straight above c and p to its right, the answer is 90.
float FovMapCalculatorView::angleAroundPoint(platform::Point p, platform::Point q, platform::Point c) {
    const float qx = static_cast<float>(q.x - c.x), qy = static_cast<float>(q.y - c.y);
    const float px = static_cast<float>(p.x - c.x), py = static_cast<float>(p.y - c.y);
    float degrees = std::atan2(qx * py - px * qy, qx * px + qy * py) * 180.0f / static_cast<float>(kViewPi);
    if (degrees < 0) degrees += 360.0f;
    return degrees;
}

void FovMapCalculatorView::handlePan(platform::GestureState state, FovHandle& handle, platform::Point location) {
    using platform::GestureState;
    // Once the drag ends or is cancelled, the handle returns from under the finger to its regular
    // place on the ray.
    if (state != GestureState::Began && state != GestureState::Changed) {
        layoutHandles();
        return;
    }
    if (!fov_ || !centerPoint_) return;
    handle.setCenter(location);
    const auto c = *centerPoint_;
    const double rotation = mapView_ ? mapView_->getMapRotation() : 0.0;
    const bool isCenter = &handle == centerHandle_.get();
    if (isCenter) {
        // The reference point lies straight up from the pin, so the angle is a screen azimuth;
        // adding the map's rotation makes it a map azimuth, the reverse of the subtraction in
        // layoutHandles.
        currentAzimuth_ = static_cast<float>(angleAroundPoint(handle.center(), {c.x, c.y - 1000}, c) + rotation);
    } else {
        float f;
        // With a locked azimuth the sector opens evenly about its axis, so the new angle is twice
        // the dragged edge's distance from the centre handle. The fold makes both sides count
        // alike: a measured 350 becomes 10 and gives an angle of view of 20.
        if (lockAzimuth_) {
            const float m = angleAroundPoint(handle.center(), centerHandle_->center(), c);
            f = 2 * (m > 180 ? 360 - m : m);
        } else {
            // Clockwise from the left edge to the right one. The handle not being dragged still
            // stands where the last layout put it, so it serves as the fixed edge.
            f = angleAroundPoint(rightHandle_->center(), leftHandle_->center(), c);
        }
        // A first step that measures more than 180 leaves the model unchanged.
        if (state == GestureState::Began) {
            // When the edges pass each other the clockwise angle jumps from nearly 0 to nearly
            // 360, for example from 5 to 355. Small before and large now therefore means a
            // crossing, not a wide sector. Storing 0 keeps the sector collapsed while the edges
            // stay crossed.
            if (f > 180) return;
        } else if (previousAngle_ < 20 && f > 200) {
            // The edges crossed over each other: the sector collapses.
            previousAngle_ = 0;
            f = 0;
        } else {
            previousAngle_ = f;
            f = std::min(f, 180.0f);
        }
        // A collapsed sector keeps a sliver of an angle, so the lens stays a finite number.
        f = std::max(f, kMinimumAngleOfView);
        // Shifts the axis by half the change so that the opposite edge stays put. With azimuth 90
        // and angle 40 the right edge is at 110; dragging the left edge until the angle is 20
        // moves the azimuth to 100, and the right edge is still at 110. This must read the old
        // angle of view, so it comes before the model is recalculated.
        if (!lockAzimuth_) {
            const float a = fov_->horizontalAov();
            const float half = (a - f) / 2;
            currentAzimuth_ += &handle == leftHandle_.get() ? half : -half;
        }
        // An angle that yields no finite, positive focal length leaves the lens as it was.
        if (const auto focal = fov_->calculateFocalLengthForHorizontalAoV(f); focal && std::isfinite(*focal) && *focal > 0)
            fov_->setFocalLength(*focal);
        fov_->calculateFOVValues();
    }
    // fmod keeps the sign, so the azimuth may be negative here, down to but not including -360.
    currentAzimuth_ = std::fmod(currentAzimuth_, 360.0f);
    // The delegate hears of the change before layout and redraw, so these already use anything it
    // alters in the model.
    if (auto d = delegate()) d->didChangeFovWithFov(*fov_);
    layoutHandles();
    setNeedsDisplay();
    const float aov = fov_->horizontalAov();
    // layoutHandles has just moved the dragged handle to its standard distance; this puts it back
    // under the finger. At the collapsed or 180 degree limit it stays on its edge, showing that
    // the sector no longer follows the touch.
    if (!isCollapsed(aov) && aov < 180) handle.setCenter(location);
}

// ---- Drawing ---------------------------------------------------------------------------------

void FovMapCalculatorView::draw(platform::GraphicsContext& context, const platform::Rect& rect) {
    drawFieldOfView(context, true);
}

// Sets the sector angles that the mark and the edges read, so it has to compute them before
// calling either. The corrected ones are in radians and turned back by a quarter circle, because
// arcs count from the right and azimuths from the top: a start of 70 degrees becomes -20.
void FovMapCalculatorView::drawFieldOfView(platform::GraphicsContext& ctx, bool drawEdges) {
    if (!centerPoint_ || !fov_ || !mapView_) return;
    const double h = mapView_->getMapRotation();
    const double a = fov_->horizontalAov();
    sectorStartAngle_ = std::fmod(currentAzimuth_ - a / 2 - h, 360.0);
    sectorEndAngle_ = std::fmod(a + sectorStartAngle_, 360.0);
    correctedSectorStartAngle_ = static_cast<float>(radians(sectorStartAngle_)) - kViewPi / 2;
    correctedSectorEndAngle_ = static_cast<float>(radians(sectorEndAngle_)) - kViewPi / 2;
    const auto c = *centerPoint_;

    ctx.saveGState();
    ctx.setFillColor(uiColor(ColorConstants::shadowSectorColorWithAlpha(0.3f)));
    ctx.beginPath();
    if (!isCollapsed(a)) {
        // The shade only has to reach past the view's far corner.
        const auto b = bounds();
        // The whole diagonal plus the pin's distance from the view's middle exceeds the distance
        // to any corner. Taking the smaller radius avoids a huge arc when zoomed in, where
        // kRadiusMeters spans far more than the screen.
        const double reach = std::hypot(b.size.width, b.size.height) +
                             std::hypot(c.x - b.size.width / 2, c.y - b.size.height / 2) + 10;
        ctx.moveTo(c);
        // Runs between the same two angles as the distance mark's arc but with the opposite
        // direction flag, so the shade and the mark lie on different sides of the sector's edges.
        ctx.addArc(c, std::min(radius_, reach), correctedSectorStartAngle_, correctedSectorEndAngle_, false);
        ctx.closePath();
    } else {
        // A collapsed sector leaves nothing to keep clear, so the whole view is shaded.
        ctx.addRect(bounds());
    }
    ctx.fillPath(false);
    ctx.restoreGState();

    // The start plus half the angle of view is the axis; it is dashed to tell it from the solid
    // edges.
    drawRay(ctx, sectorStartAngle_ + a / 2, 1, 2, 4);
    if (focusDistanceCoordinate_)
        drawDistanceMark(ctx, uiColor(ColorConstants::skyvelaRed()), formatter_.formatDistance(fov_->subjectDistance(), true, true),
                         focusDistanceImage_, true, *focusDistanceCoordinate_, 2);
    if (drawEdges) drawSectorEdges(ctx);
}

void FovMapCalculatorView::drawRay(platform::GraphicsContext& ctx, double screenAzimuth, double lineWidth, double dash,
                                   double gap) {
    if (!centerPoint_) return;
    const auto c = *centerPoint_;
    // Turns the clockwise azimuth into a counter-clockwise angle from the right, so 90 becomes 0.
    // The sine is then subtracted because screen y grows downward.
    const double angle = radians(std::fmod(360.0 - screenAzimuth + 90.0, 360.0));
    double x0 = c.x, y0 = c.y;
    double x1 = c.x + OverlayDrawingUtils::kFarAway * std::cos(angle), y1 = c.y - OverlayDrawingUtils::kFarAway * std::sin(angle);
    const auto b = bounds();
    if (!OverlayDrawingUtils::clipSegment(x0, y0, x1, y1, 0, b.size.width, 0, b.size.height)) return;
    ctx.saveGState();
    ctx.setStrokeColor(sectorLinesColor());
    ctx.setLineWidth(lineWidth);
    ctx.setLineCap(platform::LineCap::Butt);
    if (dash > 0) ctx.setLineDash(0, {dash, gap});
    ctx.strokeLine({x0, y0}, {x1, y1});
    ctx.restoreGState();
}

// Adds the angle of view to the start instead of using the stored end angle; the ray's own modulo
// takes care of sums past 360.
void FovMapCalculatorView::drawSectorEdges(platform::GraphicsContext& ctx) {
    const double a = fov_ ? fov_->horizontalAov() : 0.0;
    drawRay(ctx, sectorStartAngle_, 1, 0, 0);
    drawRay(ctx, sectorStartAngle_ + a, 1, 0, 0);
}

void FovMapCalculatorView::drawDistanceMark(platform::GraphicsContext& ctx, const platform::Color& color,
                                            const std::optional<std::string>& text,
                                            const std::shared_ptr<platform::Image>& icon, bool labelAtLeftEdge,
                                            platform::LocationCoordinate2D coordinate, double lineWidth) {
    if (!centerPoint_ || !mapView_) return;
    const auto c = *centerPoint_;
    const auto p = mapView_->convertCoordinateToPointToMapView(coordinate, *mapView_);
    const double r = std::hypot(p.x - c.x, p.y - c.y);
    // A projection can give a point that is not finite, and neither an arc nor a label can be
    // placed with such a radius.
    if (!std::isfinite(r)) return;
    ctx.saveGState();
    ctx.setLineWidth(lineWidth);
    ctx.setLineCap(platform::LineCap::Butt);
    ctx.setStrokeColor(color);
    ctx.beginPath();
    ctx.addArc(c, r, correctedSectorStartAngle_, correctedSectorEndAngle_, true);
    ctx.strokePath();
    ctx.restoreGState();
    if (text)
        drawLabel(ctx, c.x, c.y, true, *text, icon, labelAtLeftEdge,
                  labelAtLeftEdge ? correctedSectorStartAngle_ : correctedSectorEndAngle_, r);
}

// Draws the label along the arc's tangent at the given angle and radius. The origin moves to the
// anchor and the axes turn, so the box and text below are laid out as if horizontal around zero.
// When useCenter is set and the pin's point is known, x and y are ignored.
void FovMapCalculatorView::drawLabel(platform::GraphicsContext& ctx, double x, double y, bool useCenter,
                                     const std::string& text, const std::shared_ptr<platform::Image>& icon, bool side,
                                     double angle, double distance) {
    platform::Point origin{x, y};
    if (useCenter && centerPoint_) origin = *centerPoint_;
    const float ca = std::cos(static_cast<float>(angle)), sa = std::sin(static_cast<float>(angle));
    const platform::Point anchor{origin.x + static_cast<float>(distance) * ca, origin.y + static_cast<float>(distance) * sa};
    const auto font = platform::Font::systemFont(12);
    const auto textSize = platform::measureText(text, font);
    if (angle < 0) angle += 2 * kViewPi;
    if (angle > 2 * kViewPi) angle -= 2 * kViewPi;
    // With an icon the 22 points are a 4 point inset, a 14 point icon slot and a 4 point gap; the
    // last 4 are the right margin. Text 40 wide with an icon gives a box of 66.
    const double boxWidth = textSize.width + (icon ? 22 : 4) + 4;
    // Angles between 0 and pi point downward on screen. There the text turns the other way so that
    // it isn't upside down, which also swaps left and right; x0 swaps with it, keeping the box 10
    // points outside the sector's edge.
    const bool lower = angle > 0 && angle < kViewPi;
    const double x0 = lower ? (side ? 10 : -10 - boxWidth) : (side ? -10 - boxWidth : 10);

    ctx.saveGState();
    ctx.translate(anchor.x, anchor.y);
    ctx.rotate(lower ? angle - kViewPi / 2 : angle + kViewPi / 2);
    ctx.setFillColor(uiColor(ColorConstants::colorByChangingAlphaTo(ColorConstants::menuBackgroundColor(), 0.8)));
    ctx.fill(platform::Path::roundedRect({x0, -9, boxWidth, 18}, 2));
    if (icon && icon->size().width > 0 && icon->size().height > 0) {
        const auto s = icon->size();
        double iw = 14, ih = 14 * s.height / s.width;
        // The icon keeps its proportions within 14 x 11. A square one would be 14 high, so it
        // shrinks to 11 x 11 and is shifted 1.5 points to stay centred in its slot.
        if (ih > 11) {
            ih = 11;
            iw = 11 * s.width / s.height;
        }
        // Clipped to the icon, so the tint's intermediate surface stays icon-sized.
        const platform::Rect iconRect{x0 + 4 + (14 - iw) / 2, -ih / 2, iw, ih};
        ctx.saveGState();
        ctx.clipToRect(iconRect);
        ctx.drawImage(*icon, iconRect, uiColor(ColorConstants::skyvelaYellow()));
        ctx.restoreGState();
    }
    platform::drawText(ctx, text, {x0 + (icon ? 18 : 0) + 4, -textSize.height / 2}, font,
                       uiColor(ColorConstants::skyvelaYellow()));
    ctx.restoreGState();
}

}  // namespace skyvela
