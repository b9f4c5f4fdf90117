#pragma once
// The entities of the two stores, declared without their classes, so that the static store
// builder (tools/) shares them: the user store "Skyvela" (plans, folders, the user's points,
// cameras and photos) and the read-only static store "SkyvelaStatic" (cameras and brands,
// points of interest and categories, eclipses with their elements).
#include "platform/store/ManagedObjectModel.h"

namespace skyvela {

inline constexpr const char* kSkyvelaModelName = "Skyvela";
inline constexpr const char* kSkyvelaStaticModelName = "SkyvelaStatic";

void declareSkyvelaEntities(platform::ManagedObjectModel& model);
void declareSkyvelaStaticEntities(platform::ManagedObjectModel& model);

// The element attributes of EclipseSolar and EclipseLunar, in element order.
extern const char* const kEclipseSolarElementKeys[27];
extern const char* const kEclipseLunarElementKeys[21];

}  // namespace skyvela
