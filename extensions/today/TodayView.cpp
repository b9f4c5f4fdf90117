/*
 * Builds the sun and moon information panel once, fills its labels from a view model and places
 * every part by hand from measured text sizes. setUp creates the hidden blocks; updateData stores
 * the model, writes the texts and forces a layout; layoutSubviews then shows either the message or
 * the blocks. The blocks are stacked by passing a running y from address to sun to moon, and the
 * last y becomes contentHeight_. Layout depends on three pieces of shared state, the model,
 * showExpanded_ and the left margin, so their setters here end in a layout request. The delegate
 * hears of each finished layout and of taps on the two blocks.
 */
#include "extensions/today/TodayView.h"

#include <algorithm>
#include <cmath>

#include "core/astro/DateEphemeris.h"
#include "core/astro/EphemerisTexts.h"
#include "core/geo/ColorConstants.h"
#include "extensions/widget/WidgetConfiguration.h"
#include "extensions/widget/WidgetEphemerisUtils.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/Screen.h"
#include "ui/UIColor.h"

namespace skyvela {
namespace {

using ephemeris::kAlwaysAbove;
using ephemeris::kAlwaysBelow;
using ephemeris::kNoEvent;
using platform::Rect;

// Upper bound for the measured height of the wrapped message in layoutSubviews.
constexpr double kMessageHeightLimit = 10000;

// Measured with the label's current font and without a width to wrap to, so the font must be set
// before either of these is called.
double oneLineHeight(const platform::Label& label) { return platform::measureText(label.text(), label.font()).height; }
double oneLineWidth(const platform::Label& label) { return platform::measureText(label.text(), label.font()).width; }

// The radius is expected to be half the side of the frame given later by the layout, which makes
// the square a circle. The dot takes no touches, as the tap action belongs to the enclosing
// container.
std::shared_ptr<platform::View> dot(const platform::Color& color, double radius) {
    auto v = platform::View::create();
    v->setBackgroundColor(color);
    v->setCornerRadius(radius);
    v->setUserInteractionEnabled(false);
    return v;
}

std::shared_ptr<platform::ImageView> arrow(const char* name) {
    auto v = platform::ImageView::create(platform::Image::named(name));
    v->setUserInteractionEnabled(false);
    return v;
}

// An arrow without an image counts as 0 by 0, so the row layout closes up instead of dereferencing
// null.
platform::Size imageSize(const platform::ImageView& v) { return v.image() ? v.image()->size() : platform::Size{0, 0}; }

}  // namespace

// shared_from_this needs an owning shared_ptr, so this work cannot move into the constructor. The
// other methods use these parts without null checks and rely on this having run.
void TodayView::setUp() {
    platform::View::setUp();
    const platform::Screen& screen = platform::Screen::main();
    // A phone with a screen 480 points high gets 10, one with 568 gets 12. It is read once and
    // must be set before the moon picture below takes its first frame from it.
    verticalMargin_ = (screen.idiom() == platform::UserInterfaceIdiom::Phone && screen.bounds().size.height < 568) ? 10 : 12;
    // The tap actions capture only the weak pointer: this view owns the containers and they own
    // the actions, so a strong capture would be a cycle that keeps the view alive forever.
    auto self = std::static_pointer_cast<TodayView>(shared_from_this());
    std::weak_ptr<TodayView> weak = self;

    messageLabel_ = TodayUtils::textLabel();
    // No line limit, because layoutSubviews measures this text wrapped to the panel width.
    messageLabel_->setNumberOfLines(0);
    addSubview(messageLabel_);

    postalAddressContainer_ = TodayViewContainer::create();
    postalAddressContainer_->setUserInteractionEnabled(false);
    postalAddressLabel_ = TodayUtils::textLabel();
    postalAddressContainer_->addSubview(postalAddressLabel_);
    addSubview(postalAddressContainer_);

    sunContainer_ = TodayViewContainer::create();
    sunContainer_->setTarget(self, [weak](TodayViewContainer&) {
        if (auto v = weak.lock()) v->didTapOnSun();
    });
    sunIcon_ = dot(uiColor(ColorConstants::skyvelaYellow()), kWidgetIconWidth / 2);
    sunTitle_ = TodayUtils::titleLabel();
    sunTitle_->setText(texts::ephemeris("body_sun"));
    // The images given to the arrows here are only a start; updateBodyInfo swaps them when the set
    // comes first or stands alone.
    sunFirstEventArrow_ = arrow("bodyInfoRise");
    sunFirstEventLabel_ = TodayUtils::textLabel();
    sunSecondEventArrow_ = arrow("bodyInfoSet");
    sunSecondEventLabel_ = TodayUtils::textLabel();
    currentLightLabel_ = TodayUtils::textLabel();
    nextLightLabel_ = TodayUtils::textLabel();
    goldenHourIcon_ = dot(uiColor(ColorConstants::goldenHourLayerColor()), kWidgetSmallIconWidth / 2);
    goldenHourLabel_ = TodayUtils::textLabel();
    blueHourIcon_ = dot(uiColor(ColorConstants::civilTwiligthLayerColor()), kWidgetSmallIconWidth / 2);
    blueHourLabel_ = TodayUtils::textLabel();
    astronomicalTwilightIcon_ = dot(uiColor(ColorConstants::astronomicalTwilightLayerColor()), kWidgetSmallIconWidth / 2);
    astronomicalTwilightLabel_ = TodayUtils::textLabel();
    for (const auto& v : std::initializer_list<std::shared_ptr<platform::View>>{
             sunIcon_, sunTitle_, sunFirstEventArrow_, sunFirstEventLabel_, sunSecondEventArrow_, sunSecondEventLabel_,
             currentLightLabel_, nextLightLabel_, goldenHourIcon_, goldenHourLabel_, blueHourIcon_, blueHourLabel_,
             astronomicalTwilightIcon_, astronomicalTwilightLabel_})
        sunContainer_->addSubview(v);
    addSubview(sunContainer_);

    moonContainer_ = TodayViewContainer::create();
    // The moon block is the last one, so nothing below it needs separating; layoutSubviews
    // switches only the sun's line.
    moonContainer_->setSeparatorLine(nullptr);
    moonContainer_->setTarget(self, [weak](TodayViewContainer&) {
        if (auto v = weak.lock()) v->didTapOnMoon();
    });
    moonPhaseImage_ = UIMoonPhaseImageView::create({TodayUtils::iconLeftMargin(), verticalMargin_, 20, 20});
    moonPhaseImage_->setUserInteractionEnabled(false);
    moonTitle_ = TodayUtils::titleLabel();
    moonTitle_->setText(texts::ephemeris("body_moon"));
    moonFirstEventArrow_ = arrow("bodyInfoRise");
    moonFirstEventLabel_ = TodayUtils::textLabel();
    moonSecondEventArrow_ = arrow("bodyInfoSet");
    moonSecondEventLabel_ = TodayUtils::textLabel();
    moonPhaseLabel_ = TodayUtils::textLabel();
    for (const auto& v : std::initializer_list<std::shared_ptr<platform::View>>{
             moonPhaseImage_, moonTitle_, moonFirstEventArrow_, moonFirstEventLabel_, moonSecondEventArrow_,
             moonSecondEventLabel_, moonPhaseLabel_})
        moonContainer_->addSubview(v);
    addSubview(moonContainer_);

    // Nothing is shown before the first model; layoutSubviews makes the blocks visible.
    setControlsVisible(false);
    // Below version 10 the panel starts expanded; from 10 on it starts compact until
    // setShowExpanded is called.
    showExpanded_ = DeviceSystemMajorVersion() < 10;
    setNeedsLayout();
}

// Lays out at once rather than on a later pass, so that the caller can read the new
// contentHeight() right after the call.
void TodayView::setShowExpanded(bool expanded) {
    showExpanded_ = expanded;
    setNeedsLayout();
    layoutIfNeeded();
}

// This view's own layout uses only the left inset; the containers receive all four.
void TodayView::setMarginInsets(const platform::EdgeInsets& insets) {
    marginInsets_ = insets;
    for (const auto& c : {postalAddressContainer_, sunContainer_, moonContainer_}) c->setMarginInsets(insets);
    setNeedsLayout();
    layoutIfNeeded();
}

// Holds only until the next layout pass, which sets the visibility again from the model and the
// message.
void TodayView::setControlsVisible(bool visible) {
    for (const auto& c : {postalAddressContainer_, sunContainer_, moonContainer_}) c->setHidden(!visible);
}

// Any text here takes precedence over the blocks in layoutSubviews, even with a model present. The
// next updateData replaces or clears it.
void TodayView::showMessage(const std::string& message) { messageLabel_->setText(message); }

// --- Texts ------------------------------------------------------------------------------------

bool TodayView::addEventWithMjd(double mjd) { return mjd != kNoEvent && mjd != kAlwaysAbove && mjd != kAlwaysBelow; }

// The order is time, next-day mark, zone. The mark is added from tomorrow's midnight on, that
// instant included; without a model only the bare time is returned.
std::string TodayView::stringForMjd(double mjd) const {
    std::string text = widget::EphemerisUtils::mjdToString(mjd, false);
    if (model_ && mjd >= model_->mjdTomorrowAt0()) text.append(" ").append(texts::ephemeris("event_one_day_plus"));
    // The place's zone is named when this machine's would read the time otherwise.
    return model_ ? model_->withZoneNote(std::move(text), mjd) : text;
}

// Fractions are cut, not rounded: 0.09375 day is 2.25 hours and gives "2h 15min", 0.125 day gives
// "3h", 0.03125 day gives "45min". A moment already past gives "0min"; the tests for negative
// values come before the casts because converting such a double to unsigned is undefined.
std::string TodayView::timeToMjd(double mjd, double mjdNow) {
    const double d = (mjd - mjdNow) * 24;
    const unsigned long h = d < 0 ? 0 : static_cast<unsigned long>(d);
    const double m = (d - static_cast<double>(h)) * 60;
    const unsigned long minutes = m < 0 ? 0 : static_cast<unsigned long>(m);
    if (h == 0) return std::to_string(minutes) + "min";
    if (minutes == 0) return std::to_string(h) + "h";
    return std::to_string(h) + "h " + std::to_string(minutes) + "min";
}

// Takes the shorter side, so the answer is the same in either orientation: 414 by 736 passes, 375
// by 667 does not.
bool TodayView::supportsLandscape() {
    const auto size = platform::Screen::main().bounds().size;
    return std::min(size.width, size.height) > 400;
}

// The answer follows the current width of the main screen, whatever the model of the phone: 667
// points wide passes, 375 does not.
bool TodayView::isIPhone6LandscapeWithiOS10() {
    const platform::Screen& screen = platform::Screen::main();
    return DeviceSystemMajorVersion() >= 10 && screen.idiom() == platform::UserInterfaceIdiom::Phone &&
           screen.bounds().size.width > 600;
}

// Two real times are shown in order of time; otherwise one event or one sentence fills the first
// pair. The hidden flags set here steer layoutRiseSetData, so this must run before the layout.
void TodayView::updateBodyInfo(double r, double s, platform::ImageView& firstArrow, platform::Label& firstLabel,
                               platform::ImageView& secondArrow, platform::Label& secondLabel) {
    static const auto rise = platform::Image::named("bodyInfoRise");
    static const auto set = platform::Image::named("bodyInfoSet");
    const bool real = addEventWithMjd(r) && addEventWithMjd(s);
    auto show = [](platform::ImageView& a, const std::shared_ptr<platform::Image>& image) {
        a.setImage(image);
        a.setHidden(false);
    };
    // A set at 0.2 of the day and a rise at 0.8 give the set first. Equal times fall to the next
    // branch, with the rise first.
    if (real && r > s) {
        show(firstArrow, set);
        firstLabel.setText(stringForMjd(s));
        show(secondArrow, rise);
        secondLabel.setText(stringForMjd(r));
        secondLabel.setHidden(false);
        return;
    }
    if (real) {
        show(firstArrow, rise);
        firstLabel.setText(stringForMjd(r));
        show(secondArrow, set);
        secondLabel.setText(stringForMjd(s));
        secondLabel.setHidden(false);
        return;
    }
    // At most one real event is left from here on, so the second pair goes; the branches above
    // show it again on a later update.
    secondArrow.setHidden(true);
    secondLabel.setHidden(true);
    // One always-above value is enough and is tested first, so it wins whatever the other value
    // is.
    if (r == kAlwaysAbove || s == kAlwaysAbove) {
        firstArrow.setHidden(true);
        firstLabel.setText(texts::ephemeris("body_circumpolar"));
    } else if (r == kAlwaysBelow && s == kAlwaysBelow) {
        firstArrow.setHidden(true);
        firstLabel.setText(texts::ephemeris("body_always_invisible"));
    } else if (r == kAlwaysBelow || r == kNoEvent) {
        show(firstArrow, set);
        firstLabel.setText(stringForMjd(s));
    } else {
        // Here the rise is a real time and the set is not, so the rise stands alone.
        show(firstArrow, rise);
        firstLabel.setText(stringForMjd(r));
    }
}

// A null model is a valid input: it brings up the location message in place of the blocks.
void TodayView::updateData(std::shared_ptr<TodayViewModel> model) {
    // Stored before any text is built, because stringForMjd reads the next midnight and the zone
    // from model_.
    model_ = std::move(model);
    if (!model_) {
        messageLabel_->setText(texts::localized(texts::kCommonTable, "location_denied_error_message_ios"));
    } else {
        const TodayViewModel& m = *model_;
        // Must be emptied, since layoutSubviews shows the blocks only when there is no message.
        messageLabel_->setText("");
        postalAddressLabel_->setText(m.postalAddress().value_or(""));
        updateBodyInfo(m.mjdSunRise(), m.mjdSunSet(), *sunFirstEventArrow_, *sunFirstEventLabel_, *sunSecondEventArrow_,
                       *sunSecondEventLabel_);
        currentLightLabel_->setText(texts::ephemeris("date_now") + texts::format(": %@", {m.currentLightType()}));
        if (const auto& e = m.nextEvent()) {
            // The time left is worked out once per update and does not count down between updates.
            const double now = DateEphemeris::modifiedJulianDay(widgetNow());
            // An event of tomorrow already carries the next-day mark, so its longer line gets the
            // time left only on screens whose shorter side exceeds 400 points.
            if (e->mjd() < m.mjdTomorrowAt0() || supportsLandscape())
                nextLightLabel_->setText(texts::format(texts::ephemeris("next_light"),
                                                       {e->name(), stringForMjd(e->mjd()), timeToMjd(e->mjd(), now)}));
            else
                nextLightLabel_->setText(texts::format(texts::ephemeris("next_light_no_timer"), {e->name(), stringForMjd(e->mjd())}));
        } else {
            // Cleared because layoutSunInfo leaves this label's frame alone without a next event,
            // and an old text would stay visible there.
            nextLightLabel_->setText("");
        }
        // The intervals are in the place's zone too: it is named after them when this machine's
        // zone would read them otherwise.
        const std::string zone = m.zoneNote();
        // A missing interval becomes a bare "--", without its name or the zone.
        auto interval = [&zone](platform::Label& label, const char* key, const std::optional<std::string>& text) {
            if (!text) {
                label.setText("--");
                return;
            }
            label.setText(texts::ephemeris(key) + texts::format(": %@", {*text}) + (zone.empty() ? "" : " " + zone));
        };
        interval(*goldenHourLabel_, "twilight_golden_hour", m.goldenHourInterval());
        interval(*blueHourLabel_, "twilight_blue_hour", m.blueHourInterval());
        interval(*astronomicalTwilightLabel_, "twilight_astronomical", m.astronomicalTwilightInterval());
        updateBodyInfo(m.mjdMoonRise(), m.mjdMoonSet(), *moonFirstEventArrow_, *moonFirstEventLabel_,
                       *moonSecondEventArrow_, *moonSecondEventLabel_);
        moonPhaseLabel_->setText(m.moonPhase().value_or(""));
        // Without phase data the picture keeps the values it had.
        if (const auto& p = m.moonPhaseData()) {
            moonPhaseImage_->setPhase(p->phase());
            moonPhaseImage_->setPhaseIllumination(p->phaseIllumination());
            moonPhaseImage_->setZenithAngle(p->zenithAngle());
            moonPhaseImage_->setElevation(p->moonElevation());
            moonPhaseImage_->setSunElevation(p->sunElevation());
        }
        moonPhaseImage_->redraw();
    }
    // The new texts have other widths and may switch between message and blocks, so all frames are
    // computed again before this returns.
    setNeedsLayout();
    layoutIfNeeded();
}

// --- Layout -----------------------------------------------------------------------------------

void TodayView::layoutRiseSetData(platform::ImageView& firstArrow, platform::Label& firstLabel,
                                  platform::ImageView& secondArrow, platform::Label& secondLabel, double top,
                                  double initialFontSize) {
    const platform::View* container = firstArrow.superview();
    const double width = container ? container->frame().size.width : 0;
    // With no container or no width there is nothing to fit into, so fonts and frames stay as they
    // were.
    if (width == 0) return;
    const double limit = width - kWidgetRightMargin;
    const double l = marginInsets_.left;
    const platform::Size arrowSize = imageSize(firstArrow);
    // Below 2/3 of the starting size the row is not shrunk further: it is laid out there, cut.
    const double smallest = std::ceil(initialFontSize * 2.0 / 3.0);
    // Starting from 15 points the smallest size is 10, so at most six sizes are tried, 15 down to
    // 10. Each try places the whole row again, since every x depends on the text widths before it.
    for (double size = initialFontSize;; size -= 1) {
        // The fonts come first because the widths below are measured with them.
        firstLabel.setFont(platform::Font::systemFont(size));
        secondLabel.setFont(platform::Font::systemFont(size));
        firstArrow.setFrame({l, top, arrowSize.width, arrowSize.height});
        // Without an arrow the sentence starts at the left margin. With a margin of 47, an arrow
        // 10 wide and a first text 40 wide, the first label runs from 62 to 102, the second arrow
        // starts at 118 and the second label at 133.
        const double x = firstArrow.isHidden() ? l : firstArrow.frame().maxX() + 5;
        firstLabel.setFrame({x, top, oneLineWidth(firstLabel), arrowSize.height});
        double right = firstLabel.frame().maxX();
        if (!secondLabel.isHidden()) {
            secondArrow.setFrame({firstLabel.frame().maxX() + 16, top, arrowSize.width, arrowSize.height});
            secondLabel.setFrame({secondArrow.frame().maxX() + 5, top, oneLineWidth(secondLabel), arrowSize.height});
            right = secondLabel.frame().maxX();
        }
        if (right < limit || size <= smallest) break;
    }
}

// Hides the address and both titles, and the rise and set rows then move up to the icons' line.
bool TodayView::titlesHidden() const { return !showExpanded_ || isIPhone6LandscapeWithiOS10(); }

// Returns the y where the sun block starts: a text 18 high with a margin of 12 gives 50, a hidden
// address gives 0. It must run after setControlsVisible(true), which would show the address again.
double TodayView::layoutPostalAddressInfo() {
    const bool hidden = titlesHidden();
    postalAddressContainer_->setHidden(hidden);
    if (hidden) return 0;
    const double vw = frame().size.width, l = marginInsets_.left, vm = verticalMargin_;
    const double th = oneLineHeight(*postalAddressLabel_);
    postalAddressLabel_->setFrame({l, vm, vw - l - kWidgetRightMargin, th});
    postalAddressContainer_->setFrame({0, 0, vw - kWidgetRightMargin, th + vm + 20});
    return th + vm + 20;
}

// Places the sun block at y and returns the y just below it. The column width excludes the left
// margin only in the two-column case.
double TodayView::layoutSunInfo(double y, double cw) {
    const bool twoColumns = TodayUtils::shouldLayoutWithTwoColumns(frame());
    const double l = marginInsets_.left, vm = verticalMargin_, icon = TodayUtils::iconLeftMargin();
    // With two columns layoutSubviews later widens the container by the left margin, so the text
    // may use all of cw. With one column the margin comes out of it: 309 less 47 leaves 262.
    const double iw = twoColumns ? cw : cw - l;
    sunIcon_->setFrame({icon, vm, kWidgetIconWidth, kWidgetIconWidth});
    const bool titleHidden = titlesHidden();
    sunTitle_->setHidden(titleHidden);
    if (!titleHidden) sunTitle_->setFrame({l, vm, iw, kWidgetIconWidth});
    const double rowTop = titleHidden ? vm + 2 : sunTitle_->frame().maxY() + vm;
    // Starts from the title's font, which the fitting never changes, so a row shrunk in a narrow
    // pass can grow back in a wider one.
    layoutRiseSetData(*sunFirstEventArrow_, *sunFirstEventLabel_, *sunSecondEventArrow_, *sunSecondEventLabel_, rowTop,
                      sunTitle_->font().pointSize());
    double h = vm + kWidgetIconWidth;
    // Not the same as hidden titles: an expanded panel on a wide phone screen drops the titles but
    // keeps the light rows.
    const bool compact = !showExpanded_;
    for (const auto& v : std::initializer_list<std::shared_ptr<platform::View>>{
             currentLightLabel_, nextLightLabel_, goldenHourIcon_, goldenHourLabel_, blueHourIcon_, blueHourLabel_,
             astronomicalTwilightIcon_, astronomicalTwilightLabel_})
        v->setHidden(compact);
    if (!compact) {
        const double arrowHeight = imageSize(*sunFirstEventArrow_).height;
        const double e = titleHidden ? 0 : vm + arrowHeight;
        const double hc = oneLineHeight(*currentLightLabel_);
        // The rows hang from the arrow's lower edge, so the rise and set row must be placed first.
        // Its frame is set even while the arrow is hidden.
        currentLightLabel_->setFrame({l, sunFirstEventArrow_->frame().maxY() + vm, iw, hc});
        double bottom = currentLightLabel_->frame().maxY();
        double hn = 0;
        const bool hasNext = model_ && model_->nextEvent();
        if (hasNext) {
            hn = oneLineHeight(*nextLightLabel_);
            nextLightLabel_->setFrame({l, bottom + 5, iw, hn});
            bottom = nextLightLabel_->frame().maxY();
        }
        auto row = [&](platform::Label& label, platform::View& dotView, double top) {
            const double th = oneLineHeight(label);
            label.setFrame({l, top, iw, th});
            dotView.setFrame({icon + 4, top + (th - kWidgetSmallIconWidth) / 2, kWidgetSmallIconWidth, kWidgetSmallIconWidth});
            return th;
        };
        const double hg = row(*goldenHourLabel_, *goldenHourIcon_, bottom + 20);
        const double hb = row(*blueHourLabel_, *blueHourIcon_, goldenHourLabel_->frame().maxY() + 5);
        const double ha = row(*astronomicalTwilightLabel_, *astronomicalTwilightIcon_, blueHourLabel_->frame().maxY() + 5);
        // Repeats the gaps used above, so a changed gap must be changed in both places. With
        // titles, a margin of 12, an arrow 12 high and lines of 18, the last row ends at 193 and h
        // is 213, the closing 20 included.
        h = vm + kWidgetIconWidth + e + vm + hc + (hasNext ? 5 + hn : 0) + 20 + hg + 5 + hb + 5 + ha + 20;
    }
    sunContainer_->setFrame({0, y, cw, h});
    return y + h;
}

// Works like the sun block, except that the phase text also stays in compact mode, so a single
// height formula serves both: with a margin of 12 and a line of 18 it gives 82 without a title.
double TodayView::layoutMoonInfo(double y, double cw) {
    const bool twoColumns = TodayUtils::shouldLayoutWithTwoColumns(frame());
    const double l = marginInsets_.left, vm = verticalMargin_;
    const double iw = twoColumns ? cw : cw - l;
    moonPhaseImage_->setFrame({TodayUtils::iconLeftMargin(), vm, kWidgetIconWidth, kWidgetIconWidth});
    const bool titleHidden = titlesHidden();
    moonTitle_->setHidden(titleHidden);
    if (!titleHidden) moonTitle_->setFrame({l, vm, iw, kWidgetIconWidth});
    const double rowTop = titleHidden ? vm + 2 : moonTitle_->frame().maxY() + vm;
    layoutRiseSetData(*moonFirstEventArrow_, *moonFirstEventLabel_, *moonSecondEventArrow_, *moonSecondEventLabel_,
                      rowTop, moonTitle_->font().pointSize());
    const double e = titleHidden ? 0 : vm + imageSize(*moonFirstEventArrow_).height;
    const double hp = oneLineHeight(*moonPhaseLabel_);
    moonPhaseLabel_->setFrame({l, moonFirstEventArrow_->frame().maxY() + vm, iw, hp});
    const double h = vm + kWidgetIconWidth + e + vm + hp + 20;
    moonContainer_->setFrame({0, y, cw, h});
    return y + h;
}

void TodayView::layoutSubviews() {
    platform::View::layoutSubviews();
    const double vw = frame().size.width, l = marginInsets_.left, vm = verticalMargin_;
    contentHeight_ = 0;
    // The blocks need both a model and an empty message; otherwise only the message is placed and
    // measured.
    if (!model_ || !messageLabel_->text().empty()) {
        messageLabel_->setHidden(false);
        setControlsVisible(false);
        const double w = vw - l - kWidgetRightMargin;
        const double h = std::min(platform::measureText(messageLabel_->text(), messageLabel_->font(), w).height,
                                  kMessageHeightLimit);
        messageLabel_->setFrame({l, vm, w, h});
        contentHeight_ = h + vm + 20;
    } else {
        messageLabel_->setHidden(true);
        setControlsVisible(true);
        const bool twoColumns = TodayUtils::shouldLayoutWithTwoColumns(frame());
        // At 700 points with a left margin of 50 each column is 294.5. Widened by the margin
        // below, the two containers take 689 and leave the right margin of 11.
        const double cw = twoColumns ? (vw - 2 * l - kWidgetRightMargin) / 2 : vw - kWidgetRightMargin;
        // The line divides stacked blocks, so it goes when they stand side by side, and in compact
        // mode.
        if (auto line = sunContainer_->separatorLine()) line->setHidden(twoColumns || !showExpanded_);
        double y = layoutPostalAddressInfo();
        y = layoutSunInfo(y, cw);
        contentHeight_ = layoutMoonInfo(y, cw);
        if (twoColumns) {
            const double hs = sunContainer_->frame().size.height, hm = moonContainer_->frame().size.height;
            // The stacked total counted both blocks, but side by side only the taller one counts:
            // 213 and 106 after an address of 50 go from 369 to 263.
            contentHeight_ -= std::min(hs, hm);
            const double h = std::max(hs, hm);
            const Rect sun = sunContainer_->frame();
            sunContainer_->setFrame({sun.origin.x, sun.origin.y, cw + l, h});
            // Lifts the moon block from below the sun to its right, at the same y and with the
            // common height.
            moonContainer_->setFrame({sun.origin.x + cw + l, sun.origin.y, cw + l, h});
        }
    }
    // Comes last, when contentHeight_ is final, and runs after the message layout too. The weak
    // pointer lets the delegate go away first.
    if (auto d = delegate_.lock()) d->todayViewDidLayout();
}

// Reached through the container's action; without a living delegate the tap has no effect.
void TodayView::didTapOnSun() {
    if (auto d = delegate_.lock()) d->todayViewDidTapOnView(*sunContainer_, kTodayTapSun, 0);
}

// Takes the same path as the sun's tap and differs for the delegate by the type code and the view
// passed.
void TodayView::didTapOnMoon() {
    if (auto d = delegate_.lock()) d->todayViewDidTapOnView(*moonContainer_, kTodayTapMoon, 0);
}

}  // namespace skyvela
