#include "core/geo/PlanetHelper.h"

#include <algorithm>
#include <cstdint>

#include "core/astro/CachedCalendar.h"
#include "core/astro/DateEphemeris.h"
#include "core/astro/EkMoon.h"
#include "core/astro/EkSun.h"

namespace skyvela {

using namespace ephemeris;

namespace {

// 23:59:24: the end of a day without a set.
constexpr double kLastMinuteOfDay = 0.9995833333333333;

EkPosition positionOf(const SVObserver& observer) {
    const double altitude = observer.isAltitudeValid() ? static_cast<double>(observer.totalAltitude()) : 0.0;
    return EkPosition(observer.coordinate().latitude, observer.coordinate().longitude, altitude,
                      static_cast<double>(observer.heightAboveHorizon()));
}

double azimuthAt(EkPlanet& body, double mjd, double deltaT) {
    body.CalculateEclipticEquatorialAndHorizontalPositions(mjd, deltaT, true);
    return body.horizontal_.azimuth_;
}

}  // namespace

PlanetHelper::PlanetHelper() : calendar_(CachedCalendar::cachedCalendar()) {}

double PlanetHelper::expandSectorWithRiseSet(SVSector& sector, EkPlanet& body, double mjdAt0, double deltaT) {
    double rise = 0.0, set = 0.0;
    body.FindEvents(kRiseSet, mjdAt0, deltaT, &rise, &set);
    const double transit = body.FindTransit(mjdAt0, deltaT);
    if (rise == kAlwaysBelow) return -1.0;
    if (rise == kAlwaysAbove) {
        sector.expand360WithStartAngle(0.0, 360.0, true);
        return -1.0;
    }
    if (rise == kNoEvent) rise = mjdAt0;
    if (set == kNoEvent) set = mjdAt0 + kLastMinuteOfDay;

    const double riseAzimuth = azimuthAt(body, rise, deltaT);
    const double setAzimuth = azimuthAt(body, set, deltaT);
    double south = 0.0;
    if (transit == kNoEvent) {
        south = azimuthAt(body, rise + 1.0 / 24.0, deltaT) > riseAzimuth ? 180.0 : 0.0;
    } else {
        south = azimuthAt(body, transit, deltaT);
    }
    sector.expand360WithStartAngle(riseAzimuth, setAzimuth, south > 90.0 && south < 270.0);
    return riseAzimuth;
}

namespace {

// The rise and set directions repeat within the moon's 18.6-year nodal cycle (the sun's within
// a year): a longer period adds nothing to a sector, and is scanned only that far.
constexpr int kLongestScanYears = 19;

}  // namespace

SVSector PlanetHelper::calculateRiseSetSectorForBody(int body, const SVObserver& observer, platform::Date fromDate,
                                                     platform::Date toDate) const {
    SVSector sector;
    const EkPosition position = positionOf(observer);

    if (body == kSun) {
        EkSun sun(position);
        const std::int64_t firstYear = DateEphemeris::yearValue(fromDate, calendar_);
        const std::int64_t lastYear =
            std::min<std::int64_t>(DateEphemeris::yearValue(toDate, calendar_) + 1, firstYear + kLongestScanYears);
        for (std::int64_t year = firstYear; year <= lastYear; ++year) {
            for (int kind = 0; kind < 4; ++kind) {
                EkDateTime instant;
                EkSun::EquinoxSolstice(kind, &instant, static_cast<double>(year));
                const platform::Date date =
                    DateEphemeris::closestDateFromDate(fromDate, toDate, DateEphemeris::dateWithEkDateTime(instant));
                const platform::Date dayStart = DateEphemeris::dateWithStartDateTime(date, calendar_);
                const EkDateTime dt = DateEphemeris::ekDateTimeForDate(dayStart);
                expandSectorWithRiseSet(sector, sun, dt.ModifiedJulianDay(), dt.DeltaT());
                if (sector.angle() == 360.0f) return sector;
            }
        }
        return sector;
    }

    EkMoon moon(position);
    const EkDateTime first = DateEphemeris::ekDateTimeForDate(DateEphemeris::dateWithStartDateTime(fromDate, calendar_));
    double mjd = first.ModifiedJulianDay();
    const double deltaT = first.DeltaT();
    const double end = std::min(DateEphemeris::modifiedJulianDay(DateEphemeris::dateWithEndDateTime(toDate, calendar_)),
                                mjd + kLongestScanYears * 365.25);
    double previous = -999.0;
    bool settled = false;
    while (mjd <= end) {
        const double azimuth = expandSectorWithRiseSet(sector, moon, mjd, deltaT);
        if (sector.angle() == 360.0f) return sector;
        const bool turned = sector.passesNorth() ? azimuth < previous : (previous != -999.0 && azimuth > previous);
        if (turned) {
            if (settled) {
                // After a turn the rise azimuth swings back for about two weeks: skip ahead.
                mjd += 25.0;
                previous = -999.0;
            }
        } else {
            if (previous != -999.0) settled = true;
            previous = azimuth;
        }
        mjd += 1.0;
    }
    return sector;
}

}  // namespace skyvela
