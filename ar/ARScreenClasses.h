#pragma once
// Registers the camera-overlay screens by class name, so that links, the settings and the
// command line can open them; and holds what the command line asks of them.
#include <memory>
#include <optional>

#include "platform/foundation/Date.h"

namespace skyvela {

class SpotStarsModel;

void registerARScreenClasses();

// The date the sun and moon view opened by name shows (nothing: the present).
void setARLaunchDate(std::optional<platform::Date> date);
std::optional<platform::Date> arLaunchDate();

// The spot-stars finder's lens until a calculator gives its own: 24 mm at f/2.8 on a
// 24-megapixel full-frame sensor.
std::shared_ptr<SpotStarsModel> sampleSpotStarsModel();

}  // namespace skyvela
