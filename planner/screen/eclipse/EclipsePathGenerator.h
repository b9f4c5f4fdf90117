#pragma once
// The path of a solar eclipse on the ground, from its Besselian elements: the central line and
// the northern and southern limits of the umbra (totality) or antumbra (annularity), the point
// of greatest eclipse and the first and last contacts of the penumbra with the Earth (P1, P4),
// written as the KML file the planner's map shows. Partial eclipses have no central line: their
// file holds the points only. Everything is computed on the reference ellipsoid; times are
// hours from the elements' t0 (dynamical time).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/astro/SunEclipseCalculator.h"
#include "platform/sensors/LocationCoordinate2D.h"

namespace skyvela {

class EclipsePathGenerator {
public:
    struct PathPoint {
        double t = 0;  // hours from t0
        platform::LocationCoordinate2D coordinate{0, 0};
    };
    // Runs of consecutive points: a line breaks where the shadow leaves the Earth.
    using Line = std::vector<PathPoint>;

    struct Path {
        std::vector<Line> centralLine, northernLimit, southernLimit;
        std::optional<PathPoint> greatestEclipse, firstContact, lastContact;
        bool central() const { return !centralLine.empty(); }
    };

    explicit EclipsePathGenerator(const ephemeris::SunEclipseElements& elements) : e_(elements) {}

    // The ground point under the shadow axis at t, none when the axis misses the Earth.
    std::optional<platform::LocationCoordinate2D> centralPoint(double t) const;
    // The northern (YES) or southern limit at t, none when that edge does not touch the Earth.
    std::optional<platform::LocationCoordinate2D> limitPoint(double t, bool northern) const;
    // The hour of greatest eclipse: where the shadow axis passes closest to the Earth's centre.
    double greatestEclipseTime() const;
    // The ground point of greatest eclipse: on the central line for a central eclipse, else the
    // point of the Earth's limb nearest the axis.
    std::optional<platform::LocationCoordinate2D> greatestEclipsePoint() const;

    // The whole path, sampled every `stepMinutes` from t0 - 3 h to t0 + 3 h.
    Path generate(double stepMinutes = 1.0) const;
    // The KML document of a path: styled lines named "Central Line", "Northern Limit" and
    // "Southern Limit", points named "Greatest Eclipse", "P1" and "P4".
    static std::string kml(const Path& path, const std::string& documentName);

    // The ground coordinate of a point (xi, eta) of the fundamental plane at t; none off the Earth.
    std::optional<platform::LocationCoordinate2D> groundPoint(double t, double xi, double eta) const;

    // Great-circle distance on a sphere of 6371 km.
    static double approximateKm(platform::LocationCoordinate2D a, platform::LocationCoordinate2D b);

private:
    static std::vector<Line> runs(double stepHours,
                                  const std::function<std::optional<platform::LocationCoordinate2D>(double)>& f);
    struct Elements {
        double x, y, d, mu, l1, l2, dx, dy, dd, dmu;  // d, mu, dd, dmu in radians (per hour)
    };
    Elements at(double t) const;
    std::optional<double> contactTime(bool first) const;
    std::optional<platform::LocationCoordinate2D> limbPoint(double t) const;
    ephemeris::SunEclipseElements e_;
};

}  // namespace skyvela
