#include "platform/foundation/StringFormatter.h"

#include <gtest/gtest.h>


using platform::Error;
using platform::FormatArgument;
using platform::StringFormatter;

TEST(StringFormatter, FormatsLikePrintf) {
    struct Case {
        const char* format;
        std::vector<FormatArgument> args;
        const char* expected;
    };
    const Case cases[] = {
        {"%@ %@", {"Sun", 12.5}, "Sun 12.5"},
        {"%@%%", {42}, "42%"},
        {"%d/%ld/%lld/%i", {1, -2L, 3LL, true}, "1/-2/3/1"},
        {"%02d:%02d", {7, 5}, "07:05"},
        {"%.1f km", {12.25}, "12.2 km"},
        {"%.1f", {3}, "3.0"},
        {"%+.2e|%g|%G", {12345.678, 0.0001, 1e20}, "+1.23e+04|0.0001|1E+20"},
        {"%5.1f|%-6d|%06.2f", {3.14159, 42, -1.5}, "  3.1|42    |-01.50"},
        {"%x %X %o %#x", {255, 255, 8, 255}, "ff FF 10 0xff"},
        {"%u %lu", {-1, -1L}, "4294967295 18446744073709551615"},
        {"%hhu %hu", {257, 65537}, "1 1"},
        {"%c%c%C", {72, 105, 0x263E}, "Hi\u263E"},
        {"%s and %@", {"cats", "dogs"}, "cats and dogs"},
        {"[%5@] [%-5@] [%.2@]", {"ab", "ñé", "Ñandú"}, "[   ab] [ñé   ] [Ña]"},
        {"%2$@ %1$@", {"world", "hello"}, "hello world"},
        {"%1$@ %1$@ %3$.1f", {"x", "unused in a translation", 2.0}, "x x 2.0"},
        {"no conversions", {}, "no conversions"},
        {"100%% sure", {}, "100% sure"},
        {"", {}, ""},
        {"%#d %+u", {5, 5}, "5 5"},
    };
    for (const auto& c : cases) {
        Error error;
        const auto out = StringFormatter::format(c.format, c.args, &error);
        ASSERT_TRUE(out) << c.format << ": " << error.localizedDescription;
        EXPECT_EQ(*out, c.expected) << c.format;
    }
    EXPECT_EQ(StringFormatter::format("%@ (%.1f%%)", {"Waxing", 45.25}), "Waxing (45.2%)");
}

TEST(StringFormatter, MismatchedFormatsAreErrors) {
    struct Case {
        const char* format;
        std::vector<FormatArgument> args;
        long code;
    };
    using F = StringFormatter;
    const Case cases[] = {
        {"%d", {"text"}, F::ArgumentTypeMismatch},
        {"%d", {1.5}, F::ArgumentTypeMismatch},
        {"%.1f", {"1.5"}, F::ArgumentTypeMismatch},
        {"%s", {3}, F::ArgumentTypeMismatch},
        {"%c", {-1}, F::ArgumentTypeMismatch},
        {"%@ %@", {"one"}, F::MissingArgument},
        {"%d", {}, F::MissingArgument},
        {"%3$@", {"a", "b"}, F::MissingArgument},
        {"%@", {"a", "b"}, F::UnusedArgument},
        {"plain", {1}, F::UnusedArgument},
        {"%1$@ %@", {"a", "b"}, F::MalformedFormat},
        {"%0$@", {"a"}, F::MalformedFormat},
        {"%n", {1}, F::MalformedFormat},
        {"%p", {1}, F::MalformedFormat},
        {"%k", {1}, F::MalformedFormat},
        {"%*d", {3, 4}, F::MalformedFormat},
        {"%.*f", {3, 4.0}, F::MalformedFormat},
        {"50%", {}, F::MalformedFormat},
        {"%l", {1}, F::MalformedFormat},
        {"%99999d", {1}, F::MalformedFormat},
        {"%.99999f", {1.0}, F::MalformedFormat},
        {"%99999$@", {1}, F::MalformedFormat},
    };
    for (const auto& c : cases) {
        Error error;
        EXPECT_FALSE(StringFormatter::format(c.format, c.args, &error)) << c.format;
        EXPECT_EQ(error.domain, platform::kStringFormatErrorDomain);
        EXPECT_EQ(error.code, c.code) << c.format << ": " << error.localizedDescription;
        EXPECT_FALSE(error.localizedDescription.empty());
    }
    Error error;
    StringFormatter::format("Azimuth %d°", {"north"}, &error);
    EXPECT_NE(error.localizedDescription.find("\"%d\" at 8"), std::string::npos) << error.localizedDescription;
}
