#include "core/astro/ApogeePerigee.h"

#include <cmath>

#include "core/astro/CachedCalendar.h"
#include "core/astro/DateEphemeris.h"
#include "core/astro/EkMoonApogeePerigee.h"
#include "core/astro/EphemerisTexts.h"

namespace skyvela {

using ephemeris::EkApogeePerigee;

std::uint64_t ApogeePerigee::moonDistanceFromDistanceType(std::int32_t type) {
    return type == EkApogeePerigee::kApogee ? MoonDistance::kApogee : MoonDistance::kPerigee;
}

std::vector<MoonDistance> ApogeePerigee::calculateApogeePerigeesForYear(int year, const CompareFunc& compareFunc) {
    std::vector<EkApogeePerigee> records;
    ephemeris::EkMoonApogeePerigee().CalculateValuesForYear(year, records);
    std::vector<MoonDistance> result;
    for (const EkApogeePerigee& r : records) {
        const platform::Date date = DateEphemeris::dateWithEkDateTime(r.date_time_);
        if (compareFunc && !compareFunc(date, r)) continue;
        result.emplace_back(moonDistanceFromDistanceType(r.type_), r.distance_, r.date_time_.ModifiedJulianDay(), date);
    }
    return result;
}

std::vector<MoonDistance> ApogeePerigee::apogeePerigeesForYear(int year) {
    return apogeePerigeesForYear(year, CachedCalendar::cachedCalendar());
}

std::vector<MoonDistance> ApogeePerigee::apogeePerigeesForYear(int year, const platform::Calendar& calendar) {
    return calculateApogeePerigeesForYear(year, [&](platform::Date date, const EkApogeePerigee& r) {
        return r.type_ != 0 && DateEphemeris::yearValue(date, calendar) == year;
    });
}

std::vector<MoonDistance> ApogeePerigee::apogeePerigeesForYear(int year, int month) {
    return apogeePerigeesForYear(year, month, CachedCalendar::cachedCalendar());
}

std::vector<MoonDistance> ApogeePerigee::apogeePerigeesForYear(int year, int month, const platform::Calendar& calendar) {
    return calculateApogeePerigeesForYear(year, [&](platform::Date date, const EkApogeePerigee& r) {
        return r.type_ != 0 && DateEphemeris::yearValue(date, calendar) == year &&
               DateEphemeris::monthValue(date, calendar) == month;
    });
}

std::vector<MoonDistance> ApogeePerigee::apogeePerigeesForDate(platform::Date date) {
    return apogeePerigeesForDate(date, CachedCalendar::cachedCalendar());
}

std::vector<MoonDistance> ApogeePerigee::apogeePerigeesForDate(platform::Date date, const platform::Calendar& calendar) {
    return calculateApogeePerigeesForYear(DateEphemeris::yearValue(date, calendar),
                                          [&](platform::Date d, const EkApogeePerigee& r) {
                                              return r.type_ != 0 && DateEphemeris::isDateSameDayAsDate(d, date, calendar);
                                          });
}

bool ApogeePerigee::isFullMoonDateASupermoonDay(platform::Date date, double moonDistance) {
    return isFullMoonDateASupermoonDay(date, moonDistance, CachedCalendar::cachedCalendar());
}

bool ApogeePerigee::isFullMoonDateASupermoonDay(platform::Date date, double moonDistance,
                                                const platform::Calendar& calendar) {
    if (moonDistance < 360000.0) return true;
    if (!(moonDistance < 361000.0)) return false;
    const double mjd = DateEphemeris::modifiedJulianDay(date);
    const int year = DateEphemeris::yearValue(date, calendar);
    const int month = DateEphemeris::monthValue(date, calendar);
    for (const MoonDistance& d : apogeePerigeesForYear(year, month, calendar)) {
        if (d.type() == MoonDistance::kPerigee && std::fabs(d.mjd() - mjd) <= 1.5) return true;
    }
    return false;
}

std::string ApogeePerigee::nameForType(std::uint64_t type) {
    return texts::ephemeris(type == MoonDistance::kApogee ? "moon_distance_apogee" : "moon_distance_perigee");
}

}  // namespace skyvela
