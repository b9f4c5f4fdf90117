#pragma once
// The Earth's heliocentric longitude and distance from the planetary theory VSOP87 (series D,
// ecliptic and equinox of date), truncated to its largest terms (down to 2.5e-7 rad), and
// from them the sun's apparent geocentric longitude: FK5 frame, nutation in longitude (the
// IAU 1980 series) and annual aberration. About one arcsecond over several thousand years
// (a second of arc is some 24 seconds of the sun's motion), for the instants of the
// equinoxes and solstices.
namespace ephemeris::earth_series {

// Heliocentric ecliptic longitude of date (radians, not reduced) and distance (au) of the
// Earth at a Julian ephemeris day.
double HeliocentricLongitude(double julianEphemerisDay);
double Distance(double julianEphemerisDay);
// Nutation in longitude (degrees) at a Julian ephemeris day.
double NutationInLongitude(double julianEphemerisDay);
// Apparent geocentric ecliptic longitude of the sun (degrees, 0 to 360).
double ApparentSolarLongitude(double julianEphemerisDay);
// The Julian ephemeris day nearest `estimate` at which the apparent longitude is `degrees`
// (the estimate within a few days of it).
double InstantOfApparentLongitude(double degrees, double estimate);

}  // namespace ephemeris::earth_series
