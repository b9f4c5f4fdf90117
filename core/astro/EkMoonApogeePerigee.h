#pragma once
// Apogees and perigees of the moon from periodic series. The series give Julian Ephemeris Days
// (dynamical time); the records hold UT, delta T taken off.
#include <vector>

#include "core/astro/EkApogeePerigee.h"

namespace ephemeris {

class EkMoonApogeePerigee {
public:
    EkMoonApogeePerigee() = default;

    // k counts anomalistic months from the perigee of 1999-12-22: a whole number is a perigee,
    // a half an apogee (each within 0.001). Fills the record and returns true for those;
    // returns false and leaves the record alone for any other k.
    bool CalculateForK(double k, EkApogeePerigee* record);

    // Appends the apogees and perigees from the perigee before the year (November or December
    // of the previous year) to the last event in January of the next year.
    void CalculateValuesForYear(int year, std::vector<EkApogeePerigee>& list);

    // The periodic terms of one event at the current arguments: add to the time sum (days)
    // and to the parallax sum (arcseconds, constant term included).
    void SumTermsApogee();
    void SumTermsPerigee();

    double jde() const { return jde_; }
    double timeTerms() const { return timeTerms_; }
    double parallax() const { return parallax_; }

private:
    double jde_ = 0.0;        // mean instant
    double T_ = 0.0;          // Julian centuries from J2000
    double D_ = 0.0;          // mean elongation, radians
    double M_ = 0.0;          // sun's mean anomaly, radians
    double F_ = 0.0;          // moon's argument of latitude, radians
    double timeTerms_ = 0.0;  // days
    double parallax_ = 0.0;   // arcseconds
};

}  // namespace ephemeris
