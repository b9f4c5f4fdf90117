#include "extensions/widget/WidgetKinds.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "core/astro/CachedCalendar.h"
#include "core/astro/DateEphemeris.h"
#include "extensions/widget/WidgetShared.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/URL.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/Predicate.h"
#include "shell/Planning.h"
#include "shell/SkyvelaModel.h"

namespace skyvela {

using platform::WidgetFamily;

const std::vector<WidgetKindInfo>& widgetKinds() {
    static const std::vector<WidgetKindInfo> kinds = {
        {kSunWidgetKind, {WidgetFamily::systemSmall, WidgetFamily::systemMedium}, "appwidget_sun", "appwidget_sun_description"},
        {kMoonWidgetKind, {WidgetFamily::systemSmall, WidgetFamily::systemMedium}, "appwidget_moon", "appwidget_moon_description"},
        {kGalacticCenterWidgetKind, {WidgetFamily::systemSmall}, "appwidget_milky_way", "appwidget_milky_way_description"},
        {kSkyvelaWidgetKind, {WidgetFamily::systemLarge}, "Skyvela", "appwidget_skyvela_description"},
        {kPlansWidgetKind, {WidgetFamily::systemSmall, WidgetFamily::systemMedium}, "appwidget_plans", "appwidget_plans_description"},
    };
    return kinds;
}

const WidgetKindInfo* widgetKindNamed(const std::string& kind) {
    for (const auto& k : widgetKinds())
        if (k.kind == kind) return &k;
    return nullptr;
}

// --- Place-based kinds --------------------------------------------------------------------------

PlaceWidgetProvider::PlaceWidgetProvider(std::string kind, LocationServices services)
    : kind_(std::move(kind)), services_(std::move(services)) {}

unsigned PlaceWidgetProvider::flagsFor(const std::string& kind, WidgetFamily family) {
    if (kind == kMoonWidgetKind) return family == WidgetFamily::systemSmall ? 4u : 12u;
    if (kind == kGalacticCenterWidgetKind) return 8u;
    if (family == WidgetFamily::systemSmall) return 1u;
    if (family == WidgetFamily::systemMedium) return 3u;
    return 15u;
}

platform::Date PlaceWidgetProvider::sunReloadDate(platform::Date now, double nextEventMjd) {
    platform::Date r = now.dateByAddingTimeInterval(30 * 60);
    if (nextEventMjd <= 0) return r;
    // Rounded up to the whole minute: a reload a little early would find the same change again.
    const double seconds = DateEphemeris::dateFromModifiedJulianDay(nextEventMjd, true).timeIntervalSinceReferenceDate();
    const platform::Date e(std::ceil(seconds / 60.0) * 60.0);
    if (e > now && e.timeIntervalSinceDate(r) < 30 * 60) r = e;
    return r;
}

WidgetEntry PlaceWidgetProvider::placeholder(WidgetFamily) {
    WidgetEntry e;
    e.date = widgetNow();
    if (kind_ == kMoonWidgetKind) {
        e.moon = MoonWidgetData::placeholder();
        e.galacticCenter = GalacticCenterWidgetData::placeholder();
    } else if (kind_ == kGalacticCenterWidgetKind) {
        e.galacticCenter = GalacticCenterWidgetData::placeholder();
    } else {
        e.sun = SunLightWidgetData::placeholder();
        e.moon = MoonWidgetData::placeholder();
        e.galacticCenter = GalacticCenterWidgetData::placeholder();
    }
    return e;
}

WidgetEntry PlaceWidgetProvider::entryFromModel(const std::string& kind, WidgetFamily family, std::int32_t status,
                                                std::optional<std::string> address, bool isCurrentLocation, bool computed) {
    WidgetEntry e;
    e.date = widgetNow();
    const bool large = family != WidgetFamily::systemSmall && family != WidgetFamily::systemMedium;
    if (kind == kMoonWidgetKind) {
        e.moon = MoonWidgetData::make(&astrolib_, status, address, isCurrentLocation);
        if (family != WidgetFamily::systemSmall && computed)
            e.galacticCenter = GalacticCenterWidgetData::make(astrolib_, status, address, isCurrentLocation);
    } else if (kind == kGalacticCenterWidgetKind) {
        e.galacticCenter = GalacticCenterWidgetData::make(astrolib_, status, address, isCurrentLocation);
    } else {
        e.sun = SunLightWidgetData::make(&astrolib_, status, address, isCurrentLocation);
        if (large && computed) {
            e.moon = MoonWidgetData::make(&astrolib_, status, address, isCurrentLocation);
            e.galacticCenter = GalacticCenterWidgetData::make(astrolib_, status, address, isCurrentLocation);
        }
    }
    return e;
}

WidgetEntry PlaceWidgetProvider::snapshot(const WidgetConfiguration& configuration, WidgetFamily family) {
    // The preview place computes in its own zone, not in the zone of the last timeline's place.
    const platform::LocationCoordinate2D place = LocationWidget::previewLocation(services_);
    astrolib_.setCurrentLocation(place);
    const bool placeholderPlace = place.latitude == placeholderLocation().latitude &&
                                  place.longitude == placeholderLocation().longitude;
    std::optional<platform::TimeZone> zone =
        placeholderPlace ? platform::TimeZone::timeZoneWithName(placeholderTimeZoneName())
                         : (services_.zoneForCoordinate ? services_.zoneForCoordinate(place) : std::nullopt);
    astrolib_.setCurrentTimeZone(zone);
    astrolib_.setFixedNow(widgetNow());
    astrolib_.calculateData(flagsFor(kind_, family));
    WidgetEntry e = entryFromModel(kind_, family, kAuthorizationWhenInUse, std::string(placeholderPlaceName()), true, true);
    e.theme = themeStyleForRawValue(configuration.theme);
    return e;
}

void PlaceWidgetProvider::getTimeline(const WidgetConfiguration& configuration, WidgetFamily family, Completion completion) {
    const platform::Date now = widgetNow();
    const platform::Date r = now.dateByAddingTimeInterval(30 * 60);
    const ThemeStyleEnum theme = themeStyleForRawValue(configuration.theme);
    const bool device = configuration.usesDeviceLocation();
    const std::string kind = kind_;
    LocationWidget::resolveLocation(
        &configuration, wrapper_, services_, [](const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); },
        [=] {
            WidgetEntry e;
            e.date = now;
            e.theme = theme;
            if (kind == kMoonWidgetKind) e.moon = MoonWidgetData::denied();
            else if (kind == kGalacticCenterWidgetKind) e.galacticCenter = GalacticCenterWidgetData::denied();
            else e.sun = SunLightWidgetData::denied();
            completion({{e}, platform::TimelineReloadPolicy::after(r)});
        },
        [=, this](std::optional<platform::LocationCoordinate2D> location, std::optional<std::string> address,
                  std::optional<platform::TimeZone> zone) {
            astrolib_.setCurrentLocation(location);
            astrolib_.setCurrentTimeZone(zone);
            astrolib_.setFixedNow(now);
            platform::Date reload = r;
            WidgetEntry e;
            if (location) {
                astrolib_.calculateData(flagsFor(kind, family));
                e = entryFromModel(kind, family, kAuthorizationWhenInUse, address, device, true);
                if (kind == kSunWidgetKind || kind == kSkyvelaWidgetKind) reload = sunReloadDate(now, astrolib_.nextEventMjd());
            } else {
                e = entryFromModel(kind, family, kAuthorizationWhenInUse, std::nullopt, true, false);
            }
            e.date = now;
            e.theme = theme;
            completion({{e}, platform::TimelineReloadPolicy::after(reload)});
        });
}

// --- Plans --------------------------------------------------------------------------------------

PlansProvider::PlansProvider(std::string storePath) : storePath_(std::move(storePath)) {}

const std::vector<PlanItem>& PlansProvider::placeholderPlans() {
    static const std::vector<PlanItem> plans = [] {
        std::vector<PlanItem> out;
        for (int i = 0; i < 4; ++i)
            out.push_back({"Plan " + std::to_string(i + 1), widgetNow().dateByAddingTimeInterval(86400.0 * i),
                           platform::TimeZone::systemTimeZone(), std::string()});
        return out;
    }();
    return plans;
}

WidgetEntry PlansProvider::placeholder(WidgetFamily) {
    WidgetEntry e;
    e.date = widgetNow();
    e.plans = placeholderPlans();
    return e;
}

WidgetEntry PlansProvider::snapshot(const WidgetConfiguration& configuration, WidgetFamily family) {
    WidgetEntry e = placeholder(family);
    e.theme = themeStyleForRawValue(configuration.theme);
    return e;
}

void PlansProvider::getTimeline(const WidgetConfiguration& configuration, WidgetFamily, Completion completion) {
    WidgetEntry e;
    e.date = widgetNow();
    e.plans = loadPlans();
    e.theme = themeStyleForRawValue(configuration.theme);
    completion({{e}, platform::TimelineReloadPolicy::atEnd()});
}

std::string PlansProvider::percentEncode(const std::string& text) { return platform::URL::percentEncoded(text); }

std::string PlansProvider::percentDecode(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() + 0 && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::vector<PlanItem> PlansProvider::loadPlans(std::size_t limit) const {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(storePath_, ec)) return {};
    auto coordinator = platform::PersistentStoreCoordinator::create(skyvelaManagedObjectModel());
    platform::StoreOptions options;
    options.readOnly = true;
    options.checkIntegrity = false;
    if (!coordinator->addSQLiteStore(storePath_, options)) return {};
    auto context = platform::ManagedObjectContext::create();
    context->setPersistentStoreCoordinator(coordinator);
    // Today starts at midnight in the device's zone.
    platform::Calendar calendar(platform::TimeZone::systemTimeZone(), platform::Locale::currentLocale());
    const platform::Date start = calendar.startOfDayForDate(widgetNow());
    platform::FetchRequest request(Planning::entityName());
    request.setFetchLimit(limit);
    request.setPredicate(platform::Predicate::predicateWithFormat("date >= %@", {start}));
    request.setSortDescriptors({{"date", true}});
    platform::Error error;
    auto objects = context->executeFetchRequest(request, &error);
    if (!error.domain.empty()) return {};
    std::vector<PlanItem> items;
    for (const auto& o : objects) {
        auto plan = std::dynamic_pointer_cast<Planning>(o);
        if (!plan) continue;
        PlanItem item;
        item.objectId = percentEncode(plan->objectID().URIRepresentation());
        item.name = plan->name();
        item.date = plan->date();
        // A plan shows its own zone; one without a zone the estimate for its place.
        item.timeZone = plan->shownTimeZone();
        if (!plan->timezone() && !item.timeZone) item.timeZone = platform::TimeZone::systemTimeZone();
        items.push_back(std::move(item));
    }
    return items;
}

std::unique_ptr<WidgetProvider> makeWidgetProvider(const std::string& kind, const LocationServices& services,
                                                   const std::string& storePath) {
    if (kind == kPlansWidgetKind) return std::make_unique<PlansProvider>(storePath);
    if (!widgetKindNamed(kind)) return nullptr;
    return std::make_unique<PlaceWidgetProvider>(kind, services);
}

}  // namespace skyvela
