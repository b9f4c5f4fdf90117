#include <algorithm>
#include <sstream>

#include "core/astro/DateEphemeris.h"
#include "core/astro/EphemerisTexts.h"
#include "core/astro/SearchEvent.h"
#include "extensions/widget/WidgetCommand.h"
#include "extensions/widget/WidgetEphemerisUtils.h"
#include "extensions/widget/WidgetKinds.h"
#include "extensions/widget/WidgetPalette.h"
#include "extensions/widget/WidgetShared.h"
#include "extensions/widget/WidgetViews.h"
#include "platform/graphics/TextLayout.h"
#include "platform/widgets/WidgetFamily.h"

namespace skyvela {
namespace {

using platform::WidgetFamily;

std::vector<std::string> textsOf(const platform::View& root) {
    std::vector<std::string> out;
    for (auto* t : platform::widgetTexts(root)) out.push_back(t->text());
    return out;
}

bool hasView(const platform::View& v, const std::string& id) {
    if (v.accessibilityIdentifier() == id) return true;
    for (const auto& s : v.subviews())
        if (hasView(*s, id)) return true;
    return false;
}

TEST(WidgetTheme, RawValuesAndLightColours) {
    EXPECT_EQ(themeStyleForRawValue(0), ThemeStyleEnum::themeDark);
    EXPECT_EQ(themeStyleForRawValue(1), ThemeStyleEnum::themeSystem);
    EXPECT_EQ(themeStyleForRawValue(2), ThemeStyleEnum::themeDark);
    EXPECT_EQ(themeStyleForRawValue(3), ThemeStyleEnum::themeLight);
    struct Case {
        float elevation;
        platform::Color colour;
    } cases[] = {
        {6.01f, WidgetPalette::widgetYellowColor()},      {6.0f, WidgetPalette::goldenHourColor()},
        {-4.0f, WidgetPalette::blueHourColor()},          {-6.0f, WidgetPalette::nauticalTwilightColor()},
        {-12.0f, WidgetPalette::astronomicalTwilightColor()}, {-18.0f, WidgetPalette::widgetYellowColor().withAlpha(0.2)},
        {NAN, WidgetPalette::widgetYellowColor().withAlpha(0.2)},
    };
    for (const auto& c : cases) EXPECT_EQ(widget::EphemerisUtils::colorForSunElevation(c.elevation), c.colour) << c.elevation;
    EXPECT_EQ(WidgetPalette::goldenHourColor(), WidgetPalette::widgetOrangeColor());
    EXPECT_EQ(WidgetPalette::blueHourColor(), WidgetPalette::widgetBlueColor());
    EXPECT_EQ(WidgetPalette::nauticalTwilightColor(), WidgetPalette::widgetMediumBlueColor());
    EXPECT_EQ(WidgetPalette::astronomicalTwilightColor(), WidgetPalette::widgetDarkBlueColor());
    EXPECT_EQ(WidgetPalette::hsbaComponents(platform::Color(1.5, -0.2, 0.3)), (std::array<double, 4>{0, 0, 0, 0}));
    const auto blue = WidgetPalette::hsbaComponents(WidgetPalette::widgetLightBlueColor());
    EXPECT_NEAR(blue[2], 224.0 / 255, 1e-9);
    EXPECT_EQ(widget::EphemerisUtils::mjdToString(ephemeris::kAlwaysAbove), texts::ephemeris("body_circumpolar"));
    EXPECT_FALSE(widget::EphemerisUtils::mjdToString(0).empty());
}

TEST(WidgetSunProvider, ReloadAtTheNextChangeOfLightRoundedUp) {
    const platform::Date now = *parseWidgetDate("2026-06-16T18:00:00Z");
    auto mjdIn = [&](double seconds) { return DateEphemeris::modifiedJulianDay(now.dateByAddingTimeInterval(seconds)); };
    struct Case {
        double eventInSeconds;  // < 0: none
        double reloadInMinutes;
    } cases[] = {{600, 10}, {45 * 60, 45}, {75 * 60, 30}, {-1, 30}, {9 * 60 + 20, 10}};
    for (const auto& c : cases) {
        const double mjd = c.eventInSeconds < 0 ? 0 : mjdIn(c.eventInSeconds);
        EXPECT_NEAR(PlaceWidgetProvider::sunReloadDate(now, mjd).timeIntervalSinceDate(now), c.reloadInMinutes * 60, 0.01)
            << c.eventInSeconds;
    }
}

TEST(WidgetProviders, FlagsByKindAndFamily) {
    EXPECT_EQ(PlaceWidgetProvider::flagsFor(kSunWidgetKind, WidgetFamily::systemSmall), 1u);
    EXPECT_EQ(PlaceWidgetProvider::flagsFor(kSunWidgetKind, WidgetFamily::systemMedium), 3u);
    EXPECT_EQ(PlaceWidgetProvider::flagsFor(kSkyvelaWidgetKind, WidgetFamily::systemLarge), 15u);
    EXPECT_EQ(PlaceWidgetProvider::flagsFor(kMoonWidgetKind, WidgetFamily::systemSmall), 4u);
    EXPECT_EQ(PlaceWidgetProvider::flagsFor(kMoonWidgetKind, WidgetFamily::systemMedium), 12u);
    EXPECT_EQ(PlaceWidgetProvider::flagsFor(kGalacticCenterWidgetKind, WidgetFamily::systemSmall), 8u);
    // A fresh model asked for the small sun only has no interval texts: the data say "--".
    WidgetAstrolib a;
    a.setCurrentLocation(platform::LocationCoordinate2D{46.02, 7.75});
    a.setFixedNow(*parseWidgetDate("2026-06-16T12:00:00Z"));
    a.calculateData(1);
    const auto d = SunLightWidgetData::make(&a, kAuthorizationWhenInUse, std::string("Zermatt"), true);
    EXPECT_EQ(d.goldenHourInterval, "--");
    EXPECT_EQ(d.astronomicalTwilightInterval, "--");
    EXPECT_FALSE(d.locationData.withError);
}

class ProviderTimeline : public ::testing::Test {
protected:
    LocationServices services;
    void SetUp() override {
        setWidgetNow(*parseWidgetDate("2026-06-16T19:40:00Z"));  // 21:40 in Zurich
        services.zoneForCoordinate = [](platform::LocationCoordinate2D) {
            return platform::TimeZone::timeZoneWithName("Europe/Zurich");
        };
        services.now = [] { return widgetNow(); };
    }
    void TearDown() override { setWidgetNow(std::nullopt); }
    platform::Timeline<WidgetEntry> timeline(const std::string& kind, WidgetFamily family, const WidgetConfiguration& c) {
        PlaceWidgetProvider p(kind, services);
        std::optional<platform::Timeline<WidgetEntry>> t;
        p.getTimeline(c, family, [&](platform::Timeline<WidgetEntry> got) { t = got; });
        EXPECT_TRUE(t);
        return t.value_or(platform::Timeline<WidgetEntry>{});
    }
};

TEST_F(ProviderTimeline, MoonAndMilkyWayReloadThirtyMinutesAfterTheRequest) {
    WidgetConfiguration zermatt;
    zermatt.location = WidgetPlace{{46.02, 7.75}, std::string("Zermatt")};
    for (const char* kind : {kMoonWidgetKind, kGalacticCenterWidgetKind}) {
        auto t = timeline(kind, WidgetFamily::systemSmall, zermatt);
        ASSERT_EQ(t.entries.size(), 1u);
        EXPECT_EQ(t.policy, platform::TimelineReloadPolicy::after(*parseWidgetDate("2026-06-16T20:10:00Z"))) << kind;
        EXPECT_EQ(t.entries[0].date, widgetNow());
    }
    auto small = timeline(kMoonWidgetKind, WidgetFamily::systemSmall, zermatt);
    EXPECT_FALSE(small.entries[0].galacticCenter);
    auto medium = timeline(kMoonWidgetKind, WidgetFamily::systemMedium, zermatt);
    EXPECT_TRUE(medium.entries[0].galacticCenter);
    EXPECT_FALSE(medium.entries[0].moon->locationData.isCurrentLocation);
}

// Every text of a laid-out widget lies wholly inside it.
void expectTextsInside(const platform::WidgetView& root) {
    const platform::Rect bounds = root.bounds();
    for (const auto* t : platform::widgetTexts(root)) {
        const platform::Rect r = t->convertRect(t->bounds(), &root);
        EXPECT_GE(r.minY(), bounds.minY() - 0.5) << t->text();
        EXPECT_LE(r.maxY(), bounds.maxY() + 0.5) << t->text();
        EXPECT_LE(r.maxX(), bounds.maxX() + 0.5) << t->text();
        EXPECT_GT(r.height(), 0) << t->text();
    }
}

TEST_F(ProviderTimeline, TheLargeSunWidgetHoldsTheMilkyWayWindowAtNight) {
    WidgetConfiguration zermatt;
    zermatt.location = WidgetPlace{{46.02, 7.75}, std::string("Zermatt")};
    for (const char* now : {"2026-06-16T19:40:00Z", "2026-06-16T21:40:00Z", "2026-08-10T20:30:00Z"}) {
        SCOPED_TRACE(now);
        setWidgetNow(*parseWidgetDate(now));
        auto t = timeline(kSkyvelaWidgetKind, WidgetFamily::systemLarge, zermatt);
        ASSERT_EQ(t.entries.size(), 1u);
        ASSERT_TRUE(t.entries[0].galacticCenter);
        EXPECT_FALSE(t.entries[0].galacticCenter->dateNextVisibility);  // a window tonight: three rows more
        for (bool tinted : {false, true}) {
            auto root = widgetEntryView(kSkyvelaWidgetKind, t.entries[0], WidgetFamily::systemLarge, tinted);
            root->layoutAsRoot(platform::sizeForWidgetFamily(WidgetFamily::systemLarge));
            const auto texts = textsOf(*root);
            EXPECT_NE(std::find(texts.begin(), texts.end(), texts::ephemeris("night_with_no_moon")), texts.end());
            expectTextsInside(*root);
        }
    }
}

TEST(WidgetText, LinesBreakBetweenWordsAndAWideWordShrinksTheText) {
    struct Case {
        const char* text;
        double width, minimumScale;
        bool shrinks;
    };
    const Case cases[] = {
        {"Astronomical twilight", 64, 0.8, true},  // the medium and large light column
        {"Astronomical twilight", 56, 0.8, true},
        {"Astronomical twilight", 90, 0.8, false},
        {"Nautical twilight", 40, 0.8, true},
        {"Daytime", 64, 0.8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.width));
        auto t = widgetText(c.text, 10, WidgetPalette::contentPrimary(), c.minimumScale);
        t->multilineCenter();
        t->layoutAsRoot({c.width, 100});
        EXPECT_EQ(t->shownFontSize() < 10, c.shrinks) << t->shownFontSize();
        EXPECT_GE(t->shownFontSize(), 10 * c.minimumScale - 1e-9);
        // Each word fits on a line at the size drawn: none is broken inside.
        std::istringstream words(c.text);
        for (std::string w; words >> w;)
            EXPECT_LE(platform::measureText(w, platform::Font::systemFont(t->shownFontSize())).width, c.width + 0.5) << w;
    }
}

TEST_F(ProviderTimeline, DeniedAndTimeOutEntries) {
    auto off = std::make_shared<FileWidgetLocationManager>(std::string(SKYVELA_TEST_TMP_DIR) + "/no-location.json");
    services.makeManager = [off] { return off; };
    auto denied = timeline(kMoonWidgetKind, WidgetFamily::systemSmall, {});
    ASSERT_TRUE(denied.entries[0].moon);
    EXPECT_EQ(denied.entries[0].moon->locationData.authorizationStatus, kAuthorizationDenied);
    EXPECT_EQ(denied.entries[0].moon->moonPhaseString, "");
    auto gc = timeline(kGalacticCenterWidgetKind, WidgetFamily::systemSmall, {});
    EXPECT_EQ(gc.entries[0].galacticCenter->locationData.authorizationStatus, kAuthorizationDenied);
    // A denied entry wins over an error on the face; an error alone shows the time-out face.
    LocationWidgetData both{std::nullopt, kAuthorizationDenied, true, true, {}}, error{std::nullopt, 4, true, true, {}};
    EXPECT_EQ(locationFaceFor(both), 1);
    EXPECT_EQ(locationFaceFor(error), 2);
    EXPECT_EQ(locationFaceFor(LocationWidgetData{std::nullopt, 0, true, false, {}}), 0);
    MoonWidgetData timedOut;
    timedOut.locationData = error;
    auto face = MoonWidgetView(timedOut, std::nullopt, WidgetFamily::systemSmall, false);
    EXPECT_TRUE(hasView(*face, "LocationTimeOutView"));
    timedOut.locationData = both;
    face = MoonWidgetView(timedOut, std::nullopt, WidgetFamily::systemSmall, false);
    EXPECT_TRUE(hasView(*face, "LocationServicesDisabledView"));
}

TEST(MoonShadow, PhaseFractionsAndMirroring) {
    const double r = 50, c = 50;
    auto shadowAt = [&](float p, bool waning, double x) {
        return moonShadowPath(100, 100, p, waning).contains({x, c});
    };
    EXPECT_TRUE(moonShadowPath(100, 100, 1.0f, false).isEmpty());
    // 0.99: a sliver at the f limb only (f = +1 waxing: right).
    EXPECT_TRUE(shadowAt(0.99f, false, c + 0.99 * r));
    EXPECT_FALSE(shadowAt(0.99f, false, c + 0.5 * r));
    // 0.5: the f half.
    EXPECT_TRUE(shadowAt(0.5f, false, c + 0.5 * r));
    EXPECT_FALSE(shadowAt(0.5f, false, c - 0.5 * r));
    // 0: the whole disc.
    EXPECT_TRUE(shadowAt(0.0f, false, c + 0.5 * r));
    EXPECT_TRUE(shadowAt(0.0f, false, c - 0.5 * r));
    // Waxing and waning of one fraction are mirror images.
    for (double dx : {-0.9, -0.4, 0.1, 0.6})
        EXPECT_EQ(shadowAt(0.3f, false, c + dx * r), shadowAt(0.3f, true, c - dx * r)) << dx;
    struct Case {
        float elevation, k;
    } cases[] = {{10, 1}, {4, 1}, {0, 0.5f}, {-4, 0}, {-10, 0}};
    for (const auto& k : cases) EXPECT_FLOAT_EQ(moonShadowBrightness(k.elevation), k.k) << k.elevation;
    EXPECT_EQ(moonShadowColor(10, true), platform::Color::blackColor());
}

TEST(MilkyWayTexts, MoonlessHours) {
    const std::string h = texts::localized("Common", "unit_abbr_hour"), m = texts::localized("Common", "unit_abbr_minute");
    struct Case {
        float hours;
        std::string text;
    } cases[] = {{0, "0" + h}, {0.5f, "30" + m}, {3.0f, "3" + h}, {3.25f, "3" + h + " 15" + m}, {2.999f, "3" + h}};
    for (const auto& c : cases) EXPECT_EQ(moonlessHoursText(c.hours), c.text) << c.hours;
}

TEST(SharedWidgetViews, RiseSetRows) {
    const double tomorrow = 61000.0;
    auto rows = [&](double rise, double set) {
        std::vector<std::string> out;
        for (const auto& v : RiseSetView(rise, set, tomorrow)) {
            auto t = textsOf(*v);
            out.push_back(t.empty() ? std::string() : t.front());
        }
        return out;
    };
    const std::string circumpolar = texts::ephemeris("body_circumpolar"), invisible = texts::ephemeris("body_always_invisible");
    const double a = 60999.3, b = 60999.7;
    EXPECT_EQ(rows(a, b), (std::vector<std::string>{riseSetTimeText(a, tomorrow), riseSetTimeText(b, tomorrow)}));
    EXPECT_EQ(rows(b, a).front(), riseSetTimeText(a, tomorrow));  // the earlier first: the set
    EXPECT_EQ(rows(a, a).size(), 2u);                             // equal instants: rise first
    EXPECT_EQ(rows(-3, b), std::vector<std::string>{circumpolar});
    EXPECT_EQ(rows(-4, -3), std::vector<std::string>{circumpolar});  // -3 beats -4
    EXPECT_EQ(rows(a, -4), std::vector<std::string>{invisible});
    EXPECT_EQ(rows(-2, b), std::vector<std::string>{riseSetTimeText(b, tomorrow)});
    EXPECT_EQ(rows(a, -2), std::vector<std::string>{riseSetTimeText(a, tomorrow)});
    EXPECT_EQ(rows(-2, -2), std::vector<std::string>{texts::ephemeris("event_no_rise_set")});
    EXPECT_EQ(riseSetTimeText(tomorrow, tomorrow).find("(+1)"), std::string::npos);
    EXPECT_NE(riseSetTimeText(tomorrow + 1.0 / 1440, tomorrow).find("(+1)"), std::string::npos);
}

TEST(WidgetBundle, ListGivesTheFiveKindsInOrder) {
    std::ostringstream out, err;
    EXPECT_EQ(runSkyvelaWidget({"--list"}, out, err), 0);
    EXPECT_EQ(out.str(),
              "SunWidget small medium\nMoonWidget small medium\nGalacticCenterSmallWidget small\n"
              "SkyvelaWidget large\nPlansWidget small medium\n");
}

TEST(WidgetCommand, BadOptionsAreOneSentenceAndStatusTwo) {
    const std::vector<std::vector<std::string>> bad = {
        {"--kind", "Sunny"}, {"--family", "huge"}, {"--kind", "GalacticCenterSmallWidget", "--family", "medium"},
        {"--location", "91,0"}, {"--zone", "Mars/Olympus"}, {"--theme", "blue"}, {"--now", "yesterday"},
        {"--frobnicate"}, {"--png"}, {"--preview", "later"}, {"--instance", "nothing-here"},
    };
    for (const auto& args : bad) {
        std::ostringstream out, err;
        EXPECT_EQ(runSkyvelaWidget(args, out, err), 2) << args.front();
        const std::string e = err.str();
        EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << e;
    }
}

}  // namespace
}  // namespace skyvela
