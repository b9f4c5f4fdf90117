#include "shell/EclipseElements.h"

#include "core/astro/DateEphemeris.h"
#include "core/astro/EclipseReferenceTime.h"
#include "shell/Eclipse.h"

namespace skyvela {

std::shared_ptr<Eclipse> EclipseElements::eclipse() const { return relatedObject<Eclipse>("eclipse"); }

std::int32_t EclipseElements::eclipseType() const {
    const auto e = eclipse();
    return e ? displayTypeOfStoredType(e->type()) : 1;
}

platform::Date EclipseElements::eclipseDate() const {
    const auto e = eclipse();
    return DateEphemeris::dateFromModifiedJulianDay(
        ephemeris::EclipseReferenceMjd(e ? e->mjd() : 0.0, referenceHour(), referenceDeltaT()));
}

}  // namespace skyvela
