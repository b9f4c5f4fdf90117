#include "core/astro/EkDateTime.h"

#include <cmath>

#include "core/astro/EkTimeScales.h"

namespace ephemeris {

double EkDateTime::ModifiedJulianDay() const {
    return timescales::ModifiedJulianDay(year_, month_, day_, hour_, minutes_);
}

void EkDateTime::FromModifiedJulianDay(double mjd) {
    FromJulianDay(mjd + kMjdOffset);
}

void EkDateTime::FromJulianDay(double jd) {
    const timescales::CivilFields f = timescales::FromJulianDay(jd);
    year_ = static_cast<int32_t>(f.year);
    month_ = static_cast<int32_t>(f.month);
    day_ = static_cast<int32_t>(f.day);
    hour_ = static_cast<int32_t>(f.hour);
    // Minutes kept to 0.00001 minute, rounded in single precision.
    const float m = static_cast<float>(f.minutes);
    minutes_ = static_cast<double>(std::round(m * 100000.0f) / 100000.0f);
}

double EkDateTime::DeltaT() const {
    return timescales::DeltaTSeconds(ModifiedJulianDay()) / 86400.0;
}

double EkDateTime::SiderealTimeAtGreenwich(double mjd) {
    return timescales::SiderealTimeAtGreenwich(mjd);
}

double EkDateTime::DecimalYear() const {
    return timescales::DecimalYear(year_, month_, day_);
}

bool EkDateTime::operator==(const EkDateTime& o) const {
    return year_ == o.year_ && month_ == o.month_ && day_ == o.day_ && hour_ == o.hour_ && minutes_ == o.minutes_;
}

bool EkDateTime::operator<(const EkDateTime& o) const {
    if (year_ != o.year_) return year_ < o.year_;
    if (month_ != o.month_) return month_ < o.month_;
    if (day_ != o.day_) return day_ < o.day_;
    if (hour_ != o.hour_) return hour_ < o.hour_;
    return minutes_ < o.minutes_;
}

}  // namespace ephemeris
