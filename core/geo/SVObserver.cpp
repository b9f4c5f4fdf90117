#include "core/geo/SVObserver.h"

#include <cmath>

#include "core/geo/DistanceUnitsManager.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/KeyedArchiver.h"

namespace skyvela {
namespace {

// Whole metres, halves rounded up (towards zero for negatives, as a truncation of x + 0.5).
float roundedMetres(float x) { return std::trunc(x + 0.5f); }

}  // namespace

SVObserver::SVObserver() {
    auto& store = skyvelaUserDefaults();
    coordinate_ = {store.doubleForKey(kUserDefaultsPlannerPinCoordLat), store.doubleForKey(kUserDefaultsPlannerPinCoordLng)};
}

std::shared_ptr<SVObserver> SVObserver::createWithCoder(const platform::KeyedUnarchiver& coder) {
    auto o = std::shared_ptr<SVObserver>(new SVObserver(NoStoredCoordinate{}));
    o->coordinate_ = {coder.decodeDoubleForKey("position_latitude"), coder.decodeDoubleForKey("position_longitude")};
    o->horizonPosition_ = {coder.decodeDoubleForKey("altitude_latitude"), coder.decodeDoubleForKey("altitude_longitude")};
    o->altitude_ = coder.decodeFloatForKey("altitude_altitude");
    o->altitudeAtHorizon_ = coder.decodeFloatForKey("altitude_altitudeAtHorizon");
    o->altitudeOffset_ = coder.decodeFloatForKey("altitude_offset");
    o->adjustForHeightAboveHorizon_ = coder.decodeBoolForKey("altitude_adjust_height_horizon");
    if (coder.containsValueForKey("altitude_manual")) {
        o->altitudeAccuracy_ = coder.decodeBoolForKey("altitude_manual") ? kAccuracyManual : 0;
    } else if (coder.containsValueForKey("altitude_accuracy")) {
        o->altitudeAccuracy_ = coder.decodeInt32ForKey("altitude_accuracy");
    } else {
        o->altitudeAccuracy_ = 0;
    }
    return o;
}

std::shared_ptr<SVObserver> SVObserver::unarchive(const platform::Data& data, platform::Error* error) {
    return platform::KeyedUnarchiver::unarchivedObjectOfClass<SVObserver>(data, "SVObserver", error);
}

std::shared_ptr<SVObserver> SVObserver::copyWithZone() const {
    auto o = std::make_shared<SVObserver>();
    o->coordinate_ = coordinate_;
    o->horizonPosition_ = horizonPosition_;
    o->altitude_ = altitude_;
    o->altitudeOffset_ = altitudeOffset_;
    o->altitudeAccuracy_ = altitudeAccuracy_;
    o->altitudeAtHorizon_ = altitudeAtHorizon_;
    o->adjustForHeightAboveHorizon_ = adjustForHeightAboveHorizon_;
    return o;
}

void SVObserver::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encodeDouble(coordinate_.latitude, "position_latitude");
    coder.encodeDouble(coordinate_.longitude, "position_longitude");
    coder.encodeDouble(horizonPosition_.latitude, "altitude_latitude");
    coder.encodeDouble(horizonPosition_.longitude, "altitude_longitude");
    coder.encodeFloat(altitude_, "altitude_altitude");
    coder.encodeFloat(altitudeOffset_, "altitude_offset");
    coder.encodeInt32(altitudeAccuracy_, "altitude_accuracy");
    coder.encodeFloat(altitudeAtHorizon_, "altitude_altitudeAtHorizon");
    coder.encodeBool(adjustForHeightAboveHorizon_, "altitude_adjust_height_horizon");
}

platform::Data SVObserver::archivedData() const { return platform::KeyedArchiver::archivedDataWithRootObject(*this); }

void SVObserver::resetHorizon() {
    adjustForHeightAboveHorizon_ = false;
    altitudeAtHorizon_ = kAltitudeUnset;
    horizonPosition_ = platform::kLocationCoordinate2DInvalid;
}

float SVObserver::heightAboveHorizon() const {
    if (!isAltitudeValid() || altitudeAtHorizon_ == kAltitudeUnset || altitudeAtHorizon_ == kAltitudeMissing) return 0.0f;
    const float ground = roundedMetres(altitude_);
    const float horizon = altitudeAtHorizon_ == kAltitudeLookingUp ? 0.0f : roundedMetres(altitudeAtHorizon_);
    const float height = std::trunc(ground - horizon);
    return height < 0.0f ? 0.0f : height;
}

std::string SVObserver::heightAboveHorizonString() const {
    const bool imperial = DistanceUnitsManager::sharedInstance().isImperial();
    const float h = heightAboveHorizon();
    const float number = imperial ? std::trunc(h * 3.28084f + 0.5f) : h;
    return pin_text::formatNumber(number, 0, 0) +
           platform::localizedString(imperial ? "unit_abbr_ft" : "unit_abbr_m", "Common");
}

std::string SVObserver::pinSubtitle() const {
    std::string text = platform::localizedString("planner_altitude_text", "Ephemeris") + ": " + altitudeString();
    if (adjustForHeightAboveHorizon_) {
        text += " | " + platform::localizedString("height_above_horizon", "Ephemeris") + ": " + heightAboveHorizonString();
    }
    return text;
}

ephemeris::EkPosition SVObserver::getEkPosition() const {
    const double altitude = isAltitudeValid() ? static_cast<double>(altitude_ + altitudeOffset_) : 0.0;
    const double height = adjustForHeightAboveHorizon_ ? static_cast<double>(heightAboveHorizon()) : 0.0;
    return ephemeris::EkPosition(coordinate_.latitude, coordinate_.longitude, altitude, height);
}

}  // namespace skyvela
