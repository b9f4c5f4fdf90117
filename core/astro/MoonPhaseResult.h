#pragma once
// The moon phase data of an instant: the phase type (one of the eight MoonPhaseType values), the
// illuminated fraction, the bright limb's drawing angle, both bodies' elevations and the MJD of
// the principal phase that falls on the local day.
#include <cstdint>
#include <optional>
#include <string>

namespace skyvela {

class MoonPhaseResult {
public:
    std::int32_t phase() const { return phase_; }
    float phaseIllumination() const { return phaseIllumination_; }
    float zenithAngle() const { return zenithAngle_; }  // radians
    float moonElevation() const { return moonElevation_; }  // degrees, apparent
    float sunElevation() const { return sunElevation_; }    // degrees, apparent
    // The principal phase of the local day: -2 when none, 0 when not looked for.
    double mjdPhase() const { return mjdPhase_; }

    void setPhase(std::int32_t v) { phase_ = v; }
    void setPhaseIllumination(float v) { phaseIllumination_ = v; }
    void setZenithAngle(float v) { zenithAngle_ = v; }
    void setMoonElevation(float v) { moonElevation_ = v; }
    void setSunElevation(float v) { sunElevation_ = v; }
    void setMjdPhase(double v) { mjdPhase_ = v; }

    // "<name> <new line?><suffix>": the name given or that of the phase; for the four
    // intermediate phases the suffix is the lit percentage "(12.3%)", for a principal phase the
    // localized percentage with the time of the phase.
    std::string phaseStringWithPhaseName(const std::optional<std::string>& name, bool percentageInNewLine) const;
    std::string phaseString() const { return phaseStringWithPhaseName(std::nullopt, false); }
    std::string phaseStringWithPercentageInNewLine(bool newLine) const {
        return phaseStringWithPhaseName(std::nullopt, newLine);
    }
    std::string phaseStringWithPhaseName(const std::string& name) const { return phaseStringWithPhaseName(name, false); }

private:
    std::int32_t phase_ = 0;
    float phaseIllumination_ = 0.0f;
    float zenithAngle_ = 0.0f;
    float moonElevation_ = 0.0f;
    float sunElevation_ = 0.0f;
    double mjdPhase_ = 0.0;
};

}  // namespace skyvela
