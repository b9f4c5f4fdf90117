#pragma once
// How the named places of an eclipse path file look on the planner's map: the points of greatest
// eclipse and greatest duration get their icons and open the solar-eclipse article when their
// callout is tapped; contact points (P1-P4, U1-U4) and visibility labels become small dark text
// badges that cannot be tapped. The article's web site is the setting
// "planner_eclipse_article_site"; empty (the default) opens nothing.
#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "map/MapMarkerInfo.h"
#include "platform/graphics/Image.h"

namespace platform { class ViewController; }

namespace skyvela {

inline constexpr const char* kUserDefaultsEclipseArticleSite = "planner_eclipse_article_site";

class PlannerEclipseMarkers {
public:
    // Tags handed back on a callout tap.
    static constexpr long kTagGreatestDuration = 988;
    static constexpr long kTagGreatestEclipseSolar = 987;
    static constexpr long kTagGreatestEclipseLunar = 993;

    // The marker of a place named `name` of the current eclipse's path file.
    static std::shared_ptr<MapMarkerInfo> mapMarkerInfo(const std::string& name, bool solarEclipse);

    // The wide (100 x 30) badge of a text.
    static std::shared_ptr<platform::Image> createMarkerImageFromText(const std::string& text);
    // A badge 100 (wide) or 30 (small) points by 30: a translucent black rounded box with the
    // white text centred, shrunk from 11 down to 9 points and word-wrapped when still too wide.
    static std::shared_ptr<platform::Image> createMarkerImageFromText(const std::string& text, bool bigRect);
    // Whether the text needs wrapping in a badge of that width (too wide even at 9 points).
    static bool textNeedsWrapping(const std::string& text, bool bigRect);

    // The article's address for a tapped tag: the site, the localized article path and "#ge"
    // for 987 and 993, "#gd" otherwise; none while the site setting is empty.
    static std::optional<std::string> articleURLForTag(const std::any& tag);
    // Shows the article over `presenter` (a web page screen), or hands it to the system when
    // there is no presenter. Returns whether anything was opened.
    static bool didTapOnMarkerWithTag(const std::any& tag, platform::ViewController* presenter);
};

}  // namespace skyvela
