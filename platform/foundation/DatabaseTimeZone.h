#pragma once
// The ICU zone of a zone of the machine's zone database. Internal to platform/foundation: other
// layers use TimeZone.
//
// ICU's calendars, formats and names read their zone through icu::TimeZone; its own rules come
// from the zone data built into the library, which ages with it. makeDatabaseTimeZone() gives
// ICU the database's rules instead: its transitions as they stand in the zone file, and the
// file's POSIX rule (two annual rules) from the year after the last transition it does not
// already describe. DatabaseTimeZone shares one such set of rules between all its copies, so the
// copy every calendar and formatter takes of its zone costs an allocation, not a rebuild.
#include <memory>
#include <string>

#include <unicode/rbtz.h>

#include "platform/foundation/ZoneInfo.h"

namespace platform {

// ICU's zone with the database's rules, or none when ICU refuses them.
std::shared_ptr<const icu::RuleBasedTimeZone> makeDatabaseRules(const std::string& id, const ZoneInfo& info);

class DatabaseTimeZone final : public icu::RuleBasedTimeZone {
public:
    // `id` names the zone (ICU's names and metazones are found by it); `rules` answer for it.
    DatabaseTimeZone(const std::string& id, std::shared_ptr<const icu::RuleBasedTimeZone> rules);
    DatabaseTimeZone(const DatabaseTimeZone& other);
    ~DatabaseTimeZone() override;

    static UClassID getStaticClassID();
    UClassID getDynamicClassID() const override;

    DatabaseTimeZone* clone() const override;
    bool operator==(const icu::TimeZone& that) const override;

    int32_t getOffset(uint8_t era, int32_t year, int32_t month, int32_t day, uint8_t dayOfWeek, int32_t millis,
                      UErrorCode& status) const override;
    int32_t getOffset(uint8_t era, int32_t year, int32_t month, int32_t day, uint8_t dayOfWeek, int32_t millis,
                      int32_t monthLength, UErrorCode& status) const override;
    void getOffset(UDate date, UBool local, int32_t& rawOffset, int32_t& dstOffset, UErrorCode& status) const override;
    void getOffsetFromLocal(UDate date, UTimeZoneLocalOption nonExistingTimeOpt,
                            UTimeZoneLocalOption duplicatedTimeOpt, int32_t& rawOffset, int32_t& dstOffset,
                            UErrorCode& status) const override;
    void setRawOffset(int32_t offsetMillis) override;
    int32_t getRawOffset() const override;
    UBool useDaylightTime() const override;
    UBool inDaylightTime(UDate date, UErrorCode& status) const override;
    UBool hasSameRules(const icu::TimeZone& other) const override;
    int32_t getDSTSavings() const override;
    UBool getNextTransition(UDate base, UBool inclusive, icu::TimeZoneTransition& result) const override;
    UBool getPreviousTransition(UDate base, UBool inclusive, icu::TimeZoneTransition& result) const override;
    int32_t countTransitionRules(UErrorCode& status) const override;
    void getTimeZoneRules(const icu::InitialTimeZoneRule*& initial, const icu::TimeZoneRule* trsrules[],
                          int32_t& trscount, UErrorCode& status) const override;
    void getSimpleRulesNear(UDate date, icu::InitialTimeZoneRule*& initial, icu::AnnualTimeZoneRule*& std,
                            icu::AnnualTimeZoneRule*& dst, UErrorCode& status) const override;
    UBool hasEquivalentTransitions(const icu::BasicTimeZone& tz, UDate start, UDate end, UBool ignoreDstAmount,
                                   UErrorCode& status) const override;

    const icu::RuleBasedTimeZone& rules() const { return *rules_; }

private:
    std::shared_ptr<const icu::RuleBasedTimeZone> rules_;
};

}  // namespace platform
