#pragma once
// The centre of the Milky Way (galactic centre) as a body: its position (J2000 266.40, -28.94
// degrees used as mean coordinates of date), its visibility inside the astronomical night, and
// the orientation of the band over the horizon.
#include <vector>

#include "core/astro/EkPlanet.h"

namespace ephemeris {

class EkMilkyWay : public EkPlanet {
public:
    explicit EkMilkyWay(const EkPosition& observer) : EkPlanet(observer) {}
    ~EkMilkyWay() override = default;

    Vector3D GetEclipticPosition(double T, bool highPrecision) override;
    // True equatorial unit vector of date; the precision flag is ignored.
    Vector3D GetEquatorialPosition(double mjd, double deltaT, bool highPrecision) override;
    double CalculateSinPi(double distance) override;
    double CalculateSemidiameterAtUnitDistance(double sinPi, double distance) override;

    // Rise and set of the centre in the 24 hours from mjd0 (the start of the night, dusk), and
    // the part of the night [dusk, dawn] in which it is up.
    void FindRiseSet(double mjd0, double deltaT, double dawn, double dusk, double* rise, double* set,
                     double* visibleFrom, double* visibleTo);
    // Visible window from rise, set, dawn and dusk (MJDs or sentinels); kAlwaysBelow for both
    // when there is no astronomical night or the centre is not up in it.
    static void FindVisibleFromTo(double rise, double set, double dawn, double dusk, double* visibleFrom,
                                  double* visibleTo);

    // Horizontal position of the centre and the band's orientation for an instant; sets the
    // body's horizontal azimuth and apparent elevation. Returns the signed azimuth difference
    // (degrees) from the band's horizon crossing nearer the centre to its highest point.
    double CalculateMilkyWayPosition(double mjd, double deltaT, Vector3D* gc, Vector3D* east, double* maxAngle,
                                     double* maxAngleAzimuth, double* gcAngle);

    std::vector<double> values_;  // owned list, empty at construction
};

}  // namespace ephemeris
