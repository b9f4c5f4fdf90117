#include "platform/foundation/ZoneInfo.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <sstream>

#include "platform/foundation/RegularFile.h"

namespace platform {
namespace {

// --- Civil dates (proleptic Gregorian), days since 1970-01-01 ----------------------------------

std::int64_t zoneDaysFromCivil(std::int64_t y, int m, int d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

bool isLeapYear(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(std::int64_t y, int m) {
    static constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeapYear(y) ? 29 : lengths[m - 1];
}

// The day (since 1970) a rule's date falls on in a year.
std::int64_t ruleDay(const PosixTimeZoneRule::Date& date, int year) {
    switch (date.kind) {
    case PosixTimeZoneRule::Date::Kind::JulianNoLeap: {
        // Day 1..365, 29 February never counted: day 60 is always 1 March.
        std::int64_t day = zoneDaysFromCivil(year, 1, 1) + date.day - 1;
        if (isLeapYear(year) && date.day >= 60) ++day;
        return day;
    }
    case PosixTimeZoneRule::Date::Kind::ZeroBasedDay: return zoneDaysFromCivil(year, 1, 1) + date.day;
    case PosixTimeZoneRule::Date::Kind::MonthWeekDay: break;
    }
    const std::int64_t first = zoneDaysFromCivil(year, date.month, 1);
    const int firstWeekday = static_cast<int>(((first + 4) % 7 + 7) % 7);  // 1970-01-01 was a Thursday
    std::int64_t day = first + (date.weekday - firstWeekday + 7) % 7 + 7 * (date.week - 1);
    while (day >= first + daysInMonth(year, date.month)) day -= 7;  // week 5: the last one
    return day;
}

// --- POSIX TZ text -----------------------------------------------------------------------------

struct TzText {
    std::string_view s;
    std::size_t at = 0;
    bool done() const { return at >= s.size(); }
    char peek() const { return done() ? '\0' : s[at]; }
};

bool parseName(TzText& t, std::string& name) {
    if (t.peek() == '<') {
        const std::size_t close = t.s.find('>', t.at);
        if (close == std::string_view::npos) return false;
        name = std::string(t.s.substr(t.at + 1, close - t.at - 1));
        t.at = close + 1;
        if (name.size() < 3) return false;
        return std::all_of(name.begin(), name.end(),
                           [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-'; });
    }
    const std::size_t start = t.at;
    while (std::isalpha(static_cast<unsigned char>(t.peek()))) ++t.at;
    name = std::string(t.s.substr(start, t.at - start));
    return name.size() >= 3;
}

bool parseNumber(TzText& t, int maximum, int& value) {
    if (!std::isdigit(static_cast<unsigned char>(t.peek()))) return false;
    value = 0;
    while (std::isdigit(static_cast<unsigned char>(t.peek()))) {
        value = value * 10 + (t.s[t.at++] - '0');
        if (value > maximum) return false;
    }
    return true;
}

// [+-]hh[:mm[:ss]] in seconds.
bool parseClock(TzText& t, int maximumHours, std::int32_t& seconds) {
    int sign = 1;
    if (t.peek() == '+' || t.peek() == '-') sign = t.s[t.at++] == '-' ? -1 : 1;
    int h = 0, m = 0, sec = 0;
    if (!parseNumber(t, maximumHours, h)) return false;
    if (t.peek() == ':') {
        ++t.at;
        if (!parseNumber(t, 59, m)) return false;
        if (t.peek() == ':') {
            ++t.at;
            if (!parseNumber(t, 59, sec)) return false;
        }
    }
    seconds = sign * (h * 3600 + m * 60 + sec);
    return true;
}

bool parseRuleDate(TzText& t, PosixTimeZoneRule::Date& date) {
    using Kind = PosixTimeZoneRule::Date::Kind;
    if (t.peek() == 'M') {
        ++t.at;
        date.kind = Kind::MonthWeekDay;
        if (!parseNumber(t, 12, date.month) || date.month < 1 || t.peek() != '.') return false;
        ++t.at;
        if (!parseNumber(t, 5, date.week) || date.week < 1 || t.peek() != '.') return false;
        ++t.at;
        if (!parseNumber(t, 6, date.weekday)) return false;
    } else if (t.peek() == 'J') {
        ++t.at;
        date.kind = Kind::JulianNoLeap;
        if (!parseNumber(t, 365, date.day) || date.day < 1) return false;
    } else {
        date.kind = Kind::ZeroBasedDay;
        if (!parseNumber(t, 365, date.day)) return false;
    }
    date.time = 7200;
    if (t.peek() == '/') {
        ++t.at;
        if (!parseClock(t, 167, date.time)) return false;
    }
    return true;
}

// --- Zone files ----------------------------------------------------------------------------------

struct Bytes {
    std::string_view s;
    std::size_t at = 0;
    bool ok = true;
    bool has(std::size_t n) const { return ok && s.size() - at >= n; }
    std::uint64_t bigEndian(int width) {
        if (!has(static_cast<std::size_t>(width))) {
            ok = false;
            return 0;
        }
        std::uint64_t v = 0;
        for (int i = 0; i < width; ++i) v = v << 8 | static_cast<unsigned char>(s[at++]);
        return v;
    }
    void skip(std::uint64_t n) {
        if (!ok || s.size() - at < n) {
            ok = false;
            return;
        }
        at += static_cast<std::size_t>(n);
    }
};

struct Header {
    char version = 0;
    std::uint32_t isut = 0, isstd = 0, leap = 0, times = 0, types = 0, chars = 0;
};

bool readHeader(Bytes& b, Header& h) {
    if (!b.has(44) || b.s.substr(b.at, 4) != "TZif") return false;
    h.version = b.s[b.at + 4];
    b.skip(20);
    h.isut = static_cast<std::uint32_t>(b.bigEndian(4));
    h.isstd = static_cast<std::uint32_t>(b.bigEndian(4));
    h.leap = static_cast<std::uint32_t>(b.bigEndian(4));
    h.times = static_cast<std::uint32_t>(b.bigEndian(4));
    h.types = static_cast<std::uint32_t>(b.bigEndian(4));
    h.chars = static_cast<std::uint32_t>(b.bigEndian(4));
    return b.ok && h.times <= ZoneInfo::kMaximumTransitions && h.types >= 1 && h.types <= ZoneInfo::kMaximumTypes &&
           h.chars >= 1 && h.chars <= 4096 && (h.isut == 0 || h.isut == h.types) && (h.isstd == 0 || h.isstd == h.types);
}

std::uint64_t blockSize(const Header& h, int timeWidth) {
    return std::uint64_t(h.times) * (timeWidth + 1) + std::uint64_t(h.types) * 6 + h.chars +
           std::uint64_t(h.leap) * (timeWidth + 4) + h.isstd + h.isut;
}

std::optional<ZoneInfo> readBlock(Bytes& b, const Header& h, int timeWidth) {
    if (h.leap != 0) return std::nullopt;  // a clock that counts leap seconds is no civil clock
    if (!b.has(static_cast<std::size_t>(blockSize(h, timeWidth)))) return std::nullopt;
    ZoneInfo zone;
    zone.transitionTimes.reserve(h.times);
    for (std::uint32_t i = 0; i < h.times; ++i) {
        const std::uint64_t raw = b.bigEndian(timeWidth);
        const std::int64_t t = timeWidth == 8 ? static_cast<std::int64_t>(raw)
                                              : static_cast<std::int64_t>(static_cast<std::int32_t>(raw));
        if (!zone.transitionTimes.empty() && t <= zone.transitionTimes.back()) return std::nullopt;
        zone.transitionTimes.push_back(t);
    }
    zone.transitionTypes.reserve(h.times);
    for (std::uint32_t i = 0; i < h.times; ++i) {
        const auto type = static_cast<std::uint8_t>(b.bigEndian(1));
        if (type >= h.types) return std::nullopt;
        zone.transitionTypes.push_back(type);
    }
    std::vector<std::uint8_t> designations;
    for (std::uint32_t i = 0; i < h.types; ++i) {
        ZoneInfo::LocalTimeType type;
        type.utOffset = static_cast<std::int32_t>(static_cast<std::uint32_t>(b.bigEndian(4)));
        const auto dst = b.bigEndian(1);
        designations.push_back(static_cast<std::uint8_t>(b.bigEndian(1)));
        if (dst > 1 || type.utOffset < -26 * 3600 || type.utOffset > 26 * 3600) return std::nullopt;
        type.isDaylight = dst == 1;
        zone.types.push_back(type);
    }
    const std::string_view chars = b.s.substr(b.at, h.chars);
    b.skip(h.chars);
    for (std::uint32_t i = 0; i < h.types; ++i) {
        if (designations[i] >= chars.size()) return std::nullopt;
        const std::size_t end = chars.find('\0', designations[i]);
        if (end == std::string_view::npos) return std::nullopt;
        zone.types[i].abbreviation = std::string(chars.substr(designations[i], end - designations[i]));
    }
    b.skip(std::uint64_t(h.leap) * (timeWidth + 4) + h.isstd + h.isut);
    if (!b.ok) return std::nullopt;
    return zone;
}

}  // namespace

// --- PosixTimeZoneRule ---------------------------------------------------------------------------

std::optional<PosixTimeZoneRule> PosixTimeZoneRule::parse(std::string_view text) {
    if (text.empty() || text.size() > ZoneInfo::kMaximumFooter) return std::nullopt;
    TzText t{text};
    PosixTimeZoneRule rule;
    std::int32_t west = 0;
    if (!parseName(t, rule.standardName) || !parseClock(t, 24, west)) return std::nullopt;
    rule.standardOffset = -west;
    if (t.done()) return rule;
    if (!parseName(t, rule.daylightName)) return std::nullopt;
    rule.hasDaylight = true;
    rule.daylightOffset = rule.standardOffset + 3600;
    if (t.peek() != ',' && !t.done()) {
        if (!parseClock(t, 24, west)) return std::nullopt;
        rule.daylightOffset = -west;
    }
    if (t.done()) {
        // No dates given: the United States' rule, as the C library assumes.
        rule.start = {Date::Kind::MonthWeekDay, 3, 2, 0, 0, 7200};
        rule.end = {Date::Kind::MonthWeekDay, 11, 1, 0, 0, 7200};
        return rule;
    }
    if (t.peek() != ',') return std::nullopt;
    ++t.at;
    if (!parseRuleDate(t, rule.start) || t.peek() != ',') return std::nullopt;
    ++t.at;
    if (!parseRuleDate(t, rule.end) || !t.done()) return std::nullopt;
    return rule;
}

std::int64_t PosixTimeZoneRule::startInYear(int year) const {
    return ruleDay(start, year) * 86400 + start.time - standardOffset;
}

std::int64_t PosixTimeZoneRule::endInYear(int year) const {
    return ruleDay(end, year) * 86400 + end.time - daylightOffset;
}

// --- ZoneInfo ------------------------------------------------------------------------------------

std::optional<ZoneInfo> ZoneInfo::fromBytes(std::string_view bytes) {
    if (bytes.size() > kMaximumFileSize) return std::nullopt;
    Bytes b{bytes};
    Header first;
    if (!readHeader(b, first)) return std::nullopt;
    if (first.version == '\0') return readBlock(b, first, 4);
    // Version 2 and later: the 32-bit block, then the same data with 64-bit times and the footer.
    b.skip(blockSize(first, 4));
    Header second;
    if (!b.ok || !readHeader(b, second)) return std::nullopt;
    auto zone = readBlock(b, second, 8);
    if (!zone) return std::nullopt;
    if (!b.has(1) || b.s[b.at] != '\n') return std::nullopt;
    const std::size_t close = bytes.find('\n', b.at + 1);
    if (close == std::string_view::npos || close - b.at - 1 > kMaximumFooter) return std::nullopt;
    const std::string_view footer = bytes.substr(b.at + 1, close - b.at - 1);
    if (!footer.empty()) {
        zone->footer = PosixTimeZoneRule::parse(footer);
        if (!zone->footer) return std::nullopt;
    }
    return zone;
}

std::string ZoneInfo::databaseFolder() {
    const char* dir = std::getenv("TZDIR");
    return dir && *dir ? std::string(dir) : std::string("/usr/share/zoneinfo");
}

bool ZoneInfo::isZoneName(std::string_view name) {
    if (name.empty() || name.size() > 255) return false;
    if (name == "localtime" || name == "posixrules" || name.substr(0, 6) == "posix/" || name.substr(0, 6) == "right/")
        return false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        for (const char c : part)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '+' && c != '.') return false;
        if (end == name.size()) return true;
        start = end + 1;
    }
}

std::optional<ZoneInfo> ZoneInfo::fromDatabase(std::string_view name) {
    if (!isZoneName(name)) return std::nullopt;
    const auto file = readRegularFile(databaseFolder() + "/" + std::string(name), kMaximumFileSize);
    if (!file) return std::nullopt;
    return fromBytes(file.bytes);
}

std::vector<std::string> ZoneInfo::databaseZoneNames() {
    std::vector<std::string> names;
    const std::string folder = databaseFolder();
    // tzdata.zi: one "Z name ..." line per zone; zone1970.tab: "codes<TAB>coordinates<TAB>name".
    if (const auto zi = readRegularFile(folder + "/tzdata.zi", 4u << 20)) {
        std::istringstream in(zi.bytes);
        std::string line;
        while (std::getline(in, line))
            if (line.size() > 2 && line[0] == 'Z' && line[1] == ' ') {
                const std::size_t end = line.find(' ', 2);
                names.push_back(line.substr(2, end == std::string::npos ? std::string::npos : end - 2));
            }
    }
    if (names.empty()) {
        if (const auto tab = readRegularFile(folder + "/zone1970.tab", 1u << 20)) {
            std::istringstream in(tab.bytes);
            std::string line;
            while (std::getline(in, line)) {
                if (line.empty() || line[0] == '#') continue;
                std::istringstream fields(line);
                std::string codes, coordinates, zone;
                if (std::getline(fields, codes, '\t') && std::getline(fields, coordinates, '\t') &&
                    std::getline(fields, zone, '\t'))
                    names.push_back(zone);
            }
        }
    }
    names.erase(std::remove_if(names.begin(), names.end(), [](const std::string& n) { return !isZoneName(n); }),
                names.end());
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

int ZoneInfo::yearOf(std::int64_t unixSeconds) {
    const std::int64_t days = unixSeconds / 86400 - (unixSeconds % 86400 < 0);
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    return static_cast<int>(yoe + era * 400 + (mp >= 10));
}

ZoneInfo::LocalTimeType ZoneInfo::typeAt(std::int64_t t) const {
    const auto after = std::upper_bound(transitionTimes.begin(), transitionTimes.end(), t);
    if (after == transitionTimes.begin()) return types[0];
    if (after != transitionTimes.end() || !footer) {
        return types[transitionTypes[static_cast<std::size_t>(after - transitionTimes.begin() - 1)]];
    }
    const PosixTimeZoneRule& f = *footer;
    LocalTimeType standard{f.standardOffset, false, f.standardName};
    if (!f.hasDaylight) return standard;
    LocalTimeType daylight{f.daylightOffset, true, f.daylightName};
    // The year of the instant in standard time; the rule's dates of that year and those next to it.
    const int year = yearOf(t + f.standardOffset);
    // The latest change at or before t among the neighbouring years decides.
    std::int64_t latest = INT64_MIN;
    bool inDaylight = false;
    for (int y = year - 1; y <= year + 1; ++y) {
        const std::int64_t s = f.startInYear(y), e = f.endInYear(y);
        // A start at the instant of an end (daylight time all year) wins.
        if (e <= t && e > latest) latest = e, inDaylight = false;
        if (s <= t && s >= latest) latest = s, inDaylight = true;
    }
    return inDaylight ? daylight : standard;
}

}  // namespace platform
