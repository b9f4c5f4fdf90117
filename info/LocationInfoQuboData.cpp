/*
 * Holds the shown place and instant and keeps the magnetic declination in step with them. The
 * setters for place, date and MJD store their value and then recompute the declination, while the
 * getters choose between the clock and the stored MJD on each call. Construction restores the
 * place from the settings, and saveUserDefaults writes back the place alone.
 */
#include "info/LocationInfoQuboData.h"

#include "core/astro/DateEphemeris.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "info/LocationArchive.h"

namespace skyvela {

std::shared_ptr<LocationInfoQuboData> LocationInfoQuboData::create() {
    return std::make_shared<LocationInfoQuboData>();
}

LocationInfoQuboData::LocationInfoQuboData() : azimuthManager_(std::make_unique<AzimuthManager>()) {
    auto& defaults = skyvelaUserDefaults();
    autoDetectTimeZone_ = defaults.boolForKey(kBodyInfoAutoTimezoneKey);
    if (const auto data = defaults.dataForKey(kBodyInfoLocationKey)) {
        if (auto location = LocationArchive::locationFromData(*data)) {
            location_ = *location;
            // currentMjd_ still has its initial -1 here, so this declination is for the clock's
            // present time.
            updateMagneticDeclination();
        }
    }
}

std::shared_ptr<LocationInfoQuboData> LocationInfoQuboData::copy() const {
    auto record = create();
    // Also passes on an empty location, which clears the place that create() has just read from
    // the settings.
    record->setLocation(location_);
    record->setCurrentMjd(currentMjd_);
    record->setAutoDetectTimeZone(autoDetectTimeZone_);
    return record;
}

namespace {

std::function<platform::Date()>& clockFunction() {
    static std::function<platform::Date()> clock;
    return clock;
}

}  // namespace

void LocationInfoQuboData::setClock(std::function<platform::Date()> clock) { clockFunction() = std::move(clock); }

platform::Date LocationInfoQuboData::clockNow() {
    const auto& clock = clockFunction();
    return clock ? clock() : platform::Date::now();
}

platform::Date LocationInfoQuboData::currentDate() const {
    if (isUpdatingInRealTime()) return clockNow();
    return DateEphemeris::dateFromModifiedJulianDay(currentMjd_, true);
}

void LocationInfoQuboData::setCurrentDate(platform::Date date) {
    currentMjd_ = DateEphemeris::modifiedJulianDay(date);
    updateMagneticDeclination();
}

// In real time currentMjd() returns the marker -1, while this converts the clock's time, so code
// that needs an actual instant has to call this one.
double LocationInfoQuboData::currentMjdDate() const {
    if (isUpdatingInRealTime()) return DateEphemeris::modifiedJulianDay(clockNow());
    return currentMjd_;
}

void LocationInfoQuboData::setCurrentMjd(double mjd) {
    currentMjd_ = mjd;
    updateMagneticDeclination();
}

void LocationInfoQuboData::setLocation(std::optional<platform::Location> location) {
    location_ = std::move(location);
    updateMagneticDeclination();
}

void LocationInfoQuboData::updateMagneticDeclination() {
    if (!location_) return;
    azimuthManager_->updateMagneticDeclinationValueForDate(currentDate(), location_->coordinate);
}

void LocationInfoQuboData::saveUserDefaults() const {
    auto& defaults = skyvelaUserDefaults();
    if (location_) {
        defaults.setObject(platform::PlistValue(LocationArchive::archivedDataWithLocation(*location_)),
                           kBodyInfoLocationKey);
    } else {
        // Removing the key makes the next record start without a place instead of restoring the
        // one saved earlier.
        defaults.removeObjectForKey(kBodyInfoLocationKey);
    }
    defaults.synchronize();
}

}  // namespace skyvela
