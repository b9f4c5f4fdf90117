#pragma once
// The place and instant that one information screen shows. The container of the screen makes one
// and hands the same object to every page and model of the screen, so a change made by one is
// seen by all. An MJD of -1 means "follow the clock": every read gives the current time.
//
// Main thread only.
#include <functional>
#include <memory>
#include <optional>

#include "core/geo/AzimuthManager.h"
#include "platform/foundation/Date.h"
#include "platform/sensors/Location.h"

namespace skyvela {

// Settings keys of the information screens (app-group suite).
inline constexpr const char* kBodyInfoLocationKey = "body_info_location";            // keyed archive
inline constexpr const char* kBodyInfoPlacemarkKey = "body_info_placemark";          // keyed archive
inline constexpr const char* kBodyInfoTrackLocationKey = "body_info_track_location"; // bool
inline constexpr const char* kBodyInfoAutoTimezoneKey = "body_info_auto_timezone";   // bool
inline constexpr const char* kBodyInfoTimezoneKey = "body_info_timezone";            // zone identifier

class LocationInfoQuboData {
public:
    // Follows the clock; reads the zone choice and the stored place from the settings.
    static std::shared_ptr<LocationInfoQuboData> create();
    LocationInfoQuboData();

    // A new record that reads the settings again and owns a new AzimuthManager, then takes this
    // record's location, MJD and time-zone choice.
    std::shared_ptr<LocationInfoQuboData> copy() const;

    // The clock time in real time, else the date of currentMjd (seconds kept).
    platform::Date currentDate() const;
    // A date always means a fixed instant, even when it equals the clock time.
    void setCurrentDate(platform::Date date);
    double currentMjdDate() const;
    double currentMjd() const { return currentMjd_; }
    // Stored unchanged; -1 returns to real time.
    void setCurrentMjd(double mjd);
    bool isUpdatingInRealTime() const { return currentMjd_ == -1.0; }
    // The clock the records follow in real time: the system's, unless one is given (tests);
    // none puts the system's back.
    static void setClock(std::function<platform::Date()> clock);
    static platform::Date clockNow();

    const std::optional<platform::Location>& location() const { return location_; }
    void setLocation(std::optional<platform::Location> location);

    bool autoDetectTimeZone() const { return autoDetectTimeZone_; }
    void setAutoDetectTimeZone(bool value) { autoDetectTimeZone_ = value; }

    AzimuthManager& azimuthManager() { return *azimuthManager_; }
    const AzimuthManager& azimuthManager() const { return *azimuthManager_; }

    // The declination of the place at currentDate; nothing without a place.
    void updateMagneticDeclination();
    // Archives the place under "body_info_location" and synchronises the settings.
    void saveUserDefaults() const;

private:
    double currentMjd_ = -1.0;
    std::optional<platform::Location> location_;
    bool autoDetectTimeZone_ = false;
    std::unique_ptr<AzimuthManager> azimuthManager_;
};

}  // namespace skyvela
