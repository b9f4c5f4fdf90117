#pragma once
// The five widgets, in the order they are offered, and their providers: each builds an entry for
// a family and a configuration (a placeholder, a snapshot, or a timeline of one entry with its
// reload policy).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "extensions/widget/LocationWidget.h"
#include "extensions/widget/WidgetAstrolib.h"
#include "extensions/widget/WidgetConfiguration.h"
#include "extensions/widget/WidgetData.h"
#include "platform/widgets/Timeline.h"
#include "platform/widgets/WidgetFamily.h"

namespace skyvela {

inline constexpr const char* kSunWidgetKind = "SunWidget";
inline constexpr const char* kMoonWidgetKind = "MoonWidget";
inline constexpr const char* kGalacticCenterWidgetKind = "GalacticCenterSmallWidget";
inline constexpr const char* kSkyvelaWidgetKind = "SkyvelaWidget";
inline constexpr const char* kPlansWidgetKind = "PlansWidget";

struct WidgetKindInfo {
    std::string kind;
    std::vector<platform::WidgetFamily> families;
    std::string displayNameKey, descriptionKey;  // table "Common"
};
const std::vector<WidgetKindInfo>& widgetKinds();
const WidgetKindInfo* widgetKindNamed(const std::string& kind);

class WidgetProvider {
public:
    using Completion = std::function<void(platform::Timeline<WidgetEntry>)>;
    virtual ~WidgetProvider() = default;
    virtual WidgetEntry placeholder(platform::WidgetFamily family) = 0;
    virtual WidgetEntry snapshot(const WidgetConfiguration& configuration, platform::WidgetFamily family) = 0;
    // Calls the completion once (at once or from a later callback on the main loop).
    virtual void getTimeline(const WidgetConfiguration& configuration, platform::WidgetFamily family,
                             Completion completion) = 0;
};

// A place-based provider: the sun (both kinds), the moon or the Milky Way.
class PlaceWidgetProvider : public WidgetProvider {
public:
    PlaceWidgetProvider(std::string kind, LocationServices services);
    WidgetEntry placeholder(platform::WidgetFamily family) override;
    WidgetEntry snapshot(const WidgetConfiguration& configuration, platform::WidgetFamily family) override;
    void getTimeline(const WidgetConfiguration& configuration, platform::WidgetFamily family,
                     Completion completion) override;
    // The flags each kind computes with for a family.
    static unsigned flagsFor(const std::string& kind, platform::WidgetFamily family);
    // The sun's reload: R = now + 30 min, moved to the next change of light E (rounded up to the
    // whole minute) when E is later than now and before now + 60 min.
    static platform::Date sunReloadDate(platform::Date now, double nextEventMjd);
    WidgetAstrolib& astrolib() { return astrolib_; }
    LocationWrapper& locationWrapper() { return wrapper_; }

private:
    WidgetEntry entryFromModel(const std::string& kind, platform::WidgetFamily family, std::int32_t status,
                               std::optional<std::string> address, bool isCurrentLocation, bool computed);
    std::string kind_;
    LocationServices services_;
    LocationWrapper wrapper_;
    WidgetAstrolib astrolib_;
};

// The next saved plans from the user's store, opened read-only (never created, migrated or scanned).
class PlansProvider : public WidgetProvider {
public:
    explicit PlansProvider(std::string storePath);
    WidgetEntry placeholder(platform::WidgetFamily family) override;
    WidgetEntry snapshot(const WidgetConfiguration& configuration, platform::WidgetFamily family) override;
    void getTimeline(const WidgetConfiguration& configuration, platform::WidgetFamily family,
                     Completion completion) override;
    // Up to `limit` plans dated from the start of today (device zone) on, earliest first; none
    // when the store is missing or cannot be read.
    std::vector<PlanItem> loadPlans(std::size_t limit = 4) const;
    static const std::vector<PlanItem>& placeholderPlans();
    // The characters a link's query keeps as they are; every other byte is escaped.
    static std::string percentEncode(const std::string& text);
    static std::string percentDecode(const std::string& text);

private:
    std::string storePath_;
};

std::unique_ptr<WidgetProvider> makeWidgetProvider(const std::string& kind, const LocationServices& services,
                                                   const std::string& storePath);

}  // namespace skyvela
