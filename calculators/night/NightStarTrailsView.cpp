/*
 * Paints rings around the pole with a fixed set of stars, each trailing an arc as long as the
 * model's angle, and turns a one-finger drag into a new angle. Layout works out the size, centre
 * and star angles that drawing and touch handling depend on, so it has to run before them. A drag
 * writes to the model, tells the delegate and then asks for a repaint. The model holds degrees,
 * while drawing uses radians that grow clockwise on screen because y points down.
 */
#include "calculators/night/NightStarTrailsView.h"

#include <algorithm>
#include <cmath>

#include "core/geo/ColorConstants.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/Touch.h"
#include "ui/UIColor.h"

namespace skyvela {

namespace {

constexpr double kPi = 3.141592653589793;

// The fixed star field: where each star ends up at no exposure (degrees) and its ring.
constexpr struct {
    float degrees;
    // 0 is the innermost ring and 6 the outermost.
    int ring;
} kStarField[NightStarTrailsView::kStarCount] = {
    {99, 0},  {332, 1}, {149, 1}, {60, 2},  {220, 2}, {301, 2}, {1, 3},   {130, 3},  {330, 4},
    {109, 4}, {210, 4}, {31, 5},  {160, 5}, {280, 5}, {81, 6},  {300, 6}, {190, 6},
};

platform::Point onCircle(platform::Point c, double r, double angle) {
    return {c.x + r * std::cos(angle), c.y + r * std::sin(angle)};
}

// A band `width` wide along the circle of radius r from angle `from` to `to`, with a round cap at
// each end; the outer edge runs in the direction of the trail and the inner edge back.
void addTrail(platform::GraphicsContext& ctx, platform::Point c, double r, double width, double from, double to) {
    const bool forward = to >= from;  // increasing angles: clockwise on screen
    const double half = width / 2;
    // Half a turn in the direction of the trail, so each cap bulges away from the band and not
    // into it. When both angles are equal, the two caps form a full dot.
    const double turn = forward ? kPi : -kPi;
    ctx.moveTo(onCircle(c, r + half, from));
    ctx.addArc(c, r + half, from, to, forward);
    ctx.addArc(onCircle(c, r, to), half, to, to + turn, forward);
    ctx.addArc(c, r - half, to, from, !forward);
    ctx.addArc(onCircle(c, r, from), half, from - turn, from, forward);
    ctx.closePath();
}

}  // namespace

NightStarTrailsView::NightStarTrailsView(platform::Rect frame, std::shared_ptr<NightModel> model)
    : platform::View(frame), model_(std::move(model)) {
    // draw paints no background, so the view is marked as see-through.
    setOpaque(false);
    setBackgroundColor(platform::Color::clearColor());
}

// Follows the finger around the centre. In the north a counterclockwise turn lengthens the trail:
// with the centre at (100, 100), a move from (200, 100) to (200, 90) is a step of about -5.7, so
// 10 degrees become 15.7. In the south the same move gives 4.3.
std::optional<float> NightStarTrailsView::angleAfterDrag(float angle, bool north, platform::Point centre,
                                                         platform::Point previous, platform::Point current) {
    const float from = std::atan2(static_cast<float>(centre.y - previous.y), static_cast<float>(previous.x - centre.x));
    const float to = std::atan2(static_cast<float>(centre.y - current.y), static_cast<float>(current.x - centre.x));
    // Positive: clockwise on screen.
    const float step = (to - from) * 180.0f / static_cast<float>(-kPi);
    // Left of the centre atan2 jumps between 180 and -180, so a small move from 179 to -179 comes
    // out as a step of 358. Steps beyond the limit are dropped, not applied.
    if (!std::isfinite(step) || std::fabs(step) > kMaximumDragStep) return std::nullopt;
    const float next = north ? angle - step : angle + step;
    // The angle stops at both ends and does not wrap: turning back past 0 stays at 0.
    return std::clamp(next, 0.0f, kMaximumAngle);
}

void NightStarTrailsView::refreshViewWithNightModel(std::shared_ptr<NightModel> model) {
    model_ = std::move(model);
    setNeedsDisplay();
}

void NightStarTrailsView::layoutSubviews() {
    platform::View::layoutSubviews();
    const platform::Rect f = frame();
    // A view of 300 by 600 gives 240; once the shorter side reaches 500 the width stays at 400.
    contentWidth_ = std::min(std::min(f.width(), f.height()) * 0.8, 400.0);
    for (std::size_t i = 0; i < kStarCount; ++i) {
        const float radians = kStarField[i].degrees * static_cast<float>(kPi) / 180.0f;
        stars_[i] = {radians, static_cast<double>(kStarField[i].ring)};
    }
    const platform::Rect b = bounds();
    // Kept in the view's own coordinates, like the touch points it is compared with.
    circleCenter_ = {b.midX(), b.midY()};
    setNeedsDisplay();
}

void NightStarTrailsView::draw(platform::GraphicsContext& ctx, const platform::Rect&) {
    const double W = contentWidth_;
    if (W <= 0 || !model_) return;
    const double a = W * 12 / 400;
    const platform::Point c = circleCenter_;
    ctx.setShouldAntialias(true);

    // The rings do not move with the angle: drawn once and painted again while the finger turns.
    const platform::Color ringColor = uiColor(ColorConstants::menuButtonColor());
    auto drawRings = [W, a, c, ringColor](platform::GraphicsContext& g) {
        g.setStrokeColor(ringColor);
        g.setLineWidth(a);
        for (int k = 0; k <= 6; ++k) {
            // Radii shrink by 2a per ring, leaving a gap as wide as the line: at W = 400, a is 12
            // and the diameters run from 400 down to 112 in steps of 48.
            const double d = W - 4 * a * k;
            g.strokeEllipse({c.x - d / 2, c.y - d / 2, d, d});
        }
    };
    const RingsKey key{W, c.x, c.y, ctx.isDarkAppearance()};
    const bool reusable = !ctx.notesPaints();
    // The kept picture serves only while size, centre and light or dark appearance are unchanged.
    // If it cannot be painted, it is made again.
    if (!(reusable && ringsPicture_ && key == ringsKey_ && ctx.paintLayerPicture(*ringsPicture_))) {
        if (reusable) {
            ringsPicture_ = ctx.drawTransparencyLayer(drawRings, true);
            ringsKey_ = key;
        } else {
            drawRings(ctx);
        }
    }

    const bool north = model_->isNorthHemisphere();
    const double angle = static_cast<double>(model_->angle());
    // Negative angles run counterclockwise on screen, the northern direction: 90 degrees become
    // -π/2 in the north and π/2 in the south.
    const double sweep = (north ? -angle : angle) * kPi / 180;
    // Must match the rings above: at W = 400 ring 0 has radius 56 and ring 6 has 56 + 2 · 12 · 6 =
    // 200, the outermost circle.
    const double innermost = (W - 24 * a) / 2;

    ctx.setFillColor(uiColor(ColorConstants::skyvelaBlue()));
    ctx.beginPath();
    for (const Star& s : stars_) {
        const double r = innermost + 2 * a * s.radius;
        addTrail(ctx, c, r, a, s.angle, s.angle + sweep);
    }
    ctx.fillPath();

    ctx.setFillColor(platform::Color(1, 1, 1));
    // A second pass after all trails are filled, so no star is covered by the trail of another on
    // its ring.
    for (const Star& s : stars_) {
        const double r = innermost + 2 * a * s.radius;
        const platform::Point p = onCircle(c, r, s.angle + sweep);
        ctx.fillEllipse({p.x - a / 2, p.y - a / 2, a, a});
    }

    const platform::Rect pole{c.x - a / 2, c.y - a / 2, a, a};
    // The pole is a filled dot in the north and an outline in the south.
    if (north) {
        ctx.fillEllipse(pole);
    } else {
        ctx.setStrokeColor(platform::Color(1, 1, 1));
        ctx.setLineWidth(2);
        ctx.strokeEllipse(pole);
    }
}

void NightStarTrailsView::touchesMoved(const platform::TouchSet& touches, const platform::Event& event) {
    if (touches.size() != 1 || !model_) {
        platform::View::touchesMoved(touches, event);
        return;
    }
    const auto& touch = *touches.front();
    const auto next = angleAfterDrag(model_->angle(), model_->isNorthHemisphere(), circleCenter_,
                                     touch.previousLocationInView(this), touch.locationInView(this));
    // A rejected step changes nothing, and the drag can go on, since the next move is measured
    // from its own previous point.
    if (!next) return;
    model_->setAngle(*next);
    if (auto d = delegate_.lock()) d->nightStarTrailsViewDidUpdateToAngle(*this, *next);
    setNeedsDisplay();
}

void NightStarTrailsView::touchesEnded(const platform::TouchSet& touches, const platform::Event& event) {
    platform::View::touchesEnded(touches, event);
    if (!model_) return;
    // Sent even when no move came before, so a plain tap also makes the controller recalculate the
    // time from the current angle.
    if (auto d = delegate_.lock()) d->nightStarTrailsViewDidUpdateToAngle(*this, model_->angle());
}

}  // namespace skyvela
