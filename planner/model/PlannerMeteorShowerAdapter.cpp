/*
 * Puts the meteor manager behind the planner's small meteor interface. The factory fills a
 * place-and-date record, opens a peak cache for the same place, creates the manager from both and
 * wraps it in an adapter that passes the planner's calls on. Showers handed out by the adapter
 * share its manager, so they stay usable after the adapter is gone. Values cross the border as
 * plain numbers, dates and texts, while the catalogue's own objects stay on this side.
 */
#include "planner/model/PlannerMeteorShowerAdapter.h"

#include "core/astro/DateEphemeris.h"
#include "core/astro/EkMoon.h"
#include "core/astro/EkSun.h"
#include "core/geo/Formatters.h"
#include "meteors/MeteorShowerCache.h"
#include "platform/foundation/NumberFormatter.h"

namespace skyvela {

// ---- One shower ---------------------------------------------------------------------------------

MeteorShowerPlannerShower::MeteorShowerPlannerShower(std::shared_ptr<MeteorShowerManager> manager,
                                                     MeteorShowerPtr shower)
    : manager_(std::move(manager)), fallback_(std::move(shower)), meteorId_(static_cast<long>(fallback_->meteorId)) {}

// Prefers the manager's present entry for the id and otherwise returns the shower given at
// construction. The constructor reads that shower's id, so it must not be null, and the other
// methods can use the result without a test.
MeteorShowerPtr MeteorShowerPlannerShower::shower() const {
    if (manager_) {
        if (auto current = manager_->meteorShowerWithId(meteorId_)) return current;
    }
    return fallback_;
}

std::string MeteorShowerPlannerShower::name() const { return shower()->name; }

bool MeteorShowerPlannerShower::isActiveAtDate(platform::Date date) const { return shower()->isActiveAtDate(date); }

// Copies the year and both peaks into the planner's own struct. The peaks pass through unchanged,
// so special values such as 0 and -4 in realPeakMjd reach the planner and must be tested there.
std::optional<PlannerMeteorShowerActivityPeriod> MeteorShowerPlannerShower::activityPeriodForYear(long year) const {
    const auto period = shower()->activityPeriodForYear(year);
    if (!period) return std::nullopt;
    return PlannerMeteorShowerActivityPeriod{static_cast<long>(period->year), period->peakMjd, period->realPeakMjd};
}

void MeteorShowerPlannerShower::radiantPositionAtMjd(double mjd, double deltaT, double solarLongitude,
                                                     double* azimuth, double* elevation) const {
    const auto [az, el] = shower()->radiantPositionAtMjd(mjd, deltaT, solarLongitude);
    // Either output pointer may be null when the caller wants just one of the two angles.
    if (azimuth) *azimuth = az;
    if (elevation) *elevation = el;
}

std::string MeteorShowerPlannerShower::nameWithActivityPeriod() const {
    // Held for the whole call, so the name and the period come from the same catalogue object.
    const auto current = shower();
    const std::string name = current->translatedName();
    MeteorShowerActivityPeriodPtr period;
    if (manager_) {
        const platform::Date date = manager_->currentDate();
        period = current->activityPeriodForYear(DateEphemeris::yearValue(date));
        // A year without a period falls back to the closest one. If that is missing too, or there
        // is no manager to give a date, the bare name is returned without brackets.
        if (!period) period = current->closestActivityPeriodToDate(date);
    }
    if (!period) return name;
    return name + " (" + period->toString(Formatters::dateFormatterWithMediumMonthAndNoYear()) + ")";
}

std::string MeteorShowerPlannerShower::activityPeriodPeakText(const PlannerMeteorShowerActivityPeriod& period) const {
    // Just the year of the given period is used. The text is made from the catalogue's full
    // period, since the planner's struct carries no more than the year and two peaks.
    const auto catalogue = shower()->activityPeriodForYear(period.year);
    if (!catalogue) return "--";
    platform::NumberFormatter numbers;
    return MeteorShower::formatActivityPeriodPeak(*catalogue, numbers,
                                                  Formatters::dateTimeFormatterWithMediumMonthAndNoYear());
}

double MeteorShowerPlannerShower::meteorsPerHourAtDate(platform::Date date) const {
    const auto current = shower();
    // The manager is tested before its location is asked for, and an inactive shower returns 0
    // before the Sun and Moon are set up.
    if (!manager_ || !manager_->location() || !current->isActiveAtDate(date)) return 0;
    ephemeris::EkPosition observer;
    manager_->getCurrentLocation(&observer);
    ephemeris::EkSun sun(observer);
    ephemeris::EkMoon moon(observer);
    const double mjd = DateEphemeris::modifiedJulianDay(date);
    // Derived from the requested date, not from the manager's current one, as are the day number,
    // year and month passed below.
    const double deltaT = DateEphemeris::ekDateTimeForDate(date).DeltaT();
    return manager_->calculateActiveMeteorsRateForMeteorShower(*current, mjd, deltaT, DateEphemeris::yearValue(date),
                                                                DateEphemeris::monthValue(date), nullptr, sun, moon);
}

// ---- The model ------------------------------------------------------------------------------------

MeteorShowerPlannerAdapter::MeteorShowerPlannerAdapter(std::shared_ptr<MeteorShowerManager> manager)
    : manager_(std::move(manager)) {}

// Like the other forwarding methods here, this uses the manager without a test, so the adapter
// must be built with a non-null one.
void MeteorShowerPlannerAdapter::calculateDayData() { manager_->calculateDayData(); }

void MeteorShowerPlannerAdapter::calculateMeteorShowerDayData() { manager_->calculateMeteorShowerDayData(); }

void MeteorShowerPlannerAdapter::setMeteorShowerIdToCalculate(long meteorId) {
    manager_->setMeteorShowerIdToCalculate(meteorId);
}

void MeteorShowerPlannerAdapter::updateLocation(platform::LocationCoordinate2D coordinate) {
    manager_->updateLocation(plannerMeteorLocation(coordinate));
}

void MeteorShowerPlannerAdapter::calculateMeteorShowerActivitesForYear(long year) {
    manager_->calculateMeteorShowerActivitesForYear(year);
}

std::shared_ptr<PlannerMeteorShower> MeteorShowerPlannerAdapter::meteorShowerWithId(long meteorId) {
    auto shower = manager_->meteorShowerWithId(meteorId);
    if (!shower) return nullptr;
    // Makes a new wrapper at every call, so two results for the same shower differ as pointers;
    // compare their meteorId instead.
    return std::make_shared<MeteorShowerPlannerShower>(manager_, std::move(shower));
}

void MeteorShowerPlannerAdapter::jumpToMjdDate(double mjd) { manager_->jumpToMjdDate(mjd); }

void MeteorShowerPlannerAdapter::timeZoneUpdated() { manager_->timeZoneUpdated(); }

double MeteorShowerPlannerAdapter::solarLongitudeForMjd(double mjd) { return manager_->solarLongitudeForMjd(mjd); }

// ---- Factory ----------------------------------------------------------------------------------------

platform::Location plannerMeteorLocation(platform::LocationCoordinate2D coordinate) {
    platform::Location location;
    location.coordinate = coordinate;
    location.horizontalAccuracy = 0;
    // The negative value marks the altitude as unusable, whereas the 0 above counts as a valid
    // horizontal accuracy.
    location.verticalAccuracy = -1;
    location.timestamp = platform::Date::now();
    return location;
}

PlannerMeteorShowerManagerFactory meteorShowerPlannerFactory(std::optional<std::string> catalogPath) {
    // The path is captured by value because the returned function can be stored and called long
    // after the argument is gone. Separate calls share no manager or record.
    return [catalogPath](platform::LocationCoordinate2D coordinate, platform::Date date, long meteorId,
                         bool calendarMode, const std::string& cacheName) -> std::shared_ptr<PlannerMeteorShowerManager> {
        const auto location = plannerMeteorLocation(coordinate);
        auto data = std::make_shared<LocationInfoQuboData>();
        // Place and date are set before the manager receives the record, so it never sees a
        // half-filled one from here.
        data->setLocation(location);
        data->setCurrentDate(date);
        auto cache = MeteorShowerCache::create(location, cacheName);
        auto manager = MeteorShowerManager::create(std::move(data), meteorId, calendarMode, std::move(cache), catalogPath);
        return std::make_shared<MeteorShowerPlannerAdapter>(std::move(manager));
    };
}

}  // namespace skyvela
