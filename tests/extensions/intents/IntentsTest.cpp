#include "core/astro/EphemerisTexts.h"
#include "extensions/intents/IntentHandler.h"
#include "extensions/intents/WidgetIntents.h"
#include "platform/foundation/RunLoop.h"
#include "shell/CustomPoi.h"
#include "shell/Database.h"
#include "shell/Planning.h"

namespace skyvela {
namespace {

TEST(WidgetIntents, RawValuesConvertOnlyWithinTheirCases) {
    for (long raw = 0; raw <= 3; ++raw) EXPECT_EQ(static_cast<long>(*enumFromRawValue(raw)), raw);
    EXPECT_FALSE(enumFromRawValue(4));
    EXPECT_FALSE(enumFromRawValue(-1));
    for (long raw = 0; raw <= 6; ++raw) {
        EXPECT_TRUE(locationSelectorIntentResponseCodeFromRawValue(raw));
        EXPECT_TRUE(themeSelectorIntentResponseCodeFromRawValue(raw));
    }
    EXPECT_FALSE(locationSelectorIntentResponseCodeFromRawValue(7));
    EXPECT_FALSE(themeSelectorIntentResponseCodeFromRawValue(7));

    // A theme never set reads as unset (0); a stored value out of range too.
    LocationSelectorIntent intent;
    EXPECT_EQ(intent.theme(), Enum::unset);
    intent.setParameters({{"theme", 9}});
    EXPECT_EQ(intent.theme(), Enum::unset);
    intent.setParameters({{"theme", "light"}});
    EXPECT_EQ(intent.theme(), Enum::light);
}

TEST(WidgetIntents, ResponsesStartAtCodeZeroAndKeepTheGivenCode) {
    EXPECT_EQ(LocationSelectorIntentResponse().code(), LocationSelectorIntentResponseCode::unspecified);
    const auto decoded = ThemeSelectorIntentResponse::initWithCoder({{"code", 5}, {"userActivity", "open"}});
    EXPECT_EQ(decoded.code(), ThemeSelectorIntentResponseCode::unspecified);
    EXPECT_EQ(decoded.userActivity()->activityType, "open");
    const LocationSelectorIntentResponse r(LocationSelectorIntentResponseCode::success, std::nullopt);
    EXPECT_EQ(r.code(), LocationSelectorIntentResponseCode::success);
    EXPECT_FALSE(r.userActivity());
    EXPECT_EQ(EnumResolutionResult::confirmationRequiredWithEnumToConfirm(Enum::dark).resolvedValue, 2);
}

TEST(WidgetIntents, LocationsRoundTripThroughTheirJsonAndTheDeviceOptionIsRecognised) {
    LocationSelectorIntent intent;
    EXPECT_TRUE(intent.usesDeviceLocation());
    IntentPlacemark zermatt = IntentPlacemark::placemarkWithLocation({46.0207, 7.7491}, std::string("Zermatt"), std::nullopt);
    zermatt.zone = "Europe/Zurich";
    intent.setLocation(zermatt);
    EXPECT_FALSE(intent.usesDeviceLocation());
    EXPECT_EQ(intent.location()->name, "Zermatt");
    EXPECT_EQ(intent.location()->zone, "Europe/Zurich");
    intent.setLocation(IntentHandler::makeDeviceLocationPlacemark());
    EXPECT_TRUE(intent.usesDeviceLocation());
    // Out of range or not numbers: no place.
    for (const char* bad : {R"({"latitude": 91, "longitude": 0})", R"({"latitude": "1", "longitude": 2})", R"([1, 2])"})
        EXPECT_FALSE(IntentPlacemark::fromJson(nlohmann::json::parse(bad))) << bad;
}

platform::Placemark place(std::optional<std::string> locality, std::optional<std::string> area,
                          std::optional<std::string> country, std::optional<std::string> ocean, bool located = true) {
    platform::Placemark p;
    p.locality = std::move(locality);
    p.administrativeArea = std::move(area);
    p.country = std::move(country);
    p.ocean = std::move(ocean);
    if (located) {
        platform::Location l;
        l.coordinate = {10, 20};
        p.location = l;
    }
    return p;
}

struct Options {
    int searches = 0;
    std::optional<std::string> lastTerm;
    std::vector<platform::Placemark> answer;
    std::optional<platform::Error> error;
    std::vector<IntentPlacemark> saved;

    INObjectCollection ask(const std::optional<std::string>& term) {
        IntentHandler handler(
            [this](const std::string& t, platform::Geocoder::Completion c) {
                ++searches;
                lastTerm = t;
                c(answer, error);
            },
            [this](const std::string&) { return saved; });
        std::optional<INObjectCollection> got;
        int calls = 0;
        handler.provideLocationOptionsCollectionForLocationSelector(
            LocationSelectorIntent(), term, [&](const INObjectCollection& c, const std::optional<platform::Error>& e) {
                ++calls;
                EXPECT_FALSE(e);
                got = c;
            });
        EXPECT_EQ(calls, 1);
        return got.value_or(INObjectCollection{});
    }
};

TEST(IntentHandler, TheDeviceOptionComesFirstAndAloneWithoutATermOrAWorkingSearch) {
    Options o;
    auto c = o.ask(std::nullopt);
    ASSERT_EQ(c.sections.size(), 1u);
    EXPECT_EQ(o.searches, 0);
    ASSERT_EQ(c.sections[0].items.size(), 1u);
    EXPECT_TRUE(c.sections[0].items[0].isDeviceLocation());
    EXPECT_EQ(c.sections[0].items[0].name, texts::localized("Common", "my_location"));
    EXPECT_EQ(c.sections[0].title, "");
    EXPECT_TRUE(IntentHandler(nullptr, nullptr).defaultLocationForLocationSelector(LocationSelectorIntent())->isDeviceLocation());

    // An empty term is still a search; a failing one leaves the device option alone.
    o.error = platform::Error{"search", 1, "offline"};
    o.answer = {place("Zermatt", std::nullopt, "Switzerland", std::nullopt)};
    c = o.ask(std::string());
    EXPECT_EQ(o.searches, 1);
    EXPECT_EQ(o.lastTerm, "");
    EXPECT_EQ(c.sections.size(), 1u);
}

TEST(IntentHandler, ResultsAreNamedByTheirPartsAndNamelessOnesLeftOut) {
    Options o;
    o.answer = {
        place("Zermatt", "Valais", "Switzerland", std::nullopt),
        place(std::nullopt, "Valais", "Switzerland", std::nullopt),
        place(std::nullopt, std::nullopt, "Iceland", std::nullopt),
        place(std::nullopt, std::nullopt, std::nullopt, "Atlantic Ocean"),
        place("Nowhere", "Somewhere", std::nullopt, std::nullopt),                      // no name
        place("Lost", std::nullopt, "Chile", std::nullopt, /*located*/ false),          // no position
    };
    IntentPlacemark pin = IntentPlacemark::placemarkWithLocation({1, 2}, std::string("My pin"), std::nullopt);
    IntentPlacemark plan = IntentPlacemark::placemarkWithLocation({1, 2}, std::string("My plan"), std::nullopt);
    plan.zone = "Asia/Tokyo";
    o.saved = {pin, plan};
    auto c = o.ask(std::string("z"));
    ASSERT_EQ(c.sections.size(), 2u);
    EXPECT_EQ(c.sections[1].title, texts::localized("Common", "other_locations"));
    std::vector<std::string> names;
    for (const auto& item : c.sections[1].items) names.push_back(item.name.value_or("?"));
    EXPECT_EQ(names, (std::vector<std::string>{"Zermatt, Switzerland", "Valais, Switzerland", "Iceland",
                                               "Atlantic Ocean", "My pin", "My plan"}));
    EXPECT_TRUE(c.sections[0].items[0].isDeviceLocation());
    // Every option carries a zone: a plan its own, any other place the estimate for its position.
    EXPECT_EQ(c.sections[1].items[0].zone, "Africa/Ndjamena");  // 10°N 20°E
    EXPECT_EQ(c.sections[1].items[4].zone, "Etc/GMT");          // 1°N 2°E, the Gulf of Guinea
    EXPECT_EQ(c.sections[1].items[5].zone, "Asia/Tokyo");
    EXPECT_FALSE(c.sections[0].items[0].zone);

    // Nothing usable: the section is still there, empty.
    o.answer = {place("Nowhere", "Somewhere", std::nullopt, std::nullopt)};
    o.saved.clear();
    c = o.ask(std::string("nowhere"));
    ASSERT_EQ(c.sections.size(), 2u);
    EXPECT_TRUE(c.sections[1].items.empty());
}

TEST(IntentHandler, SavedPointsAndPlansWhoseNamesHoldTheTerm) {
    const std::string dir = std::string(SKYVELA_TEST_TMP_DIR) + "/intents-saved";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        Database db(dir + "/Skyvela.sqlite", dir + "/none.sqlite");
        auto ctx = db.managedObjectContext();
        auto point = ctx->insertNewObject<CustomPoi>();
        point->setName(std::string("Matterhorn view"));
        point->setLatitude(45.98);
        point->setLongitude(7.66);
        auto plan = ctx->insertNewObject<Planning>();
        plan->setName(std::string("Night at the MATTERHORN"));
        plan->setLatitude(45.97);
        plan->setLongitude(7.65);
        plan->setTimezone(std::string("Europe/Zurich"));
        auto tromso = ctx->insertNewObject<CustomPoi>();
        tromso->setName(std::string("Aurora over Tromsø"));
        tromso->setLatitude(69.65);
        tromso->setLongitude(18.96);
        auto other = ctx->insertNewObject<Planning>();
        other->setName(std::string("Beach"));
        other->setLatitude(1.0);
        other->setLongitude(2.0);
        ASSERT_TRUE(ctx->save());
    }
    auto saved = IntentHandler::savedPlacesIn(dir + "/Skyvela.sqlite");
    auto found = saved("matterhorn");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].name, "Matterhorn view");
    EXPECT_FALSE(found[0].zone);
    EXPECT_EQ(found[1].name, "Night at the MATTERHORN");
    EXPECT_EQ(found[1].zone, "Europe/Zurich");
    EXPECT_EQ(saved("").size(), 4u);
    // Typed without the letter ø, as a place search takes it.
    found = saved("tromso");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].name, "Aurora over Tromsø");
    EXPECT_TRUE(IntentHandler::savedPlacesIn(dir + "/missing.sqlite")("m").empty());
    EXPECT_FALSE(std::filesystem::exists(dir + "/missing.sqlite"));
}

}  // namespace
}  // namespace skyvela
