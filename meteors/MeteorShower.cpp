/*
 * Turns catalogue items into showers, lays out their activity periods, and computes a shower's
 * rate from solar longitude, radiant elevation and limiting magnitude.
 * calculateActivityPeriodsForYear has to run before the period lookups can find anything; they
 * walk its two periods in time order, so the earlier match wins. For a rate, radiantPositionAtMjd
 * comes first and its elevation, converted to radians, goes into the rate formula. That call moves
 * the shower's own radiant, so threads need separate copies. Angles are held in radians, solar
 * longitudes in degrees.
 */
#include "meteors/MeteorShower.h"

#include <cmath>
#include <cstdlib>

#include "core/astro/CachedCalendar.h"
#include "core/astro/SVDateTime.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/StringFormatter.h"

namespace skyvela {
namespace {

constexpr double kShowerDeg = M_PI / 180.0;

// A decimal integer with an optional sign, or 0.
long integerPart(const std::string& part) {
    std::size_t i = 0;
    if (i < part.size() && (part[i] == '+' || part[i] == '-')) ++i;
    if (i == part.size()) return 0;
    // One stray character makes the whole part 0, where strtol alone would read "12a" as 12.
    for (std::size_t k = i; k < part.size(); ++k) {
        if (part[k] < '0' || part[k] > '9') return 0;
    }
    return std::strtol(part.c_str(), nullptr, 10);
}

platform::Date calendarDate(std::int64_t year, long month, long day, long hour, long minute, long second) {
    platform::DateComponents c;
    c.year = static_cast<long>(year);
    c.month = month;
    c.day = day;
    c.hour = hour;
    c.minute = minute;
    c.second = second;
    // Components the calendar cannot turn into a date give a default-constructed Date instead of
    // an error.
    return CachedCalendar::cachedCalendar().dateFromComponents(c).value_or(platform::Date());
}

}  // namespace

// Reads day first, then month: "17/7" gives (17, 7). Empty parts are dropped, so "/17//7" reads
// the same, and parts after the second are ignored. Fewer than two parts give nothing, which makes
// create return null.
std::optional<std::pair<long, long>> MeteorShower::dayAndMonthFromString(const std::string& text) {
    std::vector<std::string> parts;
    std::string current;
    for (char ch : text) {
        if (ch == '/') {
            if (!current.empty()) parts.push_back(current);
            current.clear();
        } else {
            current.push_back(ch);
        }
    }
    if (!current.empty()) parts.push_back(current);
    if (parts.size() < 2) return std::nullopt;
    return std::make_pair(integerPart(parts[0]), integerPart(parts[1]));
}

std::shared_ptr<MeteorShower> MeteorShower::create(const platform::Location& location,
                                                   const MeteorShowerJsonItem& item) {
    const auto start = dayAndMonthFromString(item.starts);
    const auto end = dayAndMonthFromString(item.ends);
    if (!start || !end) return nullptr;
    return std::make_shared<MeteorShower>(location, item, start->first, start->second, end->first, end->second);
}

// Converts the position and its drift from degrees to radians; the drift is then radians per
// degree of solar longitude. The radiant is built from the converted members, so these must stay
// declared before it in the class.
MeteorShower::MeteorShower(const platform::Location& location, const MeteorShowerJsonItem& item, long startDay_,
                           long startMonth_, long endDay_, long endMonth_)
    : meteorId(item.id),
      name(item.name),
      iauCode(item.iau),
      imoCode(item.imo),
      constellation(item.constellation),
      month(item.month),
      solarLongitudeAtPeak(item.sl),
      showerClass(item.showerClass),
      w(item.w),
      maxZHR(item.zhr),
      rightAscension(item.ra * kShowerDeg),
      declination(item.dec * kShowerDeg),
      rightAscensionDrift(item.raDrift * kShowerDeg),
      declinationDrift(item.decDrift * kShowerDeg),
      speed(item.speed),
      parentBody(item.parent),
      r(item.r),
      startDay(startDay_),
      startMonth(startMonth_),
      endDay(endDay_),
      endMonth(endMonth_),
      location_(location),
      radiant_(std::make_unique<MeteorShowerRadiant>(location, rightAscension, declination)) {}

// Written out because the radiant is held by a unique pointer; a new field has to be added to this
// list as well or copies lose it.
MeteorShower::MeteorShower(const MeteorShower& o)
    : meteorId(o.meteorId),
      name(o.name),
      iauCode(o.iauCode),
      imoCode(o.imoCode),
      constellation(o.constellation),
      month(o.month),
      solarLongitudeAtPeak(o.solarLongitudeAtPeak),
      showerClass(o.showerClass),
      w(o.w),
      maxZHR(o.maxZHR),
      rightAscension(o.rightAscension),
      declination(o.declination),
      rightAscensionDrift(o.rightAscensionDrift),
      declinationDrift(o.declinationDrift),
      azimuth(o.azimuth),
      elevation(o.elevation),
      speed(o.speed),
      parentBody(o.parentBody),
      r(o.r),
      startDay(o.startDay),
      startMonth(o.startMonth),
      endDay(o.endDay),
      endMonth(o.endMonth),
      meteorsPerHour(o.meteorsPerHour),
      location_(o.location_),
      radiant_(std::make_unique<MeteorShowerRadiant>(*o.radiant_)) {
    // The periods are duplicated, not shared, so a peak written into a copy's period does not show
    // in the original.
    for (const auto& p : o.activityPeriods) activityPeriods.push_back(std::make_shared<MeteorShowerActivityPeriod>(*p));
}

std::shared_ptr<MeteorShower> MeteorShower::copy() const { return std::make_shared<MeteorShower>(*this); }

// The radiant keeps a location of its own and must follow. Peaks already stored in the activity
// periods are left as they are.
void MeteorShower::setLocation(const platform::Location& location) {
    location_ = location;
    radiant_->setLocation(location);
}

double MeteorShower::nominalPeakMjdForYear(std::int64_t y) const {
    const double jd0 = static_cast<double>(y - 2000) * 365.2596358 + 2451182.247;
    // Midnight starting the 15th of the peak month, as a Julian day; it serves to pick the right
    // year for the computed instant.
    const double g = SVDateTime(y, month, 15, 0, 0.0).modifiedJulianDay() + 2400000.5;
    const double l = solarLongitudeAtPeak * kShowerDeg;
    double c = 58.13165 * l + 1.9433 * std::sin(l - 1.798135) + 0.013053 * std::sin(2.0 * l + 2.634232) + 78.19527 -
               8.9408e-6 * (g - 2451545.0);
    // Longitude 140 with month 8 of 2024 first gives Julian day 2460169.8, some 368 days before 15
    // August (2460537.5), so a year is added and the peak falls on 12 August, 2460535.1. Longitude
    // 283 with month 1 lands within 11 days of 15 January and needs no step.
    if (std::fabs(g - jd0 - c) > 50.0) c += 365.2596;
    return jd0 + c - 2400000.5;
}

// Lays out two consecutive periods, replacing the old objects together with any peaks stored in
// them. Pointers kept elsewhere then refer to periods the shower no longer holds.
void MeteorShower::calculateActivityPeriodsForYear(std::int64_t Y) {
    const auto start = [&](std::int64_t y) { return calendarDate(y, startMonth, startDay, 0, 0, 0); };
    // Ends at the last second, so the closing day counts in full.
    const auto end = [&](std::int64_t y) { return calendarDate(y, endMonth, endDay, 23, 59, 59); };
    std::int64_t peak1 = Y, peak2 = Y + 1;
    platform::Date s1 = start(Y), e1 = end(Y), s2 = start(Y + 1), e2 = end(Y + 1);
    if (endMonth < startMonth) {
        // Activity across the new year.
        const bool peakInStartYear = month >= startMonth;
        // The peak belongs to the start year if its month is not before the start month. Activity
        // from 28 December to 12 January with Y = 2024 begins in 2023: a peak in January gives
        // peak years 2024 and 2025, one in December 2023 and 2024.
        peak1 = peakInStartYear ? Y - 1 : Y;
        peak2 = peakInStartYear ? Y : Y + 1;
        s1 = start(Y - 1);
        e1 = end(Y);
        s2 = start(Y);
        e2 = end(Y + 1);
    }
    activityPeriods = {MeteorShowerActivityPeriod::create(s1, e1, peak1, nominalPeakMjdForYear(peak1)),
                       MeteorShowerActivityPeriod::create(s2, e2, peak2, nominalPeakMjdForYear(peak2))};
}

bool MeteorShower::isActiveAtDate(platform::Date date) const {
    for (const auto& p : activityPeriods) {
        if (p->containsDate(date)) return true;
    }
    return false;
}

// Unlike currentOrNextActivityPeriodFromDate, this gives null when the next period is not yet
// upcoming.
MeteorShowerActivityPeriodPtr MeteorShower::currentActivityPeriodAtDate(platform::Date date) const {
    for (const auto& p : activityPeriods) {
        if (p->containsDate(date) || p->isUpcomingAtDate(date)) return p;
    }
    return nullptr;
}

// Compares start dates, before or after the date alike; on equal distance the earlier period
// stays. Null comes back just for an empty list.
MeteorShowerActivityPeriodPtr MeteorShower::closestActivityPeriodToDate(platform::Date date) const {
    MeteorShowerActivityPeriodPtr best;
    double bestDistance = 0.0;
    for (const auto& p : activityPeriods) {
        const double d = std::fabs(p->startDate.timeIntervalSinceDate(date));
        if (!best || d < bestDistance) {
            best = p;
            bestDistance = d;
        }
    }
    return best;
}

MeteorShowerActivityPeriodPtr MeteorShower::currentOrNextActivityPeriodFromDate(platform::Date date) const {
    for (const auto& p : activityPeriods) {
        if (!(p->endDate < date)) return p;
    }
    return nullptr;
}

std::optional<platform::Date> MeteorShower::dateForPeakMjd(double mjd) {
    SVDateTime dt;
    dt.fromJulianDay(mjd + 2400000.5);
    return dt.toDate(false);
}

MeteorShowerActivityPeriodPtr MeteorShower::currentOrNextPeakActivityPeriodFromDate(platform::Date date) const {
    // A peak counts as current for one more minute: a peak at 22:00:00 is still returned at
    // 22:00:30, but not at 22:01:01.
    const platform::Date limit = date.dateByAddingTimeInterval(-60.0);
    for (const auto& p : activityPeriods) {
        // A period not searched yet, or searched without a result, has no real peak date and is
        // judged by its nominal peak.
        const std::optional<platform::Date> peak = p->realPeakDate ? p->realPeakDate : dateForPeakMjd(p->peakMjd);
        if (peak && !(*peak < limit)) return p;
    }
    return nullptr;
}

MeteorShowerActivityPeriodPtr MeteorShower::activityPeriodForYear(std::int64_t year) const {
    for (const auto& p : activityPeriods) {
        if (p->year == year) return p;
    }
    return nullptr;
}

std::pair<double, double> MeteorShower::radiantPositionAtMjd(double mjd, double deltaT, double solarLongitude) {
    // Takes the short way round the circle: with the peak at 355 and the sun at 3 degrees the
    // difference is -352, which becomes 8, and the radiant drifts by 8 degrees' worth.
    double dl = solarLongitude - solarLongitudeAtPeak;
    if (dl < -180.0) {
        dl += 360.0;
    } else if (dl > 180.0) {
        dl -= 360.0;
    }
    radiant_->setEquatorialPositionWithRa(rightAscension + dl * rightAscensionDrift, declination + dl * declinationDrift);
    return radiant_->calculatePositionAtMjd(mjd, deltaT);
}

double MeteorShower::calculateMeteorsPerHourWithSolarLongitude(double solarLongitude, double radiantElevation,
                                                               double limitingMagnitude) const {
    const double a = (M_PI / 2.0 - radiantElevation) / 2.0;
    const double v = speed;
    // The factor is 1 with the radiant overhead. At speed 59 and 30 degrees elevation it is about
    // 0.509, a little above the plain sine of 0.5. A radiant too low gives a negative value, cut
    // to 0 so that the rate cannot fall below zero.
    double k = std::sin(M_PI / 2.0 - (a + std::asin(std::sin(a) * v / std::sqrt(v * v + 123.06))));
    if (k < 0.0) k = 0.0;
    const double halfWidth = w / 2.0;
    const double dl = solarLongitude - solarLongitudeAtPeak;  // unreduced, as the profile is fitted
    // The last factor is 1 at the peak and one half at w / 2 degrees from it: with w = 4 it is 4 /
    // 8 at 2 degrees and 4 / 20 at 4 degrees.
    return k * std::pow(r, limitingMagnitude - 6.4) * maxZHR * (halfWidth * halfWidth) /
           (halfWidth * halfWidth + dl * dl);
}

void MeteorShower::updateMeteorsPerHourWithSolarLongitude(double solarLongitude, double radiantElevation,
                                                          double limitingMagnitude) {
    meteorsPerHour = calculateMeteorsPerHourWithSolarLongitude(solarLongitude, radiantElevation, limitingMagnitude);
}

std::string MeteorShower::translatedName() const { return platform::localizedString(name, "NightSky"); }

// Shows one decimal, with small rates set apart: 0.005 is written as zero and 0.05 as "<" before
// the formatted 0.1. The digit settings stay changed on the caller's formatter.
std::string MeteorShower::stringForMeteorRate(double rate, platform::NumberFormatter& formatter) {
    formatter.setMinimumIntegerDigits(1);
    formatter.setMinimumFractionDigits(1);
    formatter.setMaximumFractionDigits(1);
    if (rate < 0.01) rate = 0.0;
    if (rate > 0.0 && rate < 0.1) return std::string(1, '<').append(formatter.stringFromNumber(0.1));
    const std::string text = formatter.stringFromNumber(rate);
    return text.empty() ? "--" : text;
}

std::string MeteorShower::formatActivityPeriodPeak(const MeteorShowerActivityPeriod& period,
                                                   platform::NumberFormatter& numberFormat,
                                                   const platform::DateFormatter& dateTimeFormat) {
    if (!period.realPeakDate) {
        // Without a peak date, 0.0 means the search has not run, shown as dashes; otherwise it ran
        // and found nothing, shown as no activity.
        if (period.realPeakMjd == 0.0) return "--";
        return platform::localizedString("meteor_shower_no_activity", "Ephemeris");
    }
    const std::string format = platform::localizedString("meteor_peaks_at", "Ephemeris");
    return platform::StringFormatter::format(format, {dateTimeFormat.stringFromDate(*period.realPeakDate),
                                                      stringForMeteorRate(period.rateAtPeak, numberFormat)})
        .value_or(format);
}

}  // namespace skyvela
