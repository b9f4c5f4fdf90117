#include "platform/foundation/PropertyList.h"
#include "platform/foundation/PropertyListSerialization.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "tests/support/PipeInPlace.h"

using platform::Data;
using platform::Date;
using platform::Error;
using platform::PlistArray;
using platform::PlistDict;
using platform::PlistValue;
using platform::PropertyListSerialization;

namespace {

PlistValue roundTrip(const PlistValue& v) {
    Error error;
    const auto data = PropertyListSerialization::dataWithPropertyList(v, &error);
    EXPECT_TRUE(data) << error.localizedDescription;
    if (!data) return {};
    const auto back = PropertyListSerialization::propertyListWithData(*data, &error);
    EXPECT_TRUE(back) << error.localizedDescription;
    if (!back) return {};
    return *back;
}

}  // namespace

TEST(PropertyList, TypedAccessConvertsLikeNumberObjects) {
    struct Case {
        PlistValue value;
        bool b;
        std::int64_t i;
        double d;
    };
    const Case cases[] = {
        {PlistValue(true), true, 1, 1.0},
        {PlistValue(0), false, 0, 0.0},
        {PlistValue(-7), true, -7, -7.0},
        {PlistValue(2.9), true, 2, 2.9},
        {PlistValue(-2.9), true, -2, -2.9},
        {PlistValue(std::nan("")), true, 0, std::nan("")},
        {PlistValue(1e300), true, std::numeric_limits<std::int64_t>::max(), 1e300},
        {PlistValue("  3.7km"), true, 3, 3.7},
        {PlistValue("-12"), true, -12, -12.0},
        {PlistValue("YES"), true, 0, 0.0},
        {PlistValue("no"), false, 0, 0.0},
        {PlistValue("00"), false, 0, 0.0},
        {PlistValue(""), false, 0, 0.0},
        {PlistValue(Data{1, 2}), false, 0, 0.0},
        {PlistValue(), false, 0, 0.0},
        {PlistValue(std::size_t{42}), true, 42, 42.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.value.type()));
        EXPECT_EQ(c.value.boolValue(), c.b);
        EXPECT_EQ(c.value.integerValue(), c.i);
        if (std::isnan(c.d))
            EXPECT_TRUE(std::isnan(c.value.doubleValue()));
        else
            EXPECT_DOUBLE_EQ(c.value.doubleValue(), c.d);
    }
    EXPECT_EQ(PlistValue(5).stringValue(), nullptr);
    PlistValue dict(PlistDict{{"a", 1}});
    ASSERT_NE(dict.valueForKey("a"), nullptr);
    EXPECT_EQ(dict.valueForKey("a")->integerValue(), 1);
    EXPECT_EQ(dict.valueForKey("b"), nullptr);
    EXPECT_EQ(PlistValue(3).valueForKey("a"), nullptr);
}

TEST(PropertyList, XmlRoundTripKeepsEveryValue) {
    const PlistValue original(PlistDict{
        {"bools", PlistArray{true, false}},
        {"integers", PlistArray{0, -1, std::numeric_limits<std::int64_t>::max(),
                                std::numeric_limits<std::int64_t>::min()}},
        {"reals", PlistArray{0.1, -0.0, 1e300, 5e-324, 1.1754944e-38f, -2147483648.0,
                             std::numeric_limits<double>::infinity()}},
        {"strings", PlistArray{"", "   ", "a & b < c > d", "line\r\nbreak\ttab", "Ñandú 🌙", "]]>"}},
        {"data", PlistArray{Data{}, Data{0}, Data{0, 255}, Data{1, 2, 3}, Data{250, 251, 252, 253}}},
        {"dates", PlistArray{Date(0), Date(-1e9 + 0.25), Date(7.5e8), Date::distantPast(), Date::distantFuture()}},
        {"empty", PlistDict{}},
        {"nested", PlistArray{PlistArray{}, PlistDict{{"k", PlistArray{PlistDict{{"deep", "x"}}}}}}},
        {"key with <markup> & spaces", "v"},
    });
    EXPECT_EQ(roundTrip(original), original);

    // The first and last writable years come back as they went.
    for (const double since1970 : {-377705116800.0, 3093527980800.0 - 0.5}) {
        const PlistValue edge(PlistArray{Date::fromTimeIntervalSince1970(since1970)});
        EXPECT_EQ(roundTrip(edge), edge) << since1970;
    }

    const PlistValue nan = roundTrip(PlistValue(std::nan("")));
    EXPECT_EQ(nan.type(), PlistValue::Type::Real);
    EXPECT_TRUE(std::isnan(nan.doubleValue()));
}

TEST(PropertyList, ReadsHandWrittenFiles) {
    const std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Example//DTD PLIST 1.0//EN" "http://example.invalid/plist.dtd">
<plist version="1.0">
<dict>
	<key>count</key>
	<integer> +12 </integer>
	<key>mask</key>
	<integer>0x1F</integer>
	<key>ratio</key>
	<real>2</real>
	<key>title</key>
	<string><![CDATA[<b>bold</b>]]></string>
	<key>when</key>
	<date>2024-03-05T10:00:00Z</date>
	<key>blob</key>
	<data>
	AAEC
	/w==
	</data>
	<key>on</key>
	<true/>
</dict>
</plist>
)";
    Error error;
    const auto v = PropertyListSerialization::propertyListWithString(xml, &error);
    ASSERT_TRUE(v) << error.localizedDescription;
    EXPECT_EQ(v->valueForKey("count")->integerValue(), 12);
    EXPECT_EQ(v->valueForKey("mask")->integerValue(), 31);
    EXPECT_EQ(v->valueForKey("ratio")->type(), PlistValue::Type::Real);
    EXPECT_EQ(*v->valueForKey("title")->stringValue(), "<b>bold</b>");
    EXPECT_EQ(v->valueForKey("when")->dateValue()->timeIntervalSince1970(), 1709632800.0);
    EXPECT_EQ(*v->valueForKey("blob")->dataValue(), (Data{0, 1, 2, 255}));
    EXPECT_TRUE(v->valueForKey("on")->boolValue());
}

TEST(PropertyList, MalformedTextIsAnErrorNamingTheProblem) {
    struct Case {
        const char* xml;
        const char* mentions;
    };
    const Case cases[] = {
        {"", "Not a property list"},
        {"not xml at all", "Not a property list"},
        {"<plist><dict><key>a</key>", "Not a property list"},
        {"<plist></plist>", "Empty property list"},
        {"<plist><string>a</string><string>b</string></plist>", "one root value"},
        {"<plist><dict><key>a</key></dict></plist>", "\"a\" has no value"},
        {"<plist><dict><key>a</key><key>b</key><true/></dict></plist>", "\"a\" has no value"},
        {"<plist><dict><string>x</string></dict></plist>", "has no key"},
        {"<plist><dict>stray<key>a</key><true/></dict></plist>", "Unexpected text"},
        {"<plist><integer>12x</integer></plist>", "Not an integer"},
        {"<plist><integer></integer></plist>", "Not an integer"},
        {"<plist><integer>99999999999999999999</integer></plist>", "out of range"},
        {"<plist><real>1,5</real></plist>", "Not a real"},
        {"<plist><date>2023-02-29T00:00:00Z</date></plist>", "Not a date"},
        {"<plist><date>2024-03-05 10:00:00</date></plist>", "Not a date"},
        {"<plist><data>@@@@</data></plist>", "Not base64"},
        {"<plist><string>a<b/></string></plist>", "Unexpected element <b>"},
        {"<plist><true>yes</true></plist>", "must be empty"},
        {"<plist><set/></plist>", "Unknown element <set>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        Error error;
        EXPECT_FALSE(PropertyListSerialization::propertyListWithString(c.xml, &error));
        EXPECT_EQ(error.domain, platform::kPropertyListErrorDomain);
        EXPECT_EQ(error.code, PropertyListSerialization::ReadCorrupt);
        EXPECT_NE(error.localizedDescription.find(c.mentions), std::string::npos) << error.localizedDescription;
    }

    Error error;
    EXPECT_FALSE(PropertyListSerialization::propertyListWithString(
        "<plist>\n<array>\n<integer>1</integer>\n<integer>x</integer>\n</array>\n</plist>", &error));
    EXPECT_NE(error.localizedDescription.find("line 4"), std::string::npos) << error.localizedDescription;

    std::string deep;
    for (int i = 0; i < 5000; ++i) deep += "<array>";
    for (int i = 0; i < 5000; ++i) deep += "</array>";
    EXPECT_FALSE(PropertyListSerialization::propertyListWithString(deep, &error));
    EXPECT_NE(error.localizedDescription.find("nested too deeply"), std::string::npos);
}

TEST(PropertyList, UnwritableValuesAreErrorsWithTheirPath) {
    struct Case {
        PlistValue value;
        const char* mentions;
    };
    const Case cases[] = {
        {PlistValue(), "none value"},
        {PlistValue(PlistDict{{"outer", PlistArray{1, PlistValue()}}}), "outer[1]"},
        {PlistValue(PlistDict{{"bell", "ring\x07"}}), "cannot carry at bell"},
        {PlistValue(PlistDict{{std::string("k\x01"), 1}}), "control character"},
        // Dates the reader would refuse, and ones whose seconds do not fit a whole number.
        {PlistValue(PlistDict{{"nan", Date(std::nan(""))}}), "date that is not finite"},
        {PlistValue(PlistDict{{"inf", Date(-std::numeric_limits<double>::infinity())}}), "years -9999 to 99999 cannot be written at inf"},
        {PlistValue(PlistDict{{"huge", Date(1e300)}}), "at huge"},
        {PlistValue(PlistDict{{"year100000", Date::fromTimeIntervalSince1970(3093527980800.0)}}), "at year100000"},
        {PlistValue(PlistDict{{"year-10000", Date::fromTimeIntervalSince1970(-377705116800.0 - 86400.0)}}), "at year-10000"},
    };
    for (const auto& c : cases) {
        Error error;
        EXPECT_FALSE(PropertyListSerialization::dataWithPropertyList(c.value, &error));
        EXPECT_EQ(error.code, PropertyListSerialization::WriteInvalid);
        EXPECT_NE(error.localizedDescription.find(c.mentions), std::string::npos) << error.localizedDescription;
    }
}

TEST(PropertyList, FilesAreWrittenWholeAndReadBack) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(SKYVELA_TEST_TMP_DIR) / "plist";
    fs::create_directories(dir);
    const std::string path = (dir / "settings.plist").string();
    const PlistValue v(PlistDict{{"planner_date", Date(7.5e8)}, {"global_units", 1}});
    Error error;
    ASSERT_TRUE(PropertyListSerialization::writePropertyListToFile(v, path, &error)) << error.localizedDescription;
    ASSERT_TRUE(PropertyListSerialization::writePropertyListToFile(v, path, &error));
    EXPECT_EQ(PropertyListSerialization::propertyListWithContentsOfFile(path, &error), v);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);  // no temporary left

    EXPECT_FALSE(PropertyListSerialization::propertyListWithContentsOfFile((dir / "missing.plist").string(), &error));
    EXPECT_EQ(error.code, PropertyListSerialization::FileReadFailed);
    EXPECT_FALSE(PropertyListSerialization::writePropertyListToFile(v, (dir / "no/such/dir/x.plist").string(), &error));
    EXPECT_EQ(error.code, PropertyListSerialization::FileWriteFailed);
}

// A property list file the user can replace (the container's notifications, a migrated settings
// file): a pipe in its place is refused at once, with the reason.
TEST(PropertyList, APipeInPlaceOfTheFileIsRefusedAtOnce) {
    const std::string dir = std::string(SKYVELA_TEST_TMP_DIR) + "/plist-pipe";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/stored.plist";
    ASSERT_TRUE(testsupport::makePipe(path));
    platform::Error error;
    std::optional<platform::PlistValue> value;
    EXPECT_TRUE(testsupport::endsWithoutWaitingOn(
        path, [&] { value = platform::PropertyListSerialization::propertyListWithContentsOfFile(path, &error); }));
    EXPECT_FALSE(value);
    EXPECT_NE(error.localizedDescription.find("not a regular file"), std::string::npos) << error.localizedDescription;
    std::filesystem::remove_all(dir);
}
