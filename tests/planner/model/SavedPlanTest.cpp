// The saved plan: the planner's keys, the map settings JSON and legacy bits, the link and the KML
// placemark.
#include <algorithm>
#include <filesystem>

#include "PlannerTestSupport.h"
#include "core/geo/Obstacle.h"
#include "core/geo/SVObserver.h"
#include "map/layers/MapSettings.h"
#include "platform/foundation/KMLDocument.h"
#include "shell/Database.h"
#include "shell/Planning.h"
#include "shell/URLSkyvela.h"

using namespace plannertest;

namespace {

// Each test starts from a new database and builds its plans in that database's context: fullPlan
// has most attributes filled in, sparsePlan few. A plan is then sent out as a link, as KML text or
// through the planner's stored keys, and read back into a freshly inserted Planning. The fresh
// target matters: an attribute that the format does not carry stays null there, so a loss shows up
// and cannot be hidden by an old value.
class SavedPlanTest : public PlannerTest {
protected:
    void SetUp() override {
        PlannerTest::SetUp();
        const auto dir = std::filesystem::path(SKYVELA_TEST_TMP_DIR) / "plans";
        // The path is the same for each test, so rows saved earlier must go first. Otherwise a
        // look-up by link or identifier could find a plan of another test.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        db = std::make_unique<Database>((dir / "Skyvela.sqlite").string(),
                                        std::string(SKYVELA_GENERATED_DIR) + "/SkyvelaStatic.sqlite");
        context = db->managedObjectContext();
    }
    void TearDown() override {
        // The provider is set on the Planning class, not on a plan, so one installed by a test
        // would live on into the next. Null removes it.
        Planning::setCalculatorJsonProvider(nullptr);
        PlannerTest::TearDown();
    }
    // Values are picked to expose losses: "&" and "<moon>" need XML escaping, the notes hold a
    // line break, and the date has a quarter second that links and KML drop. The altitudes and
    // offsets (2240.5, 1.75, 2999.25, 30.5) are exact in binary, so the tests can compare them
    // with EXPECT_EQ after float, double and text conversions. The plan is inserted but not saved.
    std::shared_ptr<Planning> fullPlan() {
        auto p = context->insertNewObject<Planning>();
        p->setName("Dolomites & <moon>");
        p->setNotes("line one\nline two");
        p->setDate(platform::Date(800000000.25));
        p->setTimezone("Europe/Rome");
        p->setLatitude(46.5410123);
        p->setLongitude(12.1357);
        p->setAltitude(2240.5f);
        p->setAltitudeManual(true);
        p->setAltitudeOffset(1.75f);
        p->setHorizonLat(46.6);
        p->setHorizonLng(12.2);
        p->setHorizonAltitude(2999.25f);
        p->setObstacleEnabled(true);
        p->setObstacleLat(46.55);
        p->setObstacleLon(12.14);
        p->setObstacleAltitude(2500.0f);
        p->setObstacleAltitudeManual(false);
        p->setObstacleAltitudeOffset(30.5f);
        p->setMapCenterLat(46.545);
        p->setMapCenterLng(12.137);
        p->setMapDeltaLat(0.05);
        p->setMapDeltaLng(0.08);
        p->setMapHeading(12.5);
        // Milky Way on, sun and moon off: the combination whose legacy form is the bit value 16,
        // which LinksRoundTrip expects back.
        p->setMapSettings(R"({"layers":{"milkyWay":{"visible":1},"moon":{"visible":0},"sun":{"visible":0}},"mapCalculator":0,"plannerMode":0})");
        return p;
    }
    // Name, notes, zone, map heading, map settings and the black pin are left null. The horizon
    // pair -180, -180 means "no horizon point"; no real latitude reaches -180, so it cannot clash
    // with a place.
    std::shared_ptr<Planning> sparsePlan() {
        auto p = context->insertNewObject<Planning>();
        p->setDate(platform::Date(700000000));
        p->setLatitude(-33.9);
        p->setLongitude(18.4);
        p->setAltitude(12.0f);
        p->setHorizonLat(-180.0);
        p->setHorizonLng(-180.0);
        p->setMapCenterLat(-33.9);
        p->setMapCenterLng(18.4);
        p->setMapDeltaLat(0.1);
        p->setMapDeltaLng(0.1);
        return p;
    }
    std::unique_ptr<Database> db;
    std::shared_ptr<platform::ManagedObjectContext> context;
};

// Returns the keys in written order with duplicates kept, which a map would lose, so tests can
// check order and count. "x?a=1&b" gives q = "a=1&b": the first piece ends at index 3 and yields
// "a", the second starts at 4, has no "=" and yields "b" whole. Without a "?" the find gives npos,
// npos + 1 wraps to 0, and the entire text is read as a query.
std::vector<std::string> keysOf(const std::string& url) {
    std::vector<std::string> keys;
    const auto q = url.substr(url.find('?') + 1);
    std::size_t pos = 0;
    while (pos < q.size()) {
        const auto amp = q.find('&', pos);
        const auto piece = q.substr(pos, amp == std::string::npos ? std::string::npos : amp - pos);
        keys.push_back(piece.substr(0, piece.find('=')));
        pos = amp == std::string::npos ? q.size() : amp + 1;
    }
    return keys;
}

}  // namespace

TEST_F(SavedPlanTest, LinksRoundTrip) {
    auto full = fullPlan();
    const auto url = full->url();
    ASSERT_TRUE(url);
    // rfind with start position 0 can match at index 0 alone, so this is a "starts with" test.
    EXPECT_EQ(url->rfind("skyvela://planner?mc=", 0), 0u);
    EXPECT_EQ(keysOf(*url), (std::vector<std::string>{"mc", "ms", "l", "a", "d", "h", "ha", "o", "b"}));
    auto back = context->insertNewObject<Planning>();
    ASSERT_TRUE(back->loadDataFromUrl(*url));
    EXPECT_EQ(back->latitude(), full->latitude());
    EXPECT_EQ(back->longitude(), full->longitude());
    EXPECT_EQ(back->altitude(), full->altitude());
    EXPECT_EQ(back->mapCenterLat(), full->mapCenterLat());
    EXPECT_EQ(back->mapDeltaLng(), full->mapDeltaLng());
    EXPECT_EQ(back->horizonLat(), full->horizonLat());
    EXPECT_EQ(back->horizonAltitude(), full->horizonAltitude());
    EXPECT_EQ(back->obstacleLat(), full->obstacleLat());
    EXPECT_FALSE(back->obstacleAltitude());  // not in a link: unknown
    EXPECT_EQ(back->date(), platform::Date(800000000));  // whole seconds
    EXPECT_EQ(back->mapState(), 16);                      // Milky Way only
    EXPECT_FALSE(back->timezone());
    // The link carries the layers as the bits of "b", not as JSON, so the settings text stays null
    // and mapState alone describes the map.
    EXPECT_FALSE(back->mapSettings());

    auto sparse = sparsePlan();
    // No horizon and no black pin: "h", "ha" and "o" drop out, while "b" is written even though
    // the plan has no map settings.
    EXPECT_EQ(keysOf(*sparse->url()), (std::vector<std::string>{"mc", "ms", "l", "a", "d", "b"}));
    sparse->setHorizonLat(-90.0);  // not the unset pair: still written, without the unknown altitude
    EXPECT_EQ(keysOf(*sparse->url()), (std::vector<std::string>{"mc", "ms", "l", "a", "d", "h", "b"}));
    EXPECT_FALSE(sparse->observer()->adjustForHeightAboveHorizon());
    // numeric_limits<float>::min() is the smallest positive normal float, about 1.2e-38, not the
    // most negative one. It stands for an unset horizon altitude, so it must be compared exactly
    // and never by sign.
    EXPECT_EQ(sparse->observer()->altitudeAtHorizon(), std::numeric_limits<float>::min());

    auto minimal = context->insertNewObject<Planning>();
    // The four keys a link cannot do without. The rest are optional and fall back to null, to the
    // -180 pair or to a disabled black pin.
    ASSERT_TRUE(minimal->loadDataFromUrl("skyvela://planner?mc=1,2&ms=0.1,0.2&l=1.5,2.5&d=2024-01-02T03:04:05Z"));
    EXPECT_FALSE(minimal->altitude());
    EXPECT_EQ(minimal->horizonLat(), -180.0);
    // value_or(true) makes a null fail too: the load has to store an explicit false.
    EXPECT_FALSE(minimal->obstacleEnabled().value_or(true));
    EXPECT_FALSE(minimal->mapHeading());
}

TEST_F(SavedPlanTest, BadLinksAnswerNoAndChangeNothing) {
    const std::string good = "mc=1,2&ms=0.1,0.2&l=1.5,2.5&d=2024-01-02T03:04:05Z";
    // The second field is the key, with its quotes, that the error text must mention. The rows
    // cover a missing key, a latitude above 90, NaN, a zero map span, a third number, a broken
    // percent escape, a lone number where a pair is due, a value beyond a double and an unreadable
    // date. "h" and "o" may be absent, but if present and malformed they still refuse the link.
    struct Case {
        std::string query, names;
    } cases[] = {
        {"mc=1,2&ms=0.1,0.2&l=1.5,2.5", "\"d\""},
        {"mc=1,2&ms=0.1,0.2&l=91,2.5&d=2024-01-02T03:04:05Z", "\"l\""},
        {"mc=1,2&ms=0.1,0.2&l=nan,2.5&d=2024-01-02T03:04:05Z", "\"l\""},
        {"mc=1,2&ms=0,0.2&l=1.5,2.5&d=2024-01-02T03:04:05Z", "\"ms\""},
        {"mc=1,2,3&ms=0.1,0.2&l=1.5,2.5&d=2024-01-02T03:04:05Z", "\"mc\""},
        {"mc=%zz&ms=0.1,0.2&l=1.5,2.5&d=2024-01-02T03:04:05Z", "\"mc\""},
        {good + "&h=5", "\"h\""},
        {good + "&o=1e400,2", "\"o\""},
        {"mc=1,2&ms=0.1,0.2&l=1.5,2.5&d=yesterday", "\"d\""},
    };
    // One plan serves all the cases, so a partial write in any of them would still show in the
    // later checks. Its -33.9 differs from the 1.5 and 1 that the links carry.
    auto plan = sparsePlan();
    for (const auto& c : cases) {
        platform::Error error;
        EXPECT_FALSE(plan->loadDataFromUrl("skyvela://planner?" + c.query, &error)) << c.query;
        EXPECT_NE(error.localizedDescription.find(c.names), std::string::npos) << error.localizedDescription;
        EXPECT_EQ(plan->latitude(), -33.9);
        EXPECT_EQ(plan->mapCenterLat(), -33.9);
    }
    EXPECT_TRUE(plan->loadDataFromUrl("skyvela://planner?" + good + "&o=3,4&b=9"));
    EXPECT_TRUE(plan->obstacleEnabled().value_or(false));
    EXPECT_EQ(plan->mapState(), 9);

    // Altitudes beyond a float's range read as unreadable rather than as infinities.
    ASSERT_TRUE(plan->loadDataFromUrl("skyvela://planner?" + good + "&a=1e300&h=1,2&ha=-1e39"));
    // 1e300 fits a double but not a float, which ends near 3.4e38; -1e39 is just past the other
    // end. Unlike a malformed "h" or "o", such an altitude does not refuse the link: it becomes
    // null, and the plan can still write a link afterwards.
    EXPECT_FALSE(plan->altitude());
    EXPECT_FALSE(plan->horizonAltitude());
    EXPECT_TRUE(plan->url());
}

TEST_F(SavedPlanTest, QueryPieces) {
    // The rules in one string: "a" has no "=" and is dropped; "b=1=2" keeps the text up to the
    // second "="; an undecodable value drops its key; names are decoded too (%41 is "A"); "+"
    // stays a plus and is not turned into a space; the last duplicate wins; an empty value is kept
    // as empty, not as missing.
    const auto p = URLSkyvela::parseParameters("skyvela://plan?a&b=1=2&c=%zz&%41=%2B+&d=1&d=2&e=");
    EXPECT_FALSE(p.count("a"));
    EXPECT_EQ(p.at("b"), "1");
    EXPECT_FALSE(p.count("c"));
    EXPECT_EQ(p.at("A"), "++");
    EXPECT_EQ(p.at("d"), "2");
    EXPECT_EQ(p.at("e"), "");
    EXPECT_TRUE(URLSkyvela::parseParameters("skyvela://planner").empty());
}

TEST_F(SavedPlanTest, StoredPlanOfALinkNeedsItsDateAndRedPin) {
    auto plan = fullPlan();
    auto other = sparsePlan();
    other->setDate(plan->date());  // same moment, another place
    ASSERT_TRUE(context->save());
    // Taken before the pins move, so the link keeps pointing at the original place.
    const auto url = *plan->url();
    // The stored date has a quarter second that the link lacks, so the match must allow for the
    // dropped fraction. Both plans share the date, which leaves the red pin to decide.
    EXPECT_EQ(Planning::loadPlanFromUrl(url, *context), plan);
    other->setLatitude(plan->latitude());
    other->setLongitude(*plan->longitude() + 1e-5);
    EXPECT_EQ(Planning::loadPlanFromUrl(url, *context), plan);
    // Now plan is 1e-4 degrees from the link's pin and other 1e-5 degrees from it. The empty
    // answer shows that even the nearer one is outside the tolerance: a close neighbour is not
    // taken for the linked plan.
    plan->setLatitude(*plan->latitude() + 1e-4);
    EXPECT_FALSE(Planning::loadPlanFromUrl(url, *context));
    EXPECT_FALSE(Planning::loadPlanFromUrl("skyvela://planner?d=garbage", *context));
}

TEST_F(SavedPlanTest, KmlRoundTrip) {
    for (bool full : {true, false}) {
        auto plan = full ? fullPlan() : sparsePlan();
        // Sets the unset marker explicitly, so that the checks below can see how it travels: "-1"
        // in the file, the marker again after loading.
        if (!full) plan->setHorizonAltitude(std::numeric_limits<float>::min());
        platform::KMLDocument doc;
        doc.placemarks.push_back(plan->toKML());
        // Going through the XML text, and not handing the placemark over directly, brings escaping
        // and number formatting into the round trip.
        const auto parsed = platform::KMLDocument::parse(doc.toXML());
        ASSERT_TRUE(parsed);
        ASSERT_EQ(parsed->placemarks.size(), 1u);
        const auto& pm = parsed->placemarks[0];
        if (!full) {
            EXPECT_EQ(pm.extendedDataValueForName("horizonAlt"), "-1");
            EXPECT_EQ(pm.extendedDataValueForName("horizonLat"), "-180");
            EXPECT_EQ(pm.extendedDataValueForName("obsEnabled"), std::nullopt);  // absent attribute: no value
            EXPECT_FALSE(pm.hasExtendedDataWithName("obsLat"));
            // The "-1" belongs to the file alone; exporting must not change the plan itself.
            EXPECT_EQ(plan->horizonAltitude(), std::numeric_limits<float>::min());
        }
        auto back = context->insertNewObject<Planning>();
        ASSERT_TRUE(back->loadFromKMZ(pm, Formatters::enUSPosixNumberFormatter(), Formatters::RFC3339DateFormatter()));
        EXPECT_EQ(back->name(), plan->name());
        EXPECT_EQ(back->notes(), plan->notes());
        EXPECT_EQ(back->latitude(), plan->latitude());
        EXPECT_EQ(back->longitude(), plan->longitude());
        EXPECT_EQ(back->altitude(), plan->altitude());
        // An offset that was never set comes back as 0, not as null, hence the value_or on the
        // expected side.
        EXPECT_EQ(back->altitudeOffset(), plan->altitudeOffset().value_or(0));
        EXPECT_EQ(back->timezone(), plan->timezone());
        EXPECT_EQ(back->horizonLat(), plan->horizonLat());
        EXPECT_EQ(back->horizonAltitude(), plan->horizonAltitude());
        EXPECT_EQ(back->mapDeltaLat(), plan->mapDeltaLat());
        EXPECT_EQ(back->mapHeading(), plan->mapHeading());
        EXPECT_EQ(back->obstacleEnabled().value_or(false), plan->obstacleEnabled().value_or(false));
        EXPECT_EQ(back->obstacleLat(), plan->obstacleLat());
        // Without a black pin in the file its offset stays null, unlike the red pin's offset,
        // which becomes 0.
        EXPECT_EQ(back->obstacleAltitudeOffset(), full ? plan->obstacleAltitudeOffset() : std::nullopt);
        EXPECT_EQ(back->mapSettings(), plan->mapSettings());
        EXPECT_EQ(back->plannerMapState(), plan->plannerMapState());
        // The file holds whole seconds, rounded down: 800000000.25 comes back as 800000000.
        EXPECT_EQ(back->date(), platform::Date(std::floor(plan->date()->timeIntervalSinceReferenceDate())));
    }
}

// A plan keeps only known altitudes: the markers of a failed or pending look-up (and "unset")
// are stored as nothing, and a link or a KML point leaves the height out rather than writing one.
TEST_F(SavedPlanTest, UnknownAltitudesAreLeftOutOfStoreLinksAndKml) {
    // Zero and -12.5 are real heights and must survive, so "known" cannot be decided by sign or by
    // truth of the number. KML puts longitude before latitude, the reverse of setCoordinate below,
    // and an unknown height drops the third number with its comma.
    const struct {
        float altitude;
        std::optional<double> stored;
        const char* coordinates;  // as the KML writes them
    } cases[] = {
        {1608.0f, 1608.0, "<coordinates>7.74910000000000,46.02070000000000,1608.000000</coordinates>"},
        {0.0f, 0.0, "<coordinates>7.74910000000000,46.02070000000000,0.000000</coordinates>"},
        {-12.5f, -12.5, "<coordinates>7.74910000000000,46.02070000000000,-12.500000</coordinates>"},
        {PinLocation::kAltitudeMissing, std::nullopt, "<coordinates>7.74910000000000,46.02070000000000</coordinates>"},
        {PinLocation::kAltitudeLookingUp, std::nullopt, "<coordinates>7.74910000000000,46.02070000000000</coordinates>"},
        {PinLocation::kAltitudeUnset, std::nullopt, "<coordinates>7.74910000000000,46.02070000000000</coordinates>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.altitude);
        // The planner's red pin and black pin as the plan takes them in.
        SVObserver o;
        o.setCoordinate({46.0207, 7.7491});
        o.setAltitude(c.altitude);
        o.setAdjustForHeightAboveHorizon(true);
        o.setHorizonPosition({46.03, 7.76});
        o.setAltitudeAtHorizon(c.altitude);
        skyvelaUserDefaults().setObject(o.archivedData(), kUserDefaultsPlannerObserver);
        // With the toggle off, updatePlanDataWithCurrentPlannerData leaves the plan's black-pin
        // attributes alone, and the obstacle checks below would have nothing to compare.
        skyvelaUserDefaults().setBool(true, kUserDefaultsPlannerObstacleToggle);
        skyvelaUserDefaults().setDouble(46.01, kUserDefaultsPlannerObstacleLatitude);
        skyvelaUserDefaults().setDouble(7.75, kUserDefaultsPlannerObstacleLongitude);
        skyvelaUserDefaults().setFloat(c.altitude, kUserDefaultsPlannerObstacleAltitude);
        // The spans have to be above zero, because loadDataFromUrl refuses a link whose "ms" holds
        // a 0.
        for (const char* key : {"planner_mapLat", "planner_mapLatDelta", "planner_mapLngDelta"}) skyvelaUserDefaults().setDouble(0.1, key);
        auto plan = context->insertNewObject<Planning>();
        plan->updatePlanDataWithCurrentPlannerData();
        EXPECT_EQ(plan->altitude(), c.stored);
        EXPECT_EQ(plan->obstacleAltitude(), c.stored);
        // The horizon's "unset" is a state of its own, kept as it is.
        const bool unset = c.altitude == PinLocation::kAltitudeUnset;
        // This marker must not collapse to null: "no horizon height wanted" and "look-up failed"
        // are different states for the horizon.
        EXPECT_EQ(plan->horizonAltitude(), unset ? std::optional<double>(PinLocation::kAltitudeUnset) : c.stored);
        ASSERT_TRUE(context->save());
        EXPECT_EQ(plan->altitude(), c.stored);

        // The link: "a" and "ha" only for a known altitude.
        plan->setDate(platform::Date(800000000));
        const auto url = plan->url();
        ASSERT_TRUE(url);
        const auto keys = keysOf(*url);
        EXPECT_EQ(std::count(keys.begin(), keys.end(), "a"), c.stored ? 1 : 0);
        // Reads as (c.stored || unset) ? 1 : 0. The optional is tested for presence, so a stored
        // 0.0 counts as known. Counting, not just finding, also catches a key written twice.
        EXPECT_EQ(std::count(keys.begin(), keys.end(), "ha"), c.stored || unset ? 1 : 0);
        // The digits are searched without a sign, so the marker is found whether written negative
        // or positive.
        EXPECT_EQ(url->find("2147483648"), std::string::npos);
        auto linked = context->insertNewObject<Planning>();
        ASSERT_TRUE(linked->loadDataFromUrl(*url));
        EXPECT_EQ(linked->altitude(), c.stored);
        EXPECT_FALSE(linked->obstacleAltitude());  // a link never carries the black pin's altitude

        // The KML point: no height rather than a false one; the black pin's altitude has no value.
        platform::KMLDocument doc;
        doc.placemarks.push_back(plan->toKML());
        const std::string xml = doc.toXML();
        EXPECT_NE(xml.find(c.coordinates), std::string::npos) << xml;
        EXPECT_EQ(xml.find("2147483648"), std::string::npos);
        EXPECT_EQ(xml.find("32768"), std::string::npos);
        const auto parsed = platform::KMLDocument::parse(xml);
        ASSERT_TRUE(parsed);
        auto back = context->insertNewObject<Planning>();
        ASSERT_TRUE(back->loadFromKMZ(parsed->placemarks[0], Formatters::enUSPosixNumberFormatter(),
                                      Formatters::RFC3339DateFormatter()));
        EXPECT_EQ(back->altitude(), c.stored);
        EXPECT_EQ(back->obstacleAltitude(), c.stored);

        // Opened again, an unknown altitude is a missing one, which the planner looks up.
        const float opened = c.stored ? static_cast<float>(*c.stored) : PinLocation::kAltitudeMissing;
        EXPECT_EQ(back->observer()->altitude(), opened);
        ASSERT_TRUE(back->obstacle());
        EXPECT_EQ(back->obstacle()->altitude(), opened);
        // A horizon height the file does not hold reads as unset: no height above the horizon.
        EXPECT_EQ(back->observer()->altitudeAtHorizon(), c.stored ? opened : PinLocation::kAltitudeUnset);
    }
    // A plan stored before holds the marker itself: it reads, and is written, as no altitude.
    auto old = sparsePlan();
    // Writes the raw attribute by name, going around setAltitude, to reproduce a row that already
    // holds the marker. The getter has to filter it on reading.
    old->setValue(std::optional<double>(-2147483648.0), "altitude");
    EXPECT_FALSE(old->altitude());
    EXPECT_EQ(keysOf(*old->url()), (std::vector<std::string>{"mc", "ms", "l", "d", "b"}));
}

// Below U+0020, XML 1.0 allows just tab, line feed and carriage return. Other controls and the
// noncharacter U+FFFE are dropped, while broken UTF-8 becomes U+FFFD; the cut sequence E2 82 is
// two bytes but yields one replacement. The NUL case passes its length because a plain C string
// would end at "Nul". Some literals are split because a hex escape swallows following hex digits:
// "\x0c" joined to "feed" would read as one escape.
TEST_F(SavedPlanTest, KmlHoldsOnlyCharactersXmlAllows) {
    // What a user may type or paste, and what the document carries in its place.
    const struct { std::string typed, written; } cases[] = {
        {"Bell\x07tower", "Belltower"},
        {std::string("Nul\0l", 5), "Null"},
        {"Tab\there,\nnew line", "Tab\there,\nnew line"},
        {"Form\x0c" "feed\x1f", "Formfeed"},
        {"Bad \xff byte", "Bad \xEF\xBF\xBD byte"},
        {"Cut \xE2\x82", "Cut \xEF\xBF\xBD"},  // one U+FFFD per maximal bad part, as every reader mends
        {"Non\xEF\xBF\xBE" "char", "Nonchar"},
        {"Gr\xC3\xBC\xC3\x9F" "e \xE2\x98\x80 \xF0\x9F\x8C\x99", "Gr\xC3\xBC\xC3\x9F" "e \xE2\x98\x80 \xF0\x9F\x8C\x99"},
    };
    for (const auto& c : cases) {
        auto plan = fullPlan();
        plan->setName(c.typed);
        plan->setNotes(c.typed);
        platform::KMLDocument doc;
        doc.placemarks.push_back(plan->toKML());
        const std::string xml = doc.toXML();
        // No character reference to a control character, no raw one either.
        for (int code = 0; code < 32; ++code) {
            if (code == 9 || code == 10 || code == 13) continue;
            EXPECT_EQ(xml.find("&#" + std::to_string(code) + ";"), std::string::npos) << code;
            // The cast picks the single-character overload of find, which can look for NUL as
            // well; a C string holding it would count as empty and match at once.
            EXPECT_EQ(xml.find(static_cast<char>(code)), std::string::npos) << code;
        }
        const auto parsed = platform::KMLDocument::parse(xml);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->placemarks[0].name, std::optional<std::string>(c.written));
    }
}

TEST_F(SavedPlanTest, KmlImportFallbacksAndRefusals) {
    const auto n = Formatters::enUSPosixNumberFormatter();
    const auto f = Formatters::RFC3339DateFormatter();
    skyvelaUserDefaults().setDouble(0.7, "planner_mapLatDelta");
    skyvelaUserDefaults().setDouble(0.9, "planner_mapLngDelta");
    platform::KMLPlacemark pm;
    // The order is longitude, latitude, altitude, as the expected map centre of 45, 10 shows.
    pm.point = platform::KMLPoint{10, 45, 100};
    pm.addExtendedDataWithName("date", "2024-01-02T03:04:05Z");
    // 95 is no latitude and there is no centre longitude, so the map centre falls back to the pin.
    pm.addExtendedDataWithName("mapCenterLat", "95");
    // A usable number but half a pair: without mapDeltaLng it is ignored, and both spans come from
    // the planner's keys, 0.7 and 0.9.
    pm.addExtendedDataWithName("mapDeltaLat", "0.2");
    pm.addExtendedDataWithName("obsEnabled", "true");
    // The black pin's longitude is missing, so "true" alone does not enable it. Both attributes
    // stay null instead of describing a pin without a place.
    pm.addExtendedDataWithName("obsLat", "3");
    pm.addExtendedDataWithName("mapState", "8");
    auto plan = context->insertNewObject<Planning>();
    ASSERT_TRUE(plan->loadFromKMZ(pm, n, f));
    EXPECT_EQ(plan->mapCenterLat(), 45.0);
    EXPECT_EQ(plan->mapCenterLng(), 10.0);
    EXPECT_EQ(plan->mapDeltaLat(), 0.7);
    EXPECT_EQ(plan->mapDeltaLng(), 0.9);
    EXPECT_FALSE(plan->obstacleEnabled());
    EXPECT_FALSE(plan->obstacleLat());
    // A horizon altitude missing from the file loads as the unset marker, whereas loadDataFromUrl
    // leaves a missing or unreadable one null.
    EXPECT_EQ(plan->horizonAltitude(), static_cast<double>(std::numeric_limits<float>::min()));
    const auto s = plan->plannerMapSettings();
    EXPECT_TRUE(s->isSunVisible() && s->isMoonVisible() && s->isMilkyWayVisible());
    EXPECT_TRUE(s->isTwilightsVisible());
    EXPECT_FALSE(s->isShadowVisible() || s->isEclipseVisible());

    // No usable Point: refused, the plan untouched.
    for (std::optional<platform::KMLPoint> point : {std::optional<platform::KMLPoint>(), std::optional(platform::KMLPoint{10, 91, 0})}) {
        auto keep = sparsePlan();
        // The rest of pm is unchanged from the load that succeeded, so a refusal can be due to the
        // Point alone.
        pm.point = point;
        platform::Error error;
        EXPECT_FALSE(keep->loadFromKMZ(pm, n, f, &error));
        EXPECT_FALSE(error.localizedDescription.empty());
        EXPECT_EQ(keep->latitude(), -33.9);
    }
    // Numbers beyond a float's range: a Point so high is refused, other altitudes read as absent.
    pm.point = platform::KMLPoint{10, 45, 1e300};
    {
        auto keep = sparsePlan();
        platform::Error error;
        EXPECT_FALSE(keep->loadFromKMZ(pm, n, f, &error));
        EXPECT_EQ(keep->latitude(), -33.9);
    }
    // Puts the valid Point back first; otherwise the load would be refused before the two
    // altitudes could be judged.
    pm.point = platform::KMLPoint{10, 45, 100};
    pm.addExtendedDataWithName("horizonAlt", "1e300");
    pm.addExtendedDataWithName("altitudeOffset", "-1e39");
    ASSERT_TRUE(plan->loadFromKMZ(pm, n, f));
    EXPECT_EQ(plan->horizonAltitude(), static_cast<double>(std::numeric_limits<float>::min()));
    EXPECT_EQ(plan->altitudeOffset(), 0.0);
    // Not KML at all.
    for (const char* text : {"not xml", "<gpx/>", "<!DOCTYPE kml [<!ENTITY a 'b'>]><kml/>"}) {
        platform::Error error;
        // The third text is well-formed and has a kml root, so the document type declaration is
        // what gets it refused.
        EXPECT_FALSE(platform::KMLDocument::parse(text, &error)) << text;
        EXPECT_EQ(error.domain, platform::kKMLErrorDomain);
    }
    const auto bad = platform::KMLDocument::parse(
        "<kml><Document><Folder><Placemark><name>x</name><Point><coordinates>1,nan,0</coordinates></Point>"
        "</Placemark></Folder></Document></kml>");
    // A NaN coordinate does not fail the parse: the placemark is kept, here from inside a Folder,
    // with an empty point. Refusing it is left to loadFromKMZ.
    ASSERT_TRUE(bad);
    ASSERT_EQ(bad->placemarks.size(), 1u);
    EXPECT_FALSE(bad->placemarks[0].point);
}

// Checks both directions between the legacy number and the layers. In these cases 1 hides the
// moon, 2 hides the sun, 8 adds the Milky Way, and 16 means the Milky Way alone. So 10 = 8 + 2
// shows moon and Milky Way, 9 = 8 + 1 shows sun and Milky Way, 3 = 1 + 2 shows none of them, and 0
// shows sun and moon.
TEST_F(SavedPlanTest, LegacyBitsAndMapSettings) {
    struct Case {
        std::int64_t state;
        bool sun, moon, milkyWay;
    } cases[] = {{10, false, true, true}, {16, false, false, true}, {0, true, true, false}, {3, false, false, false}};
    for (const auto& c : cases) {
        auto p = sparsePlan();
        p->setMapState(c.state);
        const auto s = p->plannerMapSettings();
        EXPECT_EQ(s->isSunVisible(), c.sun) << c.state;
        EXPECT_EQ(s->isMoonVisible(), c.moon) << c.state;
        EXPECT_EQ(s->isMilkyWayVisible(), c.milkyWay) << c.state;
        EXPECT_TRUE(s->isTwilightsVisible());
        EXPECT_FALSE(s->updateDefaults());
    }
    struct Json {
        const char* layers;
        std::int64_t bits;
    } json[] = {
        {R"({"sun":{"visible":0},"moon":{"visible":0},"milkyWay":{"visible":1}})", 16},
        {R"({"sun":{"visible":0},"moon":{"visible":0},"milkyWay":{"visible":0}})", 3},
        {R"({"sun":{"visible":1},"moon":{"visible":0},"milkyWay":{"visible":1}})", 9},
        {R"({"sun":{"visible":1},"moon":{"visible":1},"milkyWay":{"visible":0}})", 0},
    };
    for (const auto& j : json) {
        auto p = sparsePlan();
        // No mapState is set here, so the bits must be derived from the JSON.
        p->setMapSettings(std::string(R"({"layers":)") + j.layers + "}");
        EXPECT_EQ(p->plannerMapState(), j.bits) << j.layers;
    }
    auto p = sparsePlan();
    // Text that does not parse counts as no settings: no calculator, and the bits fall back to 0
    // with no error raised.
    p->setMapSettings("[not an object");
    EXPECT_FALSE(p->plannerCalculatorSettings());
    EXPECT_EQ(p->plannerMapState(), 0);
}

TEST_F(SavedPlanTest, EncodingTheMapTool) {
    auto& d = skyvelaUserDefaults();
    d.setInteger(4, kUserDefaultsPlannerCalculator);  // the sun and moon tool
    // Answers null for type 4 and an entry for other types, echoing the type so the test can see
    // which tool was asked for. The NaN has no JSON form and tests how a single bad value is
    // handled.
    Planning::setCalculatorJsonProvider([](long type) -> std::optional<platform::Json> {
        auto entry = platform::Json::object();
        entry.set("type", type);
        auto settings = platform::Json::object();
        settings.set("focal", 0.05);
        settings.set("broken", std::nan(""));
        entry.set("settings", settings);
        return type == 4 ? std::nullopt : std::optional<platform::Json>(entry);
    });
    auto text = Planning::encodeMapSettings();
    ASSERT_TRUE(text);
    auto json = *platform::Json::parse(*text);
    // The stored tool is 4, but with no entry for it the text names tool 0 and has no calculator,
    // so the two fields cannot contradict each other.
    EXPECT_EQ(json.integerForKey("mapCalculator"), 0);
    EXPECT_FALSE(json.contains("calculator"));
    d.setInteger(2, kUserDefaultsPlannerCalculator);  // field of view
    text = Planning::encodeMapSettings();
    ASSERT_TRUE(text);
    json = *platform::Json::parse(*text);
    EXPECT_EQ(json.integerForKey("mapCalculator"), 2);
    ASSERT_TRUE(json.get("calculator"));
    const auto settings = *json.get("calculator")->get("settings");
    EXPECT_EQ(settings.numberForKey("focal"), 0.05);
    EXPECT_FALSE(settings.contains("broken"));  // the bad value, not the document, is left out
    auto p = sparsePlan();
    p->setMapSettings(text);
    EXPECT_EQ(p->plannerCalculatorSettings()->integerForKey("type"), 2);
}

TEST_F(SavedPlanTest, PlannerKeysAndPlans) {
    auto& d = skyvelaUserDefaults();
    // Red pin looked up, black pin entered by hand.
    SVObserver o;
    o.setCoordinate({45, 7});
    o.setAltitude(1000);
    // The accuracy tells where a height came from: 0 here gives altitudeManual false, while the -1
    // set on the black pin below gives true.
    o.setAltitudeAccuracy(0);
    d.setObject(o.archivedData(), kUserDefaultsPlannerObserver);
    Obstacle b;
    b.setCoordinate({45.1, 7.1});
    b.setAltitude(1500);
    b.setAltitudeAccuracy(-1);
    b.setIsVisible(true);
    b.saveToUserDefaults();
    // Marks the zone as waiting for a look-up. The plan then stores no zone, since the current
    // name may belong to another place.
    d.setBool(true, "planner_reload_timezone");
    auto plan = context->insertNewObject<Planning>();
    plan->updatePlanDataWithCurrentPlannerData();
    EXPECT_EQ(plan->latitude(), 45.0);
    EXPECT_FALSE(plan->altitudeManual().value_or(true));
    EXPECT_TRUE(plan->obstacleAltitudeManual().value_or(false));
    EXPECT_FALSE(plan->timezone());
    EXPECT_EQ(plan->horizonLat(), -180.0);
    EXPECT_TRUE(plan->mapSettings());

    // The black pin switched off: the old black-pin attributes stay.
    d.setBool(false, kUserDefaultsPlannerObstacleToggle);
    plan->updatePlanDataWithCurrentPlannerData();
    EXPECT_FALSE(plan->obstacleEnabled().value_or(true));
    EXPECT_EQ(plan->obstacleLat(), 45.1);

    // Opening a plan without a zone asks for a new look-up and keeps the stored zone name.
    d.setObject("Asia/Tokyo", "planner_timezone");
    // Switched on so that the load has something to change: the plan has its black pin disabled
    // and must turn the key off again.
    d.setBool(true, kUserDefaultsPlannerObstacleToggle);
    plan->setToLoadInPlanner();  // not saved yet: writes the keys
    EXPECT_FALSE(d.boolForKey(kUserDefaultsPlannerObstacleToggle));
    EXPECT_TRUE(d.boolForKey("planner_reload_timezone"));
    EXPECT_EQ(d.stringForKey("planner_timezone"), "Asia/Tokyo");
    EXPECT_FALSE(d.objectForKey("planner_plan_to_load"));
    ASSERT_TRUE(context->save());
    // A value the plan does not hold. If the second call wrote the map keys again, the 1.0 would
    // be overwritten.
    d.setDouble(1.0, "planner_mapLat");
    plan->setToLoadInPlanner();  // saved: only the identifier
    EXPECT_EQ(d.stringForKey("planner_plan_to_load"), plan->objectID().URIRepresentation());
    EXPECT_EQ(d.doubleForKey("planner_mapLat"), 1.0);
    // Compares pointers: the context must hand back the very object it already holds for that
    // identifier, not a second copy.
    EXPECT_EQ(Planning::loadPlanById(*d.stringForKey("planner_plan_to_load"), *context), plan);
}
