#pragma once
// The meteor-shower model as the planner sees it: MeteorShowerManager and its showers behind the
// planner's small meteor interface. The planner's default meteor factory makes these.
#include <memory>
#include <optional>
#include <string>

#include "meteors/MeteorShowerManager.h"
#include "planner/model/PlannerMeteorShowers.h"

namespace skyvela {

// One catalogue shower. It keeps the manager and the shower id and looks the shower up again on
// every call, so a catalogue rebuilt by the manager (a first place, a new year) is followed.
class MeteorShowerPlannerShower : public PlannerMeteorShower {
public:
    MeteorShowerPlannerShower(std::shared_ptr<MeteorShowerManager> manager, MeteorShowerPtr shower);
    long meteorId() const override { return meteorId_; }
    std::string name() const override;
    bool isActiveAtDate(platform::Date date) const override;
    std::optional<PlannerMeteorShowerActivityPeriod> activityPeriodForYear(long year) const override;
    void radiantPositionAtMjd(double mjd, double deltaT, double solarLongitude, double* azimuth,
                              double* elevation) const override;
    // The translated name and, in brackets, the days of the period of the model's current year
    // (the nearest period when that year has none).
    std::string nameWithActivityPeriod() const override;
    // "Peak: <day and time> (<rate> meteors/h)" of the catalogue period of the same year, "--"
    // while not computed, the no-activity text when the place has no night around the peak.
    std::string activityPeriodPeakText(const PlannerMeteorShowerActivityPeriod& period) const override;
    // The shower's rate at the place and instant: radiant height, twilight and moonlight counted;
    // 0 outside the shower's activity.
    double meteorsPerHourAtDate(platform::Date date) const override;
    // The catalogue shower now behind this one (none when the catalogue no longer holds it).
    MeteorShowerPtr shower() const;

private:
    std::shared_ptr<MeteorShowerManager> manager_;
    MeteorShowerPtr fallback_;
    long meteorId_ = 0;
};

class MeteorShowerPlannerAdapter : public PlannerMeteorShowerManager {
public:
    explicit MeteorShowerPlannerAdapter(std::shared_ptr<MeteorShowerManager> manager);
    void calculateDayData() override;
    void calculateMeteorShowerDayData() override;
    void setMeteorShowerIdToCalculate(long meteorId) override;
    void updateLocation(platform::LocationCoordinate2D coordinate) override;
    void calculateMeteorShowerActivitesForYear(long year) override;
    std::shared_ptr<PlannerMeteorShower> meteorShowerWithId(long meteorId) override;
    void jumpToMjdDate(double mjd) override;
    void timeZoneUpdated() override;
    double solarLongitudeForMjd(double mjd) override;
    // The real model (day records for the time wheel, the activity periods in full).
    const std::shared_ptr<MeteorShowerManager>& manager() const { return manager_; }

private:
    std::shared_ptr<MeteorShowerManager> manager_;
};

// A location at a coordinate, with a valid horizontal fix and no altitude.
platform::Location plannerMeteorLocation(platform::LocationCoordinate2D coordinate);

// Makes a MeteorShowerManager for the planner: a place-and-date record at the coordinate and date,
// the named peak cache at that place, the shower filter and the calendar mode. catalogPath: a
// catalogue other than the shipped one.
PlannerMeteorShowerManagerFactory meteorShowerPlannerFactory(std::optional<std::string> catalogPath = std::nullopt);

}  // namespace skyvela
