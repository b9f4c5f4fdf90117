#include "core/astro/BodyPathItem.h"

#include "core/astro/DateEphemeris.h"
#include "core/astro/EphemerisTexts.h"

namespace skyvela {

BodyPathItem::BodyPathItem(double azimuth, double elevation, double mjd, bool addTimeString)
    : azimuth_(azimuth), elevation_(elevation), mjd_(mjd) {
    if (!addTimeString) return;
    std::string text = texts::timeFormatter(false).stringFromDate(DateEphemeris::dateFromModifiedJulianDay(mjd));
    for (std::size_t pos = text.find(":00"); pos != std::string::npos; pos = text.find(":00", pos)) {
        text.erase(pos, 3);
    }
    timeString_ = std::move(text);
}

}  // namespace skyvela
