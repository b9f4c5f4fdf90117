#include "core/geo/Obstacle.h"

#include <cmath>

#include "core/geo/DistanceUnitsManager.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "core/geo/NSNumberWithDistanceUnit.h"
#include "platform/foundation/Bundle.h"

namespace skyvela {
namespace {

constexpr const char* kLatitude = kUserDefaultsPlannerObstacleLatitude;
constexpr const char* kLongitude = kUserDefaultsPlannerObstacleLongitude;
constexpr const char* kAltitude = kUserDefaultsPlannerObstacleAltitude;
constexpr const char* kAltitudeOffset = kUserDefaultsPlannerObstacleAltitudeOffset;
constexpr const char* kAltitudeAccuracy = kUserDefaultsPlannerObstacleAltitudeAccuracy;
constexpr const char* kToggle = kUserDefaultsPlannerObstacleToggle;

std::string ephemerisText(const char* key) { return platform::localizedString(key, "Ephemeris"); }

}  // namespace

Obstacle::Obstacle() {
    auto& store = skyvelaUserDefaults();
    coordinate_ = {store.doubleForKey(kLatitude), store.doubleForKey(kLongitude)};
    altitude_ = store.floatForKey(kAltitude);
    altitudeAccuracy_ = static_cast<std::int32_t>(store.integerForKey(kAltitudeAccuracy));
    altitudeOffset_ = store.floatForKey(kAltitudeOffset);
    isVisible_ = store.boolForKey(kToggle);
}

bool Obstacle::refreshFromUserDefaults() {
    auto& store = skyvelaUserDefaults();
    const double lat = store.doubleForKey(kLatitude);
    const double lng = store.doubleForKey(kLongitude);
    if (lat == -180.0 || lng == -180.0) return false;
    coordinate_ = {lat, lng};
    altitude_ = store.floatForKey(kAltitude);
    altitudeOffset_ = store.floatForKey(kAltitudeOffset);
    altitudeAccuracy_ = static_cast<std::int32_t>(store.integerForKey(kAltitudeAccuracy));
    justDropped_ = false;
    return true;
}

void Obstacle::saveToUserDefaults() const {
    auto& store = skyvelaUserDefaults();
    store.setDouble(coordinate_.latitude, kLatitude);
    store.setDouble(coordinate_.longitude, kLongitude);
    store.setFloat(altitude_, kAltitude);
    store.setFloat(altitudeOffset_, kAltitudeOffset);
    store.setInteger(altitudeAccuracy_, kAltitudeAccuracy);
    store.setBool(isVisible_, kToggle);
    store.synchronize();
}

void Obstacle::setCoordinate(platform::LocationCoordinate2D c) {
    coordinate_ = c;
    justDropped_ = false;
}

void Obstacle::recalculateDataWithObserver(const PinLocation& o) {
    const auto surface = geodeticCalculator_.geodeticCurveBetweenSource(o.coordinate(), 0.0, coordinate_, 0.0);
    bearing_ = static_cast<float>(surface.startAzimuth());
    pin2pinDistance_ = static_cast<float>(surface.distance());

    if (justDropped_ || !o.isAltitudeValid() || !isAltitudeValid()) {
        altitudeDifference_ = kUnknownDifference;
        altitudeDifferenceString_ = "--";
        altitudeDifferenceDegree_ = 0.0f;
    } else {
        const float from = o.totalAltitude();
        const float to = totalAltitude();
        const auto line = geodeticCalculator_.geodeticCurveBetweenSource(o.coordinate(), from, coordinate_, to);
        altitudeDifference_ = std::round(to - from);
        altitudeDifferenceString_ = stringForAltitude(altitudeDifference_);
        altitudeDifferenceDegree_ = static_cast<float>(line.apparentElevation());
    }
    altitudeString_ = isAltitudeValid() ? PinLocation::altitudeString() : "--";
    earthRadius_ = geodeticCalculator_.calculateEarthRadiusForLatitude(o.coordinate().latitude);
}

std::string Obstacle::pin2pinDistanceString() const {
    if (pin2pinDistance_ < 0.0f) return "--";
    const bool imperial = DistanceUnitsManager::sharedInstance().isImperial();
    const float d = imperial ? pin2pinDistance_ * 3.28084f : pin2pinDistance_;
    return NSNumberWithDistanceUnit::numberWithFloat(d).formattedValueWithNumberOfDecimals(1, 1);
}

std::string Obstacle::altitudeOffsetString() const {
    if (justDropped_ || altitudeDifference_ == kUnknownDifference) return "--";
    return altitudeDifferenceString_ + " | " + pin_text::formatNumber(altitudeDifferenceDegree_, 2, 2) + "°";
}

std::string Obstacle::pinSubtitle() const {
    std::string first = ephemerisText("planner_altitude_text") + ": ";
    first += (justDropped_ || !isAltitudeValid()) ? std::string("--") : altitudeString_;
    std::string second = ephemerisText("planner_altitude_offset") + ": ";
    if (justDropped_ || altitudeDifference_ == kUnknownDifference) {
        second += "--";
    } else {
        second += altitudeDifferenceString_ + "/" + pin_text::formatNumber(altitudeDifferenceDegree_, 1, 2) + "°";
    }
    return first + " | " + second;
}

double Obstacle::calculateHeightAboveTerrainWithSunMoonElevation(double elevation, double h1,
                                                                 double* distanceToObject) const {
    if (isValid(static_cast<float>(h1)) && isAltitudeValid()) {
        return geodeticCalculator_.calculateHeightAboveTerrainWithPin2PinDistance(
            pin2pinDistance_, earthRadius_, elevation, h1, totalAltitude(), distanceToObject);
    }
    geodeticCalculator_.calculateHeightAboveTerrainWithPin2PinDistance(pin2pinDistance_, earthRadius_, elevation, 0.0,
                                                                       0.0, distanceToObject);
    return kUnknownDifference;
}

}  // namespace skyvela
