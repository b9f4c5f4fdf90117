#pragma once
// A civil UTC date-time for the map tools and the meteor model, with the same arithmetic as
// ephemeris::EkDateTime (minutes are kept unrounded) and a conversion to a platform date.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/foundation/Date.h"

namespace skyvela {

class SVDateTime {
public:
    SVDateTime() = default;
    SVDateTime(int64_t year, int64_t month, int64_t day, int64_t hour, double minutes)
        : year_(year), month_(month), day_(day), hour_(hour), minutes_(minutes) {}

    static std::shared_ptr<SVDateTime> create() { return std::make_shared<SVDateTime>(); }
    static std::shared_ptr<SVDateTime> create(int64_t year, int64_t month, int64_t day, int64_t hour, double minutes) {
        return std::make_shared<SVDateTime>(year, month, day, hour, minutes);
    }

    int64_t getYear() const { return year_; }
    void setYear(int64_t v) { year_ = v; }
    int64_t getMonth() const { return month_; }
    void setMonth(int64_t v) { month_ = v; }
    int64_t getDay() const { return day_; }
    void setDay(int64_t v) { day_ = v; }
    int64_t getHour() const { return hour_; }
    void setHour(int64_t v) { hour_ = v; }
    double getMinutes() const { return minutes_; }
    void setMinutes(double v) { minutes_ = v; }

    // Decimal hour: hour + minutes / 60.
    double time() const { return static_cast<double>(hour_) + minutes_ / 60.0; }
    double modifiedJulianDay() const;
    double julianDay() const;
    double julianEphemerisDay() const;
    double julianCenturies() const;
    double julianEphemerisCenturies() const;
    static double mjdToJulianCenturies(double mjd);
    void fromModifiedJulianDay(double mjd);
    void fromJulianDay(double jd);
    // Greenwich mean sidereal time of an MJD, hours in [0, 24).
    static double siderealTimeAtGreenwich(double mjd);
    // Delta T in days.
    double deltaT() const;
    bool isLeapYear() const;
    double decimalYear() const;
    // False when year, month or day is -1 (no date).
    bool isValid() const { return year_ != -1 && month_ != -1 && day_ != -1; }

    bool equals(const SVDateTime& other) const;
    bool before(const SVDateTime& other) const;
    bool after(const SVDateTime& other) const { return other.before(*this); }
    bool beforeOrEquals(const SVDateTime& other) const { return before(other) || equals(other); }
    bool afterOrEquals(const SVDateTime& other) const { return after(other) || equals(other); }
    // 0 when equal, -1 when before the other, else 1.
    int comapreTo(const SVDateTime& other) const;

    // The platform date of the fields (GMT); minutes are rounded half up to the whole minute,
    // or split into whole minutes and seconds. None for a date-time without a date or with
    // minutes that are not finite.
    std::optional<platform::Date> toDate(bool withSeconds = false) const;

private:
    int64_t year_ = 0;
    int64_t month_ = 0;
    int64_t day_ = 0;
    int64_t hour_ = 0;
    double minutes_ = 0.0;
    mutable std::mutex lock_;
};

}  // namespace skyvela
