#pragma once
// A body of the sky seen by one observer: the abstract base of the sun, the moon, the galactic
// centre and fixed stars. One call takes the body through ecliptic position of date, mean
// equator of date, nutation, apparent sidereal time, topocentric hour angle and declination,
// horizon coordinates and refraction; the results stay in the public fields. The searches for
// rise, set, twilight crossings, transit and azimuth are here too.
//
// A body belongs to one caller and is used on that caller's thread only.
#include <functional>

#include "core/astro/EkPolar.h"
#include "core/astro/EkPosition.h"
#include "core/astro/Matrix3D.h"
#include "core/astro/SearchEvent.h"
#include "core/astro/Vector3D.h"

namespace ephemeris {

class EkPlanet {
public:
    explicit EkPlanet(const EkPosition& observer);
    virtual ~EkPlanet() = default;

    EkPlanet(const EkPlanet&) = default;
    EkPlanet& operator=(const EkPlanet&) = default;

    // ---- Overridable operations -------------------------------------------------------

    // Rise and set (kind kRiseSet) or the crossing of a fixed twilight altitude within the 24
    // hours from mjd0 (UT); writes MJDs or the sentinels kNoEvent, kAlwaysAbove, kAlwaysBelow.
    // A kind outside 0 to 5 is a programming error: the program stops, in every build.
    virtual void FindEvents(SearchEvent kind, double mjd0, double deltaT, double* rise, double* set);
    // Geocentric ecliptic position of date for T (Julian centuries of dynamical time from J2000).
    virtual Vector3D GetEclipticPosition(double T, bool highPrecision) = 0;
    // True equatorial position of date for an MJD (UT) and delta T (days). Leaves the position
    // before nutation in equatorial_ and stores obliquity and nutation.
    virtual Vector3D GetEquatorialPosition(double mjd, double deltaT, bool highPrecision);
    // Sine of the horizontal parallax for a distance in the body's unit.
    virtual double CalculateSinPi(double distance) = 0;
    // Geocentric semidiameter in degrees from the sine of the parallax and the distance.
    virtual double CalculateSemidiameterAtUnitDistance(double sinPi, double distance) = 0;

    // ---- Observer --------------------------------------------------------------------

    const EkPosition& observer() const { return observer_; }
    void SetObserver(const EkPosition& observer) { observer_ = observer; }

    // ---- Position chain ----------------------------------------------------------------

    // Full position for an MJD (UT) and delta T (days); returns the apparent elevation (degrees).
    double CalculateEclipticEquatorialAndHorizontalPositions(double mjd, double deltaT, bool highPrecision);
    // Stores the mean obliquity of date for T and returns R_x(-obliquity).
    Matrix3D EclipticToEquatorialMatrix(double T);
    // Stores the nutation in longitude and obliquity for T and returns the nutation rotation.
    Matrix3D NutationMatrix(double T);
    // Apparent Greenwich sidereal time (hours, not reduced) from the stored nutation angles.
    double CalculateApparentSiderealTime(double mjd);
    // Stores hour_angle_ and writes the topocentric hour angle and declination (radians) and the
    // topocentric semidiameter (degrees).
    void EquatorialToTopocentricCoordinates(double apparentSiderealTime, Vector3D* equatorial, double* hourAngle,
                                            double* declination, double* semidiameter);
    // Azimuth from north through east and true elevation (degrees) with the distance.
    EkPolar TopocentricToHorizontalCoordinates(double hourAngle, double declination, double distance);

    // ---- Refraction and dip ------------------------------------------------------------

    double TrueToApparentElevation(double trueElevation, double altitude, double height);
    double RefractionApparent(double apparentElevation, double unused);
    double RefractionTrue(double trueElevation);
    double ApparentToTrueElevation(double apparentElevation, double altitude, double height);

    // ---- Frames --------------------------------------------------------------------

    // Shadow length per unit of object height: 1 / tan(elevation).
    double ShadowRatio() const;
    // Unit vector of right ascension and declination of a horizontal direction (degrees).
    Vector3D HorizontalToEquatorialPosition(double mjd, double deltaT, double azimuth, double elevation);
    // Local hour angle (radians, [0, 2 pi)) of a right ascension (radians).
    double LocalHourAngle(double rightAscension, double mjd, double deltaT);

    // ---- Searches --------------------------------------------------------------------

    // Geocentric elevation (degrees) of an apparent elevation h, with parallax for s > 0.
    double GetGeoElevation(double sinPi, double apparentElevation);
    // Sine of the geocentric threshold altitude of an event.
    double GetSinH(double apparentElevation, AltitudeType type, double distance);
    // Sine of the geocentric altitude at mjd0 + hour / 24 (no refraction, no parallax).
    double SinAlt(double mjd0, double deltaT, double hour, double cosLatitude, double sinLatitude);
    // Meridian transit on the day from mjd0 (to about a second), or kNoEvent.
    double FindTransit(double mjd0, double deltaT);
    // MJD within the day at which the body stands at an azimuth (degrees) above the horizon (or
    // within a degree below it, rising or setting), or kAlwaysBelow when it never does.
    double FindTimeAtAzimuth(double azimuth, double mjd0, double deltaT);
    // The crossing of an azimuth within the day at any elevation: the crossing above the horizon
    // when there is one, else the one below it; when neither root reaches the azimuth, the last
    // estimate (an instant of the day at which the caller checks the azimuth). kAlwaysBelow only
    // for inputs that are not finite.
    double FindCrossingAtAzimuth(double azimuth, double mjd0, double deltaT);
    // Asked before every scanned minute by the scans below; true ends the scan with no answer.
    using StopRequest = std::function<bool()>;
    // Minute-by-minute scan for an azimuth; -1 when no minute qualifies.
    double ScanTimeAtAzimuth(double azimuth, double mjd0, double deltaT, const StopRequest& stop = {});
    // MJD at which the body stands at an azimuth and elevation within tolerances, or kAlwaysBelow.
    double FindTimeAtAzimuthElevation(double azimuth, double azimuthTolerance, double elevation,
                                      double elevationTolerance, double mjd0, double deltaT,
                                      const StopRequest& stop = {});

    // ---- State of the last calculation -------------------------------------------------

    EkPosition observer_;
    double refraction_scale_;
    Vector3D ecliptic_;
    Vector3D equatorial_;
    EkPolar horizontal_;
    double semidiameter_ = 0.0;
    double hour_angle_ = 0.0;
    double obliquity_ = 0.0;
    double nutation_longitude_ = 0.0;
    double nutation_obliquity_ = 0.0;

protected:
    // Mean obliquity of the ecliptic of date (IAU 1976), radians.
    static double MeanObliquity(double T);
    // One root of the azimuth equation (sign picks it), improved up to 10 times; NaN when the
    // iteration leaves the numbers.
    double AzimuthRoot(double azimuth, double mjd0, double deltaT, double sign);
    // Low-precision horizontal position (azimuth, apparent elevation) at an instant.
    void LowPrecisionHorizontal(double mjd, double deltaT, double* azimuth, double* elevation);
};

}  // namespace ephemeris
