#include "platform/foundation/DatabaseTimeZone.h"

#include <algorithm>
#include <climits>
#include <map>
#include <tuple>
#include <vector>

#include <unicode/dtrule.h>
#include <unicode/tzrule.h>

#include "platform/foundation/IcuSupport.h"

namespace platform {
namespace {

using icu_support::toUnicode;

// Transitions before 1800 are left out (zone files start some with -2^59 as "the beginning of
// time"): the type in force then holds from the start. The application works from 1900 on.
constexpr std::int64_t kEarliest = -5364662400;  // 1800-01-01 00:00 UTC
constexpr int kLastExpandedYear = 2200;
constexpr std::int64_t kLatest = 7289654400;  // 2201-01-01 00:00 UTC

struct Period {
    std::int64_t start = INT64_MIN;
    ZoneInfo::LocalTimeType type;
    std::int32_t raw = 0, dst = 0;  // ICU's split of type.utOffset into standard and daylight parts
};

ZoneInfo::LocalTimeType standardType(const PosixTimeZoneRule& f) { return {f.standardOffset, false, f.standardName}; }
ZoneInfo::LocalTimeType daylightType(const PosixTimeZoneRule& f) { return {f.daylightOffset, true, f.daylightName}; }

// Whether the footer's rule makes exactly the change to `p` and, since `before` began, no other.
bool footerMakes(const PosixTimeZoneRule& f, const Period& before, const Period& p) {
    const auto standard = standardType(f), daylight = daylightType(f);
    bool made = false;
    for (int y = ZoneInfo::yearOf(before.start) - 1; y <= ZoneInfo::yearOf(p.start) + 1 && !made; ++y) {
        std::pair<std::int64_t, const ZoneInfo::LocalTimeType*> changes[] = {{f.startInYear(y), &daylight},
                                                                            {f.endInYear(y), &standard}};
        if (changes[1].first < changes[0].first) std::swap(changes[0], changes[1]);
        for (const auto& [at, type] : changes) {
            if (at <= before.start || at > p.start) continue;
            if (at == p.start) {
                made = *type == p.type;
                break;
            }
            if (!(*type == before.type)) return false;  // a change the file does not have
        }
    }
    return made;
}

// The footer's changes of the rule years [first, last] after `after`, appended in time order.
void appendFooterChanges(const PosixTimeZoneRule& f, int first, int last, std::int64_t after, std::vector<Period>& out) {
    for (int y = first; y <= last; ++y) {
        Period a{f.startInYear(y), daylightType(f)}, b{f.endInYear(y), standardType(f)};
        if (b.start < a.start) std::swap(a, b);
        for (const Period& p : {a, b})
            if (p.start > after && !(p.type == out.back().type)) out.push_back(p);
    }
}

// ICU splits an offset into a standard part and a daylight saving. Daylight time is the
// standard offset of the standard time next to it plus the saving; where the database keeps a
// negative saving (Ireland's winter time, Morocco's Ramadan time) the summer time counts as
// daylight time over the lower one, as ICU's own data has it.
void splitOffsets(std::vector<Period>& periods) {
    const std::size_t n = periods.size();
    for (std::size_t i = 0; i < n; ++i) {
        Period& p = periods[i];
        p.raw = p.type.utOffset;
        p.dst = 0;
        if (!p.type.isDaylight) continue;
        std::optional<std::int32_t> standard;
        for (std::size_t j = i; j-- > 0;)
            if (!periods[j].type.isDaylight) {
                standard = periods[j].type.utOffset;
                break;
            }
        if (!standard)
            for (std::size_t j = i + 1; j < n; ++j)
                if (!periods[j].type.isDaylight) {
                    standard = periods[j].type.utOffset;
                    break;
                }
        if (standard && p.type.utOffset > *standard) {
            p.raw = *standard;
            p.dst = p.type.utOffset - *standard;
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        Period& p = periods[i];
        if (p.type.isDaylight || p.dst != 0) continue;
        for (const std::size_t j : {i - 1, i + 1}) {
            if (j >= n) continue;  // i - 1 wraps for the first
            const Period& q = periods[j];
            if (q.type.isDaylight && q.type.utOffset < p.type.utOffset) {
                p.raw = q.type.utOffset;
                p.dst = p.type.utOffset - q.type.utOffset;
                break;
            }
        }
    }
}

icu::DateTimeRule* icuDate(const PosixTimeZoneRule::Date& d) {
    const int32_t millis = d.time * 1000;
    if (d.kind == PosixTimeZoneRule::Date::Kind::MonthWeekDay)
        return new icu::DateTimeRule(d.month - 1, d.week == 5 ? -1 : d.week, d.weekday + 1, millis,
                                     icu::DateTimeRule::WALL_TIME);
    // JulianNoLeap: the same month and day every year.
    static constexpr int starts[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
    int month = 0;
    while (d.day > starts[month + 1]) ++month;
    return new icu::DateTimeRule(month, d.day - starts[month], millis, icu::DateTimeRule::WALL_TIME);
}

}  // namespace

std::shared_ptr<const icu::RuleBasedTimeZone> makeDatabaseRules(const std::string& id, const ZoneInfo& info) {
    if (info.types.empty()) return nullptr;
    std::vector<Period> periods{Period{INT64_MIN, info.types[0]}};
    for (std::size_t i = 0; i < info.transitionTimes.size(); ++i) {
        const auto& type = info.types[info.transitionTypes[i]];
        if (info.transitionTimes[i] < kEarliest) {
            periods.front().type = type;
            continue;
        }
        // A change past the years the application computes, or out of order (a damaged file),
        // is left out: ICU would walk every year up to it.
        if (info.transitionTimes[i] > kLatest || (periods.size() > 1 && info.transitionTimes[i] <= periods.back().start)) continue;
        if (type == periods.back().type) continue;
        periods.push_back({info.transitionTimes[i], type});
    }
    const PosixTimeZoneRule* footer = info.footer && info.footer->hasDaylight ? &*info.footer : nullptr;
    int finalStartYear = 0;
    if (footer) {
        // The transitions the footer's rule makes anyway go (a "fat" file lists them to 2037);
        // its own rule follows from the year after the last one it does not make, the rest of
        // that year written out.
        while (periods.size() > 2 && footerMakes(*footer, periods[periods.size() - 2], periods.back()))
            periods.pop_back();
        if (periods.size() == 1) {
            periods.front().type = standardType(*footer);
            finalStartYear = ZoneInfo::yearOf(kEarliest);
        } else {
            const Period& last = periods.back();
            const int year = ZoneInfo::yearOf(last.start + last.type.utOffset);
            appendFooterChanges(*footer, year, year, last.start, periods);
            finalStartYear = year + 1;
        }
        // ICU's annual rules know no day of the year counted with 29 February: such a rule is
        // written out to the last year the application computes.
        const auto icuKnows = [](const PosixTimeZoneRule::Date& d) {
            return d.kind != PosixTimeZoneRule::Date::Kind::ZeroBasedDay;
        };
        if (!icuKnows(footer->start) || !icuKnows(footer->end)) {
            appendFooterChanges(*footer, finalStartYear, kLastExpandedYear, periods.back().start, periods);
            footer = nullptr;
        }
    }
    splitOffsets(periods);

    const Period& initial = periods.front();
    auto zone = std::make_shared<icu::RuleBasedTimeZone>(
        toUnicode(id), new icu::InitialTimeZoneRule(toUnicode(initial.type.abbreviation), initial.raw * 1000, initial.dst * 1000));
    UErrorCode status = U_ZERO_ERROR;
    // One rule per kind of time (name, standard offset, saving) with the instants it starts.
    std::map<std::tuple<std::string, std::int32_t, std::int32_t>, std::vector<UDate>> starts;
    for (std::size_t i = 1; i < periods.size(); ++i)
        starts[{periods[i].type.abbreviation, periods[i].raw, periods[i].dst}].push_back(
            static_cast<UDate>(periods[i].start) * 1000.0);
    for (const auto& [key, times] : starts) {
        const auto& [name, raw, dst] = key;
        zone->addTransitionRule(new icu::TimeArrayTimeZoneRule(toUnicode(name), raw * 1000, dst * 1000, times.data(),
                                                                static_cast<int32_t>(times.size()),
                                                                icu::DateTimeRule::UTC_TIME),
                                status);
    }
    if (footer) {
        const bool negative = footer->daylightOffset < footer->standardOffset;
        // With a negative saving the rule's daylight time is ICU's standard time and the other
        // way round; each change still happens at the footer's date, in the time it ends.
        const auto& low = negative ? daylightType(*footer) : standardType(*footer);
        const auto& high = negative ? standardType(*footer) : daylightType(*footer);
        const auto& intoHigh = negative ? footer->end : footer->start;
        const auto& intoLow = negative ? footer->start : footer->end;
        const int32_t raw = low.utOffset * 1000, saving = (high.utOffset - low.utOffset) * 1000;
        zone->addTransitionRule(new icu::AnnualTimeZoneRule(toUnicode(high.abbreviation), raw, saving, icuDate(intoHigh),
                                                             finalStartYear, icu::AnnualTimeZoneRule::MAX_YEAR),
                                status);
        zone->addTransitionRule(new icu::AnnualTimeZoneRule(toUnicode(low.abbreviation), raw, 0, icuDate(intoLow),
                                                             finalStartYear, icu::AnnualTimeZoneRule::MAX_YEAR),
                                status);
    }
    zone->complete(status);
    if (U_FAILURE(status)) return nullptr;
    return zone;
}

// --- DatabaseTimeZone ----------------------------------------------------------------------------

namespace {
char gDatabaseTimeZoneClassID = 0;
}  // namespace

DatabaseTimeZone::DatabaseTimeZone(const std::string& id, std::shared_ptr<const icu::RuleBasedTimeZone> rules)
    : icu::RuleBasedTimeZone(toUnicode(id), new icu::InitialTimeZoneRule(u"", 0, 0)), rules_(std::move(rules)) {}

// The base's own rules are a placeholder, never completed: copying it copies one rule.
DatabaseTimeZone::DatabaseTimeZone(const DatabaseTimeZone& other) : icu::RuleBasedTimeZone(other), rules_(other.rules_) {}

DatabaseTimeZone::~DatabaseTimeZone() = default;

UClassID DatabaseTimeZone::getStaticClassID() { return &gDatabaseTimeZoneClassID; }
UClassID DatabaseTimeZone::getDynamicClassID() const { return getStaticClassID(); }

DatabaseTimeZone* DatabaseTimeZone::clone() const { return new DatabaseTimeZone(*this); }

bool DatabaseTimeZone::operator==(const icu::TimeZone& that) const {
    const auto* other = dynamic_cast<const DatabaseTimeZone*>(&that);
    if (!other) return false;
    icu::UnicodeString a, b;
    return getID(a) == that.getID(b) && hasSameRules(that);
}

int32_t DatabaseTimeZone::getOffset(uint8_t era, int32_t year, int32_t month, int32_t day, uint8_t dayOfWeek,
                                    int32_t millis, UErrorCode& status) const {
    return rules_->getOffset(era, year, month, day, dayOfWeek, millis, status);
}

int32_t DatabaseTimeZone::getOffset(uint8_t era, int32_t year, int32_t month, int32_t day, uint8_t dayOfWeek,
                                    int32_t millis, int32_t monthLength, UErrorCode& status) const {
    return rules_->getOffset(era, year, month, day, dayOfWeek, millis, monthLength, status);
}

void DatabaseTimeZone::getOffset(UDate date, UBool local, int32_t& rawOffset, int32_t& dstOffset,
                                 UErrorCode& status) const {
    rules_->getOffset(date, local, rawOffset, dstOffset, status);
}

void DatabaseTimeZone::getOffsetFromLocal(UDate date, UTimeZoneLocalOption nonExistingTimeOpt,
                                          UTimeZoneLocalOption duplicatedTimeOpt, int32_t& rawOffset,
                                          int32_t& dstOffset, UErrorCode& status) const {
    rules_->getOffsetFromLocal(date, nonExistingTimeOpt, duplicatedTimeOpt, rawOffset, dstOffset, status);
}

void DatabaseTimeZone::setRawOffset(int32_t) {}  // the database's rules are not changed

int32_t DatabaseTimeZone::getRawOffset() const { return rules_->getRawOffset(); }
UBool DatabaseTimeZone::useDaylightTime() const { return rules_->useDaylightTime(); }
UBool DatabaseTimeZone::inDaylightTime(UDate date, UErrorCode& status) const { return rules_->inDaylightTime(date, status); }

UBool DatabaseTimeZone::hasSameRules(const icu::TimeZone& other) const {
    if (const auto* o = dynamic_cast<const DatabaseTimeZone*>(&other))
        return o->rules_ == rules_ || rules_->hasSameRules(*o->rules_);
    return false;
}

int32_t DatabaseTimeZone::getDSTSavings() const { return rules_->getDSTSavings(); }

UBool DatabaseTimeZone::getNextTransition(UDate base, UBool inclusive, icu::TimeZoneTransition& result) const {
    return rules_->getNextTransition(base, inclusive, result);
}

UBool DatabaseTimeZone::getPreviousTransition(UDate base, UBool inclusive, icu::TimeZoneTransition& result) const {
    return rules_->getPreviousTransition(base, inclusive, result);
}

int32_t DatabaseTimeZone::countTransitionRules(UErrorCode& status) const { return rules_->countTransitionRules(status); }

void DatabaseTimeZone::getTimeZoneRules(const icu::InitialTimeZoneRule*& initial, const icu::TimeZoneRule* trsrules[],
                                        int32_t& trscount, UErrorCode& status) const {
    rules_->getTimeZoneRules(initial, trsrules, trscount, status);
}

void DatabaseTimeZone::getSimpleRulesNear(UDate date, icu::InitialTimeZoneRule*& initial, icu::AnnualTimeZoneRule*& std,
                                          icu::AnnualTimeZoneRule*& dst, UErrorCode& status) const {
    rules_->getSimpleRulesNear(date, initial, std, dst, status);
}

UBool DatabaseTimeZone::hasEquivalentTransitions(const icu::BasicTimeZone& tz, UDate start, UDate end,
                                                 UBool ignoreDstAmount, UErrorCode& status) const {
    return rules_->hasEquivalentTransitions(tz, start, end, ignoreDstAmount, status);
}

}  // namespace platform
