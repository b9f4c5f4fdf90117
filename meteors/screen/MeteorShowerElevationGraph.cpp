#include "meteors/screen/MeteorShowerElevationGraph.h"

#include <cmath>

#include "core/astro/DateEphemeris.h"
#include "core/geo/ColorConstants.h"
#include "core/geo/Formatters.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "ui/ExponentialDecayEvaluator.h"
#include "ui/LocaleMisc.h"
#include "ui/UIColor.h"

namespace skyvela {
namespace {

constexpr double kHourStrip = 22;
constexpr double kFlingDuration = 0.6;

std::string lowerWithoutSpacesAndDots(std::string s) {
    std::string out;
    for (char c : s) {
        if (c == ' ' || c == '.') continue;
        out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return out;
}

}  // namespace

MeteorShowerElevationGraph::~MeteorShowerElevationGraph() { stopFling(); }

void MeteorShowerElevationGraph::setUp() {
    platform::View::setUp();
    moonImage_ = platform::Image::named("moonInfoPath");
    radiantImage_ = platform::Image::named("radiantInfoPath");
    std::weak_ptr<MeteorShowerElevationGraph> weak = sharedAs<MeteorShowerElevationGraph>();
    auto pan = platform::PanGestureRecognizer::create([weak](platform::GestureRecognizer& g) {
        if (auto s = weak.lock()) s->handlePan(static_cast<platform::PanGestureRecognizer&>(g));
    });
    pan->setAxis(platform::PanGestureRecognizer::Axis::Horizontal);  // vertical drags scroll the page
    addGestureRecognizer(pan);
    auto doubleTap = platform::TapGestureRecognizer::create([weak](platform::GestureRecognizer&) {
        auto s = weak.lock();
        if (!s) return;
        if (auto d = s->delegate_.lock()) d->locationInfoQuboBlockViewDidChangeDateToMjdDate(-1);
    });
    doubleTap->setNumberOfTapsRequired(2);
    addGestureRecognizer(doubleTap);
    timeIs24Hour_ = LocaleMisc::timeIs24HourFormat(platform::Locale::currentLocale());
    const auto& formatter = Formatters::sharedInstance().shortTimeFormatter();
    amSymbol_ = lowerWithoutSpacesAndDots(formatter.amSymbol());
    pmSymbol_ = lowerWithoutSpacesAndDots(formatter.pmSymbol());
}

void MeteorShowerElevationGraph::updateData(const std::shared_ptr<MeteorShowerManager>& manager) {
    manager_ = manager;
    if (!manager_) return;
    currentMjd_ = manager_->currentMjdDate();
    leftBounds_ = currentMjd_ - 0.5;
    rightBounds_ = currentMjd_ + 0.5;
    setNeedsDisplay();
}

double MeteorShowerElevationGraph::yForElevation(double elevation) const {
    const double b = (bounds().height() - kHourStrip) / 2;
    return b - elevation * b / 90.0;
}

double MeteorShowerElevationGraph::yForRate(double rate) const {
    const double a = bounds().height() - kHourStrip;
    return a - rate * a / 120.0;
}

void MeteorShowerElevationGraph::translateTimeByOffset(double points) {
    const double width = bounds().width();
    if (width <= 0) return;
    if (auto d = delegate_.lock()) d->locationInfoQuboBlockTranslateTimeByOffset(-points * 1440.0 / width);
}

void MeteorShowerElevationGraph::handlePan(platform::PanGestureRecognizer& pan) {
    stopFling();
    const double translation = pan.translationInView(this).x;
    switch (pan.state()) {
        case platform::GestureState::Began:
            previousTranslation_ = translation;
            break;
        case platform::GestureState::Changed:
            translateTimeByOffset(translation - previousTranslation_);
            previousTranslation_ = translation;
            break;
        case platform::GestureState::Ended: {
            const double velocity = pan.velocityInView(this).x;
            if (std::fabs(velocity) > 500) {
                startFling(velocity);
            } else {
                translateTimeByOffset(translation - previousTranslation_);
            }
            break;
        }
        default:
            break;
    }
    setNeedsDisplay();
}

void MeteorShowerElevationGraph::startFling(double velocity) {
    stopFling();
    auto& loop = platform::RunLoop::main();
    flingStart_ = loop.now();
    flingEnd_ = 0.2 * velocity;
    lastAnimationOffset_ = 0;
    std::weak_ptr<MeteorShowerElevationGraph> weak = sharedAs<MeteorShowerElevationGraph>();
    flingTimer_ = loop.scheduleTimer(1.0 / 60.0, true, [weak](platform::Timer&) {
        auto s = weak.lock();
        if (!s) return;
        const double t = std::min(1.0, (platform::RunLoop::main().now() - s->flingStart_) / kFlingDuration);
        const double offset = s->flingEnd_ * ExponentialDecayEvaluator(6).evaluateAt(t);
        s->translateTimeByOffset(offset - s->lastAnimationOffset_);
        s->lastAnimationOffset_ = offset;
        if (t >= 1.0) s->stopFling();
    });
}

void MeteorShowerElevationGraph::stopFling() {
    if (flingTimer_) flingTimer_->invalidate();
    flingTimer_.reset();
    lastAnimationOffset_ = 0;
}

void MeteorShowerElevationGraph::draw(platform::GraphicsContext& ctx, const platform::Rect&) {
    const double w = bounds().width(), h = bounds().height();
    const double a = h - kHourStrip, b = a / 2;
    ctx.setFillColor(uiColor(ColorConstants::panelColor()));
    ctx.fillRect(bounds());
    const bool hasData = manager_ && manager_->daysInfo().size() == 3;
    if (hasData) {
        for (const auto& day : manager_->daysInfo()) {
            ctx.setFillColor(platform::Color(36 / 255.0, 36 / 255.0, 36 / 255.0));
            for (const auto& i : day->twilightIntervals) ctx.fillRect({xForMjd(i.mjdFrom), 0, xForMjd(i.mjdTo) - xForMjd(i.mjdFrom), a});
            ctx.setFillColor(platform::Color(31 / 255.0, 31 / 255.0, 31 / 255.0));
            for (const auto& i : day->nightIntervals) ctx.fillRect({xForMjd(i.mjdFrom), 0, xForMjd(i.mjdTo) - xForMjd(i.mjdFrom), a});
        }
        // Rate curve.
        ctx.saveGState();
        ctx.beginPath();
        ctx.moveTo({0, a});
        double maxX = 0;
        for (const auto& day : manager_->daysInfo()) {
            for (const auto& s : day->elevationsAndRates) {
                const double x = xForMjd(s.mjd);
                ctx.addLineTo({x, yForRate(s.rate)});
                maxX = std::max(maxX, x);
            }
        }
        ctx.addLineTo({maxX, a});
        ctx.addLineTo({0, a});
        ctx.closePath();
        ctx.clip();
        const platform::Color base = uiColor(ColorConstants::switchBackgroundColor());
        ctx.drawLinearGradient({{base.withAlpha(0.9), base.withAlpha(0.9), base.withAlpha(0.4)}, {0, 0.5, 1}}, {0, 0},
                               {0, a});
        ctx.restoreGState();
    }
    ctx.setStrokeColor(uiColor(ColorConstants::switchBackgroundColor()));
    ctx.setLineWidth(2);
    ctx.strokeLine({0, b}, {w, b});
    ctx.setLineWidth(1);
    ctx.strokeLine({w / 2, 0}, {w / 2, a});
    if (hasData) {
        if (manager_->selectedMeteorShower()) drawElevations(ctx, false, uiColor(ColorConstants::skyvelaLightGrayColor()));
        drawElevations(ctx, true, uiColor(ColorConstants::skyvelaBlue()));
    }
    drawAxisValues(ctx, {"45°", "0°", "-45°"}, true);
    drawAxisValues(ctx, {"90", "60", "30"}, false);
    ctx.setFillColor(uiColor(ColorConstants::panelColor()));
    ctx.fillRect({0, a, w, kHourStrip});
    ctx.setStrokeColor(uiColor(ColorConstants::menuButtonColor()));
    ctx.strokeLine({0, a}, {w, a});
    if (hasData) drawHours(ctx);
}

void MeteorShowerElevationGraph::drawElevations(platform::GraphicsContext& ctx, bool moon, const platform::Color& color) {
    const double w = bounds().width();
    ctx.saveGState();
    ctx.setLineWidth(1.5);
    ctx.setLineJoin(platform::LineJoin::Round);
    ctx.setStrokeColor(color);
    ctx.beginPath();
    bool started = false;
    double nearest = 1000, nearestY = 0, lastX = 0, previousX = 0;
    for (const auto& day : manager_->daysInfo()) {
        for (const auto& s : day->elevationsAndRates) {
            const float e = moon ? s.moonElevation : s.meteorElevation;
            if (e == -90.0f) continue;
            const platform::Point p{xForMjd(s.mjd), yForElevation(e)};
            if (!started) {
                ctx.moveTo(p);
                started = true;
            } else {
                ctx.addLineTo(p);
            }
            previousX = lastX;
            lastX = p.x;
            if (std::fabs(p.x - w / 2) < nearest) {
                nearest = std::fabs(p.x - w / 2);
                nearestY = p.y;
            }
        }
    }
    if (started) ctx.strokePath();
    ctx.restoreGState();
    const auto& image = moon ? moonImage_ : radiantImage_;
    if (!started || !image) return;
    if (moon || nearest < std::fabs(lastX - previousX)) {
        const platform::Size size = image->size();
        ctx.drawImage(*image, {w / 2 - size.width / 2, nearestY - size.height / 2, size.width, size.height});
    }
}

void MeteorShowerElevationGraph::drawAxisValues(platform::GraphicsContext& ctx, const std::vector<std::string>& labels,
                                                bool leftSide) {
    if (labels.size() < 3) return;
    const platform::Font font = platform::Font::systemFont(8);
    double m = 0;
    for (const auto& l : labels) m = std::max(m, platform::measureText(l, font).width);
    const double a = bounds().height() - kHourStrip;
    for (std::size_t j = 0; j < labels.size(); ++j) {
        const double y = j == 0 ? a / 4 : (j == 1 ? a / 2 : 3 * a / 4);
        const platform::Size size = platform::measureText(labels[j], font);
        const double x = leftSide ? 7 + m - size.width : bounds().width() - 7 - m;
        // On a patch of the panel: the curves pass under the scale's values.
        ctx.setFillColor(uiColor(ColorConstants::panelColor()).withAlpha(0.85));
        ctx.fillRect({x - 2, y - size.height / 2, size.width + 4, size.height});
        platform::drawText(ctx, labels[j], platform::Point{x, y - size.height / 2}, font, platform::Color::whiteColor());
    }
}

void MeteorShowerElevationGraph::drawHours(platform::GraphicsContext& ctx) {
    const platform::Font font = platform::Font::systemFont(8);
    const platform::Color color = uiColor(ColorConstants::skyvelaLightGrayColor());
    const double w = bounds().width(), h = bounds().height();
    for (const auto& day : manager_->daysInfo()) {
        for (double t = day->mjdStart; t < day->mjdEnd - 1e-9; t += 1.0 / 24.0) {
            const int hour = DateEphemeris::hourValue(DateEphemeris::dateFromModifiedJulianDay(t, true));
            std::string text = std::to_string(hour);
            if (!timeIs24Hour_) {
                const int dial = hour % 12 == 0 ? 12 : hour % 12;
                text = std::to_string(dial) + "\n" + (hour >= 12 ? pmSymbol_ : amSymbol_);
            }
            const platform::Size size = platform::measureText(text, font, 20);
            const double x = xForMjd(t);
            // An hour whose text the edge would cut is left out until it scrolls in whole.
            if (x - size.width / 2 < 0 || x + size.width / 2 > w) continue;
            platform::drawText(ctx, text, {x - 10, h - 11 - size.height / 2, 20, size.height}, font, color,
                               platform::TextAlignment::Center);
        }
    }
}

}  // namespace skyvela
