/*
 * Draws the row of phase symbols and turns taps on them into dates. New entries come in through
 * updatePhases, which drops a list equal to the shown one; setPhases then gives each entry its
 * slot frame. Both draw and tapAtPoint read those stored frames, so picture and touch area stay
 * together. layoutSubviews sizes the row from the number of entries. The strip's setUp creates
 * both inner views and has to run before its other methods.
 */
#include "info/screen/MoonInfoMoonPhasesView.h"

#include <algorithm>
#include <cmath>

#include "core/astro/DateEphemeris.h"
#include "core/geo/ColorConstants.h"
#include "core/geo/Formatters.h"
#include "info/screen/LocationInfoQuboMainViewController.h"
#include "platform/foundation/TimeZone.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Path.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/Touch.h"
#include "ui/UIColor.h"

namespace skyvela {

// --- Drawn row -------------------------------------------------------------------------------

void MoonInfoMoonPhasesInternalView::setUp() {
    platform::View::setUp();
    setOpaque(false);
    setBackgroundColor(platform::Color::clearColor());
    moonImage_ = platform::Image::named("moon");
    weekdayFormatter_.setDateFormat("EEEE");
}

// Overwrites any frame the caller filled in. The entry at index 2 gets x = 15 + 80 * 2 = 175 and
// ends at 225, 30 short of the next slot.
void MoonInfoMoonPhasesInternalView::setPhases(std::vector<MoonInfoMoonPhase> phases) {
    phases_ = std::move(phases);
    for (std::size_t i = 0; i < phases_.size(); ++i)
        phases_[i].frame = {kSlotX + kSlotSpacing * static_cast<double>(i), kSlotY, kSlotSize, kSlotSize};
    setNeedsDisplay();
}

// Stops at 8 even if the text is still too wide, in which case drawTextInFrame clips it.
double MoonInfoMoonPhasesInternalView::fittingFontSize(const std::string& text, double width) {
    double size = 12;
    while (size > 8 && platform::measureText(text, platform::Font::systemFont(size)).width > width) size -= 1;
    return size;
}

platform::Size MoonInfoMoonPhasesInternalView::drawTextInFrame(platform::GraphicsContext& ctx, const std::string& text,
                                                                const platform::Rect& box) {
    const platform::Font font = platform::Font::systemFont(fittingFontSize(text, box.size.width));
    const platform::Size size = platform::measureText(text, font);
    platform::drawText(ctx, text, box, font, platform::Color::whiteColor(), platform::TextAlignment::Center,
                       platform::LineBreakMode::Clip);
    return size;
}

void MoonInfoMoonPhasesInternalView::draw(platform::GraphicsContext& ctx, const platform::Rect&) {
    const platform::Color blue = uiColor(ColorConstants::skyvelaBlue());
    const platform::Color yellow = uiColor(ColorConstants::skyvelaYellow());
    // Set on each draw, so a changed default time zone shows at the next redraw.
    weekdayFormatter_.setTimeZone(platform::TimeZone::defaultTimeZone());
    const auto& shortDate = Formatters::sharedInstance().shortDateFormatter();
    for (const auto& entry : phases_) {
        const platform::Rect slot = entry.frame;
        if (moonImage_) {
            // Without the saved state the clip would stay on and cut off the texts and the later
            // slots.
            ctx.saveGState();
            ctx.clipToPath(platform::Path::oval(slot));  // the picture's square backdrop stays out
            ctx.drawImage(*moonImage_, slot);
            ctx.restoreGState();
        }
        ctx.setFillColor(blue);
        // Phase 0 covers the picture with a full disc and has no ring; phase 2 gets the ring
        // alone, 1 and 3 the ring and a half disc.
        if (entry.phase == 0) {
            ctx.fillEllipse(slot);
        } else {
            ctx.setStrokeColor(entry.isSupermoon ? yellow : blue);
            ctx.setLineWidth(2);
            // A line of width 2 reaches 1 point to each side of its path, so the path runs 1 point
            // inside the slot and the ring's outer edge meets the slot's.
            ctx.strokeEllipse({slot.origin.x + 1, slot.origin.y + 1, slot.size.width - 2, slot.size.height - 2});
            const platform::Point c{slot.origin.x + slot.size.width / 2, slot.origin.y + slot.size.height / 2};
            const double r = slot.size.width / 2;
            if (entry.phase == 1 || entry.phase == 3) {
                // The dark half: the left one at first quarter, the right one at last quarter.
                platform::Path half;
                // With y growing downwards, pi/2 is the bottom of the circle and 3 pi/2 the top;
                // the last argument picks the side the arc passes.
                half.moveTo({c.x, c.y + r});
                half.addArc(c, r, M_PI / 2, 3 * M_PI / 2, entry.phase == 1);
                half.close();
                ctx.fill(half);
            }
        }
        // The text box is 65 wide and starts 7.5 left of the 50-wide slot, which centres it. The
        // date is placed from the weekday's measured height, which changes with the fitted font.
        const double textX = slot.origin.x - 7.5, textY = slot.origin.y + slot.size.height + 10;
        const platform::Size weekday = drawTextInFrame(ctx, weekdayFormatter_.stringFromDate(entry.date), {textX, textY, 65, 30});
        drawTextInFrame(ctx, shortDate.stringFromDate(entry.date), {textX, textY + weekday.height + 2, 65, 30});
    }
}

void MoonInfoMoonPhasesInternalView::touchesEnded(const platform::TouchSet& touches, const platform::Event& event) {
    platform::View::touchesEnded(touches, event);
    if (touches.size() != 1 || touches.front()->tapCount() != 1) return;
    tapAtPoint(touches.front()->locationInView(this));
}

void MoonInfoMoonPhasesInternalView::tapAtPoint(platform::Point p) {
    for (const auto& entry : phases_) {
        // Slots do not overlap, so at most one matches; the texts below lie outside the frame and
        // do not react.
        if (!entry.frame.contains(p)) continue;
        if (auto d = delegate_.lock())
            d->locationInfoQuboBlockViewDidChangeDateToMjdDate(DateEphemeris::modifiedJulianDay(entry.date), false);
        return;
    }
}

// --- Strip -------------------------------------------------------------------------------------

void MoonInfoMoonPhasesView::setUp() {
    LocationInfoQuboSeparatorView::setUp();
    scrollView_ = platform::ScrollView::create(bounds());
    scrollView_->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setBackgroundColor(platform::Color::clearColor());
    internal_ = MoonInfoMoonPhasesInternalView::create();
    scrollView_->addSubview(internal_);
    addSubview(scrollView_);
}

void MoonInfoMoonPhasesView::setDelegate(std::weak_ptr<LocationInfoQuboBlockProtocol> d) { internal_->setDelegate(std::move(d)); }

void MoonInfoMoonPhasesView::updatePhases(std::vector<MoonInfoMoonPhase> phases) {
    // The page refreshes every tick; the row changes only with the day.
    const auto& shown = internal_->phases();
    // The size test comes first because std::equal reads as many elements from the new list as the
    // shown one has. Frames are not compared, since setPhases assigns them anew.
    const bool same = shown.size() == phases.size() &&
                      std::equal(shown.begin(), shown.end(), phases.begin(), [](const auto& a, const auto& b) {
                          return a.phase == b.phase && a.date == b.date && a.isSupermoon == b.isSupermoon;
                      });
    if (same && !shown.empty()) return;
    internal_->setPhases(std::move(phases));
    setNeedsLayout();
    layoutIfNeeded();
}

void MoonInfoMoonPhasesView::layoutSubviews() {
    LocationInfoQuboSeparatorView::layoutSubviews();
    scrollView_->setFrame(bounds());
    const auto& phases = internal_->phases();
    if (phases.empty()) return;
    const platform::Rect sb = scrollView_->bounds();
    // Four entries give 320 points; the last symbol ends at 305, leaving the same 15 as on the
    // left.
    const platform::Rect frame{0, sb.origin.y, MoonInfoMoonPhasesInternalView::kSlotSpacing * static_cast<double>(phases.size()),
                               sb.size.height};
    internal_->setFrame(frame);
    scrollView_->setContentSize(frame.size);
}

}  // namespace skyvela
