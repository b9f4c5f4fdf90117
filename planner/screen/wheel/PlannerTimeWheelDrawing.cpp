// The time wheel's picture: elevation samples, light bands, hour marks, scale, meteor graphs,
// curves, corners, clock and pointer.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "core/astro/CachedCalendar.h"
#include "core/astro/DateEphemeris.h"
#include "core/astro/EkDateTime.h"
#include "core/astro/EkMoon.h"
#include "core/astro/EkSun.h"
#include "core/geo/ColorConstants.h"
#include "planner/model/PlannerManager.h"
#include "planner/screen/wheel/PlannerTimeWheel.h"
#include "platform/foundation/Calendar.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Path.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/Label.h"
#include "ui/UIColor.h"

namespace skyvela {

using platform::Color;
using platform::GraphicsContext;
using platform::Point;
using platform::Rect;
using Type = TimeIntervalEventWithType::EventType;

namespace {

// The sun's and the moon's discs at the wheel's middle line.
constexpr double kDiscRadius = 7;

double mjdOfSeconds(double t) {
    return DateEphemeris::ekDateTimeForDate(platform::Date(t)).ModifiedJulianDay();
}

// The wheel's loops step across its window: only a window of calendar dates, no wider than a few
// days, is stepped across (a date from outside far off the calendar draws an empty wheel instead
// of a loop that never ends).
bool windowCanBeStepped(double left, double right) {
    return platform::Date::isInCalendarRange(left) && platform::Date::isInCalendarRange(right) && right >= left &&
           right - left <= 10 * 86400.0;
}

}  // namespace

// ---- Elevation samples ---------------------------------------------------------------------------

void PlannerTimeWheel::calculateElevations() {
    elevations_.clear();
    if (!windowCanBeStepped(leftBounds_, rightBounds_)) return;
    const ephemeris::EkPosition position(currentPosition_.latitude, currentPosition_.longitude, 0, 0);
    ephemeris::EkSun sun(position);
    ephemeris::EkMoon moon(position);
    double t = leftBounds_ - 60;
    const ephemeris::EkDateTime first = DateEphemeris::ekDateTimeForDate(platform::Date(t));
    double m = first.ModifiedJulianDay();
    const double deltaT = first.DeltaT();
    const double step = zoomedIn_ ? 60 : 1800;
    while (t <= rightBounds_ + 1800) {
        ElevationWithTimeInterval e;
        e.timeInterval = t;
        e.sunElevation = static_cast<float>(sun.CalculateEclipticEquatorialAndHorizontalPositions(m, deltaT, false));
        e.moonElevation = static_cast<float>(moon.CalculateEclipticEquatorialAndHorizontalPositions(m, deltaT, false));
        elevations_.push_back(e);
        t += step;
        m += step / 86400.0;
    }
}

// ---- Colours and gradients -----------------------------------------------------------------------

RGBAColor PlannerTimeWheel::colorForEventType(std::int32_t type) {
    switch (type) {
        case Type::kSunRise:
        case Type::kSunSet:
            return ColorConstants::goldenHourLayerColor();
        case Type::kCivilTwilightBegin:
        case Type::kCivilTwilightEnd:
            return ColorConstants::civilTwiligthLayerColor();
        case Type::kNauticalTwilightBegin:
        case Type::kNauticalTwilightEnd:
            return ColorConstants::nauticalTwilightLayerColor();
        case Type::kAstronomicalTwilightBegin:
        case Type::kAstronomicalTwilightEnd:
            return ColorConstants::oldAstronomicalTwilightLayerColor();
        default:
            { RGBAColor clear; clear.alpha = 0; return clear; }
    }
}

bool PlannerTimeWheel::isEventToDrawGradient(std::int32_t type) {
    switch (type) {
        case 0: case 2: case 6: case 7: case 8: case 9: case 10: case 11: case 14: case 15:
            return true;
        default:
            return false;
    }
}

const platform::Gradient& PlannerTimeWheel::gradientForStartColor(const RGBAColor& start, const RGBAColor& end) {
    const std::array<double, 8> key{start.red, start.green, start.blue, start.alpha,
                                    end.red,   end.green,   end.blue,   end.alpha};
    auto it = gradientCache_.find(key);
    if (it == gradientCache_.end()) {
        platform::Gradient g;
        g.colors = {Color(start.red, start.green, start.blue, start.alpha), Color(end.red, end.green, end.blue, end.alpha)};
        g.locations = {0, 1};
        it = gradientCache_.emplace(key, std::move(g)).first;
    }
    return it->second;
}

void PlannerTimeWheel::fillGradientCache() {
    // The consecutive pairs of an ordinary day, in both interface styles.
    const int pairs[10][2] = {{2, 7}, {7, 9}, {9, 11}, {11, 10}, {10, 8}, {8, 6}, {6, 0}, {0, 15}, {15, 14}, {14, 2}};
    for (bool dark : {false, true})
        for (const auto& p : pairs)
            gradientForStartColor(colorForEventType(p[0]).resolved(dark), colorForEventType(p[1]).resolved(dark));
}

void PlannerTimeWheel::drawLinearGradient(GraphicsContext& ctx, const Rect& r, const RGBAColor& start,
                                          const RGBAColor& end, bool horizontal) {
    const bool dark = ctx.isDarkAppearance();
    const platform::Gradient& g = gradientForStartColor(start.resolved(dark), end.resolved(dark));
    ctx.saveGState();
    ctx.clipToRect(r);
    if (horizontal)
        ctx.drawLinearGradient(g, {r.minX(), r.midY()}, {r.maxX(), r.midY()}, false, false);
    else
        ctx.drawLinearGradient(g, {r.midX(), r.minY()}, {r.midX(), r.maxY()}, false, false);
    ctx.restoreGState();
}

void PlannerTimeWheel::drawEventGradient(GraphicsContext& ctx, const TimeIntervalEventWithType& first,
                                         const TimeIntervalEventWithType& second) {
    const float x1 = static_cast<float>(xForTime(first.interval()) - 1);
    const float x2 = static_cast<float>(xForTime(second.interval()) + 1);
    if (x2 < 0 || x1 > frame().size.width) return;
    const double h = frame().size.height - bottomMarginY_;
    const RGBAColor c1 = colorForEventType(first.type());
    const RGBAColor c2 = colorForEventType(second.type());
    if (!(c1 == c2)) {
        drawLinearGradient(ctx, {x1, 0, x2 - x1, h}, c1, c2, true);
        return;
    }
    RGBAColor middle = c2;
    const auto a = first.type(), b = second.type();
    if (a == 14 && b == 15) middle = colorForEventType(0);
    else if (a == 2 && b == 0) middle = colorForEventType(6);
    else if (a == 7 && b == 6) middle = colorForEventType(8);
    else if (a == 9 && b == 8) middle = colorForEventType(10);
    const double m = (x2 - x1) / 2.0;
    drawLinearGradient(ctx, {x1, 0, m, h}, c1, middle, true);
    drawLinearGradient(ctx, {x1 + m, 0, m, h}, middle, c1, true);
}

void PlannerTimeWheel::drawBands(GraphicsContext& ctx) {
    const TimeIntervalEventWithType* previous = nullptr;
    for (const auto& e : eventSorter_.sortedEvents()) {
        if (!isEventToDrawGradient(e.type())) continue;
        if (previous) drawEventGradient(ctx, *previous, e);
        previous = &e;
    }
}

// ---- Lines and marks -------------------------------------------------------------------------------

double PlannerTimeWheel::yForElevation(double e) const {
    const double h = (frame().size.height - topMarginY_ - bottomMarginY_) / 2;
    return topMarginY_ + h - e * h / 90;
}

void PlannerTimeWheel::drawLineAtTimeInterval(GraphicsContext& ctx, double t, const Color& color, double width,
                                              double height) {
    if (!eventInsideWheel(t)) return;
    const double x = xForTime(t);
    ctx.setStrokeColor(color);
    ctx.setLineWidth(width);
    ctx.strokeLine({x, topMarginY_}, {x, topMarginY_ + height});
}

void PlannerTimeWheel::drawHourMarks(GraphicsContext& ctx) {
    const platform::Calendar& calendar = CachedCalendar::cachedCalendar();
    using U = platform::CalendarUnit;
    auto comps = calendar.components(U::Year | U::Month | U::Day | U::Hour, platform::Date(leftBounds_));
    const auto start = calendar.dateFromComponents(comps);
    if (!start) return;
    const double J = start->timeIntervalSinceReferenceDate();
    // The hour the window starts in: within a day of its left edge.
    if (!windowCanBeStepped(leftBounds_, rightBounds_) || !(J > leftBounds_ - 86400 && J <= leftBounds_)) return;
    const bool dayWindow = currentSecondsInBar_ == static_cast<float>(kDaySeconds);

    // Five-minute marks while zoomed (fading out as the zoom widens the window).
    if (!dayWindow && currentSecondsInBar_ <= 28800) {
        const float alpha = (27900 - (currentSecondsInBar_ - 900)) / 27900;
        const Color c = uiColor(ColorConstants::timeWheelHourSeparatorLineColorWithAlpha(alpha));
        for (double t = J; t < rightBounds_; t += 300) {
            if (std::fmod(t - J, 3600) == 0) continue;
            drawLineAtTimeInterval(ctx, t, c, 0.5, frame().size.height - bottomMarginY_);
        }
    }

    // Elevation lines at 0 and +-45 degrees.
    const Color elev = uiColor(ColorConstants::timeWheelElevetionSeparationLineColorWithAlpha(1));
    const double y0 = topMarginY_ + wheelHeight_ / 2;
    ctx.setStrokeColor(elev);
    ctx.setLineWidth(1.5);
    ctx.strokeLine({0, y0}, {bounds().size.width, y0});
    ctx.setLineWidth(0.5);
    ctx.strokeLine({0, y0 - wheelHeight_ / 4}, {bounds().size.width, y0 - wheelHeight_ / 4});
    ctx.strokeLine({0, y0 + wheelHeight_ / 4}, {bounds().size.width, y0 + wheelHeight_ / 4});

    const Color hourColor = uiColor(ColorConstants::timeWheelHourSeparatorLineColorWithAlpha(1));
    const platform::Font font = platform::Font::systemFont(8);
    // The sun's and the moon's discs on the middle line are drawn over the hours: an hour they
    // would cover is left out.
    std::vector<double> discs;
    const double centre = frame().size.width / 2;
    for (const bool sun : {true, false})
        if (sun ? (showSun_ || !showMoon_) : (showMoon_ || !showSun_))
            if (const auto y = discYAtCentre(sun)) discs.push_back(*y);
    for (double t = J; t < rightBounds_ + 3600; t += 3600) {
        const int h = DateEphemeris::hourValue(platform::Date(t));
        const double width = h == 0 ? 1 : 0.5;
        if (!zoomedIn_ && h % 3 != 0) {
            drawLineAtTimeInterval(ctx, t, hourColor, width, wheelHeight_);
            continue;
        }
        char text[32];
        if (timeIs24Hour_) std::snprintf(text, sizeof text, "%d", h);
        else std::snprintf(text, sizeof text, "%d%s", h % 12 == 0 ? 12 : h % 12, h >= 12 ? pmSymbol_.c_str() : amSymbol_.c_str());
        // One line: a label wider than 20 points is clipped, not wrapped.
        const platform::Size size = platform::measureText(text, font, 0, platform::LineBreakMode::Clip, 1);
        const double w = std::ceil(size.width), th = std::ceil(size.height);
        const double x = xForTime(t);
        const double lx = w > 20 ? x - 10 : x - w / 2;
        const double ly = topMarginY_ + wheelHeight_ - 7 - th / 2;
        const double lw = std::min(w, 25.0);
        const bool covered = lx - 1.5 < centre + kDiscRadius && lx + lw + 1.5 > centre - kDiscRadius &&
                             std::any_of(discs.begin(), discs.end(), [&](double y) {
                                 return y - kDiscRadius < ly + th && y + kDiscRadius > ly;
                             });
        if (covered) {
            drawLineAtTimeInterval(ctx, t, hourColor, width, wheelHeight_ - 12);
            continue;
        }
        ctx.saveGState();
        // On a light plate, so that the black hour reads on the night's blue as on the day's.
        ctx.setFillColor(Color(1, 1, 1, 0.7));
        ctx.fill(platform::Path::roundedRect({lx - 1.5, ly, lw + 3, th}, 2));
        ctx.clipToRect({lx, ly, 25, 20});
        platform::drawText(ctx, text, Rect{lx, ly, 25, 20}, font, Color::blackColor(), platform::TextAlignment::Left,
                           platform::LineBreakMode::Clip);
        ctx.restoreGState();
        drawLineAtTimeInterval(ctx, t, hourColor, width, wheelHeight_ - 12);
    }
}

// ---- Curves ---------------------------------------------------------------------------------------

void PlannerTimeWheel::drawElevations(GraphicsContext& ctx, bool sun, const Color& color) {
    if (elevations_.empty()) return;
    ctx.setStrokeColor(color);
    ctx.setFillColor(color);
    ctx.setLineWidth(1.5);
    ctx.setLineJoin(platform::LineJoin::Round);
    ctx.beginPath();
    const double centre = frame().size.width / 2;
    double best = 1e300, bestY = 0;
    bool firstPoint = true;
    for (const auto& e : elevations_) {
        const double x = xForTime(e.timeInterval);
        const double y = yForElevation(sun ? e.sunElevation : e.moonElevation);
        if (firstPoint) ctx.moveTo({x, y});
        else ctx.addLineTo({x, y});
        firstPoint = false;
        if (std::fabs(x - centre) < best) {
            best = std::fabs(x - centre);
            bestY = y;
        }
    }
    ctx.strokePath();
    ctx.fillEllipse({centre - kDiscRadius, bestY - kDiscRadius, 2 * kDiscRadius, 2 * kDiscRadius});
}

std::optional<double> PlannerTimeWheel::discYAtCentre(bool sun) const {
    const double centre = frame().size.width / 2;
    double best = 1e300;
    std::optional<double> y;
    for (const auto& e : elevations_) {
        const double d = std::fabs(xForTime(e.timeInterval) - centre);
        if (d < best) {
            best = d;
            y = yForElevation(sun ? e.sunElevation : e.moonElevation);
        }
    }
    return y;
}

bool PlannerTimeWheel::meteorGraphsOn() const {
    auto manager = plannerManager();
    if (!manager || !manager->mapSettings() || !manager->mapSettings()->meteorShowerLayer()) return false;
    if (!manager->mapSettings()->meteorShowerLayer()->isVisible()) return false;
    const auto& shower = manager->selectedMeteorShower();
    return shower && shower->isActiveAtDate(manager->currentDate());
}

std::vector<MeteorGraphInfoAtMjd> PlannerTimeWheel::meteorGraphSamples() const {
    if (meteorGraphSource_) return meteorGraphSource_(*this);
    // From the planner's shower: its rate at the place (radiant height and sky brightness already
    // in it), every 30 minutes (every minute zoomed) across the window.
    std::vector<MeteorGraphInfoAtMjd> out;
    auto manager = plannerManager();
    if (!manager || !manager->selectedMeteorShower() || !windowCanBeStepped(leftBounds_, rightBounds_)) return out;
    const auto& shower = *manager->selectedMeteorShower();
    const auto& meteors = manager->meteorShowerManager();
    const ephemeris::EkDateTime first = DateEphemeris::ekDateTimeForDate(platform::Date(leftBounds_ - 1800));
    const double deltaT = first.DeltaT();
    const double step = zoomedIn_ ? 60 : 1800;
    for (double t = leftBounds_ - 1800; t <= rightBounds_ + 1800; t += step) {
        MeteorGraphInfoAtMjd s;
        s.mjd = mjdOfSeconds(t);
        double az = 0, el = -90;
        const double longitude = meteors ? meteors->solarLongitudeForMjd(s.mjd) : 0;
        shower.radiantPositionAtMjd(s.mjd, deltaT, longitude, &az, &el);
        s.meteorElevation = el;
        s.rate = std::max(0.0, shower.meteorsPerHourAtDate(platform::Date(t)));
        out.push_back(s);
    }
    return out;
}

void PlannerTimeWheel::drawMeteorRate(GraphicsContext& ctx, const std::vector<MeteorGraphInfoAtMjd>& samples) {
    if (samples.empty()) return;
    const double m0 = mjdOfSeconds(leftBounds_);
    const double base = frame().size.height - bottomMarginY_;
    platform::Path path;
    bool first = true;
    for (const auto& s : samples) {
        const Point p{marginLeft_ + (s.mjd - m0) * daysPerPoint_, base - s.rate * pixelsPerMeteor_};
        if (first) path.moveTo(p);
        else path.lineTo(p);
        first = false;
    }
    path.lineTo({frame().size.width, base});
    path.lineTo({0, base});
    path.close();
    ctx.saveGState();
    ctx.clipToPath(path);
    ctx.drawLinearGradient(meteorsGraphGradient_, {0, 0}, {0, base}, false, false);
    ctx.restoreGState();
}

void PlannerTimeWheel::drawMeteorShowerRadiantElevations(GraphicsContext& ctx,
                                                         const std::vector<MeteorGraphInfoAtMjd>& samples) {
    if (samples.empty()) return;
    const double m0 = mjdOfSeconds(leftBounds_);
    const double centre = frame().size.width / 2;
    platform::Path path;
    bool first = true;
    double best = 1e300, bestY = 0, lastX = 0, previousX = 0;
    for (const auto& s : samples) {
        if (s.meteorElevation == -90) continue;
        const double x = marginLeft_ + (s.mjd - m0) * daysPerPoint_;
        const double y = yForElevation(s.meteorElevation);
        if (first) path.moveTo({x, y});
        else path.lineTo({x, y});
        first = false;
        previousX = lastX;
        lastX = x;
        if (std::fabs(x - centre) < best) {
            best = std::fabs(x - centre);
            bestY = y;
        }
    }
    if (first) return;
    const double size = radiantImage_ ? radiantImage_->size().width : 14;
    const double hSize = radiantImage_ ? radiantImage_->size().height : 14;
    const Rect icon{centre - size / 2, bestY - hSize / 2, size, hSize};
    ctx.saveGState();
    platform::Path cut;
    cut.addRect(bounds());
    cut.addOval(icon.insetBy(1, 1));
    ctx.clipToPath(cut, true);
    ctx.setStrokeColor(uiColor(ColorConstants::skyvelaLightGrayColor()));
    ctx.setLineWidth(1.5);
    ctx.setLineJoin(platform::LineJoin::Round);
    ctx.beginPath();
    ctx.addPath(path);
    ctx.strokePath();
    ctx.restoreGState();
    if (radiantImage_ && best < std::fabs(lastX - previousX)) ctx.drawImage(*radiantImage_, icon);
}

void PlannerTimeWheel::drawClock(GraphicsContext& ctx) {
    const double cw = clockWidth();
    const Point c{frame().size.width / 2, frame().size.height - bottomMarginY_ / 2};
    ctx.setFillColor(Color::whiteColor());
    ctx.fillEllipse({c.x - cw / 2, c.y - cw / 2, cw, cw});
    const platform::Calendar& calendar = CachedCalendar::cachedCalendar();
    using U = platform::CalendarUnit;
    const auto comps = calendar.components(U::Hour | U::Minute, currentDate());
    const double hour = static_cast<double>(comps.hour.value_or(0));
    const double minute = static_cast<double>(comps.minute.value_or(0));
    ctx.setLineCap(platform::LineCap::Square);
    ctx.setLineWidth(1.5);
    auto hand = [&](double angleDeg, double length, const Color& color) {
        const double a = angleDeg * M_PI / 180;
        ctx.setStrokeColor(color);
        ctx.strokeLine(c, {c.x + std::sin(a) * length, c.y - std::cos(a) * length});
    };
    hand(minute * 6, 0.35 * cw, Color(176 / 255.0, 176 / 255.0, 176 / 255.0));
    hand(std::fmod(hour + minute / 60, 12) * 30, 0.25 * cw, Color::blackColor());
}

// ---- The picture -----------------------------------------------------------------------------------

void PlannerTimeWheel::draw(GraphicsContext& ctx, const Rect&) {
    const double W = bounds().size.width, H = bounds().size.height;
    const double fh = frame().size.height;
    const bool meteorLayer = [&] {
        auto m = plannerManager();
        return m && m->mapSettings() && m->mapSettings()->meteorShowerLayer() &&
               m->mapSettings()->meteorShowerLayer()->isVisible();
    }();
    const char* scale[3] = {"90", "60", "30"};
    const char* degrees[3] = {"45°", "0°", "-45°"};
    for (int i = 0; i < 3; ++i) rightScale_[i]->setText(meteorLayer ? scale[i] : degrees[i]);
    const bool graphs = meteorGraphsOn();
    const std::vector<MeteorGraphInfoAtMjd> samples = graphs ? meteorGraphSamples() : std::vector<MeteorGraphInfoAtMjd>{};

    const Color panel = uiColor(ColorConstants::panelColor());
    ctx.setFillColor(panel);
    ctx.fillRect(bounds());
    ctx.saveGState();
    const Rect area{marginLeft_, topMarginY_, wheelWidth_, wheelHeight_};
    ctx.clipToRect(area);
    ctx.setFillColor(uiColor(ColorConstants::timeWheelDayBackgroundColor()));
    ctx.fillRect(area);
    drawBands(ctx);
    if (graphs) drawMeteorRate(ctx, samples);
    drawHourMarks(ctx);
    ctx.setBlendMode(platform::BlendMode::Normal);
    ctx.setStrokeColor(uiColor(ColorConstants::timeWheelElevetionSeparationLineColor()));
    ctx.setLineWidth(1.5);
    ctx.strokeLine({W / 2, 0}, {W / 2, fh - bottomMarginY_});
    if (graphs) drawMeteorShowerRadiantElevations(ctx, samples);
    if (showSun_ || !showMoon_) drawElevations(ctx, true, uiColor(ColorConstants::sunPathColor()));
    if (showMoon_ || !showSun_) drawElevations(ctx, false, uiColor(ColorConstants::moonPathColor()));
    ctx.restoreGState();

    // Rounded corners of the wheel area.
    const double r = 4;
    ctx.setFillColor(panel);
    const Point corners[4] = {{area.minX(), area.minY()}, {area.maxX(), area.minY()},
                              {area.maxX(), area.maxY()}, {area.minX(), area.maxY()}};
    for (int i = 0; i < 4; ++i) {
        const double sx = (i == 0 || i == 3) ? 1 : -1;
        const double sy = (i < 2) ? 1 : -1;
        const Point c = corners[i];
        platform::Path p;
        p.moveTo(c);
        p.lineTo({c.x + sx * r, c.y});
        const Point arcCentre{c.x + sx * r, c.y + sy * r};
        // Quarter circle back to the other edge.
        for (int k = 0; k <= 8; ++k) {
            const double a = (k / 8.0) * M_PI / 2;
            p.lineTo({arcCentre.x - sx * r * std::sin(a), arcCentre.y - sy * r * std::cos(a)});
        }
        p.close();
        ctx.fill(p);
    }

    drawClock(ctx);

    ctx.setFillColor(panel);
    ctx.beginPath();
    ctx.moveTo({W / 2 - 7, H - bottomMarginY_});
    ctx.addLineTo({W / 2, fh - bottomMarginY_ - 7});
    ctx.addLineTo({W / 2 + 7, fh - bottomMarginY_});
    ctx.closePath();
    ctx.fillPath();

    if (drawRightLine_) {
        ctx.setStrokeColor(uiColor(ColorConstants::menuButtonColor()));
        ctx.setLineWidth(1);
        ctx.strokeLine({W - 0.5, 0}, {W - 0.5, H});
    }
}

}  // namespace skyvela
