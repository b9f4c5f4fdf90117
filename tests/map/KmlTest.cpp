#include "map/kml/AppleKMLParser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "map/MapView.h"
#include "MapTestSupport.h"
#include "platform/ui/TestWindow.h"
#include "tests/support/PipeInPlace.h"

using namespace skyvela;

namespace {

const char* kDoc = R"(<?xml version="1.0" encoding="UTF-8"?>
<kml xmlns="http://www.opengis.net/kml/2.2"><Document>
  <Placemark id="path"><name>Central line</name><styleUrl>#line</styleUrl>
    <LineString><coordinates>-10,40,0 0,45 10,48</coordinates></LineString></Placemark>
  <Placemark><name>Band</name><Style><PolyStyle><color>7f00ff00</color></PolyStyle>
    <LineStyle><color>ff0000ff</color><width>2.5</width></LineStyle></Style><styleUrl>#line</styleUrl>
    <Polygon><outerBoundaryIs><LinearRing><coordinates>-12,38 12,38 12,50 -12,50 -12,38</coordinates></LinearRing></outerBoundaryIs>
    <innerBoundaryIs><LinearRing><coordinates>-2,43 2,43 2,45 -2,43</coordinates></LinearRing></innerBoundaryIs></Polygon></Placemark>
  <Placemark><name>Greatest eclipse</name><Point><coordinates>0,45</coordinates></Point></Placemark>
  <Placemark><name>Two points</name><Point><coordinates>1,1 2,2</coordinates></Point></Placemark>
  <Placemark><name>Multi</name><MultiGeometry><Point><coordinates>3,3</coordinates></Point></MultiGeometry></Placemark>
  <Style id="line"><LineStyle><color>ff00ffff</color><width>3</width></LineStyle></Style>
</Document></kml>)";

}  // namespace

TEST(KmlReader, ColoursStylesGeometries) {
    auto red = colorWithKMLString("ff0000ff");
    EXPECT_EQ(red, platform::Color(1, 0, 0, 1));
    auto green = colorWithKMLString("7f00ff00");
    EXPECT_DOUBLE_EQ(green.green(), 1);
    EXPECT_DOUBLE_EQ(green.alpha(), 127 / 255.0);
    EXPECT_EQ(colorWithKMLString("zz"), platform::Color(0, 0, 0, 0));

    auto p = AppleKMLParser::initWithData(kDoc);
    EXPECT_FALSE(p->parseKML());
    ASSERT_EQ(p->placemarks().size(), 5u);
    // A style defined after its placemark is found; an inline style wins over a reference.
    auto& line = p->placemarks()[0];
    ASSERT_TRUE(line->style);
    EXPECT_EQ(line->style->strokeWidth, 3);
    auto& band = p->placemarks()[1];
    EXPECT_EQ(band->style->strokeWidth, 2.5);
    EXPECT_EQ(*band->style->strokeColor, red);
    EXPECT_EQ(band->polygon()->innerRings.size(), 1u);
    // Point with two coordinates keeps 0, 0; MultiGeometry gives nothing.
    auto* two = dynamic_cast<AppleKMLPoint*>(p->placemarks()[3]->geometry.get());
    ASSERT_TRUE(two);
    EXPECT_EQ(two->point, platform::LocationCoordinate2D(0, 0));
    EXPECT_FALSE(p->placemarks()[4]->geometry);
    EXPECT_EQ(p->overlays().size(), 2u);
    EXPECT_EQ(p->points().size(), 2u);
    EXPECT_EQ(p->overlays()[0], p->overlays()[0]);  // made once
}

TEST(KmlReader, CoordinatesDropWhatIsBad) {
    auto c = AppleKMLParser::parseCoordinates("1,2 x,y 3,95 nan,inf 1e400,1 5,6,100\n\t7,8");
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0], platform::LocationCoordinate2D(2, 1));
    EXPECT_EQ(c[2], platform::LocationCoordinate2D(8, 7));
}

TEST(KmlReader, HostileInputsGiveErrorsNotCrashes) {
    struct Case { const char* name; std::string xml; bool error; };
    std::string deep;
    for (int i = 0; i < 200000; ++i) deep += "<Folder>";
    std::vector<Case> cases = {
        {"entity bomb",
         R"(<?xml version="1.0"?><!DOCTYPE kml [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;">]><kml><Placemark><name>&b;</name></Placemark></kml>)",
         true},
        {"truncated", std::string(kDoc).substr(0, 400), true},
        {"deep nesting", "<kml>" + deep, true},
        {"nan and inf", "<kml><Placemark><LineString><coordinates>nan,inf 1e400,1</coordinates></LineString></Placemark></kml>", false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = AppleKMLParser::initWithData(c.xml);
        auto err = p->parseKML();
        EXPECT_EQ(err.has_value(), c.error);
        if (err) { EXPECT_FALSE(err->reason.empty()); }
    }
    // The truncated file keeps the placemarks read before the fault.
    auto p = AppleKMLParser::initWithData(std::string(kDoc).substr(0, 400));
    auto err = p->parseKML();
    ASSERT_TRUE(err);
    EXPECT_GT(err->offset, 0u);
    EXPECT_GE(p->placemarks().size(), 1u);
    // Oversized files are refused before reading.
    std::string big = maptest::shotPath("big.kml");
    {
        std::ofstream out(big, std::ios::binary);
        out.seekp(static_cast<std::streamoff>(AppleKMLParser::kMaxFileSize) + 1);
        out.put('x');
    }
    auto b = AppleKMLParser::initWithURL(big);
    auto berr = b->parseKML();
    ASSERT_TRUE(berr);
    std::remove(big.c_str());
    EXPECT_TRUE(AppleKMLParser::initWithURL("/nonexistent.kml")->parseKML());
}

TEST(KmlReader, OnBothIdentitiesWithEclipseMarkers) {
    const char* dateLine = R"(<kml><Placemark><LineString><coordinates>-180,10 0,10 180,10</coordinates></LineString></Placemark></kml>)";
    auto d = AppleKMLParser::initWithData(dateLine);
    d->parseKML();
    auto* l = dynamic_cast<platform::MapPolyline*>(d->placemarks()[0]->overlay().get());
    EXPECT_EQ(l->coordinates().size(), 3u);
    auto shape = d->placemarks()[0]->sdkShape();
    auto* s = dynamic_cast<platform::MapPolyline*>(shape.get());
    EXPECT_EQ(s->coordinates().size(), 2u);

    platform::TestWindow w(platform::DeviceProfile::phonePortrait());
    auto host = platform::View::create({0, 0, 390, 844});
    w.show(host);
    for (MapType t : {MapType(MapType::appleStandard), MapType(MapType::googleStandard)}) {
        auto map = MapView::initWithFrame({0, 0, 390, 844}, t);
        map->insertToView(*host);
        map->setRegion({{44, 0}, {0, 30}});
        auto p = AppleKMLParser::initWithData(kDoc);
        p->parseKML();
        map->addKMLOverlayWithKmlParser(p);
        map->addEclipseMarkers();
        EXPECT_EQ(map->innerMapView()->overlays().size(), 2u);
        EXPECT_EQ(map->eclipseMarkers().size(), 2u);
        map->innerMapView()->writeSnapshotPng(maptest::shotPath("kml-" + std::to_string(t.rawValue()) + ".png"), 1);
        map->removeKMLOverlay();
        EXPECT_TRUE(map->innerMapView()->overlays().empty());
        EXPECT_TRUE(map->eclipseMarkers().empty());
        EXPECT_TRUE(map->innerMapView()->annotations().empty());
        map->removeKMLOverlay();  // without a parser: nothing
        map->removeFromSuperview();
    }
}

// A KML file opened from anywhere: a pipe in its place is refused at once, as not a file.
TEST(KmlFiles, APipeInPlaceOfTheFileIsRefusedAtOnce) {
    const std::string dir = std::string(SKYVELA_TEST_TMP_DIR) + "/kml-pipe";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/plan.kml";
    ASSERT_TRUE(testsupport::makePipe(path));
    std::optional<KMLParseError> error;
    EXPECT_TRUE(testsupport::endsWithoutWaitingOn(path, [&] { error = AppleKMLParser::initWithURL(path)->parseKML(); }));
    ASSERT_TRUE(error);
    EXPECT_NE(error->reason.find("not a regular file"), std::string::npos) << error->reason;
    std::filesystem::remove_all(dir);
}
