#pragma once
// A sun event of an information screen, drawn in the colour of the light that begins.
#include "core/astro/BodyInfoEvent.h"
#include "core/astro/EphemerisColor.h"

namespace skyvela {

class BodyInfoSunEvent : public BodyInfoEvent {
public:
    static std::shared_ptr<BodyInfoSunEvent> create(double mjd, std::string name) {
        return std::shared_ptr<BodyInfoSunEvent>(new BodyInfoSunEvent(mjd, std::move(name)));
    }
    const EphemerisColor& bodyColor() const { return bodyColor_; }
    void setBodyColor(const EphemerisColor& v) { bodyColor_ = v; }

protected:
    using BodyInfoEvent::BodyInfoEvent;

private:
    EphemerisColor bodyColor_;
};

}  // namespace skyvela
