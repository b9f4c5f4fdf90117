#pragma once
// A saved plan of the user store, in a folder (Project), with photos (PlanningImage).
// Numbers are optional: an absent one reads as 0 wherever a plain value is taken from it.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/KMLDocument.h"
#include "platform/foundation/TimeZone.h"
#include "platform/sensors/LocationCoordinate2D.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"
#include "ui/GalleryPhoto.h"

namespace platform {
class DateFormatter;
class NumberFormatter;
}  // namespace platform

namespace skyvela {

class MapSettings;
class Obstacle;
class PlanningImage;
class Project;
class SVObserver;

// A plan's map region: centre and span in degrees.
struct PlanMapRegion {
    platform::LocationCoordinate2D center;
    double latitudeDelta = 0, longitudeDelta = 0;
};

class Planning : public platform::ManagedObject, public GalleryImagesContainer {
public:
    static std::string entityName() { return "Planning"; }
    static platform::FetchRequest fetchRequest() { return platform::FetchRequest(entityName()); }
    // The plan whose object identifier has this URI text, or none (malformed, other store, gone).
    static std::shared_ptr<Planning> loadPlanById(const std::string& uri, platform::ManagedObjectContext& context);

    std::optional<std::string> name() const { return text("name"); }
    void setName(const std::optional<std::string>& v) { setValue(v, "name"); }
    std::optional<std::string> notes() const { return text("notes"); }
    void setNotes(const std::optional<std::string>& v) { setValue(v, "notes"); }
    std::optional<platform::Date> date() const { return valueForKey("date").dateValue(); }
    void setDate(const std::optional<platform::Date>& v) { setValue(v, "date"); }
    std::optional<std::string> timezone() const { return text("timezone"); }
    void setTimezone(const std::optional<std::string>& v) { setValue(v, "timezone"); }
    // The zone the plan's times are shown in: its own; for a plan that names none (one read from
    // another program's KML) the zone estimated for its place; none when it names a zone this
    // system does not know, or has neither.
    std::optional<platform::TimeZone> shownTimeZone() const;

    std::optional<double> latitude() const { return number("latitude"); }
    void setLatitude(const std::optional<double>& v) { setValue(v, "latitude"); }
    std::optional<double> longitude() const { return number("longitude"); }
    void setLongitude(const std::optional<double>& v) { setValue(v, "longitude"); }
    // Ground altitudes: a plan keeps only known ones. The markers of a missing or pending look-up
    // (and, but for the horizon's "unset", the unset marker) are stored and read as no altitude.
    std::optional<double> altitude() const { return knownAltitude(number("altitude"), false); }
    void setAltitude(const std::optional<float>& v) { setValue(knownAltitude(v, false), "altitude"); }
    std::optional<bool> altitudeManual() const { return flag("altitudeManual"); }
    void setAltitudeManual(const std::optional<bool>& v) { setValue(v, "altitudeManual"); }
    std::optional<double> altitudeOffset() const { return number("altitudeOffset"); }
    void setAltitudeOffset(const std::optional<float>& v) { setValue(v, "altitudeOffset"); }
    std::optional<double> horizonLat() const { return number("horizonLat"); }
    void setHorizonLat(const std::optional<double>& v) { setValue(v, "horizonLat"); }
    std::optional<double> horizonLng() const { return number("horizonLng"); }
    void setHorizonLng(const std::optional<double>& v) { setValue(v, "horizonLng"); }
    std::optional<double> horizonAltitude() const { return knownAltitude(number("horizonAltitude"), true); }
    void setHorizonAltitude(const std::optional<float>& v) { setValue(knownAltitude(v, true), "horizonAltitude"); }
    std::optional<bool> obstacleEnabled() const { return flag("obstacleEnabled"); }
    void setObstacleEnabled(const std::optional<bool>& v) { setValue(v, "obstacleEnabled"); }
    std::optional<double> obstacleLat() const { return number("obstacleLat"); }
    void setObstacleLat(const std::optional<double>& v) { setValue(v, "obstacleLat"); }
    std::optional<double> obstacleLon() const { return number("obstacleLon"); }
    void setObstacleLon(const std::optional<double>& v) { setValue(v, "obstacleLon"); }
    std::optional<double> obstacleAltitude() const { return knownAltitude(number("obstacleAltitude"), false); }
    void setObstacleAltitude(const std::optional<float>& v) { setValue(knownAltitude(v, false), "obstacleAltitude"); }
    std::optional<bool> obstacleAltitudeManual() const { return flag("obstacleAltitudeManual"); }
    void setObstacleAltitudeManual(const std::optional<bool>& v) { setValue(v, "obstacleAltitudeManual"); }
    std::optional<double> obstacleAltitudeOffset() const { return number("obstacleAltitudeOffset"); }
    void setObstacleAltitudeOffset(const std::optional<float>& v) { setValue(v, "obstacleAltitudeOffset"); }
    std::optional<double> mapCenterLat() const { return number("mapCenterLat"); }
    void setMapCenterLat(const std::optional<double>& v) { setValue(v, "mapCenterLat"); }
    std::optional<double> mapCenterLng() const { return number("mapCenterLng"); }
    void setMapCenterLng(const std::optional<double>& v) { setValue(v, "mapCenterLng"); }
    std::optional<double> mapDeltaLat() const { return number("mapDeltaLat"); }
    void setMapDeltaLat(const std::optional<double>& v) { setValue(v, "mapDeltaLat"); }
    std::optional<double> mapDeltaLng() const { return number("mapDeltaLng"); }
    void setMapDeltaLng(const std::optional<double>& v) { setValue(v, "mapDeltaLng"); }
    std::optional<double> mapHeading() const { return number("mapHeading"); }
    void setMapHeading(const std::optional<double>& v) { setValue(v, "mapHeading"); }
    std::optional<std::int64_t> mapState() const { return valueForKey("mapState").optionalInteger(); }
    void setMapState(const std::optional<std::int64_t>& v) { setValue(v, "mapState"); }
    std::optional<std::string> mapSettings() const { return text("mapSettings"); }
    void setMapSettings(const std::optional<std::string>& v) { setValue(v, "mapSettings"); }
    std::optional<std::string> uniqueIdentifier() const { return text("uniqueIdentifier"); }
    void setUniqueIdentifier(const std::optional<std::string>& v) { setValue(v, "uniqueIdentifier"); }

    std::shared_ptr<Project> project() const;
    void setProject(const std::shared_ptr<Project>& project);

    // The gallery operations: the plan's photos (unordered), adding and removing one.
    std::vector<std::shared_ptr<PlanningImage>> planningImages() const;
    std::vector<std::shared_ptr<platform::ManagedObject>> imageArray() const override;
    void addNewImage(const std::shared_ptr<platform::ManagedObject>& image) override;
    void removeImage(const std::shared_ptr<platform::ManagedObject>& image) override;

    void awakeFromInsert() override;

    // ---- Between the plan and the planner's settings keys ----------------------------------------
    std::shared_ptr<SVObserver> observer() const;
    bool hasObstacleData() const { return obstacleEnabled().value_or(false); }
    std::shared_ptr<Obstacle> obstacle() const;
    platform::LocationCoordinate2D mapCenter() const;
    PlanMapRegion mapRegion() const;
    void updatePlanDataWithCurrentPlannerData();
    void updatePlannerDataWithPlanData() const;
    // The map settings JSON of the planner's current state (with the active tool's entry).
    static std::optional<std::string> encodeMapSettings();
    std::optional<platform::Json> plannerCalculatorSettings() const;
    std::shared_ptr<MapSettings> plannerMapSettings() const;
    std::int64_t plannerMapState() const;
    long sunMoonToggleButtonState() const;
    long milkyWayToggleButtonState() const;
    void setToLoadInPlanner();
    // The map tools register how the active tool writes itself: its {"type", "settings"} entry
    // for a tool type (raw value), none when it writes nothing.
    using CalculatorJsonProvider = std::function<std::optional<platform::Json>(long toolType)>;
    static void setCalculatorJsonProvider(CalculatorJsonProvider provider);

    // ---- Plan link ("skyvela://planner?...") --------------------------------------------------------
    std::optional<std::string> url() const;
    // Fills the plan from a link; false, with an error naming the part, when a required part is
    // missing, not a pair of finite numbers in range, or the date does not read.
    bool loadDataFromUrl(const std::string& url, platform::Error* error = nullptr);
    // The stored plan a link came from: the same date (within a second) and red pin (1e-6 deg).
    static std::shared_ptr<Planning> loadPlanFromUrl(const std::string& url, platform::ManagedObjectContext& context);

    // ---- KML placemark ---------------------------------------------------------------------------
    platform::KMLPlacemark toKML() const;
    // Fills the plan from a placemark; false, with an error, when its Point is missing or not a
    // place on Earth (the plan is then left as it was).
    bool loadFromKMZ(const platform::KMLPlacemark& placemark, const platform::NumberFormatter& numberFormatter,
                     const platform::DateFormatter& dateFormatter, platform::Error* error = nullptr);

private:
    std::optional<std::string> text(const char* key) const { return valueForKey(key).optionalString(); }
    std::optional<double> number(const char* key) const { return valueForKey(key).optionalDouble(); }
    std::optional<bool> flag(const char* key) const;
    static std::optional<double> knownAltitude(std::optional<double> metres, bool keepUnset);
    static std::optional<float> knownAltitude(std::optional<float> metres, bool keepUnset);
};

}  // namespace skyvela
