#include "info/screen/BodyInfoViews.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/astro/BodyInfoMilkyWayEvent.h"
#include "core/astro/BodyInfoMoonEvent.h"
#include "core/astro/BodyInfoSunEvent.h"
#include "core/astro/EphemerisUtils.h"
#include "core/geo/ColorConstants.h"
#include "info/screen/LocationInfoQuboMainViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Touch.h"
#include "ui/UIColor.h"

namespace skyvela {
namespace {

platform::Color color(const EphemerisColor& c) { return platform::Color(c.red, c.green, c.blue, c.alpha); }
platform::Color lineColor() { return uiColor(ColorConstants::menuButtonColor()); }
platform::Color yellow() { return uiColor(ColorConstants::skyvelaYellow()); }

std::shared_ptr<platform::Label> makeLabel(const platform::Color& c) {
    auto l = platform::Label::create();
    l->setFont(platform::Font::systemFont(15));
    l->setTextColor(c);
    l->setBackgroundColor(platform::Color::clearColor());
    l->setAdjustsFontSizeToFitWidth(true);
    l->setMinimumScaleFactor(0.6);
    l->setTextAlignment(platform::TextAlignment::Left);
    return l;
}

}  // namespace

// --- Event strip ---------------------------------------------------------------------------

void BodyInfoEventPathInternalView::setUp() {
    platform::View::setUp();
    setBackgroundColor(platform::Color::clearColor());
}

void BodyInfoEventPathInternalView::draw(platform::GraphicsContext& ctx, const platform::Rect& rect) {
    platform::View::draw(ctx, rect);
    double y = BodyInfoEventPathView::kTopMargin;
    for (const auto& e : events_) y += drawEvent(*e, y, ctx);
    const platform::Rect b = bounds();
    if (y < b.size.height) {
        ctx.setStrokeColor(lineColor());
        ctx.setLineWidth(2);
        ctx.strokeLine({b.size.width / 2, y}, {b.size.width / 2, b.size.height});
    }
}

double BodyInfoEventPathInternalView::drawEvent(BodyInfoEvent& event, double y, platform::GraphicsContext& ctx) {
    // A light grey, so that it reads on the tablet's lighter panel too.
    const platform::Color sub = uiColor(ColorConstants::skyvelaLightGrayColor());
    drawOne(event, y, ctx, 40, 20, 15, platform::Color::whiteColor(), 12, sub);
    double k = 0;
    for (const auto& s : event.subevents()) {
        drawOne(*s, y + BodyInfoEventPathView::kMainBlock + BodyInfoEventPathView::kSubBlock * k, ctx, 20, 9, 12, sub, 11, sub);
        k += 1;
    }
    return BodyInfoEventPathView::kMainBlock + BodyInfoEventPathView::kSubBlock * event.subevents().size();
}

void BodyInfoEventPathInternalView::drawOne(BodyInfoEvent& event, double y, platform::GraphicsContext& ctx, double outer,
                                            double inner, double titleSize, const platform::Color& titleColor,
                                            double subtitleSize, const platform::Color& subtitleColor) {
    const double X = bounds().size.width / 2;
    const bool lit = highlight_ && event.isActive();
    const platform::Rect ring{X - outer / 2, y, outer, outer};
    event.setFrame({ring.origin.x - 10, ring.origin.y - 10, outer + 20, outer + 20});
    // Blocks outside the area being drawn (a long strip in a scroll view) keep only their frames.
    const platform::Rect clip = ctx.clipBoundingBox();
    if (y + outer + 60 < clip.origin.y || y - 60 > clip.origin.y + clip.size.height) return;
    ctx.setStrokeColor(lit ? yellow() : lineColor());
    ctx.setLineWidth(2);
    ctx.strokeEllipse({ring.origin.x + 1, ring.origin.y + 1, outer - 2, outer - 2});
    ctx.setStrokeColor(lineColor());
    ctx.strokeLine({X, y + outer}, {X, y + outer + 50});

    const platform::Rect symbol{X - inner / 2, y + (outer - inner) / 2, inner, inner};
    if (auto* sun = dynamic_cast<BodyInfoSunEvent*>(&event)) {
        ctx.setFillColor(color(sun->bodyColor()));
        ctx.fillEllipse(symbol);
    } else if (auto* moon = dynamic_cast<BodyInfoMoonEvent*>(&event)) {
        if (auto image = moon->moonPhaseImageWithWidth(inner)) ctx.drawImage(*image, symbol);
    } else if (auto* mw = dynamic_cast<BodyInfoMilkyWayEvent*>(&event)) {
        if (auto image = platform::Image::named("milkyWayInfo")) {
            const platform::Size s = image->size();
            ctx.saveGState();
            ctx.translate(X, y + outer / 2);
            ctx.rotate(mw->galacticCenterAngle());
            ctx.drawImage(*image, {-s.width / 2, -s.height / 2, s.width, s.height});
            ctx.restoreGState();
        }
    }

    const platform::Font titleFont = platform::Font::systemFont(titleSize);
    const platform::Color timeColor = lit ? yellow() : titleColor;
    const std::string time = event.timeString();
    const platform::Size ts = platform::measureText(time, titleFont);
    platform::drawText(ctx, time, platform::Point{X - 40 - ts.width, y + (outer - ts.height) / 2}, titleFont, timeColor);

    const double width = std::max(10.0, X - 40 - 10);
    const platform::Font subFont = platform::Font::systemFont(subtitleSize);
    const platform::Size ns = platform::measureText(event.name(), titleFont, width);
    const platform::Size ss = event.subtitle().empty() ? platform::Size{0, 0} : platform::measureText(event.subtitle(), subFont, width);
    const double total = ns.height + (ss.height > 0 ? 2 + ss.height : 0);
    const double top = y + (outer - total) / 2;
    platform::drawText(ctx, event.name(), {X + 40, top, width, ns.height + 1}, titleFont, timeColor);
    if (ss.height > 0) platform::drawText(ctx, event.subtitle(), {X + 40, top + ns.height + 2, width, ss.height + 1}, subFont, subtitleColor);
}

void BodyInfoEventPathInternalView::touchesEnded(const platform::TouchSet& touches, const platform::Event& event) {
    platform::View::touchesEnded(touches, event);
    if (touches.size() != 1 || touches.front()->tapCount() != 1) return;
    tapAtPoint(touches.front()->locationInView(this));
}

void BodyInfoEventPathInternalView::tapAtPoint(platform::Point p) {
    // The internal view sits at the top of the content: its points are the content's.
    for (const auto& e : events_) {
        if (e->frame().contains(p.x, p.y)) {
            jumpToMjd(e->mjd());
            return;
        }
        const double sub = e->mjdForSubeventAtPoint(p.x, p.y);
        if (sub != -1) {
            jumpToMjd(sub);
            return;
        }
    }
}

void BodyInfoEventPathInternalView::jumpToMjd(double mjd) {
    if (auto d = delegate_.lock()) d->locationInfoQuboBlockViewDidChangeDateToMjdDate(mjd, true);
}

void BodyInfoEventPathBackgroundView::setUp() {
    platform::View::setUp();
    setBackgroundColor(platform::Color::clearColor());
    setUserInteractionEnabled(false);
}

void BodyInfoEventPathBackgroundView::draw(platform::GraphicsContext& ctx, const platform::Rect& rect) {
    platform::View::draw(ctx, rect);
    const platform::Rect b = bounds();
    ctx.setStrokeColor(lineColor());
    ctx.setLineWidth(2);
    ctx.strokeLine({b.size.width / 2, 0}, {b.size.width / 2, b.size.height});
}

void BodyInfoEventPathView::setUp() {
    LocationInfoQuboSeparatorView::setUp();
    scrollView_ = platform::ScrollView::create();
    scrollView_->setBackgroundColor(platform::Color::clearColor());
    eventView_ = BodyInfoEventPathInternalView::create();
    backgroundView_ = BodyInfoEventPathBackgroundView::create();
    addSubview(scrollView_);
    scrollView_->addSubview(eventView_);
    scrollView_->addSubview(backgroundView_);
}

void BodyInfoEventPathView::refreshEvents(std::vector<std::shared_ptr<BodyInfoEvent>> events) {
    eventView_->setEvents(std::move(events));
    setNeedsLayout();
    layoutIfNeeded();
}

double BodyInfoEventPathView::contentHeightForEvents(const std::vector<std::shared_ptr<BodyInfoEvent>>& events) {
    double h = kTopMargin;
    for (const auto& e : events) h += kMainBlock + kSubBlock * e->subevents().size();
    return h;
}

std::shared_ptr<BodyInfoEvent> BodyInfoEventPathView::getEventForMjd(double mjd) const {
    std::shared_ptr<BodyInfoEvent> found;
    for (const auto& e : eventView_->events()) {
        if (e->mjd() > mjd) break;
        found = e;
    }
    return found;
}

double BodyInfoEventPathView::offsetYForMjd(double mjd) const {
    const auto holder = getEventForMjd(mjd);
    if (!holder) return 0;
    double y = 0;
    for (const auto& e : eventView_->events()) {
        if (e == holder) break;
        y += kMainBlock + kSubBlock * e->subevents().size();
    }
    return y;
}

double BodyInfoEventPathView::restingOffsetForMjd(double mjd, double maxY, double visible) const {
    const double y = offsetYForMjd(mjd);
    if (y <= maxY) return y;
    const auto holder = getEventForMjd(mjd);
    double top = 0, cutTop = 0, holderEnd = y;
    for (const auto& e : eventView_->events()) {
        const double h = kMainBlock + kSubBlock * e->subevents().size();
        if (top <= maxY) cutTop = top;
        if (e == holder) holderEnd = top + h;
        top += h;
    }
    return kTopMargin + holderEnd <= cutTop + visible ? cutTop : maxY;
}

void BodyInfoEventPathView::scrollToMjd(double mjd) {
    if (scrollView_->contentSize().height > eventView_->frame().size.height) return;
    const double visible = scrollView_->bounds().size.height;
    const double maxY = std::max(0.0, scrollView_->contentSize().height - visible);
    scrollView_->setContentOffset({scrollView_->contentOffset().x, restingOffsetForMjd(mjd, maxY, visible)});
}

void BodyInfoEventPathView::adjustToContentHeight() {
    const double h = contentHeight();
    scrollView_->setContentSize({scrollView_->contentSize().width, h});
    platform::Rect f = eventView_->frame();
    f.size.height = h;
    eventView_->setFrame(f);
    backgroundView_->setFrame(frameForBackgroundView());
}

platform::Rect BodyInfoEventPathView::frameForBackgroundView() const {
    const platform::Rect f = eventView_->frame();
    return {f.origin.x, f.origin.y + f.size.height, f.size.width, scrollView_->bounds().size.height};
}

void BodyInfoEventPathView::layoutSubviews() {
    LocationInfoQuboSeparatorView::layoutSubviews();
    const platform::Rect b = bounds();
    scrollView_->setFrame({0, 0, b.size.width, b.size.height});
    eventView_->setFrame({0, 0, b.size.width, contentHeight()});
    scrollView_->setContentSize(eventView_->frame().size);
    eventView_->setNeedsDisplay();
    backgroundView_->setFrame(frameForBackgroundView());
    setNeedsDisplay();
}

// --- Elevation graph -----------------------------------------------------------------------

void BodyInfoElevationGraph::setUp() {
    LocationInfoQuboSeparatorView::setUp();
    sunImage_ = platform::Image::named("sunInfoPath");
    std::weak_ptr<BodyInfoElevationGraph> weak = sharedAs<BodyInfoElevationGraph>();
    auto pan = platform::PanGestureRecognizer::create([weak](platform::GestureRecognizer& g) {
        if (auto s = weak.lock()) s->handlePan(g);
    });
    // Only a mostly horizontal drag moves the time; a vertical one scrolls the page.
    pan->setAxis(platform::PanGestureRecognizer::Axis::Horizontal);
    pan->setCancelsTouchesInView(false);
    addGestureRecognizer(pan);
    auto doubleTap = platform::TapGestureRecognizer::create([weak](platform::GestureRecognizer& g) {
        if (g.state() != platform::GestureState::Ended) return;
        if (auto s = weak.lock()) if (auto d = s->delegate_.lock()) d->locationInfoQuboBlockViewDidChangeDateToMjdDate(-1, false);
    });
    doubleTap->setNumberOfTapsRequired(2);
    addGestureRecognizer(doubleTap);
}

void BodyInfoElevationGraph::refreshElevations(std::vector<GraphElevation> samples) {
    elevations_ = std::move(samples);
    mjdStart_ = elevations_.empty() ? 0 : elevations_.front().mjd;
    mjdEnd_ = elevations_.empty() ? 0 : elevations_.back().mjd;
    setNeedsDisplay();
}

void BodyInfoElevationGraph::setDrawMoon(bool on) {
    drawMoon_ = on;
    if (on && !moonImage_) moonImage_ = platform::Image::named("moonInfoPath");
    if (!on) moonImage_.reset();
    setNeedsDisplay();
}

void BodyInfoElevationGraph::handlePan(platform::GestureRecognizer& g) {
    const platform::Point p = g.locationInView(this);
    if (g.state() == platform::GestureState::Began) {
        previousTouchPoint_ = p;
    } else if (g.state() == platform::GestureState::Changed) {
        const double minutes = minutesForMove(p.x - previousTouchPoint_.x, bounds().size.width);
        if (auto d = delegate_.lock()) d->locationInfoQuboBlockTranslateTimeByOffset(minutes);
        previousTouchPoint_ = p;
    }
}

void BodyInfoElevationGraph::draw(platform::GraphicsContext& ctx, const platform::Rect& rect) {
    LocationInfoQuboSeparatorView::draw(ctx, rect);
    if (mjdEnd_ == 0 || mjdEnd_ <= mjdStart_) return;
    const double W = bounds().size.width, H = bounds().size.height, span = mjdEnd_ - mjdStart_;
    ctx.setLineWidth(1.5);
    ctx.setLineJoin(platform::LineJoin::Round);
    ctx.setStrokeColor(uiColor(ColorConstants::switchBackgroundColor()));
    ctx.strokeLine({0, H / 2}, {W, H / 2});
    auto curve = [&](bool moon, const platform::Color& c) {
        ctx.beginPath();
        bool first = true;
        for (const GraphElevation& e : elevations_) {
            const platform::Point p{W * (e.mjd - mjdStart_) / span, yForElevation(moon ? e.moonElevation : e.sunElevation, H)};
            if (first) ctx.moveTo(p); else ctx.addLineTo(p);
            first = false;
        }
        ctx.setStrokeColor(c);
        ctx.strokePath();
    };
    curve(false, yellow());
    if (drawMoon_) curve(true, uiColor(ColorConstants::skyvelaBlue()));
    const double x = W * (currentMjd_ - mjdStart_) / span;
    auto marker = [&](const std::shared_ptr<platform::Image>& image, double elevation) {
        if (!image) return;
        const platform::Size s = image->size();
        ctx.drawImage(*image, {x - s.width / 2, yForElevation(elevation, H) - s.height / 2, s.width, s.height});
    };
    marker(sunImage_, sunElevation_);
    if (drawMoon_) marker(moonImage_, moonElevation_);
}

// --- Numeric elevation block ---------------------------------------------------------------

void BodyInfoNumericElevationInfoView::setUp() {
    LocationInfoQuboSeparatorView::setUp();
    auto eph = [](const char* key) { return platform::localizedString(key, "Ephemeris"); };
    const platform::Color white = platform::Color::whiteColor();
    sun_ = makeLabel(white);
    sun_->setText(eph("body_sun"));
    moon_ = makeLabel(white);
    moon_->setText(eph("body_moon"));
    azimuth_ = makeLabel(white);
    azimuth_->setText(eph("ephemeris_azimuth"));
    elevation_ = makeLabel(white);
    elevation_->setText(eph("ephemeris_elevation"));
    lightTitle_ = makeLabel(white);
    lightTitle_->setText(eph("light_type"));
    for (auto* l : {&sunAzimuth_, &sunElevation_, &moonAzimuth_, &moonElevation_, &lightType_}) {
        *l = makeLabel(yellow());
        (*l)->setText("0.0");
    }
    lightType_->setNumberOfLines(0);
    lightType_->setAdjustsFontSizeToFitWidth(false);
    lightType_->setText(EphemerisUtils::lightTypeForSunElevation(3.0));
    for (const auto& l : {sun_, moon_, azimuth_, elevation_, lightTitle_, sunAzimuth_, sunElevation_, moonAzimuth_,
                          moonElevation_, lightType_}) {
        addSubview(l);
    }
}

double BodyInfoNumericElevationInfoView::fittingWordFontSize(const std::string& text, double width) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text + " ") {
        if (c == ' ' || c == '\n') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    double size = 15;
    auto tooWide = [&](double s) {
        for (const auto& w : words) {
            if (platform::measureText(w, platform::Font::systemFont(s)).width > width) return true;
        }
        return false;
    };
    while (size > 7 && tooWide(size)) {
        size -= 1;
        if (size <= 8) break;
    }
    return size;
}

void BodyInfoNumericElevationInfoView::updateData(double sunAzimuth, double sunElevation, double moonAzimuth, double moonElevation) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.01f°", sunAzimuth);
    sunAzimuth_->setText(buffer);
    std::snprintf(buffer, sizeof buffer, "%.02f°", sunElevation);
    sunElevation_->setText(buffer);
    std::snprintf(buffer, sizeof buffer, "%.01f°", moonAzimuth);
    moonAzimuth_->setText(buffer);
    std::snprintf(buffer, sizeof buffer, "%.02f°", moonElevation);
    moonElevation_->setText(buffer);
    lightType_->setText(EphemerisUtils::lightTypeForSunElevation(sunElevation));
    adjustLightLabelHeight();
}

void BodyInfoNumericElevationInfoView::adjustLightLabelHeight() {
    platform::Rect f = lightType_->frame();
    if (f.size.width <= 0) return;
    lightType_->setFont(platform::Font::systemFont(fittingWordFontSize(lightType_->text(), f.size.width)));
    f.size.height = std::ceil(platform::measureText(lightType_->text(), lightType_->font(), f.size.width).height);
    lightType_->setFrame(f);
}

double BodyInfoNumericElevationInfoView::contentBottom() const {
    return std::max(100.0, lightType_->frame().origin.y + lightType_->frame().size.height);
}

void BodyInfoNumericElevationInfoView::layoutSubviews() {
    LocationInfoQuboSeparatorView::layoutSubviews();
    const platform::EdgeInsets in = safeAreaInsets();
    const double w = bounds().size.width - 40 - in.left - in.right;
    const double c = 0.17469204927211646 * w - 4, x0 = in.left + 20;
    sun_->setFrame({x0, 50, c, 20});
    moon_->setFrame({x0, 80, c, 20});
    const double d = (w - c) / 3, x1 = x0 + c + 4, x2 = x1 + d, x3 = x2 + d;
    azimuth_->setFrame({x1, 20, d - 4, 20});
    sunAzimuth_->setFrame({x1, 50, d - 4, 20});
    moonAzimuth_->setFrame({x1, 80, d - 4, 20});
    elevation_->setFrame({x2, 20, d - 4, 20});
    sunElevation_->setFrame({x2, 50, d - 4, 20});
    moonElevation_->setFrame({x2, 80, d - 4, 20});
    lightTitle_->setFrame({x3, 20, d, 20});
    lightType_->setFrame({x3, 50, d, 20});
    adjustLightLabelHeight();
}

// --- Body image ----------------------------------------------------------------------------

void BodyInfoImageView::setUp() {
    platform::View::setUp();
    setBackgroundColor(uiColor(ColorConstants::panelColor()));
    setUserInteractionEnabled(false);
}

void BodyInfoImageView::setMoonPhaseImageView(std::shared_ptr<platform::View> v) {
    if (phaseView_) phaseView_->removeFromSuperview();
    phaseView_ = std::move(v);
    if (phaseView_) {
        phaseView_->removeFromSuperview();
        addSubview(phaseView_);
    }
    setNeedsLayout();
    layoutIfNeeded();
    setNeedsDisplay();
}

platform::Rect BodyInfoImageView::bodyViewRect() const {
    const platform::Rect b = bounds();
    const double s = b.size.width * 0.78;
    return {(b.size.width - s) / 2, (b.size.height - s) / 2, s, s};
}

void BodyInfoImageView::layoutSubviews() {
    platform::View::layoutSubviews();
    if (phaseView_) phaseView_->setFrame(bodyViewRect());
}

void BodyInfoImageView::draw(platform::GraphicsContext& ctx, const platform::Rect& rect) {
    platform::View::draw(ctx, rect);
    const platform::Rect b = bounds();
    ctx.setStrokeColor(highlight_ ? yellow() : lineColor());
    ctx.setLineWidth(2);
    ctx.strokeEllipse({1, 1, b.size.width - 2, b.size.height - 2});
    if (!phaseView_) {
        ctx.setFillColor(bodyColor_);
        ctx.fillEllipse(bodyViewRect());
    }
}

}  // namespace skyvela
