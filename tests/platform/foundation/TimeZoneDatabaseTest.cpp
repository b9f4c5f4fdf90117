// Zones take their clocks from the machine's zone database: every offset is checked against an
// independent reading of the same files, the C library's localtime_r under TZ=zone. The zone
// file and POSIX rule readers are checked on small hand-made inputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <unicode/basictz.h>
#include <unicode/tztrans.h>

#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/ZoneInfo.h"

using platform::Date;
using platform::PosixTimeZoneRule;
using platform::TimeZone;
using platform::ZoneInfo;

namespace {

// The C library's clock of a zone, with TZ set for the reading and put back afterwards.
class LibcZone {
public:
    explicit LibcZone(const std::string& zone) {
        if (const char* tz = std::getenv("TZ")) saved_ = tz;
        ::setenv("TZ", (":" + zone).c_str(), 1);
        ::tzset();
    }
    ~LibcZone() {
        if (saved_) ::setenv("TZ", saved_->c_str(), 1);
        else ::unsetenv("TZ");
        ::tzset();
    }
    long offset(long long unixSeconds) const {
        const std::time_t t = static_cast<std::time_t>(unixSeconds);
        std::tm tm{};
        ::localtime_r(&t, &tm);
        return tm.tm_gmtoff;
    }

private:
    std::optional<std::string> saved_;
};

long long unixTime(int y, int m, int d, int h = 12) {
    std::tm tm{};
    tm.tm_year = y - 1900, tm.tm_mon = m - 1, tm.tm_mday = d, tm.tm_hour = h;
    return static_cast<long long>(::timegm(&tm));
}

Date dateOf(long long unixSeconds) { return Date::fromTimeIntervalSince1970(static_cast<double>(unixSeconds)); }

}  // namespace

// The clocks that ICU's own zone data (2022) has wrong, and zones it does not know at all, next to
// zones that never changed: each offset as the C library reads the database.
TEST(TimeZoneDatabase, ClocksAgreeWithTheCLibrary) {
    const struct {
        const char* zone;
        int y, m, d;
        const char* abbreviation;  // when the short name matters
    } cases[] = {
        {"America/Mexico_City", 2025, 7, 15, "CST"},  // no summer time since 2022
        {"Asia/Almaty", 2025, 1, 15, "GMT+5"},        // +5 since 2024
        {"Asia/Almaty", 2025, 7, 15, "GMT+5"},
        {"Africa/Cairo", 2025, 7, 15, "GMT+3"},  // summer time again since 2023
        {"America/Asuncion", 2025, 7, 15, "GMT-3"},  // -3 all year since 2024
        {"America/Nuuk", 2025, 1, 15, "GMT-2"},  // -2 with summer time since 2023
        {"America/Nuuk", 2025, 7, 15, "GMT-1"},
        {"Pacific/Fiji", 2025, 1, 15, "GMT+12"},  // no summer time since 2022
        {"America/Ciudad_Juarez", 2025, 1, 15, "GMT-7"},  // zones ICU's data does not have
        {"America/Ciudad_Juarez", 2025, 7, 15, "GMT-6"},
        {"America/Coyhaique", 2025, 1, 15, "GMT-3"},
        {"America/Coyhaique", 2025, 7, 15, "GMT-3"},
        {"Asia/Tokyo", 2025, 7, 15, nullptr},
        {"Asia/Kolkata", 2025, 1, 15, "GMT+5:30"},
        {"Europe/Zurich", 2025, 1, 15, "GMT+1"},
        {"Europe/Zurich", 2025, 7, 15, "GMT+2"},
        {"America/New_York", 2025, 1, 15, "EST"},
        {"America/New_York", 2025, 7, 15, "EDT"},
        {"Australia/Sydney", 2025, 1, 15, nullptr},
        {"Europe/Dublin", 2025, 1, 15, nullptr},  // winter time counted as the negative saving
        {"Europe/Dublin", 2025, 7, 15, nullptr},
        {"America/New_York", 1950, 7, 15, nullptr},
        {"Europe/Zurich", 2150, 7, 15, nullptr},  // the footer's rule
        {"America/Santiago", 2190, 1, 15, nullptr},
        {"US/Eastern", 2025, 7, 15, "EDT"},  // an alias
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.y) + "-" + std::to_string(c.m));
        const auto zone = TimeZone::timeZoneWithName(c.zone);
        ASSERT_TRUE(zone);
        EXPECT_EQ(zone->name(), c.zone);
        const long long t = unixTime(c.y, c.m, c.d);
        const LibcZone libc(c.zone);
        EXPECT_EQ(zone->secondsFromGMTForDate(dateOf(t)), libc.offset(t));
        if (c.abbreviation) {
            EXPECT_EQ(zone->abbreviationForDate(dateOf(t)), c.abbreviation);
        }
    }
}

// Every zone of the database, every 45 days from 1900 to 2200, and at each change of clock
// from 1970 to 2040 (a second before and at the change).
TEST(TimeZoneDatabase, EveryZoneAgreesWithTheCLibrary) {
    const auto names = ZoneInfo::databaseZoneNames();
    ASSERT_GT(names.size(), 300u);
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        const auto zone = TimeZone::timeZoneWithName(name);
        ASSERT_TRUE(zone);
        const LibcZone libc(name);
        int wrong = 0;
        for (long long t = unixTime(1900, 1, 1); t < unixTime(2200, 1, 1) && wrong < 3; t += 45 * 86400 + 3607)
            if (zone->secondsFromGMTForDate(dateOf(t)) != libc.offset(t)) {
                ADD_FAILURE() << "at " << t << ": " << zone->secondsFromGMTForDate(dateOf(t)) << " for " << libc.offset(t);
                ++wrong;
            }
        const auto* basic = dynamic_cast<const icu::BasicTimeZone*>(&zone->icuTimeZone());
        ASSERT_TRUE(basic);
        icu::TimeZoneTransition transition;
        UDate base = unixTime(1970, 1, 1) * 1000.0;
        while (wrong < 3 && basic->getNextTransition(base, false, transition) && transition.getTime() < unixTime(2040, 1, 1) * 1000.0) {
            base = transition.getTime();
            const auto at = static_cast<long long>(base / 1000);
            for (const long long t : {at - 1, at})
                if (zone->secondsFromGMTForDate(dateOf(t)) != libc.offset(t)) {
                    ADD_FAILURE() << "at the change " << at << ": " << zone->secondsFromGMTForDate(dateOf(t)) << " for "
                                  << libc.offset(t);
                    ++wrong;
                }
        }
    }
}

TEST(TimeZoneDatabase, CalendarsAndFormatsUseTheDatabase) {
    const auto mexico = *TimeZone::timeZoneWithName("America/Mexico_City");
    platform::Calendar calendar(mexico, platform::Locale("en_US"));
    platform::DateComponents c;
    c.year = 2025, c.month = 7, c.day = 15, c.hour = 6, c.minute = 7;
    const auto sunrise = calendar.dateFromComponents(c);
    ASSERT_TRUE(sunrise);
    EXPECT_EQ(sunrise->timeIntervalSince1970(), static_cast<double>(unixTime(2025, 7, 15, 12) + 7 * 60));
    platform::DateFormatter formatter;
    formatter.setLocale(platform::Locale("en_US"));
    formatter.setTimeZone(mexico);
    formatter.setDateFormat("h:mm a z");
    EXPECT_EQ(formatter.stringFromDate(*sunrise), "6:07 AM CST");
    // A copy of the zone (each calendar takes one) keeps the database's rules.
    const platform::Calendar copy = calendar;
    EXPECT_EQ(copy.timeZone().secondsFromGMTForDate(*sunrise), -6 * 3600);
    // Nuuk's spring change, as the database has it since 2023: 30 March 2025 at 01:00 UTC (-1:00
    // local time on the last Sunday), where the C library's offset changes too.
    const auto nuuk = *TimeZone::timeZoneWithName("America/Nuuk");
    const auto change = nuuk.nextDaylightSavingTimeTransitionAfterDate(dateOf(unixTime(2025, 3, 1)));
    ASSERT_TRUE(change);
    const auto at = static_cast<long long>(change->timeIntervalSince1970());
    EXPECT_EQ(at, unixTime(2025, 3, 30, 1));
    const LibcZone libc("America/Nuuk");
    EXPECT_EQ(libc.offset(at - 1), -7200);
    EXPECT_EQ(libc.offset(at), -3600);
    // The zone picker's list holds the database's zones that ICU's data lacks.
    const auto& known = TimeZone::knownTimeZoneNames();
    EXPECT_TRUE(std::binary_search(known.begin(), known.end(), "America/Ciudad_Juarez"));
    EXPECT_TRUE(std::binary_search(known.begin(), known.end(), "Europe/Zurich"));
}

TEST(TimeZoneDatabase, NamesThatAreNoZoneFileAreRefused) {
    for (const char* name : {"../../etc/passwd", "Europe/../../../etc/passwd", "/etc/localtime", "localtime",
                             "posixrules", "right/Europe/Zurich", "posix/Europe/Zurich", "Europe//Zurich", "Europe/",
                             ".", "Europe/Zurich\n", "Mars/Olympus_Mons", "Europe"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ZoneInfo::fromDatabase(name));
    }
    EXPECT_TRUE(ZoneInfo::isZoneName("America/Argentina/Buenos_Aires"));
    EXPECT_TRUE(ZoneInfo::isZoneName("Etc/GMT-14"));
    EXPECT_FALSE(TimeZone::timeZoneWithName("../../etc/passwd"));
    EXPECT_FALSE(TimeZone::timeZoneWithName(std::string(300, 'a')));
    // Custom offsets are ICU's.
    EXPECT_EQ(TimeZone::timeZoneWithName("GMT+01:00")->secondsFromGMTForDate(dateOf(unixTime(2025, 7, 1))), 3600);
}

TEST(TimeZoneDatabase, PosixRules) {
    const struct {
        const char* text;
        bool ok;
        long standard, daylight;  // seconds east
        long long julyStart;      // the start in 2025 (0: none)
    } cases[] = {
        {"CET-1CEST,M3.5.0,M10.5.0/3", true, 3600, 7200, unixTime(2025, 3, 30, 1)},
        {"EST5EDT,M3.2.0,M11.1.0", true, -18000, -14400, unixTime(2025, 3, 9, 7)},
        {"<-02>2<-01>,M3.5.0/-1,M10.5.0/0", true, -7200, -3600, unixTime(2025, 3, 29, 23) + 7200},
        {"<+0545>-5:45", true, 20700, 0, 0},
        {"EST5EDT", true, -18000, -14400, unixTime(2025, 3, 9, 7)},  // the C library's default dates
        {"AAA3BBB,J60/2,J300/2", true, -10800, -7200, unixTime(2025, 3, 1, 2) + 10800},
        {"AAA3BBB,59,300", true, -10800, -7200, unixTime(2025, 3, 1, 2) + 10800},
        {"", false, 0, 0, 0},
        {"CET", false, 0, 0, 0},
        {"CET-1CEST,M13.1.0,M10.5.0", false, 0, 0, 0},
        {"CET-1CEST,M3.6.0,M10.5.0", false, 0, 0, 0},
        {"CET-1CEST,M3.5.7,M10.5.0", false, 0, 0, 0},
        {"CET-25", false, 0, 0, 0},
        {"CET-1CEST,M3.5.0/168,M10.5.0", false, 0, 0, 0},
        {"<+01", false, 0, 0, 0},
        {"CET-1CEST,M3.5.0,M10.5.0,x", false, 0, 0, 0},
        {"J", false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto rule = PosixTimeZoneRule::parse(c.text);
        ASSERT_EQ(rule.has_value(), c.ok);
        if (!rule) continue;
        EXPECT_EQ(rule->standardOffset, c.standard);
        if (c.julyStart) {
            ASSERT_TRUE(rule->hasDaylight);
            EXPECT_EQ(rule->daylightOffset, c.daylight);
            EXPECT_EQ(rule->startInYear(2025), c.julyStart);
        }
    }
}

namespace {

// A version 2 zone file: no 32-bit data, the 64-bit transitions and types, and a footer.
std::string zoneFile(const std::vector<std::pair<long long, int>>& transitions,
                     const std::vector<std::tuple<int, bool, std::string>>& types, const std::string& footer,
                     std::uint32_t leaps = 0) {
    auto be = [](std::string& out, unsigned long long v, int width) {
        for (int i = width - 1; i >= 0; --i) out += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    std::string chars;
    std::vector<int> at;
    for (const auto& [off, dst, abbr] : types) {
        at.push_back(static_cast<int>(chars.size()));
        chars += abbr + '\0';
    }
    std::string v1 = std::string("TZif2") + std::string(15, '\0');
    for (int i = 0; i < 6; ++i) be(v1, i == 4 || i == 5 ? 1 : 0, 4);  // one type, one character
    v1 += std::string(6, '\0') + std::string(1, '\0');
    std::string v2 = std::string("TZif2") + std::string(15, '\0');
    const std::uint32_t counts[] = {0, 0, leaps, static_cast<std::uint32_t>(transitions.size()),
                                    static_cast<std::uint32_t>(types.size()), static_cast<std::uint32_t>(chars.size())};
    for (auto n : counts) be(v2, n, 4);
    for (const auto& t : transitions) be(v2, static_cast<unsigned long long>(t.first), 8);
    for (const auto& t : transitions) v2 += static_cast<char>(t.second);
    for (std::size_t i = 0; i < types.size(); ++i) {
        be(v2, static_cast<unsigned long long>(static_cast<long long>(std::get<0>(types[i]))), 4);
        v2 += static_cast<char>(std::get<1>(types[i]) ? 1 : 0);
        v2 += static_cast<char>(at[i]);
    }
    v2 += chars;
    v2 += std::string(12 * std::size_t(leaps), '\0');  // leap second records
    return v1 + v2 + "\n" + footer + "\n";
}

}  // namespace

TEST(TimeZoneDatabase, ZoneFiles) {
    const auto good = zoneFile({{unixTime(1990, 1, 1), 1}}, {{1800, false, "LMT"}, {3600, false, "CET"}},
                               "CET-1CEST,M3.5.0,M10.5.0/3");
    const auto zone = ZoneInfo::fromBytes(good);
    ASSERT_TRUE(zone);
    EXPECT_EQ(zone->typeAt(unixTime(1980, 1, 1)).utOffset, 1800);
    EXPECT_EQ(zone->typeAt(unixTime(1990, 2, 1)).utOffset, 3600);  // the last transition's type ...
    EXPECT_EQ(zone->typeAt(unixTime(2030, 7, 1)).utOffset, 7200);   // ... then the footer's rule
    EXPECT_EQ(zone->typeAt(unixTime(2030, 7, 1)).abbreviation, "CEST");

    const struct {
        const char* what;
        std::string bytes;
    } bad[] = {
        {"empty", ""},
        {"not a zone file", "TZjf" + good.substr(4)},
        {"cut short", good.substr(0, good.size() / 2)},
        {"no footer line", good.substr(0, good.size() - 1)},
        {"a bad footer", zoneFile({}, {{3600, false, "CET"}}, "CET-1CEST,M3.9.0,M10.5.0")},
        {"leap seconds", zoneFile({}, {{0, false, "UTC"}}, "UTC0", 1)},
        {"a type out of range", zoneFile({{0, 5}}, {{0, false, "UTC"}}, "UTC0")},
        {"times out of order", zoneFile({{100, 0}, {50, 0}}, {{0, false, "UTC"}}, "UTC0")},
        {"an offset of two days", zoneFile({}, {{172800, false, "XX"}}, "")},
        {"too large", good + std::string(ZoneInfo::kMaximumFileSize, '\0')},
    };
    for (const auto& c : bad) EXPECT_FALSE(ZoneInfo::fromBytes(c.bytes)) << c.what;
}
