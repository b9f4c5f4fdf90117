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
    const double seconds = ts::SecondsSinceReferenceDate(year_, month_, day_, hour_, minutes_, withSeconds);
    if (!std::isfinite(seconds)) return std::nullopt;  // fields too large for a day count
    return platform::Date(seconds);
}

}  // namespace skyvela
