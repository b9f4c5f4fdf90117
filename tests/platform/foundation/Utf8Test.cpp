// UTF-8 checks for outside text, and the KML reader that relies on them.
#include <gtest/gtest.h>

#include "platform/foundation/KMLDocument.h"
#include "platform/foundation/Utf8.h"

using namespace platform;

namespace {
// The three UTF-8 bytes of U+FFFD. It is a std::string so that the expected values below can be
// built with +, which two literals would not allow.
const std::string kFFFD = "\xEF\xBF\xBD";
}

TEST(Utf8, BadSequencesBecomeOneReplacementEach) {
    struct Case {
        std::string in, out;
    };
    // The count of replacements depends on how far a sequence could still have been valid. E2 98
    // is a proper start of a three-byte character, so both bytes share one replacement. ED may
    // only be followed by 80 to 9F, so in ED A0 80 the first byte fails alone, and A0 and 80 then
    // count as strays: three replacements.
    const std::vector<Case> cases = {
        {"plain", "plain"},
        {"Fjord \xC3\xBC \xE2\x98\xBE \xF0\x9F\x8C\x95", "Fjord \xC3\xBC \xE2\x98\xBE \xF0\x9F\x8C\x95"},
        {std::string(3, '\x80'), kFFFD + kFFFD + kFFFD},       // stray continuation bytes
        {"\xC0\xAF", kFFFD + kFFFD},                           // overlong
        {"\xED\xA0\x80", kFFFD + kFFFD + kFFFD},               // a surrogate
        {"\xF4\x90\x80\x80", kFFFD + kFFFD + kFFFD + kFFFD},   // beyond U+10FFFF
        {"a\xE2\x98", "a" + kFFFD},                            // cut short at the end
        {"\xE2\x98x", kFFFD + "x"},                            // cut short before a letter
        {"\xF0\x9F\x8C", kFFFD},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(validUtf8(c.in), c.out);
        // Input counts as valid exactly when mending changes nothing, which ties the two functions
        // together. The next check asks that mended text needs no second pass.
        EXPECT_EQ(isValidUtf8(c.in), c.in == c.out);
        EXPECT_TRUE(isValidUtf8(validUtf8(c.in)));
    }
}

TEST(Utf8, KmlNamesThatAreNotUtf8AreMended) {
    // A plan named with 80 bytes of 0x80.
    const std::string kml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document>"
                            "<Placemark><name>" + std::string(80, '\x80') + " 0</name><description>\xFF</description>"
                            "<ExtendedData><Data name=\"date\"><value>2025-08-12T20:00:00Z\xC3</value></Data></ExtendedData>"
                            "<Point><coordinates>7.7,46.5,1000</coordinates></Point></Placemark></Document></kml>";
    auto document = KMLDocument::parse(kml);
    ASSERT_TRUE(document);
    ASSERT_EQ(document->placemarks.size(), 1u);
    const auto& p = document->placemarks[0];
    ASSERT_TRUE(p.name);
    EXPECT_TRUE(isValidUtf8(*p.name));
    // One replacement takes three bytes, so this looks at the first of the 80 bad bytes only.
    EXPECT_EQ(p.name->substr(0, 3), kFFFD);
    EXPECT_EQ(p.description, kFFFD);
    // C3 announces a second byte, but the closing tag follows. Only C3 may be replaced; if the '<'
    // went with it, the markup would break.
    EXPECT_EQ(p.extendedDataValueForName("date"), "2025-08-12T20:00:00Z" + kFFFD);
}

TEST(Utf8, KmlDocumentTypesAreRefusedButNotTheirNameInAComment) {
    // The first five characters are the root tag, which lets a case below split the body there and
    // put its comment inside the root element.
    const std::string body = "<kml><Document><Placemark><name>Plan 0</name>"
                             "<Point><coordinates>7.7,46.5,1000</coordinates></Point></Placemark></Document></kml>";
    struct Case {
        std::string text;
        bool reads;
    };
    const std::vector<Case> cases = {
        {"<?xml version=\"1.0\"?><!-- <!DOCTYPE -->" + body, true},
        {"<?xml version=\"1.0\"?><!-- <!ENTITY x \"y\"> -->" + body, true},
        {"<?xml version=\"1.0\"?>" + body.substr(0, 5) + "<!-- <!DOCTYPE kml> -->" + body.substr(5), true},
        {"<?xml version=\"1.0\"?><!DOCTYPE kml>" + body, false},
        {"<?xml version=\"1.0\"?><!DOCTYPE kml [<!ENTITY a \"aaaaaaaa\">]>" + body, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        Error error;
        auto document = KMLDocument::parse(c.text, &error);
        EXPECT_EQ(document.has_value(), c.reads) << error.localizedDescription;
        if (document) {
            EXPECT_EQ(document->placemarks.size(), 1u);
        } else {
            // Both refused texts are otherwise readable, so the code shows that the document type
            // was the cause.
            EXPECT_EQ(error.code, 2);
        }
    }
}
