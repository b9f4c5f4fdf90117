#include "planner/screen/wheel/PlannerTimeWheel.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>

#include "core/astro/CachedCalendar.h"
#include "core/geo/ColorConstants.h"
#include "core/geo/Formatters.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/Touch.h"
#include "ui/AccelerationAnimation.h"
#include "ui/DevicePlatform.h"
#include "ui/ExponentialDecayEvaluator.h"
#include "ui/ImpactGenerator.h"
#include "ui/LocaleMisc.h"
#include "ui/TimeZoneString.h"
#include "ui/UIColor.h"

namespace skyvela {

using platform::Font;
using platform::Label;
using platform::Rect;

namespace {

std::string lowerCased(const std::string& s) {
    std::string out;
    icu::UnicodeString::fromUTF8(s).toLower(icu::Locale::getRoot()).toUTF8String(out);
    return out;
}

std::string upperCased(const std::string& s) {
    std::string out;
    icu::UnicodeString::fromUTF8(s).toUpper(icu::Locale::getRoot()).toUTF8String(out);
    return out;
}

std::string capitalized(const std::string& s) {
    std::string out;
    icu::UnicodeString::fromUTF8(s).toTitle(nullptr, icu::Locale::getRoot()).toUTF8String(out);
    return out;
}

}  // namespace

std::shared_ptr<PlannerTimeWheel> PlannerTimeWheel::create(Rect frame) {
    return platform::makeShared<PlannerTimeWheel>(frame);
}

PlannerTimeWheel::PlannerTimeWheel(Rect frame) : View(frame) {}

PlannerTimeWheel::~PlannerTimeWheel() {
    platform::RunLoop::main().cancelPerforms(this);
}

void PlannerTimeWheel::setUp() {
    View::setUp();
    setUserInteractionEnabled(true);
    std::weak_ptr<PlannerTimeWheel> weak = sharedAs<PlannerTimeWheel>();
    addGestureRecognizer(platform::PanGestureRecognizer::create([weak](platform::GestureRecognizer& r) {
        if (auto self = weak.lock()) self->handlePanFrom(r);
    }));
    auto longPress = platform::LongPressGestureRecognizer::create([weak](platform::GestureRecognizer& r) {
        if (auto self = weak.lock()) self->handleLongPressFrom(r);
    });
    longPress->setMinimumPressDuration(0.7);
    addGestureRecognizer(longPress);

    previousTranslation_ = 0;
    const auto& timeFormatter = Formatters::sharedInstance().shortTimeFormatter();
    timeIs24Hour_ = LocaleMisc::timeIs24HourFormat(platform::Locale::currentLocale());
    amSymbol_ = lowerCased(timeFormatter.amSymbol());
    pmSymbol_ = lowerCased(timeFormatter.pmSymbol());
    zoomedIn_ = false;
    currentTimeInterval_ = platform::Date::now().timeIntervalSinceReferenceDate();
    recalculateWheelValues(kDaySeconds);

    const platform::Color textColor = uiColor(ColorConstants::timeWheelTextColor());
    auto makeLabel = [&](platform::TextAlignment alignment, const Font& font) {
        auto l = Label::create();
        l->setBackgroundColor(platform::Color::clearColor());
        l->setTextColor(textColor);
        l->setAdjustsFontSizeToFitWidth(true);
        l->setTextAlignment(alignment);
        l->setFont(font);
        addSubview(l);
        return l;
    };
    dateLabel_ = makeLabel(platform::TextAlignment::Right, Font::boldSystemFont(12));
    timeLabel_ = makeLabel(platform::TextAlignment::Left, Font::boldSystemFont(15));
    timeLabel_->setMinimumScaleFactor(0.8);
    dateLabel_->setMinimumScaleFactor(0.75);  // a long date on a narrow wheel
    timeZoneLabel_ = makeLabel(platform::TextAlignment::Left, Font::systemFont(timeZoneLabelFontSize()));
    activityIndicator_ = platform::ActivityIndicatorView::create();
    addSubview(activityIndicator_);
    eventTextLabel_ = makeLabel(platform::TextAlignment::Left, Font::systemFont(eventLabelFontSize()));
    eventTextLabel_->setMinimumScaleFactor(6.0 / eventLabelFontSize());

    const char* texts[3] = {"45°", "0°", "-45°"};
    for (int i = 0; i < 3; ++i) {
        leftScale_[i] = labelForDegree(texts[i]);
        rightScale_[i] = labelForDegree(texts[i]);
    }

    calculateElevations();
    fillGradientCache();
    weekFormatter_ = std::make_unique<platform::DateFormatter>();
    weekFormatter_->setDateFormat("EEEE");
    weekFormatter_->setTimeZone(platform::TimeZone::defaultTimeZone());
    generator_ = std::make_unique<ImpactGenerator>();
    radiantImage_ = platform::Image::named("radiantInfoPath");
    const RGBAColor sw = ColorConstants::switchBackgroundColor();
    meteorsGraphGradient_.colors = {platform::Color(sw.red, sw.green, sw.blue, 0.9),
                                    platform::Color(sw.red, sw.green, sw.blue, 0.9),
                                    platform::Color(sw.red, sw.green, sw.blue, 0.6)};
    meteorsGraphGradient_.locations = {0, 0.5, 1};
    updateDateLabel();
}

std::shared_ptr<Label> PlannerTimeWheel::labelForDegree(const std::string& text) {
    auto l = Label::create(text);
    l->setFont(Font::systemFont(7));
    l->setAdjustsFontSizeToFitWidth(true);
    l->setMinimumScaleFactor(5.0 / 7.0);
    l->setTextColor(uiColor(ColorConstants::timeWheelTextColor()));
    l->setShadowColor(platform::Color(0, 0, 0, 0.75));
    l->setShadowOffset({0, 0.5});
    l->setTextAlignment(platform::TextAlignment::Center);
    l->setUserInteractionEnabled(false);
    addSubview(l);
    return l;
}

// ---- Font sizes ------------------------------------------------------------------------------

double PlannerTimeWheel::eventLabelFontSize() const { return DevicePlatform::hasBigScreen() ? 14 : 8; }
double PlannerTimeWheel::weekNameLabelFontSize() const { return DevicePlatform::hasBigScreen() ? 14 : 12; }
double PlannerTimeWheel::timeZoneLabelFontSize() const {
    if (DevicePlatform::hasBigScreen()) return 9;
    return frame().size.width > 330 ? 9 : 8;
}

// ---- Time ----------------------------------------------------------------------------------------

void PlannerTimeWheel::report(bool refreshOnlyDate) {
    if (auto d = delegate()) d->plannerTimeWheelDidUpdateToDateRefreshOnlyDate(*this, currentDate(), refreshOnlyDate);
}

void PlannerTimeWheel::setCurrentTime(double seconds) {
    currentTime_ = seconds;
    jumpToTimeInterval(seconds);
}

void PlannerTimeWheel::recalculateWheelValues(double s) {
    currentSecondsInBar_ = static_cast<float>(s);
    leftBounds_ = currentTimeInterval_ - s / 2;
    rightBounds_ = currentTimeInterval_ + s / 2;
    secondsPerPoint_ = static_cast<float>(s / (wheelWidth_ > 0 ? wheelWidth_ : 1));
    daysPerPoint_ = static_cast<float>(kDaySeconds / secondsPerPoint_);
    setNeedsDisplay();
}

void PlannerTimeWheel::translateTimeIntervalByOffset(double x) {
    const double shift = std::trunc(static_cast<double>(secondsPerPoint_) * x);
    currentTimeInterval_ -= shift;
    leftBounds_ -= shift;
    rightBounds_ -= shift;
    updateDateLabel();
    calculateElevations();
    report(std::fabs(x) >= kDateOnlyStep);
    setNeedsDisplay();
}

void PlannerTimeWheel::jumpToTimeInterval(double t) {
    // The window keeps its place around the moment; one lost to a moment far off the calendar
    // (where seconds no longer add) is the bar's width again.
    double left = leftBounds_ - currentTimeInterval_, right = rightBounds_ - currentTimeInterval_;
    if (!std::isfinite(left) || !std::isfinite(right) || !(right > left)) {
        left = -currentSecondsInBar_ / 2.0;
        right = currentSecondsInBar_ / 2.0;
    }
    currentTimeInterval_ = t;
    leftBounds_ = t + left;
    rightBounds_ = t + right;
    updateDateLabel();
    calculateElevations();
    report(false);
    setNeedsDisplay();
}

void PlannerTimeWheel::setCurrentPosition(platform::LocationCoordinate2D c) {
    currentPosition_ = c;
    calculateElevations();
    setNeedsDisplay();
}

void PlannerTimeWheel::setEventSorter(const TimeIntervalEventSorter& sorter) {
    eventSorter_ = sorter;
    setNeedsDisplay();
}

void PlannerTimeWheel::setShowSun(bool v) {
    showSun_ = v;
    setNeedsDisplay();
}

void PlannerTimeWheel::setShowMoon(bool v) {
    showMoon_ = v;
    setNeedsDisplay();
}

int PlannerTimeWheel::currentVisibility() const {
    if (showSun_ && !showMoon_) return 1;
    if (showMoon_ && !showSun_) return 2;
    return 0;
}

void PlannerTimeWheel::setTimeZone(const platform::TimeZone& zone) {
    if (weekFormatter_) weekFormatter_->setTimeZone(zone);
    updateDateLabel();
}

void PlannerTimeWheel::setTimeZoneStatus(int status) {
    timeZoneStatus_ = status;
    RGBAColor c = status == 2   ? ColorConstants::timeWheelErrorTextColor()
                  : status == 1 ? ColorConstants::timeWheelWarningTextColor()
                                : ColorConstants::timeWheelTextColor();
    if (timeZoneLabel_) timeZoneLabel_->setTextColor(uiColor(c));
}

// ---- Labels and layout ---------------------------------------------------------------------------

void PlannerTimeWheel::updateDateLabel() {
    if (!dateLabel_) return;
    const platform::Date date = currentDate();
    const auto& f = Formatters::sharedInstance();
    dateLabel_->setText(f.shortDateFormatter().stringFromDate(date));
    timeLabel_->setText(f.shortTimeFormatter().stringFromDate(date));
    const std::string offset =
        TimeZoneString::gmtOffsetStringValueForDate(platform::TimeZone::defaultTimeZone(), date);
    if (offset != timeZoneOffsetText_) {
        timeZoneOffsetText_ = offset;
        if (bounds().size.width > 0) layoutTimeZoneLabel();
    }
    timeZoneLabel_->setText(showTimeZoneNextToDate_ ? "(" + offset + ")" : offset);
    if (weekFormatter_) eventTextLabel_->setText(capitalized(weekFormatter_->stringFromDate(date)));
    if (eventTextLabel_->font().pointSize() != weekNameLabelFontSize())
        eventTextLabel_->setFont(Font::boldSystemFont(weekNameLabelFontSize()));
}

void PlannerTimeWheel::recalculateMargins() {
    const bool big = DevicePlatform::hasBigScreen();
    marginLeft_ = marginRight_ = big ? 30 : 18;
    if (!DevicePlatform::isPortrait()) marginLeft_ += safeAreaInsets().left + 2;
    topMarginY_ = big ? 16 : 8;
    bottomMarginY_ = big ? 44 : 34;
    timeMargin_ = big ? 22 : 15;
    const Rect b = bounds();
    wheelWidth_ = b.size.width - marginLeft_ - marginRight_;
    wheelHeight_ = b.size.height - topMarginY_ - bottomMarginY_;
    pixelsPerMeteor_ = (frame().size.height - bottomMarginY_ - topMarginY_) / 120.0;
}

void PlannerTimeWheel::layoutSubviews() {
    const double W = bounds().size.width, H = bounds().size.height;
    drawRightLine_ = !DevicePlatform::isPortrait();
    dateLabel_->setFont(Font::boldSystemFont(W > 1000 ? 14 : 12));
    timeLabel_->setFont(Font::boldSystemFont(W > 1000 ? 18 : 15));
    recalculateMargins();

    timeLabel_->setFrame({W / 2 + timeMargin_, H - bottomMarginY_, 75, bottomMarginY_});
    // On narrow wheels the date starts after the time's box (its font shrinks to fit).
    const double dateX = std::max(W - 135 - marginRight_, W / 2 + timeMargin_ + 75 + 2);
    dateLabel_->setFrame({dateX, H - bottomMarginY_, std::max(0.0, W - marginRight_ - dateX), bottomMarginY_});
    layoutTimeZoneLabel();
    activityIndicator_->setFrame({W / 2 - 10, H - bottomMarginY_ / 2 - 10, 21, 21});
    eventTextLabel_->setFrame(
        {marginLeft_, H - bottomMarginY_, W / 2 - marginLeft_ - clockWidth() / 2 - 4, bottomMarginY_});
    // The left scale stands in the margin before the wheel, right of the notch when there is one.
    const double leftInset = safeAreaInsets().left;
    const double leftX = leftInset > 0 ? std::max(leftInset, marginLeft_ - marginRight_) : 0;
    const double fractions[3] = {0.25, 0.5, 0.75};
    for (int i = 0; i < 3; ++i) {
        const double y = topMarginY_ + wheelHeight_ * fractions[i] - 4;
        leftScale_[i]->setFrame({leftX, y, marginRight_, 7});
        rightScale_[i]->setFrame({marginLeft_ + wheelWidth_, y, marginRight_, 7});
    }
    updateDateLabel();
    recalculateWheelValues(currentSecondsInBar_);
}

void PlannerTimeWheel::layoutTimeZoneLabel() {
    const double W = bounds().size.width, H = bounds().size.height;
    showTimeZoneNextToDate_ = false;
    if (W > 385) {
        // Next to the time: after the widest time the formatter writes (2016-01-01 23:55), so the
        // zone does not move as the time changes. It goes there only when the zone's text ends
        // before the widest date text (31 December), set right-aligned in the date label.
        const auto& f = Formatters::sharedInstance();
        const platform::Date widestTime(473385300);
        const platform::Date widestDate(504835200);  // 2016-12-31 00:00 UTC
        const double time = std::ceil(platform::measureText(f.shortTimeFormatter().stringFromDate(widestTime),
                                                            timeLabel_->font())
                                          .width);
        const double date = std::ceil(
            platform::measureText(f.shortDateFormatter().stringFromDate(widestDate), dateLabel_->font()).width);
        const double x = timeLabel_->frame().origin.x + std::min(time, 75.0) + 6;
        const double zone = std::ceil(platform::measureText("(" + timeZoneOffsetText_ + ")", timeZoneLabel_->font()).width);
        const double dateStart = dateLabel_->frame().origin.x + dateLabel_->frame().size.width - date;
        if (x + zone + 4 <= dateStart) {
            showTimeZoneNextToDate_ = true;
            timeZoneLabel_->setFrame({x, H - bottomMarginY_, std::min(70.0, dateStart - 4 - x), bottomMarginY_});
            timeZoneLabel_->setTextAlignment(platform::TextAlignment::Left);
        }
    }
    if (!showTimeZoneNextToDate_) {
        // Left of the clock, where the weekday's line leaves room; events hide it while shown.
        timeZoneLabel_->setFrame({W / 2 - timeMargin_ - 70, H - bottomMarginY_ + 1, 70, bottomMarginY_});
        timeZoneLabel_->setTextAlignment(platform::TextAlignment::Right);
    }
    if (showTimeZoneNextToDate_) timeZoneLabel_->setHidden(false);
}

// ---- Gestures ----------------------------------------------------------------------------------

void PlannerTimeWheel::handlePanFrom(platform::GestureRecognizer& recognizer) {
    auto& pan = static_cast<platform::PanGestureRecognizer&>(recognizer);
    removeAllAnimations();
    if (!showTimeZoneNextToDate_) timeZoneLabel_->setHidden(false);
    const double translation = pan.translationInView(this).x;
    switch (pan.state()) {
        case platform::GestureState::Began:
            previousTranslation_ = static_cast<float>(translation);
            break;
        case platform::GestureState::Ended: {
            const double v = pan.velocityInView(this).x;
            if (std::fabs(v) > kFlingVelocity) startFlingWithVelocity(v);
            else translateTimeIntervalByOffset(translation - previousTranslation_);
            break;
        }
        case platform::GestureState::Cancelled:
        case platform::GestureState::Failed:
            break;
        default:
            translateTimeIntervalByOffset(translation - previousTranslation_);
            previousTranslation_ = static_cast<float>(translation);
            break;
    }
    setNeedsDisplay();
}

double PlannerTimeWheel::flingCurve(double x) {
    return ExponentialDecayEvaluator(6).evaluateAt(x);
}

void PlannerTimeWheel::startFlingWithVelocity(double velocity) {
    const float E = 0.2f * static_cast<float>(velocity);
    auto anim = AccelerationAnimation::animationWithKeyPath("offset", 0, E, ExponentialDecayEvaluator(6), 99);
    anim->duration = 0.6;
    std::weak_ptr<PlannerTimeWheel> weak = sharedAs<PlannerTimeWheel>();
    // Every frame redraws with the presented value and moves the time by the travel since the
    // previous frame.
    anim->apply = [weak](double value) {
        auto self = weak.lock();
        if (!self) return;
        self->offset_ = static_cast<float>(value);
        if (self->offset_ != 0) {
            self->translateTimeIntervalByOffset(self->offset_ - self->lastAnimationOffset_);
            self->lastAnimationOffset_ = self->offset_;
        }
    };
    anim->completion = [weak](bool) {
        auto self = weak.lock();
        if (!self) return;
        self->offset_ = 0;
        self->lastAnimationOffset_ = 0;
        self->report(false);
    };
    addAnimation(anim, "offset");
}

void PlannerTimeWheel::handleLongPressFrom(platform::GestureRecognizer& recognizer) {
    if (recognizer.state() != platform::GestureState::Began) return;
    if (generator_) generator_->impactOccurred();
    toggleZoom();
}

void PlannerTimeWheel::toggleZoom() {
    zoomedIn_ = !zoomedIn_;
    const bool in = zoomedIn_;
    auto anim = platform::KeyframeAnimation::basic("zoomOffset", in ? kDaySeconds : kZoomedSeconds,
                                                   in ? kZoomedSeconds : kDaySeconds, 0.3);
    anim->timing = platform::TimingFunction::forCurve(in ? platform::AnimationCurve::EaseOut
                                                         : platform::AnimationCurve::EaseIn);
    std::weak_ptr<PlannerTimeWheel> weak = sharedAs<PlannerTimeWheel>();
    anim->apply = [weak](double value) {
        auto self = weak.lock();
        if (!self) return;
        self->zoomOffset_ = static_cast<float>(value);
        if (value != 0) {
            self->recalculateWheelValues(value);
            self->calculateElevations();
        }
    };
    anim->completion = [weak](bool) {
        auto self = weak.lock();
        if (!self) return;
        self->zoomOffset_ = 0;
        self->recalculateWheelValues(self->zoomedIn_ ? kZoomedSeconds : kDaySeconds);
        self->calculateElevations();
    };
    addAnimation(anim, "zoomAnimation");
}

void PlannerTimeWheel::touchesEnded(const platform::TouchSet& touches, const platform::Event& event) {
    if (touches.empty()) return;
    const auto& touch = touches.front();
    const double x = touch->locationInView(this).x;
    const double w = frame().size.width;
    const bool middle = x >= w / 3 && x <= 2 * w / 3;
    if (touch->tapCount() != 2) {
        if (!middle) {
            handleTap(x);
        } else {
            std::weak_ptr<PlannerTimeWheel> weak = sharedAs<PlannerTimeWheel>();
            platform::RunLoop::main().performAfterDelay(this, 0.3, [weak] {
                if (auto self = weak.lock()) self->handleTapChangeDate();
            });
        }
    } else if (x > w / 3 && x < 2 * w / 3) {
        platform::RunLoop::main().cancelPerforms(this);
        handleDoubleTap();
    }
}

void PlannerTimeWheel::handleTap(double x) {
    // With no events there is nothing to jump to.
    if (eventSorter_.sortedEvents().empty()) return;
    const bool before = x < frame().size.width / 2;
    const auto events = eventSorter_.searchEventAtInterval(currentTimeInterval_, before, currentVisibility());
    if (events.empty()) return;
    jumpToTimeInterval(events.front().interval());
    std::string text;
    for (const auto& e : events) {
        if (!text.empty()) text += ", ";
        text += e.description();
    }
    if (!DevicePlatform::hasBigScreen()) text = upperCased(text);
    eventTextLabel_->setText(text);
    if (!showTimeZoneNextToDate_) timeZoneLabel_->setHidden(true);
    eventTextLabel_->setFont(Font::systemFont(eventLabelFontSize()));
}

void PlannerTimeWheel::handleDoubleTap() {
    jumpToTimeInterval(platform::Date::now().timeIntervalSinceReferenceDate());
}

void PlannerTimeWheel::handleTapChangeDate() {
    if (auto d = delegate()) d->plannerTimeWheelDidTapToChangeDate(*this, currentDate());
}

}  // namespace skyvela
