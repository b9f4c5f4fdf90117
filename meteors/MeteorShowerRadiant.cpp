#include "meteors/MeteorShowerRadiant.h"

namespace skyvela {

ephemeris::EkPosition MeteorShowerRadiant::observerForLocation(const platform::Location& location) {
    ephemeris::EkPosition position;
    position.latitude_ = location.coordinate.latitude;
    position.longitude_ = location.coordinate.longitude;
    position.CalcObserverCoords();
    position.altitude_ = location.verticalAccuracy >= 0 ? location.altitude : 0.0;
    position.height_ = 0.0;
    position.CalcObserverCoords();
    return position;
}

MeteorShowerRadiant::MeteorShowerRadiant(const platform::Location& location, double ra, double dec)
    : star_(std::make_unique<ephemeris::EkStar>(observerForLocation(location), ra, dec)) {}

MeteorShowerRadiant::MeteorShowerRadiant(const MeteorShowerRadiant& other)
    : star_(std::make_unique<ephemeris::EkStar>(*other.star_)) {}

void MeteorShowerRadiant::setLocation(const platform::Location& location) {
    star_->SetObserver(observerForLocation(location));
}

void MeteorShowerRadiant::setEquatorialPositionWithRa(double ra, double dec) { star_->SetEquatorialPosition(ra, dec); }

std::pair<double, double> MeteorShowerRadiant::calculatePositionAtMjd(double mjd, double deltaT) {
    star_->CalculateEclipticEquatorialAndHorizontalPositions(mjd, deltaT, true);
    return {star_->horizontal_.azimuth_, star_->horizontal_.elevation_};
}

}  // namespace skyvela
