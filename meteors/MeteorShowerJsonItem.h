#pragma once
// One record of the shipped catalogue "meteors.json", as read (angles in degrees).
#include <cstdint>
#include <string>

namespace skyvela {

struct MeteorShowerJsonItem {
    std::int64_t id = 0;
    std::string name;
    std::string iau;
    std::string imo;
    std::string constellation;
    std::int64_t month = 0;
    std::string starts;
    std::string ends;
    double sl = 0.0;
    std::int64_t showerClass = 0;
    double w = 0.0;
    double zhr = 0.0;
    double ra = 0.0;
    double dec = 0.0;
    double raDrift = 0.0;
    double decDrift = 0.0;
    double speed = 0.0;
    double r = 0.0;
    std::string parent;
};

}  // namespace skyvela
