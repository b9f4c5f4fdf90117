#pragma once
// A galactic-centre event of an information screen, with the band's angle.
#include "core/astro/BodyInfoEvent.h"

namespace skyvela {

class BodyInfoMilkyWayEvent : public BodyInfoEvent {
public:
    static std::shared_ptr<BodyInfoMilkyWayEvent> create(double mjd, std::string name) {
        return std::shared_ptr<BodyInfoMilkyWayEvent>(new BodyInfoMilkyWayEvent(mjd, std::move(name)));
    }
    double galacticCenterAngle() const { return galacticCenterAngle_; }
    void setGalacticCenterAngle(double v) { galacticCenterAngle_ = v; }

protected:
    using BodyInfoEvent::BodyInfoEvent;

private:
    double galacticCenterAngle_ = 0.0;
};

}  // namespace skyvela
