#pragma once
// The planner's second (black) pin. Its state lives in the "planner_obstacle" settings; from the
// observer it derives its bearing, distance, altitude difference and apparent elevation, and the
// height above its terrain at which the line of sight towards the sun or the moon passes.
#include <string>

#include "core/geo/GeodeticCalculator.h"
#include "core/geo/PinLocation.h"

namespace skyvela {

class Obstacle : public PinLocation {
public:
    static constexpr float kUnknownDifference = -32768.0f;

    // Reads the stored coordinate, altitude, accuracy, offset and visibility.
    Obstacle();

    // Takes the stored coordinate, altitude, offset and accuracy unless a stored latitude or
    // longitude is -180 (no obstacle stored): then returns false and changes nothing.
    bool refreshFromUserDefaults();
    // Writes coordinate, altitude, offset, accuracy and visibility, and synchronises the store.
    void saveToUserDefaults() const;

    bool isVisible() const { return isVisible_; }
    void setIsVisible(bool v) { isVisible_ = v; }
    void toggle() { isVisible_ = !isVisible_; }
    bool justDropped() const { return justDropped_; }
    void setJustDropped(bool j) { justDropped_ = j; }
    // Stores the coordinate and clears justDropped.
    void setCoordinate(platform::LocationCoordinate2D c) override;

    // Refreshes the derived fields from the observer (after a move of either pin or a change of altitude).
    void recalculateDataWithObserver(const PinLocation& observer);

    // -1 while just dropped.
    float bearing() const { return justDropped_ ? -1.0f : bearing_; }
    // Apparent elevation of the obstacle seen from the observer, degrees.
    float elevation() const { return altitudeDifferenceDegree_; }
    float pin2pinDistance() const { return pin2pinDistance_; }
    float altitudeDifference() const { return altitudeDifference_; }
    const std::string& altitudeDifferenceString() const { return altitudeDifferenceString_; }
    float altitudeDifferenceDegree() const { return altitudeDifferenceDegree_; }
    // The text of the total altitude as of the last recalculation; "--" when unknown.
    std::string altitudeString() const override { return altitudeString_; }
    double earthRadius() const { return earthRadius_; }
    const GeodeticCalculator& geodeticCalculator() const { return geodeticCalculator_; }

    std::string pin2pinDistanceString() const;
    std::string altitudeOffsetString() const;
    std::string pinSubtitle() const;

    // The height (metres) above the obstacle's ground at which the line of sight towards a body of
    // `sunMoonElevation` degrees passes, seen from the red pin at `redPinAltitude`; the distance
    // along the line is written through `distanceToObject`. -32768 when either altitude is unknown
    // (the distance is still written).
    double calculateHeightAboveTerrainWithSunMoonElevation(double sunMoonElevation, double redPinAltitude,
                                                           double* distanceToObject) const;

private:
    bool isVisible_ = false;
    bool justDropped_ = false;
    GeodeticCalculator geodeticCalculator_;
    float pin2pinDistance_ = -1.0f;
    float bearing_ = -1.0f;
    float altitudeDifference_ = kUnknownDifference;
    std::string altitudeDifferenceString_ = "--";
    float altitudeDifferenceDegree_ = 0.0f;
    std::string altitudeString_ = "--";
    double earthRadius_ = 6378137.0;
};

}  // namespace skyvela
