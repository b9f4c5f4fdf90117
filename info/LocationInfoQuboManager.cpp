#include "info/LocationInfoQuboManager.h"

#include "core/astro/DateEphemeris.h"

namespace skyvela {

std::shared_ptr<LocationInfoQuboManager> LocationInfoQuboManager::create(std::shared_ptr<LocationInfoQuboData> data) {
    std::shared_ptr<LocationInfoQuboManager> manager(new LocationInfoQuboManager(std::move(data)));
    manager->setUp();
    return manager;
}

LocationInfoQuboManager::LocationInfoQuboManager(std::shared_ptr<LocationInfoQuboData> data)
    : infoData_(data ? std::move(data) : LocationInfoQuboData::create()) {}

void LocationInfoQuboManager::setUp() {
    if (infoData_->location()) initData();
}

void LocationInfoQuboManager::calculateDayData() {
    const platform::Date start = DateEphemeris::dateWithStartDateTime(currentDate());
    const ephemeris::EkDateTime startUt = DateEphemeris::ekDateTimeForDate(start);
    mjdStart_ = startUt.ModifiedJulianDay();
    deltaT_ = startUt.DeltaT();
    const platform::Date next = DateEphemeris::dateByAddingNumberOfDays(start, 1);
    mjdEnd_ = DateEphemeris::ekDateTimeForDate(next).ModifiedJulianDay();
    calculateRealTimeData();
}

void LocationInfoQuboManager::updateLocation(std::optional<platform::Location> location) {
    infoData_->setLocation(std::move(location));
}

bool LocationInfoQuboManager::jumpToMjdDate(double mjd) {
    infoData_->setCurrentMjd(mjd);
    const double t = infoData_->currentMjdDate();
    if (t < mjdStart_ || t >= mjdEnd_) {
        calculateDayData();
        return true;
    }
    calculateRealTimeData();
    return false;
}

void LocationInfoQuboManager::advanceOneDay() {
    const platform::Date next = DateEphemeris::dateByAddingNumberOfDays(currentDate(), 1);
    jumpToMjdDate(DateEphemeris::modifiedJulianDay(next));
}

void LocationInfoQuboManager::goBackOneDay() {
    const platform::Date previous = DateEphemeris::dateByAddingNumberOfDays(currentDate(), -1);
    jumpToMjdDate(DateEphemeris::modifiedJulianDay(previous));
}

double LocationInfoQuboManager::azimuthForTrueNorth(double azimuth) const {
    return infoData_->azimuthManager().azimuthForAzimuthWithTrueNorth(azimuth);
}

}  // namespace skyvela
