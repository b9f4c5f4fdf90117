#include "core/astro/SVDateTime.h"

#include <cmath>

#include "core/astro/EkTimeScales.h"

namespace skyvela {

namespace ts = ephemeris::timescales;

double SVDateTime::modifiedJulianDay() const {
    return ts::ModifiedJulianDay(year_, month_, day_, hour_, minutes_);
}

double SVDateTime::julianDay() const {
    return modifiedJulianDay() + 2400000.5;
}

double SVDateTime::julianEphemerisDay() const {
    return julianDay() + deltaT();
}

double SVDateTime::julianCenturies() const {
    return (modifiedJulianDay() - 51544.5) / 36525.0;
}

double SVDateTime::julianEphemerisCenturies() const {
    return (modifiedJulianDay() - 51544.5 + deltaT()) / 36525.0;
}

double SVDateTime::mjdToJulianCenturies(double mjd) {
    return (mjd - 51544.5) / 36525.0;
}

void SVDateTime::fromModifiedJulianDay(double mjd) {
    fromJulianDay(mjd + 2400000.5);
}

void SVDateTime::fromJulianDay(double jd) {
    const ts::CivilFields f = ts::FromJulianDay(jd);
    year_ = f.year;
    month_ = f.month;
    day_ = f.day;
    hour_ = f.hour;
    minutes_ = f.minutes;
}

double SVDateTime::siderealTimeAtGreenwich(double mjd) {
    return ts::SiderealTimeAtGreenwich(mjd);
}

double SVDateTime::deltaT() const {
    return ts::DeltaTSeconds(modifiedJulianDay()) / 86400.0;
}

bool SVDateTime::isLeapYear() const {
    return ts::IsGregorianLeapYear(year_);
}

double SVDateTime::decimalYear() const {
    return ts::DecimalYear(year_, month_, day_);
}

bool SVDateTime::equals(const SVDateTime& o) const {
    return year_ == o.year_ && month_ == o.month_ && day_ == o.day_ && hour_ == o.hour_ && minutes_ == o.minutes_;
}

bool SVDateTime::before(const SVDateTime& o) const {
    if (year_ != o.year_) return year_ < o.year_;
    if (month_ != o.month_) return month_ < o.month_;
    if (day_ != o.day_) return day_ < o.day_;
    if (hour_ != o.hour_) return hour_ < o.hour_;
    return minutes_ < o.minutes_;
}

int SVDateTime::comapreTo(const SVDateTime& o) const {
    if (equals(o)) return 0;
    return before(o) ? -1 : 1;
}

std::optional<platform::Date> SVDateTime::toDate(bool withSeconds) const {
    std::lock_guard<std::mutex> guard(lock_);
    if (!isValid() || !std::isfinite(minutes_)) return std::nullopt;
    int64_t minute;
    int64_t second = 0;
    if (withSeconds) {
        minute = static_cast<int64_t>(std::trunc(minutes_));
        second = static_cast<int64_t>(std::trunc((minutes_ - static_cast<double>(minute)) * 60.0));
    } else {
        minute = static_cast<int64_t>(std::trunc(minutes_ + 0.5));
    }
    // Gregorian calendar in GMT (Julian before the 1582 reform); months outside 1 to 12 carry
    // into the year and days, hours and minutes outside their ranges carry over, as a lenient
    // calendar does.
    const int64_t monthIndex = month_ - 1;
    const int64_t carry = monthIndex >= 0 ? monthIndex / 12 : -((11 - monthIndex) / 12);
    const int64_t year = year_ + carry;
    const int64_t month = monthIndex - 12 * carry + 1;
    const double dayStart = ts::ModifiedJulianDay(year, month, 1, 0, 0.0) + static_cast<double>(day_ - 1);
    constexpr double kReferenceMjd = 51910.0;  // 2001-01-01 00:00 UTC
    const double seconds = (dayStart - kReferenceMjd) * 86400.0 + static_cast<double>(hour_) * 3600.0 +
                           static_cast<double>(minute) * 60.0 + static_cast<double>(second);
    return platform::Date(seconds);
}

}  // namespace skyvela
