#include "core/astro/SunSeasonsYear.h"

#include "core/astro/DateEphemeris.h"
#include "core/astro/EkSun.h"

namespace skyvela {

void SunSeasonsYear::recalculateDates() {
    std::optional<platform::Date>* const fields[] = {&vernalEquinox_, &summerSolstice_, &autumnalEquionx_,
                                                     &winterSolstice_};
    for (int kind = 0; kind < 4; ++kind) {
        ephemeris::EkDateTime instant;
        ephemeris::EkSun::EquinoxSolstice(kind, &instant, static_cast<double>(year_));
        *fields[kind] = DateEphemeris::dateWithEkDateTime(instant);
    }
}

}  // namespace skyvela
