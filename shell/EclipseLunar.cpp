#include "shell/EclipseLunar.h"

#include "core/astro/DateEphemeris.h"
#include "core/astro/EclipseReferenceTime.h"
#include "platform/foundation/Bundle.h"
#include "shell/Eclipse.h"

namespace skyvela {

std::string EclipseLunar::eclipseTypeToString(std::int32_t displayType) {
    static const char* keys[] = {"eclipse_not_visible_short", "eclipse_penumbral", "eclipse_partial", "eclipse_total"};
    return platform::localizedString(displayType >= 1 && displayType <= 3 ? keys[displayType] : keys[0], "Ephemeris");
}

std::string EclipseLunar::eclipseLongTypeToString(std::int32_t displayType) {
    static const char* keys[] = {"eclipse_not_visible_short", "eclipse_penumbral_moon", "eclipse_partial_moon",
                                 "eclipse_total_moon"};
    return platform::localizedString(displayType >= 1 && displayType <= 3 ? keys[displayType] : keys[0], "Ephemeris");
}

std::shared_ptr<Eclipse> EclipseLunar::eclipse() const { return relatedObject<Eclipse>("eclipse"); }

std::int32_t EclipseLunar::eclipseType() const {
    auto e = eclipse();
    switch (e ? e->type() : -1) {
        case 0: return 3;
        case 1: return 2;
        default: return 1;
    }
}

platform::Date EclipseLunar::eclipseDate() const {
    auto e = eclipse();
    return DateEphemeris::dateFromModifiedJulianDay(ephemeris::EclipseReferenceMjd(e ? e->mjd() : 0.0, i1(), i2()));
}

}  // namespace skyvela
