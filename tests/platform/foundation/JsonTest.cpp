#include "platform/foundation/Json.h"

#include <gtest/gtest.h>

#include "platform/foundation/Utf8.h"

using platform::Error;
using platform::Json;

TEST(Json, WrongTypesAndAbsentMembersAreNone) {
    const auto doc = Json::parse(R"({"name": "Perseids", "zhr": 100, "ratio": 2.5, "whole": 3.0,
        "big": 18446744073709551615, "active": true, "peak": null, "list": [1, "two", {"x": 3}]})");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->stringForKey("name"), "Perseids");
    EXPECT_EQ(doc->integerForKey("zhr"), 100);
    EXPECT_EQ(doc->numberForKey("zhr"), 100.0);
    EXPECT_EQ(doc->numberForKey("ratio"), 2.5);
    EXPECT_FALSE(doc->integerForKey("ratio"));  // has a fraction
    EXPECT_EQ(doc->integerForKey("whole"), 3);
    EXPECT_FALSE(doc->integerForKey("big"));  // does not fit
    EXPECT_EQ(doc->boolForKey("active"), true);

    // Every typed read of another type, of null, or of an absent key gives none.
    for (const char* key : {"name", "zhr", "active", "peak", "list", "missing"}) {
        const std::string k = key;
        EXPECT_EQ(doc->stringForKey(key).has_value(), k == "name") << key;
        EXPECT_EQ(doc->numberForKey(key).has_value(), k == "zhr") << key;
        EXPECT_EQ(doc->boolForKey(key).has_value(), k == "active") << key;
        EXPECT_EQ(doc->contains(key), k != "missing");
    }
    EXPECT_TRUE(doc->get("peak")->isNull());
    const Json list = *doc->get("list");
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(list.at(2)->integerForKey("x"), 3);
    EXPECT_FALSE(list.at(3));
    EXPECT_FALSE(list.get("x"));  // an array has no members
    EXPECT_TRUE(Json(5).keys().empty());
    EXPECT_TRUE(Json("s").elements().empty());
    EXPECT_EQ(Json("s").size(), 0u);
}

TEST(Json, BadTextIsAnErrorWithItsPosition) {
    // The reason quotes where the text stopped; bytes there that are no UTF-8 are mended.
    for (const char* bad : {"", "{", "{\"a\": }", "[1, 2,]", "nul", "{\"a\": 1} trailing", "\"\xff\xfe\"",
                            "\xc8 \x85\xdd\x9a\x8d\"", "{\"error\": \"\x85\x9a\"}"}) {
        Error error;
        EXPECT_FALSE(Json::parse(bad, &error)) << bad;
        EXPECT_EQ(error.domain, platform::kJsonErrorDomain);
        EXPECT_NE(error.localizedDescription.find("Invalid JSON"), std::string::npos);
        EXPECT_TRUE(platform::isValidUtf8(error.localizedDescription)) << error.localizedDescription;
    }
    Error error;
    EXPECT_FALSE(Json::parse("{\n  \"a\": 1,\n  \"b\": x\n}", &error));
    EXPECT_NE(error.localizedDescription.find("line 3"), std::string::npos) << error.localizedDescription;
}

TEST(Json, BuildsAndWritesValues) {
    Json layer;
    EXPECT_TRUE(layer.set("layerMode", 2));
    EXPECT_TRUE(layer.set("visible", true));
    EXPECT_TRUE(layer.set("name", "sun"));
    Json list;
    EXPECT_TRUE(list.push(1.5));
    EXPECT_TRUE(list.push(nullptr));
    EXPECT_TRUE(layer.set("values", list));
    EXPECT_FALSE(list.set("k", 1));  // an array takes no members
    EXPECT_FALSE(Json(3).push(1));
    EXPECT_EQ(layer.dump(), R"({"layerMode":2,"name":"sun","values":[1.5,null],"visible":true})");
    EXPECT_EQ(Json::parse(layer.dump(2)), layer);
    EXPECT_EQ(Json(std::string("bad \xff byte")).dump(), "\"bad \xEF\xBF\xBD byte\"");
}

// Nesting is limited when parsing: a deep answer (a few bytes per level) is refused before it is
// built, so nothing that walks the value later (copying it, writing it out) can run out of stack.
TEST(Json, NestingDeeperThanTheLimitIsRefused) {
    auto nested = [](std::size_t depth, char open, char close, const std::string& inner = "1") {
        std::string text;
        for (std::size_t i = 0; i < depth; ++i) text += open == '{' ? std::string("{\"k\":") : std::string(1, open);
        text += inner;
        for (std::size_t i = 0; i < depth; ++i) text += close;
        return text;
    };
    const struct { std::string text; bool parses; } cases[] = {
        {nested(Json::kMaximumDepth, '[', ']'), true},
        {nested(Json::kMaximumDepth, '{', '}'), true},
        {nested(Json::kMaximumDepth + 1, '[', ']'), false},
        {nested(Json::kMaximumDepth + 1, '{', '}'), false},
        {nested(10'000, '[', ']'), false},
        {nested(150'000, '{', '}'), false},
        {std::string("[").append(nested(10'000, '[', ']')), false},  // unbalanced as well
        // Brackets inside strings are text, escaped quotes included.
        {std::string("[\"").append(500, '[').append("\\\"").append(500, '{').append("\"]"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        Error error;
        const auto json = Json::parse(c.text, &error);
        EXPECT_EQ(json.has_value(), c.parses);
        if (!json) {
            EXPECT_EQ(error.domain, platform::kJsonErrorDomain);
            EXPECT_EQ(error.code, Json::InvalidText);
        } else {
            const Json copy = *json;  // walks every level
            EXPECT_EQ(copy, *json);
        }
    }
}
