#pragma once
// What the planner asks of the meteor-shower model: the calls it makes, under the meteor model's
// own names. PlannerMeteorShowerAdapter puts the meteor subsystem's manager behind them and is
// the default factory; without a factory the planner's meteor layer stays empty.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Date.h"
#include "platform/sensors/LocationCoordinate2D.h"

namespace skyvela {

// One year's activity of a shower.
struct PlannerMeteorShowerActivityPeriod {
    long year = 0;
    double peakMjd = 0;      // the catalogue peak, 0 when none
    double realPeakMjd = 0;  // the peak computed for the place; 0 not computed yet, -4 no night
};

class PlannerMeteorShower {
public:
    virtual ~PlannerMeteorShower() = default;
    virtual long meteorId() const = 0;
    virtual std::string name() const = 0;
    virtual bool isActiveAtDate(platform::Date date) const = 0;
    virtual std::optional<PlannerMeteorShowerActivityPeriod> activityPeriodForYear(long year) const = 0;
    // Azimuth (true north) and elevation of the radiant in degrees.
    virtual void radiantPositionAtMjd(double mjd, double deltaT, double solarLongitude, double* azimuth,
                                      double* elevation) const = 0;
    // Texts of the planner's meteor page: the translated name followed by the activity window in
    // brackets, and the peak of a period ("--" while it is not computed).
    virtual std::string nameWithActivityPeriod() const { return name(); }
    virtual std::string activityPeriodPeakText(const PlannerMeteorShowerActivityPeriod& period) const { return "--"; }
    // Expected meteors per hour at the date.
    virtual double meteorsPerHourAtDate(platform::Date date) const { return 0; }
};

class PlannerMeteorShowerManager {
public:
    virtual ~PlannerMeteorShowerManager() = default;
    virtual void calculateDayData() = 0;
    virtual void calculateMeteorShowerDayData() = 0;
    virtual void setMeteorShowerIdToCalculate(long meteorId) = 0;
    virtual void updateLocation(platform::LocationCoordinate2D coordinate) = 0;
    virtual void calculateMeteorShowerActivitesForYear(long year) = 0;
    virtual std::shared_ptr<PlannerMeteorShower> meteorShowerWithId(long meteorId) = 0;
    virtual void jumpToMjdDate(double mjd) = 0;
    virtual void timeZoneUpdated() = 0;
    // Degrees.
    virtual double solarLongitudeForMjd(double mjd) = 0;
};

// Makes the meteor model of a place and date for one shower (not in calendar mode), with the
// activity cache of the given name ("planner").
using PlannerMeteorShowerManagerFactory = std::function<std::shared_ptr<PlannerMeteorShowerManager>(
    platform::LocationCoordinate2D location, platform::Date date, long meteorId, bool calendarMode,
    const std::string& cacheName)>;

}  // namespace skyvela
