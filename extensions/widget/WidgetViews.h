#pragma once
// The faces of the five widgets, built afresh from each entry.
#include <optional>
#include <string>
#include <vector>

#include "extensions/widget/WidgetData.h"
#include "platform/graphics/Path.h"
#include "platform/widgets/WidgetView.h"

namespace skyvela {

// --- Sun ---
platform::WidgetViewPtr SunLightWidgetView(const SunLightWidgetData& data, const std::optional<MoonWidgetData>& moonData,
                                           const std::optional<GalacticCenterWidgetData>& gcData,
                                           platform::WidgetFamily family, bool isTinted);
platform::WidgetViewPtr SunInfoViewMedium(const SunLightWidgetData& data, platform::WidgetFamily family, bool isTinted);

// --- Moon ---
platform::WidgetViewPtr MoonWidgetView(const MoonWidgetData& data, const std::optional<GalacticCenterWidgetData>& gcData,
                                       platform::WidgetFamily family, bool isTinted);
platform::WidgetViewPtr MoonInfoViewMedium(const MoonWidgetData& moonData,
                                           const std::optional<GalacticCenterWidgetData>& gcData,
                                           platform::WidgetFamily family, bool isTinted);
// The shadow of the moon's disc in a w x h square, before its rotation: empty for p >= 1.
platform::Path moonShadowPath(double w, double h, float phase, bool isMoonWaning);
// The brightness factor of the shadow for a sun elevation (1 above 4 degrees, 0 below -4).
float moonShadowBrightness(float sunElevation);
platform::Color moonShadowColor(float sunElevation, bool isTinted);

// --- Milky Way ---
platform::WidgetViewPtr GalacticCenterWidgetView(const GalacticCenterWidgetData& data, platform::WidgetFamily family,
                                                 bool isTinted);
platform::WidgetViewPtr GalacticCenterInfoView(const GalacticCenterWidgetData& data, platform::WidgetFamily family,
                                               bool isTinted);
// "0h", "30min", "3h 15min" in the units of the "Common" table.
std::string moonlessHoursText(float hours);
std::string notVisibleUntilText(platform::Date date);

// --- Plans ---
platform::WidgetViewPtr PlansWidgetView(const std::vector<PlanItem>& plans, platform::WidgetFamily family, bool isTinted);
// "skyvela://plan?id=ID" for an item with an id (put in as it is), else "skyvela://plans".
std::string planLink(const PlanItem& item);

// The entry's face for a kind, in the entry's theme.
platform::WidgetViewPtr widgetEntryView(const std::string& kind, const WidgetEntry& entry, platform::WidgetFamily family,
                                        bool isTinted);

}  // namespace skyvela
