#pragma once
// Registers the camera-overlay screens by class name, so that links, the settings and the
// command line can open them; and holds what the command line asks of them.
#include <optional>

#include "platform/foundation/Date.h"

namespace skyvela {

void registerARScreenClasses();

// The date the sun and moon view opened by name shows (nothing: the present).
void setARLaunchDate(std::optional<platform::Date> date);
std::optional<platform::Date> arLaunchDate();

}  // namespace skyvela
