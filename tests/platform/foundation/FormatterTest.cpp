#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/NumberFormatter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using platform::Date;
using platform::DateFormatter;
using platform::Locale;
using platform::NumberFormatter;
using platform::TimeZone;

namespace {

// ICU releases differ in the space they put before AM/PM (U+202F or U+0020): compare with spaces.
std::string spaced(std::string s) {
    for (const std::string nb : {"\u202F", "\u00A0"})
        for (auto p = s.find(nb); p != std::string::npos; p = s.find(nb)) s.replace(p, nb.size(), 1, ' ');
    return s;
}

const Date kMarch5 = Date::fromTimeIntervalSince1970(1709632800);  // 2024-03-05 10:00:00 UTC, a Tuesday

DateFormatter formatter(const char* locale, const char* zone = "GMT") {
    DateFormatter f;
    f.setLocale(Locale(locale));
    f.setTimeZone(*TimeZone::timeZoneWithName(zone));
    return f;
}

}  // namespace

TEST(DateFormatter, TemplatesFollowTheLocale) {
    struct Case {
        const char* locale;
        const char* templ;
        const char* pattern;
        const char* text;
    };
    const Case cases[] = {
        {"en_US", "dMMM", "MMM d", "Mar 5"},
        {"en_GB", "dMMM", "d MMM", "5 Mar"},
        {"de_DE", "dMMM", "d. MMM", "5. März"},
        {"en_US", "dMMMhmm", "MMM d, h:mm a", "Mar 5, 10:00 AM"},
        {"en_GB", "dMMMHmm", "d MMM, HH:mm", "5 Mar, 10:00"},
        {"en_US", "j", "h a", "10 AM"},
        {"en_GB", "j", "HH", "10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.templ);
        EXPECT_EQ(spaced(DateFormatter::dateFormatFromTemplate(c.templ, Locale(c.locale))), c.pattern);
        DateFormatter f = formatter(c.locale);
        f.setLocalizedDateFormatFromTemplate(c.templ);
        EXPECT_EQ(spaced(f.stringFromDate(kMarch5)), c.text);
    }
    EXPECT_EQ(DateFormatter::dateFormatFromTemplate("", Locale("en_US")), "");
}

TEST(DateFormatter, StylesAndZones) {
    DateFormatter f = formatter("en_GB");
    f.setDateStyle(DateFormatter::Style::Short);
    EXPECT_EQ(f.dateFormat(), "dd/MM/y");
    EXPECT_EQ(f.stringFromDate(kMarch5), "05/03/2024");
    f.setLocale(Locale("en_US"));
    EXPECT_EQ(f.dateFormat(), "M/d/yy");

    DateFormatter t = formatter("en_US");
    t.setTimeStyle(DateFormatter::Style::Short);
    EXPECT_EQ(spaced(t.stringFromDate(kMarch5)), "10:00 AM");
    t.setTimeZone(*TimeZone::timeZoneForSecondsFromGMT(9 * 3600));
    EXPECT_EQ(spaced(t.stringFromDate(kMarch5)), "7:00 PM");
    EXPECT_EQ(t.amSymbol(), "AM");
    EXPECT_EQ(t.pmSymbol(), "PM");
    t.setPMSymbol("p.m.");
    EXPECT_EQ(spaced(t.stringFromDate(kMarch5)), "7:00 p.m.");

    // A pattern replaces the styles and a style replaces the pattern.
    t.setDateFormat("EEEE");
    EXPECT_EQ(t.stringFromDate(kMarch5), "Tuesday");
    t.setTimeStyle(DateFormatter::Style::Short);
    EXPECT_NE(t.dateFormat(), "EEEE");

    DateFormatter none = formatter("en_US");
    EXPECT_EQ(none.stringFromDate(kMarch5), "");

    // Copies are independent.
    DateFormatter copy = t;
    copy.setTimeZone(TimeZone::gmt());
    EXPECT_EQ(spaced(copy.stringFromDate(kMarch5)), "10:00 AM");
    EXPECT_EQ(spaced(t.stringFromDate(kMarch5)), "7:00 p.m.");
}

TEST(DateFormatter, ReadsItsOwnTextBack) {
    using S = DateFormatter::Style;
    struct Case {
        S date, time;
        double seconds;  // what survives of kMarch5 (a time alone falls on 1 January 1970)
    };
    for (const char* locale : {"en_US", "en_GB", "de_DE", "ja_JP", "ar_EG"}) {
        for (const auto& c : {Case{S::Short, S::None, 1709593200}, Case{S::None, S::Short, 36000},
                              Case{S::Medium, S::Short, 1709632800}, Case{S::Full, S::Full, 1709632800}}) {
            DateFormatter f = formatter(locale, "Europe/Madrid");
            f.setDateStyle(c.date);
            f.setTimeStyle(c.time);
            const std::string text = f.stringFromDate(kMarch5);
            EXPECT_EQ(f.dateFromString(text), Date::fromTimeIntervalSince1970(c.seconds)) << locale << " " << text;
        }
    }
}

TEST(DateFormatter, FixedMachinePatternsIgnoreTheUsersSettings) {
    Locale::setCurrentLocale(Locale("de_DE"));
    TimeZone::setDefaultTimeZone(*TimeZone::timeZoneWithName("Asia/Tokyo"));

    DateFormatter rfc;
    rfc.setLocale(Locale("en_US_POSIX"));
    rfc.setDateFormat("yyyy'-'MM'-'dd'T'HH':'mm':'ss'Z'");
    rfc.setTimeZone(TimeZone::gmt());
    EXPECT_EQ(rfc.stringFromDate(kMarch5), "2024-03-05T10:00:00Z");
    EXPECT_EQ(rfc.dateFromString("2024-03-05T10:00:00Z"), kMarch5);

    DateFormatter offset = rfc;
    offset.setDateFormat("yyyy-MM-dd'T'HH:mm:ssZZZZZ");
    EXPECT_EQ(offset.stringFromDate(kMarch5), "2024-03-05T10:00:00Z");
    offset.setTimeZone(*TimeZone::timeZoneWithName("Europe/Madrid"));
    EXPECT_EQ(offset.stringFromDate(kMarch5), "2024-03-05T11:00:00+01:00");
    EXPECT_EQ(offset.dateFromString("2024-03-05T19:00:00+09:00"), kMarch5);

    DateFormatter http = rfc;
    http.setDateFormat("EEE',' dd MMM yyyy HH':'mm':'ss 'GMT'");
    EXPECT_EQ(http.stringFromDate(kMarch5), "Tue, 05 Mar 2024 10:00:00 GMT");

    for (const char* bad : {"", "2024-03-05T10:00:00", "2024-03-05T10:00:00Zjunk", "2024-13-05T10:00:00Z",
                            "2024-02-30T10:00:00Z", "yesterday"})
        EXPECT_FALSE(rfc.dateFromString(bad)) << bad;

    Locale::resetCurrentLocale();
    TimeZone::resetDefaultTimeZone();
}

TEST(DateFormatter, SymbolLists) {
    const DateFormatter us = formatter("en_US");
    ASSERT_EQ(us.weekdaySymbols().size(), 7u);
    EXPECT_EQ(us.weekdaySymbols().front(), "Sunday");
    EXPECT_EQ(us.shortWeekdaySymbols()[1], "Mon");
    EXPECT_EQ(us.veryShortStandaloneWeekdaySymbols()[6], "S");
    ASSERT_EQ(us.monthSymbols().size(), 12u);
    EXPECT_EQ(us.shortMonthSymbols()[11], "Dec");
    const DateFormatter de = formatter("de_DE");
    EXPECT_EQ(de.standaloneMonthSymbols()[2], "März");
    EXPECT_EQ(de.shortStandaloneWeekdaySymbols()[0], "So");
}

TEST(NumberFormatter, RoundingHalfUpAndIncrements) {
    NumberFormatter f;
    f.setLocale(Locale("en_US"));
    f.setNumberStyle(NumberFormatter::Style::Decimal);
    f.setRoundingMode(NumberFormatter::RoundingMode::HalfUp);
    f.setRoundingIncrement(0.00005);
    f.setUsesGroupingSeparator(false);
    f.setMinimumFractionDigits(0);
    f.setMaximumFractionDigits(1);
    struct Case {
        double value;
        const char* halfUp;
        const char* halfEven;
    };
    const Case cases[] = {
        {0.05, "0.1", "0"},       {0.25, "0.3", "0.2"},   {0.35, "0.4", "0.4"},     {2.45, "2.5", "2.4"},
        {-0.05, "-0.1", "-0"},    {150.0, "150", "150"},  {30.48 * 3.28084, "100", "100"},
        {1234.56, "1234.6", "1234.6"},
    };
    for (const auto& c : cases) EXPECT_EQ(f.stringFromNumber(c.value), c.halfUp) << c.value;
    f.setRoundingMode(NumberFormatter::RoundingMode::HalfEven);
    for (const auto& c : cases) EXPECT_EQ(f.stringFromNumber(c.value), c.halfEven) << c.value;

    NumberFormatter three;
    three.setLocale(Locale("en_US"));
    three.setNumberStyle(NumberFormatter::Style::Decimal);
    three.setRoundingMode(NumberFormatter::RoundingMode::HalfUp);
    three.setRoundingIncrement(0.001);
    three.setMinimumFractionDigits(3);
    three.setMaximumFractionDigits(3);
    EXPECT_EQ(three.stringFromNumber(0.5175), "0.518");
    EXPECT_EQ(three.stringFromNumber(1.0), "1.000");
    EXPECT_EQ(three.stringFromNumber(1234.0), "1,234.000");
    // Integers of every width format exactly.
    EXPECT_EQ(three.stringFromNumber(std::size_t{1234}), "1,234.000");
    EXPECT_EQ(three.stringFromNumber(std::numeric_limits<std::int64_t>::max()), "9,223,372,036,854,775,807.000");
}

TEST(NumberFormatter, StylesLocalesAndSettingOrder) {
    NumberFormatter f;
    f.setLocale(Locale("en_US"));
    EXPECT_EQ(f.stringFromNumber(1234.6), "1235");  // no style: whole number, no grouping
    f.setNumberStyle(NumberFormatter::Style::Decimal);
    EXPECT_EQ(f.maximumFractionDigits(), 3);
    EXPECT_EQ(f.stringFromNumber(1234567.891), "1,234,567.891");
    f.setLocale(Locale("de_DE"));
    EXPECT_EQ(f.stringFromNumber(1234567.891), "1.234.567,891");
    EXPECT_EQ(f.decimalSeparator(), ",");

    f.setMinimumFractionDigits(2);  // survives a change of locale
    f.setLocale(Locale("en_US"));
    EXPECT_EQ(f.stringFromNumber(1.5), "1.50");
    f.setMaximumFractionDigits(1);  // below the minimum: the minimum follows
    EXPECT_EQ(f.minimumFractionDigits(), 1);
    f.setMinimumFractionDigits(4);  // above the maximum: the maximum follows
    EXPECT_EQ(f.maximumFractionDigits(), 4);
    f.setNumberStyle(NumberFormatter::Style::Decimal);  // a style resets the digits
    EXPECT_EQ(f.minimumFractionDigits(), 0);
    EXPECT_EQ(f.maximumFractionDigits(), 3);

    NumberFormatter copy = f;
    copy.setMaximumFractionDigits(0);
    EXPECT_EQ(f.stringFromNumber(2.25), "2.25");
    EXPECT_EQ(copy.stringFromNumber(2.25), "2");

    NumberFormatter percent;
    percent.setLocale(Locale("en_US"));
    percent.setNumberStyle(NumberFormatter::Style::Percent);
    EXPECT_EQ(percent.stringFromNumber(0.256), "26%");
    EXPECT_EQ(percent.numberFromString("26%"), 0.26);
}

TEST(NumberFormatter, ParsingNeedsTheWholeText) {
    NumberFormatter us;
    us.setLocale(Locale("en_US"));
    us.setNumberStyle(NumberFormatter::Style::Decimal);
    NumberFormatter de = us;
    de.setLocale(Locale("de_DE"));
    EXPECT_EQ(us.numberFromString("1,234.5"), 1234.5);
    EXPECT_EQ(us.numberFromString("-0.25"), -0.25);
    EXPECT_EQ(de.numberFromString("1,5"), 1.5);
    for (const char* bad : {"", "12abc", "abc", "1.2.3x"}) EXPECT_FALSE(us.numberFromString(bad)) << bad;
}

TEST(NumberFormatter, UrlNumbersIgnoreTheLocale) {
    Locale::setCurrentLocale(Locale("de_DE"));
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0.1, "0.1"},           {-12.5, "-12.5"},       {48.8566, "48.8566"},
        {1e-5, "0.00001"},      {100.0, "100"},         {1e21, "1000000000000000000000"},
        {-0.0, "-0"},           {2.0 / 3.0, "0.6666666666666666"},
        {std::nan(""), "nan"},  {-std::numeric_limits<double>::infinity(), "-inf"},
    };
    for (const auto& c : cases) EXPECT_EQ(NumberFormatter::urlNumberString(c.value), c.text);
    Locale::resetCurrentLocale();
}
