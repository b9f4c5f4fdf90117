#pragma once
// The observer (the planner's red pin): a located pin with a chosen point of the visible horizon
// and the terrain altitude there, from which a height above the horizon follows. It yields the
// position the ephemeris computes from, and is stored as a keyed archive under "planner_observer".
#include <memory>
#include <string>

#include "core/astro/EkPosition.h"
#include "core/geo/PinLocation.h"
#include "platform/foundation/Coding.h"
#include "platform/foundation/KeyedUnarchiver.h"

namespace skyvela {

class SVObserver : public PinLocation, public platform::Coding {
public:
    // The coordinate stored under "planner_pinCoordLat" / "planner_pinCoordLng" (0, 0 when absent);
    // no horizon point, horizon altitude unset, no adjustment.
    SVObserver();
    // Reads an archive made by encodeWithCoder; older archives' "altitude_manual" is honoured.
    static std::shared_ptr<SVObserver> createWithCoder(const platform::KeyedUnarchiver& coder);
    // The observer stored in an archive; none for data that is no observer archive.
    static std::shared_ptr<SVObserver> unarchive(const platform::Data& data, platform::Error* error = nullptr);
    std::shared_ptr<SVObserver> copyWithZone() const;

    std::string classNameForCoder() const override { return "SVObserver"; }
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    platform::Data archivedData() const;

    const platform::LocationCoordinate2D& horizonPosition() const { return horizonPosition_; }
    void setHorizonPosition(platform::LocationCoordinate2D p) { horizonPosition_ = p; }
    float altitudeAtHorizon() const { return altitudeAtHorizon_; }
    void setAltitudeAtHorizon(float a) { altitudeAtHorizon_ = a; }
    bool adjustForHeightAboveHorizon() const { return adjustForHeightAboveHorizon_; }
    void setAdjustForHeightAboveHorizon(bool a) { adjustForHeightAboveHorizon_ = a; }
    bool isAltitudeAtHorizonValid() const { return isValid(altitudeAtHorizon_); }

    // No adjustment, horizon altitude unset, horizon point invalid.
    void resetHorizon();

    // Whole metres of the observer's ground over the horizon point's terrain; 0 when unknown or
    // when the horizon is higher.
    float heightAboveHorizon() const;
    std::string heightAboveHorizonString() const;
    // "Altitude: 120m", followed by " | Height above horizon: 39m" when the adjustment is on.
    std::string pinSubtitle() const;
    // Latitude, longitude, total altitude (0 when unknown) and the height above the horizon when
    // the adjustment is on.
    ephemeris::EkPosition getEkPosition() const;

private:
    struct NoStoredCoordinate {};
    explicit SVObserver(NoStoredCoordinate) {}

    platform::LocationCoordinate2D horizonPosition_ = platform::kLocationCoordinate2DInvalid;
    float altitudeAtHorizon_ = kAltitudeUnset;
    bool adjustForHeightAboveHorizon_ = false;
};

}  // namespace skyvela
