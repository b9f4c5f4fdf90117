#pragma once
// The one settings store of every Skyvela program: the suite of the app group that the
// application and its extension programs share, in the container ($SKYVELA_HOME). No code reads
// or writes settings anywhere else; readers state their own value for an absent key.
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/UserDefaults.h"

namespace skyvela {

// Keys of the geodesy and location services (types: see each reader).
inline constexpr const char* kUserDefaultsUnits = "global_units";                           // integer
inline constexpr const char* kUserDefaultsCoordinateSystem = "global_coordinate_system";    // integer
inline constexpr const char* kUserDefaultsPlannerPinCoordLat = "planner_pinCoordLat";        // double
inline constexpr const char* kUserDefaultsPlannerPinCoordLng = "planner_pinCoordLng";        // double
inline constexpr const char* kUserDefaultsPlannerObserver = "planner_observer";             // data
inline constexpr const char* kUserDefaultsPlannerObstacleLatitude = "planner_obstacleLatitude";    // double
inline constexpr const char* kUserDefaultsPlannerObstacleLongitude = "planner_obstacleLongitude";  // double
inline constexpr const char* kUserDefaultsPlannerObstacleAltitude = "planner_obstacleAltitude";    // float
inline constexpr const char* kUserDefaultsPlannerObstacleAltitudeOffset = "planner_obstacleAltitudeOffset";  // float
inline constexpr const char* kUserDefaultsPlannerObstacleAltitudeAccuracy = "planner_obstacleAltitudeAccuracy";  // integer
inline constexpr const char* kUserDefaultsPlannerObstacleToggle = "planner_obstacleToggle";  // bool

// The shared store. The first call (from any thread; concurrent first calls included) opens it;
// every call returns the same instance, which lives until the process ends.
platform::UserDefaults& skyvelaUserDefaults();

// Lets go of the shared store: the next call of skyvelaUserDefaults() opens the container's suite
// again, reading its file afresh with nothing registered. A store handed out before stays valid
// (it lives until the process ends) but is no longer the shared one. Test cases use it to start
// from settings of their own; it must not run while another thread uses the store.
void reopenSkyvelaUserDefaults();

// The identifier of the app group (a build setting, SKYVELA_APP_GROUP) and the file of its suite
// inside the container: <container>/Preferences/<group>.sqlite.
std::string skyvelaAppGroupIdentifier();
std::string skyvelaUserDefaultsPath();

// Whether the one-time copy of the old per-program settings into the shared store was done
// (the bool under "skyvela_migrate_appgroups" of the shared store).
bool hasMigratedDefault();

// Copies every value of `standardDefaults` (registered values included) into the shared store
// once, overwriting what is there, then marks the copy as done and synchronises. A second call
// changes nothing.
void migrateUserDefaultsIfNeccessary(const platform::UserDefaults& standardDefaults);

// Registers the defaults that ship with the application ("userDefaults.plist" of the main bundle)
// on the shared store; the application does it at each start. Returns false (and fills `error`)
// when the file is missing or is not a dictionary; nothing is registered then.
bool registerShippedDefaults(platform::Error* error = nullptr);
// The same from a given file onto a given store.
bool registerShippedDefaults(platform::UserDefaults& store, const std::string& plistPath,
                             platform::Error* error = nullptr);

}  // namespace skyvela
