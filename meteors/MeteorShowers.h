#pragma once
// The meteor-shower catalogue seen from one place: the showers of "meteors.json", grouped by
// class, their activity periods of a year, the showers active at a date or starting within 31
// days, the orders the screens show, and the two sky computations of the meteor model (solar
// longitude, limiting magnitude).
//
// One thread at a time; background work uses copies of the showers.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "meteors/MeteorShower.h"

namespace skyvela {

class MeteorShowers {
public:
    // Reads the shipped catalogue (resource "meteors", type "json").
    static std::shared_ptr<MeteorShowers> create(const platform::Location& location);
    // Reads the catalogue file at `path` (tests use small catalogues).
    static std::shared_ptr<MeteorShowers> createWithCatalogPath(const platform::Location& location,
                                                                const std::string& path);
    // Decodes a catalogue text; none (and `error` says which record and key) when any record
    // lacks a key, has one of another type, or has "starts"/"ends" without two parts.
    static std::optional<std::vector<MeteorShowerJsonItem>> decodeCatalog(const std::string& text,
                                                                          std::string* error = nullptr);

    const platform::Location& location() const { return location_; }
    void setLocation(const platform::Location& location);

    std::vector<MeteorShowerPtr> showers, majorShowers, minorShowers, variableShowers, weakShowers;
    std::vector<MeteorShowerPtr> activeShowers, upcomingShowers;

    std::vector<MeteorShowerPtr>& showersOfClass(std::int64_t showerClass);
    void calculateMeteorShowersActivitiesWithYear(std::int64_t year);
    void refreshActiveMeteorShowersForMjd(double mjd);
    void sortActiveAndUpcomingShowersForMjd(double mjd);
    void sortShowersForMjd(double mjd);
    void clearPeaksInfo();

    // Solar longitude (J2000.0) in degrees, 0 to 360, of an MJD (no delta T).
    static double calculateSolarLongitudeForMjd(double mjd);
    // Naked-eye limiting magnitude at the zenith (at most 6.4); angles in radians, humidity in
    // percent (0 < RH < 100), temperature in degrees Celsius.
    static double calculateLimitingMagnitudeWithYear(std::int64_t year, std::int64_t month,
                                                     const platform::Location& location, double sunAzimuth,
                                                     double sunElevation, double moonAzimuth, double moonElevation,
                                                     double phaseIllumination, double relativeHumidity,
                                                     double airTemperature);

    explicit MeteorShowers(const platform::Location& location) : location_(location) {}

private:
    void readCatalog(const std::optional<std::string>& path);
    platform::Location location_;
};

}  // namespace skyvela
