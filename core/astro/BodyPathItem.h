#pragma once
// One point of a body's path over a day, as the planner draws it: azimuth and elevation
// (radians), the instant, and whether the point carries a time label, is the rise or the set,
// or starts a new piece of the path.
#include <string>

namespace skyvela {

class BodyPathItem {
public:
    // With addTimeString, the time label is the short time of the instant (whole minute) with
    // every ":00" removed: 18:00 gives 18, 6:00 PM gives 6 PM, 18:20 stays.
    BodyPathItem(double azimuth, double elevation, double mjd, bool addTimeString);

    double azimuth() const { return azimuth_; }
    double elevation() const { return elevation_; }
    double mjd() const { return mjd_; }
    bool isMainPoint() const { return isMainPoint_; }
    bool isRise() const { return isRise_; }
    bool isSet() const { return isSet_; }
    bool breakPath() const { return breakPath_; }
    const std::string& timeString() const { return timeString_; }

    void setAzimuth(double v) { azimuth_ = v; }
    void setElevation(double v) { elevation_ = v; }
    void setMjd(double v) { mjd_ = v; }
    void setIsMainPoint(bool v) { isMainPoint_ = v; }
    void setIsRise(bool v) { isRise_ = v; }
    void setIsSet(bool v) { isSet_ = v; }
    void setBreakPath(bool v) { breakPath_ = v; }

private:
    double azimuth_;
    double elevation_;
    double mjd_;
    bool isMainPoint_ = false;
    bool isRise_ = false;
    bool isSet_ = false;
    bool breakPath_ = false;
    std::string timeString_;
};

}  // namespace skyvela
