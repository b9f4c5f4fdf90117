#include "info/screen/LocationInfoQuboViews.h"

#include <algorithm>
#include <cmath>

#include "core/astro/CachedCalendar.h"
#include "core/geo/ColorConstants.h"
#include "core/geo/Formatters.h"
#include "core/geo/LocationUtils.h"
#include "core/geo/PlacemarkSkyvela.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "ui/DevicePlatform.h"
#include "ui/UIColor.h"

namespace skyvela {

// --- Separator view ------------------------------------------------------------------------

LocationInfoQuboSeparatorView::LocationInfoQuboSeparatorView(platform::Rect frame) : platform::View(frame) {}

void LocationInfoQuboSeparatorView::setUp() {
    platform::View::setUp();
    setBackgroundColor(uiColor(ColorConstants::panelColor()));
}

void LocationInfoQuboSeparatorView::draw(platform::GraphicsContext& ctx, const platform::Rect& rect) {
    platform::View::draw(ctx, rect);
    const platform::Rect b = bounds();
    ctx.setFillColor(uiColor(ColorConstants::menuButtonColor()));
    ctx.fillRect({0, b.size.height - 1, b.size.width, 1});
}

// --- Day button ----------------------------------------------------------------------------

LocationInfoQuboTopViewButton::LocationInfoQuboTopViewButton(bool isBackButton)
    : platform::Control({0, 0, 50, 50}), isBackButton_(isBackButton) {
    setBackgroundColor(platform::Color::clearColor());
    setExclusiveTouch(true);
}

void LocationInfoQuboTopViewButton::setHighlighted(bool h) {
    platform::Control::setHighlighted(h);
    setNeedsDisplay();
}

void LocationInfoQuboTopViewButton::draw(platform::GraphicsContext& ctx, const platform::Rect& rect) {
    const platform::Rect b = bounds();
    const bool pressed = isHighlighted();
    ctx.setFillColor(pressed ? platform::Color::blackColor() : uiColor(ColorConstants::menuBackgroundColor()));
    ctx.beginPath();
    ctx.addEllipseInRect(b);
    ctx.fillPath();
    const double w = b.size.width, h = b.size.height;
    const double s = isBackButton_ ? -1.0 : 1.0;
    const double a = 0.075 * w * s, c = h / 8;
    ctx.setStrokeColor(pressed ? uiColor(ColorConstants::skyvelaYellow()) : platform::Color::whiteColor());
    ctx.setLineWidth(2);
    ctx.beginPath();
    ctx.moveTo({s + w / 2 - a, h / 2 - c});
    ctx.addLineTo({s + w / 2 + a, h / 2});
    ctx.addLineTo({s + w / 2 - a, h / 2 + c});
    ctx.strokePath();
}

// --- Top bar -------------------------------------------------------------------------------

LocationInfoQuboTopView::LocationInfoQuboTopView(platform::Rect frame) : LocationInfoQuboSeparatorView(frame) {}

void LocationInfoQuboTopView::setUp() {
    LocationInfoQuboSeparatorView::setUp();
    std::weak_ptr<LocationInfoQuboTopView> weak = sharedAs<LocationInfoQuboTopView>();
    backgroundView_ = platform::View::create(bounds());
    addSubview(backgroundView_);

    dateTimeLabel_ = platform::Label::create();
    dateTimeLabel_->setFont(platform::Font::systemFont(15));
    dateTimeLabel_->setTextColor(platform::Color::whiteColor());
    dateTimeLabel_->setAdjustsFontSizeToFitWidth(true);
    dateTimeLabel_->setMinimumScaleFactor(0.6);
    dateTimeLabel_->setBackgroundColor(platform::Color::clearColor());
    addSubview(dateTimeLabel_);
    locationLabel_ = platform::Label::create();
    locationLabel_->setFont(platform::Font::systemFont(12));
    locationLabel_->setTextColor(uiColor(ColorConstants::skyvelaLightGrayColor()));
    locationLabel_->setAdjustsFontSizeToFitWidth(true);
    locationLabel_->setMinimumScaleFactor(0.75);
    locationLabel_->setBackgroundColor(platform::Color::clearColor());
    addSubview(locationLabel_);

    backButton_ = LocationInfoQuboTopViewButton::create(true);
    forwardButton_ = LocationInfoQuboTopViewButton::create(false);
    addSubview(backButton_);
    addSubview(forwardButton_);

    auto doubleTap = platform::TapGestureRecognizer::create([weak](platform::GestureRecognizer& g) {
        if (auto s = weak.lock(); s && g.state() == platform::GestureState::Ended) {
            s->lastTapPoint_ = g.locationInView(s.get());
            s->handleDoubleTap();
        }
    });
    doubleTap->setNumberOfTapsRequired(2);
    auto pan = platform::PanGestureRecognizer::create([weak](platform::GestureRecognizer& g) {
        if (auto s = weak.lock()) s->handlePan(g);
    });
    auto tap = platform::TapGestureRecognizer::create([weak](platform::GestureRecognizer& g) {
        if (auto s = weak.lock(); s && g.state() == platform::GestureState::Ended) {
            s->lastTapPoint_ = g.locationInView(s.get());
            s->handleTap();
        }
    });
    tap->requireGestureRecognizerToFail(doubleTap);
    backgroundView_->addGestureRecognizer(doubleTap);
    backgroundView_->addGestureRecognizer(pan);
    backgroundView_->addGestureRecognizer(tap);

    backButton_->addAction(platform::ControlEvents::TouchUpInside, [weak](platform::Control&) {
        if (auto s = weak.lock()) if (auto d = s->delegate()) d->bodyInfoTopViewGoBackOneDay();
    });
    forwardButton_->addAction(platform::ControlEvents::TouchUpInside, [weak](platform::Control&) {
        if (auto s = weak.lock()) if (auto d = s->delegate()) d->bodyInfoTopViewAdvanceOneDay();
    });

    activityIndicator_ = platform::ActivityIndicatorView::create();
    activityIndicator_->setHidden(true);
    addSubview(activityIndicator_);
}

platform::TextAlignment LocationInfoQuboTopView::alignmentForDateLabel() const {
    const bool big = DevicePlatform::hasBigScreen(), portrait = DevicePlatform::isPortrait();
    if (big) return portrait ? platform::TextAlignment::Center : platform::TextAlignment::Right;
    return portrait ? platform::TextAlignment::Center : platform::TextAlignment::Left;
}

void LocationInfoQuboTopView::layoutSubviews() {
    LocationInfoQuboSeparatorView::layoutSubviews();
    const platform::Rect b = bounds();
    backgroundView_->setFrame(b);
    const double r = safeAreaInsets().right, h = b.size.height;
    backButton_->setFrame({r + 20, (h - 50) / 2, 50, 50});
    forwardButton_->setFrame({b.size.width - r - 20 - 50, (h - 50) / 2, 50, 50});
    dateTimeLabel_->setTextAlignment(alignmentForDateLabel());
    locationLabel_->setTextAlignment(alignmentForDateLabel());
    // Between the day buttons; the pages' top bars place them to fit their own content.
    const double x = r + 20 + 50 + 8, w = std::max(0.0, b.size.width - 2 * x);
    dateTimeLabel_->setFrame({x, h / 2 - 24, w, 22});
    locationLabel_->setFrame({x, h / 2 + 2, w, 18});
    activityIndicator_->setCenter({b.size.width / 2, h - 16});
    bringSubviewToFront(activityIndicator_.get());
}

void LocationInfoQuboTopView::updateDate(platform::Date date) {
    const platform::TimeZone zone = CachedCalendar::timeZone();
    platform::DateFormatter weekday, longDate;
    weekday.setTimeZone(zone);
    weekday.setDateFormat("EEEE");
    longDate.setTimeZone(zone);
    longDate.setDateStyle(platform::DateFormatter::Style::Long);
    longDate.setTimeStyle(platform::DateFormatter::Style::None);
    std::string time = Formatters::sharedInstance().shortTimeFormatter().stringFromDate(date);
    // The page shows the place's clock: its zone is named when this machine's would read the time
    // otherwise (a machine in UTC, the page at Zermatt).
    if (zone.secondsFromGMTForDate(date) != platform::TimeZone::systemTimeZone().secondsFromGMTForDate(date))
        time.append(" ").append(zone.abbreviationForDate(date));
    dateTimeLabel_->setText(weekday.stringFromDate(date) + ", " + longDate.stringFromDate(date) + " | " + time);
}

std::string LocationInfoQuboTopView::locationText(const std::optional<platform::Location>& location,
                                                  const std::optional<platform::Placemark>& placemark) {
    if (placemark) {
        const std::string title = PlacemarkSkyvela::title(*placemark).value_or("");
        if (const auto subtitle = PlacemarkSkyvela::subtitle(*placemark)) return title + " - " + *subtitle;
        return title;
    }
    if (location) return LocationUtils::latLonStringWithCoordinate(location->coordinate);
    return "";
}

void LocationInfoQuboTopView::updateLocation(const std::optional<platform::Location>& location,
                                             const std::optional<platform::Placemark>& placemark) {
    locationLabel_->setText(locationText(location, placemark));
}

void LocationInfoQuboTopView::startSpinning() {
    activityIndicator_->setHidden(false);
    activityIndicator_->startAnimating();
}

void LocationInfoQuboTopView::stopSpinning() {
    activityIndicator_->stopAnimating();
    activityIndicator_->setHidden(true);
}

bool LocationInfoQuboTopView::isSpinning() const { return !activityIndicator_->isHidden(); }

float LocationInfoQuboTopView::translationMinutesForVelocity(double v) {
    const float m = std::ceil(std::fabs(static_cast<float>(v / 10.0)));
    const float offset = v < 0 ? m : -m;
    return std::trunc(offset * 0.5f);
}

void LocationInfoQuboTopView::handlePan(platform::GestureRecognizer& g) {
    auto d = delegate();
    if (!d) return;
    const auto& pan = static_cast<platform::PanGestureRecognizer&>(g);
    d->bodyInfoTopViewTranslateTimeByOffset(translationMinutesForVelocity(pan.velocityInView(backgroundView_.get()).x));
}

// --- Page view -----------------------------------------------------------------------------

LocationInfoQuboView::LocationInfoQuboView(platform::Rect frame) : platform::View(frame) {}

std::shared_ptr<LocationInfoQuboTopView> LocationInfoQuboView::makeTopView() { return LocationInfoQuboTopView::create(); }

void LocationInfoQuboView::setUp() {
    platform::View::setUp();
    setBackgroundColor(uiColor(ColorConstants::panelColor()));
    // Every phone turns: on its side the page has two scroll columns with a line between them.
    separatorLine_ = platform::View::create();
    separatorLine_->setBackgroundColor(uiColor(ColorConstants::menuButtonColor()));
    addSubview(separatorLine_);
    scrollView_ = platform::ScrollView::create();
    scrollView_->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    addSubview(scrollView_);
    if (!DevicePlatform::hasBigScreen()) {
        secondScrollView_ = platform::ScrollView::create();
        addSubview(secondScrollView_);
    }
    topView_ = makeTopView();
    topView_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth);
    addSubview(topView_);
}

InfoLayoutClass LocationInfoQuboView::layoutClassForSize(platform::Size s) {
    const bool big = std::min(s.width, s.height) > 600, portrait = s.width < s.height;
    if (big) return portrait ? InfoLayoutClass::BigPortrait : InfoLayoutClass::BigLandscape;
    return portrait ? InfoLayoutClass::PhonePortrait : InfoLayoutClass::PhoneLandscape;
}

double LocationInfoQuboView::topBarHeight(InfoLayoutClass layout) {
    switch (layout) {
    case InfoLayoutClass::BigPortrait: return 256;
    case InfoLayoutClass::BigLandscape:
    case InfoLayoutClass::PhonePortrait: return 192;
    case InfoLayoutClass::PhoneLandscape: return 118;
    }
    return 192;
}

void LocationInfoQuboView::layoutSubviews() {
    platform::View::layoutSubviews();
    const platform::Rect b = bounds();
    const bool big = DevicePlatform::hasBigScreen(), portrait = DevicePlatform::isPortrait();
    const InfoLayoutClass layout = big ? (portrait ? InfoLayoutClass::BigPortrait : InfoLayoutClass::BigLandscape)
                                       : (portrait ? InfoLayoutClass::PhonePortrait : InfoLayoutClass::PhoneLandscape);
    const double H = topBarHeight(layout);
    topView_->setFrame({0, 0, b.size.width, H});
    const double width = layout == InfoLayoutClass::PhoneLandscape ? b.size.width / 2 : b.size.width;
    const double height = b.size.height - H + (big ? 1 : 0);
    scrollView_->setFrame({0, H, width, height});
    if (secondScrollView_) {
        const bool two = layout == InfoLayoutClass::PhoneLandscape;
        secondScrollView_->setHidden(!two);
        if (two) secondScrollView_->setFrame({b.size.width / 2, H, width, height});
    }
    if (separatorLine_) {
        // The columns scroll each on its own: the line runs down the whole page between them.
        separatorLine_->setHidden(!big && portrait);
        bringSubviewToFront(separatorLine_.get());
        separatorLine_->setFrame({b.size.width / 2, H, 1, std::max(0.0, b.size.height - H)});
    }
}

// --- Paging header -------------------------------------------------------------------------

LocationInfoQuboTabularDataHeaderView::LocationInfoQuboTabularDataHeaderView(platform::Rect frame)
    : platform::View(frame) {}

void LocationInfoQuboTabularDataHeaderView::setUp() {
    platform::View::setUp();
    setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth);
    auto make = [this](platform::Color color, platform::TextAlignment alignment) {
        auto l = platform::Label::create();
        l->setFont(platform::Font::boldSystemFont(20));
        l->setBackgroundColor(platform::Color::clearColor());
        l->setTextColor(color);
        l->setTextAlignment(alignment);
        // Short month texts of a phone's narrow side columns shrink rather than cut.
        l->setAdjustsFontSizeToFitWidth(true);
        l->setMinimumScaleFactor(0.6);
        addSubview(l);
        return l;
    };
    previous_ = make(platform::Color::whiteColor(), platform::TextAlignment::Left);
    current_ = make(uiColor(ColorConstants::skyvelaYellow()), platform::TextAlignment::Center);
    next_ = make(platform::Color::whiteColor(), platform::TextAlignment::Right);
}

void LocationInfoQuboTabularDataHeaderView::layoutSubviews() {
    platform::View::layoutSubviews();
    const platform::EdgeInsets insets = safeAreaInsets();
    const platform::Rect b = bounds();
    const double W = b.size.width - 2 * 17 - insets.left - insets.right;
    const double p = centerPercentage_;
    const double middle = p == -1 ? W / 3 : p * W;
    const double side = p == -1 ? W / 3 : (W - p * W) / 2;
    double x = insets.left + 17;
    previous_->setFrame({x, 0, side, b.size.height});
    x += side;
    current_->setFrame({x, 0, middle, b.size.height});
    x += middle;
    next_->setFrame({x, 0, side, b.size.height});
}

platform::Label* LocationInfoQuboTabularDataHeaderView::labelAt(platform::Point p) const {
    for (platform::Label* l : {previous_.get(), next_.get()}) {
        if (l->frame().contains(p)) return l;
    }
    return nullptr;
}

void LocationInfoQuboTabularDataHeaderView::touchesBegan(const platform::TouchSet& touches, const platform::Event&) {
    touched_ = touches.empty() ? nullptr : labelAt(touches.front()->locationInView(this));
}

void LocationInfoQuboTabularDataHeaderView::touchesEnded(const platform::TouchSet& touches, const platform::Event&) {
    platform::Label* touched = touched_;
    touched_ = nullptr;
    if (!touched || touches.empty() || labelAt(touches.front()->locationInView(this)) != touched) return;
    auto d = delegate_.lock();
    if (!d) return;
    if (touched == previous_.get()) d->locationInfoQuboTabularDataHeaderViewGoBackOnePage();
    else d->locationInfoQuboTabularDataHeaderViewAdvanceOnePage();
}

void LocationInfoQuboTabularDataHeaderView::touchesCancelled(const platform::TouchSet&, const platform::Event&) {
    touched_ = nullptr;
}

}  // namespace skyvela
