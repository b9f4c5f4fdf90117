#pragma once
// One shower of the catalogue seen from the observer: its catalogue values, its radiant, its two
// activity periods of a year with their nominal peaks, the period queries of the screens, the
// radiant's position with its drift, the expected rate, and the texts of the screens.
//
// One thread at a time (the radiant changes with every position). Work off the main thread uses
// a copy (copy()), which owns its own radiant and copies of the periods.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "meteors/MeteorShowerActivityPeriod.h"
#include "meteors/MeteorShowerJsonItem.h"
#include "meteors/MeteorShowerRadiant.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/NumberFormatter.h"
#include "platform/sensors/Location.h"

namespace skyvela {

using MeteorShowerActivityPeriodPtr = std::shared_ptr<MeteorShowerActivityPeriod>;

class MeteorShower {
public:
    // From a catalogue record (degrees turned into radians). None when "starts" or "ends" does
    // not hold two "/"-separated parts.
    static std::shared_ptr<MeteorShower> create(const platform::Location& location, const MeteorShowerJsonItem& item);
    // A copy with its own radiant and its own copies of the periods.
    std::shared_ptr<MeteorShower> copy() const;

    // "D/M" parts: split at '/', empty parts dropped, each a decimal integer with an optional
    // sign (anything else 0). None with fewer than two parts.
    static std::optional<std::pair<long, long>> dayAndMonthFromString(const std::string& text);

    const platform::Location& location() const { return location_; }
    void setLocation(const platform::Location& location);

    // Replaces activityPeriods with the two periods of year Y (computed peaks dropped).
    void calculateActivityPeriodsForYear(std::int64_t year);
    // Nominal peak MJD of year y from solarLongitudeAtPeak.
    double nominalPeakMjdForYear(std::int64_t year) const;

    bool isActiveAtDate(platform::Date date) const;
    MeteorShowerActivityPeriodPtr currentActivityPeriodAtDate(platform::Date date) const;
    MeteorShowerActivityPeriodPtr closestActivityPeriodToDate(platform::Date date) const;
    MeteorShowerActivityPeriodPtr currentOrNextActivityPeriodFromDate(platform::Date date) const;
    MeteorShowerActivityPeriodPtr currentOrNextPeakActivityPeriodFromDate(platform::Date date) const;
    MeteorShowerActivityPeriodPtr activityPeriodForYear(std::int64_t year) const;
    // The date of a nominal peak MJD (whole minutes); none when it cannot be made.
    static std::optional<platform::Date> dateForPeakMjd(double mjd);

    // (azimuth, elevation) in degrees of the radiant moved by the drift to solar longitude λ.
    std::pair<double, double> radiantPositionAtMjd(double mjd, double deltaT, double solarLongitude);
    // Meteors per hour for λ (degrees), the radiant elevation (radians) and the limiting magnitude.
    double calculateMeteorsPerHourWithSolarLongitude(double solarLongitude, double radiantElevation,
                                                     double limitingMagnitude) const;
    void updateMeteorsPerHourWithSolarLongitude(double solarLongitude, double radiantElevation,
                                                double limitingMagnitude);

    std::string translatedName() const;
    // One fraction digit; "<0.1" for rates above 0 and below 0.1; below 0.01 counts as 0.
    static std::string stringForMeteorRate(double rate, platform::NumberFormatter& numberFormatter);
    static std::string formatActivityPeriodPeak(const MeteorShowerActivityPeriod& period,
                                                platform::NumberFormatter& numberFormat,
                                                const platform::DateFormatter& dateTimeFormat);

    // Catalogue values (angles in radians, drifts in radians per degree of solar longitude).
    std::int64_t meteorId = 0;
    std::string name;
    std::string iauCode;
    std::string imoCode;
    std::string constellation;
    std::int64_t month = 0;
    double solarLongitudeAtPeak = 0.0;
    std::int64_t showerClass = 0;
    double w = 0.0;
    double maxZHR = 0.0;
    double rightAscension = 0.0;
    double declination = 0.0;
    double rightAscensionDrift = 0.0;
    double declinationDrift = 0.0;
    double azimuth = 0.0;    // degrees, as last stored by a caller
    double elevation = 0.0;  // degrees
    double speed = 0.0;
    std::string parentBody;
    double r = 0.0;
    long startDay = 0, startMonth = 0, endDay = 0, endMonth = 0;
    std::vector<MeteorShowerActivityPeriodPtr> activityPeriods;
    double meteorsPerHour = 0.0;

    MeteorShowerRadiant& radiant() { return *radiant_; }

    MeteorShower(const platform::Location& location, const MeteorShowerJsonItem& item, long startDay, long startMonth,
                 long endDay, long endMonth);
    MeteorShower(const MeteorShower& other);
    MeteorShower& operator=(const MeteorShower&) = delete;

private:
    platform::Location location_;
    std::unique_ptr<MeteorShowerRadiant> radiant_;
};

using MeteorShowerPtr = std::shared_ptr<MeteorShower>;

}  // namespace skyvela
