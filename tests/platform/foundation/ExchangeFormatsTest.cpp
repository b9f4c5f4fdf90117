// The exchange formats' building blocks: the KML writer's layout and text rules, the KML and GPX
// readers over other tools' ways of writing, the HTML character references and the ZIP archive.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "platform/foundation/ContainerPaths.h"
#include "platform/foundation/GPXDocument.h"
#include "platform/foundation/HTMLEntities.h"
#include "platform/foundation/KMLDocument.h"
#include "platform/foundation/Utf8.h"
#include "platform/foundation/ZipArchive.h"

using namespace platform;
namespace fs = std::filesystem;

TEST(KMLWriter, LayoutCoordinatesAndEmptyParts) {
    KMLDocument doc;
    KMLPlacemark p;
    p.name = "Hut 1";
    p.description = "";
    p.point = KMLPoint{-3.25, 45.5, 0};
    p.addExtendedDataWithName("cid", "4");
    p.addExtendedDataWithName("empty", std::nullopt);
    doc.placemarks.push_back(p);
    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\r\n"
        "\t<Document>\r\n"
        "\t\t<Placemark>\r\n"
        "\t\t\t<name>Hut 1</name>\r\n"
        "\t\t\t<ExtendedData>\r\n"
        "\t\t\t\t<Data name=\"cid\">\r\n"
        "\t\t\t\t\t<value>4</value>\r\n"
        "\t\t\t\t</Data>\r\n"
        "\t\t\t\t<Data name=\"empty\"/>\r\n"
        "\t\t\t</ExtendedData>\r\n"
        "\t\t\t<Point>\r\n"
        "\t\t\t\t<coordinates>-3.25000000000000,45.50000000000000,0.000000</coordinates>\r\n"
        "\t\t\t</Point>\r\n"
        "\t\t</Placemark>\r\n"
        "\t</Document>\r\n"
        "</kml>\r\n";
    EXPECT_EQ(doc.toXML(), expected);
    EXPECT_EQ(KMLDocument().toXML().find("<Placemark>"), std::string::npos);
}

TEST(KMLWriter, TextsOutsideThePlainSetAreCdataAndComeBackUnchanged) {
    struct Case {
        std::string text, written, readBack;
    } cases[] = {
        {"Hut 1 (north) #2: 50% @ 'x' \"y\"", "Hut 1 (north) #2: 50% @ 'x' \"y\"", "Hut 1 (north) #2: 50% @ 'x' \"y\""},
        {"Bread & butter", "<![CDATA[Bread & butter]]>", "Bread & butter"},
        {"Z\xC3\xBCrich", "<![CDATA[Z\xC3\xBCrich]]>", "Z\xC3\xBCrich"},
        {"back\\slash", "<![CDATA[back\\slash]]>", "back\\slash"},
        {"<b>bold</b>", "<![CDATA[<b>bold</b>]]>", "<b>bold</b>"},
        // "]]>" splits the section instead of turning into "]]&gt;".
        {"a]]>b]]>", "<![CDATA[a]]]]><![CDATA[>b]]]]><![CDATA[>]]>", "a]]>b]]>"},
        // What XML 1.0 cannot carry is dropped; bytes that are no UTF-8 become U+FFFD.
        {std::string("bell\x07 ok"), "bell ok", "bell ok"},
        {"\xEF\xBF\xBE\xFF<", "<![CDATA[\xEF\xBF\xBD<]]>", "\xEF\xBF\xBD<"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(KMLDocument::elementText(c.text), c.written);
        KMLDocument doc;
        KMLPlacemark p;
        p.name = c.text;
        p.description = c.text;
        p.addExtendedDataWithName(c.text, c.text);  // the Data name is escaped
        doc.placemarks.push_back(p);
        const auto back = KMLDocument::parse(doc.toXML());
        ASSERT_TRUE(back);
        ASSERT_EQ(back->placemarks.size(), 1u);
        EXPECT_EQ(back->placemarks[0].name, c.readBack);
        EXPECT_EQ(back->placemarks[0].extendedDataValueForName(c.readBack), c.readBack);
    }
}

TEST(KMLReader, OtherToolsWaysOfWriting) {
    const std::string pm = "<Placemark><name>P</name><Point><coordinates>7.5,46.25</coordinates></Point></Placemark>";
    struct Case {
        const char* what;
        std::string text;
        std::size_t placemarks;
        std::optional<std::string> firstName;
    };
    std::string utf16 = "\xFF\xFE";
    for (const char c : std::string("<kml><Placemark><name>\xE9t\xE9</name></Placemark></kml>")) {
        utf16 += c;
        utf16 += '\0';
    }
    const std::vector<Case> cases = {
        {"a root placemark (KML 2.0)", "<kml xmlns=\"http://earth.google.com/kml/2.0\">" + pm + "</kml>", 1, "P"},
        {"prefixed elements", "<k:kml xmlns:k=\"http://www.opengis.net/kml/2.2\"><k:Document><k:Placemark><k:name>Q</k:name>"
                              "</k:Placemark></k:Document></k:kml>", 1, "Q"},
        {"nested folders in document order",
         "<kml><Document><Folder><Folder><Placemark><name>1</name></Placemark></Folder><Placemark><name>2</name></Placemark>"
         "</Folder><Placemark><name>3</name></Placemark></Document></kml>", 3, "1"},
        {"gx: containers are passed over", "<kml><Document><gx:Tour><Placemark><name>x</name></Placemark></gx:Tour></Document></kml>",
         0, std::nullopt},
        {"UTF-8 with a byte order mark", "\xEF\xBB\xBF<kml>" + pm + "</kml>", 1, "P"},
        {"UTF-16 with a byte order mark (Latin-1 letters as units)", utf16, 1, "\xC3\xA9t\xC3\xA9"},
        {"declared ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><kml><Placemark><name>\xE9</name></Placemark></kml>", 1,
         "\xC3\xA9"},
        {"the letters of a DOCTYPE inside CDATA", "<kml><Placemark><name><![CDATA[<!DOCTYPE x>]]></name></Placemark></kml>", 1,
         "<!DOCTYPE x>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Error error;
        const auto doc = KMLDocument::parse(c.text, &error);
        ASSERT_TRUE(doc) << error.localizedDescription;
        ASSERT_EQ(doc->placemarks.size(), c.placemarks);
        if (c.firstName) {
            EXPECT_EQ(doc->placemarks[0].name, c.firstName);
        }
    }
    const auto nested = KMLDocument::parse(cases[2].text);
    EXPECT_EQ(nested->placemarks[1].name, "2");
    EXPECT_EQ(nested->placemarks[2].name, "3");
}

// A point writes its height only when it has a finite one; without, the tuple has two numbers.
TEST(KMLWriter, HeightOnlyWhenKnown) {
    const struct { std::optional<double> height; const char* coordinates; } cases[] = {
        {1608, "<coordinates>7.74910000000000,46.02070000000000,1608.000000</coordinates>"},
        {-0.5, "<coordinates>7.74910000000000,46.02070000000000,-0.500000</coordinates>"},
        {std::nullopt, "<coordinates>7.74910000000000,46.02070000000000</coordinates>"},
        {std::numeric_limits<double>::quiet_NaN(), "<coordinates>7.74910000000000,46.02070000000000</coordinates>"},
        {std::numeric_limits<double>::infinity(), "<coordinates>7.74910000000000,46.02070000000000</coordinates>"},
    };
    for (const auto& c : cases) {
        KMLDocument doc;
        KMLPlacemark p;
        p.point = KMLPoint{7.7491, 46.0207, c.height};
        doc.placemarks.push_back(p);
        const auto xml = doc.toXML();
        EXPECT_NE(xml.find(c.coordinates), std::string::npos) << xml;
        const auto back = KMLDocument::parse(xml);
        ASSERT_TRUE(back && back->placemarks[0].point);
        EXPECT_EQ(back->placemarks[0].point->altitude.has_value(), c.height && std::isfinite(*c.height));
    }
}

TEST(KMLReader, CoordinatesOnTheGlobeOnly) {
    struct Case {
        const char* text;
        std::optional<KMLPoint> point;
    } cases[] = {
        {"7.5,46.25,100", KMLPoint{7.5, 46.25, 100}},
        {"\n\t 7.5 , 46.25 \n 8,47,0 ", KMLPoint{7.5, 46.25, std::nullopt}},
        {"+7.5,-46.25", KMLPoint{7.5, -46.25, std::nullopt}},  // no height: none, not 0
        {"180,90", KMLPoint{180, 90, std::nullopt}},
        {"180,90,0", KMLPoint{180, 90, 0}},
        {"", std::nullopt},
        {"7.5", std::nullopt},
        {"181,10", std::nullopt},
        {"10,-90.5", std::nullopt},
        {"nan,1", std::nullopt},
        {"1,2,3,4", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto doc = KMLDocument::parse(std::string("<kml><Placemark><Point><coordinates>") + c.text +
                                            "</coordinates></Point></Placemark></kml>");
        ASSERT_TRUE(doc);
        ASSERT_EQ(doc->placemarks.size(), 1u);
        const auto& p = doc->placemarks[0].point;
        ASSERT_EQ(p.has_value(), c.point.has_value());
        if (p) {
            EXPECT_EQ(p->longitude, c.point->longitude);
            EXPECT_EQ(p->latitude, c.point->latitude);
            EXPECT_EQ(p->altitude, c.point->altitude);
        }
    }
}

TEST(GPXReader, WaypointsOfBothVersions) {
    const auto v10 = GPXDocument::parse(
        "<gpx version=\"1.0\" xmlns=\"http://www.topografix.com/GPX/1/0\"><wpt lat=\"46\" lon=\"7.5\"><name>A</name>"
        "<cmt>c</cmt></wpt><rte><rtept lat=\"1\" lon=\"2\"/></rte></gpx>");
    ASSERT_TRUE(v10);
    ASSERT_EQ(v10->waypoints.size(), 1u);
    EXPECT_EQ(v10->waypoints[0].name, "A");
    EXPECT_EQ(v10->waypoints[0].comment, "c");
    const auto v11 = GPXDocument::parse(
        "<g:gpx xmlns:g=\"http://www.topografix.com/GPX/1/1\" version=\"1.1\"><g:wpt lat=\"x\" lon=\"1\"/><g:wpt lat=\"91\" lon=\"1\"/>"
        "<g:wpt lon=\"1\"/><g:wpt lat=\" -45.5 \" lon=\"-179\"><g:extensions><g:name>no</g:name></g:extensions></g:wpt>"
        "<g:trk/></g:gpx>");
    ASSERT_TRUE(v11);
    ASSERT_EQ(v11->waypoints.size(), 1u);
    EXPECT_EQ(v11->waypoints[0].latitude, -45.5);
    EXPECT_FALSE(v11->waypoints[0].name) << "an extension's name is not the waypoint's";
    for (const char* bad : {"", "not xml", "<kml/>", "<!DOCTYPE gpx [<!ENTITY a 'b'>]><gpx/>"}) {
        Error error;
        EXPECT_FALSE(GPXDocument::parse(bad, &error)) << bad;
        EXPECT_FALSE(error.localizedDescription.empty());
    }
}

TEST(HTMLEntities, NumericAndNamedReferences) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"Caf&eacute; &amp; bar", "Caf\xC3\xA9 & bar"},
        {"&#233;&#xE9;&#XE9;", "\xC3\xA9\xC3\xA9\xC3\xA9"},
        {"&#128512;", "\xF0\x9F\x98\x80"},
        {"&#0; &#xD800; &#x110000; &#99999999999;", "\xEF\xBF\xBD \xEF\xBF\xBD \xEF\xBF\xBD &#99999999999;"},
        {"&nosuch; &amp &; &#; &#x; &#12a;", "&nosuch; &amp &; &#; &#x; &#12a;"},
        {"&NotNestedGreaterGreater;", "\xE2\xAA\xA2\xCC\xB8"},
        {"a && b", "a && b"},
    };
    for (const auto& c : cases) EXPECT_EQ(decodeHTMLEntities(c.in), c.out) << c.in;
}

// Descriptions written as HTML by other programs read as their text; plain text with '<' stays.
TEST(HTMLEntities, PlainTextOfHTMLDescriptions) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"<img src=\"files/hut.jpg\" width=\"400\"><br/>A hut &amp; a lake", "A hut & a lake"},
        {"<IMG SRC='a.jpg'/><BR>Line one<br />Line two", "Line one\nLine two"},
        {"<p>First</p><p>Second <b>bold</b></p>", "First\nSecond bold"},
        {"<div><a href=\"https://x.example/?a=1&amp;b=2\">link</a></div>", "link"},
        {"<img src=\"x>y.jpg\">After", "After"},
        {"height < 2000 m and > 1500 m", "height < 2000 m and > 1500 m"},
        {"  kept as typed  ", "  kept as typed  "},
        {"a <b", "a <b"},
        {"<imgx>not a tag</imgx>", "<imgx>not a tag</imgx>"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(plainTextOfHTML(c.in), c.out) << c.in;
}

TEST(ZipArchive, WrittenEntriesReadBackInOrderAndNamesAreOnlyKeys) {
    const std::string tmp = ContainerPaths::temporaryDirectory();
    auto writer = ZipWriter::createTemporary();
    ASSERT_TRUE(writer);
    const std::string path = writer->path();
    EXPECT_EQ(fs::path(path).parent_path(), fs::path(tmp));
    EXPECT_EQ(fs::status(path).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
    const std::string big(200000, 'x');
    EXPECT_TRUE(writer->addEntry("../../escape.jpg", std::string("picture"), ZipWriter::Compression::Stored));
    EXPECT_TRUE(writer->addEntry("/abs/doc.kml", big));
    ASSERT_TRUE(writer->close());
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    EXPECT_LT(size, 10000u) << "the text is deflated";

    auto reader = ZipReader::open(path);
    ASSERT_TRUE(reader);
    ASSERT_EQ(reader->entries().size(), 2u);
    EXPECT_EQ(reader->entries()[0].name, "../../escape.jpg");
    const auto picture = reader->read("../../escape.jpg");
    ASSERT_TRUE(picture);
    EXPECT_EQ(std::string(picture->begin(), picture->end()), "picture");
    EXPECT_EQ(reader->read("/abs/doc.kml")->size(), big.size());
    Error error;
    EXPECT_FALSE(reader->read("escape.jpg", &error));
    EXPECT_FALSE(fs::exists(fs::path(tmp).parent_path().parent_path() / "escape.jpg"));
    EXPECT_FALSE(fs::exists("/abs/doc.kml"));

    // The per-entry and total budgets.
    ZipReader::Limits small;
    small.maxEntrySize = 1000;
    EXPECT_FALSE(ZipReader::open(path, small)->read("/abs/doc.kml", &error));
    EXPECT_NE(error.localizedDescription.find("MiB"), std::string::npos);
    small = {};
    small.maxEntries = 1;
    EXPECT_FALSE(ZipReader::open(path, small, &error));

    // takeData hands the bytes back and leaves no file.
    auto again = ZipWriter::createTemporary();
    again->addEntry("a", std::string("b"));
    const std::string againPath = again->path();
    const auto bytes = again->takeData();
    ASSERT_TRUE(bytes);
    EXPECT_EQ((*bytes)[0], 'P');
    EXPECT_FALSE(fs::exists(againPath));
    fs::remove(path, ec);
}

// An entry may not unpack to many times its packed size; the total budget counts beyond the
// archive's own size, so an archive of stored entries (a backup) reads whole however large.
TEST(ZipArchive, PackingRatioAndATotalBeyondTheArchivesOwnSize) {
    const std::string tmp = ContainerPaths::temporaryDirectory();
    auto writer = ZipWriter::createTemporary();
    ASSERT_TRUE(writer);
    const std::string packed = writer->path();
    EXPECT_TRUE(writer->addEntry("zeros.jpg", std::string(2u << 20, '\0')));
    ASSERT_TRUE(writer->close());
    Error error;
    EXPECT_FALSE(ZipReader::open(packed, &error));
    EXPECT_EQ(error.code, 15);
    EXPECT_NE(error.localizedDescription.find("zeros.jpg unpacks to more than 200 times its packed size"), std::string::npos)
        << error.localizedDescription;
    ZipReader::Limits any;
    any.maxRatio = 0;
    ASSERT_TRUE(ZipReader::open(packed, any));
    // Small entries are free of the ratio: a short text packs well.
    any = {};
    any.ratioFreeSize = 4u << 20;
    EXPECT_TRUE(ZipReader::open(packed, any));

    auto stored = ZipWriter::createTemporary();
    const std::string path = stored->path();
    std::string noise(1u << 20, '\0');
    std::uint32_t x = 88172645u;
    for (auto& c : noise) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        c = static_cast<char>(x);
    }
    for (const char* name : {"a", "b", "c"}) EXPECT_TRUE(stored->addEntry(name, noise, ZipWriter::Compression::Stored));
    ASSERT_TRUE(stored->close());
    ZipReader::Limits small;
    small.maxTotalSize = 1u << 20;  // three times less than the entries hold
    auto reader = ZipReader::open(path, small);
    ASSERT_TRUE(reader);
    for (const char* name : {"a", "b", "c"}) EXPECT_TRUE(reader->read(name, &error)) << name << ": " << error.localizedDescription;
    // Read again, the same bytes count again: the budget still ends it.
    EXPECT_TRUE(reader->read("a"));
    EXPECT_FALSE(reader->read("b", &error));
    EXPECT_EQ(error.code, 22);
    std::error_code ec;
    fs::remove(packed, ec);
    fs::remove(path, ec);
}

TEST(Utf8, PrefixesAndCutsNeverSplitASequence) {
    struct Case {
        std::string text;
        std::size_t most;
        std::string kept;
    };
    const Case cases[] = {
        {"abc", 5, "abc"},
        {"abcdef", 3, "abc"},
        {"\xC3\xA9t\xC3\xA9", 2, "\xC3\xA9t"},
        {"\xF0\x9F\x8C\x99\xF0\x9F\x8C\x99", 1, "\xF0\x9F\x8C\x99"},
        {"\x80\x80\x80", 2, "\x80\x80"},  // a stray byte counts one
        {"", 0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8Prefix(c.text, c.most), c.kept);
        std::string cut = c.text;
        const bool wasCut = truncateUtf8(cut, c.most);
        EXPECT_EQ(wasCut, c.kept.size() != c.text.size());
        EXPECT_EQ(cut, c.kept);
    }
}

// Names and descriptions read from KML and GPX are kept to the stated lengths.
TEST(KMLReader, NamesAndDescriptionsAreBounded) {
    const std::string name(kMaxNameCharacters + 500, 'n'), notes(kMaxNoteCharacters + 10, 'd');
    const auto kml = KMLDocument::parse("<kml><Document><name>" + name + "</name><Placemark><name>" + name + "</name><description>" +
                                        notes + "</description><Point><coordinates>1,2</coordinates></Point></Placemark></Document></kml>");
    ASSERT_TRUE(kml);
    EXPECT_EQ(kml->name->size(), kMaxNameCharacters);
    EXPECT_EQ(kml->placemarks.at(0).name->size(), kMaxNameCharacters);
    EXPECT_EQ(kml->placemarks.at(0).description->size(), kMaxNoteCharacters);
    const auto gpx = GPXDocument::parse("<gpx><wpt lat=\"1\" lon=\"2\"><name>" + name + "</name><cmt>" + notes + "</cmt></wpt></gpx>");
    ASSERT_TRUE(gpx);
    EXPECT_EQ(gpx->waypoints.at(0).name->size(), kMaxNameCharacters);
    EXPECT_EQ(gpx->waypoints.at(0).comment->size(), kMaxNoteCharacters);
}
