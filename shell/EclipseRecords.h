#pragma once
// What the planner and the eclipse chooser take from the stored eclipse records: the elements
// that the local-circumstance calculators work from, and the check that keeps an overlay file
// name from the data inside the eclipses folder of the documents.
#include <optional>
#include <string>

#include "core/astro/MoonEclipseCalculator.h"
#include "core/astro/SunEclipseCalculator.h"

namespace skyvela {

class Eclipse;

struct EclipseRecords {
    // The eclipse's Julian Date followed by its solar record's 27 numbers, attribute by
    // attribute; none for a lunar eclipse or a solar one without its record.
    static std::optional<ephemeris::SunEclipseElements> sunEclipseElements(const Eclipse& eclipse);
    // The eclipse's Julian Date followed by its lunar record's 21 numbers; none for a solar
    // eclipse or a lunar one without its record.
    static std::optional<ephemeris::MoonEclipseElements> moonEclipseElements(const Eclipse& eclipse);

    // True when the name can stand as one file name inside a folder: not empty, not "." or
    // "..", no path separator and no control character. Overlay names come from data.
    static bool isSafeOverlayFileName(const std::string& name);
};

}  // namespace skyvela
