#include "core/astro/MoonPhaseResult.h"

#include "core/astro/EphemerisTexts.h"
#include "core/astro/EphemerisUtils.h"

namespace skyvela {

std::string MoonPhaseResult::phaseStringWithPhaseName(const std::optional<std::string>& name,
                                                      bool percentageInNewLine) const {
    const std::string phaseName = name ? *name : EphemerisUtils::moonPhaseToString(phase_);
    // The percentage is taken in single precision, as the fraction is stored.
    const float percentage = phaseIllumination_ * 100.0f;
    std::string suffix;
    if (static_cast<std::uint32_t>(phase_) > 3u) {
        suffix = texts::format("(%.1f%%)", {static_cast<double>(percentage)});
    } else {
        suffix = texts::format(texts::ephemeris("moon_phase_percentage"),
                               {static_cast<double>(percentage), EphemerisUtils::mjdToString(mjdPhase_)});
    }
    return phaseName + " " + (percentageInNewLine ? "\n" : "") + suffix;
}

}  // namespace skyvela
