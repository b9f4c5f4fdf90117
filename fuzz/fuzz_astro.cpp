// The astronomy entry points take any doubles (places from files and links, dates from pickers
// and plans): every call returns, with finite results or the documented sentinels, and no
// undefined behaviour. Inputs pick an entry point, then its arguments.
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/astro/EkDateTime.h"
#include "core/astro/EkMoon.h"
#include "core/astro/EkPhasesOfTheMoon.h"
#include "core/astro/EkSun.h"
#include "core/astro/MoonDistancesYear.h"
#include "fuzz/FuzzInput.h"

using namespace ephemeris;

namespace {

// Mostly plausible values, sometimes anything at all.
double place(skyvela::fuzz::FuzzInput& in, double limit) {
    if (in.boolean()) return in.anyDouble();
    return (static_cast<double>(in.u32()) / 4294967295.0 * 2.0 - 1.0) * limit;
}
double mjd(skyvela::fuzz::FuzzInput& in) {
    switch (in.byte() % 3) {
        case 0: return in.anyDouble();
        case 1: return static_cast<double>(static_cast<std::int32_t>(in.u32()));  // any day of +-5.9 million years
        default: {  // 1900-2100
            const double day = static_cast<double>(in.u32() % 73050u);
            return 15020.0 + day + in.byte() / 256.0;
        }
    }
}

void checkInstant(double v, const char* what) {
    if (std::isnan(v)) skyvela::fuzz::fail(what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    skyvela::fuzz::FuzzInput in(data, size);
    const unsigned entry = in.byte() % 8;
    // Reads are sequenced one statement each: argument order is unspecified in C++.
    const double latitude = place(in, 90), longitude = place(in, 180), altitude = place(in, 9000);
    const double height = place(in, 100);
    const EkPosition observer(latitude, longitude, altitude, height);
    EkSun sun(observer);
    EkMoon moon(observer);
    EkPlanet& body = in.boolean() ? static_cast<EkPlanet&>(sun) : static_cast<EkPlanet&>(moon);
    switch (entry) {
        case 0: {
            const double m = mjd(in);
            EkDateTime dt;
            dt.FromModifiedJulianDay(m);
            (void)dt.DeltaT();
            (void)dt.DecimalYear();
            (void)dt.ModifiedJulianDay();
            (void)EkDateTime::SiderealTimeAtGreenwich(m);
            break;
        }
        case 1: {
            const double m = mjd(in), dT = in.anyDouble();
            (void)body.CalculateEclipticEquatorialAndHorizontalPositions(m, dT, in.boolean());
            break;
        }
        case 2: {
            double rise = 0, set = 0;
            const auto kind = static_cast<SearchEvent>(in.byte() % 6);
            const double m = mjd(in), dT = place(in, 1);
            body.FindEvents(kind, m, dT, &rise, &set);
            break;
        }
        case 3: {
            const double m = mjd(in), dT = place(in, 1);
            (void)body.FindTransit(m, dT);
            (void)body.FindTimeAtAzimuth(place(in, 360), m, dT);
            break;
        }
        case 4: {
            const double m = mjd(in), dT = place(in, 1);
            const double azimuth = place(in, 360), azimuthTolerance = place(in, 10);
            const double elevation = place(in, 90), elevationTolerance = place(in, 10);
            (void)body.FindTimeAtAzimuthElevation(azimuth, azimuthTolerance, elevation, elevationTolerance, m, dT);
            break;
        }
        case 5: {
            EkDateTime dt;
            dt.FromModifiedJulianDay(mjd(in));
            double before = 0, at = 0, next = 0;
            EkPhasesOfTheMoon phases;
            const auto type = static_cast<MoonPhaseType>(in.byte() % 4);
            if (phases.CalculatePhase(dt, type, &before, &at, &next)) {
                checkInstant(before, "phase before is NaN");
                checkInstant(at, "phase is NaN");
                checkInstant(next, "next phase is NaN");
            }
            std::vector<EkMoonPhaseWithDate> list;
            phases.CalculatePhasesForMonth(dt, list);
            break;
        }
        case 6: {
            const double lat = place(in, 90), lon = place(in, 180);
            skyvela::MoonDistancesYear year({lat, lon}, static_cast<std::int32_t>(in.u32()));
            year.recalculateDistances();
            break;
        }
        default: {
            EkDateTime dt;
            const int kind = in.byte() % 4;
            EkSun::EquinoxSolstice(kind, &dt, place(in, 1e4));
            break;
        }
    }
    return 0;
}
