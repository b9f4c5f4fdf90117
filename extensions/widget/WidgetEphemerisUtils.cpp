/*
 * Maps a sun elevation to a palette colour and a modified Julian day to a display text. Both
 * functions test special values and ranges in a fixed order and return at the first match.
 */
#include "extensions/widget/WidgetEphemerisUtils.h"

#include <cmath>

#include "core/astro/DateEphemeris.h"
#include "core/astro/EphemerisTexts.h"
#include "core/astro/SearchEvent.h"
#include "core/geo/Formatters.h"
#include "extensions/widget/WidgetPalette.h"

namespace skyvela::widget {

platform::Color EphemerisUtils::colorForSunElevation(float h) {
    // NaN gets the same faint yellow as deep night.
    if (std::isnan(h)) return WidgetPalette::widgetYellowColor().withAlpha(0.2);
    // The bounds are strict and run from high to low, so each test relies on the ones above having
    // failed. Exactly 6 is already golden hour, -5 fails the first two tests and is blue hour, and
    // -18 drops to the last return.
    if (h > 6) return WidgetPalette::widgetYellowColor();
    if (h > -4) return WidgetPalette::goldenHourColor();
    if (h > -6) return WidgetPalette::blueHourColor();
    if (h > -12) return WidgetPalette::nauticalTwilightColor();
    if (h > -18) return WidgetPalette::astronomicalTwilightColor();
    return WidgetPalette::widgetYellowColor().withAlpha(0.2);
}

std::string EphemerisUtils::mjdToString(double mjd, bool withSeconds) {
    // The sentinels are ordinary finite numbers, so they must be caught before the conversion
    // below, which would otherwise show them as a time of day. They are compared exactly, so
    // callers must pass them on unchanged, without arithmetic.
    if (mjd == ephemeris::kNoEvent) return texts::ephemeris("event_no_rise_set");
    if (mjd == ephemeris::kAlwaysAbove) return texts::ephemeris("body_circumpolar");
    if (mjd == ephemeris::kAlwaysBelow) return texts::ephemeris("body_always_invisible");
    // NaN and infinities have no date, so they give an empty text.
    if (!std::isfinite(mjd)) return "";
    // The flag is used twice: here it sets the precision of the instant, and below it picks the
    // formatter style, so the two have to agree.
    const platform::Date date = DateEphemeris::dateFromModifiedJulianDay(mjd, withSeconds);
    if (!withSeconds) return Formatters::sharedInstance().shortTimeFormatter().stringFromDate(date);
    // A copy with the medium style: the shared formatter itself keeps its short style.
    platform::DateFormatter f = Formatters::sharedInstance().shortTimeFormatter();
    f.setTimeStyle(platform::DateFormatter::Style::Medium);
    return f.stringFromDate(date);
}

}  // namespace skyvela::widget
