#include "platform/foundation/TimeZone.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <unordered_map>

#include <unicode/basictz.h>
#include <unicode/simpletz.h>
#include <unicode/strenum.h>
#include <unicode/timezone.h>
#include <unicode/tzfmt.h>
#include <unicode/tznames.h>
#include <unicode/tzrule.h>
#include <unicode/tztrans.h>

#include "platform/foundation/DatabaseTimeZone.h"
#include "platform/foundation/IcuSupport.h"
#include "platform/foundation/ZoneInfo.h"

namespace platform {
namespace {

using icu_support::toUnicode;
using icu_support::toUtf8;
using icu_support::toUDate;

std::mutex gZoneMutex;
std::optional<TimeZone> gDefaultZone;
std::optional<TimeZone> gSystemZone;

// The zones made so far, by the name asked for: a zone is read from the database once and its
// rules are shared by every value and every copy ICU takes. Names that are no zone are not kept
// (they come from files and peers); the zones are few, but a bound keeps odd custom names out.
constexpr std::size_t kMaximumCachedZones = 4096;
std::mutex gCacheMutex;
std::unordered_map<std::string, std::shared_ptr<const icu::TimeZone>>& zoneCache() {
    static auto* cache = new std::unordered_map<std::string, std::shared_ptr<const icu::TimeZone>>;
    return *cache;
}

bool isUnknown(const icu::TimeZone& zone) {
    icu::UnicodeString id;
    zone.getID(id);
    return id == icu::UnicodeString(u"Etc/Unknown");
}

std::string offsetName(long seconds) {
    if (seconds == 0) return "GMT";
    const char sign = seconds < 0 ? '-' : '+';
    const long a = std::labs(seconds);
    char buf[32];
    if (a % 60 != 0)
        std::snprintf(buf, sizeof buf, "GMT%c%02ld%02ld%02ld", sign, a / 3600, (a / 60) % 60, a % 60);
    else
        std::snprintf(buf, sizeof buf, "GMT%c%02ld%02ld", sign, a / 3600, (a / 60) % 60);
    return buf;
}

// Short names in US English and the localized-GMT fallback. ICU's name objects are shared, so
// their use is serialised.
struct ZoneNames {
    std::mutex mutex;
    std::unique_ptr<icu::TimeZoneNames> names;
    std::unique_ptr<icu::TimeZoneFormat> format;
};

ZoneNames& zoneNames() {
    static ZoneNames* instance = [] {
        auto* z = new ZoneNames;
        UErrorCode status = U_ZERO_ERROR;
        z->names.reset(icu::TimeZoneNames::createInstance(icu::Locale("en_US"), status));
        status = U_ZERO_ERROR;
        z->format.reset(icu::TimeZoneFormat::createInstance(icu::Locale("en_US"), status));
        return z;
    }();
    return *instance;
}

std::shared_ptr<const icu::TimeZone> makeZone(const std::string& name) {
    // The machine's zone database first: its rules are the ones in force today.
    if (ZoneInfo::isZoneName(name))
        if (const auto info = ZoneInfo::fromDatabase(name))
            if (auto rules = makeDatabaseRules(name, *info)) return std::make_shared<DatabaseTimeZone>(name, std::move(rules));
    // Custom offsets ("GMT+01:00"), and every zone when the database is missing: ICU's own data.
    std::shared_ptr<const icu::TimeZone> zone(icu::TimeZone::createTimeZone(toUnicode(name)));
    if (!zone || isUnknown(*zone)) return nullptr;
    return zone;
}

}  // namespace

TimeZone::TimeZone(std::shared_ptr<const icu::TimeZone> zone, std::string name)
    : zone_(std::move(zone)), name_(std::move(name)) {}

std::optional<TimeZone> TimeZone::timeZoneWithName(const std::string& name) {
    if (name.empty() || name.size() > 255) return std::nullopt;
    {
        std::lock_guard lock(gCacheMutex);
        const auto it = zoneCache().find(name);
        if (it != zoneCache().end()) return TimeZone(it->second, name);
    }
    auto zone = makeZone(name);
    if (!zone) return std::nullopt;
    {
        std::lock_guard lock(gCacheMutex);
        auto& cache = zoneCache();
        if (const auto it = cache.find(name); it != cache.end()) zone = it->second;  // made meanwhile on another thread
        else if (cache.size() < kMaximumCachedZones) cache.emplace(name, zone);
    }
    return TimeZone(std::move(zone), name);
}

std::optional<TimeZone> TimeZone::timeZoneForSecondsFromGMT(long seconds) {
    if (std::labs(seconds) > 18 * 3600) return std::nullopt;
    const std::string name = offsetName(seconds);
    std::shared_ptr<const icu::TimeZone> zone(
        new icu::SimpleTimeZone(static_cast<int32_t>(seconds * 1000), toUnicode(name)));
    return TimeZone(std::move(zone), name);
}

const std::map<std::string, std::string>& TimeZone::abbreviationDictionary() {
    static const std::map<std::string, std::string> dict = {
        {"ADT", "America/Halifax"},      {"AKDT", "America/Juneau"},     {"AKST", "America/Juneau"},
        {"ART", "America/Argentina/Buenos_Aires"},                       {"AST", "America/Halifax"},
        {"BDT", "Asia/Dhaka"},           {"BRST", "America/Sao_Paulo"},  {"BRT", "America/Sao_Paulo"},
        {"BST", "Europe/London"},        {"CAT", "Africa/Harare"},       {"CDT", "America/Chicago"},
        {"CEST", "Europe/Paris"},        {"CET", "Europe/Paris"},        {"CLST", "America/Santiago"},
        {"CLT", "America/Santiago"},     {"COT", "America/Bogota"},      {"CST", "America/Chicago"},
        {"EAT", "Africa/Addis_Ababa"},   {"EDT", "America/New_York"},    {"EEST", "Europe/Athens"},
        {"EET", "Europe/Athens"},        {"EST", "America/New_York"},    {"GMT", "GMT"},
        {"GST", "Asia/Dubai"},           {"HKT", "Asia/Hong_Kong"},      {"HST", "Pacific/Honolulu"},
        {"ICT", "Asia/Bangkok"},         {"IRST", "Asia/Tehran"},        {"IST", "Asia/Kolkata"},
        {"JST", "Asia/Tokyo"},           {"KST", "Asia/Seoul"},          {"MDT", "America/Denver"},
        {"MSD", "Europe/Moscow"},        {"MSK", "Europe/Moscow"},       {"MST", "America/Denver"},
        {"NZDT", "Pacific/Auckland"},    {"NZST", "Pacific/Auckland"},   {"PDT", "America/Los_Angeles"},
        {"PET", "America/Lima"},         {"PHT", "Asia/Manila"},         {"PKT", "Asia/Karachi"},
        {"PST", "America/Los_Angeles"},  {"SGT", "Asia/Singapore"},      {"TRT", "Europe/Istanbul"},
        {"UTC", "UTC"},                  {"WAT", "Africa/Lagos"},        {"WEST", "Europe/Lisbon"},
        {"WET", "Europe/Lisbon"},        {"WIT", "Asia/Jakarta"},
    };
    return dict;
}

std::optional<TimeZone> TimeZone::timeZoneWithAbbreviation(const std::string& abbreviation) {
    const auto& dict = abbreviationDictionary();
    const auto it = dict.find(abbreviation);
    if (it == dict.end()) return std::nullopt;
    return timeZoneWithName(it->second);
}

TimeZone TimeZone::gmt() {
    static const TimeZone zone = *timeZoneWithName("GMT");
    return zone;
}

TimeZone TimeZone::systemTimeZone() {
    std::unique_lock lock(gZoneMutex);
    if (!gSystemZone) {
        std::shared_ptr<const icu::TimeZone> host(icu::TimeZone::detectHostTimeZone());
        if (host && !isUnknown(*host)) {
            icu::UnicodeString id;
            host->getID(id);
            // ICU tells the name (from TZ or /etc/localtime); the rules come from the database.
            lock.unlock();
            auto zone = timeZoneWithName(toUtf8(id));
            lock.lock();
            if (!gSystemZone) gSystemZone = zone ? *zone : TimeZone(std::move(host), toUtf8(id));
        } else {
            gSystemZone = gmt();
        }
    }
    return *gSystemZone;
}

void TimeZone::resetSystemTimeZone() {
    std::lock_guard lock(gZoneMutex);
    gSystemZone.reset();
}

TimeZone TimeZone::defaultTimeZone() {
    {
        std::lock_guard lock(gZoneMutex);
        if (gDefaultZone) return *gDefaultZone;
    }
    return systemTimeZone();
}

void TimeZone::setDefaultTimeZone(const TimeZone& zone) {
    std::lock_guard lock(gZoneMutex);
    gDefaultZone = zone;
}

void TimeZone::resetDefaultTimeZone() {
    std::lock_guard lock(gZoneMutex);
    gDefaultZone.reset();
}

const std::vector<std::string>& TimeZone::knownTimeZoneNames() {
    static const std::vector<std::string> names = [] {
        // ICU's canonical zones, and the database's zones that ICU's data does not know yet.
        std::vector<std::string> out;
        for (const auto& name : ZoneInfo::databaseZoneNames()) {
            UErrorCode status = U_ZERO_ERROR;
            icu::UnicodeString canonical;
            icu::TimeZone::getCanonicalID(toUnicode(name), canonical, status);
            if (U_FAILURE(status) && ZoneInfo::fromDatabase(name)) out.push_back(name);
        }
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::StringEnumeration> ids(icu::TimeZone::createTimeZoneIDEnumeration(
            UCAL_ZONE_TYPE_CANONICAL_LOCATION, nullptr, nullptr, status));
        if (U_SUCCESS(status) && ids) {
            while (const icu::UnicodeString* id = ids->snext(status)) {
                if (U_FAILURE(status)) break;
                out.push_back(toUtf8(*id));
            }
        }
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    }();
    return names;
}

long TimeZone::secondsFromGMTForDate(Date date) const {
    int32_t raw = 0, dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    zone_->getOffset(toUDate(date), false, raw, dst, status);
    if (U_FAILURE(status)) return 0;
    return (static_cast<long>(raw) + dst) / 1000;
}

bool TimeZone::isDaylightSavingTimeForDate(Date date) const { return daylightSavingTimeOffsetForDate(date) != 0; }

double TimeZone::daylightSavingTimeOffsetForDate(Date date) const {
    int32_t raw = 0, dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    zone_->getOffset(toUDate(date), false, raw, dst, status);
    return U_FAILURE(status) ? 0.0 : dst / 1000.0;
}

std::optional<Date> TimeZone::nextDaylightSavingTimeTransitionAfterDate(Date date) const {
    const auto* basic = dynamic_cast<const icu::BasicTimeZone*>(zone_.get());
    if (!basic) return std::nullopt;
    UDate base = toUDate(date);
    // Skip changes of the standard offset alone; a few hundred steps cover any real zone.
    for (int i = 0; i < 400; ++i) {
        icu::TimeZoneTransition transition;
        if (!basic->getNextTransition(base, false, transition)) return std::nullopt;
        const icu::TimeZoneRule* from = transition.getFrom();
        const icu::TimeZoneRule* to = transition.getTo();
        if (!from || !to || from->getDSTSavings() != to->getDSTSavings())
            return icu_support::fromUDate(transition.getTime());
        base = transition.getTime();
    }
    return std::nullopt;
}

std::string TimeZone::abbreviationForDate(Date date) const {
    const UDate when = toUDate(date);
    ZoneNames& names = zoneNames();
    std::lock_guard lock(names.mutex);
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString id, canonical;
    zone_->getID(id);
    icu::TimeZone::getCanonicalID(id, canonical, status);
    if (U_SUCCESS(status) && names.names) {
        icu::UnicodeString shortName;
        const UTimeZoneNameType type =
            isDaylightSavingTimeForDate(date) ? UTZNM_SHORT_DAYLIGHT : UTZNM_SHORT_STANDARD;
        names.names->getDisplayName(canonical, type, when, shortName);
        if (!shortName.isEmpty()) return toUtf8(shortName);
    }
    if (names.format) {
        icu::UnicodeString gmtText;
        status = U_ZERO_ERROR;
        names.format->formatOffsetShortLocalizedGMT(static_cast<int32_t>(secondsFromGMTForDate(date) * 1000),
                                                    gmtText, status);
        if (U_SUCCESS(status)) return toUtf8(gmtText);
    }
    return offsetName(secondsFromGMTForDate(date));
}

}  // namespace platform
