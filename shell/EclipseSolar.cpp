#include "shell/EclipseSolar.h"

#include "core/astro/DateEphemeris.h"
#include "core/astro/EclipseReferenceTime.h"
#include "platform/foundation/Bundle.h"
#include "shell/Eclipse.h"

namespace skyvela {

std::string EclipseSolar::eclipseTypeToString(std::int32_t displayType) {
    static const char* keys[] = {"eclipse_not_visible_short", "eclipse_partial", "eclipse_annular", "eclipse_total",
                                 "eclipse_hybrid"};
    return platform::localizedString(displayType >= 1 && displayType <= 4 ? keys[displayType] : keys[0], "Ephemeris");
}

std::string EclipseSolar::eclipseLongTypeToString(std::int32_t displayType) {
    static const char* keys[] = {"eclipse_not_visible_short", "eclipse_partial_sun", "eclipse_annular_sun",
                                 "eclipse_total_sun", "eclipse_hybrid_sun"};
    return platform::localizedString(displayType >= 1 && displayType <= 4 ? keys[displayType] : keys[0], "Ephemeris");
}

std::shared_ptr<Eclipse> EclipseSolar::eclipse() const { return relatedObject<Eclipse>("eclipse"); }

std::int32_t EclipseSolar::eclipseType() const {
    auto e = eclipse();
    switch (e ? e->type() : -1) {
        case 0: return 3;
        case 1: return 4;
        case 2: return 2;
        default: return 1;
    }
}

platform::Date EclipseSolar::eclipseDate() const {
    auto e = eclipse();
    return DateEphemeris::dateFromModifiedJulianDay(ephemeris::EclipseReferenceMjd(e ? e->mjd() : 0.0, t0(), deltaT()));
}

}  // namespace skyvela
