#pragma once
// A moon event of an information screen, with the phase data to draw the moon.
//
// The picture of the moon with its phase shadow is composed by the interface layer, which
// installs a provider once at start-up (setMoonPhaseImageProvider). The provider receives the
// phase data (zenithAngle, phase, sunElevation, phaseIllumination; no supermoon mark) and
// returns the image "moon" with the shadow drawn; without a provider there is no image.
#include <functional>
#include <memory>

#include "core/astro/BodyInfoEvent.h"
#include "core/astro/MoonPhaseResult.h"

namespace platform {
class Image;
}  // namespace platform

namespace skyvela {

class BodyInfoMoonEvent : public BodyInfoEvent {
public:
    using MoonPhaseImageProvider = std::function<std::shared_ptr<platform::Image>(const MoonPhaseResult& phaseData)>;

    static std::shared_ptr<BodyInfoMoonEvent> create(double mjd, std::string name) {
        return std::shared_ptr<BodyInfoMoonEvent>(new BodyInfoMoonEvent(mjd, std::move(name)));
    }

    const MoonPhaseResult& phaseData() const { return phaseData_; }
    void setPhaseData(const MoonPhaseResult& v) { phaseData_ = v; }

    // The moon with the shadow of phaseData; the width is not used. Null without a provider.
    std::shared_ptr<platform::Image> moonPhaseImageWithWidth(double width) const;

    static void setMoonPhaseImageProvider(MoonPhaseImageProvider provider);

protected:
    using BodyInfoEvent::BodyInfoEvent;

private:
    MoonPhaseResult phaseData_;
};

}  // namespace skyvela
