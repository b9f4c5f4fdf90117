/*
 * Shows sun, moon and "gc" rows, each with a left and a right time. updateData fetches the day and
 * night records from the manager, and updateWithDay turns them into texts, images, hidden flags
 * and angles. It then requests a layout, because layoutSubviews reads those flags and angles to
 * choose frames and rotate icons. Special values in the records replace a pair of times with a
 * single text.
 */
#include "meteors/screen/SunMoonBlockView.h"

#include <algorithm>

#include "core/astro/EphemerisUtils.h"
#include "core/astro/SearchEvent.h"
#include "core/geo/ColorConstants.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/AffineTransform.h"
#include "ui/UIColor.h"

namespace skyvela {
namespace {

// Positions below are written for a block 376 wide; kMargin is the left edge that stays fixed when
// they are scaled.
constexpr double kDesignWidth = 376, kMargin = 17;

std::shared_ptr<platform::Label> blockLabel(bool bold) {
    auto l = platform::Label::create();
    l->setFont(bold ? platform::Font::boldSystemFont(14) : platform::Font::systemFont(14));
    l->setAdjustsFontSizeToFitWidth(true);
    // The factor times the 14 point font gives 9 points, the smallest size a long text may shrink
    // to.
    l->setMinimumScaleFactor(0.6428571428571429);
    l->setTextAlignment(platform::TextAlignment::Left);
    l->setTextColor(uiColor(ColorConstants::panelTextColor()));
    l->setBackgroundColor(platform::Color::clearColor());
    return l;
}

std::shared_ptr<platform::ImageView> arrow(const char* name) {
    auto v = platform::ImageView::create(platform::Image::named(name));
    v->setContentMode(platform::ContentMode::ScaleAspectFit);
    return v;
}

// kNoEvent is not included, so a day lacking just one of the two events still keeps both columns.
bool sentinelRise(double mjd) { return mjd == ephemeris::kAlwaysAbove || mjd == ephemeris::kAlwaysBelow; }

}  // namespace

void SunMoonBlockView::setUp() {
    LocationInfoQuboSeparatorView::setUp();
    auto eph = [](const char* key) { return platform::localizedString(key, "Ephemeris"); };
    sunTitle_ = blockLabel(true);
    sunTitle_->setText(eph("body_sun"));
    moonTitle_ = blockLabel(true);
    moonTitle_->setText(eph("body_moon"));
    gcTitle_ = blockLabel(true);
    gcTitle_->setText(eph("gc_abbr"));
    for (auto* l : {&sunRise_, &sunSet_, &moonRise_, &moonSet_, &gcStart_, &gcEnd_, &gcMessage_}) *l = blockLabel(false);
    sunRiseArrow_ = arrow("bodySunRise");
    sunSetArrow_ = arrow("bodySunSet");
    moonRiseArrow_ = arrow("bodyMoonRise");
    moonSetArrow_ = arrow("bodyMoonSet");
    gcStartIcon_ = arrow("todayExtensionGcElevation");
    gcEndIcon_ = arrow("todayExtensionGcElevation");
    for (const auto& v : std::initializer_list<std::shared_ptr<platform::View>>{
             sunTitle_, moonTitle_, gcTitle_, sunRise_, sunSet_, moonRise_, moonSet_, gcStart_, gcEnd_, gcMessage_,
             sunRiseArrow_, sunSetArrow_, moonRiseArrow_, moonSetArrow_, gcStartIcon_, gcEndIcon_}) {
        addSubview(v);
    }
    setGCMessageHidden(true);
}

// Stretches x and width about the fixed offset and leaves y and height alone. With offset 17 and
// width 735, k is 718 / 359 = 2, so x 78 becomes 17 + 61 * 2 = 139 and a width of 81 becomes 162.
platform::Rect SunMoonBlockView::proportional(platform::Rect r, double offset, double width) {
    const double k = (width - offset) / (kDesignWidth - offset);
    return {offset + (r.origin.x - offset) * k, r.origin.y, r.size.width * k, r.size.height};
}

// The message and the four start and end views share the third row, so exactly one of the two
// groups is visible.
void SunMoonBlockView::setGCMessageHidden(bool hidden) {
    gcMessage_->setHidden(hidden);
    for (const auto& v : std::initializer_list<std::shared_ptr<platform::View>>{gcStartIcon_, gcEndIcon_, gcStart_, gcEnd_}) {
        v->setHidden(!hidden);
    }
}

void SunMoonBlockView::updateData(const MeteorShowerManager& manager) {
    // The sun and moon rows use one record and the third row another. The locals hold both results
    // while updateWithDay works with plain pointers.
    const auto day = manager.currentDayInfo();
    const auto night = manager.currentDayInfoForMilkyWayInfo();
    updateWithDay(day.get(), night.get());
}

// A null record leaves its rows as they were, so either half can be updated alone.
void SunMoonBlockView::updateWithDay(const MeteorDayInfoData* day, const MeteorDayInfoData* night) {
    if (day) {
        // The rise value decides for the whole row: if it is a sentinel, sunRise_ carries the only
        // text, and the set time and both arrows are hidden.
        const bool sunOneText = sentinelRise(day->mjdSunRise);
        sunSet_->setHidden(sunOneText);
        sunRiseArrow_->setHidden(sunOneText);
        sunSetArrow_->setHidden(sunOneText);
        sunRise_->setText(EphemerisUtils::mjdToString(day->mjdSunRise));
        if (!sunOneText) {
            sunSet_->setText(day->mjdSunSet == ephemeris::kAlwaysAbove ? platform::localizedString("event_no_rise_set", "Ephemeris")
                                                                       : EphemerisUtils::mjdToString(day->mjdSunSet));
        }
        const double rise = day->mjdMoonRise, set = day->mjdMoonSet;
        const bool moonOneText = sentinelRise(rise);
        moonSet_->setHidden(moonOneText);
        moonRiseArrow_->setHidden(moonOneText);
        moonSetArrow_->setHidden(moonOneText);
        if (moonOneText) {
            moonRise_->setText(EphemerisUtils::mjdToString(rise));
        } else {
            // The two events in time order: a set before the rise comes first.
            const bool setFirst = rise > set && rise != ephemeris::kNoEvent && set != ephemeris::kNoEvent;
            // The views keep their columns and only their content is swapped, so moonRise_ may
            // hold the set time. With rise 60000.8 and set 60000.3, the left column shows the set.
            // Both images are assigned on each update because an earlier day may have swapped
            // them.
            moonRiseArrow_->setImage(platform::Image::named(setFirst ? "bodyMoonSet" : "bodyMoonRise"));
            moonSetArrow_->setImage(platform::Image::named(setFirst ? "bodyMoonRise" : "bodyMoonSet"));
            moonRise_->setText(EphemerisUtils::mjdToString(setFirst ? set : rise));
            moonSet_->setText(EphemerisUtils::mjdToString(setFirst ? rise : set));
        }
    }
    if (night) {
        // Only the start value is tested; kAlwaysBelow there replaces both times with one message.
        if (night->mjdGcVisibilityStart == ephemeris::kAlwaysBelow) {
            gcMessage_->setText(EphemerisUtils::mjdToString(night->mjdGcVisibilityStart));
            setGCMessageHidden(false);
        } else {
            gcMessage_->setText("");
            setGCMessageHidden(true);
            gcStart_->setText(EphemerisUtils::mjdToString(night->mjdGcVisibilityStart));
            gcEnd_->setText(EphemerisUtils::mjdToString(night->mjdGcVisibilityEnd));
            // The angles are only stored here; the icons turn in the layout pass requested below.
            gcStartAngle_ = night->gcVisibilityStartAngle;
            gcEndAngle_ = night->gcVisibilityEndAngle;
        }
    }
    setNeedsLayout();
}

void SunMoonBlockView::layoutSubviews() {
    LocationInfoQuboSeparatorView::layoutSubviews();
    const double W = bounds().size.width;
    // The rows span y 11 to 78 in the design; they are centred in the block.
    const double dy = (bounds().size.height - (57 + 21 - 11)) / 2 - 11;
    // Takes design coordinates, moves them down by dy and scales them across to the current width.
    auto place = [&](const std::shared_ptr<platform::View>& v, double x, double y, double w, double h) {
        v->setTransform(platform::AffineTransform::identity());
        v->setFrame(proportional({x, y + dy, w, h}, kMargin, W));
    };
    // With a height of 100, dy is 5.5: the first row starts at 16.5 and the last ends at 83.5,
    // leaving 16.5 above and below.
    const double rows[] = {11, 34, 57};
    place(sunTitle_, 17, rows[0], 36 + 20, 21);
    place(moonTitle_, 17, rows[1], 36 + 20, 21);
    place(gcTitle_, 17, rows[2], 36 + 20, 21);
    place(sunRiseArrow_, 78, 14, 17, 17);
    place(moonRiseArrow_, 78, 37, 17, 17);
    place(sunSetArrow_, 208, 14, 17, 17);
    place(moonSetArrow_, 208, 37, 17, 17);
    place(sunRise_, 102, rows[0], 81, 21);
    place(moonRise_, 102, rows[1], 81, 21);
    place(gcStart_, 102, rows[2], 81, 21);
    place(sunSet_, 230, rows[0], 81, 21);
    place(moonSet_, 230, rows[1], 81, 21);
    place(gcEnd_, 230, rows[2], 81, 21);
    // Runs from the left edge of the start time to the right edge of the end time, 102 to 311.
    place(gcMessage_, 102, rows[2], 230 + 81 - 102, 21);
    // A lone sun or moon text may use the set column too.
    if (sunSet_->isHidden()) place(sunRise_, 78, rows[0], 230 + 81 - 78, 21);
    // This must follow the placements above, since it replaces the normal frame. The text begins
    // at 78, where the hidden arrow would be, and is 233 wide before scaling.
    if (moonSet_->isHidden()) place(moonRise_, 78, rows[1], 230 + 81 - 78, 21);
    // The core's icons: under the arrows, on their times' middle, turned by the band's angle.
    auto icon = [&](const std::shared_ptr<platform::ImageView>& v, const std::shared_ptr<platform::View>& arrowColumn,
                    const std::shared_ptr<platform::View>& time, double angle) {
        const platform::Rect a = arrowColumn->frame(), t = time->frame();
        // The rotation left by the previous layout is cleared before the frame is set and the new
        // one applied afterwards, so the frame describes the upright square.
        v->setTransform(platform::AffineTransform::identity());
        // The icon stays 17 wide while its column scales. In a column stretched to 34 it is inset
        // by 8.5 to stay centred.
        v->setFrame({a.origin.x + (a.size.width - 17) / 2, t.origin.y + (t.size.height - 17) / 2, 17, 17});
        v->setTransform(platform::AffineTransform::rotation(angle));
    };
    // These calls read the frames of the arrows and times, so they must come after those have been
    // placed. Hidden arrows still have a frame, so the icons line up even when the sun row shows a
    // single text.
    icon(gcStartIcon_, sunRiseArrow_, gcStart_, gcStartAngle_);
    icon(gcEndIcon_, sunSetArrow_, gcEnd_, gcEndAngle_);
}

}  // namespace skyvela
